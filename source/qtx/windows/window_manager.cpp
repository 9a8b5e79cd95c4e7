/*
 * Holds the application-wide window state: the main window, the control windows, registered tool
 * panels, dock spaces, last placements and some display switches. Other code reaches it through
 * the static Instance. A layout rebuild runs through TScopedInitEnd_RestoreWindowLayout: its
 * constructor has BeginBuildingLayout empty the windows, the caller then places panels, and its
 * destructor has EndBuildingLayout configure the windows and announce the end. The settings, the
 * tab bar switches and the blinking highlight work beside that path on the same object.
 */
#include "qtx/windows/window_manager.h"

#include "base/settings/auto_setting.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "base/threads/event_pumping.h"
#include "qtx/application/gui_application.h"
#include "qtx/docking/dock_site.h"
#include "qtx/docking/dock_space.h"
#include "qtx/docking/edge_tab_bar.h"
#include "qtx/docking/file_tab_group.h"
#include "qtx/docking/panel_frame.h"
#include "qtx/docking/tab_group.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/document.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/tool/windows/anti_flicker.h"
#include "qtx/windows/app_main_window.h"
#include "qtx/windows/control_window.h"
#include "qtx/windows/docker.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QTabBar>
#include <QTimeLine>

namespace {

// Set by the constructor and cleared by the destructor, so it is null outside the manager's life;
// the functions here that use Instance test for that.
TWindowManager* s_instance = nullptr;

// The persistent values of the window manager; reading them also makes the dock commands.
class TAutoSetting_TWindowManager : public TAutoSetting {
public:
    TAutoSetting_TWindowManager() : TAutoSetting(102, "TWindowManager") {}

protected:
    void ReadFromStream(TTaggedInputStream& stream) override
    {
        // Without a manager the stored values are passed over.
        if (TWindowManager* manager = TWindowManager::Instance())
            manager->ReadSettings(stream);
    }
    void WriteToStream(TTaggedOutputStream& stream) override
    {
        if (TWindowManager* manager = TWindowManager::Instance())
            manager->WriteSettings(stream);
    }
};

TAutoSetting_TWindowManager gWindowManagerSetting;

} // namespace

TWindowManager::TWindowManager(QObject* parent) : QObject(parent)
{
    s_instance = this;
    qRegisterMetaType<int>("EDockPosition");
    qRegisterMetaType<TDockLocation>("TDockLocation");
    // Names count from 1 while window indexes count from 0: index 0 is "Control Window #1", index
    // 3 is "Control Window #4".
    for (int number = 1; number <= 4; ++number)
        m_defaultControlWindowNames.append(tr("Control Window #%1").arg(number));
    m_controlWindowNames = m_defaultControlWindowNames;
}

TWindowManager::~TWindowManager()
{
    delete m_docker;
    // Cleared only by the object it points to, so destroying an older manager does not unregister
    // a newer one.
    if (s_instance == this)
        s_instance = nullptr;
}

TWindowManager* TWindowManager::Instance()
{
    return s_instance;
}

void TWindowManager::AddDockSpace(TDockSpace* space)
{
    // A space listed twice would have its frames counted twice in ShownDockedFrameCount.
    if (!m_dockSpaces.contains(space))
        m_dockSpaces.append(space);
}

void TWindowManager::RemoveDockSpace(TDockSpace* space)
{
    m_dockSpaces.removeOne(space);
}

void TWindowManager::SetMainWindow(TAppMainWindow* window, TDockSite* site)
{
    m_mainWindow = window;
    m_mainDockSite = site;
    // Lets the manager delete tool panels that have no parent once the window is gone. A null
    // window only resets the pointers.
    if (window)
        connect(window, &QObject::destroyed, this, &TWindowManager::_MainWindowDestroyed);
}

void TWindowManager::SetBackstageGroup(TFileTabGroup* group)
{
    m_backstageGroup = group;
}

TFileTabGroup* TWindowManager::BackstageGroup() const
{
    return m_backstageGroup;
}

