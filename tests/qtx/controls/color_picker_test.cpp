/*
 * Checks a colour picker button and the popup grid it opens when checked. The tests open the popup
 * through the button, act on its cells by key or from code, and watch the button's colorChanged
 * signal. Items fill eight columns row by row and the more button takes the next free cell, so
 * expected cells follow from the item count.
 */
#include "qtx/controls/colors/color_picker.h"
#include "qtx/controls/colors/color_picker_popup.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Returns the cell as (column, row), the reverse of widgetAt(row, column), or (-1, -1) when no
// cell has the focus.
QPoint FocusedCell(const TColorPickerPopup& popup)
{
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 8; ++c)
            if (QWidget* w = popup.widgetAt(r, c); w && w->hasFocus())
                return {c, r};
    return {-1, -1};
}

} // namespace

TEST(ColorPicker, FirstOpeningFillsTheGridWithoutSignal)
{
    QtColorPicker picker(nullptr, 8, true);
    QSignalSpy spy(&picker, &QtColorPicker::colorChanged);
    picker.show();
    picker.setChecked(true);
    TColorPickerPopup& popup = *picker.popup();
    ASSERT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.items().size(), 139) << "138 distinct standard colours and the transparent colour";
    EXPECT_EQ(picker.currentColor(), QColor(0xCD5C5C));
    EXPECT_TRUE(picker.text().isEmpty());
    EXPECT_EQ(spy.count(), 0);
    // 139 items fill 17 rows of 8, which is 136, and leave 3 in row 17, so the more button lands
    // in column 3.
    EXPECT_EQ(popup.widgetAt(17, 3), popup.moreButton());
    EXPECT_EQ(popup.items().last()->name(), "Transparent");

    QTest::keyClick(&popup, Qt::Key_Escape);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_FALSE(picker.isChecked());
}

TEST(ColorPicker, SetCurrentColorAddsNewColoursAtTheFrontOnce)
{
    QtColorPicker picker(nullptr, 8, true);
    QSignalSpy spy(&picker, &QtColorPicker::colorChanged);
    // Chosen before the popup first opens, so the standard colours are filled in around a red that
    // is already there.
    picker.setCurrentColor(QColor(0xFF0000));
    ASSERT_EQ(spy.count(), 1);
    picker.setCurrentColor(QColor(0xFF0000));
    picker.setCurrentColor(QColor());
    EXPECT_EQ(spy.count(), 1) << "the same or an invalid colour changes nothing";

    picker.show();
    picker.setChecked(true);
    TColorPickerPopup& popup = *picker.popup();
    EXPECT_EQ(popup.items().size(), 139) << "red was not added again among the reds";
    EXPECT_EQ(popup.items().first()->color(), QColor(0xFF0000));
    EXPECT_EQ(picker.currentColor(), QColor(0xFF0000));
    EXPECT_TRUE(popup.items().first()->isSelected());

    picker.setCurrentColor(QColor(1, 2, 3));
    EXPECT_EQ(popup.items().size(), 140);
    EXPECT_EQ(popup.widgetAt(0, 0), popup.items().first());
    EXPECT_EQ(popup.items().first()->color(), QColor(1, 2, 3));
    // With 140 items, row 17 holds 4, and the more button moves on by one column.
    EXPECT_EQ(popup.widgetAt(17, 4), popup.moreButton());
    // It was open until now: setting a colour from code closes it too.
    EXPECT_FALSE(popup.isVisible());

    picker.fixedCaption = "Paste";
    picker.setCurrentColor(QColor(0, 0, 0, 0));
    EXPECT_EQ(picker.text(), "Paste");
}

TEST(ColorPicker, KeysMoveThroughTheGridAndChoose)
{
    QtColorPicker picker(nullptr, 8, true);
    picker.show();
    picker.setChecked(true);
    TColorPickerPopup& popup = *picker.popup();
    // A widget gets the keyboard focus only in the active window, so without this FocusedCell
    // could find nothing.
    QApplication::setActiveWindow(&popup);

    // The cell below, row 17 column 6, is empty, since that row ends with the more button in
    // column 3. The focus goes there instead.
    popup.widgetAt(16, 6)->setFocus();
    QTest::keyClick(&popup, Qt::Key_Down);
    EXPECT_EQ(FocusedCell(popup), QPoint(3, 17)) << "the more cell";
    QTest::keyClick(&popup, Qt::Key_Right);
    EXPECT_EQ(FocusedCell(popup), QPoint(3, 17));

    popup.widgetAt(0, 0)->setFocus();
    QTest::keyClick(&popup, Qt::Key_Left);
    EXPECT_EQ(FocusedCell(popup), QPoint(0, 0));
    QTest::keyClick(&popup, Qt::Key_Right);
    QTest::keyClick(&popup, Qt::Key_Down);
    EXPECT_EQ(FocusedCell(popup), QPoint(1, 1));

    QSignalSpy spy(&picker, &QtColorPicker::colorChanged);
    QTest::keyClick(&popup, Qt::Key_Return);
    ASSERT_EQ(spy.count(), 1);
    // Column 1 of row 1 is item 1 * 8 + 1 = 9.
    EXPECT_EQ(spy.at(0).at(0).value<QColor>(), popup.items().at(9)->color());
    EXPECT_FALSE(popup.isVisible());
}
