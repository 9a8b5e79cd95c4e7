/*
 * Saves and restores the scroll position of one table view that serves several documents in turn.
 * A saved row belongs to its document, is replaced by a later save and vanishes with the
 * document's last reference; TopRow reads back which row the view shows first.
 */
#include "qtx/documents/text_document.h"
#include "qtx/views/table_view_memento.h"

#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

class TableViewMementos : public testing::Test {
protected:
    void SetUp() override
    {
        // A hundred rows in a 200 pixel high view leave room to scroll.
        m_long.setRowCount(100);
        m_long.setColumnCount(2);
        m_view.resize(200, 200);
        m_view.setModel(&m_long);
        m_view.show();
    }

    TRef<TDocument> Make(const char* name)
    {
        const QVector<TFileName> names{TFileName(QString("/tmp/") + name)};
        return TRef<TDocument>(new TTextDocument(&m_kind, &names, {}));
    }
    int TopRow() const { return m_view.indexAt(QPoint(0, 0)).row(); }

    TTextFactory m_kind;
    QStandardItemModel m_long;
    QStandardItemModel m_empty;
    QTableView m_view;
    TTableViewMementoMap m_mementos;
};

TEST_F(TableViewMementos, ATableReturnsToTheRowOfItsDocument)
{
    TRef<TDocument> first = Make("first.txt");
    TRef<TDocument> second = Make("second.txt");
    m_view.scrollTo(m_long.index(60, 0), QAbstractItemView::PositionAtTop);
    const int remembered = TopRow();
    // Guards the comparison at the end: a view that had not scrolled would trivially restore row
    // 0.
    ASSERT_GT(remembered, 30);
    m_mementos.Save(first.get(), &m_view);
    m_view.scrollToTop();
    m_mementos.Save(first.get(), &m_view);
    m_view.scrollTo(m_long.index(60, 0), QAbstractItemView::PositionAtTop);
    m_mementos.Save(first.get(), &m_view);
    EXPECT_EQ(m_mementos.Count(), 1) << "one memento for each document, with the last row";

    m_view.setModel(&m_empty);
    m_mementos.Save(second.get(), &m_view);
    EXPECT_EQ(m_mementos.Count(), 1) << "an empty table leaves nothing to remember";

    m_view.setModel(&m_long);
    m_view.scrollToTop();
    // The second document has nothing saved, so restoring must leave the view where it is.
    m_mementos.Restore(second.get(), &m_long, &m_view);
    EXPECT_EQ(TopRow(), 0);
    m_mementos.Restore(first.get(), &m_long, &m_view);
    EXPECT_EQ(TopRow(), remembered);

    first.reset();
    EXPECT_EQ(m_mementos.Count(), 0) << "the memento goes with its document";
}

} // namespace
