/*
 * Implements the common base of the application's main windows: command bars, saved state, help,
 * command slots and closing. Command slots serve two purposes: while the registry is updating an
 * action they report its state through UpdateState and return, otherwise they carry the command
 * out. MainWindowList keeps the windows in order of last activation. A close request either passes
 * straight through or, for the last window that keeps the application running, goes through the
 * quit procedure, with AppExitDepth and the application's closing count deciding which.
 */
#include "qtx/windows/main_window.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/application/audit/layout_dump_dialog.h"
#include "qtx/application/audit/object_structure_tree.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_germs.h"
#include "qtx/commands/action_registry.h"
#include "qtx/commands/registry_helpers.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/dialogs/preferred_answers.h"
#include "qtx/documents/dialogs/save_all_dialog.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/document.h"
#include "qtx/menus/menu_command_bar_builder.h"
#include "qtx/tool/window_activation.h"
#include "qtx/windows/app_main_window.h"
#include "qtx/windows/help/assistant.h"
#include "qtx/windows/help/help_mapper.h"
#include "qtx/windows/help/widget_help.h"
#include "qtx/windows/window_layout_config.h"
#include "qtx/windows/workspace.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDataStream>
#include <QDesktopWidget>
#include <QDialog>
#include <QScreen>
#include <QTimerEvent>
#include <QToolBar>
#include <QWhatsThis>

#include <algorithm>

namespace {

// The bar's object name doubles as an action key; the window title serves only when that action
// has no text.
QString CommandBarTitle(const QToolBar* bar)
{
    const QByteArray key = bar->objectName().toLatin1();
    const QString text = GetActionText(TActionKey(key.constData()), false, nullptr);
    return text.isEmpty() ? bar->windowTitle() : text;
}

// A bar without the property counts as kind 0, because an invalid variant converts to 0.
int CommandBarKind(const QToolBar* bar)
{
    return bar->property("_cm_CommandBarKind").toInt();
}

QRect AvailableGeometryOf(const QWidget* window)
{
    return QApplication::desktop()->availableGeometry(window);
}

} // namespace

// A counter shared by reference. Above zero, closeEvent skips its test for other open windows and
// starts the quit procedure at once, and the save question runs in exit mode instead of quit mode.
int& AppExitDepth()
{
    static int depth = 0;
    return depth;
}

// New windows go to the front, and changeEvent moves a window there when it becomes active. The
// constructor and destructor keep the list free of deleted windows.
QList<TMainWindow*>& TMainWindow::MainWindowList()
{
    static QList<TMainWindow*> list;
    return list;
}

TMainWindow::TMainWindow(QWidget* parent, const TActionKey& registryKey, int menuContext, Qt::WindowFlags flags,
                         const QString& title, const char* windowKey, const TActionKey& menuBarKey, int builderOption,
                         int featureFlags)
    : QMainWindow(parent, flags),
      m_builder(std::make_unique<TMenuCommandBarBuilder>(this, registryKey, builderOption,
                                                         TMenuReference{menuBarKey, 3}, menuContext, QIcon())),
      m_windowKey(windowKey), m_menuBarKey(menuBarKey), m_helpTitle(title), m_title(title), m_featureFlags(featureFlags)
{
    // A key "tools" gives the page "window_tools", while "main_window" already contains the word
    // and stays as it is.
    m_helpPage = m_windowKey.contains("window") ? m_windowKey : "window_" + m_windowKey;
    setProperty("_cm_TopWindowTag", true);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setObjectName("TMainWindowClass");
    resize(674, 337);
    setWindowTitle(title);
    setDockOptions({});
    setDocumentMode(true);
    // An accepted close destroys the window, so pointers to it must not be kept past that point.
    setAttribute(Qt::WA_DeleteOnClose);
    MainWindowList().prepend(this);
}

TMainWindow::~TMainWindow()
{
    MainWindowList().removeOne(this);
}

TActionRegistry* TMainWindow::Registry() const
{
    return m_builder->Registry();
}