TAbstractTabPanel* TWindowManager::RegisterToolPanel(const QByteArray& key, TAbstractTabPanel* panel)
{
    // The widget is stored rather than the panel interface, because a QPointer can follow a
    // QObject and turns null when it is deleted. A second call with the same key replaces the
    // first.
    m_toolPanels.insert(key, panel ? panel->Widget() : nullptr);
    return panel;
}

TAbstractTabPanel* TWindowManager::FindRegisteredToolPanel(const QByteArray& key) const
{
    QWidget* widget = m_toolPanels.value(key);
    // Casts back from the widget to the interface. An unknown key and a panel that has since been
    // deleted both give null.
    return widget ? dynamic_cast<TAbstractTabPanel*>(widget) : nullptr;
}

QList<QWidget*> TWindowManager::GetRegisteredToolPanelWidgets() const
{
    QList<QWidget*> widgets;
    for (const QPointer<QWidget>& widget : m_toolPanels)
        if (widget)
            widgets.append(widget);
    return widgets;
}

// The main window comes first, then the existing control windows by index; CaptureLayout stores
// its records in this order.
QList<TWorkspace*> TWindowManager::GetWorkspaces() const
{
    QList<TWorkspace*> workspaces;
    if (m_mainWindow)
        workspaces.append(m_mainWindow);
    for (const QPointer<QWidget>& window : m_controlWindows)
        if (auto* control = qobject_cast<TControlWindow*>(window.data()))
            workspaces.append(control);
    return workspaces;
}

// Gives null for an index out of range, and also for a window not made yet unless `create` is set.
TControlWindow* TWindowManager::GetControlWindow(int index, bool create)
{
    if (index < 0 || index >= int(std::size(m_controlWindows)))
        return nullptr;
    auto* window = qobject_cast<TControlWindow*>(m_controlWindows[index].data());
    if (!window && create) {
        const QSet<QByteArray> tags = m_mainDockSite ? m_mainDockSite->ControlWindowTags() : QSet<QByteArray>();
        window = new TControlWindow(m_mainWindow, index, tags);
        // A new control window starts hidden; showing it is left to the caller.
        window->hide();
        m_controlWindows[index] = window;
    }
    return window;
}

void TWindowManager::SetControlWindowNames(const QStringList& names)
{
    // Brings the list to exactly four: extra names are cut and missing ones take the default of
    // their position, so "A", "B" becomes "A", "B" and the defaults #3 and #4.
    m_controlWindowNames = names.mid(0, 4);
    while (m_controlWindowNames.size() < 4)
        m_controlWindowNames.append(m_defaultControlWindowNames.value(int(m_controlWindowNames.size())));
    for (int index = 0; index < 4; ++index) {
        // The commands of control windows 0 to 3 have the keys 16 to 19. value() gives null for
        // one that does not exist, which is then skipped.
        if (QAction* command = m_commands.value(16 + index)) {
            command->setText(m_controlWindowNames.at(index));
            command->setVisible(true);
        }
        // Passes false so that renaming does not create windows.
        if (TControlWindow* window = GetControlWindow(index, false))
            window->setWindowTitle(m_controlWindowNames.at(index));
    }
    emit signalUpdatedControlWindowNames();
}

// The pointer leads into the hash itself: callers can edit the entry in place, but must not keep
// it across an insertion or the clearing in BeginBuildingLayout.
TPanelPlacement* TWindowManager::FindLastPlacement(const QByteArray& contentKey)
{
    const auto found = m_lastPlacements.find(contentKey);
    return found == m_lastPlacements.end() ? nullptr : &found.value();
}

