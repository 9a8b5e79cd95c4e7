/*
 * Runs the application's main window from start to exit. The constructor only arms a zero timer;
 * when it fires, timerEvent calls SelectStartupProcedure, which decides on a startup setup, opens
 * the project, applies a layout and opens documents, after which the window is shown. A second
 * timer then reports the application as started. The _Act... methods carry out the window's
 * actions; several of them first pass their enabled and checked state to UpdateState and stop if
 * it returns true.
 */
#include "qtx/windows/app_main_window.h"

#include "base/logging/log.h"
#include "base/logging/log_scope.h"
#include "base/settings/auto_setting.h"
#include "qtx/application/audit/experience_board_dialog.h"
#include "qtx/application/gui_application.h"
#include "qtx/application/integration_tests.h"
#include "qtx/application/run_modes.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/commands/mouse_action.h"
#include "qtx/dialogs/preferred_answers.h"
#include "qtx/docking/dock_model.h"
#include "qtx/docking/dock_site.h"
#include "qtx/docking/dock_space.h"
#include "qtx/docking/file_tab_group.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/document.h"
#include "qtx/project/file_group_factory.h"
#include "qtx/project/project.h"
#include "qtx/ribbon/ribbon.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/tool/desktop/system_queries.h"
#include "qtx/tool/window_activation.h"
#include "qtx/windows/help/whats_this.h"
#include "qtx/windows/window_layout_config.h"
#include "qtx/windows/window_manager.h"

#include <QApplication>
#include <QClipboard>
#include <QLoggingCategory>
#include <QMimeData>
#include <QTabBar>
#include <QTimerEvent>

namespace {

TAppMainWindow* s_appMainWindow = nullptr;

// Stores only the opcode of the remembered startup setup; its files and other fields don't survive
// a restart. It works on a static setup, so it can be read before a main window exists.
class TAutoSetting_AppMainWindow : public TAutoSetting {
public:
    TAutoSetting_AppMainWindow() : TAutoSetting(102, "AppMainWindow") {}

protected:
    void ReadFromStream(TTaggedInputStream& stream) override
    {
        TAppMainWindow::RememberedStartupSetup().opcode = EStartupOpcode(stream.ReadInt32(1, "startupSetup"));
    }
    void WriteToStream(TTaggedOutputStream& stream) override
    {
        stream.WriteInt32(int(TAppMainWindow::RememberedStartupSetup().opcode), "startupSetup");
    }
};

TAutoSetting_AppMainWindow gAppMainWindowSetting;

} // namespace

TAppMainWindow::TAppMainWindow(QWidget* parent, const QString& title, const TActionKey& registryKey,
                               const TActionKey& menuBarKey, int featureFlags)
    : TDocWorkspace(parent, title, 1024, "AppMainWindow", registryKey, menuBarKey, featureFlags | 0x1a)
{
    // Fires once the event loop runs, so startup begins with a fully constructed window.
    m_startupTimer = startTimer(0, Qt::CoarseTimer);
    if (TWindowManager* manager = TWindowManager::Instance())
        manager->SetMainWindow(this, DockSite());
    s_appMainWindow = this;
    if (auto* application = TGuiApplication::GetInstance()) {
        application->SetMainWindow(this);
        setWindowIcon(application->GetMainWindowIcon());
        connect(application, &TGuiApplication::signalNewWorkspace, this, &TAppMainWindow::_NewWorkspaceSignaled,
                Qt::QueuedConnection);
    }
    if (TActionRegistry* registry = Registry())
        if (TDocManager* manager = TDocManager::GetInstance())
            registry->AddMappedAction(manager, SIGNAL(signalDocumentUpdatedChangeStatus(TDocSessionId)), "ActSaveAll");
    for (const char* key : {"ProjectWindow", "LogWindow", "BackgroundTaskWindow"})
        ContentRegistry().insert(key, TContentEntry{{{"Common"}, key}, {}});
    TabOrderTable().insert("Common", 1000);
    // Queued, so the handler runs from the event loop and not in the middle of the clipboard
    // change. The direct call below sets the action's initial state, as no signal comes for
    // content already there.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TAppMainWindow::_SystemClipboardUpdated,
            Qt::QueuedConnection);
    _SystemClipboardUpdated();
}

