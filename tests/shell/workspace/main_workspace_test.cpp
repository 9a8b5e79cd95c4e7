/*
 * Drives the program's main window as a whole and checks how it joins commands, docking, file
 * tabs, documents, meters and playback. The fixture registers the command tables and then builds a
 * new window for each test. Tests that need file tab groups first apply a layout with
 * OnLayoutApplied, and those that need the full set of commands first call ConnectAllActions.
 * RefreshAction asks for a command's state, while trigger carries it out. The project, the
 * managers and the active view belong to the whole process and are reached through static
 * accessors, so some tests compare with an earlier count instead of a fixed one.
 */
#include "app/command_tables.h"
#include "audio/values/sample_pattern.h"
#include "audio/widgets/time/time_ruler_format.h"
#include "base/file_names/file_name_list.h"
#include "base/texts/time_texts.h"
#include "documents/audio_region.h"
#include "meters/audio_meter_manager.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_descriptor.h"
#include "qtx/commands/action_germs.h"
#include "qtx/commands/action_registry.h"
#include "qtx/commands/keyword_combo_box.h"
#include "qtx/docking/content.h"
#include "qtx/docking/dock_model.h"
#include "qtx/docking/dock_site.h"
#include "qtx/docking/dock_space.h"
#include "qtx/docking/docking_fixture.h"
#include "qtx/docking/file_tab_group.h"
#include "qtx/docking/file_tab_group_corner.h"
#include "qtx/documents/client_of_documents_proxy.h"
#include "qtx/documents/dialogs/save_all_dialog.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_mime_data.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/document.h"
#include "qtx/documents/text_document.h"
#include "qtx/menus/menu.h"
#include "qtx/project/project.h"
#include "qtx/ribbon/quick_access_bar.h"
#include "qtx/ribbon/ribbon.h"
#include "qtx/style/modern/modern_style.h"
#include "qtx/style/modern/style_elements.h"
#include "qtx/windows/edit_area.h"
#include "qtx/windows/main_window.h"
#include "qtx/windows/window_manager.h"
#include "shell/workspace/main_workspace.h"
#include "shell/workspace/tool_windows.h"
#include "support/environment.h"
#include "support/framework/modal_answers.h"
#include "support/tools.h"
#include "support/waiting.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"
#include "wave/edit/sample_edits.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_scene.h"
#include "wave/editor/wave_view.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The workspace of one test, which goes with the test.
class MainWorkspaceTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterProductCommandTables();
        m_workspace = new TMainWorkspace;
    }
    void TearDown() override { delete m_workspace.data(); }

    // A QPointer turns null when its object is deleted. A test may therefore delete the window
    // itself, or have it closed, and TearDown then deletes a null pointer, which does nothing.
    QPointer<TMainWorkspace> m_workspace;
};

TEST_F(MainWorkspaceTest, IsTheOneInstanceWhileItLivesAndHoldsTheEditArea)
{
    EXPECT_EQ(TMainWorkspace::Instance(), m_workspace.data());
    EXPECT_EQ(m_workspace->objectName(), "MainWorkspace");
    EXPECT_EQ(m_workspace->windowTitle(), "Sonarix Zenit 11");
    ASSERT_NE(m_workspace->GetEditArea(), nullptr);
    EXPECT_EQ(m_workspace->GetEditArea()->MainWorkspace(), m_workspace.data());
    // The hint follows the window's present width; the height of 30 is fixed.
    EXPECT_EQ(m_workspace->sizeHint(), QSize(m_workspace->width(), 30));
    EXPECT_EQ(m_workspace->GetHelpToken(true).page, "sonarix_main_workspace.html");
    EXPECT_TRUE(m_workspace->GetTrackControlIcon(99).isNull());
    // No audio-file view is active, and a kind that nobody registered has no document.
    EXPECT_EQ(m_workspace->GetActiveDocumentOfKind("Wave"), nullptr);
    EXPECT_EQ(m_workspace->GetActiveDocumentOfKind("NoSuchKind"), nullptr);
    // Equal cache keys mean that both calls return the same icon data and that the second call has
    // not drawn the icon anew.
    EXPECT_EQ(m_workspace->GetTrackControlIcon(TMainWorkspace::kTrackControlMute).cacheKey(),
              m_workspace->GetTrackControlIcon(TMainWorkspace::kTrackControlMute).cacheKey());
    EXPECT_EQ(TWindowManager::Instance()->DockFactories().tabPanelFactory.get() != nullptr, true);

    // Deleting the window here, ahead of TearDown, shows that its destructor also clears the
    // static instance.
    delete m_workspace.data();
    EXPECT_EQ(TMainWorkspace::Instance(), nullptr);
}