// Runs the command from timerEvent once control is back in the event loop, outside the caller's
// stack. There is one slot: a second call before the timer fires replaces the first key, and only
// the later command runs.
void TMainWindow::DeferCommand(const QByteArray& key)
{
    m_deferredCommand = key;
    if (!m_deferredTimer)
        m_deferredTimer = startTimer(0);
}

QAction* TMainWindow::GetActivationAction()
{
    return nullptr;
}

QObject* TMainWindow::GetForwardTarget(TAction*, const QVariant&)
{
    return this;
}

// The stored page has no suffix unless the window key brought one. With the flag set,
// "window_tools" becomes "window_tools.html", and a page that already ends so is not extended
// twice.
THelpToken TMainWindow::GetHelpToken(bool withHtmlSuffix)
{
    THelpToken token{m_helpTitle, m_helpPage};
    if (withHtmlSuffix && !token.page.endsWith(".html"))
        token.page += ".html";
    return token;
}

void TMainWindow::PopupOpenMenu(const QPoint&) {}

void TMainWindow::PopupNewMenu(const QPoint&) {}

// Only the menu whose key matches the file menu key is connected, so that it is refreshed each
// time it is about to open.
void TMainWindow::MenuCreated(QMenu* menu, const QByteArray& menuKey)
{
    if (!menuKey.isEmpty() && menuKey == m_fileMenuKey)
        connect(menu, SIGNAL(aboutToShow()), this, SLOT(_UpdateFileMenu()));
}

QWidget* TMainWindow::GetRibbon()
{
    return nullptr;
}

void TMainWindow::SaveInnerStates(TTaggedOutputStream&, const char*, int) {}

bool TMainWindow::RestoreInnerStates(TTaggedInputStream&, const char*, int)
{
    return false;
}

void TMainWindow::ActivationChanged(bool) {}

// Writes window state, available screen area, geometry, dock state and inner states, in that
// order. RestoreWindowState reads the same sequence, so a change here needs the same change there.
TWindowStateRecord TMainWindow::SaveWindowState()
{
    TWindowStateRecord record;
    record.version = TWindowStateRecord::kCurrentVersion;
    record.ownVersion = 0;
    QDataStream stream(&record.bytes, QIODevice::WriteOnly);
    // The record's version also selects the stream format, which lets the reader decode the bytes
    // with the format they were written in.
    stream.setVersion(int(record.version));
    stream << qint32(windowState()) << AvailableGeometryOf(this) << saveGeometry() << saveState(0);
    TTaggedOutputStream inner(ETaggedEncoding::Binary, "innerStates");
    try {
        SaveInnerStates(inner, m_windowKey.constData(), 0);
        inner.Finish();
        // Reached only when the inner states were written completely. After an exception the
        // record ends with the dock state, a case the reader detects by the end of the stream.
        stream << inner.ToByteArray();
    } catch (...) {
        // A window whose inner states fail to write stores the rest.
    }
    return record;
}

