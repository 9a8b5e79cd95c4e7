/*
 * Collects cells in rows of a fixed width and renders them as HTML, with one function for both
 * header and body cells.
 */
#include "qtx/tool/html/html_table.h"

#include "base/strings/qstring_tools.h"

namespace {

const char* OpeningTag(Qt::Alignment alignment)
{
    // Left wins if both flags are set; with neither, the tag carries no style.
    if (alignment & Qt::AlignLeft)
        return "<%1 style=\"text-align: left\">";
    if (alignment & Qt::AlignRight)
        return "<%1 style=\"text-align: right\">";
    return "<%1>";
}

QString CellsToHtml(const QVector<THtmlTableCell>& cells, const QString& element)
{
    QString html;
    // The element name is filled in before the cell text is appended, so a %1 inside the text
    // survives.
    for (const THtmlTableCell& cell : cells)
        html += QString(OpeningTag(cell.alignment)).arg(element) + cell.text + QString("</%1>\n").arg(element);
    return html;
}

} // namespace

void THtmlTable::SetCell(int row, int column, const QString& text, bool escape, Qt::Alignment alignment)
{
    // With two rows stored, row 2 is appended and row 3 is ignored.
    if (column < 0 || column >= columnCount || row < 0 || row > rows.size())
        return;
    if (row == rows.size())
        rows.append(QVector<THtmlTableCell>(columnCount));
    rows[row][column] = {escape ? ToHtmlEscaped(text) : text, alignment};
}

QString THtmlTable::ToHtml(bool keepLineFeeds) const
{
    QString html = "<table>\n";
    if (!header.isEmpty())
        html += "<thead><tr>\n" + CellsToHtml(header, "th") + "</tr></thead>\n";
    if (!rows.isEmpty()) {
        html += "<tbody>\n";
        for (const auto& row : rows)
            html += "<tr>\n" + CellsToHtml(row, "td") + "</tr>\n";
        html += "</tbody>\n";
    }
    html += "</table>\n";
    // This also removes line feeds inside the cell texts.
    return keepLineFeeds ? html : html.remove(u'\n');
}