TEST_F(MainWorkspaceTest, RegistersTheToolWindowsWithTheirTagsAndTabPriorities)
{
    // The count is exact, so adding or removing a tool window means changing it here as well.
    EXPECT_EQ(ToolWindowRows().size(), 30);
    EXPECT_TRUE(TTabPanelFactory::CanProvide("ProjectWindow"));
    // An unknown name yields a default-constructed entry, hence an empty tag set, so a misspelt
    // window fails the comparison and does not crash.
    const auto tags = [](const char* name) { return ContentRegistry().value(name).id.tags; };
    EXPECT_EQ(tags("MasterSectionWindow"), QSet<QByteArray>({"Common"}));
    EXPECT_EQ(tags("LiveSpectrogram"), QSet<QByteArray>({"Meter", "Common"}));
    EXPECT_EQ(tags("MarkersWindow"), QSet<QByteArray>({"Wave", "AudioMontage"}));
    EXPECT_EQ(tags("MetaDataWindow"), QSet<QByteArray>({"Wave", "AudioMontage", "Batch"}));
    EXPECT_TRUE(TTabPanelFactory::CanProvide("BackgroundTaskWindow"));
    EXPECT_EQ(ContentRegistry().value("InspectorWindow").id.key, "InspectorWindow");
    // Names are exact: case counts, and a name that no row has gives the empty identity.
    EXPECT_TRUE(ContentRegistry().value("markerswindow").id.key.isEmpty());
    EXPECT_TRUE(ContentRegistry().value("ClipEditorWindow").id.key.isEmpty());
    EXPECT_EQ(m_workspace->FindToolPanelByName("markerswindow"), nullptr);

    // The table is keyed by the text of a tag set, and -1 stands for a set without a priority.
    const auto priority = [](const QSet<QByteArray>& set) { return TabOrderTable().value(TagSetText(set), -1); };
    // A QSet has no defined order, so the text has to be put together in a fixed one; otherwise
    // the same set could miss its own row in the table.
    EXPECT_EQ(TagSetText({"Meter", "Common"}), "CommonMeter");
    EXPECT_EQ(priority({"Common"}), 1000);
    EXPECT_EQ(priority({"Common", "Meter"}), 900);
    // Among the sets of document kinds, the wider one ranks higher: three kinds give 800, two give
    // 700, and a single kind 100 or less.
    EXPECT_EQ(priority({"Wave", "AudioMontage", "Batch"}), 800);
    EXPECT_EQ(priority({"Wave", "AudioMontage"}), 700);
    EXPECT_EQ(priority({"Wave"}), 100);
    EXPECT_EQ(priority({"AudioMontage"}), 90);
    EXPECT_EQ(priority({"Batch"}), 80);
}

TEST_F(MainWorkspaceTest, ADocumentTabThatIsNotOpenHasNoWindow)
{
    TTabPanelFactory factory;
    // Starting with true makes the later check meaningful: the factory must write false itself,
    // even when it returns no panel.
    bool deferred = true;
    TContentEntry entry;
    // The key has the form of a file's UUID, but no open file has it.
    entry.id = {{"File"}, "{00000000-0000-0000-0000-00000000abcd}"};
    EXPECT_EQ(factory.CreateTabPanel(entry, &deferred), nullptr);
    EXPECT_FALSE(deferred);
}

TEST_F(MainWorkspaceTest, AToolWindowCommandIsOfferedOnlyWhereItsWindowCanCome)
{
    TActionRegistry* registry = m_workspace->Registry();
    ASSERT_NE(registry, nullptr);
    registry->ConnectAllActions();
    for (const char* key : {"ActShowMarkerControl"}) {
        TAction* action = registry->FindAction(TActionKey(key));
        ASSERT_NE(action, nullptr) << key;
        // The command is switched on by hand first, so that the refresh has to switch it off. A
        // command that merely started out disabled would prove nothing.
        action->setEnabled(true);
        registry->RefreshAction(action);
        // No document is active, and none of these windows can be made by this program yet.
        EXPECT_FALSE(action->isEnabled()) << key;
    }
    // The log window and the file browser are common to every kind of document.
    for (const auto& [key, name] :
         {std::pair{"ActShowLogWindow", "LogWindow"}, std::pair{"ActShowFileBrowser", "FileBrowserWindow"}}) {
        TAction* action = registry->FindAction(TActionKey(key));
        ASSERT_NE(action, nullptr) << key;
        registry->RefreshAction(action);
        EXPECT_TRUE(action->isEnabled()) << key;
        // Being enabled is not enough: carrying out the command must leave a live panel under the
        // window's registered name.
        action->trigger();
        EXPECT_NE(TTabPanelFactory::FindLivePanel(name), nullptr) << name;
    }
    // Executing a command without a window changes nothing and asks nothing.
    m_workspace->HandleToolWindowCommand("ClipEditorWindow");
    m_workspace->_ActShowHideMasterSection();
    EXPECT_EQ(TTabPanelFactory::FindLivePanel("MasterSectionWindow"), nullptr);
}

TEST_F(MainWorkspaceTest, ThePreviousFileGroupWrapsRoundAndNeedsTwoGroups)
{
    TActionRegistry* registry = m_workspace->Registry();
    registry->ConnectAllActions();
    m_workspace->OnLayoutApplied(true);
    QTabBar* bar = m_workspace->GetEditArea()->FileGroupTabBar();
    ASSERT_EQ(bar->count(), 1);
    // Asking every command for its state carries none of them out.
    for (TAction* action : registry->Actions())
        registry->RefreshAction(action);
    ASSERT_EQ(bar->count(), 1);
    TAction* previous = registry->FindAction(TActionKey("ActPrevFileGroup"));
    ASSERT_NE(previous, nullptr);
    registry->RefreshAction(previous);
    EXPECT_FALSE(previous->isEnabled());
    // With a single group there is nowhere to go, so even a direct call, which bypasses the
    // disabled command, must leave the index at 0.
    m_workspace->_ActPrevFileGroup();
    EXPECT_EQ(bar->currentIndex(), 0);

    // Each of these two commands adds one file group, which takes the count from 1 to 3.
    m_workspace->_ActNewFileGroupSingleTabGroup();
    m_workspace->_ActNewFileGroupTwoTabGroupsHorz();
    ASSERT_EQ(bar->count(), 3);
    bar->setCurrentIndex(0);
    registry->RefreshAction(previous);
    EXPECT_TRUE(previous->isEnabled());
    m_workspace->_ActPrevFileGroup();
    // From index 0 the step back wraps round to the last of the three groups, index 2; the next
    // step is an ordinary one to 1.
    EXPECT_EQ(bar->currentIndex(), 2);
    m_workspace->_ActPrevFileGroup();
    EXPECT_EQ(bar->currentIndex(), 1);

    // A split asked for by no button of a file tab group does nothing.
    const int groups = m_workspace->GetEditArea()->FileTabGroups().size();
    m_workspace->_ActSplitVertically();
    EXPECT_EQ(m_workspace->GetEditArea()->FileTabGroups().size(), groups);
}

