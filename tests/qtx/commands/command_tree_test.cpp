/*
 * Builds the tree of commands for a test menu from its seeds and follows it through everything
 * that consumes it: filtering, sorting, resetting, the item model and the customize dialog. The
 * fixture builds the menu twice, once to make the window's actions and once to fill the tree, and
 * most expectations compare the tree in a compact text form. Shortcuts, keywords, menu options and
 * feature switches live outside the fixture, so changes to them outlast a test unless they are
 * undone.
 */
#include "qtx/commands/command_window.h"
#include "qtx/commands/test_commands.h"

#include "qtx/application/gui_application.h"
#include "qtx/commands/action_item_model.h"
#include "qtx/commands/command_tree.h"
#include "qtx/commands/customize_command_dialog.h"
#include "qtx/commands/key_shortcuts.h"
#include "qtx/commands/keywords.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/menus/menu_seeds.h"

#include <QMenu>
#include <QPushButton>
#include <QRegExp>
#include <QToolButton>

#include <functional>

namespace {

const TActionKey kMenuKey("MenuBarTest/MenuTest");

class CommandTree : public testing::Test {
protected:
    void SetUp() override
    {
        // The commands are registered before the menu is built, because the seeds refer to them by
        // key.
        RegisterTestCommands();
        // A copy taken before the next line changes the switches; TearDown() writes it back whole.
        features = TGuiApplication::GetInstance()->Features();
        TGuiApplication::GetInstance()->Features().keyShortcutEditing = true;
        // The factory shortcuts are known once the window has made its actions.
        BuildMenuFromSeeds(kMenuKey, nullptr, nullptr, true, &window.registry, nullptr, 1, false);
        // The same seeds again, this time with root as the target, which gives the tree the tests
        // examine.
        BuildMenuFromSeeds(kMenuKey, nullptr, nullptr, false, &window.registry, &root, 1, false);
    }

    // Undoes just what the tests commonly change: the menu options, the shortcut of ActTestRun and
    // the keyword of ActTestToggle. A test that gives another command a keyword or shortcut has to
    // remove it itself.
    void TearDown() override
    {
        TGuiApplication::GetInstance()->Features() = features;
        MenuOptionMap().Clear();
        ResetKeyShortcut("ActTestRun");
        RemoveCommandKeyword("ActTestToggle");
    }

    /// The keys of the tree, depth first, with the children of a node in brackets.
    static QString Shape(const TCommandTreeItem& node)
    {
        QStringList parts;
        for (const TCommandTreeItem* child : node.children) {
            // Keys can be paths; only the part after the last slash is kept, so "A/B" is shown as
            // "B".
            QString part = child->key.ToQString().section('/', -1);
            // A submenu without children gets no brackets and looks like a plain command.
            if (!child->children.empty())
                part += "(" + Shape(*child) + ")";
            parts << part;
        }
        return parts.join(' ');
    }

    static QString Filtered(const TCommandTreeItem& tree, const QString& pattern, int mode)
    {
        // Filtering removes nodes from the tree it is given. Working on a copy keeps the original
        // complete for the next pattern.
        TCommandTreeItem copy(tree);
        FilterCommandTree(&copy, QRegExp(pattern, Qt::CaseInsensitive, QRegExp::Wildcard), mode);
        return Shape(copy);
    }

