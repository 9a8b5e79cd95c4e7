// The window manager's operations that reveal, float, dock back, hide and maximize one tool window.

#include "base/threads/event_pumping.h"
#include "qtx/docking/dock_site.h"
#include "qtx/docking/dock_space.h"
#include "qtx/docking/dock_splitter.h"
#include "qtx/docking/panel_frame.h"
#include "qtx/docking/panel_frame_title_bar.h"
#include "qtx/docking/tool_panel.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/effects/eye_catcher.h"
#include "qtx/tool/effects/fading.h"
#include "qtx/tool/window_activation.h"
#include "qtx/tool/windows/anti_flicker.h"
#include "qtx/tool/windows/window_placement.h"
#include "qtx/windows/app_main_window.h"
#include "qtx/windows/window_manager.h"

#include <QApplication>
#include <QToolButton>

namespace {

constexpr int kEyeCatcherMs = 500;
// The caption of a floating frame is 19 pixels high and its border 2 wide.
const QPoint kContentOffset(2, 19);

// The search starts at the widget itself, so a widget that already is a T is its own result.
// Callers that need a strict ancestor pass parentWidget() instead. A null widget gives null.
template <class T>
T* AncestorOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* found = qobject_cast<T*>(w))
            return found;
    return nullptr;
}

// A null dockable stays null through the cast, so a factory result can be passed in unchecked.
TAbstractTabPanel* AsPanel(TAbstractDockable* dockable)
{
    return dynamic_cast<TAbstractTabPanel*>(dockable);
}

// Does nothing when the frame's title bar is of another class or absent. The visibility update has
// to follow the change of permission, as it works from the new setting.
void AllowFoldButton(TPanelFrame* frame, bool allowed)
{
    if (auto* bar = qobject_cast<TPanelFrameTitleBar*>(frame->titleBarWidget())) {
        bar->setFoldButtonAllowed(allowed);
        bar->updateButtonVisibility();
    }
}

void StartEyeCatcher(QWidget* widget)
{
    if (widget)
        new TEyeCatcher(widget, false, kEyeCatcherMs);
}

} // namespace

// The lookup goes through the factory's CreateTabPanel with the registered entry. The result is
// null without a factory, without a panel, or when the panel's widget is not a TToolPanel.
TToolPanel* TWindowManager::FindToolPanelByName(const char* key)
{
    const TContentEntry entry = ContentRegistry().value(key);
    if (!m_dockFactories.tabPanelFactory)
        return nullptr;
    TAbstractDockable* dockable = m_dockFactories.tabPanelFactory->CreateTabPanel(entry, nullptr);
    return dockable ? qobject_cast<TToolPanel*>(dockable->Widget()) : nullptr;
}

// Answers 1 when there is no panel or it is not visible, 2 when it is visible, and 3 when it is
// also active. The dock status is zeroed before anything can fail, so the caller reads 0 when no
// panel was found, but the real dock state for a panel that is merely hidden.
int TWindowManager::GetToolPanelState(const char* key, int* dockStatus)
{
    if (dockStatus)
        *dockStatus = 0;
    const TContentEntry entry = ContentRegistry().value(key);
    TAbstractTabPanel* panel = m_dockFactories.tabPanelFactory
                                   ? AsPanel(m_dockFactories.tabPanelFactory->CreateTabPanel(entry, nullptr))
                                   : nullptr;
    if (!panel)
        return 1;
    if (dockStatus)
        *dockStatus = panel->DockState();
    QWidget* widget = panel->Widget();
    if (!widget || !widget->isVisible())
        return 1;
    // This catches a panel whose own widget is the active window, even when no widget inside it
    // holds the focus.
    if (panel->DockState() == 3 && QApplication::activeWindow() == widget)
        return 3;
    // Walks from the focus widget up through its parents. A dialog's parentWidget() is its owner,
    // so focus in a dialog opened from the panel counts as well. With no focus widget the loop is
    // skipped and the answer is 2.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (w == widget)
            return 3;
    return 2;
}

