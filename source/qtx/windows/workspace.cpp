/*
 * Implements main windows built around a dock site, together with their layouts, a shared list of
 * open windows and the layout and full-screen commands. The constructor enters a window in the
 * list and the destructor removes it, while activation moves it to the front and makes it the
 * active one. A layout travels as a TWorkspaceLayout that GetLayout fills, Write and Read stream,
 * and ApplyLayout puts back, window state before docks. The command slots first pass their
 * availability to UpdateState and go on only when it answers false.
 */
#include "qtx/windows/workspace.h"

#include "base/file_names/file_name_list.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "base/threads/event_pumping.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/action_registry.h"
#include "qtx/commands/builder_records.h"
#include "qtx/commands/custom_action_helper.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/docking/dock_site.h"
#include "qtx/docking/dock_space.h"
#include "qtx/docking/edge_tab_bar.h"
#include "qtx/docking/panel_frame.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_view.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/windows/global_layout_dialog.h"
#include "qtx/windows/modeless_window.h"
#include "qtx/windows/window_layout_config.h"
#include "qtx/windows/window_manager.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

namespace {

// The static is created on first use. As a QPointer it does not keep the window alive and turns
// null when the window is destroyed.
QPointer<TWorkspace>& ActiveWorkspacePointer()
{
    static QPointer<TWorkspace> active;
    return active;
}

// Without an application object the answer is false, so windows then behave as in normal running.
bool IsIrreversiblyQuitting()
{
    auto* application = TGuiApplication::GetInstance();
    return application && application->IsIrreversiblyQuitting();
}

} // namespace

// Read expects the same tags in the same order, so a change here needs the matching change there.
void TWorkspaceLayout::Write(TTaggedOutputStream& stream, const char* name, int index) const
{
    const auto chunk = stream.Chunk(name, index);
    stream.WriteString(key.constData(), "key");
    stream.Field(windowState, "mai");
    dockSite.Write(stream, "Dsl", 0);
    stream.WriteBool(hidden, "hid");
}

bool TWorkspaceLayout::Read(TTaggedInputStream& stream, const char* name, int index)
{
    // The early return skips LeaveChunk, which belongs only to a chunk that was entered.
    if (!stream.EnterChunk(name, index))
        return false;
    key = QByteArray(stream.ReadString("", "key").c_str());
    stream.Field(windowState, "mai");
    dockSite.Read(stream, "Dsl", 0);
    hidden = stream.ReadBool(hidden, "hid");
    stream.LeaveChunk();
    return true;
}

TWorkspace::TWorkspace(QWidget* parent, const QString& title, int kind, const char* windowKey,
                       const TActionKey& registryKey, int menuContext, const TActionKey& menuBarKey, int featureFlags)
    : TMainWindow(parent, registryKey, menuContext, Qt::Window, title, windowKey, menuBarKey, 0, featureFlags),
      m_ownTitle(title), m_kind(kind)
{
    // Bit 0x20 of the flags goes to the dock site as a boolean; the base class receives the whole
    // value.
    m_dockSite = new TDockSite(this, (featureFlags & 0x20) != 0, "Workspace");
    setCentralWidget(m_dockSite);
    // A new window goes to the end of the list; the front belongs to the one activated last. The
    // actions are updated afterwards, when the list already contains the new window.
    WorkspaceList().append(this);
    if (TActionRegistry* registry = Registry())
        registry->_updateAllActions();
    if (auto* application = TGuiApplication::GetInstance())
        connect(application, &TGuiApplication::signalGeneralWindowLayoutEnded, this,
                &TWorkspace::_RestoredGeneralWindowLayout);
    // The first workspace counts as active before it gets any activation. Later ones take over
    // only through ActivationChanged.
    if (!ActiveWorkspacePointer())
        ActiveWorkspacePointer() = this;
}

TWorkspace::~TWorkspace()
{
    WorkspaceList().removeOne(this);
    // The QPointer would clear itself only when the base class destructors run. Until then
    // ActiveWorkspace() would hand out a partly destroyed window.
    if (ActiveWorkspacePointer() == this)
        ActiveWorkspacePointer() = nullptr;
}

QList<TWorkspace*>& TWorkspace::WorkspaceList()
{
    static QList<TWorkspace*> list;
    return list;
}

TWorkspace* TWorkspace::ActiveWorkspace()
{
    return ActiveWorkspacePointer();
}

