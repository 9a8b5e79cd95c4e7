/*
 * Sends tool tip events through the application's notify and reads the tip that the widget holds
 * afterwards. One test covers a fixed tip that gains a shortcut, the other a tip that is fetched
 * from the parent widget.
 */
#include "app/sonarix_application.h"
#include "qtx/application/tool_tip_data.h"

#include <QAction>
#include <QHelpEvent>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

void AskForTip(QWidget& widget)
{
    QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), widget.mapToGlobal(QPoint(2, 2)));
    TSonarixApplication::GetInstance()->notify(&widget, &event);
}

/// Offers the tip of its child widgets, as a panel with changing contents does.
class TTipOwner : public QWidget {
    Q_OBJECT

public slots:
    // The application cannot know this local type, so it has to reach the slot by name; renaming
    // it would break the test.
    TToolTipData _ToolTipRequest(QWidget*, QHelpEvent*)
    {
        TToolTipData data;
        data.text = "Level: -3 dB";
        data.addShortcut = false;
        return data;
    }
};

TEST(ToolTips, ShowTheShortcutOnce)
{
    QToolButton button;
    QAction action("Play");
    action.setShortcut(QKeySequence("Ctrl+P"));
    button.addAction(&action);
    button.setToolTip("Play the file");
    button.show();

    AskForTip(button);
    const QString tip = button.toolTip();
    EXPECT_TRUE(tip.startsWith("Play the file<br>")) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QKeySequence("Ctrl+P").toString(QKeySequence::NativeText)));
    // The second request starts from a tip that already contains the shortcut.
    AskForTip(button);
    EXPECT_EQ(button.toolTip(), tip);
}

TEST(ToolTips, AskTheOwnerOfADynamicTip)
{
    TTipOwner owner;
    auto* child = new QToolButton(&owner);
    child->setProperty("_cm_DynamicToolTip", true);
    owner.show();
    AskForTip(*child);
    EXPECT_EQ(child->toolTip(), "Level: -3 dB");
}

} // namespace

#include "tool_tips_test.moc"
