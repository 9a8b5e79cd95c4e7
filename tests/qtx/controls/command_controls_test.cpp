/*
 * Tests three controls whose look or selection depends on state: a large tool button that picks
 * its colours by hover, press and check, a list box that mirrors a set of actions, and a frame
 * header that can pass its colour on to a side widget. The button tests send synthetic events and
 * compare the state group and the colours. The list tests change the actions and wait for the list
 * and its button to follow.
 */
#include "qtx/controls/buttons/big_tool_button.h"
#include "qtx/controls/frames/sub_frame.h"
#include "qtx/controls/lists/action_list_box.h"
#include "qtx/style/theme/color_theme.h"
#include "support/waiting.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class BigToolButton : public testing::Test {
protected:
    void SetUp() override
    {
        TBigToolButtonPrivate& d = m_button.Private();
        std::array<QColor, 15> colors;
        // Five state groups of three colours, all different, so that a test can tell which group
        // was used. Group g has its text colour at 3g and its background at 3g + 1: group 2 starts
        // at index 6 with QColor(20, 0, 0).
        for (int group = 0; group < 5; ++group) {
            colors[size_t(group * 3)] = QColor(group * 10, 0, 0);
            colors[size_t(group * 3 + 1)] = QColor(0, group * 10 + 100, 0);
            colors[size_t(group * 3 + 2)] = QColor(0, 0, group * 10 + 100);
        }
        // The last group keeps its text colour at index 12, but its other two become invalid. This
        // is the case without disabled colours that ColoursFollowTheState checks on the
        // background.
        colors[13] = QColor();
        colors[14] = QColor();
        d.SetColors(colors);
        d.text = "Open";
        d.iconName = "open 16";
        d.minimumWidth = 60;
        d.minimumHeight = 50;
        d.Build();
        d.UpdateAppearance();
    }

    QColor TextColor() const
    {
        const QLabel* label = m_button.findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        return m_private().textLabel->palette().color(label->foregroundRole());
    }

    const TBigToolButtonPrivate& m_private() const { return const_cast<TBigToolButton&>(m_button).Private(); }

    // Hover types need a QHoverEvent; other types go out as left-button mouse events at the same
    // point.
    void Send(QEvent::Type type)
    {
        if (type == QEvent::HoverEnter || type == QEvent::HoverLeave) {
            QHoverEvent event(type, QPointF(5, 5), QPointF(5, 5));
            QApplication::sendEvent(&m_button, &event);
        } else {
            QMouseEvent event(type, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&m_button, &event);
        }
    }

    TBigToolButton m_button;
};

TEST_F(BigToolButton, ColoursFollowTheState)
{
    EXPECT_EQ(m_private().StateGroup(), 0);
    Send(QEvent::HoverEnter);
    EXPECT_EQ(TextColor(), QColor(10, 0, 0)) << "hovered";
    Send(QEvent::MouseButtonPress);
    EXPECT_EQ(m_private().StateGroup(), 2) << "pressed while hovered";
    Send(QEvent::HoverLeave);
    EXPECT_EQ(m_private().StateGroup(), 0) << "pressed and dragged off";
    Send(QEvent::MouseButtonRelease);

    // A checked button uses the same group as a pressed one, 2, and hovering it gives 3.
    m_button.setChecked(true);
    EXPECT_EQ(TextColor(), QColor(20, 0, 0)) << "checked";
    Send(QEvent::HoverEnter);
    EXPECT_EQ(m_private().StateGroup(), 3);

    // The button is still hovered and checked, so its text starts from group 3: darker(150)
    // divides the brightness by 1.5, from 30 to 20. The background starts from group 0 instead:
    // 100 / 1.25 = 80.
    m_button.setEnabled(false);
    EXPECT_EQ(TextColor(), QColor(30, 0, 0).darker(150)) << "disabled text is darker";
    const QImage image = m_button.grab().toImage();
    EXPECT_EQ(image.pixelColor(image.width() / 2, 1), QColor(0, 100, 0).darker(125))
        << "without disabled colours the normal background is darkened";
}