// Returns true when both geometry and dock state were restored; the inner states have no say in
// it. A null record restores nothing and gives false.
bool TMainWindow::RestoreWindowState(const TWindowStateRecord* record, bool* sameScreenState)
{
    if (sameScreenState)
        *sameScreenState = false;
    if (!record)
        return false;
    // Taken before anything changes, for the comparison of old and new state at the end.
    const bool wasMaximized = isMaximized();
    const bool wasFullScreen = isFullScreen();
    QDataStream stream(record->bytes);
    stream.setVersion(int(record->version));
    qint32 state = 0;
    QRect savedAvailable;
    QByteArray geometry;
    stream >> state >> savedAvailable >> geometry;
    const auto saved = Qt::WindowStates(state);
    // Leaves full screen first, so that the saved maximized geometry is applied to a normal
    // window.
    if (isFullScreen() && saved.testFlag(Qt::WindowMaximized))
        showNormal();
    // A window that is maximized and was saved maximized is left alone, which counts as success.
    const bool geometryRestored =
        saved.testFlag(Qt::WindowMaximized) && isMaximized() ? true : restoreGeometry(geometry);
    auto* application = TGuiApplication::GetInstance();
    // While the application is still starting, a window saved in full screen opens maximized
    // instead.
    if (application && !application->State().started && saved.testFlag(Qt::WindowFullScreen))
        showMaximized();
    QByteArray dockState;
    stream >> dockState;
    const bool stateRestored = restoreState(dockState, 0);
    if (!stream.atEnd()) {
        QByteArray innerBytes;
        stream >> innerBytes;
        try {
            TTaggedInputStream inner(ETaggedEncoding::Binary, innerBytes);
            if (inner.IsValid())
                RestoreInnerStates(inner, m_windowKey.constData(), 0);
        } catch (...) {
            // Inner states that do not read are skipped.
        }
    }
    // True needs the same available area as at saving and a window that was full screen, or
    // maximized, both before and after. A window in normal state gives false even if nothing
    // moved.
    if (sameScreenState && AvailableGeometryOf(this) == savedAvailable) {
        if (isFullScreen() || wasFullScreen)
            *sameScreenState = isFullScreen() && wasFullScreen;
        else
            *sameScreenState = isMaximized() && wasMaximized;
    }
    return geometryRestored && stateRestored;
}

// The function of QMainWindow is not virtual, so bars must be added through this class to enter
// m_commandBars. Adding a bar again moves it in the layout, and the membership test keeps it from
// being listed twice.
void TMainWindow::addToolBar(Qt::ToolBarArea area, QToolBar* bar)
{
    QMainWindow::addToolBar(area, bar);
    if (!m_commandBars.contains(bar)) {
        m_commandBars.append(bar);
        SortCommandBars();
    }
}

void TMainWindow::addToolBar(QToolBar* bar)
{
    QMainWindow::addToolBar(bar);
    if (!m_commandBars.contains(bar)) {
        m_commandBars.append(bar);
        SortCommandBars();
    }
}

void TMainWindow::removeToolBar(QToolBar* bar)
{
    if (!m_commandBars.contains(bar))
        return;
    // Qt hides the bar and takes it out of the layout but does not delete it.
    QMainWindow::removeToolBar(bar);
    m_commandBars.removeOne(bar);
}

// Orders by kind, then by title without regard to case; equal bars keep their order. "View" of
// kind 1, "tools" of kind 0 and "edit" of kind 1 become tools, edit, View.
void TMainWindow::SortCommandBars()
{
    std::stable_sort(m_commandBars.begin(), m_commandBars.end(), [](const QToolBar* a, const QToolBar* b) {
        if (CommandBarKind(a) != CommandBarKind(b))
            return CommandBarKind(a) < CommandBarKind(b);
        return CommandBarTitle(a).compare(CommandBarTitle(b), Qt::CaseInsensitive) < 0;
    });
}

// Tells a command slot why it was called. True means the registry was asking for an action's
// state, which is now set, and the slot must return without acting. False means there is no action
// to update, so the slot goes on to do its work.
bool TMainWindow::UpdateState(bool enabled, int checked)
{
    TActionRegistry* registry = Registry();
    if (!registry)
        return false;
    registry->answered = true;
    TAction* action = registry->GetActionToUpdate();
    if (!action)
        return false;
    action->SetState(nullptr, nullptr, enabled, uint8_t(checked));
    return true;
}

void TMainWindow::_SetBestFocus()
{
    setFocus(Qt::ActiveWindowFocusReason);
}

void TMainWindow::_ActActivateMainWindow()
{
    TAppMainWindow* main = TAppMainWindow::GetInstance();
    // The action shows as checked while the application's main window is the active one.
    if (UpdateState(true, QApplication::activeWindow() == main ? 1 : 0))
        return;
    if (main)
        ActivateWindowOf(main);
}

void TMainWindow::_ActivateWindow()
{
    activateWindow();
}

