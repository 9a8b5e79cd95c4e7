/*
 * Builds menus in three ways, from registered seed tables, by hand and from file lists, and
 * compares the entries that result. The Menus fixture registers its commands and seeds before each
 * test, and its window lends the action registry, the slots and the run counters. Build fills a
 * bar from the seeds and connects the actions, after which Texts turns a menu into a plain list to
 * compare. Seeds, user options and the menu clock are reached through free functions and not
 * through the fixture, so a test that changes an option or the clock has to put it back.
 */
#include "qtx/menus/menu_window.h"

#include "base/file_names/file_name.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_descriptor.h"
#include "qtx/commands/action_germs.h"
#include "qtx/commands/action_keys.h"
#include "qtx/commands/builder_records.h"
#include "qtx/menus/file_tree_menus.h"
#include "qtx/menus/menu.h"
#include "qtx/menus/menu_entries.h"
#include "qtx/menus/menu_seeds.h"
#include "qtx/style/painting/colored_caption.h"

#include "support/waiting.h"

#include <QTest>
#include <QTimer>

namespace {

using F = EActionFlag;

// clang-format off
const TActionDescriptor kMenuCommands[] = {
    {.key = "MenuBarMenuTest/MenuMain", .text = "Main", .flags = F::Menu},
    {.key = "MenuBarMenuTest/MenuMain/SubMenuInner", .text = "Inner", .flags = F::Menu},
    {.key = "MenuBarMenuTest/MenuEmpty", .text = "Empty", .flags = F::Menu},
    {.key = "MenuShared", .text = "Shared", .flags = F::Menu},
    {.key = "ActMenuOne", .text = "One", .icon = "info"},
    {.key = "ActMenuTwo", .text = "Two"},
    {.key = "ActMenuThree", .text = "Three"},
    {.key = "ActMenuPreset", .text = "Preset", .flags = F::UpdatingSlot | F::WithArgument | F::FileArgument},
    {.key = "ActMenuDeveloper", .text = "Developer", .flags = F::Developer},
    {},
};

// Contributes nothing by itself: ActMenuThree reaches the bar through the MenuShared include in
// kMenuSeed. The kSeedEnd row closes the menu, and the empty row after it finishes the table.
const TMenuSeedEntry kSharedSeed[] = {
    {"MenuShared", kSeedMenu | kSeedIncludeOnly},
        {"ActMenuThree"},
    {nullptr, kSeedEnd},
    {},
};

// Nesting comes from the order of rows, not from the indentation. A bar, menu or submenu row stays
// open until its own kSeedEnd, while include, separator and insertion rows need none. The open
// rows form the path, so SubMenuInner is known as MenuBarMenuTest/MenuMain/SubMenuInner. Sep1 and
// Sep2 are adjacent on purpose, to show that they yield one separator.
const TMenuSeedEntry kMenuSeed[] = {
    {"MenuBarMenuTest", kSeedMenuBar},
        {"MenuMain", kSeedMenu},
            {"ActMenuOne"},
            {"Sep1", kSeedSeparator},
            {"Sep2", kSeedSeparator},
            {"SubMenuInner", kSeedSubMenu},
                {"ActMenuTwo"},
            {nullptr, kSeedEnd},
            {"MenuShared", kSeedInclude | kSeedInlineInclude},
            {"ActMenuInsert", kSeedInsertionPoint},
        {nullptr, kSeedEnd},
        {"MenuEmpty", kSeedMenu},
            {"ActMenuDeveloper"},
        {nullptr, kSeedEnd},
    {nullptr, kSeedEnd},
    {},
};
// clang-format on

class Menus : public testing::Test {
protected:
    // Runs before each test, so the same tables are registered again and again in one process.
    // That works because a repeated registration adds no entries, which
    // SeedsRegisterWithTheirPathsOnce checks.
    void SetUp() override
    {
        RegisterActionDescriptors(kMenuCommands);
        RegisterMenuSeed(kSharedSeed);
        RegisterMenuSeed(kMenuSeed);
    }