// Tries the least disturbing way first: an auto-hide panel already on screen, then a panel the
// main dock site can reveal, then docking at the last recorded place, and finally a floating
// frame. Null means that no panel could be obtained for the key.
TAbstractTabPanel* TWindowManager::RevealToolPanel(const char* key, BEyeCatcher eyeCatcher)
{
    const TContentEntry entry = ContentRegistry().value(key);
    TContent content;
    content.entry = entry;
    // TODO(qtx): try the dock sites of the control windows first, in index order.
    if (m_mainDockSite) {
        // An auto-hide panel that is already visible is returned as it is, without activation or
        // eye catcher.
        if (TAbstractTabPanel* shown = m_mainDockSite->AutoHidePanels().value(entry.id.key);
            shown && shown->Widget() && shown->Widget()->isVisible())
            return shown;
        if (TAbstractTabPanel* panel = RevealDockedToolPanel(m_mainDockSite, content, eyeCatcher))
            return panel;
    }
    if (!m_dockFactories.tabPanelFactory)
        return nullptr;
    bool deferred = false;
    TAbstractTabPanel* panel = AsPanel(m_dockFactories.tabPanelFactory->CreateTabPanel(entry, &deferred));
    if (!panel)
        return nullptr;
    // A panel last recorded as floating skips DockBack and floats again. For the others floating
    // is the fallback when DockBack finds no place.
    const TPanelPlacement* placement = FindLastPlacement(entry.id.key);
    if (!(placement && placement->floating) && DockBack(panel, false))
        return panel;
    // The point (0, 0) stands for "no position given" and lets FloatPanel choose one. Its result
    // is ignored on purpose: it is null for a panel that already floats, and the window taken from
    // the widget below is still brought to the front in that case.
    FloatPanel(m_mainWindow, panel, QPoint(0, 0), true);
    QWidget* window = panel->Widget() ? panel->Widget()->window() : nullptr;
    if (window) {
        ActivateWindowOf(window, true);
        if (eyeCatcher)
            StartEyeCatcher(window);
    }
    return panel;
}

TAbstractTabPanel* TWindowManager::RevealDockedToolPanel(TDockSite* site, const TContent& content,
                                                         BEyeCatcher eyeCatcher)
{
    if (!site)
        return nullptr;
    // While one tab group is maximized the other groups are hidden, so a panel revealed in one of
    // them would stay out of sight. Pending events are handled before the reveal, with user input
    // held back so that no click or key press interferes halfway.
    if (RestoreMaximizedTabGroup(site))
        ProcessApplicationEvents("TAbstractTabPanel *RevealDockedToolPanel(TDockSite *, const TContent &, BEyeCatcher)",
                                 5, QEventLoop::ExcludeUserInputEvents);
    // Auto-hide panels are tried before docked ones; null from both steps tells the caller that
    // this site does not hold the panel.
    if (TAbstractTabPanel* panel = site->ShowAutoHidePanel(content.entry.id.key, true, true))
        return panel;
    return site->RevealPanel(content.entry.id.key, eyeCatcher);
}

