/*
 * Drives the shortcut editor of a preset without a user, and checks the custom command that it
 * leaves behind. AnswerEditor has to be called before EditPresetShortcut, since its timer waits
 * for the modal editor and fills it in while that call blocks. A first round cancels, a second
 * assigns Ctrl+Alt+L, and a third passes a helper with nothing set.
 */
#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_descriptor.h"
#include "qtx/commands/action_germs.h"
#include "qtx/commands/action_registry.h"
#include "qtx/commands/custom_action_helper.h"
#include "qtx/commands/custom_actions.h"
#include "qtx/commands/key_catchers.h"
#include "qtx/commands/key_shortcuts.h"
#include "qtx/commands/shortcuts_dialog.h"
#include "qtx/presets/preset_box.h"

#include "base/file_names/file_name.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const TActionDescriptor kPresetCommands[] = {
    {.key = "ActApplyTestPreset",
     .context = kContextWindow,
     .text = "Apply Test Preset",
     .flags = EActionFlag::WithArgument | EActionFlag::FileArgument},
    {},
};

/// Gives the next shortcut editor that opens a stroke, or cancels it.
void AnswerEditor(int stroke)
{
    // The timer outlives this function and deletes itself once it has answered an editor.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, stroke] {
        auto* editor = qobject_cast<TShortcutsDialog*>(QApplication::activeModalWidget());
        // Until the editor is the active modal widget, the timer goes on and tries again after 5
        // ms.
        if (!editor)
            return;
        timer->deleteLater();
        editor->m_1stKey->m_keyCode = stroke;
        // Stroke 0 stands for cancelling; other values are accepted as the key code.
        editor->done(stroke ? QDialog::Accepted : QDialog::Rejected);
    });
    timer->start(5);
}

TEST(PresetShortcut, TheEditorMakesACommandOfThePresetAndDropsItWhenCancelled)
{
    TGuiApplication::GetInstance()->Features().keyShortcutEditing = true;
    RegisterActionDescriptors(kPresetCommands);
    QWidget owner;
    TActionRegistry registry(&owner, "PresetShortcutRegistry");
    TCustomActionHelper helper;
    helper.commandKey = "ActApplyTestPreset";
    helper.registry = &registry;
    helper.dialogOptions = kSectionKeyShortcut;

    AnswerEditor(0);
    ASSERT_TRUE(TPresetBox::EditPresetShortcut(&owner, helper, TFileName("Loud.dat")));
    EXPECT_TRUE(CustomCommandTable().isEmpty()) << "a command made for a cancelled editor goes again";

    AnswerEditor(kCtrl | kAlt | Qt::Key_L);
    ASSERT_TRUE(TPresetBox::EditPresetShortcut(&owner, helper, TFileName("Loud.dat")));
    ASSERT_EQ(CustomCommandTable().size(), 1);
    // With one entry in the table, begin() gives the full key under which the registry holds the
    // action.
    const TActionKey fullKey = CustomCommandTable().begin().key();
    TAction* action = registry.FindAction(fullKey);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->shortcut(), QKeySequence(kCtrl | kAlt | Qt::Key_L));
    TKeyShortcut stored;
    EXPECT_TRUE(GetKeyShortcut(fullKey, stored));

    TCustomActionHelper none;
    EXPECT_FALSE(TPresetBox::EditPresetShortcut(&owner, none, TFileName("Loud.dat")));
}

} // namespace