// Passes are repeated until one closes nothing, so a workspace opened while another closes is
// caught too. With three windows and one excepted, the first pass closes two and the second ends
// the loop. After a refusal the windows closed so far stay closed and the tool windows are not
// touched.
bool TWorkspace::CloseAllWorkspaces(const TWorkspace* except)
{
    for (bool closedOne = true; closedOne;) {
        closedOne = false;
        // The pass runs over a copy because closing changes the list. Closing one workspace may
        // also destroy others, so each pointer is looked up in the live list before it is used.
        const QList<TWorkspace*> workspaces = WorkspaceList();
        for (TWorkspace* workspace : workspaces) {
            if (workspace == except || !WorkspaceList().contains(workspace))
                continue;
            if (!workspace->close())
                return false;
            // The destructor takes the window off the list. If it stayed there, the next pass
            // would close it again and the loop would not end.
            delete workspace;
            closedOne = true;
        }
    }
    CloseAllToolWindows(IsIrreversiblyQuitting());
    QToolTip::hideText();
    ProcessApplicationEvents("bool CloseAllWorkspaces(const TWorkspace *)", 1, QEventLoop::ExcludeUserInputEvents);
    return true;
}

QWidget* TWorkspace::GetBackstageView()
{
    return nullptr;
}

void TWorkspace::DoAfterClose() {}

TWorkspaceLayout TWorkspace::GetLayout()
{
    TWorkspaceLayout layout;
    layout.key = WindowKey();
    layout.windowState = SaveWindowState();
    m_dockSite->GetLayout(layout.dockSite);
    layout.dockSite.id = m_dockSite->Id();
    layout.hidden = isHidden();
    return layout;
}

void TWorkspace::ApplyLayout(const TWorkspaceLayout& layout)
{
    // The flag stays set while events are processed below, so code that runs then can ask
    // IsApplyingLayout().
    m_applyingLayout = true;
    bool sameState = true;
    RestoreWindowState(&layout.windowState, &sameState);
    setVisible(!layout.hidden);
    // The window system applies the new geometry before the docks are laid out in it.
    if (!sameState)
        ProcessApplicationEvents("virtual void TWorkspace::ApplyLayout(const TWorkspaceLayout &)", 1,
                                 QEventLoop::ExcludeUserInputEvents);
    m_dockSite->SetLayout(layout.dockSite, true, false);
    m_applyingLayout = false;
}

// Losing activation changes nothing, so the workspace stays the active one while a dialog or
// another program is in front. The list is kept with the latest activation first: with A, B, C,
// activating C gives C, A, B.
void TWorkspace::ActivationChanged(bool active)
{
    if (!active || ActiveWorkspacePointer() == this)
        return;
    ActiveWorkspacePointer() = this;
    if (WorkspaceList().removeOne(this))
        WorkspaceList().prepend(this);
}

// Takes out the auto-hide panels, then the docked panels, then the centre, and only then clears
// the dock space, which holds none of them by that time.
void TWorkspace::ClearDockSite()
{
    for (TAbstractTabPanel* panel : m_dockSite->AutoHidePanels().values())
        m_dockSite->RemoveAutoHidePanel(panel, 1);
    TDockSpace* space = m_dockSite->DockSpace();
    // Iterates over a copy, since Undock changes the space's own list.
    for (TAbstractTabPanel* panel : QList<TAbstractTabPanel*>(space->TabPanels()))
        space->Undock(panel, 1, true);
    if (TAbstractCenter* center = space->Center())
        space->Undock(center, 1, true);
    space->Clear();
}

bool TWorkspace::event(QEvent* event)
{
    // The window handle exists only once the native window has been created, which is the case at
    // the first show. The flag keeps later shows from connecting the signal again.
    if (event->type() == QEvent::Show && !m_shownOnce) {
        m_shownOnce = true;
        m_devicePixelRatio = devicePixelRatioF();
        if (QWindow* window = windowHandle())
            connect(window, &QWindow::screenChanged, this, [this] {
                const double ratio = devicePixelRatioF();
                // Moving between screens of equal scale also emits the signal and needs no work.
                if (ratio == m_devicePixelRatio)
                    return;
                m_devicePixelRatio = ratio;
                // TODO(qtx): pass the new ratio to every document view of the workspace.
            });
    }
    return TMainWindow::event(event);
}

void TWorkspace::resizeEvent(QResizeEvent* event)
{
    TMainWindow::resizeEvent(event);
    // Resizes are ignored until SynchroniseGeometry has run once, which happens when the general
    // window layout has been restored.
    if (m_geometrySyncArmed && !IsIrreversiblyQuitting()) {
        const QPointer<TWorkspace> self(this);
        // A series of resizes costs one synchronisation.
        QTimer::singleShot(1000, this, [self] {
            if (self)
                self->SynchroniseGeometry();
        });
    }
}

void TWorkspace::_RestoredGeneralWindowLayout()
{
    SynchroniseGeometry();
}

// Brings the widget to the size of its native window when the two differ; the position is not
// compared. Arming comes last, so the first correction does not itself schedule another run.
void TWorkspace::SynchroniseGeometry()
{
    if (IsIrreversiblyQuitting())
        return;
    if (QWindow* window = windowHandle(); window && window->geometry().size() != geometry().size())
        resize(window->geometry().size());
    m_geometrySyncArmed = true;
}

