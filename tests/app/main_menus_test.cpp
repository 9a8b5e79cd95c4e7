/*
 * Opens the main workspace on a short silent wave and checks the menus and commands as a user
 * meets them: which entries exist, which are enabled, and what triggering them changes. The
 * fixture puts the wave into the application's project, makes its view the active one and then
 * connects the actions. Tests either send a menu's aboutToShow signal and read its entries, or
 * fetch an action from the registry and trigger it. Enabled states are brought up to date by
 * opening the menu or by RefreshAction(), so one of these comes before a state is read.
 */
#include "app/sonarix_application.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/documents/doc_view.h"
#include "qtx/project/project.h"
#include "qtx/windows/edit_area.h"
#include "shell/transport/transport_bar.h"
#include "shell/workspace/main_workspace.h"
#include "shell/workspace/tool_windows.h"
#include "support/waiting.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"
#include "wave/edit/sample_edits.h"
#include "wave/editor/wave_view.h"

#include <QMenu>
#include <QMenuBar>
#include <QTabBar>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

/// The entries of a menu after it was opened, by their texts, with whether each is enabled.
std::map<QString, bool> OpenedEntries(QMenu& menu)
{
    // The signal is sent by hand, so that whatever fills or refreshes the menu on opening runs
    // without a popup on the screen.
    emit menu.aboutToShow();
    std::map<QString, bool> entries;
    // Mnemonic marks are removed, so "&File" is found as "File". Entries with the same text share
    // one place in the map, where the last one wins.
    for (QAction* entry : menu.actions())
        if (!entry->isSeparator())
            entries[entry->text().remove('&')] = entry->isEnabled();
    return entries;
}

// Looks through one level only and gives null when no submenu has the title. A deeper menu is
// reached by nesting the calls, as with "File" and then "New".
QMenu* MenuNamed(QWidget& parent, const QString& title)
{
    const QList<QAction*> entries = qobject_cast<QMenuBar*>(&parent) ? parent.actions() : parent.actions();
    for (QAction* entry : entries)
        if (entry->menu() && entry->text().remove('&') == title)
            return entry->menu();
    return nullptr;
}

class MainMenus : public testing::Test {
protected:
    // The order matters: the wave gets its audio, goes into the project, and has a view only after
    // that. The actions are connected last, when there is an active view for them to work on.
    void SetUp() override
    {
        m_workspace = std::make_unique<TMainWorkspace>();
        m_workspace->OnLayoutApplied(true);
        m_workspace->resize(900, 600);
        m_workspace->show();
        // The project belongs to the application and not to this fixture, so several tests create
        // their own groups and files in it.
        TProject* project = TSonarixApplication::GetInstance()->GetProject();
        m_wave = TRef<TWave>(new TWave(kDefaultSamplePattern, false, QString()));
        {
            // The scope ends the transaction before the wave is inserted. The silence of length
            // 1000 gives the wave contents, so the tests do not run on an empty file.
            const TScopedWaveTransaction transaction(*m_wave, kAudioPastedKind);
            AppendSilence(*m_wave, 0, 1000);
        }
        ASSERT_NE(project->InsertDoc(m_wave.get(), 0, TDocViewPlacement::Ordinary(), true), nullptr);
        auto* view = qobject_cast<TWaveView*>(m_wave->GetFirstView());
        ASSERT_NE(view, nullptr);
        TWaveNotificationCenter::Instance().SetActiveView(view);
        m_workspace->Registry()->ConnectAllActions();
    }

    // Members are destroyed in reverse order, so the fixture's reference to the wave is released
    // before the workspace goes.
    std::unique_ptr<TMainWorkspace> m_workspace;
    TRef<TWave> m_wave;
};

