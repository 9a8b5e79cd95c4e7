#pragma once

#include <cstdint>

class QDateTime;
class QFileInfo;

/// The time in units of 100 ns since 1 January 1601, in which file times are compared and stored; 0 for no time.
uint64_t ToFileTime(const QDateTime& time);

/// The birth of a file, or its last change where the file system does not record that.
QDateTime GetCreationTime(const QFileInfo& info);