TEST_F(MainWorkspaceTest, TheMinimalLayoutKeepsOnlyTheEditAreaAndTheToolWindowsLive)
{
    m_workspace->ApplyFactoryDefaultLayout();
    TDockSpace* space = m_workspace->DockSite()->DockSpace();
    ASSERT_NE(space->Center(), nullptr);
    EXPECT_EQ(space->Center()->TAbstractDockArea::m_widget, m_workspace->GetEditArea());

    auto* panel = new TTestPanel("HistoryWindow", {"Wave", "AudioMontage"});
    TDockLocation beside;
    beside.area = space->Center();
    beside.side = 1;
    space->Dock(panel, beside);
    ASSERT_NE(space->FindTabPanel("HistoryWindow"), nullptr);
    // The guarded pointer tells a panel that was deleted from one that was only taken out of the
    // dock space and hidden.
    const QPointer<QWidget> alive(panel);

    m_workspace->_ActLayoutNoToolWindow();

    EXPECT_EQ(space->FindTabPanel("HistoryWindow"), nullptr);
    EXPECT_EQ(space->Center()->TAbstractDockArea::m_widget, m_workspace->GetEditArea());
    ASSERT_TRUE(alive);
    EXPECT_FALSE(alive->isVisible());
    // The panel is no longer docked, so the test deletes it itself.
    delete alive.data();
}

TEST_F(MainWorkspaceTest, TheCommandBarHoldsTheFileCommandsAndEndsWithTheFileSearch)
{
    auto* ribbon = qobject_cast<TRibbon*>(m_workspace->GetEditArea()->RibbonControl());
    ASSERT_NE(ribbon, nullptr);
    TQuickAccessBar* bar = ribbon->QuickAccessBar();
    ASSERT_NE(bar, nullptr);
    QByteArrayList keys;
    // Actions without this property yield an empty key and are left out of the list, so the
    // positions checked below count the keyed commands only.
    for (QAction* action : bar->actions())
        if (const QByteArray key = action->property("_cm_QuickActionKey").toByteArray(); !key.isEmpty())
            keys.append(key);
    ASSERT_FALSE(keys.isEmpty());
    // The first four commands and the last one have fixed places; for undo it is enough that it is
    // there.
    EXPECT_EQ(keys.mid(0, 4), (QByteArrayList{"QuickNew", "QuickOpen", "QuickSave", "QuickSaveAs"}));
    EXPECT_TRUE(keys.contains("QuickUndo"));
    EXPECT_EQ(keys.last(), "QuickKeywords");
    EXPECT_EQ(m_workspace->GetEditArea()->SearchBox()->toolTip(), "File Search and Keywords");
    QToolButton* newButton = bar->findChild<QToolButton*>("qsdfg");
    ASSERT_NE(newButton, nullptr);
    // With an instant popup a click on the button opens the menu at once and triggers no action of
    // the button's own.
    EXPECT_EQ(newButton->popupMode(), QToolButton::InstantPopup);
    // The button must share the workspace's own menu object and not hold a copy. The cast brings
    // both sides to the same pointer type.
    EXPECT_EQ(newButton->menu(), static_cast<QMenu*>(m_workspace->GetNewFileMenu()));

    // Without a document, Save As has nothing to save.
    m_workspace->GetEditArea()->_QuickSaveAs();
    QWidget* backstage = m_workspace->GetBackstageView();
    // The backstage view may not have been created at all, or it may exist and be hidden; either
    // way nothing was opened.
    EXPECT_TRUE(!backstage || !backstage->isVisible());
}