TEST_F(MainMenus, EachMenuOffersItsCommandsWithTheirStatesOnAnOpenWave)
{
    QMenuBar* bar = m_workspace->menuBar();
    ASSERT_TRUE(bar);
    QStringList titles;
    for (QAction* entry : bar->actions())
        if (entry->menu())
            titles << entry->text().remove('&');
    EXPECT_EQ(titles, (QStringList{"File", "Edit", "View", "Process", "Transport", "Tools", "Workspace", "Tool Windows",
                                   "Options", "Help"}));

    // Each menu with some of its entries and whether they can be chosen now.
    struct TEntryCase {
        const char* menu;
        const char* entry;
        bool enabled;
    };
    // The states hold for a wave that is open while nothing has been started: "Toggle Play/Stop"
    // can be chosen, "Stop" cannot.
    const TEntryCase cases[] = {
        {"File", "New", true},
        {"Process", "Invert Phase", true},
        {"Process", "Reverse", true},
        {"Process", "Swap Stereo Channels", true},
        {"Process", "Apply Preset", true},
        {"Transport", "Toggle Play/Stop", true},
        {"Transport", "Stop", false},
        {"Transport", "Play Audio Range", true},
        {"Transport", "Play from Anchor", true},
        {"Transport", "Play until Anchor", true},
        {"Transport", "Loop", true},
        {"Transport", "Skip Range", true},
        {"Transport", "Scroll Mode", true},
        {"Transport", "Transport Display", true},
        {"Transport", "Lead Sequence", false},
        {"Transport", "Open Record Window", false},
        {"Transport", "Start Rendering", false},
        {"Tool Windows", "File Browser", true},
        {"Tools", "Signal Generator", false},
        {"Tools", "Tools", false},
        {"Tools", "Show Wave Clipboard", true},
        {"Tools", "Show Montage Clipboard", true},
        {"Options", "Preferences", true},
        {"Options", "Audio Connections", true},
        {"Options", "Folders", true},
        {"Options", "Cancel Default Insert Action", false},
        {"Help", "Trademarks, Copyrights and Intellectual Property", false},
    };
    for (const TEntryCase& each : cases) {
        QMenu* menu = MenuNamed(*bar, each.menu);
        ASSERT_TRUE(menu) << each.menu;
        const std::map<QString, bool> entries = OpenedEntries(*menu);
        const auto found = entries.find(QString::fromUtf8(each.entry));
        // A missing entry ends the test here with its own message, apart from an entry that is
        // present with the wrong state.
        ASSERT_NE(found, entries.end()) << each.menu << " / " << each.entry;
        EXPECT_EQ(found->second, each.enabled) << each.menu << " / " << each.entry;
    }

    // The metadata commands open the metadata tool window where that window can come.
    EXPECT_EQ(OpenedEntries(*MenuNamed(*bar, "Tools")).at("Metadata..."),
              TTabPanelFactory::CanProvide("MetaDataWindow"));
    // Compared with CanProvide() and not with a fixed value, since it depends on whether a panel
    // of that name can be made in this program. The two menus name the entry differently,
    // "Metadata..." and "Metadata", and must agree.
    EXPECT_EQ(OpenedEntries(*MenuNamed(*bar, "Tool Windows")).at("Metadata"),
              TTabPanelFactory::CanProvide("MetaDataWindow"));

    // A new audio file can be made; the kinds without a factory cannot.
    QMenu* newMenu = MenuNamed(*MenuNamed(*bar, "File"), "New");
    ASSERT_TRUE(newMenu);
    // This submenu is opened separately, because opening the File menu sends no signal for the
    // menus inside it.
    const std::map<QString, bool> newEntries = OpenedEntries(*newMenu);
    EXPECT_TRUE(newEntries.at("Audio File"));
    EXPECT_FALSE(newEntries.at("Audio Montage"));
    EXPECT_FALSE(newEntries.at("Batch Processor"));

    // The scroll modes act as one radio group on the audio-file preference.
    QMenu* scrollMenu = MenuNamed(*MenuNamed(*bar, "Transport"), "Scroll Mode");
    ASSERT_TRUE(scrollMenu);
    // Returns all checked texts and not just the first, so two modes checked at once would fail
    // the comparisons below. The menu is opened anew on each call to bring the marks up to date.
    const auto checked = [scrollMenu] {
        emit scrollMenu->aboutToShow();
        QStringList texts;
        for (QAction* entry : scrollMenu->actions())
            if (entry->isChecked())
                texts << entry->text().remove('&');
        return texts;
    };
    EXPECT_EQ(checked(), QStringList{"View Follows Cursor"});
    TActionRegistry* registry = m_workspace->Registry();
    registry->FindAction(TActionKey("ActScrollAudioAlways"))->trigger();
    EXPECT_EQ(checked(), QStringList{"Scroll View"});
    // Triggering the mode that is already on turns it off, which leaves "Static View" as the mode.
    registry->FindAction(TActionKey("ActScrollAudioAlways"))->trigger();
    EXPECT_EQ(checked(), QStringList{"Static View"});
    // Brings back the mode the test began with, so the preference is not left changed.
    registry->FindAction(TActionKey("ActViewFollowsCursor"))->trigger();
    EXPECT_EQ(checked(), QStringList{"View Follows Cursor"});
}

