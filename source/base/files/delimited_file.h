#pragma once

#include <QList>
#include <QStringList>

class TFileName;

/// Reads a UTF-8 table, such as a CSV file, as rows of fields. Double quotes protect separators and line ends, and two
/// in a row stand for one. Empty when the file cannot be read.
QList<QStringList> ReadDelimitedFile(const TFileName& path, QChar separator);
