/*
 * Checks the help bubble, the mode in which the user points at a widget for help, and the small
 * help button that stays attached to a target. The bubble is a single shared instance reached
 * through TWhatsThisWidget::Instance(), and the mode is global too, so the fixture resets both
 * after its tests. The button test needs neither and uses a plain TEST.
 */
#include "qtx/windows/help/whats_this.h"
#include "qtx/windows/help/whats_this_parts.h"
#include "support/pictures.h"
#include "support/waiting.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class WhatsThis : public testing::Test {
protected:
    // Mode and bubble outlive a test that stops at a failed ASSERT, so both are ended here and not
    // in the test bodies.
    void TearDown() override
    {
        if (InWhatsThisMode())
            LeaveWhatsThisMode();
        HideWhatsThisText();
    }
};

TEST_F(WhatsThis, TheBubbleShowsTextsAndLinksButNoBarePageNames)
{
    QPushButton button("Play");
    button.show();
    const QPoint position = button.mapToGlobal(QPoint(5, 5));

    // A bare page name is no text for the user, so no bubble is made at all.
    ShowWhatsThisText(position, "record.html", &button);
    EXPECT_EQ(TWhatsThisWidget::Instance(), nullptr);

    ShowWhatsThisText(position, "<a href=\"record\">Record</a>", &button);
    TWhatsThisWidget* bubble = TWhatsThisWidget::Instance();
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->IsLinkStyle());
    EXPECT_TRUE(bubble->Text().startsWith("Open documentation about:<br><a href")) << bubble->Text().toStdString();

    const QRect before = bubble->geometry();
    // The position differs by 20 pixels but the text is the same, so the bubble must neither be
    // rebuilt nor move.
    ShowWhatsThisText(position + QPoint(20, 20), "<a href=\"record\">Record</a>", &button);
    EXPECT_EQ(TWhatsThisWidget::Instance(), bubble);
    EXPECT_EQ(bubble->geometry(), before) << "the same text near the bubble changes nothing";

    ShowWhatsThisText(position, "Starts the playback.", &button);
    EXPECT_FALSE(bubble->IsLinkStyle());
    const QRect screen = button.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(bubble->geometry().topLeft()));
    EXPECT_LE(bubble->geometry().right(), screen.right());

    // Requires more height than one line of text plus 16 pixels.
    EXPECT_GT(bubble->height(), 2 * 8 + bubble->fontMetrics().height());
    SavePicture(*bubble, "whats_this_bubble");

    // The instance stays and shrinks to 1 x 1. Only HideWhatsThisText below makes Instance() null.
    ShowWhatsThisText(position, {}, nullptr);
    EXPECT_EQ(bubble->size(), QSize(1, 1)) << "an empty text keeps the bubble but hides it";
    HideWhatsThisText();
    EXPECT_EQ(TWhatsThisWidget::Instance(), nullptr);
}

TEST_F(WhatsThis, KeysAndClicksLeaveTheModeAndItCannotBeReenteredAtOnce)
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EnterWhatsThisMode();
    ASSERT_TRUE(InWhatsThisMode());
    // Shift, Menu and Shift+F10 must not end the mode, while the ordinary key A after them does.
    for (const auto& [key, modifiers] :
         {std::pair(Qt::Key_Shift, Qt::NoModifier), std::pair(Qt::Key_Menu, Qt::NoModifier),
          std::pair(Qt::Key_F10, Qt::ShiftModifier)}) {
        QTest::keyClick(edit, key, modifiers);
        EXPECT_TRUE(InWhatsThisMode()) << key;
    }
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_FALSE(InWhatsThisMode());
    EXPECT_EQ(edit->text(), "a") << "a key that leaves the mode still reaches its widget";

    EnterWhatsThisMode();
    EXPECT_FALSE(InWhatsThisMode()) << "refused right after leaving";
    // Entering is refused for a while after leaving, so the call is repeated until it takes
    // effect.
    ASSERT_TRUE(WaitUntil([] {
        EnterWhatsThisMode();
        return InWhatsThisMode();
    }));
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_FALSE(InWhatsThisMode());
}

TEST(WhatsThisButton, FollowsItsTarget)
{
    QWidget parent;
    parent.resize(400, 300);
    auto* target = new QWidget(&parent);
    target->setGeometry(50, 60, 200, 100);
    parent.show();
    auto* corner = new TWhatsThisButton(target, false, TWhatsThisButton::kBottomRight, -1, -2);
    auto* above = new TWhatsThisButton(target, true, TWhatsThisButton::kAboveTopLeft, 3, 0);
    // The button is 20 pixels square and sits in the target's corner: x = 200 - 20 - 1 = 179 and y
    // = 100 - 20 - 2 = 78. The last two constructor arguments are offsets added to the placement.
    ASSERT_TRUE(WaitUntil([&] { return corner->pos() == QPoint(200 - 20 - 1, 100 - 20 - 2); }));
    EXPECT_EQ(above->parentWidget(), &parent);
    // This button is a child of the target's parent, so its position is in the parent's
    // coordinates: 50 + 3 = 53 across and 60 - 20 = 40 down.
    EXPECT_EQ(above->pos(), QPoint(53, 40));

    target->resize(300, 150);
    EXPECT_EQ(corner->pos(), QPoint(300 - 20 - 1, 150 - 20 - 2));
    target->move(70, 80);
    EXPECT_EQ(above->pos(), QPoint(73, 60));

    EXPECT_EQ(TWhatsThisButton::PlacementOfWord("aboveTopRight"), TWhatsThisButton::kAboveTopRight);
    EXPECT_EQ(TWhatsThisButton::PlacementOfWord("topRight"), TWhatsThisButton::kTopRight);
    EXPECT_EQ(TWhatsThisButton::PlacementOfWord("nothing"), TWhatsThisButton::kBottomLeft);
}

} // namespace