TEST_F(MainMenus, ATransportPresetShortcutWhoseFileIsGoneChangesNothing)
{
    TActionRegistry* registry = m_workspace->Registry();
    const QVariant file(QStringLiteral("%factory%/No Such Preset.dat"));
    // The key has a part behind ">" that keeps this action apart from others of the same command,
    // whose plain key is the second argument. The file travels as the action's data.
    TAction* apply =
        registry->CreateAction(TActionKey("ActApplyTransportPreset>9"), TActionKey("ActApplyTransportPreset"), &file);
    ASSERT_TRUE(apply);
    // The fixture connected the actions before this one existed, so it has to be done again for
    // the trigger to have an effect.
    registry->ConnectAllActions();
    TTransportBar* bar = TTransportBar::Instance();
    ASSERT_TRUE(bar);
    // A copy and not a reference, or the comparison below would set the configuration against
    // itself.
    const TTransportConfig before = bar->Config();
    apply->trigger();
    EXPECT_EQ(bar->Config().ap_compare(before), 0);
}

TEST_F(MainMenus, TheRecentFileCommandsWalkBackThroughTheActivatedFiles)
{
    TProject* project = TSonarixApplication::GetInstance()->GetProject();
    // The fixture's wave takes index 0 and the loop adds 1 and 2.
    std::vector<TRef<TWave>> waves{m_wave};
    for (int i = 0; i < 2; ++i) {
        waves.emplace_back(new TWave(kDefaultSamplePattern, false, QString()));
        ASSERT_NE(project->InsertDoc(waves.back().get(), 0, TDocViewPlacement::Ordinary(), true), nullptr);
    }
    // Gives null when there is no active view, so a wait runs on instead of failing on a null
    // pointer.
    const auto active = [] {
        TDocView* view = TMainWorkspace::ActiveView();
        return view ? view->GetDocument() : nullptr;
    };
    // Activated in the order 0, 1, 2.
    for (const TRef<TWave>& wave : waves) {
        project->ActivateFileItem(project->FindFileItemOfDocument(wave->GetId())->key, true);
        // Waits after each activation, so the files enter the history one by one in the intended
        // order.
        ASSERT_TRUE(WaitUntil([&] { return active() == wave.get(); }));
    }

    TActionRegistry* registry = m_workspace->Registry();
    TAction* last = registry->FindAction(TActionKey("ActLastEditedFile"));
    TAction* toggle = registry->FindAction(TActionKey("ActToggleEditedFile"));
    ASSERT_TRUE(last && toggle);
    // While Alt stays down each press goes one file further back.
    last->trigger();
    EXPECT_TRUE(WaitUntil([&] { return active() == waves[1].get(); }));
    last->trigger();
    EXPECT_TRUE(WaitUntil([&] { return active() == waves[0].get(); }));
    // Releasing Alt ends the walk, and the file it stopped at becomes the latest one.
    m_workspace->KeyReleased(Qt::Key_Alt);
    // The order is now 2, 1, 0: toggling goes to the file before and back.
    toggle->trigger();
    EXPECT_TRUE(WaitUntil([&] { return active() == waves[1].get(); }));
    toggle->trigger();
    EXPECT_TRUE(WaitUntil([&] { return active() == waves[0].get(); }));
}

