/*
 * Checks how file tab groups share out documents by kind, how their options and tab menus follow
 * the state, and how tabs are checked for multiple selection. A second text factory supplies a
 * second kind, so that precedence and kind limits have something to tell apart. Precedence changes
 * go through Trigger, which makes a menu action send its signal, and the group's kind mask is read
 * back afterwards. Modal menus are read by a timer queued before they open, which copies their
 * entries for FindEntry.
 */
#include "qtx/windows/edit_area_fixture.h"

#include "qtx/commands/action.h"
#include "qtx/commands/action_caches.h"
#include "qtx/documents/doc_mime_data.h"
#include "qtx/windows/file_tab_group_menus.h"
#include "support/pictures.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QMenu>
#include <QSignalSpy>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

namespace {

/// Text documents of a second kind, standing for montages.
class TViewedMontageFactory : public TTextFactory {
public:
    TViewedMontageFactory() : TTextFactory("Montage", kDocAudioMontage, "200")
    {
        displayName = "Montage Text";
        defaultExtension = "mtx";
        openFilterText = "{mtx}Montage text (*.mtx)|*.mtx|";
        acceptedKinds = {"Montage"};
    }

    TDocView* CreateView(QObject* parent, TDocument* document) override
    {
        // The parent must be a widget: for any other object the cast gives null and the view is
        // created without a parent.
        return new TTextView(qobject_cast<QWidget*>(parent), document);
    }
};

// A copy of what an action showed, which stays readable after the menu has closed.
struct TMenuEntry {
    QString text;
    bool enabled = false;
    bool checked = false;
};

/// Runs `open`, which shows a modal menu, and answers the entries of the menu that popped up without their
/// mnemonics, closing it.
QList<TMenuEntry> EntriesOfMenuShownBy(const std::function<void()>& open)
{
    QList<TMenuEntry> entries;
    // Queued before open(), which blocks until the menu is closed; the timer fires in the menu's
    // event loop, while the captured list is still alive.
    QTimer::singleShot(0, [&] {
        (void)WaitUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; });
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    entries.append({action->text().remove('&'), action->isEnabled(), action->isChecked()});
            menu->close();
        }
    });
    open();
    return entries;
}

// Gives the first entry with this text, or null if there is none. The pointer leads into the
// caller's list and is valid only until that list changes or is reassigned.
const TMenuEntry* FindEntry(const QList<TMenuEntry>& entries, const QString& text)
{
    for (const TMenuEntry& entry : entries)
        if (entry.text == text)
            return &entry;
    return nullptr;
}

class FileTabGroupTest : public EditAreaTest {
protected:
    void SetUp() override
    {
        // Set ahead of the base set-up, so that whatever it builds already finds text tabs
        // checkable. Tests may switch the flag off later.
        m_factory.flags.checkableTabs = true;
        EditAreaTest::SetUp();
    }

    TDocument* OpenMontage(const QString& name)
    {
        const TFileName file(m_folder.Write(name, "Montage"));
        return m_manager.OpenFile(m_window, file, TDocViewPlacement::Ordinary(), 2).get();
    }

    // Puts the precedence action for a kind into the given state and reports it as a user's click
    // would. QAction::trigger() would not do, because it flips a checkable action instead of
    // setting it, and setChecked() alone does not emit triggered. A failed assertion leaves only
    // this helper, not the calling test.
    void Trigger(TFileTabGroup* group, int value, bool checked)
    {
        TAction* action = group->KindActions()->Find(value);
        ASSERT_TRUE(action) << value;
        action->setChecked(checked);
        // The edit area reads the sender, so the action must send.
        emit action->triggered(checked);
    }

    // As a member it exists before SetUp runs and is destroyed only after TearDown.
    TViewedMontageFactory m_montageFactory;
};