TEST_F(MainWorkspaceTest, FileTabGroupsHaveTheirSelectionBoxAndOptionsInTheCorner)
{
    m_workspace->OnLayoutApplied(true);
    const QList<TFileTabGroup*> groups = m_workspace->GetEditArea()->FileTabGroups();
    ASSERT_FALSE(groups.isEmpty());
    TFileTabGroup* group = groups.first();
    QWidget* corner = group->CornerWidget(Qt::TopRightCorner);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->objectName(), "FileTabLayout");
    auto* layout = qobject_cast<QHBoxLayout*>(corner->layout());
    ASSERT_NE(layout, nullptr);
    // The items are addressed by index below: spacer, selection box, spacer, options button,
    // precedence button. A new item in the corner shifts these numbers.
    ASSERT_EQ(layout->count(), 5);
    EXPECT_EQ(layout->itemAt(0)->spacerItem()->sizeHint(), QSize(4, 1));
    auto* box = qobject_cast<QCheckBox*>(layout->itemAt(1)->widget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(group->SelectionBox(), box);
    EXPECT_TRUE(box->isTristate());
    // Without a focus policy a click on the box does not take the keyboard focus away from the
    // file being edited.
    EXPECT_EQ(box->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(layout->itemAt(2)->spacerItem()->sizeHint(), QSize(1, 1));
    auto* options = qobject_cast<QToolButton*>(layout->itemAt(3)->widget());
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->toolTip(), "File Tab Group Options");
    ASSERT_NE(options->menu(), nullptr);
    auto* precedence = qobject_cast<QToolButton*>(layout->itemAt(4)->widget());
    ASSERT_NE(precedence, nullptr);
    EXPECT_EQ(precedence->toolTip(), "File Type Precedence");
    ASSERT_NE(precedence->menu(), nullptr);

    // The tab bar of a file tab group sits lower and further right than that of a tool-window group.
    ASSERT_NE(FileTabGroupStyle(), nullptr);
    EXPECT_EQ(group->style(), FileTabGroupStyle());
    EXPECT_EQ(FileTabGroupStyle()->pixelMetric(PM_TabBarTopOffset), 5);
    EXPECT_EQ(FileTabGroupStyle()->pixelMetric(PM_TabBarLeftOffset), 3);
    // A metric that the group's style does not change must be the same as in the modern style.
    EXPECT_EQ(FileTabGroupStyle()->pixelMetric(QStyle::PM_ButtonMargin),
              TModernStyle().pixelMetric(QStyle::PM_ButtonMargin));
}

TEST_F(MainWorkspaceTest, ANewFileLikeAnotherTakesItsFormatAndJoinsTheProject)
{
    TSamplePattern pattern = kDefaultSamplePattern;
    pattern.sampleRate = 96000;
    const TRef<TWave> model(new TWave(pattern, false, QString()));
    // The file lives on through its view; here it is looked at while the project takes it.
    TProject* project = TGuiApplication::GetInstance()->GetProject();
    TSamplePattern inserted;
    QString title;
    // The format and title are copied while the signal is being handled, since the test holds no
    // reference to the new document. Naming the workspace as context object ends the connection
    // when the workspace is deleted.
    QObject::connect(project, &TProject::signalInsertedFileItem, m_workspace.data(), [&](TFileItemId item) {
        TFileItem* entry = project->FindFileItem(item);
        if (auto* wave = entry ? qobject_cast<TWave*>(entry->Document()) : nullptr) {
            inserted = wave->GetSamplePattern();
            title = wave->GetUntitledName();
        }
    });

    m_workspace->_QuickNewDocumentRequested(model.get());

    EXPECT_EQ(inserted, pattern);
    EXPECT_FALSE(title.isEmpty());
}

TEST_F(MainWorkspaceTest, ImportedAudioFilesNeedAMontageAndAKindNeedsItsFactory)
{
    TFileNameList files;
    files.Append(TFileName(QStringLiteral("/nowhere/a.wav")));
    EXPECT_FALSE(m_workspace->_WantedFiles(1, kDocWave, files));
    // No factory for the kind.
    EXPECT_FALSE(m_workspace->_WantedFiles(1, 0x40, files));
}

TEST_F(MainWorkspaceTest, ActivationIsMirroredQuietlyAndAnUnknownDockSiteHostsNothing)
{
    TActionRegistry* registry = m_workspace->Registry();
    TAction* activate = registry->FindAction(TActionKey("ActActivateMainWindow"));
    // All commands are not connected in this test, so the registry may not have this one yet; it
    // is then created under the same key.
    if (!activate)
        activate = registry->CreateAction(TActionKey("ActActivateMainWindow"));
    ASSERT_NE(activate, nullptr);
    // Qt ignores setChecked on an action that is not checkable, so this has to come before the
    // activation changes.
    activate->setCheckable(true);
    // The check mark must follow the window without a toggled signal, because that signal could be
    // taken for a command of the user's.
    QSignalSpy toggled(activate, &QAction::toggled);
    m_workspace->ActivationChanged(true);
    EXPECT_TRUE(activate->isChecked());
    m_workspace->ActivationChanged(false);
    EXPECT_FALSE(activate->isChecked());
    EXPECT_EQ(toggled.count(), 0);
    // The signals must be let through again afterwards, or later clicks on this command would go
    // unnoticed.
    EXPECT_FALSE(activate->signalsBlocked());

    m_workspace->OnLayoutApplied(true);
    // A freshly made UUID belongs to no dock site, so the lookup has to answer with an empty key.
    const QUuid unknown = QUuid::createUuid();
    EXPECT_TRUE(m_workspace->FindHostTabGroupKey(unknown, true, kDocWave).isEmpty());
}

