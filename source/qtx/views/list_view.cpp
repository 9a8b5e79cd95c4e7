/*
 * Adapts a list's mouse and drag handling and a header's clicks and widths. The header works from
 * a column table, an array ended by an entry whose column is negative, and Entry is the bounded
 * access to it. Sorting is switched per click: a left press makes the sections clickable only for
 * a sortable column, and the release turns that off again once the base has handled it.
 */
#include "qtx/views/list_view.h"

#include "qtx/views/view_column_info.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QTableView>
#include <QTreeView>

void TListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (indexAt(event->pos()).isValid()) {
        QListView::mouseDoubleClickEvent(event);
        return;
    }
    // Accepted here, the event does not go on to the parent widget.
    event->accept();
    emit signalDoubleClickInEmptySpace();
}

void TListView::dragEnterEvent(QDragEnterEvent* event)
{
    if ((!m_acceptedDragFormat.isEmpty() && event->mimeData()->hasFormat(m_acceptedDragFormat)) ||
        dragDropMode() == QAbstractItemView::InternalMove)
        event->setDropAction(Qt::MoveAction);
    QListView::dragEnterEvent(event);
}

TViewHorizontalHeader::TViewHorizontalHeader(QWidget* parent, const TViewColumnInfo* columns)
    : QHeaderView(Qt::Horizontal, parent)
{
    SetColumnTable(columns);
}

void TViewHorizontalHeader::SetColumnTable(const TViewColumnInfo* columns)
{
    m_columns = columns;
    bool anySortable = false;
    for (const TViewColumnInfo* entry = columns; entry && entry->column >= 0; ++entry)
        anySortable = anySortable || entry->sortable;
    setSortIndicatorShown(anySortable);
}

const TViewColumnInfo* TViewHorizontalHeader::Entry(int position) const
{
    if (!m_columns || position < 0)
        return nullptr;
    // Checks each entry up to the position, so a table of two entries answers null for position 2,
    // its end entry, and for positions beyond.
    for (int index = 0; index <= position; ++index) {
        if (m_columns[index].column < 0)
            return nullptr;
    }
    return &m_columns[position];
}

void TViewHorizontalHeader::mousePressEvent(QMouseEvent* event)
{
    const int column = visualIndexAt(qRound(event->localPos().x()));
    if (column >= 0) {
        if (event->button() == Qt::LeftButton) {
            const TViewColumnInfo* entry = Entry(column);
            setSectionsClickable(entry && entry->sortable);
        } else {
            resizeSection(column, sectionSizeHint(column));
            if (auto* table = qobject_cast<QTableView*>(parentWidget()))
                table->resizeColumnToContents(column);
            else if (auto* tree = qobject_cast<QTreeView*>(parentWidget()))
                tree->resizeColumnToContents(column);
        }
    }
    QHeaderView::mousePressEvent(event);
}

void TViewHorizontalHeader::mouseReleaseEvent(QMouseEvent* event)
{
    QHeaderView::mouseReleaseEvent(event);
    // Comes after the base call, which needs the sections still clickable to act on the release.
    if (m_columns)
        setSectionsClickable(false);
}

QSize TViewHorizontalHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    // A width of 0 keeps the size computed from the contents.
    if (const TViewColumnInfo* entry = Entry(logicalIndex); entry && entry->width != 0)
        size.setWidth(entry->width);
    return size;
}