TAppMainWindow::~TAppMainWindow()
{
    // Only the registered window clears the pointer; if a newer one has taken its place, that one
    // stays registered.
    if (s_appMainWindow == this)
        s_appMainWindow = nullptr;
    if (auto* application = TGuiApplication::GetInstance(); application && application->GetMainWindow() == this)
        application->SetMainWindow(nullptr);
}

TAppMainWindow* TAppMainWindow::GetInstance()
{
    return s_appMainWindow;
}

// A function-local static is constructed on first use, so it is ready for the global setting
// object whatever the order of static initialization.
TStartupSetup& TAppMainWindow::RememberedStartupSetup()
{
    static TStartupSetup setup;
    return setup;
}

// Zero means that the command line chose nothing; any other value takes precedence over the
// remembered setup and suppresses the startup question.
int& TAppMainWindow::CommandLineStartupOpcode()
{
    static int opcode = 0;
    return opcode;
}

QAction* TAppMainWindow::GetActivationAction()
{
    return Registry() ? Registry()->FindAction("ActActivateMainWindow") : nullptr;
}

QWidget* TAppMainWindow::GetBackstageView()
{
    return nullptr;
}

QByteArray TAppMainWindow::FindHostTabGroupKey(const QUuid&, bool, int)
{
    return {};
}

// Null when there is no edit area or dock site, or when the group found isn't a file tab group;
// CycleTab counts that as no tabs.
TTabCycler* TAppMainWindow::GetTabCycler()
{
    if (!EditArea() || !EditArea()->GetDockSite())
        return nullptr;
    TAbstractTabGroup* group = EditArea()->GetDockSite()->DockSpace()->ActiveOrFirstTabGroup();
    return dynamic_cast<TFileTabGroup*>(group);
}

void TAppMainWindow::doAfterRestoreLayout()
{
    const TLogScope scope(LogCategoryStartup(), "TAppMainWindow::doAfterRestoreLayout");
    QGuiApplication::setQuitOnLastWindowClosed(true);
    if (TActionRegistry* registry = Registry())
        registry->_updateAllActions();
    _SystemClipboardUpdated();
}

// The result of close() is ignored, so a window that refuses to close doesn't stop the exit.
void TAppMainWindow::QuitWithoutQuestions()
{
    QGuiApplication::setQuitOnLastWindowClosed(true);
    close();
    if (auto* application = TGuiApplication::GetInstance())
        application->SetIrreversiblyQuitting();
    QCoreApplication::quit();
}

// Does nothing here: remember and cancelled stay false, so startup goes on with the given setup
// and a stored answer is removed.
void TAppMainWindow::RunStartupDialog(TStartupSetup*, bool*, bool*) {}

void TAppMainWindow::ShowOnlineHelp()
{
    // TODO(qtx): show the start page of the application's help assistant.
}