TEST_F(FileTabGroupTest, PrecedenceDecidesWhichGroupHostsANewDocument)
{
    TFileTabGroup* plain = Group();
    m_area->_SplitVertically(plain);
    ASSERT_EQ(m_area->FileTabGroups().size(), 2);
    TFileTabGroup* audio = Group(1);
    // With the plain group active, the wave result below can only come from the precedence of the
    // other group.
    m_area->SetActiveTabGroup(plain, false);

    // Checking a type in the precedence menu turns "No Priority" into that type alone.
    Trigger(audio, kDocWave, true);
    // The mask combines kind bits. The value -1, with every bit set, means "No Priority" and also
    // finds that entry among the actions.
    EXPECT_EQ(audio->KindMask(), int(kDocWave));
    EXPECT_FALSE(audio->KindActions()->Find(-1)->isChecked());
    EXPECT_TRUE(audio->KindActions()->Find(kDocWave)->isChecked());

    TDockSpace& space = *m_area->GetDockSite()->DockSpace();
    EFileTabGroupAffinity affinity = kAffinityNone;
    EXPECT_EQ(FindBestTabGroupToHostDocument(space, kDocWave, false, &affinity), audio);
    EXPECT_EQ(affinity, kAffinityExclusive);
    // The plain group still has no priority, so it takes the montage as merely accepted, while the
    // audio group's mask leaves montages out.
    EXPECT_EQ(FindBestTabGroupToHostDocument(space, kDocAudioMontage, false, &affinity), plain);
    EXPECT_EQ(affinity, kAffinityAccepted);
    EXPECT_EQ(m_area->FindHostTabGroupKey(QUuid(), kDocWave), audio->m_key);

    // An exact precedence beats a shared one, whichever group is active.
    plain->SetKindMask(kDocWave | kDocAudioMontage);
    m_area->SetActiveTabGroup(plain, false);
    EXPECT_EQ(FindBestTabGroupToHostDocument(space, kDocWave, false, &affinity), audio);
    EXPECT_EQ(FindBestTabGroupToHostDocument(space, kDocAudioMontage, false, &affinity), plain);
    EXPECT_EQ(affinity, kAffinityShared);

    // No group takes a batch: none without force, the active one with it.
    audio->SetKindMask(kDocWave);
    // The masks now cover wave alone and wave with montage, so the batch kind is in neither. The
    // out value still held kAffinityShared from the call before, so this also shows that a failed
    // search resets it.
    EXPECT_EQ(FindBestTabGroupToHostDocument(space, kDocBatch, false, &affinity), nullptr);
    EXPECT_EQ(affinity, kAffinityNone);
    EXPECT_EQ(FindBestTabGroupToHostDocument(space, kDocBatch, true, &affinity), plain);
}

TEST_F(FileTabGroupTest, UncheckingTheLastTypeOrCheckingEveryTypeMeansNoPriority)
{
    TFileTabGroup* group = Group();
    auto* button = group->findChild<QToolButton*>("m_fileTypePrecedence");
    ASSERT_TRUE(button);
    // The cache key changes when the button gets another icon, which saves comparing pixels.
    const qint64 noPriorityIcon = button->icon().cacheKey();

    Trigger(group, kDocWave, true);
    EXPECT_EQ(group->KindMask(), int(kDocWave));
    EXPECT_NE(button->icon().cacheKey(), noPriorityIcon);
    Trigger(group, kDocWave, false);
    // Taking away the only type would leave an empty mask, a group that prefers nothing, so the
    // group falls back to -1.
    EXPECT_EQ(group->KindMask(), -1);
    EXPECT_TRUE(group->KindActions()->Find(-1)->isChecked());

    // The two kinds of this run are every kind that opens in file tab groups.
    Trigger(group, kDocWave, true);
    Trigger(group, kDocAudioMontage, true);
    EXPECT_EQ(group->KindMask(), -1);
    EXPECT_FALSE(group->KindActions()->Find(kDocWave)->isChecked());

    Trigger(group, kDocAudioMontage, true);
    // The mask holds the montage type alone at this point, and choosing the -1 entry replaces it.
    Trigger(group, -1, true);
    EXPECT_EQ(group->KindMask(), -1);
}

TEST_F(FileTabGroupTest, TheOptionsMenuAllowsSplittingUpToTheMaximum)
{
    auto* options = Group()->findChild<QToolButton*>("m_fileTabGroupOptions");
    ASSERT_TRUE(options && options->menu());
    const auto entries = [&] {
        QMenu* menu = options->menu();
        // The entries get their enabled state when the menu is about to show, so the signal is
        // sent by hand and the menu need not open.
        emit menu->aboutToShow();
        QMap<QByteArray, bool> enabled;
        // A number in the data would also convert to a byte array that is not empty, so the type
        // is checked too and only entries that carry a name are kept.
        for (QAction* action : menu->actions())
            if (!action->data().toByteArray().isEmpty() && action->data().type() == QVariant::ByteArray)
                enabled[action->data().toByteArray()] = action->isEnabled();
        return enabled;
    };
    const int maximum = TFileTabGroup::MaximumTabGroups();
    auto state = entries();
    EXPECT_TRUE(state["SplitVertically"]);
    EXPECT_FALSE(state["Maximize"]);
    // The number of groups is the only way out of this loop, so each split has to add one.
    while (int(m_area->FileTabGroups().size()) < maximum)
        m_area->_SplitHorizontally(Group());
    state = entries();
    EXPECT_FALSE(state["SplitVertically"]);
    EXPECT_FALSE(state["SplitHorizontally"]);
    EXPECT_TRUE(state["Maximize"]);
}

