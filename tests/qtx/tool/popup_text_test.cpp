/*
 * Checks placement, reuse, delay and closing of the one popup text that the static functions of
 * TPopupText share. A call with text shows the box or reuses the current one and returns it; a
 * call with an empty text closes it. The fixture supplies an active window to anchor to and closes
 * the popup after each test, so no box carries over.
 */
#include "qtx/tool/windows/popup_text.h"
#include "support/waiting.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// With no delay the box is visible when the call returns, so the tests can check its geometry
// without waiting.
constexpr TPopupTextTiming kAtOnce{0, 0};

class PopupText : public testing::Test {
protected:
    void SetUp() override
    {
        widget.resize(300, 200);
        widget.show();
        // Activation changes close a popup text, so they happen before it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
    }
    void TearDown() override
    {
        // The empty text asks for closing, and the wait makes sure that the shared popup is gone
        // before the next test starts.
        TPopupText::ShowText({}, nullptr, {}, TPopupText::DefaultTiming(), 0);
        EXPECT_TRUE(WaitUntil([] { return TPopupText::Current() == nullptr; }));
    }

    QWidget widget;
};

TEST_F(PopupText, ReusesTheBoxAndKeepsItsPlaceWhenAsked)
{
    const QPoint anchor = widget.mapToGlobal(QPoint(150, 100));
    TPopupText* popup = TPopupText::ShowTextInRect("-6.0 dB", &widget, anchor, TPopupText::kAbove, 30, nullptr, kAtOnce,
                                                   kPopupMayCoverCursor);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    // QRect::bottom() is the last row inside the box, so a gap of 30 above an anchor at y = 400
    // gives 369.
    EXPECT_EQ(popup->geometry().bottom(), anchor.y() - 30 - 1);
    EXPECT_EQ(popup->x(), anchor.x() - popup->width() / 2);

    const QSize size = popup->size();
    EXPECT_EQ(TPopupText::ShowTextInRect("-6.1 dB", &widget, anchor, TPopupText::kAbove, 30, nullptr, kAtOnce,
                                         kPopupMayCoverCursor),
              popup);
    EXPECT_EQ(popup->Text(), "-6.1 dB");
    EXPECT_EQ(popup->size(), size) << "a value that changes a little does not resize the box";
    TPopupText::ShowTextInRect("-6.1 dB and a much longer text", &widget, anchor, TPopupText::kAbove, 30, nullptr,
                               kAtOnce, kPopupMayCoverCursor);
    EXPECT_GT(popup->width(), size.width()) << "growth always resizes";

    TPopupText::ShowText({}, nullptr, {}, TPopupText::DefaultTiming(), 0);
    EXPECT_EQ(TPopupText::Current(), nullptr);
}

TEST_F(PopupText, StaysInsideTheScreenAndOffTheCursor)
{
    const QRect screen = widget.screen()->geometry();
    TPopupText* left = TPopupText::ShowTextInRect("edge", &widget, screen.topLeft() + QPoint(1, 200), TPopupText::kLeft,
                                                  30, nullptr, kAtOnce, kPopupMayCoverCursor);
    ASSERT_NE(left, nullptr);
    // A box 30 pixels to the left of an anchor at column 1 would lie off the screen. It is pushed
    // back in, with two columns left free at the edge.
    EXPECT_EQ(left->x(), screen.left() + 2);
    TPopupText* right = TPopupText::ShowTextInRect("edge too", &widget, screen.topRight() + QPoint(-1, 200),
                                                   TPopupText::kRight, 30, nullptr, kAtOnce, kPopupMayCoverCursor);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->geometry().right(), screen.right() - 2);

    const QPoint cursor = QCursor::pos();
    // The distance of -20 pulls the box back across the cursor, and flags of 0 withhold the
    // permission to cover it that the other calls give.
    TPopupText* covering = TPopupText::ShowTextInRect("over the cursor", &widget, cursor + QPoint(0, 10),
                                                      TPopupText::kRight, -20, nullptr, kAtOnce, 0);
    ASSERT_NE(covering, nullptr);
    EXPECT_FALSE(covering->geometry().contains(cursor)) << "it moves off the cursor";
}

TEST_F(PopupText, ADelayedTextAppearsLaterAndAnUnknownPlacementGoesToTheOrigin)
{
    // The guarded pointer turns null if the popup is deleted during the wait, and the condition
    // tests it before each use.
    const QPointer<TPopupText> popup = TPopupText::ShowText("later", &widget, {}, {50, 0}, 0);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(WaitUntil([popup] { return popup && popup->isVisible(); }));

    TPopupText::ShowText({}, nullptr, {}, TPopupText::DefaultTiming(), 0);
    // With a placement of 3 the requested point (500, 500) is not used, and the box ends at y = 0.
    TPopupText* odd =
        TPopupText::ShowTextInRect("odd", &widget, {500, 500}, 3, 10, nullptr, kAtOnce, kPopupMayCoverCursor);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->pos().y(), 0);
}

} // namespace
