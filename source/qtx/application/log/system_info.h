#pragma once

#include <QStringList>

class TGuiApplication;

/// The system's name and version.
QString OsVersionText();

/// The operating system, the processors and the memory.
QStringList BuildSystemInfoLines();

/// Writes the version and, on "Log.SystemInfo", the machine and its screens; nothing while no category is switched on.
/// The index is the result of measureFFTSpeed. Main thread.
void LogSystemInfo(const TGuiApplication& application, double dspPerformanceIndex);