void TWorkspace::_ActSaveGlobalLayout()
{
    if (UpdateState(true))
        return;
    TCustomActionHelper customAction;
    // Describes the command that will later apply the saved layout; its key is the one
    // _MenuInsertPoint fills with presets.
    customAction.commandKey = TActionKey("ActApplyMultiLayout");
    customAction.registry = Registry();
    customAction.commandBarKeys = TActionKey("MenuWorkspace");
    customAction.kind = 7;
    LetUserSaveWindowLayout(this, nullptr, customAction);
}

void TWorkspace::_ActApplyMultiLayout()
{
    if (UpdateState(true))
        return;
    // The preset's file name travels in the data of the action that was triggered. In a direct
    // call sender() is null, the name stays empty and nothing happens.
    auto* action = qobject_cast<QAction*>(sender());
    const QString name = action ? action->data().toString() : QString();
    if (name.isEmpty())
        return;
    TWindowLayoutConfig layout;
    if (layout.LoadPresetFile(TFileName(name), kLoadByCommand | kLoadByName, true))
        layout.ApplyLayout(false);
}

void TWorkspace::_ActViewRestoreLastLayout()
{
    if (UpdateState(m_lastLayout != nullptr))
        return;
    if (m_lastLayout)
        ApplyLayout(*m_lastLayout);
}

void TWorkspace::_ActViewSaveAsDefaultLayout()
{
    if (UpdateState(true))
        return;
    const QString text = tr("Are you sure you want to save the current layout as the default layout?");
    if (AskQuestion(text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, {}, this) != QMessageBox::Ok)
        return;
    if (!SaveCurrentLayoutAsDefault(this))
        return;
    // Reached only after confirmation and a successful save. The slot is called by name, so
    // renaming it in the application would break this call without a compile error.
    if (auto* application = TGuiApplication::GetInstance())
        TSingleShotTimer::CallLater(application, "_TempSuccessMessage");
}

void TWorkspace::_ActViewRestoreDefaultLayout()
{
    if (UpdateState(true))
        return;
    TWindowLayoutConfig layout;
    if (layout.LoadDefault())
        layout.ApplyLayout(false);
    else
        ShowWarningMessage(tr("No default layout has been found."), {}, this);
}

void TWorkspace::_ActViewExplorePresets()
{
    if (UpdateState(true))
        return;
    TWindowLayoutConfig().ExplorePresetFolder();
}

void TWorkspace::_ActApplyLayoutConfig()
{
    if (UpdateState(true))
        return;
    auto* action = qobject_cast<QAction*>(sender());
    if (action && !action->data().toString().isEmpty())
        ApplyLayout(TWorkspaceLayout());
}

// Answers 0 for any other insertion point or without a menu. Otherwise each preset file becomes
// one entry, so three files give 3. The entry shows the file's name and carries the whole path in
// its data, where _ActApplyMultiLayout reads it.
int TWorkspace::_MenuInsertPoint(TMenuAndBarBuilderHelper* helper)
{
    if (!helper || helper->itemKey != TActionKey("ActApplyMultiLayout") || !helper->menu)
        return 0;
    TFileNameList files;
    TWindowLayoutConfig().ListPresetFiles(files, false, false);
    int count = 0;
    for (const TFileName& file : files) {
        TWString extension;
        auto* entry = helper->menu->addAction(file.GetFileName(false, &extension).ToQString());
        entry->setData(file.ToQString());
        connect(entry, &QAction::triggered, this, &TWorkspace::_ActApplyMultiLayout);
        ++count;
    }
    return count;
}

void TWorkspace::_ActViewFullScreen()
{
    if (UpdateState(true, isFullScreen() ? 1 : 0))
        return;
    if (!isFullScreen()) {
        // The state must be saved before showFullScreen, which changes it; leaving full screen
        // relies on it to choose between maximized and normal.
        SetStateBeforeFullScreen(int(windowState()));
        showFullScreen();
        return;
    }
    if (Qt::WindowStates(StateBeforeFullScreen()) & Qt::WindowMaximized) {
        showMaximized();
        return;
    }
    showNormal();
    QScreen* screen = this->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QRect frame = frameGeometry();
    // If the frame is too large in either direction, both are fitted to the screen. resize()
    // excludes the decoration, so that is subtracted: with 1920 x 1040 available, a 1936 x 1119
    // frame and a 1920 x 1080 widget, the decoration is 16 x 39 and the new size 1904 x 1001.
    if (available.width() < frame.width() || available.height() < frame.height())
        resize(available.width() - (frame.width() - width()), available.height() - (frame.height() - height()));
}