// Must be matched by EndBuildingLayout, which lowers the count again and resets the flag.
void TWindowManager::BeginBuildingLayout(bool maximizeMainWindow)
{
    auto* application = TGuiApplication::GetInstance();
    if (application)
        ++application->State().layoutBuildingCount;
    m_buildingLayout = true;
    m_lastPlacements.clear();
    if (maximizeMainWindow && m_mainWindow) {
        m_mainWindow->showMaximized();
        // Handles the events caused by maximizing before the dock site is cleared, while user
        // input stays queued so that no click lands in a half-built layout.
        ProcessApplicationEvents("void TWindowManager::BeginBuildingLayout(bool)", 1,
                                 QEventLoop::ExcludeUserInputEvents);
    }
    if (m_mainWindow) {
        m_mainWindow->ClearDockSite();
        // The floating frames go; their panels live on without parent until the layout places them again.
        for (TPanelFrame* frame : m_mainWindow->findChildren<TPanelFrame*>()) {
            if (frame->isFake())
                continue;
            frame->hide();
            // Qt deletes a widget's children with it, so the panel has to leave the frame before
            // the frame is deleted.
            if (TAbstractTabPanel* panel = frame->panel())
                frame->LetGoOfPanel();
            delete frame;
        }
    }
    // Control windows are emptied and hidden but not deleted, so GetControlWindow finds the same
    // objects when the layout needs them again.
    for (int index = 0; index < int(std::size(m_controlWindows)); ++index)
        if (TControlWindow* window = GetControlWindow(index, false)) {
            window->ClearDockSite();
            window->hide();
        }
    // No frame deleted above may stay listed here.
    m_floatingFrames.clear();
}

// Second half of a rebuild. Returns the timer of the delayed activation, or null without a main
// window.
TSingleShotTimer* TWindowManager::EndBuildingLayout()
{
    if (m_mainDockSite)
        m_mainDockSite->DockSpace()->UpdateStretchFactors();
    // Cleared before the windows are configured, so that the calls below already run outside the
    // rebuild.
    m_buildingLayout = false;
    if (m_mainWindow)
        m_mainWindow->ApplyDocumentKind(0);
    auto* application = TGuiApplication::GetInstance();
    // Stays 0 when there is no active view, no document or no factory, the same value
    // ApplyDocumentKind received above.
    int type = 0;
    if (application)
        if (TDocView* view = application->GetActiveView())
            if (TDocument* document = view->GetDocument(); document && document->GetFactory())
                type = document->GetFactory()->GetKindId();
    ConfigureMainWindowsForDocumentType(type);
    // Rebuilds can nest, and only the outermost one reports the end: going from 2 to 1 is silent,
    // from 1 to 0 emits the signal. The test above 0 keeps the count from turning negative.
    if (application && application->State().layoutBuildingCount > 0)
        if (--application->State().layoutBuildingCount == 0)
            emit application->signalGeneralWindowLayoutEnded();
    if (!m_mainWindow)
        return nullptr;
    // Activation waits for the event loop, so it happens after the running rebuild code has
    // returned.
    return TSingleShotTimer::CallLater(m_mainWindow, "_ActActivateWindow", kDelay0ms);
}

void TWindowManager::ConfigureMainWindowsForDocumentType(int documentType)
{
    // A depth rather than a flag, so a nested broadcast does not mark the outer one as finished.
    ++m_broadcastDepth;
    for (TWorkspace* workspace : GetWorkspaces())
        workspace->ConfigureForDocumentType(documentType);
    --m_broadcastDepth;
}

void TWindowManager::SetAfterClosingTab(int mode)
{
    if (mode == m_afterClosingTab)
        return;
    m_afterClosingTab = mode;
    // The rule for tab groups is set even without a main window; the loop below only brings the
    // existing file tab bars in line.
    TTabGroup::SetAfterClosingTabRule(mode);
    if (!m_mainWindow)
        return;
    // Mode 0 selects the previously used tab, 1 the left neighbour, and any other value the right
    // one.
    const auto behaviour = mode == 0   ? QTabBar::SelectPreviousTab
                           : mode == 1 ? QTabBar::SelectLeftTab
                                       : QTabBar::SelectRightTab;
    for (TFileTabGroup* group : m_mainWindow->findChildren<TFileTabGroup*>())
        if (auto* bar = qobject_cast<QTabBar*>(group->tg_tabBar()))
            bar->setSelectionBehaviorOnRemove(behaviour);
}