void TMainWindow::_ActSaveGlobalDefaultLayout()
{
    if (UpdateState(true))
        return;
    SaveCurrentLayoutAsDefault(this);
}

void TMainWindow::_ActExploreMultiLayoutPresets()
{
    if (UpdateState(true))
        return;
    TWindowLayoutConfig().ExplorePresetFolder();
}

int TMainWindow::_UpdateFileMenu()
{
    if (m_fileMenuKey.isEmpty())
        return 0;
    // TODO(qtx): fill the file menu with the document manager's file entries once menu bars are built.
    return 0;
}

void TMainWindow::_ActActivateWindow()
{
    ActivateWindowOf(this);
}

void TMainWindow::_ActAbout()
{
    // TODO(qtx): show the application's about box.
}

void TMainWindow::_ActSaveAll()
{
    // Whether a document is modified has to be known before UpdateState, since it decides if the
    // action is enabled; the first modified document settles it.
    TDocManager* manager = TDocManager::GetInstance();
    bool modified = false;
    if (manager)
        for (TDocument* document : manager->GetDocuments())
            if (document->IsModified()) {
                modified = true;
                break;
            }
    if (UpdateState(modified))
        return;
    QuerySaveModifiedDocuments(this, nullptr, kSaveQuerySaveAll);
}

void TMainWindow::_ActFolderPref()
{
    // TODO(qtx): run the folder preferences dialog for this window.
}

void TMainWindow::_Help()
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    if (TAssistant* assistant = application ? application->GetAssistant() : nullptr)
        assistant->ShowPage(QString::fromUtf8(GetHelpToken(false).page), this);
}

void TMainWindow::_ActCheckHelpLink()
{
    if (UpdateState(true))
        return;
    CheckHelpLinks();
}

void TMainWindow::_ActCallDevelopmentFunction1() {}

void TMainWindow::_ActCallDevelopmentFunction2() {}

void TMainWindow::_ActCallDevelopmentFunction3() {}

void TMainWindow::_ActDumpObjectStructure()
{
    if (QDialog* dialog = CreateObjectStructureDialog(this))
        dialog->show();
}

void TMainWindow::_ActDumpLayoutStructure()
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    // The application's main window is preferred over this one as the parent of the dialog.
    QWidget* mainWindow = application ? application->GetMainWindow() : nullptr;
    ShowDumpLayoutDialog(mainWindow ? mainWindow : this, "DumpLayoutDialog");
}

void TMainWindow::_ActHelpAboutCurrentWindow()
{
    // While the layout dump is open, the help key picks the widget to dump.
    TGuiApplication* application = TGuiApplication::GetInstance();
    if (DumpWidgetUnderMouseForHelp(application ? application->GetMainWindow() : nullptr))
        return;
    ShowHelpForWidget(this);
}

void TMainWindow::_ActHelpAboutWindow()
{
    _Help();
}

bool TMainWindow::_WantedFiles(int, int, TFileNameList)
{
    return false;
}

void TMainWindow::_ForwardActionSimple()
{
    ForwardActionSimple(Registry(), sender());
}

void TMainWindow::_ForwardAction()
{
    // The window chooses the object that carries out the command, from the action and the argument of the popup
    // menu that runs it.
    TAction* action = FindActionForObject(Registry(), sender());
    if (!action)
        return;
    auto* registry = qobject_cast<TActionRegistry*>(action->registry);
    // The argument comes from the registry that the action belongs to, which may differ from this
    // window's; the window's own is the fallback.
    const QVariant argument = registry ? registry->GetPopupArgument() : Registry()->GetPopupArgument();
    ForwardAction(Registry(), sender(), GetForwardTarget(action, argument));
}

// A left press on the window frame while a popup is open only closes the popups. The loop is
// needed because closing a submenu leaves its parent menu as the active popup.
bool TMainWindow::event(QEvent* event)
{
    if (event->type() == QEvent::NonClientAreaMouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && QApplication::activePopupWidget()) {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        event->ignore();
        return true;
    }
    return QMainWindow::event(event);
}

