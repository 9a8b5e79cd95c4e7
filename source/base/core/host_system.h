#pragma once

#include <QtGlobal>

class QString;

/// A figure that the system does not tell keeps the value given here.
struct THardwareInfo {
    int cacheLineSize = 64;
    int physicalCores = 4;
    int logicalProcessors = 4;
    int packages = 1;
    qint64 memoryBytes = 0;
};

/// The processors that this process may use, and the machine's memory. The first call asks the system. Any thread.
const THardwareInfo& QueryHardwareInfo();

/// The bytes that an ordinary user may still write on the volume of an existing path, and the volume's size.
/// Either pointer may be null. A failure stores zeros.
bool GetDiskSpace(const QString& path, qint64* availableBytes, qint64* totalBytes);
