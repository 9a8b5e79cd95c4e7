/*
 * Checks the order in which the find bar walks a tree, where it starts, when it wraps and how it
 * reports the outcome. Find calls the search directly and reduces it to the text of the current
 * cell, or "-" when nothing matched; the last test types into the bar instead. A successful search
 * moves the view's current index, so consecutive calls continue from one another.
 */
#include "qtx/views/item_view_find_widget.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

/// Two rows whose both cells have children, and a third row without.
class ItemViewFind : public testing::Test {
protected:
    void SetUp() override
    {
        for (const QString row : {"a", "b"}) {
            auto* left = new QStandardItem(row + "0");
            auto* right = new QStandardItem(row + "1");
            left->appendRow(new QStandardItem(row + "0 child"));
            right->appendRow(new QStandardItem(row + "1 child"));
            m_model.appendRow({left, right});
        }
        m_model.appendRow({new QStandardItem("gain 3"), new QStandardItem("again")});
        m_view.setModel(&m_model);
        m_view.setSelectionBehavior(QAbstractItemView::SelectItems);
        m_find.SetItemView(&m_view);
    }

    QString Find(const QString& text, bool skipCurrent, bool backward, bool* wrapped = nullptr)
    {
        bool found = false;
        bool wrappedHere = false;
        m_find.find(text, skipCurrent, backward, &found, &wrappedHere);
        if (wrapped)
            *wrapped = wrappedHere;
        return found ? m_view.currentIndex().data().toString() : "-";
    }

    QStandardItemModel m_model;
    QTreeView m_view;
    ItemViewFindWidget m_find;
};

TEST_F(ItemViewFind, VisitsTheCellsOfARowThenTheSubtreesFromTheRight)
{
    m_view.setCurrentIndex(m_model.index(1, 1));
    EXPECT_EQ(Find("", true, false), "b1") << "an empty text keeps the current index";

    QStringList matches;
    m_view.setCurrentIndex(m_model.index(0, 0));
    for (int step = 0; step < 6; ++step)
        matches << Find("a", true, false);
    // Both cells of a row come before any children, then the right cell's subtree, then the left
    // one's. Row b holds no "a", and the sixth step wraps to the start.
    EXPECT_EQ(matches, QStringList({"a1", "a1 child", "a0 child", "gain 3", "again", "a0"}));

    QStringList back;
    m_view.setCurrentIndex(m_model.index(2, 1));
    for (int step = 0; step < 5; ++step)
        back << Find("a", true, true);
    // Backward gives the same walk reversed.
    EXPECT_EQ(back, QStringList({"gain 3", "a0 child", "a1 child", "a1", "a0"}));
}

TEST_F(ItemViewFind, WrapsAndStartsFromTheSelection)
{
    bool wrapped = false;
    m_view.setCurrentIndex(m_model.index(2, 1));
    EXPECT_EQ(Find("a0", true, false, &wrapped), "a0");
    EXPECT_TRUE(wrapped);
    // Without skipping, the current cell itself may match, so nothing wraps.
    EXPECT_EQ(Find("a0", false, false, &wrapped), "a0");
    EXPECT_FALSE(wrapped);
    EXPECT_EQ(Find("nothing", true, false), "-");
    // A failed search leaves the current index where it was.
    EXPECT_EQ(m_view.currentIndex(), m_model.index(0, 0));

    m_view.setSelectionMode(QAbstractItemView::MultiSelection);
    m_view.clearSelection();
    for (const int row : {0, 2, 1})
        m_view.selectionModel()->select(m_model.index(row, 0), QItemSelectionModel::Select);
    m_view.setCurrentIndex(m_model.index(0, 0));
    // The search starts from the lowest selected row, whatever the order of selecting: row 2 leads
    // to "again", where row 1 would give "gain 3".
    EXPECT_EQ(Find("a", true, false), "again");
    m_view.clearSelection();
    for (const int row : {2, 1})
        m_view.selectionModel()->select(m_model.index(row, 0), QItemSelectionModel::Select);
    // Row b has no match, so both selected rows lead back to "a0 child".
    EXPECT_EQ(Find("a", true, true), "a0 child");
}

TEST_F(ItemViewFind, HonoursCaseAndWholeWords)
{
    m_view.setCurrentIndex(m_model.index(0, 0));
    m_find.GetWordsBox()->setChecked(true);
    EXPECT_EQ(Find("gain", true, false), "gain 3");
    // The one whole-word match is found again by going round; "again" contains the letters but not
    // the word.
    EXPECT_EQ(Find("gain", true, false), "gain 3");
    EXPECT_EQ(Find("a+b", true, false), "-");
    m_find.GetWordsBox()->setChecked(false);
    EXPECT_EQ(Find("GAIN", true, false), "again");
    m_find.GetCaseBox()->setChecked(true);
    EXPECT_EQ(Find("GAIN", true, false), "-");
}

TEST_F(ItemViewFind, TheBarColoursItsFieldAndShowsTheWrappedNote)
{
    m_find.activate();
    m_view.setCurrentIndex(m_model.index(2, 1));
    QTest::keyClicks(m_find.GetLineEdit(), "zz");
    EXPECT_EQ(m_find.GetLineEdit()->palette().color(QPalette::Active, QPalette::Base), QColor(255, 102, 102));
    // The failed "zz" left the last cell current, so "b1 child" is reached by wrapping, whereas
    // "again" afterwards lies ahead.
    m_find.GetLineEdit()->setText("b1 child");
    EXPECT_TRUE(m_find.IsWrappedNoteShown());
    m_find.GetLineEdit()->setText("again");
    EXPECT_FALSE(m_find.IsWrappedNoteShown());
    EXPECT_EQ(m_find.GetLineEdit()->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::white));
    QTest::keyClick(m_find.GetLineEdit(), Qt::Key_Escape);
    EXPECT_TRUE(m_find.isHidden());
}

} // namespace