TEST_F(MainWorkspaceTest, RoutesCommandsByTheirCategory)
{
    // The rows differ in their context value, which is what the routing is tested on. The array is
    // static, so the descriptors stay valid after the test has returned.
    static const TActionDescriptor descriptors[] = {
        {.key = "ActRoutingTestApplication", .context = 0x100}, {.key = "ActRoutingTestTools", .context = 0x4FF},
        {.key = "ActRoutingTestWindow", .context = 0x300},      {.key = "ActRoutingTestMontage", .context = 0x10200},
        {.key = "ActRoutingTestTransport", .context = 0x200},   {},
    };
    RegisterActionDescriptors(descriptors);
    // Builds a short-lived action from one descriptor row and asks where the workspace would send
    // it; the action itself is never triggered.
    const auto target = [this](int row) {
        TAction action(nullptr, &descriptors[row]);
        action.key = TActionKey(descriptors[row].key);
        return m_workspace->GetForwardTarget(&action, QVariant());
    };
    EXPECT_EQ(target(0), m_workspace.data());
    EXPECT_EQ(target(1), m_workspace.data());
    EXPECT_EQ(target(2), m_workspace.data());
    // No montage view was ever active, and transport presets have no receiver here.
    EXPECT_EQ(target(3), nullptr);
    EXPECT_EQ(target(4), nullptr);
}

TEST_F(MainWorkspaceTest, AStoppedPlaybackEndsItsLeadSequencesAndRefreshesDocumentsOnce)
{
    // Six sessions in a row, each with its own id, show on both sides where the clean-up stops.
    for (int session = 6; session <= 11; ++session)
        m_workspace->LeadSequences().insert(session, QUuid::createUuid());
    const TRef<TWave> wave(new TWave(kDefaultSamplePattern, false, QString()));
    QSignalSpy changed(wave.get(), &TDocument::signalDataChanged);
    m_workspace->AddDocumentToRefreshAfterPlayback(wave.get());
    // The second request for the same document must not lead to a second refresh.
    m_workspace->AddDocumentToRefreshAfterPlayback(wave.get());

    m_workspace->_OnPlaybackStop(10, 4410);

    // Stopping session 10 removes 7, 8, 9 and 10. Session 6 lies too far back and 11 is newer, so
    // both stay.
    EXPECT_EQ(m_workspace->LeadSequences().keys(), QList<int>({6, 11}));
    // The refresh does not happen inside the stop call; it arrives through the event loop, which
    // the wait below keeps running for up to five seconds.
    EXPECT_EQ(changed.count(), 0);
    ASSERT_TRUE(changed.wait(5000));
    // Pending events are handled once more, so that a second refresh would have its chance to show
    // up in the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 1);

    // A session without an entry, or with the null id, leaves the map alone.
    m_workspace->LeadSequences().insert(20, QUuid());
    m_workspace->_OnPlaybackStop(20, 0);
    // Session 11 survives this although it comes just before 12: a session without an entry of its
    // own removes nothing, not even its predecessors.
    m_workspace->_OnPlaybackStop(12, 0);
    EXPECT_EQ(m_workspace->LeadSequences().keys(), QList<int>({6, 11, 20}));
}

TEST_F(MainWorkspaceTest, ClosingWithoutDocumentsIsAcceptedAndMarksTheWindowClosed)
{
    // As the quit command closes it, so that no confirmation is asked for.
    QCloseEvent event;
    // The counter belongs to the whole process, so it is raised around this one event only and
    // lowered again at once.
    ++AppExitDepth();
    QCoreApplication::sendEvent(m_workspace.data(), &event);
    --AppExitDepth();
    EXPECT_TRUE(event.isAccepted());
    // Closing may have deleted the window, in which case there is no state left to ask for.
    if (m_workspace)
        EXPECT_EQ(m_workspace->ClosingState(), TMainWorkspace::kClosed);
}

/// Keeps documents open without a view, as a script that uses them does.
class TKeepingClient : public TClientOfDocumentsProxy {
public:
    bool KeepsDocument(TDocument*) override { return true; }
};

TEST_F(MainWorkspaceTest, QuittingAsksOnceAboutAllModifiedDocumentsAndCancellingKeepsThemOpen)
{
    // Locals are destroyed in reverse order, so the document references declared last are released
    // before the client, the factory and the folder go.
    TScratchFolder folder;
    TTextFactory factory;
    TKeepingClient client;
    TDocManager& manager = *TDocManager::GetInstance();
    QVector<TRef<TDocument>> documents;
    for (const char* name : {"kept.txt", "dropped.txt"}) {
        TRef<TDocument> document =
            manager.OpenFile(nullptr, TFileName(folder.Write(name, "saved")), TDocViewPlacement::Ordinary(), 0);
        ASSERT_TRUE(document) << name;
        auto& text = static_cast<TTextDocument&>(*document);
        // The document is changed in memory only, while the file on disk still says "saved". That
        // difference shows later which one was written.
        text.modified = true;
        text.text = QByteArray("edited ") + name;
        // No view is opened for these documents, so it is this client that keeps them open.
        document->AddClient(&client);
        documents.append(document);
    }
    const auto writes = [&](int i) { return static_cast<TTextDocument&>(*documents[i]).writes; };
    const auto close = [this] {
        QCloseEvent event;
        QCoreApplication::sendEvent(m_workspace.data(), &event);
        return event.isAccepted();
    };

    TModalAnswers user;
    // The answer must be queued before the close event is sent: the dialog is modal, and sendEvent
    // does not return until it has been answered.
    user.Then<TSaveAllDialog>([](TSaveAllDialog& dialog) {
        EXPECT_EQ(Child<QTableWidget>(dialog, "m_documentList").rowCount(), 2);
        Child<QDialogButtonBox>(dialog, "m_buttonBox").button(QDialogButtonBox::Cancel)->click();
    });
    // Cancelling must undo the whole attempt: the event is refused, the window counts as open
    // again, the program is not quitting, and neither document was written or lost its modified
    // state.
    EXPECT_FALSE(close());
    EXPECT_EQ(m_workspace->ClosingState(), TMainWorkspace::kOpen);
    EXPECT_FALSE(TGuiApplication::GetInstance()->IsIrreversiblyQuitting());
    EXPECT_EQ(writes(0) + writes(1), 0);
    EXPECT_TRUE(documents[0]->IsModified() && documents[1]->IsModified());

    user.Then<TSaveAllDialog>([](TSaveAllDialog& dialog) {
        auto& table = Child<QTableWidget>(dialog, "m_documentList");
        ASSERT_EQ(table.rowCount(), 2);
        // The rows are sorted by name: "dropped.txt" comes first and is not to be saved.
        EXPECT_EQ(table.item(0, 0)->text(), "dropped.txt");
        // The signal is emitted by hand in place of a mouse click on the first row and takes that
        // document out of the ones to be saved.
        emit table.cellClicked(0, 0);
        Child<QDialogButtonBox>(dialog, "m_buttonBox").button(QDialogButtonBox::Save)->click();
    });
    EXPECT_TRUE(close());
    EXPECT_EQ(user.Texts().size(), 2) << "one list for both documents, each time";
    // These indices follow the order of opening, not the sorted table: 0 is "kept.txt", which was
    // in the second row, and 1 is "dropped.txt".
    EXPECT_EQ(writes(0), 1);
    EXPECT_EQ(writes(1), 0);
    EXPECT_EQ(folder.Read("kept.txt"), "edited kept.txt");
    EXPECT_EQ(folder.Read("dropped.txt"), "saved");
    EXPECT_TRUE(TGuiApplication::GetInstance()->IsIrreversiblyQuitting());
}

} // namespace