void TMainWindow::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_deferredTimer && m_deferredTimer) {
        // Qt timers repeat, so this one is stopped after its first shot. Timer id and key are
        // cleared before the command runs, so that the command may itself call DeferCommand and
        // have its new request kept.
        killTimer(m_deferredTimer);
        m_deferredTimer = 0;
        const QByteArray key = std::exchange(m_deferredCommand, {});
        TActionRegistry::ExecuteInWindow(TActionKey(key.constData()), this);
    }
    QMainWindow::timerEvent(event);
}

void TMainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) {
        ActivationChanged(isActiveWindow());
        // With the list A, B, C, activating C gives C, A, B. The application's main window keeps
        // its place when activated.
        if (isActiveWindow() && this != TAppMainWindow::GetInstance()) {
            MainWindowList().removeOne(this);
            MainWindowList().prepend(this);
        }
    }
    QMainWindow::changeEvent(event);
}

void TMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
}

void TMainWindow::LetCloseThrough(QCloseEvent* event)
{
    m_closed = true;
    QMainWindow::closeEvent(event);
}

// Decides between a plain close and quitting. With two visible, parentless windows that both keep
// the application running, closing the first passes through and closing the second runs the quit
// procedure.
void TMainWindow::closeEvent(QCloseEvent* event)
{
    auto* application = TGuiApplication::GetInstance();
    // A quit already under way has asked its questions or is asking them, so windows closed
    // meanwhile must not start another.
    if (!application || application->State().closingWindowCount != 0) {
        LetCloseThrough(event);
        return;
    }
    if (AppExitDepth() <= 0) {
        if (!testAttribute(Qt::WA_QuitOnClose) || !isWindow()) {
            LetCloseThrough(event);
            return;
        }
        // Another window keeps the application alive only if it is visible, has no parent, is
        // really shown on screen and takes part in quit-on-close.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget != this && widget->isVisible() && !widget->parentWidget() &&
                !widget->testAttribute(Qt::WA_DontShowOnScreen) && widget->testAttribute(Qt::WA_QuitOnClose)) {
                LetCloseThrough(event);
                return;
            }
    }
    RunQuitProcedure(event);
}

// Asks, saves the layout, then closes everything. Each refusal ignores the event, which keeps the
// window open. The caller has already checked that the application exists.
void TMainWindow::RunQuitProcedure(QCloseEvent* event)
{
    auto* application = TGuiApplication::GetInstance();
    if (!application->CanQuit(true)) {
        event->ignore();
        return;
    }
    // Held above zero during the procedure, so that other main windows closed from here pass
    // straight through closeEvent. Each return after this point has to lower it again.
    int& depth = application->State().closingWindowCount;
    ++depth;
    if (!application->IsIrreversiblyQuitting()) {
        // With no modified document, closing the last window asks the user to confirm; the exit command does not.
        const int mode = AppExitDepth() > 0 ? kSaveQueryExit : kSaveQueryQuit;
        if (!QuerySaveModifiedDocuments(this, nullptr, mode)) {
            if (TDocManager* manager = TDocManager::GetInstance())
                manager->ResetSaveQuestions();
            event->ignore();
            --depth;
            return;
        }
        // Set only after the user has agreed; from then on, a further run of this procedure skips
        // the save question.
        application->SetIrreversiblyQuitting();
    }
    // TODO(qtx): skip the capture when the quit runs without questions.
    if (TWindowLayoutConfig* last = LastGeneralWindowLayout()) {
        // The layout has to be captured before the workspaces close, while their windows still
        // exist.
        TWindowLayoutConfig captured;
        captured.CaptureLayout();
        *last = captured;
    }
    TWorkspace::CloseAllWorkspaces(qobject_cast<TWorkspace*>(this));
    event->accept();
    LetCloseThrough(event);
    --depth;
}
