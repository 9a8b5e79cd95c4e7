/*
 * Builds, runs and tears down the windowed layer of the application. The constructor publishes the
 * instance, creates the managers and subscribes to the master timer, which does not tick before
 * SetStarted(). PostCtorInit() adds what a run with windows needs: the file history, commands,
 * menus, style and clipboard watching. From then on the timer handlers do the periodic work, such
 * as saving a changed history. PreDtorDeinit() saves the history and deletes the window manager
 * while the document manager still exists; the destructor then deletes the document manager.
 */
#include "qtx/application/gui/gui_parts.h"

#include "base/files/file_hooks.h"
#include "base/logging/log.h"
#include "base/logging/log_scope.h"
#include "base/settings/auto_setting.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/application/app_startup_info.h"
#include "qtx/application/gui/gui_commands.h"
#include "qtx/application/log/product_logger.h"
#include "qtx/application/run_modes.h"
#include "qtx/application/screens.h"
#include "qtx/commands/action_germs.h"
#include "qtx/commands/mouse_action.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/dialogs/replace_hook.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_view.h"
#include "qtx/menus/menu_seeds.h"
#include "qtx/project/project.h"
#include "qtx/style/cursors/stock_resources.h"
#include "qtx/style/modern/modern_style.h"
#include "qtx/style/theme/theme_id.h"
#include "qtx/tool/background_tasks/thread_controller_model.h"
#include "qtx/tool/desktop/system_queries.h"
#include "qtx/tool/widgets/widget_texts.h"
#include "qtx/windows/help/assistant.h"
#include "qtx/windows/window_manager.h"

#include <QClipboard>
#include <QSettings>

namespace {

class TAutoSetting_GuiGenPref : public TAutoSetting {
public:
    TAutoSetting_GuiGenPref() : TAutoSetting(102, "GuiGenPref") {}

protected:
    void ReadFromStream(TTaggedInputStream& stream) override { Transfer(stream); }
    void WriteToStream(TTaggedOutputStream& stream) override { Transfer(stream); }

private:
    // One template serves reading and writing, so both directions use the same names in the same
    // order. A field added here is both loaded and stored.
    static void Transfer(auto& stream)
    {
        // The setting is a static object and can outlive or precede the application; without an
        // application no field is transferred.
        if (TGuiApplication* application = TGuiApplication::GetInstance()) {
            stream.Field(application->State().autoOpenSystemFileSelectorOnSaveAs, "AutoOpenSystemFileSelectorOnSaveAs");
            stream.Field(application->State().lockWorkspaceLayout, "LockWorkspaceLayout");
        }
    }
};

TAutoSetting_GuiGenPref gGuiGenPrefSetting;

// The limits belong to the upper class: a width of 1919 gives 2, 1920 gives 3, 2559 still gives 3
// and 2560 gives 4.
int ScreenSizeClassOf(int width)
{
    if (width < 1920)
        return 2;
    return width < 2560 ? 3 : 4;
}

} // namespace

TGuiApplication* TGuiApplication::s_guiInstance = nullptr;