// Counts frames that are direct children of a registered dock space, visible and not windows of
// their own.
int TWindowManager::ShownDockedFrameCount() const
{
    // Counted from the frames themselves: a frame that switches between docked and floating while shown would make
    // a running count drift.
    int count = 0;
    for (const auto* space : m_dockSpaces)
        for (const auto* frame : space->findChildren<TPanelFrame*>(QString(), Qt::FindDirectChildrenOnly))
            if (frame->isVisible() && !frame->isWindow())
                ++count;
    return count;
}

void TWindowManager::_VisibleAndFloatingPanelFrame(TPanelFrame* frame)
{
    // Inserted before the signal, so receivers already find the frame in the set.
    m_floatingFrames.insert(frame);
    emit signalVisibleAndFloating(frame);
}

void TWindowManager::_HiddenWhileFloatingPanelFrame(TPanelFrame* frame)
{
    m_floatingFrames.remove(frame);
}

void TWindowManager::_BroadcastNewWindowTransparency()
{
    if (!m_mainWindow)
        return;
    for (TPanelFrame* frame : m_mainWindow->findChildren<TPanelFrame*>())
        frame->_UpdateTransparency();
}

// Only watches: the event goes on to the base filter and is not swallowed.
bool TWindowManager::eventFilter(QObject* object, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Floating frames are left out by the isWindow test. For a docked one that appears or
    // disappears, the edge bar holding its panel is redrawn.
    if (type == QEvent::Show || type == QEvent::Hide)
        if (auto* frame = qobject_cast<TPanelFrame*>(object); frame && !frame->isWindow()) {
            if (m_mainDockSite && frame->panel())
                if (TEdgeTabBar* bar = m_mainDockSite->FindEdgeTabBar(frame->panel()))
                    bar->update();
            // TODO(qtx): also look for the frame's edge bar in the control windows.
        }
    return QObject::eventFilter(object, event);
}

void TWindowManager::_MainWindowDestroyed()
{
    // Panels released by BeginBuildingLayout can be without a parent, and then no other widget
    // would delete them. Those with a parent are left to it.
    for (const QPointer<QWidget>& widget : m_toolPanels)
        if (widget && !widget->parentWidget())
            delete widget.data();
}

// Blinks a translucent blue overlay over a rectangle in screen coordinates. The time line and the
// overlay are made on first use and then reused; durationMs must be above 0, as QTimeLine
// requires.
void TWindowManager::HiliteRect(const QRect& globalRect, int durationMs)
{
    if (!m_hiliteTimeLine) {
        m_hiliteTimeLine = new QTimeLine(1000, this);
        m_hiliteTimeLine->setFrameRange(0, 100);
        m_hiliteTimeLine->setEasingCurve(QEasingCurve::Linear);
        m_hiliteTimeLine->setUpdateInterval(40);
        connect(m_hiliteTimeLine, &QTimeLine::finished, this, &TWindowManager::_FinishedHilitingWidget);
        connect(m_hiliteTimeLine, &QTimeLine::valueChanged, this, &TWindowManager::_HiliteWidget);
    }
    // A running QTimeLine ignores start(), so a new request has to stop the old run first.
    m_hiliteTimeLine->stop();
    if (!m_hiliteOverlay) {
        m_hiliteOverlay = std::make_unique<QWidget>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        // Clicks pass through to whatever lies below the overlay.
        m_hiliteOverlay->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_hiliteOverlay->setAutoFillBackground(true);
        m_hiliteOverlay->setWindowOpacity(0.3);
        QPalette palette = m_hiliteOverlay->palette();
        palette.setColor(QPalette::All, m_hiliteOverlay->backgroundRole(), Qt::blue);
        m_hiliteOverlay->setPalette(palette);
    }
    m_hiliteTimeLine->setDuration(durationMs);
    m_hiliteTimeLine->start();
    m_hiliteOverlay->setGeometry(globalRect);
    m_hiliteOverlay->show();
}

