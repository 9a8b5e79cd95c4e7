#pragma once

#include <QStringList>

#include <vector>

/// One line of a table whose cells are separated by vertical bars.
struct TTableRow {
    QString location; ///< File and line, for messages.
    QStringList cells;

    [[noreturn]] void Fail(const QString& reason) const;
};

/// Skips empty lines and those that begin with a number sign.
std::vector<TTableRow> ReadTable(const QString& path, int columnCount);

QByteArray ReadFile(const QString& path);

/// Prints the message and ends the tool. Any thread.
[[noreturn]] void Fail(const QString& message);