// Returns false only if the startup dialog was cancelled, whereupon timerEvent quits the
// application. The setup comes from the command line if that gave an opcode, else from the
// remembered one, possibly changed by the dialog. Holding Ctrl brings up the question in spite of
// a stored answer and also discards the last layout.
bool TAppMainWindow::SelectStartupProcedure()
{
    qCInfo(LogCategoryStartup) << "TAppMainWindow::SelectStartupProcedure";
    // The depth is raised only around this call, so code reached from it can tell that a layout
    // restore is under way.
    ++m_layoutRestoreDepth;
    DoBeforeRestoreLayout();
    --m_layoutRestoreDepth;
    auto* application = TGuiApplication::GetInstance();
    const bool fileOpenEvent = application && application->State().fileOpenReceived;
    const bool afterCrash = application && application->IsPreviousRunNotClosed();
    qCInfo(LogCategoryStartup) << "commandLineStartupSetup" << CommandLineStartupOpcode() << "ignore" << fileOpenEvent
                               << "After Crash" << (afterCrash ? "true" : "false");

    const bool fromCommandLine = CommandLineStartupOpcode() != 0;
    TStartupSetup setup;
    if (fromCommandLine)
        setup.opcode = EStartupOpcode(CommandLineStartupOpcode());
    else
        setup = RememberedStartupSetup();
    // Points to a local variable, so it has to be reset before each return below.
    m_currentStartupSetup = &setup;
    const bool ctrlHeld = QueryKeyboardModifiers() & Qt::ControlModifier;
    // TODO(qtx): also skip the question while files from the command line wait to be opened.
    if (!fromCommandLine && !fileOpenEvent) {
        // After a run that didn't close properly the default setup replaces the remembered one, so
        // the earlier choice isn't repeated automatically.
        if (afterCrash)
            setup = TStartupSetup{};
        const std::optional<TPreferredAnswerEntry> answer = FindPreferredAnswer("StartupSetup");
        // A stored answer of 0 or more skips the question; a missing or negative one asks.
        if (!answer || answer->answer < 0 || ctrlHeld) {
            // The splash screen has to go before the dialog opens, or it could cover it.
            if (application)
                application->FinishSplashScreen();
            bool remember = false;
            bool cancelled = false;
            RunStartupDialog(&setup, &remember, &cancelled);
            if (cancelled) {
                m_currentStartupSetup = nullptr;
                return false;
            }
            if (!remember)
                RemovePreferredAnswer("StartupSetup");
            else
                SetPreferredAnswer("StartupSetup", 1, kPrefScopePermanent);
        }
        // Reached only without a command line opcode or file-open event and after no cancel, so a
        // one-time start doesn't overwrite the remembered choice.
        RememberedStartupSetup() = setup;
    }
    qCInfo(LogCategoryStartup) << "startup opcode" << int(setup.opcode);
    if (application)
        application->OpenStartupProject(setup);
    bool lastLayoutLoaded = false;
    TWindowLayoutConfig* lastLayout = LastGeneralWindowLayout(&lastLayoutLoaded);
    // Ctrl or a missing layout leads to the factory default, and the stored layout is emptied as
    // well. The other branch relies on a non-null layout whenever the loaded flag is set.
    if (!lastLayoutLoaded || ctrlHeld) {
        if (lastLayout)
            *lastLayout = TWindowLayoutConfig();
        // TODO(qtx): ApplyAlternativeLayout() when files were given on the command line and the application asks
        // for it.
        ApplyFactoryDefaultLayout();
    } else {
        lastLayout->ApplyLayout(false);
        m_layoutRestored = true;
    }
    TDocManager* manager = TDocManager::GetInstance();
    // Both document branches need at least one file: a new document uses just the first entry,
    // while opening passes on the whole list.
    if (manager && setup.opcode == EStartupOpcode::NewDocument && !setup.files.empty())
        if (TDocFactory* factory = manager->GetFactory(setup.factoryKey)) {
            TDocViewPlacement placement;
            placement.kind = TDocViewPlacement::kResolveTabGroup;
            placement.index = TDocViewPlacement::kIndexNone;
            manager->CreateDocument(this, factory, 2, setup.files.front(), false, 2, placement);
        }
    if (manager && setup.opcode == EStartupOpcode::OpenFiles && !setup.files.empty()) {
        TFileNameList files;
        for (const TFileName& file : setup.files)
            files.Append(file);
        manager->OpenFileList(this, files, TDocViewPlacement::Ordinary(), 2);
    }
    if (setup.showBackstage)
        if (QWidget* backstage = GetBackstageView())
            TSingleShotTimer::CallLater(backstage, "_show");
    m_currentStartupSetup = nullptr;
    return true;
}

