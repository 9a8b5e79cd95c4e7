#pragma once

#include <QString>
#include <QVector>

struct THtmlTableCell {
    QString text; ///< Markup.
    Qt::Alignment alignment = Qt::AlignCenter;
};

/// A table of a report, filled cell by cell.
struct THtmlTable {
    explicit THtmlTable(int columns) : columnCount(columns) {}

    /// The row after the last one is appended; any other cell outside the table is ignored.
    void SetCell(int row, int column, const QString& text, bool escape = true,
                 Qt::Alignment alignment = Qt::AlignCenter);
    QString ToHtml(bool keepLineFeeds) const;

    int columnCount;
    QVector<THtmlTableCell> header; ///< Empty for none.
    QVector<QVector<THtmlTableCell>> rows;
};