TEST_F(MainWorkspaceTest, EveryOpenFileKeepsItsOwnWindowBehindItsTab)
{
    m_workspace->OnLayoutApplied(true);
    m_workspace->resize(900, 600);
    m_workspace->show();
    TProject* project = TGuiApplication::GetInstance()->GetProject();
    // Files that open in the background, as those of the command line before the last: nothing but their windows
    // holds them.
    for (int file = 0; file < 2; ++file) {
        const TRef<TWave> wave(new TWave(kDefaultSamplePattern, false, QString()));
        // The last argument is false, so the file is not brought to the front; later tests pass
        // true for a file they go on to work with.
        ASSERT_NE(project->InsertDoc(wave.get(), 0, TDocViewPlacement::Ordinary(), false), nullptr);
    }

    ASSERT_FALSE(m_workspace->GetEditArea()->FileTabGroups().isEmpty());
    TFileTabGroup* group = m_workspace->GetEditArea()->FileTabGroups().first();
    ASSERT_EQ(group->tg_numTabs(), 2);
    std::vector<TDocView*> views;
    for (int tab = 0; tab < 2; ++tab) {
        // A tab carries the UUID of its project item, which leads from the tab to the document and
        // on to its view.
        TFileItem* item = project->FindFileItem(group->TabUuid(tab));
        ASSERT_NE(item, nullptr) << tab;
        ASSERT_NE(item->Document(), nullptr) << tab;
        views.push_back(item->Document()->GetFirstView());
        ASSERT_NE(views.back(), nullptr) << tab;
    }
    EXPECT_NE(views[0], views[1]);
    // Going to 1, then 0, then 1 again also covers the return to a tab that was shown before: it
    // must bring back the same view, not a new one.
    for (int tab : {1, 0, 1}) {
        group->SetCurrentTab(tab);
        EXPECT_EQ(group->CurrentPageWidget(), views[tab]) << tab;
    }
}

TEST_F(MainWorkspaceTest, TheAudioFileCommandsReachTheActiveWaveWindow)
{
    TScratchFolder folder;
    const QString path = folder.Path("tone.wav");
    // The sox tool must be installed for this. It makes four seconds of a 300 Hz tone, mono, 16
    // bits at 44100 Hz, that is 176400 samples; -D turns dithering off.
    const TToolResult made =
        RunTool("sox", {"-D", "-n", "-r", "44100", "-c", "1", "-b", "16", path, "synth", "4", "sine", "300"});
    ASSERT_EQ(made.exitCode, 0) << made.errors.data();
    m_workspace->OnLayoutApplied(true);
    m_workspace->resize(900, 600);
    m_workspace->show();
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
    ASSERT_TRUE(wave);
    TProject* project = TGuiApplication::GetInstance()->GetProject();
    ASSERT_NE(project->InsertDoc(wave.get(), 0, TDocViewPlacement::Ordinary(), true), nullptr);
    auto* view = qobject_cast<TWaveView*>(wave->GetFirstView());
    ASSERT_NE(view, nullptr);
    // The view is made the active one explicitly, because the zoom command is expected to act on
    // the active wave view.
    TWaveNotificationCenter::Instance().SetActiveView(view);
    // The scene has no zoom right after the view is made, so events are processed until it does; a
    // value read earlier would be no basis for the comparison.
    ASSERT_TRUE(WaitUntil([view] { return view->MainControl()->Scene()->Zoom().IsSet(); }));

    TActionRegistry* registry = m_workspace->Registry();
    registry->ConnectAllActions();
    TAction* zoomIn = registry->FindAction(TActionKey("ActZoomInAudio"));
    ASSERT_NE(zoomIn, nullptr);
    registry->RefreshAction(zoomIn);
    EXPECT_TRUE(zoomIn->isEnabled());
    const double before = view->MainControl()->Scene()->Zoom().samplesPerPixel;
    zoomIn->trigger();
    // Fewer samples per pixel means a closer view, so zooming in must lower the number.
    EXPECT_LT(view->MainControl()->Scene()->Zoom().samplesPerPixel, before);
}