TEST_F(FileTabGroupTest, TheSelectionBoxChecksTheCurrentTabThenItsKindThenNone)
{
    std::vector<TDocument*> waves;
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        waves.push_back(Open(name, name));
    // Opened last, so that tabs 0 to 2 are text files and tab 3 is the montage, as the indexes
    // below expect.
    TDocument* montage = OpenMontage("m.mtx");
    ASSERT_TRUE(waves[2] && montage);
    TFileTabGroup* group = Group();
    ASSERT_EQ(group->tg_numTabs(), 4);
    QCheckBox* box = group->SelectionBox();
    ASSERT_TRUE(box);
    QSignalSpy published(group, &TFileTabGroup::signalUpdatedTabSelection);

    // The three clicks take the selection from none to 1 tab, then to the 3 text tabs, then back
    // to none. The box counts only tabs of the selected kind: 1 of 3 is partial, and 3 of 3 is
    // full although the montage stays out.
    group->SetCurrentTab(0);
    box->click();
    EXPECT_EQ(group->Selection(), QSet<QUuid>{group->TabUuid(0)});
    EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(qobject_cast<QCheckBox*>(group->TabBar()->tabButton(1, QTabBar::LeftSide)));
    EXPECT_FALSE(group->TabBar()->tabButton(3, QTabBar::LeftSide)) << "the montage is of another kind";

    box->click();
    EXPECT_EQ(group->Selection().size(), 3);
    EXPECT_EQ(box->checkState(), Qt::Checked);
    // One signal comes with each click, not with each tab: the second click added two tabs but
    // raised the count only from 1 to 2.
    ASSERT_EQ(published.size(), 2);
    EXPECT_EQ(published.last().first().value<QSet<QUuid>>().size(), 3);

    // Several checked tabs drag the files of all of them.
    std::unique_ptr<QMimeData> drag(group->tg_tabMimeData(1));
    auto* files = qobject_cast<TDocMimeData*>(drag.get());
    ASSERT_TRUE(files);
    EXPECT_EQ(files->m_fileNames.size(), 3);
    // Tab 3 is outside the selection, so dragging it carries its own view alone, in another type
    // of mime data.
    std::unique_ptr<QMimeData> single(group->tg_tabMimeData(3));
    EXPECT_TRUE(qobject_cast<TDocViewMimeData*>(single.get()));

    box->click();
    EXPECT_TRUE(group->Selection().isEmpty());
    EXPECT_EQ(box->checkState(), Qt::Unchecked);
    EXPECT_FALSE(group->TabBar()->tabButton(0, QTabBar::LeftSide));
    EXPECT_EQ(published.size(), 3);

    // A montage tab cannot start a selection from the box.
    group->SetCurrentTab(3);
    // The montage is already open when the flag goes off, so the group has to ask for it at the
    // time of the click.
    m_montageFactory.flags.checkableTabs = false;
    box->click();
    EXPECT_TRUE(group->Selection().isEmpty());
    // Qt moves the box to its next state on the click by itself; the group has to set it back to
    // match the empty selection.
    EXPECT_EQ(box->checkState(), Qt::Unchecked);
}

