/*
 * Exercises the options page, which embeds one preferences editor at a time. Choosing another area
 * accepts the current editor, deletes it and creates the next; hiding the page drops the editor,
 * and showing it again brings back the area last chosen. The tests follow this through signals,
 * guarded pointers and the data that an accepted editor writes back. The last one also registers
 * commands of its own, to see which of them the shortcut editor lists.
 */
#include "audio/variables/variables_and_snippets.h"
#include "qtx/commands/action_descriptor.h"
#include "qtx/commands/action_germs.h"
#include "qtx/commands/action_registry.h"
#include "qtx/commands/command_tree.h"
#include "qtx/commands/customize_command_dialog.h"
#include "shell/backstage/backstage_options_page.h"
#include "shell/preferences/main_preferences_dialog.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPointer>
#include <QSignalSpy>

#include <functional>

#include <gtest/gtest.h>

namespace {

TEST(BackstageOptionsPage, TheFirstShowingEmbedsTheGlobalPreferencesAndLeavingAnAreaAppliesIt)
{
    QWidget view;
    auto* page = new TBackstageOptionsPage(&view);
    EXPECT_EQ(page->CurrentEditor(), nullptr);
    view.show();
    page->show();
    ASSERT_NE(page->CurrentEditor(), nullptr);
    EXPECT_TRUE(qobject_cast<TMainPreferencesDialog*>(page->CurrentEditor()));

    // The guarded pointer turns null when the dialog is deleted, which lets the test see the
    // deletion without touching freed memory.
    const QPointer<QDialog> global = qobject_cast<QDialog*>(page->CurrentEditor());
    // The spy is connected before the switch, because the dialog is gone once SelectSubPage
    // returns. The recorded count outlives the sender.
    QSignalSpy accepted(global.data(), &QDialog::accepted);
    page->SelectSubPage(TBackstageOptionsPage::kFolders, 0);
    EXPECT_EQ(accepted.count(), 1) << "the global preferences were applied";
    EXPECT_TRUE(global.isNull());
    ASSERT_NE(page->CurrentEditor(), nullptr);
    EXPECT_STREQ(page->CurrentEditor()->metaObject()->className(), "TFolderPreferences");

    // An id that has no entry changes nothing.
    QWidget* folders = page->CurrentEditor();
    page->SelectSubPage(19, 0);
    EXPECT_EQ(page->CurrentEditor(), folders);

    // Hiding leaves no editor at all, so the one after the next show is newly created and not the
    // old one made visible.
    page->hide();
    EXPECT_EQ(page->CurrentEditor(), nullptr);
    page->show();
    EXPECT_STREQ(page->CurrentEditor()->metaObject()->className(), "TFolderPreferences")
        << "the page opens on the area last chosen";
}

TEST(BackstageOptionsPage, TheVariablesAreAPageThatLeavingApplies)
{
    TVariablesAndSnippets* record = TVariablesAndSnippets::Global();
    ASSERT_TRUE(record);
    // Neither trimmed nor sorted, so that acceptance leaves a trace: " z " and "a" come back as
    // "a" and "z". Unchanged data would mean that the editor was dropped without being applied.
    record->snippets = QStringList{" z ", "a"};
    QWidget view;
    auto* page = new TBackstageOptionsPage(&view);
    view.show();
    page->show();
    page->SelectSubPage(TBackstageOptionsPage::kVariables, 0);
    ASSERT_NE(page->CurrentEditor(), nullptr);
    EXPECT_STREQ(page->CurrentEditor()->metaObject()->className(), "TVariablesAndSnippetsDialog");
    page->SelectSubPage(TBackstageOptionsPage::kFolders, 0);
    EXPECT_EQ(record->snippets, QStringList({"a", "z"})) << "leaving the page accepted it";
}

TEST(BackstageOptionsPage, TheShortcutsListTheCommandsOfEveryRegistryUnderTheirGroups)
{
    // Static storage keeps the descriptors valid after the test returns. The empty last element
    // ends the table, as the call passes no count.
    static const TActionDescriptor commands[] = {
        {.key = "ActOptionsPageTest",
         .context = kContextWindow,
         .text = "Options Page Test",
         .shortcut = {kCtrl | kAlt | kShift | Qt::Key_F11}},
        {.key = "ActOptionsPageTestWithArgument",
         .context = kContextWindow,
         .text = "With Argument",
         .shortcut = {kCtrl | kAlt | kShift | Qt::Key_F12},
         .flags = EActionFlag::WithArgument},
        {},
    };
    RegisterActionDescriptors(commands);
    QWidget owner;
    TActionRegistry registry(&owner, "OptionsPageTestRegistry");
    TActionRegistry::RegistryList().append(&registry);
    ASSERT_TRUE(registry.CreateAction("ActOptionsPageTest"));
    // Both actions exist before the editor opens, so the second one is left out of the tree
    // because of its flag and not for want of an action.
    ASSERT_TRUE(registry.CreateAction("ActOptionsPageTestWithArgument"));

    QWidget view;
    auto* page = new TBackstageOptionsPage(&view);
    view.show();
    page->show();
    page->SelectSubPage(TBackstageOptionsPage::kShortcuts, 0);
    auto* editor = qobject_cast<TCustomizeCommandDialog*>(page->CurrentEditor());
    ASSERT_TRUE(editor);
    // Asks for the explicit hidden state, which does not depend on whether the parents are on
    // screen.
    EXPECT_TRUE(editor->m_buttonBox->isHidden()) << "embedded in the page";
    // A depth-first search that returns the first node with the key, or null. It is a
    // std::function because the lambda has to call itself by name, which an auto variable does not
    // allow in its own initialiser.
    const std::function<const TCommandTreeItem*(const TCommandTreeItem*, const char*)> find =
        [&](const TCommandTreeItem* node, const char* key) -> const TCommandTreeItem* {
        if (node->key == TActionKey(key))
            return node;
        for (const TCommandTreeItem* child : node->children)
            if (const TCommandTreeItem* found = find(child, key))
                return found;
        return nullptr;
    };
    const TCommandTreeItem* command = find(editor->FilteredTree(), "ActOptionsPageTest");
    ASSERT_TRUE(command);
    ASSERT_TRUE(command->parent);
    EXPECT_FALSE(command->parent->text.isEmpty()) << "under the heading of its group";
    // The item points back to its registry, which tells this command from one with the same key
    // elsewhere.
    EXPECT_EQ(command->registry, &registry);
    EXPECT_FALSE(find(editor->FilteredTree(), "ActOptionsPageTestWithArgument"))
        << "a command that needs an argument takes no shortcut of its own";
    // The editor goes while the registry that its tree points to is still alive.
    page->hide();
    EXPECT_EQ(page->CurrentEditor(), nullptr);
}

} // namespace