TEST_F(MainWorkspaceTest, ASelectionCopiedToANewWindowOpensAsAFileOfItsOwn)
{
    m_workspace->OnLayoutApplied(true);
    m_workspace->show();
    TProject* project = TGuiApplication::GetInstance()->GetProject();
    const TRef<TWave> wave(new TWave(kDefaultSamplePattern, false, QString()));
    {
        // The silence is added inside a transaction, and the braces close it before the file goes
        // into the project.
        const TScopedWaveTransaction transaction(*wave, kAudioPastedKind);
        AppendSilence(*wave, 0, 1000);
    }
    ASSERT_NE(project->InsertDoc(wave.get(), 0, TDocViewPlacement::Ordinary(), true), nullptr);
    auto* view = qobject_cast<TWaveView*>(wave->GetFirstView());
    ASSERT_NE(view, nullptr);
    // Both ends belong to the range, so 100 to 299 makes 200 samples. The third argument selects
    // channels, with 3 standing for both, as used further down.
    wave->SetSelectedRange(100, 299, 2, true);

    // Collects the waves in the order of the project's groups and items. The checks with back()
    // rely on a new file coming last; items without a wave document fail the cast and are skipped.
    const auto openWaves = [project] {
        std::vector<TWave*> waves;
        for (const auto& group : project->FileGroups())
            for (const auto& item : group->Items())
                if (auto* each = qobject_cast<TWave*>(item->Document()))
                    waves.push_back(each);
        return waves;
    };
    const size_t before = openWaves().size();
    view->MainControl()->_ActWaveRightChannelCopy(nullptr);
    const std::vector<TWave*> after = openWaves();
    ASSERT_EQ(after.size(), before + 1);
    EXPECT_EQ(after.back()->GetLength(), 200);
    EXPECT_EQ(after.back()->GetChannelCount(), 1);
    EXPECT_EQ(wave->GetLength(), 1000) << "the file itself is unchanged";

    // An empty copy takes over the format but no samples, whatever is selected at the time.
    view->MainControl()->_ActWaveEmptyCopy(nullptr);
    ASSERT_EQ(openWaves().size(), before + 2);
    EXPECT_EQ(openWaves().back()->GetLength(), 0);
    EXPECT_EQ(openWaves().back()->GetSamplePattern(), wave->GetSamplePattern());

    // The mono mixdown of both channels, and a range dropped on free space, become files of their own too.
    wave->SetSelectedRange(0, 499, 3, true);
    view->MainControl()->_ActWaveCopyToMono(nullptr);
    ASSERT_EQ(openWaves().size(), before + 3);
    EXPECT_EQ(openWaves().back()->GetChannelCount(), 1);
    EXPECT_EQ(openWaves().back()->GetLength(), 500);

    // The drag names the wave as its source, and the region narrows it to samples 10 to 59, which
    // are 50, in both channels. The new file must contain just that part.
    TDocMimeData drag(wave.get());
    TAudioRegion region;
    region.start = 10;
    region.end = 59;
    region.channels = 3;
    TAudioRegion::PutInMimeData(drag, TFileName(), region);
    // Acceptance is asked for first, as in a real drag, where a refused drop never gets as far as
    // DropFiles.
    ASSERT_TRUE(m_workspace->CanAcceptDrop(&drag));
    ASSERT_TRUE(m_workspace->DropFiles(1, TDocViewPlacement::Ordinary(), &drag, Qt::NoModifier));
    ASSERT_EQ(openWaves().size(), before + 4);
    EXPECT_EQ(openWaves().back()->GetLength(), 50);
    EXPECT_EQ(openWaves().back()->GetChannelCount(), 2);
}

TEST_F(MainWorkspaceTest, TheMeterCommandsChooseTheMonitoringModeAndFreezeTwiceReturnsToIt)
{
    // The meter manager is not made by the fixture; the commands need it, so it lives from here to
    // the end of the test.
    TAudioMeterManager::Create();
    TAudioMeterManager& meters = *TAudioMeterManager::Instance();
    TActionRegistry* registry = m_workspace->Registry();
    registry->ConnectAllActions();
    const auto action = [&](const char* key) {
        TAction* found = registry->FindAction(TActionKey(key));
        // An ASSERT cannot be used in a lambda that returns a value. The failure is recorded here,
        // and the ASSERT_TRUE below stops the test before a null action is triggered.
        EXPECT_NE(found, nullptr) << key;
        return found;
    };
    TAction* playback = action("ActMonitorPlayback");
    TAction* freeze = action("ActFreezeMeters");
    TAction* rendering = action("ActMonitorFileRendering");
    ASSERT_TRUE(playback && freeze && rendering && action("ActMonitorRecord"));
    // File rendering is chosen first so that the change to playback is a real one, even if
    // playback were the initial mode.
    rendering->trigger();
    EXPECT_EQ(meters.Mode(), EModeMonitoring::FileRendering);
    playback->trigger();
    EXPECT_EQ(meters.Mode(), EModeMonitoring::Playback);
    freeze->trigger();
    EXPECT_EQ(meters.Mode(), EModeMonitoring::Freeze);
    registry->RefreshAction(playback);
    registry->RefreshAction(freeze);
    // While the meters are frozen, playback stays checked as well: it is the mode that the second
    // freeze returns to.
    EXPECT_TRUE(playback->isChecked());
    EXPECT_TRUE(freeze->isChecked());
    freeze->trigger();
    EXPECT_EQ(meters.Mode(), EModeMonitoring::Playback);
    registry->RefreshAction(freeze);
    EXPECT_FALSE(freeze->isChecked());
    TAudioMeterManager::DestroyInstance();
}