TEST_F(MainMenus, TogglingFileGroupsGoesBackToThePreviousOneOrElseToTheNextTab)
{
    TProject* project = TSonarixApplication::GetInstance()->GetProject();
    // Three groups are made known here: the one that was active at the start and two new ones. The
    // last two are kept as a pointer and as a key, since the second is needed until it is removed.
    const TFileGroupId first = project->ActiveFileGroupKey();
    TFileGroup* second = project->NewFileGroup(0, TFileGroupId(QUuid::createUuid()));
    const TFileGroupId third = project->NewFileGroup(0, TFileGroupId(QUuid::createUuid()))->Key();
    project->ActivateFileGroup(first);
    TAction* toggle = m_workspace->Registry()->FindAction(TActionKey("ActToggleProject"));
    ASSERT_TRUE(toggle);
    QTabBar* bar = m_workspace->GetEditArea()->FileGroupTabBar();
    // Reads the group's id from the tab and not its index, because indexes move when a group is
    // removed.
    const auto current = [bar] { return TFileGroupId(bar->tabData(bar->currentIndex()).toUuid()); };

    // The third group was the one in use before the first was activated again, so toggling goes
    // there, and the next toggle comes back.
    toggle->trigger();
    EXPECT_EQ(current(), third);
    toggle->trigger();
    EXPECT_EQ(current(), first);
    // The group active before is gone: the one active before it comes.
    project->ActivateFileGroup(second->Key());
    project->ActivateFileGroup(first);
    // The groups were used in the order third, first, second, first. With the second gone, the one
    // before the current group is the third.
    project->RemoveFileGroup(second->Key(), 1);
    // The removal must not have changed the active group, or the toggle would start from another
    // place.
    ASSERT_EQ(project->ActiveFileGroupKey(), first);
    toggle->trigger();
    EXPECT_EQ(current(), third);
}

TEST_F(MainMenus, TheStopCommandIsTheWorkspacesEvenWithAnAudioWindowActive)
{
    TAction* stop = m_workspace->Registry()->FindAction(TActionKey("ActStop"));
    ASSERT_TRUE(stop);
    // Compares the object that would carry the command out, without triggering it. The wave view
    // is active here, and Stop must still not go to it.
    EXPECT_EQ(m_workspace->GetForwardTarget(stop, QVariant()), m_workspace.get());
    // Undo belongs to the document window.
    TAction* undo = m_workspace->Registry()->FindAction(TActionKey("ActUndo"));
    ASSERT_TRUE(undo);
    EXPECT_NE(m_workspace->GetForwardTarget(undo, QVariant()), m_workspace.get());
}

TEST_F(MainMenus, TheDefaultInsertActionCanBeCancelledOnlyWhenOneIsSet)
{
    TActionRegistry* registry = m_workspace->Registry();
    TAction* cancel = registry->FindAction(TActionKey("ActCancelDefaultInsertAction"));
    ASSERT_TRUE(cancel);
    const auto enabled = [&] {
        // The enabled state is worked out by the registry and not by the setter, so it is
        // refreshed before it is read.
        registry->RefreshAction(cancel);
        return cancel->isEnabled();
    };
    EXPECT_FALSE(enabled());
    // The value 14 means that a choice is awaited, so there is nothing to cancel yet, while 5 is a
    // chosen action. Cancelling goes back to 0, which stands for none.
    m_workspace->SetDefaultInsertAction(14);
    EXPECT_FALSE(enabled()) << "armed: the next choice becomes the default";
    m_workspace->SetDefaultInsertAction(5);
    EXPECT_TRUE(enabled());
    cancel->trigger();
    EXPECT_EQ(m_workspace->DefaultInsertAction(), 0);
    EXPECT_FALSE(enabled());
}

TEST_F(MainMenus, TheNextFileGroupWrapsRoundAndNeedsTwoGroups)
{
    TActionRegistry* registry = m_workspace->Registry();
    TAction* next = registry->FindAction(TActionKey("ActNextFileGroup"));
    ASSERT_TRUE(next);
    registry->RefreshAction(next);
    // With one group there is no other to go to.
    EXPECT_FALSE(next->isEnabled());
    TProject* project = TSonarixApplication::GetInstance()->GetProject();
    project->NewFileGroup(0, TFileGroupId(QUuid::createUuid()));
    project->NewFileGroup(0, TFileGroupId(QUuid::createUuid()));
    QTabBar* bar = m_workspace->GetEditArea()->FileGroupTabBar();
    // The two new groups add to the one already there; the steps below need a last tab that is
    // neither 0 nor 1.
    ASSERT_GE(bar->count(), 3);
    registry->RefreshAction(next);
    EXPECT_TRUE(next->isEnabled());
    // Starts from the last tab: with three tabs the index goes from 2 to 0 and then to 1, which
    // shows the wrap and an ordinary step.
    bar->setCurrentIndex(bar->count() - 1);
    next->trigger();
    EXPECT_EQ(bar->currentIndex(), 0);
    next->trigger();
    EXPECT_EQ(bar->currentIndex(), 1);
}

} // namespace