void TAppMainWindow::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_startupTimer && m_startupTimer) {
        // Stopped first, because a zero timer keeps firing and the startup dialog may run an event
        // loop of its own, which would start the procedure a second time.
        killTimer(m_startupTimer);
        m_startupTimer = 0;
        auto* application = TGuiApplication::GetInstance();
        // The order of the tests matters: if the application is already quitting or closing
        // windows, the startup procedure isn't run at all.
        if ((application && (application->IsIrreversiblyQuitting() || application->State().closingWindowCount > 0)) ||
            !SelectStartupProcedure()) {
            QuitWithoutQuestions();
            return;
        }
        // The layout is finished before the window becomes visible, so the user doesn't see it
        // being rearranged.
        doAfterRestoreLayout();
        setVisible(true);
        if (application)
            application->State().mainWindowReady = true;
        // Gives the new window 200 ms of event processing before the application counts as started
        // and the integration tests may run.
        if (!m_settleTimer)
            m_settleTimer = startTimer(200, Qt::CoarseTimer);
    } else if (event->timerId() == m_settleTimer && m_settleTimer) {
        killTimer(m_settleTimer);
        m_settleTimer = 0;
        if (auto* application = TGuiApplication::GetInstance())
            application->SetStarted();
        if (integrationTestMode == EIntegrationTestMode::Windowed)
            RunUiIntegrationTests(integrationTestName);
    }
    TDocWorkspace::timerEvent(event);
}

void TAppMainWindow::changeEvent(QEvent* event)
{
    // Entering or leaving full screen can also come from the window system, so the action is
    // refreshed on the state change itself. This is skipped once the application is quitting for
    // good.
    if (event->type() == QEvent::WindowStateChange && Registry()) {
        auto* application = TGuiApplication::GetInstance();
        if (!application || !application->IsIrreversiblyQuitting())
            Registry()->UpdateAction("ActViewFullScreen");
    }
    TDocWorkspace::changeEvent(event);
}

// While a document view is active, Tab leads back to it instead of through the window's chain of
// controls.
bool TAppMainWindow::focusNextPrevChild(bool next)
{
    if (TDocView* view = ActiveView()) {
        view->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void TAppMainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
}

void TAppMainWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
}

// Opens the local files among the dropped URLs and ignores the rest: two files and a web link open
// two files. False means that nothing was taken over, because there were no URLs, no local files
// or no document manager.
bool TAppMainWindow::DropFiles(int, const TDocViewPlacement& placement, const QMimeData* data, Qt::KeyboardModifiers)
{
    if (!data || !data->hasUrls())
        return false;
    TFileNameList files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files.Append(TFileName(url.toLocalFile()));
    TDocManager* manager = TDocManager::GetInstance();
    if (files.IsEmpty() || !manager)
        return false;
    manager->OpenFileList(this, files, placement, 2);
    return true;
}

void TAppMainWindow::_SystemClipboardUpdated()
{
    if (!Registry())
        return;
    if (TAction* action = Registry()->FindAction("ActOpenClipboardFiles")) {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        // The clipboard may hold no data at all, hence the null check. Any URL enables the action;
        // whether it is a local file isn't tested here.
        action->setEnabled(data && data->hasUrls());
    }
}

void TAppMainWindow::_ActFocusOnWorkspace()
{
    ActivateWindowOf(this);
    _SetBestFocus();
}

void TAppMainWindow::_ActOpenClipboardFiles()
{
    if (TDocManager* manager = TDocManager::GetInstance())
        manager->OpenFilesFromClipboard();
}

void TAppMainWindow::_ActToggleRibbonFolding()
{
    if (auto* ribbon = qobject_cast<TRibbon*>(GetRibbon()))
        ribbon->SetFolded(!ribbon->IsFolded());
}

// Another active window, such as a dialog, is closed first; only if the main window itself is
// active, or none is, does the current file tab go. The tab carries the id of its project item and
// is closed through the project. A tab with a null id stays open.
void TAppMainWindow::_ActCloseWindow()
{
    QWidget* active = QApplication::activeWindow();
    if (active && active != this) {
        active->close();
        return;
    }
    TFileTabGroup* group = EditArea() ? EditArea()->GetActiveTabGroup() : nullptr;
    if (!group)
        return;
    const int current = group->TabBar()->currentIndex();
    if (current < 0)
        return;
    const QUuid item = group->TabBar()->tabData(current).toUuid();
    if (!item.isNull())
        if (TProject* project = TProject::GetInstance())
            project->CloseFileItem(item);
}