TEST_F(MainWorkspaceTest, SuppliesTheTimeFormatOfTheActiveAudioFileEditor)
{
    TTimeFlags format = 0;
    TTimeContext metrics;
    // With no active view there is no editor to ask. The call reports false, and the flags and the
    // sample rate fall back to 961 and 44100, while a length gives no text at all.
    TWaveNotificationCenter::Instance().SetActiveView(nullptr);
    EXPECT_FALSE(m_workspace->GetTimeFormat(format, metrics));
    EXPECT_EQ(m_workspace->CurrentTimeFormat(), TTimeFlags(961));
    EXPECT_EQ(m_workspace->CurrentTimeMetrics().sampleRate, 44100.0);
    EXPECT_TRUE(m_workspace->LengthToText(44100).isEmpty());

    TScratchFolder folder;
    const QString path = folder.Path("tone.wav");
    // Two seconds at 48000 Hz are 96000 samples. The rate differs from the fallback of 44100, so
    // the two can't be confused.
    ASSERT_EQ(
        RunTool("sox", {"-D", "-n", "-r", "48000", "-c", "1", "-b", "16", path, "synth", "2", "sine", "300"}).exitCode,
        0);
    m_workspace->OnLayoutApplied(true);
    m_workspace->show();
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
    ASSERT_TRUE(wave);
    ASSERT_NE(
        TGuiApplication::GetInstance()->GetProject()->InsertDoc(wave.get(), 0, TDocViewPlacement::Ordinary(), true),
        nullptr);
    auto* view = qobject_cast<TWaveView*>(wave->GetFirstView());
    ASSERT_NE(view, nullptr);
    TWaveNotificationCenter::Instance().SetActiveView(view);
    TWaveScene* scene = view->MainControl()->Scene();
    TTimeRulerFormat ruler = scene->TimeRulerFormat();
    ruler.formatFlags = 961;
    // The ruler's zero point is moved by one second, which tells texts that respect the offset
    // from those that do not.
    ruler.offset = 48000;
    scene->SetTimeRulerFormat(ruler);

    ASSERT_TRUE(m_workspace->GetTimeFormat(format, metrics));
    EXPECT_EQ(format, TTimeFlags(961));
    EXPECT_EQ(metrics.sampleRate, 48000.0);
    // Under a second the short form; otherwise the editor's.
    EXPECT_EQ(m_workspace->LengthToText(24000), TimeToQString(1985, metrics, 0, 24000.0));
    EXPECT_EQ(m_workspace->LengthToText(96000), TimeToQString(961, metrics, 0, 96000.0));
    // With true the offset is added, so position 0 reads as 48000 samples, one second; with false
    // it reads as 0.
    EXPECT_EQ(m_workspace->PositionToText(0, true), TimeToQString(961, metrics, 0, 48000.0));
    EXPECT_EQ(m_workspace->PositionToText(0, false), TimeToQString(961, metrics, 0, 0.0));
}

TEST_F(MainWorkspaceTest, SwitchingToAKindBringsBackItsLastViewOrTheFirstDocumentOfTheKind)
{
    m_workspace->OnLayoutApplied(true);
    m_workspace->resize(900, 600);
    m_workspace->show();
    TGuiApplication* application = TGuiApplication::GetInstance();
    TProject* project = application->GetProject();
    std::vector<TRef<TWave>> waves;
    for (int file = 0; file < 2; ++file) {
        waves.emplace_back(new TWave(kDefaultSamplePattern, false, QString()));
        ASSERT_NE(project->InsertDoc(waves.back().get(), 0, TDocViewPlacement::Ordinary(), false), nullptr);
    }
    TDocView* second = waves[1]->GetFirstView();
    ASSERT_NE(second, nullptr);
    // The second file is chosen on purpose: if the first document of the kind were brought back
    // instead of the last view, the test would notice.
    application->DefineActiveView(second);
    EXPECT_TRUE(m_workspace->SwitchToWorkspaceOfKind("Wave")) << "one is active already";
    EXPECT_EQ(application->GetActiveView(), second);

    // Another kind's view takes over; the wave kind keeps its last view.
    application->DefineActiveView(nullptr);
    EXPECT_EQ(TWaveNotificationCenter::Instance().LastView(), second);
    EXPECT_TRUE(m_workspace->SwitchToWorkspaceOfKind("Wave"));
    // The switch reports success at once, but the view may become active only after further
    // events, so the test waits for it.
    ASSERT_TRUE(WaitUntil([&] { return application->GetActiveView() == second; }));

    EXPECT_FALSE(m_workspace->SwitchToWorkspaceOfKind("Batch")) << "no document of the kind";
}