    TCommandWindow window;
    // Filtered() and the dialogs receive copies of this tree, while the model and
    // ResetCommandTree() work on it directly.
    TCommandTreeItem root;
    TGuiFeatures features;
};

TEST_F(CommandTree, MirrorsTheSeedsOfAMenu)
{
    EXPECT_EQ(Shape(root), "ActTestRun Sep1 ActTestToggle SubMenuMore(ActTestTwoStroke ActTestRemoved) "
                           "ActTestDeveloper");
    ASSERT_EQ(root.children.size(), 5u);
    EXPECT_EQ(root.children[0]->text, "Run the Test...");
    EXPECT_EQ(root.children[3]->text, "More");
    // Top-level entries point back at the tree object itself, so a node's parent is valid only
    // while that object stays in place.
    EXPECT_EQ(root.children[3]->parent, &root);

    TCommandTreeItem icons;
    // The last argument limits the tree to commands with an icon. The submenu stays although none
    // of its entries do, and the separator stays as well.
    BuildMenuFromSeeds(kMenuKey, nullptr, nullptr, false, &window.registry, &icons, 1, true);
    EXPECT_EQ(Shape(icons), "ActTestRun Sep1 SubMenuMore") << "the bar view lists only commands with icons";
}

TEST_F(CommandTree, SeparatorsNeverFollowEachOther)
{
    TCommandTreeItem tree;
    EXPECT_TRUE(AddCommandTreeCommand(&tree, "Sep1", kSeedSeparator, false, nullptr));
    // A separator straight after another is refused with a null result, so callers must check
    // before using it. Sep3 is accepted because ActTestRun came in between.
    EXPECT_EQ(AddCommandTreeCommand(&tree, "Sep2", kSeedSeparator, false, nullptr), nullptr);
    EXPECT_TRUE(AddCommandTreeCommand(&tree, "ActTestRun", 0, true, nullptr));
    EXPECT_TRUE(AddCommandTreeCommand(&tree, "Sep3", kSeedSeparator, false, nullptr));
    EXPECT_EQ(Shape(tree), "Sep1 ActTestRun Sep3");
}

TEST_F(CommandTree, SortsBySortKeyThenTextThenKey)
{
    TCommandTreeItem tree;
    // Text and sort key are overwritten after the item is made, so the order depends only on the
    // values given here.
    const auto add = [&](const char* key, const char* text, const char* sortKey) {
        TCommandTreeItem* item = AddCommandTreeCommand(&tree, key, 0, false, nullptr);
        item->text = text;
        item->sortKey = sortKey;
    };
    add("ActC", "beta", "");
    add("ActA", "Alpha", "");
    add("ActZ", "", "");
    add("ActY", "", "");
    SortCommandTreeChildren(&tree);
    // Nine characters cover exactly the two items without text. They sort ahead of "Alpha" and
    // "beta", and ActY comes before ActZ although it was added later.
    EXPECT_EQ(Shape(tree).left(9), "ActY ActZ") << "without texts the keys decide";
    TCommandTreeItem keyed;
    // With equal texts only the sort keys can decide, and they win over the command keys: as
    // strings "1" < "10" < "2", so the order is ActC, ActA, ActB, not that of the numbers 1, 2,
    // 10.
    for (auto [key, sortKey] : {std::pair{"ActB", "2"}, std::pair{"ActA", "10"}, std::pair{"ActC", "1"}}) {
        TCommandTreeItem* item = AddCommandTreeCommand(&keyed, key, 0, false, nullptr);
        item->text = "same";
        item->sortKey = sortKey;
    }
    SortCommandTreeChildren(&keyed);
    EXPECT_EQ(Shape(keyed), "ActC ActA ActB") << "sort keys compare as texts";
}

TEST_F(CommandTree, FiltersBySearchMode)
{
    struct TCase {
        const char* pattern;
        int mode;
        const char* shape;
    };
    // A match inside a submenu keeps the submenu as its parent: "two*" finds one entry and returns
    // it within SubMenuMore. A match on the menu name keeps all entries below it. Separators drop
    // out even for "*". In shortcut mode "*" still demands a shortcut, which removes ActTestToggle
    // and ActTestDeveloper.
    const TCase cases[] = {
        {"two*", kSearchName, "SubMenuMore(ActTestTwoStroke)"},
        {"*", kSearchName, "ActTestRun ActTestToggle SubMenuMore(ActTestTwoStroke ActTestRemoved) ActTestDeveloper"},
        {"*", kSearchKeyShortcut, "ActTestRun SubMenuMore(ActTestTwoStroke ActTestRemoved)"},
        {"more", kSearchMenu, "SubMenuMore(ActTestTwoStroke ActTestRemoved)"},
        {"nothing matches this", kSearchName, ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Filtered(root, c.pattern, c.mode), c.shape) << c.pattern << " in mode " << c.mode;

    // Set after the loop, so the cases above run without any keyword on this command.
    SetKeyword("tog", "ActTestToggle");
    EXPECT_EQ(Filtered(root, "tog", kSearchKeyword), "ActTestToggle");
}

TEST_F(CommandTree, ResetBringsBackFactoryShortcutsAndVisibility)
{
    ASSERT_TRUE(SetKeyShortcut(TKeyShortcut("ActTestRun", {kCtrl | Qt::Key_J})));
    TAction* run = window.registry.CreateAction("ActTestRun");
    // Applies the stored shortcut to the action, so that the assertion below proves Ctrl+J was
    // really in place before the reset.
    window.registry.ReloadShortcuts("ActTestRun", false);
    ASSERT_EQ(run->shortcut(), QKeySequence(kCtrl | Qt::Key_J));
    FindOrAddMenuItemOption(kMenuKey, "ActTestToggle", 0)->flags |= kSeedHidden;

    // The result tells whether anything was changed. No keyword was set, so asking for keywords
    // alone gives false and leaves the changed shortcut and the hidden entry for the next call.
    EXPECT_FALSE(ResetCommandTree(&root, kMenuKey, kResetKeywords)) << "nothing to reset";
    EXPECT_TRUE(ResetCommandTree(&root, kMenuKey, kResetKeyShortcuts | kResetMenuVisibility));
    EXPECT_EQ(run->shortcut(), QKeySequence(kCtrl | Qt::Key_R)) << "the registries apply the default again";
    EXPECT_FALSE(GetMenuItemFlags(kMenuKey, "ActTestToggle", 0) & kSeedHidden);
    // Everything is back at its default by now, so even a wider mask finds no work.
    EXPECT_FALSE(ResetCommandTree(&root, kMenuKey, 63));
}

TEST_F(CommandTree, TriggersTextJoinsThePartsThatExist)
{
    SetKeyword("tog", "ActTestToggle");
    // ActTestToggle has no shortcut, so the keyword stands alone without a separator. ActTestRun
    // has both and gets " / " between them; the MIDI part is requested too but adds nothing.
    EXPECT_EQ(GetCommandTriggersText(nullptr, "ActTestToggle", kTriggerKeyShortcut | kTriggerKeyword), "tog");
    SetKeyword("run", "ActTestRun");
    EXPECT_EQ(GetCommandTriggersText(nullptr, "ActTestRun", kTriggerKeyShortcut | kTriggerKeyword | kTriggerMidi),
              GetKeyShortcutText("ActTestRun") + " / run");
    // TearDown() removes only the keyword of ActTestToggle, so this one must go here.
    RemoveCommandKeyword("ActTestRun");
}

TEST_F(CommandTree, ModelChecksFollowTheMenuOptions)
{
    TActionItemModel model(nullptr, kMenuKey, &root, 1, 0x3F, nullptr);
    const QModelIndex run = model.index(0, TActionItemModel::kColumnMenu);
    const QModelIndex more = model.index(3, TActionItemModel::kColumnMenu);
    // Children hang below column 0, so the parent is fetched again there; `more` points to the
    // same row but to the menu column and would not serve as a parent.
    const QModelIndex twoStroke = model.index(0, TActionItemModel::kColumnMenu, model.index(3, 0));
    ASSERT_TRUE(twoStroke.isValid());
    EXPECT_EQ(model.index(0, 0).data().toString(), "Run the Test...");
    // A separator has no text of its own and is shown as 21 dashes.
    EXPECT_EQ(model.index(1, 0).data().toString(), QString(21, '-'));
    EXPECT_EQ(run.data(Qt::CheckStateRole), Qt::Checked);
    // ActTestRun has an icon, so it gets a box for the bar, which starts out empty. ActTestToggle
    // below gets no box at all, and its data is therefore invalid rather than unchecked.
    EXPECT_EQ(model.index(0, TActionItemModel::kColumnBar).data(Qt::CheckStateRole), Qt::Unchecked);
    EXPECT_FALSE(model.index(2, TActionItemModel::kColumnBar).data(Qt::CheckStateRole).isValid())
        << "a command without icon has no bar box";
    EXPECT_EQ(model.index(0, TActionItemModel::kColumnKeySequence).data().toString(), GetKeyShortcutText("ActTestRun"));
    EXPECT_TRUE(model.index(0, TActionItemModel::kColumnMouseGesture).data().toString().isEmpty());

    // The edit goes straight into the menu options and raises only the change mark of the column
    // concerned.
    ASSERT_TRUE(model.setData(run, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_TRUE(GetMenuItemFlags(kMenuKey, "ActTestRun", 0) & kSeedHidden);
    EXPECT_TRUE(model.m_menuVisibilityChanged);
    EXPECT_FALSE(model.m_barVisibilityChanged);
    EXPECT_TRUE(model.flags(twoStroke) & Qt::ItemIsEnabled);
    ASSERT_TRUE(model.setData(more, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_TRUE(model.flags(twoStroke) & Qt::ItemIsEnabled) << "only a hidden top menu disables its entries";

    // The two columns store opposite senses: clearing the menu box sets kSeedHidden, while ticking
    // the bar box sets kSeedCommandBar.
    ASSERT_TRUE(model.setData(model.index(0, TActionItemModel::kColumnBar), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(GetMenuItemFlags(kMenuKey, "ActTestRun", 0) & kSeedCommandBar);
    EXPECT_TRUE(model.m_barVisibilityChanged);
}

TEST_F(CommandTree, DialogOffersWhatItsFlagsAsk)
{
    // Leaves separators out, so the lists below name only entries the user can choose.
    const auto resetEntries = [](const TCustomizeCommandDialog& dialog) {
        QStringList texts;
        for (QAction* action : dialog.m_reset->menu()->actions())
            if (!action->isSeparator())
                texts << action->text();
        return texts;
    };
    {
        // Two kinds of setting are requested, so the reset menu has one entry for each and a
        // closing "All". The bar column is hidden because bar visibility is not among the flags.
        // Each dialog gets its own copy of the tree.
        TCustomizeCommandDialog dialog(nullptr, "Test", kMenuKey, new TCommandTreeItem(root),
                                       kCustomizeMenuVisibility | kCustomizeKeyShortcuts, 1, false);
        EXPECT_EQ(resetEntries(dialog), QStringList({"Menu Configuration", "Keyboard Shortcuts", "All"}));
        EXPECT_TRUE(dialog.m_treeView->isColumnHidden(TActionItemModel::kColumnBar));
        EXPECT_FALSE(dialog.m_treeView->isColumnHidden(TActionItemModel::kColumnKeySequence));
        EXPECT_EQ(dialog.windowTitle(), "Customize Commands - Test (Menu Bar)");
        dialog.show();
        // Row 3 is SubMenuMore, the only entry with children and so the only one that can expand.
        const QModelIndex more = dialog.Model()->index(3, 0);
        dialog.m_expandAll->click();
        EXPECT_TRUE(dialog.m_treeView->isExpanded(more));
        dialog.m_collapseAll->click();
        EXPECT_FALSE(dialog.m_treeView->isExpanded(more));
    }
    // For the bar alone, the search field, the reset button and the summary button are hidden, yet
    // the reset menu is still filled with its single entry.
    TCustomizeCommandDialog bar(nullptr, "", kMenuKey, new TCommandTreeItem(root), kCustomizeBarVisibility, 1, false);
    EXPECT_EQ(resetEntries(bar), QStringList({"Command Bar Configuration"})) << "one kind has no All";
    EXPECT_TRUE(bar.m_searchedText->isHidden());
    EXPECT_TRUE(bar.m_reset->isHidden());
    EXPECT_TRUE(bar.m_summary->isHidden());
}

TEST_F(CommandTree, WithoutShortcutEditingOnlyCommandsWithShortcutsAreListed)
{
    // Switched off before the dialog is built, so that its constructor already sees it; TearDown()
    // restores the switch. The tree that remains is the one the "*" filter gives in shortcut mode.
    TGuiApplication::GetInstance()->Features().keyShortcutEditing = false;
    TCustomizeCommandDialog dialog(nullptr, "", kMenuKey, new TCommandTreeItem(root), kCustomizeKeyShortcuts, 1, false);
    EXPECT_EQ(Shape(*dialog.FilteredTree()), "ActTestRun SubMenuMore(ActTestTwoStroke ActTestRemoved)");
    EXPECT_TRUE(dialog.m_editShortcut->isHidden());
    EXPECT_TRUE(dialog.m_reset->isHidden());
}

TEST_F(CommandTree, SummaryListsCommandsWithTriggers)
{
    SetKeyword("tog", "ActTestToggle");
    TCustomizeCommandDialog dialog(nullptr, "Shortcuts", kMenuKey, new TCommandTreeItem(root),
                                   kCustomizeKeyShortcuts | kCustomizeKeywords, 1, false);
    // The report opens with the dialog's title and a blank line. Each command follows as "name :
    // triggers", with the submenu path joined by " > ".
    const QString text = dialog.MakeReport()->toPlainText();
    EXPECT_TRUE(text.startsWith("Shortcuts\n\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Run the Test... : " + GetKeyShortcutText("ActTestRun") + "\n"));
    EXPECT_TRUE(text.contains("More > Two Strokes : "));
    EXPECT_TRUE(text.contains("Toggle : tog\n")) << "a keyword alone follows the name";
}

} // namespace