TEST(BigToolButtonText, ShrinksToTheWidthAndShowsATipBelowTheThreshold)
{
    struct TCase {
        QString text;
        QString toolTip;
        bool expectTip;
    };
    // A caption that has to shrink too far becomes the tool tip, unless the button already has one
    // of its own. The short caption leaves the tip empty.
    for (const TCase& c : {TCase{"A very long caption indeed", "", true},
                           TCase{"A very long caption indeed", "Mine", false}, TCase{"Go", "", false}}) {
        TBigToolButton button;
        button.setToolTip(c.toolTip);
        TBigToolButtonPrivate& d = button.Private();
        d.text = c.text;
        d.minimumWidth = 40;
        d.minimumHeight = 40;
        d.layoutHook = [](QLayout*) { return TBigToolButtonLayoutHookResult{true, 9}; };
        d.Build();
        EXPECT_GE(d.textLabel->font().pixelSize(), 5) << c.text.toStdString();
        EXPECT_EQ(button.toolTip(), c.expectTip ? c.text : c.toolTip) << c.text.toStdString();
    }
}

class ActionListBox : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* text : {"Wave", "Montage", "Batch"})
            m_actions.append(new QAction(text, &m_list));
        // The null entry takes a row of its own, so the list counts 4 rows and "Montage" moves to
        // index 2 of m_actions.
        m_actions.insert(1, nullptr);
        m_list.setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        m_box.SetActions(m_actions);
    }

    QListWidget m_list;
    QPushButton m_button;
    // Declared after the list and the button whose addresses it gets, so it is destroyed before
    // them.
    TActionListBox m_box{&m_list, &m_list, &m_button};
    QList<QAction*> m_actions;
};

TEST_F(ActionListBox, SelectsAnEnabledRowAndRunsIt)
{
    EXPECT_EQ(m_list.count(), 4);
    EXPECT_EQ(m_list.width(), 110) << "a narrow list keeps the minimum width, unless it expands";
    EXPECT_EQ(m_box.SelectedAction(), m_actions[0]);
    EXPECT_TRUE(m_button.isEnabled());

    // The selection may follow only once events have run, hence the wait.
    m_actions[0]->setEnabled(false);
    ASSERT_TRUE(WaitUntil([this] { return m_box.SelectedAction() == m_actions[2]; }))
        << "the first enabled row takes over";

    QSignalSpy triggered(m_actions[2], &QAction::triggered);
    QTest::keyClick(&m_list, Qt::Key_Enter);
    EXPECT_EQ(triggered.count(), 0) << "the keypad's Enter does not run";
    QTest::keyClick(&m_list, Qt::Key_Return);
    m_button.click();
    EXPECT_EQ(triggered.count(), 2);

    for (QAction* action : m_actions) {
        if (action)
            action->setEnabled(false);
    }
    ASSERT_TRUE(WaitUntil([this] { return !m_button.isEnabled(); }));
    EXPECT_EQ(m_box.SelectedAction(), nullptr);
}

TEST(SubFrame, ColourTypesGoToTheSideWidgetWhenThereIsOne)
{
    TSubFrameHeader header;
    EXPECT_TRUE(header.isCheckable());
    EXPECT_EQ(header.height(), 22);
    // Without a side widget, type 1 colours the header itself and shows up as property value 3.
    header.SetColorType(1);
    EXPECT_EQ(header.property("_cm_GroupColor").toInt(), 3);

    QToolButton side;
    TSubFrameHeader withSide;
    withSide.SetSideWidget(&side);
    EXPECT_EQ(side.size(), QSize(22, 22));
    EXPECT_EQ(side.property("_cm_GroupPosition").toInt(), 4);
    // With a side widget, type 2 is stored there as 2 together with the forced-colour flag, which
    // type 0 clears again.
    withSide.SetColorType(2);
    EXPECT_EQ(side.property("_cm_GroupColor").toInt(), 2);
    EXPECT_TRUE(side.property("_cm_GroupForcedColor").toBool());
    EXPECT_EQ(withSide.property("_cm_GroupColor").toInt(), 1) << "the header itself keeps its colour";
    withSide.SetColorType(0);
    EXPECT_FALSE(side.property("_cm_GroupForcedColor").toBool());

    TSubFrame frame;
    frame.setEnabled(false);
    EXPECT_EQ(frame.palette().color(QPalette::Disabled, QPalette::Window),
              GetColorTheme().masterSection.contentsBackground);
}

} // namespace