// Takes one of two routes: a panel framed inside a dock site keeps its frame, which becomes a
// window, while a panel in a dock space is undocked and put into a frame. contentPos is where the
// content should appear on the screen, and (0, 0) means no wish. Null means the panel already
// floats or no frame could be had.
TPanelFrame* TWindowManager::FloatPanel(QWidget* parentWindow, TAbstractTabPanel* panel, const QPoint& contentPos,
                                        bool fadeIn)
{
    if (!panel)
        return nullptr;
    QWidget* widget = panel->Widget();
    const bool explicitPosition = contentPos != QPoint(0, 0);
    if (TPanelFrame* frame = widget ? PanelFrameOf(widget) : nullptr) {
        if (frame->isWindow())
            return nullptr;
        // The old position and the dock site are read before setFloating, while the frame still
        // sits in the site.
        const QPoint start = explicitPosition ? contentPos - kContentOffset : frame->mapToGlobal(QPoint(0, 0));
        TDockSite* site = AncestorOf<TDockSite>(widget);
        const int side = site ? site->RemoveAutoHidePanel(panel, 0) : -1;
        frame->setFloating(true);
        AllowFoldButton(frame, true);
        // Without a wished position the frame moves 20 pixels away from the edge it was attached
        // to, so that the change is visible. From side 1 a frame at (1500, 300) goes to (1480,
        // 320). A side outside 0 to 3, such as the -1 used when there is no site, gives no offset.
        static const QPoint kSideOffsets[] = {{20, 20}, {-20, 20}, {20, 20}, {20, -20}};
        const QPoint offset = !explicitPosition && side >= 0 && side <= 3 ? kSideOffsets[side] : QPoint();
        frame->move(start + offset);
        KeepWindowOnScreen(frame);
        frame->show();
        ActivateWindowOf(frame, true);
        return frame;
    }
    // Start position for a panel that is in no dock space, when the caller gave none.
    QPoint position(100, 100);
    if (TDockSpace* space = AncestorOf<TDockSpace>(widget)) {
        {
            // The inner block ends the freeze before the floating frame is created and shown.
            const TScopedAntiFlicker antiFlicker(kFreezeWindowUpdates, space, nullptr, 100);
            // The position must be read before Undock takes the widget out of the space;
            // afterwards it would no longer tell where the panel was docked.
            position = widget->mapToGlobal(QPoint(0, 0)) + QPoint(20, 20);
            space->Undock(panel, 1, false);
            space->UpdateStretchFactors();
            if (TDockSite* site = AncestorOf<TDockSite>(space))
                site->UpdateMargins();
        }
        // TODO(qtx): close a control window whose dock space and edges became empty.
    }
    if (explicitPosition)
        position = contentPos;
    // The lookup at the top found no frame, so one found now comes from the undocking above.
    // Otherwise the factory builds one.
    TPanelFrame* frame = widget ? PanelFrameOf(widget) : nullptr;
    if (!frame && m_dockFactories.panelFrameFactory)
        frame = m_dockFactories.panelFrameFactory->CreatePanelFrame(parentWindow, panel);
    if (!frame)
        return nullptr;
    // The size is set before the frame is placed, so that KeepWindowOnScreen works with the final
    // extent.
    if (widget)
        frame->resize(widget->size());
    // Only a wished position refers to the content and needs the caption and border taken off:
    // content at (300, 200) puts the frame at (298, 181). The default positions already mean the
    // frame's corner.
    if (explicitPosition)
        position -= kContentOffset;
    frame->setFloating(true);
    AllowFoldButton(frame, true);
    frame->move(position);
    KeepWindowOnScreen(frame);
    if (fadeIn) {
        new TFadeDriver(frame, 600, 0.0, 1.0);
    } else {
        // Full opacity is set before showing, so that a reused frame does not keep an opacity from
        // earlier.
        frame->setWindowOpacity(1.0);
        frame->show();
    }
    ActivateWindowOf(frame, true);
    return frame;
}

