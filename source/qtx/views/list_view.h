#pragma once

#include <QHeaderView>
#include <QListView>

struct TViewColumnInfo;

/// A list that reports a double click in its empty space and accepts moves of one drag format.
class TListView : public QListView {
    Q_OBJECT

public:
    using QListView::QListView;

    /// A MIME type that a drag must carry to be moved here; empty for none.
    void SetAcceptedDragFormat(const QString& format) { m_acceptedDragFormat = format; }

signals:
    void signalDoubleClickInEmptySpace();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;

private:
    QString m_acceptedDragFormat;
};

/// The horizontal header of our tables and trees: only sortable columns of its column table sort on a click, a
/// click with another button fits the column, and sections take their preferred widths. The table is not owned.
class TViewHorizontalHeader : public QHeaderView {
public:
    TViewHorizontalHeader(QWidget* parent, const TViewColumnInfo* columns);

    void SetColumnTable(const TViewColumnInfo* columns);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    const TViewColumnInfo* Entry(int position) const;

    const TViewColumnInfo* m_columns = nullptr;
};