TGuiApplication::TGuiApplication(const TAppStartupInfo& info, int& argc, char** argv)
    : TApplication(info, argc, argv), m_gui(std::make_unique<TParts>(*this))
{
    const TLogScope scope(LogCategoryStartup(), "TGuiApplication ctor");
    // From here on GetInstance() answers, so the objects created below can reach the application.
    // TParts was constructed in the initialiser list, before this line, and could not.
    s_guiInstance = this;

    // Without a stored id the current theme stays. The id of the former light theme is mapped to
    // the present one, so older settings still select a light theme.
    const int themeId = GetAppearanceSettings().value(kThemeIdKey, GetCurrentThemeId()).toInt();
    SetCurrentThemeId(themeId == kFormerLightTheme ? kLightTheme : themeId);
    m_gui->stockResources = std::make_unique<TStockResources>();
    m_gui->windowManager = new TWindowManager(this);
    m_gui->project = new TProject(this);
    // The document manager takes the project, so the project has to be created first.
    m_gui->docManager = new TDocManager(m_gui->project, "");
    // A document leaves the project before it is destroyed, so the project keeps no dangling
    // pointer to it. The project is also the context object, which ends the connection when the
    // project itself goes.
    connect(m_gui->docManager, &TDocManager::signalAboutToDestroyDocument, m_gui->project,
            [project = m_gui->project](TDocument& document) { project->RemoveDocument(&document); });
    m_gui->threadControllerModel = new TThreadControllerModel;
    // Both connections are queued: the slots run later from the event loop of the application's
    // thread, not inside the code that emits, which may be on another thread.
    connect(m_gui->threadControllerModel, &TThreadControllerModel::signalAttentionableThreadController, this,
            &TGuiApplication::_NewVisibleThreadController, Qt::QueuedConnection);
    connect(m_gui->threadControllerModel, &TThreadControllerModel::signalNoMoreAttentionableThreadController, this,
            &TGuiApplication::_NoMoreVisibleThreadController, Qt::QueuedConnection);

    // The hook passes on the first text and drops the second.
    ShowErrorHook = [](const QString& message, const QString&) { ShowInformationMessage(message); };
    BackupDecisionHook = AskReplaceHook;

    const QSettings& settings = GetActiveSettings();
    m_gui->developerUi = settings.value("DeveloperUi", false).toBool();
    m_gui->tabSelection = settings.value("TabSelection", 0).toInt();
    m_gui->betaHelpUrl = settings.value("BetaHelp").toString();
    // Measured once, on screen 0. GetScreenSizeClass() returns this stored value, so a change of
    // resolution during the run has no effect on it.
    m_gui->screenSizeClass = ScreenSizeClassOf(GetAvailableScreenAt(0).width());

    TMasterTimer& timer = m_gui->masterTimer;
    connect(this, &TApplication::signalAboutToQuit_0, &timer, &TMasterTimer::Stop);
    // The handlers are virtual, so an override in a derived class is what runs. Such an override
    // has to call the base version, or the periodic work below stops.
    HoldConnection(timer.Every1000ms().observeWith(this, &TGuiApplication::OnGuiTimer1000ms));
    HoldConnection(timer.Every100ms().observeWith(this, &TGuiApplication::OnGuiTimer100ms));
    HoldConnection(timer.Every10ms().observeWith(this, &TGuiApplication::OnGuiTimerTick));
    HoldConnection(timer.Every10ms().observeWith(&m_gui->dispatcher, &TEventDispatcher::NoteTick));
}

TGuiApplication::~TGuiApplication()
{
    const TLogScope scope(LogCategoryQuitting(), "~TGuiApplication");
    // The exchange clears the member before the object is deleted, so code that runs during the
    // deletion gets null from the getter instead of a half-destroyed object.
    delete std::exchange(m_gui->threadControllerModel, nullptr);
    delete std::exchange(m_gui->docManager, nullptr);
    // Cleared after the managers are gone, because their destructors may still ask for the
    // application.
    s_guiInstance = nullptr;
}

void TGuiApplication::PostCtorInit()
{
    TApplication::PostCtorInit();
    const TLogScope scope(LogCategoryStartup(), "TGuiApplication::PostCtorInit");
    // Without a user interface the rest is skipped: no history is loaded here, no commands or menu
    // seed are registered, and GetModernStyle() stays null.
    if (!RunsWithUserInterface())
        return;

    m_gui->docManager->GetHistorian().LoadHistory();
    RegisterActionDescriptors(kGuiCommands);
    RegisterMenuSeed(kGuiMenuSeed);
    if (GetStartupInfo().ownWidgetStyle) {
        // The application takes over the style and deletes it with itself.
        m_gui->modernStyle = new TModernStyle;
        setStyle(m_gui->modernStyle);
    }
    // Queued, so the slot runs after the clipboard has finished its own notification.
    connect(clipboard(), &QClipboard::dataChanged, this, &TGuiApplication::_SystemClipboardUpdated_HL,
            Qt::QueuedConnection);
}

void TGuiApplication::PreDtorDeinit()
{
    const TLogScope scope(LogCategoryQuitting(), "TGuiApplication::PreDtorDeinit");
    // Saves without asking IsModified(), unlike the timer. It comes before the base class shuts
    // down and before the window manager is deleted.
    if (m_gui->docManager)
        m_gui->docManager->GetHistorian().SaveHistory(true);
    TApplication::PreDtorDeinit();
    delete m_gui->assistant;
    m_gui->assistant = nullptr;
    // TODO(qtx): close the parentless top-level windows of the tool-window descriptions, delete those that lack
    // Qt::WA_DeleteOnClose.
    delete m_gui->windowManager;
    m_gui->windowManager = nullptr;
}