// Turns the panel's last recorded placement into a dock location and docks it there. The recorded
// tab group is preferred, then the splitter, then the previous and the next neighbour. False means
// the dock space or all of these anchors are gone, and then nothing has been changed. With
// testOnly the method stops once a place is found.
bool TWindowManager::DockBack(TAbstractTabPanel* panel, bool testOnly)
{
    if (!panel)
        return false;
    // A copy, because sizes points into it until the Dock call is done.
    TPanelPlacement record;
    if (const TPanelPlacement* found = FindLastPlacement(panel->m_id.key))
        record = *found;
    TDockSpace* target = nullptr;
    for (TDockSpace* space : m_dockSpaces)
        if (space->m_key == record.dockSpaceKey) {
            target = space;
            break;
        }
    if (!target)
        return false;
    TDockLocation location;
    location.placement = -100;
    const QList<int>* sizes = nullptr;
    const bool horizontal = record.orientation == 1;
    // The empty key is refused first, so that "no neighbour recorded" cannot match an area whose
    // own key is empty.
    auto areaWithKey = [&](const QByteArray& key) -> TAbstractDockArea* {
        if (key.isEmpty())
            return nullptr;
        if (TAbstractTabGroup* group = target->FindTabGroup(key))
            return group;
        if (TAbstractSplitter* splitter = target->FindSplitter(key))
            return splitter;
        if (TAbstractCenter* center = target->Center(); center && center->m_key == key)
            return center;
        return nullptr;
    };
    if (TAbstractTabGroup* group = record.tabGroupKey.isEmpty() ? nullptr : target->FindTabGroup(record.tabGroupKey)) {
        location.area = group;
        location.side = 4;
        // A recorded index is used as it is, so tab 2 gives placement 2; a negative one is
        // replaced by -97.
        location.placement = record.tabIndex >= 0 ? record.tabIndex : -97;
    } else if (TAbstractSplitter* splitter =
                   record.splitterKey.isEmpty() ? nullptr : target->FindSplitter(record.splitterKey)) {
        location.area = splitter;
        location.side = horizontal ? 0 : 2;
        location.index = record.position;
        sizes = &record.sizes;
    } else if (TAbstractDockArea* previous = areaWithKey(record.previousKey)) {
        location.area = previous;
        // The previous neighbour uses side 1 or 3 and the next one 0 or 2, so the panel lands on
        // opposite sides of the two. With orientation 1 and only a next neighbour left, the side
        // is 0.
        location.side = horizontal ? 1 : 3;
        sizes = &record.sizes;
    } else if (TAbstractDockArea* next = areaWithKey(record.nextKey)) {
        location.area = next;
        location.side = horizontal ? 0 : 2;
        sizes = &record.sizes;
    } else {
        // TODO(qtx): an empty dock space of a control window takes the panel as a whole.
        return false;
    }
    if (testOnly)
        return true;
    {
        const TScopedAntiFlicker antiFlicker(kFreezeWindowUpdates, target, nullptr, 100);
        // An area that does not sit directly in a splitter is replaced by the dock space itself;
        // side, index and placement stay as resolved.
        if (location.area->m_widget && !qobject_cast<TDockSplitter*>(location.area->m_widget->parentWidget()))
            location.area = target;
        if (TPanelFrame* frame = panel->Widget() ? PanelFrameOf(panel->Widget()) : nullptr) {
            // The frame must release the panel before it is deleted, since deleting a Qt widget
            // deletes its children too.
            frame->LetGoOfPanel();
            delete frame;
        }
        // An empty size list is passed as null, the same as no recorded sizes.
        target->Dock(panel, location, nullptr, sizes && !sizes->isEmpty() ? sizes : nullptr);
        if (panel->Widget())
            ActivateWindowOf(panel->Widget(), true);
    }
    // Started after the block, when the freeze of the dock space has ended.
    StartEyeCatcher(panel->Widget());
    return true;
}

// A framed panel stays in its frame: a floating frame is closed, one inside a dock site is only
// hidden. A panel in a dock space is undocked. A panel in neither is left alone.
void TWindowManager::HidePanel(TAbstractTabPanel* panel)
{
    if (!panel || !panel->Widget())
        return;
    QWidget* widget = panel->Widget();
    if (TPanelFrame* frame = PanelFrameOf(widget)) {
        if (frame->isWindow())
            frame->close();
        else
            frame->hide();
        return;
    }
    if (TDockSpace* space = AncestorOf<TDockSpace>(widget)) {
        const TScopedAntiFlicker antiFlicker(kFreezeWindowUpdates, space, nullptr, 100);
        space->Undock(panel, 1, false);
    }
}

void TWindowManager::HideToolPanel(const char* key)
{
    if (TAbstractTabPanel* panel = FindRegisteredToolPanel(key))
        HidePanel(panel);
}