TEST_F(FileTabGroupTest, TabChecksToggleOneByOneAndFollowClosedTabs)
{
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        ASSERT_TRUE(Open(name, name));
    TFileTabGroup* group = Group();
    QSignalSpy published(group, &TFileTabGroup::signalUpdatedTabSelection);

    // A Control-click on a tab checks it.
    QTest::mouseClick(group->TabBar(), Qt::LeftButton, Qt::ControlModifier, group->TabBar()->tabRect(0).center());
    ASSERT_TRUE(WaitUntil([&] { return group->Selection().size() == 1; }));
    group->ToggleTabCheck(2);
    EXPECT_EQ(group->Selection().size(), 2);
    EXPECT_EQ(group->SelectionBox()->checkState(), Qt::PartiallyChecked);

    // A tab's own check box unchecks it.
    auto* box = qobject_cast<QCheckBox*>(group->TabBar()->tabButton(0, QTabBar::LeftSide));
    ASSERT_TRUE(box);
    box->click();
    // Unchecking takes out tab 0 and leaves tab 2. The selection holds ids, not indexes, so it
    // does not depend on tab positions.
    EXPECT_EQ(group->Selection(), QSet<QUuid>{group->TabUuid(2)});

    // Closing the checked tab drops it, and with it every tab check box.
    const int before = published.size();
    m_project.CloseFileItem(group->TabUuid(2));
    ASSERT_TRUE(WaitUntil([&] { return group->tg_numTabs() == 2; }));
    EXPECT_TRUE(group->Selection().isEmpty());
    // Closing may publish more than once, so the number is left open; what counts is that the last
    // signal carries an empty set.
    EXPECT_GT(published.size(), before);
    EXPECT_TRUE(published.last().first().value<QSet<QUuid>>().isEmpty());
    EXPECT_FALSE(group->TabBar()->tabButton(0, QTabBar::LeftSide));
}

TEST_F(FileTabGroupTest, ASelectionInOneGroupClearsTheOther)
{
    ASSERT_TRUE(Open("a.txt", "a"));
    ASSERT_TRUE(Open("b.txt", "b"));
    TFileTabGroup* first = Group();
    m_area->_SplitVertically(first);
    TFileTabGroup* second = Group(1);
    // The split must leave a tab in the new group, because the check below needs a tab 0 there.
    ASSERT_EQ(second->tg_numTabs(), 1);
    first->ToggleTabCheck(0);
    ASSERT_EQ(first->Selection().size(), 1);
    second->ToggleTabCheck(0);
    EXPECT_TRUE(first->Selection().isEmpty());
    EXPECT_EQ(second->Selection().size(), 1);
}

TEST_F(FileTabGroupTest, TheTabMenuOffersWhatTheTabAllows)
{
    TDocument* wave = Open("a.txt", "a");
    ASSERT_TRUE(wave);
    TFileTabGroup* group = Group();
    TContextMenuHandler* handler = group->TabBar()->MenuHandler();
    ASSERT_TRUE(handler);
    const QPoint at = group->TabBar()->mapToGlobal(group->TabBar()->tabRect(0).center());

    QList<TMenuEntry> entries =
        EntriesOfMenuShownBy([&] { handler->ExecMenu(group, group->TabBar(), 0, at, nullptr); });
    ASSERT_TRUE(FindEntry(entries, "Check Tab"));
    ASSERT_TRUE(FindEntry(entries, "Close All But This"));
    // The file is the only tab, so there are no others to close; once b.txt is open the same entry
    // is enabled.
    EXPECT_FALSE(FindEntry(entries, "Close All But This")->enabled);
    ASSERT_TRUE(FindEntry(entries, "Close All Text File"));
    EXPECT_FALSE(FindEntry(entries, "Help")->enabled);
    ASSERT_TRUE(FindEntry(entries, "Keep in Project after Closing"));
    EXPECT_TRUE(FindEntry(entries, "Keep in Project after Closing")->enabled);
    EXPECT_TRUE(FindEntry(entries, "Keep in Project after Closing")->checked);

    ASSERT_TRUE(Open("b.txt", "b"));
    group->ToggleTabCheck(0);
    entries = EntriesOfMenuShownBy([&] { handler->ExecMenu(group, group->TabBar(), 0, at, nullptr); });
    EXPECT_TRUE(FindEntry(entries, "Uncheck Tab"));
    EXPECT_TRUE(FindEntry(entries, "Close All But This")->enabled);

    // A kind without multiple selection has no check entry; the empty part of the bar gives the new/open menu.
    m_factory.flags.checkableTabs = false;
    // Tab 0 was checked above, yet neither form of the check entry may appear: the flag of the
    // kind decides first.
    entries = EntriesOfMenuShownBy([&] { handler->ExecMenu(group, group->TabBar(), 0, at, nullptr); });
    EXPECT_FALSE(FindEntry(entries, "Check Tab"));
    EXPECT_FALSE(FindEntry(entries, "Uncheck Tab"));
    entries = EntriesOfMenuShownBy([&] { handler->ExecMenu(group, group->TabBar(), -1, at, nullptr); });
    EXPECT_TRUE(FindEntry(entries, "New (Based on Active File)"));
    EXPECT_TRUE(FindEntry(entries, "Open..."));
}

} // namespace