void TWindowManager::_HiliteWidget(double value)
{
    if (!m_hiliteOverlay)
        return;
    // The value runs from 0 to 1 and is rounded to steps 0 to 10; even steps show the overlay, odd
    // ones hide it. For 0.12 the sum is 1.7, step 1, hidden; for 0.2 it is 2.5, step 2, shown.
    const int step = int(value * 10 + 0.5);
    m_hiliteOverlay->setVisible(step % 2 == 0);
}

// Needed because the last step, 10, is even and leaves the overlay visible.
void TWindowManager::_FinishedHilitingWidget()
{
    if (m_hiliteOverlay)
        m_hiliteOverlay->hide();
}

void TWindowManager::ReadSettings(TTaggedInputStream& stream)
{
    // The commands are made here, so SetControlWindowNames finds none to rename before the
    // settings are read.
    CreateCommands();
    // The names are not part of these settings; they start at their defaults until a window layout
    // brings its own.
    m_controlWindowNames = m_defaultControlWindowNames;
    m_isolatedToolTabVisible = stream.ReadBool(false, "IsTabOfIsolatedToolWindowsVisible3");
    m_animateAutoHide = stream.ReadBool(false, "AnimateAutoHideWindows3");
}

void TWindowManager::WriteSettings(TTaggedOutputStream& stream) const
{
    // The keys must stay identical to those in ReadSettings, or the stored value is not found
    // again.
    stream.WriteBool(m_isolatedToolTabVisible, "IsTabOfIsolatedToolWindowsVisible3");
    stream.WriteBool(m_animateAutoHide, "AnimateAutoHideWindows3");
}

void TWindowManager::_SetTabOfIsolatedToolWindowsVisible(bool state)
{
    if (state == m_isolatedToolTabVisible)
        return;
    // Stored before the update, so a tab group that asks for the switch while updating gets the
    // new value.
    m_isolatedToolTabVisible = state;
    UpdateLoneTabBars(false);
}

void TWindowManager::_SetTabOfSoloDocumentVisible(bool state)
{
    if (state == m_soloDocumentTabVisible)
        return;
    m_soloDocumentTabVisible = state;
    UpdateLoneTabBars(true);
}

// True visits only file tab groups, false only the other tab groups. Hidden groups are passed
// over.
void TWindowManager::UpdateLoneTabBars(bool fileGroups)
{
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* group = qobject_cast<TTabGroup*>(widget);
        if (!group || !group->isVisible() || (qobject_cast<TFileTabGroup*>(widget) != nullptr) != fileGroups)
            continue;
        group->UpdateTabBarVisibility();
    }
}

TScopedInitEnd_RestoreWindowLayout::TScopedInitEnd_RestoreWindowLayout(bool maximizeMainWindow)
{
    // Pending events are handled before updates are frozen, without user input. The manager is
    // looked up only afterwards, as those events may change it.
    ProcessApplicationEvents("TScopedInitEnd_RestoreWindowLayout::TScopedInitEnd_RestoreWindowLayout(bool)", 1,
                             QEventLoop::ExcludeUserInputEvents);
    TWindowManager* manager = TWindowManager::Instance();
    m_antiFlicker = std::make_unique<TScopedAntiFlicker>(kFreezeWindowUpdates,
                                                         manager ? manager->MainWindow() : nullptr, nullptr, 100);
    if (manager)
        manager->BeginBuildingLayout(maximizeMainWindow);
}

// Ends the rebuild first and releases the freeze last, so the user sees the finished arrangement
// and not the steps between.
TScopedInitEnd_RestoreWindowLayout::~TScopedInitEnd_RestoreWindowLayout()
{
    if (TWindowManager* manager = TWindowManager::Instance())
        manager->EndBuildingLayout();
    m_antiFlicker.reset();
}