    // Empties both the bar's actions and its map of menus first, so a second call on the same bar
    // shows nothing of the first build. The result is null if MenuMain was left out, so callers
    // check it before use.
    TMenu* Build(TMenuBar& bar)
    {
        bar.clear();
        bar.menus.clear();
        BuildMenuFromSeeds("MenuBarMenuTest", &bar, nullptr, false, &window.registry, nullptr, 1, false);
        // Has to follow the build, which is what puts the actions into the registry; triggering an
        // entry reaches the window's slots through these connections.
        window.registry.ConnectAllActions();
        return bar.menus.value("MenuBarMenuTest/MenuMain");
    }

    // Writes separators as "-" and strips the mnemonic marks, so that expected lists do not depend
    // on which letters were assigned. Invisible actions are listed too; visibility needs a check
    // of its own.
    static QStringList Texts(const QMenu& menu)
    {
        QStringList texts;
        for (const QAction* action : menu.actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text().remove(u'&'));
        return texts;
    }

    // Outlives the bars, which are locals of the test bodies and are gone before the fixture's
    // members are destroyed.
    TMenuWindow window;
};

TEST_F(Menus, SeedsRegisterWithTheirPathsOnce)
{
    std::vector<TActionKey> keys;
    for (const TRegisteredMenuEntry& entry : RegisteredMenuEntries())
        keys.push_back(entry.key);
    // Counts instead of searching, so that a key registered twice fails as clearly as a missing
    // one.
    const auto has = [&keys](const char* key) { return std::count(keys.begin(), keys.end(), TActionKey(key)); };
    EXPECT_EQ(has("MenuBarMenuTest/MenuMain"), 1);
    EXPECT_EQ(has("MenuBarMenuTest/MenuMain/SubMenuInner"), 1);
    EXPECT_EQ(has("MenuBarMenuTest/MenuMain/Sep1"), 1);
    EXPECT_EQ(has("MenuShared"), 0) << "an include-only menu is registered only where it is included";
    EXPECT_EQ(has("ActMenuThree"), 1);
    // The keys were copied before this call, so their number is the size to compare with after the
    // repeated registration.
    RegisterMenuSeed(kMenuSeed);
    EXPECT_EQ(RegisteredMenuEntries().size(), keys.size());
}

TEST_F(Menus, BuildsBarsWithSubMenusIncludesAndInsertionPoints)
{
    TMenuBar bar(&window, false);
    TMenu* main = Build(bar);
    ASSERT_TRUE(main);
    EXPECT_EQ(main->title(), "Main");
    // Traced from kMenuSeed: One stays, Sep1 and Sep2 become a single "-", Inner stands for its
    // submenu, the inline include puts Three straight into this menu, and the insertion point
    // supplies Inserted.
    EXPECT_EQ(Texts(*main), QStringList({"One", "-", "Inner", "Three", "Inserted"}));
    EXPECT_EQ(window.insertions, 1);
    EXPECT_FALSE(bar.menus.value("MenuBarMenuTest/MenuEmpty")) << "a menu left empty does not show";
    // Main is the one entry left on the bar. Empty holds just a command flagged F::Developer,
    // which is not shown here, so its menu goes as well.
    EXPECT_EQ(bar.actions().size(), 1);

    TAction* one = window.registry.FindAction("ActMenuOne");
    ASSERT_TRUE(one);
    one->trigger();
    EXPECT_EQ(window.runs, 1);
}

TEST_F(Menus, UserOptionsHideAndDissolve)
{
    const TActionKey menuKey("MenuBarMenuTest");
    // Options are found by menu and entry key, and the returned pointer is edited in place. A
    // change therefore takes effect with the next Build and not on a bar that already exists.
    TMenuItemOption* inner = FindOrAddMenuItemOption(menuKey, "MenuBarMenuTest/MenuMain/SubMenuInner", kSeedSubMenu);
    inner->flags |= kSeedHidden;
    TMenuItemOption* one = FindOrAddMenuItemOption(menuKey, "ActMenuOne", 0);
    one->flags |= kSeedHidden;
    TMenuBar bar(&window, false);
    TMenu* main = Build(bar);
    ASSERT_TRUE(main);
    // Hiding a submenu does not hide its contents: Two moves up into the parent with the submenu's
    // name in front. A hidden plain command such as One disappears, and the separator that
    // followed it stays, even as the first entry.
    EXPECT_EQ(Texts(*main), QStringList({"-", "Inner : Two", "Three", "Inserted"}));

    inner->flags &= ~kSeedHidden;
    one->flags &= ~kSeedHidden;
    main = Build(bar);
    ASSERT_TRUE(main);
    EXPECT_EQ(Texts(*main), QStringList({"One", "-", "Inner", "Three", "Inserted"}));
    // The registry's action is checked as well as the menu, so a prefix left over from the
    // dissolved build would be noticed.
    EXPECT_EQ(window.registry.FindAction("ActMenuTwo")->text(), "Two");

    TMenuItemOption* whole = FindOrAddMenuItemOption(menuKey, "MenuBarMenuTest/MenuMain", kSeedMenu);
    whole->flags |= kSeedHidden;
    Build(bar);
    EXPECT_TRUE(bar.actions().isEmpty());
    // Clears the flag because the option lives outside the fixture and would empty the bar in
    // tests that run later.
    whole->flags &= ~kSeedHidden;
}

TEST_F(Menus, ItemFlagsMarkCommandsWithoutIcon)
{
    EXPECT_FALSE(GetMenuItemFlags("MenuBarMenuTest", "ActMenuOne", 0) & kSeedNoIcon);
    EXPECT_TRUE(GetMenuItemFlags("MenuBarMenuTest", "ActMenuTwo", 0) & kSeedNoIcon);
    // Without a menu name no flags are reported, not even kSeedNoIcon for a command that has no
    // icon.
    EXPECT_EQ(GetMenuItemFlags("", "ActMenuTwo", 0), 0u);
}

TEST_F(Menus, ModalRunTriggersTheChoiceOnceAfterClosing)
{
    TMenu menu(1, nullptr);
    TAction* chosen = AddDataAction(&menu, "Chosen", 1);
    chosen->setCheckable(true);
    TAction* other = AddDataAction(&menu, "Other", 2);
    other->setCheckable(true);
    int toggles = 0;
    // Starts as true so that the check below also fails if the toggle never arrives.
    bool menuVisibleAtToggle = true;
    QObject::connect(chosen, &QAction::toggled, [&] {
        ++toggles;
        menuVisibleAtToggle = menu.isVisible();
    });
    // exec blocks, so the key press must come from inside its event loop; a zero timer fires as
    // soon as that loop runs. Checking the other entry first gives the menu a state that it has to
    // undo, since that entry is not the one chosen.
    QTimer::singleShot(0, &menu, [&] {
        other->setChecked(true);
        menu.setActiveAction(chosen);
        QTest::keyClick(&menu, Qt::Key_Return);
    });
    EXPECT_EQ(menu.exec(QPoint(20, 20), nullptr, true), chosen);
    EXPECT_EQ(toggles, 1);
    EXPECT_FALSE(menuVisibleAtToggle);
    EXPECT_TRUE(chosen->isChecked());
    EXPECT_FALSE(other->isChecked()) << "the state of entries not chosen is put back";
}

TEST_F(Menus, AReopenedMenuWithTheSameTextsStaysClosed)
{
    // A context menu is built anew each time; the click that closed it must not open the same one again.
    const auto run = [](const char* text) {
        TMenu menu(1, nullptr);
        AddDataAction(&menu, text, 1);
        bool opened = false;
        // With the menu as context, the timer dies with it. If exec refuses to open and returns at
        // once, the callback does not run later on dead locals, and opened stays false.
        QTimer::singleShot(0, &menu, [&] {
            opened = menu.isVisible();
            menu.close();
        });
        menu.exec(QPoint(20, 20));
        return opened;
    };
    // The guard lasts 100 ms of the menus' clock, which stands still here however slowly the runs go.
    static qint64 now = 5000;
    // The clock function captures nothing, which is possible because now is static. The test moves
    // the time by changing that variable.
    SetMenuClock([] { return now; });
    EXPECT_TRUE(run("Entry"));
    // Entry closes at 5000, so at 5099 the same text is refused while another text may open. Other
    // entry is then refused at 5099 and opens at 5199: 99 ms is still inside the guard, 100 ms is
    // past it.
    now += 99;
    EXPECT_FALSE(run("Entry"));
    EXPECT_TRUE(run("Other entry"));
    EXPECT_FALSE(run("Other entry"));
    now += 100;
    EXPECT_TRUE(run("Other entry"));
    SetMenuClock(nullptr);
}

TEST_F(Menus, MnemonicsGoToFreeLetters)
{
    TMenu menu(1, nullptr);
    AddDataAction(&menu, "Open File", 1);
    AddDataAction(&menu, "Save A Copy", 2);
    AddDataAction(&menu, "Options", 3);
    AddDataAction(&menu, "&Edit", 4);
    AddDataAction(&menu, "OOO", 5);
    menu.AssignMnemonics();
    EXPECT_EQ(Texts(menu), QStringList({"Open File", "Save A Copy", "Options", "Edit", "OOO"}));
    QStringList marked;
    for (const QAction* action : menu.actions())
        marked << action->text();
    // Edit keeps the mark it came with and Open File takes O. Options therefore moves on to its
    // second letter, and OOO stays unmarked because it has no letter but the taken one.
    EXPECT_EQ(marked, QStringList({"&Open File", "Save &A Copy", "O&ptions", "&Edit", "OOO"}));
}

TEST_F(Menus, SearchFiltersTheWholeTree)
{
    TMenu menu(1, nullptr);
    menu.AddSearchField({}, {}, nullptr, false);
    AddDataAction(&menu, "Alpha", 1);
    TMenu* sub = menu.AddSubMenu(QIcon(), "Sub", "sub");
    AddDataAction(sub, "Beta", 2);
    AddDataAction(sub, "Gamma", 3);
    TAction* hidden = AddDataAction(&menu, "Always hidden", 4);
    hidden->setData(kHiddenMenuEntry);

    // "bet" matches Beta alone, yet the Sub entry must stay visible too or the match could not be
    // reached. The two lists override the text: persistent entries remain, hidden ones do not
    // appear.
    EXPECT_FALSE(TMenu::FilterEntries(&menu, "bet", {kPersistentMenuEntry}, {kHiddenMenuEntry}, false));
    EXPECT_TRUE(menu.actions().first()->isVisible()) << "the search field stays";
    EXPECT_FALSE(menu.actions()[1]->isVisible());
    EXPECT_TRUE(sub->menuAction()->isVisible());
    EXPECT_TRUE(sub->actions()[0]->isVisible());
    EXPECT_FALSE(sub->actions()[1]->isVisible());
    EXPECT_FALSE(hidden->isVisible());

    // An empty text with empty lists brings everything back, including the entry marked
    // kHiddenMenuEntry, because that mark counts only when it is passed in the list.
    EXPECT_FALSE(TMenu::FilterEntries(&menu, "", {}, {}, false));
    for (const QAction* action : menu.actions())
        EXPECT_TRUE(action->isVisible() && action->isEnabled());
}

TEST_F(Menus, SeparatorsNeverDouble)
{
    TMenu menu(1, nullptr);
    EXPECT_TRUE(AddSeparatorAction(&menu));
    // A separator directly after another is refused with null, so the result has to be checked
    // before use.
    EXPECT_EQ(AddSeparatorAction(&menu), nullptr);
    EXPECT_EQ(menu.actions().size(), 1);
}

TEST_F(Menus, ACaptionBandStaysAboveTheEntries)
{
    TMenu menu(1, nullptr);
    QAction* entry = menu.addAction(QStringLiteral("Edit..."));
    InitColoredCaption(menu.caption, ECaptionColor::Turquoise, ECaptionOrientation::Horizontal, "Presets");
    // The geometry is read after the layout has been brought up to date with the caption, which
    // was set once the entry already existed.
    menu.adjustSize();
    const QRect row = menu.actionGeometry(entry);
    EXPECT_GE(row.top(), menu.caption.size.height()) << "the entries start below the caption";
    const QImage picture = menu.grab().toImage();
    EXPECT_EQ(picture.pixelColor(4, 4), menu.caption.colour1) << "the band is painted";
    // Samples the row near its right end, at half height, where the band's colour would show if it
    // covered the entries.
    EXPECT_NE(picture.pixelColor(row.right() - 4, row.center().y()), menu.caption.colour1)
        << "the entry is not painted over";
}

TEST_F(Menus, FilesBecomeCommandsInFolderMenus)
{
    TFlexList<TFileName> files;
    files.Append(new TFileName(QStringLiteral("Loud/Limit.dat")));
    files.Append(new TFileName(QStringLiteral("Soft/Quiet.dat")));
    files.Append(new TFileName(QStringLiteral("Plain.dat")));
    TMenu menu(1, nullptr);
    TMenuAndBarBuilderHelper target(&menu, TMenuAndBarBuilderHelper::kMenu);
    target.itemKey = "ActMenuPreset";
    // Numbers start at 100 in list order, so Plain.dat, the third file, gets 102. Files with a
    // folder go into a submenu named after it; the text drops the extension while the data keeps
    // the full name.
    EXPECT_EQ(PopulateMenuFromFileList(target, files, "dat", nullptr, nullptr, 100, false), 3);
    EXPECT_EQ(Texts(menu), QStringList({"Loud", "Soft", "Plain"}));
    const QAction* plain = menu.actions().last();
    EXPECT_EQ(plain->data().toString(), "Plain.dat");
    EXPECT_EQ(plain->property("_cm_MenuItemId").toInt(), 102);
    EXPECT_EQ(Texts(*menu.actions().first()->menu()), QStringList({"Limit"}));

    TMenu factoryMenu(1, nullptr);
    TMenuAndBarBuilderHelper factoryTarget(&factoryMenu, TMenuAndBarBuilderHelper::kMenu);
    factoryTarget.itemKey = "ActMenuPreset";
    // With a registry given and the last argument true, the entries are TAction objects whose key
    // carries the file as its argument, marked with %factory%/.
    EXPECT_EQ(PopulateMenuFromFileList(factoryTarget, files, "dat", nullptr, &window.registry, 0, true), 3);
    const auto* factoryPlain = qobject_cast<TAction*>(factoryMenu.actions().last());
    ASSERT_TRUE(factoryPlain);
    EXPECT_EQ(ActionKeyArgumentText(factoryPlain->key), "%factory%/Plain.dat");
    EXPECT_EQ(factoryPlain->text(), "Plain");
}

} // namespace

namespace {

TEST(MenuEntry, SubMenusEnableTheirEntryUnlessTold)
{
    TMenu parent(1, nullptr);
    TMenu* free = parent.AddSubMenu(QIcon(), "Free", "free");
    TMenu* held = parent.AddSubMenu(QIcon(), "Held", "held");
    // Set before any entry is added, since adding an entry is what enables a submenu's own entry.
    held->setProperty("_cm_PreventAutoEnablingMenu", true);
    free->menuAction()->setEnabled(false);
    held->menuAction()->setEnabled(false);
    AddDataAction(free, "One", 1);
    AddDataAction(held, "One", 1);
    EXPECT_TRUE(WaitUntil([&] { return free->menuAction()->isEnabled(); }));
    // The enabling arrives through the event loop. Waiting for the free menu first and then
    // handling the remaining events gives the held one the same chance, so its staying disabled
    // means something.
    QCoreApplication::processEvents();
    EXPECT_FALSE(held->menuAction()->isEnabled());
}

} // namespace
