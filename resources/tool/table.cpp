/*
 * Reads bar-separated tables into trimmed rows that know their file and line. A missing file or a
 * malformed row ends in the free Fail, which never returns, so callers need no error handling.
 */
#include "table.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

void TTableRow::Fail(const QString& reason) const
{
    ::Fail(location + ": error: " + reason);
}

std::vector<TTableRow> ReadTable(const QString& path, int columnCount)
{
    std::vector<TTableRow> rows;
    int number = 0;
    for (const QString& line : QString::fromUtf8(ReadFile(path)).split('\n')) {
        // Skipped lines count too, so messages give the real line number.
        ++number;
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        TTableRow& row = rows.emplace_back(TTableRow{path + ':' + QString::number(number), line.split('|')});
        // After this check callers may index the cells freely.
        if (row.cells.size() != columnCount)
            row.Fail(QString("expected %1 cells").arg(columnCount));
        for (QString& cell : row.cells)
            cell = cell.trimmed();
    }
    return rows;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail(path + ": error: " + file.errorString());
    return file.readAll();
}

void Fail(const QString& message)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    // No destructors or exit handlers run, so a worker can end the tool while other threads are
    // busy.
    std::_Exit(EXIT_FAILURE);
}
