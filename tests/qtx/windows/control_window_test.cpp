/*
 * Checks that the window manager creates control windows by index on request, and that the rename
 * dialog changes their names and titles. The fixture drives the dialog while it is open: a
 * callback queued beforehand fills the fields and clicks a button, and the result tells whether
 * the names were accepted. The names belong to the window manager singleton, so the fixture resets
 * them after each test.
 */
#include "qtx/windows/edit_area_fixture.h"

#include "qtx/windows/control_window.h"
#include "qtx/windows/rename_control_windows_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

class ControlWindowTest : public EditAreaTest {
protected:
    void TearDown() override
    {
        TWindowManager::Instance()->SetControlWindowNames({});
        EditAreaTest::TearDown();
    }

    /// Runs the rename dialog; `edit` fills its fields once it is up, and the button ends it.
    static bool RunDialog(const std::function<void(TDialogRenameControlWindows&)>& edit,
                          QDialogButtonBox::StandardButton button)
    {
        // Queued before the dialog opens, because the call below returns once the dialog has
        // ended. The capture copies both edit and button, so the callback does not depend on the
        // caller's references.
        QTimer::singleShot(0, [=] {
            (void)WaitUntil(
                [] { return qobject_cast<TDialogRenameControlWindows*>(QApplication::activeModalWidget()); });
            auto* dialog = qobject_cast<TDialogRenameControlWindows*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            edit(*dialog);
            dialog->m_buttonBox->button(button)->click();
        });
        return RunRenameControlWindowsDialog(TWindowManager::Instance());
    }
};

TEST_F(ControlWindowTest, AControlWindowIsNamedByItsIndexAndOnlyHidesWhenClosed)
{
    TWindowManager& manager = *TWindowManager::Instance();
    EXPECT_EQ(manager.GetControlWindow(2, false), nullptr);
    TControlWindow* window = manager.GetControlWindow(2, true);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->WindowKey(), "ControlWindow3");
    EXPECT_EQ(window->windowTitle(), "Control Window #3");
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(manager.GetWorkspaces().contains(window));
    // Index 4 is refused even with creation allowed, which fits the four names the manager holds.
    // Indices count from 0 and the shown numbers from 1, so index 2 gives number 3.
    EXPECT_EQ(manager.GetControlWindow(4, true), nullptr);

    window->show();
    window->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(manager.GetControlWindow(2, false), window) << "closing only hides it";
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ControlWindowTest, TheRenameDialogTrimsNamesAndFallsBackToTheDefaults)
{
    TWindowManager& manager = *TWindowManager::Instance();
    TControlWindow* window = manager.GetControlWindow(0, true);
    ASSERT_TRUE(window);

    EXPECT_TRUE(RunDialog(
        [](TDialogRenameControlWindows& dialog) {
            EXPECT_EQ(dialog.m_name2->text(), "Control Window #2");
            dialog.m_name1->setText("  Meters  ");
            dialog.m_name2->setText("   ");
            dialog.m_name3->setText("Browser");
        },
        QDialogButtonBox::Ok));
    EXPECT_EQ(manager.ControlWindowNames(),
              (QStringList{"Meters", "Control Window #2", "Browser", "Control Window #4"}));
    EXPECT_EQ(window->windowTitle(), "Meters");

    // Cancelling returns false and discards the typed text, so the name from the first run stays.
    EXPECT_FALSE(RunDialog([](TDialogRenameControlWindows& dialog) { dialog.m_name1->setText("Other"); },
                           QDialogButtonBox::Cancel));
    EXPECT_EQ(manager.ControlWindowNames().first(), "Meters");
}

} // namespace
