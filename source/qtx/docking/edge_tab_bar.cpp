/*
 * Turns pointer actions on an edge bar into requests to the dock site. Hovering, clicking and
 * dragging each go from a tab index through the key in the tab's data to the panel frame, so the
 * bar stores no panel pointers. mouseMoveEvent remembers the hovered tab and starts the timer, and
 * _OnTime checks the situation again before it shows anything. Hover and click leave a frame alone
 * while it is sliding; a drag slides the panel in and hands it to the window manager.
 */
#include "qtx/docking/edge_tab_bar.h"

#include "base/threads/event_pumping.h"

#include "qtx/docking/dock_model.h"
#include "qtx/docking/dock_site.h"
#include "qtx/docking/panel_frame.h"
#include "qtx/tool/transfer/drag_observer.h"
#include "qtx/windows/docker.h"
#include "qtx/windows/window_manager.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyleOption>
#include <QStylePainter>

namespace {

constexpr int kHoverDelayMs = 500;

} // namespace

TEdgeTabBar::TEdgeTabBar(QWidget* parent, TDockSite* dockSite, int side)
    : QTabBar(parent), m_dockSite(dockSite), m_side(side)
{
    // This sets the inherited field, which the parameter of the same name hides.
    this->side = side;
    setExpanding(false);
    // Without tracking, move events would arrive only while a button is held, and hovering would
    // never start the timer.
    setMouseTracking(true);
    setAutoFillBackground(true);
    setDrawBase(false);
    m_hoverTimer.setSingleShot(true);
    m_hoverTimer.setInterval(kHoverDelayMs);
    connect(&m_hoverTimer, &QTimer::timeout, this, &TEdgeTabBar::_OnTime);
    connect(this, &QTabBar::tabBarClicked, this, &TEdgeTabBar::_TabClicked);
    (new TDragObserver(this, SLOT(_DragStart(QWidget*, const QPoint&))))->setParent(this);
    static constexpr QTabBar::Shape kShapes[] = {RoundedWest, RoundedEast, RoundedNorth, RoundedSouth};
    // The shapes are listed in the order of the sides, and the clamp keeps the index inside the
    // array.
    setShape(kShapes[std::clamp(side, 0, 3)]);
    if (side < 2)
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Expanding);
    else
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    hide();
}

QByteArray TEdgeTabBar::KeyAt(int index) const
{
    // An index out of range has no tab data and gives an empty key.
    return tabData(index).toByteArray();
}

TPanelFrame* TEdgeTabBar::PanelFrameAt(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return m_dockSite->FindAutoHidePanelFrame(KeyAt(index));
}

int TEdgeTabBar::IndexOfKey(const QByteArray& key) const
{
    for (int i = 0; i < count(); ++i) {
        if (tabData(i) == QVariant(key))
            return i;
    }
    return -1;
}

int TEdgeTabBar::IndexOfFrame(const TPanelFrame* frame) const
{
    if (!frame || !frame->panel())
        return -1;
    return IndexOfKey(frame->panel()->m_id.key);
}

void TEdgeTabBar::mouseMoveEvent(QMouseEvent* event)
{
    const int tab = tabAt(event->pos());
    // The delay restarts only when the tab changes, so small movements within one tab do not
    // postpone the panel.
    if (tab != m_hoveredTab) {
        if (tab >= 0)
            m_hoverTimer.start();
        else
            m_hoverTimer.stop();
    }
    m_hoveredTab = tab;
    QTabBar::mouseMoveEvent(event);
}

void TEdgeTabBar::_OnTime()
{
    m_hoverTimer.stop();
    // The cursor is asked again because it may have left the bar without another move event here.
    // An open popup or modal dialog also prevents the panel from sliding out.
    const int tab = tabAt(mapFromGlobal(QCursor::pos()));
    if (tab >= 0 && tab == m_hoveredTab && !QApplication::activePopupWidget() && !QApplication::activeModalWidget()) {
        auto* frame = PanelFrameAt(tab);
        if (frame && !frame->IsProgressiveShowRunning() && !frame->IsProgressiveHideRunning() && frame->isHidden())
            m_dockSite->ShowAutoHidePanel(KeyAt(tab), true, true);
    }
    // With the hovered tab forgotten, the next movement starts the delay again even on the same
    // tab.
    m_hoveredTab = -1;
}

void TEdgeTabBar::_TabClicked(int index)
{
    auto* frame = PanelFrameAt(index);
    if (!frame || frame->IsProgressiveShowRunning() || frame->IsProgressiveHideRunning())
        return;
    // The frame's hidden state is passed as the wish to show it, which makes the click a toggle.
    m_dockSite->ShowAutoHidePanel(KeyAt(index), frame->isHidden(), true);
}

void TEdgeTabBar::_DragStart(QWidget*, const QPoint& position)
{
    // A press beside the tabs gives index -1, for which PanelFrameAt answers null.
    auto* frame = PanelFrameAt(tabAt(position));
    if (!frame || !frame->panel())
        return;
    TAbstractTabPanel* panel = frame->panel();
    SlideAutoHidePanel(panel, true, false);
    // Pending events are handled before the picture is taken. User input is held back, so no click
    // or movement is processed in between.
    ProcessApplicationEvents("void TEdgeTabBar::_DragStart(QWidget *, const QPoint &)", 2,
                             QEventLoop::ExcludeUserInputEvents);
    if (TWindowManager* manager = TWindowManager::Instance(); manager && panel->Widget()) {
        TFakePanelData data;
        data.image = panel->Widget()->grab();
        data.startPosition = QCursor::pos();
        // The offset runs from the cursor to the frame's top left corner: a frame at (100, 200)
        // and a cursor at (130, 210) give (-30, -10).
        data.offset = frame->mapToGlobal(QPoint(0, 0)) - data.startPosition;
        data.hiddenWidget = frame;
        data.cancelNearStart = true;
        manager->LetUserSetDockLocation(m_dockSite->DockSpace(), panel, 2, nullptr, 0, &data);
    }
    // The frame is looked up anew from the panel's widget, as the panel may have been docked
    // meanwhile. One that is still visible is hidden at once, unless it is already sliding in.
    if (auto* shown = PanelFrameOf(panel->Widget()); shown && shown->isVisible() && !shown->IsProgressiveHideRunning())
        shown->hide();
}

void TEdgeTabBar::paintEvent(QPaintEvent* event)
{
    // The set is filled before QTabBar paints, so code that reads it during painting sees the
    // current state.
    m_openTabPositions.clear();
    const bool vertical =
        shape() == RoundedWest || shape() == RoundedEast || shape() == TriangularWest || shape() == TriangularEast;
    for (int i = 0; i < count(); ++i) {
        auto* frame = PanelFrameAt(i);
        if (frame && frame->isVisible())
            m_openTabPositions.insert(vertical ? tabRect(i).top() : tabRect(i).left());
    }
    {
        // The painter lives in its own block because it must end before QTabBar::paintEvent opens
        // another one on this widget.
        QStylePainter painter(this);
        QStyleOption option;
        option.initFrom(this);
        // The base is drawn here over the whole bar, since setDrawBase(false) keeps QTabBar from
        // drawing it.
        option.rect = QRect(0, 0, width(), height());
        painter.drawPrimitive(QStyle::PE_FrameTabBarBase, option);
    }
    QTabBar::paintEvent(event);
}