// No flag records the maximized state; it is read from the widgets. The area counts as maximized
// when it is visible while another tab group, or the centre, of the same dock space has been
// hidden.
bool TWindowManager::IsTabGroupMaximized(const TAbstractDockArea* area) const
{
    if (!area || !area->m_widget || !area->m_widget->isVisible())
        return false;
    TDockSpace* space = AncestorOf<TDockSpace>(area->m_widget->parentWidget());
    if (!space)
        return false;
    // isHidden() is also true for a widget that was never shown. Qt sets the explicit attribute
    // once show or hide has been called, which singles out the groups hidden on purpose.
    for (TAbstractTabGroup* group : space->TabGroups())
        if (group->TAbstractDockArea::m_widget && group->TAbstractDockArea::m_widget->isHidden() &&
            group->TAbstractDockArea::m_widget->testAttribute(Qt::WA_WState_ExplicitShowHide))
            return true;
    if (dynamic_cast<const TAbstractCenter*>(area))
        return false;
    TAbstractCenter* center = space->Center();
    return center && center->TAbstractDockArea::m_widget && center->TAbstractDockArea::m_widget->isHidden() &&
           center->TAbstractDockArea::m_widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

// Maximizes by hiding everything else in the dock space and restores by showing it again. Answers
// the new state, true for maximized, and false when the area has no widget or lies in no dock
// space.
bool TWindowManager::ToggleMaximizeTabGroup(TAbstractDockArea* area)
{
    if (!area || !area->m_widget)
        return false;
    TDockSpace* space = AncestorOf<TDockSpace>(area->m_widget->parentWidget());
    if (!space)
        return false;
    const TScopedAntiFlicker antiFlicker(kFreezeWindowUpdates, m_mainWindow, nullptr, 100);
    // Read once before any change, because the state is derived from the same visibility that
    // setShown alters.
    const bool wasMaximized = IsTabGroupMaximized(area);
    bool changed = false;
    auto setShown = [&](QWidget* widget) {
        if (!widget)
            return;
        widget->setVisible(wasMaximized);
        changed = true;
    };
    TAbstractCenter* center = space->Center();
    if (center && center != area)
        setShown(center->TAbstractDockArea::m_widget);
    // A splitter that contains the area must stay visible, or the area would vanish with it. The
    // search also finds splitters of nested dock spaces, and the nearest-space test leaves those
    // out.
    for (TDockSplitter* splitter : space->findChildren<TDockSplitter*>())
        if (AncestorOf<TDockSpace>(splitter->parentWidget()) == space && !splitter->isAncestorOf(area->m_widget))
            setShown(splitter);
    for (TAbstractTabGroup* group : space->TabGroups())
        if (group != area)
            setShown(group->TAbstractDockArea::m_widget);
    if (!changed && m_mainWindow) {
        // Alone in the edit area's dock space, the group fills the main window instead.
        // TODO(qtx): toggle the main window's edit area as the centre of the main dock space.
    }
    return !wasMaximized;
}

// Answers true only when a maximized area was found and restored, which tells the caller that the
// layout has changed. The search ends at the first hit, as one toggle shows all the areas that
// were hidden.
bool TWindowManager::RestoreMaximizedTabGroup(TDockSite* site)
{
    if (!site)
        return false;
    TDockSpace* space = site->DockSpace();
    if (TAbstractCenter* center = space->Center(); center && IsTabGroupMaximized(center)) {
        ToggleMaximizeTabGroup(center);
        return true;
    }
    for (TAbstractTabGroup* group : space->TabGroups())
        if (IsTabGroupMaximized(group)) {
            ToggleMaximizeTabGroup(group);
            return true;
        }
    return false;
}

// The click is not connected here; that is left to the caller. The parent owns the button, and
// without a parent the caller does.
QToolButton* TWindowManager::CreateMaximizeButton(QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // TODO(qtx): recolour the icon for the widget's theme.
    button->setIcon(GetNamedIcon("titlebar_maximize 16"));
    return button;
}