void TAppMainWindow::CycleTab(int step)
{
    TTabCycler* cycler = GetTabCycler();
    const int count = cycler ? cycler->TabCount() : 0;
    // The action is enabled only with two or more tabs. The count is tested again because
    // UpdateState may return false with fewer.
    if (UpdateState(count > 1) || count <= 1)
        return;
    const int current = cycler->CurrentTab();
    // Wraps at both ends: with three tabs, next from 2 gives 0 and previous from 0 gives (3) - 1 =
    // 2. Without a current tab (-1), next gives 0 and previous the last tab.
    if (step > 0)
        cycler->SetCurrentTab(current + 1 < count ? current + 1 : 0);
    else
        cycler->SetCurrentTab((current < 1 ? count : current) - 1);
}

void TAppMainWindow::_ActNextTab()
{
    CycleTab(1);
}

void TAppMainWindow::_ActPrevTab()
{
    CycleTab(-1);
}

void TAppMainWindow::_ActWhatsThis()
{
    if (UpdateState(true))
        return;
    EnterWhatsThisMode();
}

void TAppMainWindow::_ActLockWorkspaceLayout()
{
    auto* application = TGuiApplication::GetInstance();
    // A reference into the application's state, so the toggle below takes effect there. The
    // application object must exist.
    bool& locked = application->State().lockWorkspaceLayout;
    if (UpdateState(true, locked ? 1 : 0))
        return;
    locked = !locked;
}

void TAppMainWindow::_ActExitApp()
{
    // An open menu would still be on the call stack if it triggered this action. So the popups are
    // closed first and the exit is requested again through the event loop, when that code has
    // returned.
    if (QWidget* popup = QApplication::activePopupWidget(); popup && popup != this) {
        while ((popup = QApplication::activePopupWidget()) && popup != this)
            popup->close();
        QMetaObject::invokeMethod(this, "_ActExitApp", Qt::QueuedConnection);
        return;
    }
    // A mouse action in progress blocks the exit.
    if (!LiveMouseActions().isEmpty())
        return;
    // Raised only during close(), so close handling can tell an application exit from the closing
    // of one window. It is lowered again because the close may be refused.
    ++AppExitDepth();
    close();
    --AppExitDepth();
}

void TAppMainWindow::_ActExperienceBoardDialog()
{
    ShowExperienceBoard(this);
}

// Logs the actions that have a shortcut, over all registries. PortableText keeps the output
// independent of the user's language.
void TAppMainWindow::_ActDumpShortcutMap()
{
    for (TActionRegistry* registry : TActionRegistry::RegistryList())
        for (auto it = registry->Actions().cbegin(); it != registry->Actions().cend(); ++it)
            if (!it.value()->shortcut().isEmpty())
                qInfo().noquote() << registry->Name().c_str() << it.key().c_str()
                                  << it.value()->shortcut().toString(QKeySequence::PortableText);
}

void TAppMainWindow::_ActOnlineHelp()
{
    ShowOnlineHelp();
}

void TAppMainWindow::_ActKeywordFocus()
{
    if (EditArea())
        EditArea()->FocusFileSearch();
}

void TAppMainWindow::_ActStayOnTop()
{
    if (UpdateState(true, m_stayOnTop ? 1 : 0))
        return;
    m_stayOnTop = !m_stayOnTop;
    setWindowFlag(Qt::WindowStaysOnTopHint, m_stayOnTop);
    // Changing window flags hides a window in Qt, so it has to be shown again.
    QMetaObject::invokeMethod(this, "show", Qt::QueuedConnection);
}

void TAppMainWindow::_ActOpenSpecifiedFileGroup()
{
    if (UpdateState(TFileGroupFactory::GetInstance() != nullptr))
        return;
    // The path travels in the data of the triggering action, so this slot works only when such an
    // action's signal calls it. A direct call has no sender, gets an empty path and opens nothing.
    auto* action = qobject_cast<QAction*>(sender());
    const QString path = action ? action->data().toString() : QString();
    if (path.isEmpty())
        return;
    if (TDocManager* manager = TDocManager::GetInstance()) {
        TFileNameList files;
        files.Append(TFileName(path));
        manager->OpenFiles(this, files, TFileGroupFactory::GetInstance(), false, true, 1, nullptr,
                           TDocViewPlacement::Ordinary());
    }
}

void TAppMainWindow::_ActOpenSpecifiedProject()
{
    // TODO(qtx): open the sending action's file as a project.
}