bool TGuiApplication::IsClosingOrQuitting() const
{
    return m_state.closingWindowCount > 0 || IsIrreversiblyQuitting();
}

bool TGuiApplication::IsDeveloperUi() const
{
    return m_gui->developerUi;
}

int TGuiApplication::GetTabSelection() const
{
    return m_gui->tabSelection;
}

const QString& TGuiApplication::GetBetaHelpUrl() const
{
    return m_gui->betaHelpUrl;
}

int TGuiApplication::GetScreenSizeClass()
{
    return m_gui->screenSizeClass;
}

TDocManager* TGuiApplication::GetDocManager() const
{
    return m_gui->docManager;
}

TDocView* TGuiApplication::GetActiveView() const
{
    // The cast is unchecked, so nothing but a TDocView may be stored in the state's activeView.
    // The weak pointer yields null once the view is destroyed.
    return static_cast<TDocView*>(m_state.activeView.data());
}

void TGuiApplication::DefineActiveView(TDocView* view)
{
    // Stored before the signal, so that a listener calling GetActiveView() already gets the new
    // view. Setting the same view again emits again.
    m_state.activeView = view;
    // The notification centre of each document kind follows this signal.
    if (m_gui->docManager)
        emit m_gui->docManager->signalNewActiveView(view);
}

TProject* TGuiApplication::GetProject() const
{
    return m_gui->project;
}

TWindowManager* TGuiApplication::GetWindowManager() const
{
    return m_gui->windowManager;
}

TThreadControllerModel* TGuiApplication::GetThreadControllerModel() const
{
    return m_gui->threadControllerModel;
}

TStockResources& TGuiApplication::GetStockResources() const
{
    return *m_gui->stockResources;
}

TModernStyle* TGuiApplication::GetModernStyle() const
{
    return m_gui->modernStyle;
}

TActionInformer* TGuiApplication::GetActionInformer() const
{
    return m_gui->actionInformer;
}

void TGuiApplication::SetActionInformer(TActionInformer* informer)
{
    m_gui->actionInformer = informer;
}

TAssistant* TGuiApplication::GetAssistant() const
{
    return m_gui->assistant;
}

void TGuiApplication::SetAssistant(TAssistant* assistant)
{
    m_gui->assistant = assistant;
}

QWidget* TGuiApplication::GetMainWindow() const
{
    return m_gui->mainWindow;
}

void TGuiApplication::SetMainWindow(QWidget* window)
{
    m_gui->mainWindow = window;
}

TMasterTimer& TGuiApplication::GetMasterTimer() const
{
    return m_gui->masterTimer;
}

void TGuiApplication::SetStarted()
{
    // Set before the timer starts, so the first tick already finds the application started.
    m_state.started = true;
    m_gui->masterTimer.Start();
}

void TGuiApplication::HoldConnection(TLatentSubjectConnection connection)
{
    // The parts own the subscription, which therefore lasts until they are destroyed, after the
    // destructor's body.
    m_gui->connections.push_back(std::move(connection));
}

void TGuiApplication::OnGuiTimerTick()
{
    // Texts posted for widgets wait for this tick, so they appear with a delay of about 10 ms.
    ApplyPostedWidgetTexts();
    if (gSonarixAsyncLogger)
        gSonarixAsyncLogger->LogTimerRate(EGuiTimer::Application);
}

void TGuiApplication::OnGuiTimer100ms()
{
    // Counts ticks since SetStarted(), not time: about 600 after a minute, fewer if the main
    // thread was blocked.
    ++m_state.tick100msCount;
    CollectLogEntries();
    SweepStaleMouseActions(int(QueryPressedMouseButtons()));
}

void TGuiApplication::OnGuiTimer1000ms()
{
    // The check keeps idle seconds from writing anything, while a change is saved about a second
    // later. The manager is null once its deletion has begun.
    if (m_gui->docManager && m_gui->docManager->GetHistorian().IsModified())
        m_gui->docManager->GetHistorian().SaveHistory(false);
}
