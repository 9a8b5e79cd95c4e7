/*
 * Implements the frame around a dockable panel, which is either a floating window or a child that
 * slides in and out at an edge of a dock site. Size, geometry and the caption and transparency
 * options are kept in a global table under the panel's content key, so they outlive the frame.
 * Hiding writes to that table, and showing or floating reads from it. Moving the mouse in and out
 * drives the caption and the opacity of a floating frame, while event() handles dragging by the
 * title area. A fake frame leaves out the dragging, the resizing and the link to the window
 * manager.
 */
#include "qtx/docking/panel_frame.h"

#include "base/threads/event_pumping.h"
#include "qtx/docking/dock_model.h"
#include "qtx/docking/dock_site.h"
#include "qtx/docking/dock_space.h"
#include "qtx/docking/panel_frame_layout.h"
#include "qtx/docking/panel_frame_memento.h"
#include "qtx/docking/panel_frame_title_bar.h"
#include "qtx/tool/effects/widget_mover.h"
#include "qtx/windows/widget_resize_handler.h"
#include "qtx/windows/window_manager.h"

#include <QAction>
#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QSizeGrip>
#include <QStyleOptionDockWidget>
#include <QStyleOptionFrame>
#include <QTimer>

namespace {

// A size counts only together with a saved geometry. Negative sides, as in a default QSize, and 0
// x 0 mean that nothing was remembered.
bool HasRememberedSize(const TPanelFrameGlobalMemento& memento)
{
    const QSize& size = memento.size;
    return !memento.geometry.isEmpty() && size.width() >= 0 && size.height() >= 0 &&
           !(size.width() == 0 && size.height() == 0);
}

QPoint Rounded(const QPointF& point)
{
    return point.toPoint();
}

} // namespace

// One value for all frames, handed out by reference. Writing to it changes no window by itself; it
// takes effect the next time a frame sets or fades its opacity.
int& TPanelFrame::TransparencyPercent()
{
    static int percent = 10;
    return percent;
}

// The default of 10 percent gives (100 - 10) * 0.01 = 0.9.
double TPanelFrame::TargetOpacity()
{
    return double((100.0f - float(TransparencyPercent())) * 0.01f);
}

// An unknown key gives a default memento. Unlike globalMemento(), this does not look at the
// features of a panel.
TPanelFrameGlobalMemento TPanelFrame::GlobalMementoOf(const QByteArray& contentKey)
{
    return PanelFrameGlobalMementos().value(contentKey);
}

// Saves the whole table on each call, so changes to several fields belong in one memento and one
// call.
void TPanelFrame::SetGlobalMementoOf(const QByteArray& contentKey, const TPanelFrameGlobalMemento& memento)
{
    PanelFrameGlobalMementos().insert(contentKey, memento);
    SavePanelFrameGlobalMementos();
}

// The layout and the action must exist before setPanel(), because setting the window title leads
// to changeEvent(), which uses both.
TPanelFrame::TPanelFrame(QWidget* parent, TAbstractTabPanel* panel, bool fake)
    : QWidget(parent), m_layout(new TPanelFrameLayout(this)), m_toggleViewAction(new QAction(this)), m_fake(fake)
{
    m_layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    if (!fake)
        new TWidgetResizeHandler(this);
    m_toggleViewAction->setCheckable(true);
    m_toggleViewAction->setText(windowTitle());
    connect(m_toggleViewAction, &QAction::triggered, this, &TPanelFrame::_ToggleView);
    updateButtons();
    setAttribute(Qt::WA_MacAlwaysShowToolWindow, false);
    if (panel)
        setPanel(panel);
    setAutoFillBackground(true);
    if (!fake) {
        m_sizeGrip = new QSizeGrip(this);
        m_sizeGrip->resize(m_sizeGrip->sizeHint());
        if (TWindowManager* manager = TWindowManager::Instance()) {
            // These connections are resolved by name at run time. Renaming a signal or slot breaks
            // them without a compile error.
            connect(this, SIGNAL(signalVisibleAndFloating(TPanelFrame*)), manager,
                    SLOT(_VisibleAndFloatingPanelFrame(TPanelFrame*)));
            connect(this, SIGNAL(signalClosedWhileFloating(TPanelFrame*)), manager,
                    SLOT(_HiddenWhileFloatingPanelFrame(TPanelFrame*)));
            installEventFilter(manager);
        }
    }
}

TPanelFrame::~TPanelFrame()
{
    // TODO(qtx): leave the window manager's set of panel frames.
    if (m_fade)
        m_fade->stop();
}

// The panel must not be null, though its widget may be; the content role of the layout then stays
// as it was.
void TPanelFrame::setPanel(TAbstractTabPanel* panel)
{
    m_panel = panel;
    if (panel->Widget())
        m_layout->setWidgetForRole(TPanelFrameLayout::Content, panel->Widget());
    setWindowTitle(panel->Caption(0));
}

void TPanelFrame::setTitleBarWidget(QWidget* bar)
{
    // The bar is remembered apart from the layout, because hiding the caption takes it out of the
    // layout and showing it puts it back.
    m_titleBar = bar;
    m_layout->setWidgetForRole(TPanelFrameLayout::TitleBar, bar);
}

// Empty without a panel, so code that writes to the global table checks for a panel first.
QByteArray TPanelFrame::PanelKey() const
{
    return m_panel ? m_panel->m_id.key : QByteArray();
}

// Has to run again whenever the title bar, the features or the style change.
void TPanelFrame::updateButtons()
{
    QStyleOptionDockWidget option;
    option.initFrom(this);
    option.title = m_title;
    option.rect = m_layout->titleArea();
    option.closable = !m_fake && (m_features & kClosable);
    option.movable = !m_fake && (m_features & kMovable);
    option.floatable = !m_fake && (m_features & kFloatable);
    option.verticalTitleBar = m_layout->isVerticalTitleBar();
    // The frame's own buttons stand in for a title bar widget and stay hidden while the layout has
    // one.
    const bool captionless = !m_layout->widgetForRole(TPanelFrameLayout::TitleBar);
    if (auto* button = qobject_cast<QAbstractButton*>(m_layout->widgetForRole(TPanelFrameLayout::FloatButton))) {
        button->setIcon(style()->standardIcon(QStyle::SP_TitleBarNormalButton, &option, this));
        button->setVisible(option.floatable && captionless);
        button->setAccessibleName(tr("Float"));
    }
    if (auto* button = qobject_cast<QAbstractButton*>(m_layout->widgetForRole(TPanelFrameLayout::CloseButton))) {
        button->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, &option, this));
        button->setVisible(option.closable && captionless);
        button->setAccessibleName(tr("Close"));
    }
    m_layout->invalidate();
}

// Changing the window flags hides a widget and can turn it from a child into a window or back. The
// frame is therefore hidden first and shown again at the end, unless it was hidden before. A null
// rect keeps the present geometry.
void TPanelFrame::setWindowState(bool floating, bool unplug, const QRect& rect)
{
    const bool wasWindow = isWindow();
    // Read before anything changes. isHidden() is used instead of isVisible() so that a frame
    // under a hidden parent is shown again too and appears together with that parent.
    const bool wasHidden = isHidden();
    if (isVisible())
        hide();
    int flags = m_fake ? 0x80D : floating ? 0x80B : 0x800;
    if (unplug)
        flags |= 0x400;
    if (!floating)
        flags |= 0x12;
    setWindowFlags(Qt::WindowFlags(flags));
    if (!rect.isNull())
        setGeometry(rect);
    updateButtons();
    if (!wasHidden)
        show();
    // Sent only on a real change between child and window, not when merely the flags were set
    // anew.
    if (floating != wasWindow)
        emit signalTopLevelChanged(floating);
}

void TPanelFrame::setFloating(bool floating)
{
    // A drag computes its positions for the old state, on the screen or in the parent, so it must
    // not run on through the switch.
    if (m_drag && !m_fake)
        EndDrag();
    setWindowState(floating, false, {});
    if (floating) {
        // One negative coordinate resets both: a frame at (-5, 200) goes to (0, 0).
        if (pos().x() < 0 || pos().y() < 0)
            move(0, 0);
        setAttribute(Qt::WA_Moved, false);
        if (!m_fake) {
            // The options belong to the content, so a newly floating frame takes them over from
            // the table.
            const TPanelFrameGlobalMemento memento = globalMemento();
            m_autoTransparent = memento.autoTransparent;
            const double opacity = m_autoTransparent ? TargetOpacity() : 1.0;
            if (!qFuzzyCompare(windowOpacity(), opacity))
                setWindowOpacity(opacity);
            setAutoHideCaptionBar(memento.autoHideCaptionBar);
        }
    }
    // Comes last, since hiding the frame during the switch has already written a state to the
    // placement in hideEvent().
    if (auto* manager = TWindowManager::Instance())
        if (TPanelPlacement* placement = manager->FindLastPlacement(PanelKey()))
            placement->floating = floating;
}

// Works only on a floating frame with a content widget. The order matters: the fold extent is
// taken from the size before the resize, and the unfolded size is recorded while the content is
// still visible.
void TPanelFrame::_Fold()
{
    if (!isFloating() || !m_panel || !m_panel->Widget())
        return;
    QWidget* content = m_panel->Widget();
    m_folded = !m_folded;
    m_layout->setFoldExtent(m_folded ? (m_layout->isVerticalTitleBar() ? height() : width()) : 0);
    // True only when folding, since the content is hidden when unfolding. The size to return to is
    // thus never overwritten with the folded one.
    if (content->isVisible())
        m_unfoldedSize = size();
    content->setVisible(!m_folded);
    if (m_sizeGrip)
        m_sizeGrip->setVisible(!m_folded);
    if (m_titleBar)
        m_titleBar->update();
    updateGeometry();
    // When unfolding, the content is visible again and the old size comes back. When folding, the
    // width stays and the height shrinks to what the layout needs without content: if that is 40 x
    // 20, a frame of 300 x 200 becomes 300 x 20.
    if (m_unfoldedSize.width() >= 0 && m_unfoldedSize.height() >= 0 && content->isVisible())
        resize(m_unfoldedSize);
    else if (m_folded)
        resize(m_layout->sizeFromContent({0, 0}).expandedTo({width(), 0}).boundedTo({width(), QWIDGETSIZE_MAX}));
    emit signalFolded(m_folded);
}

void TPanelFrame::setAutoHideCaptionBar(bool on)
{
    // A folded frame consists of little but its caption, so it is unfolded before the caption
    // goes. The pending events are handled at once, without user input, so that no click or key
    // can interfere halfway.
    if (on && m_folded) {
        _Fold();
        ProcessApplicationEvents("void TPanelFrame::setAutoHideCaptionBar(bool)", 3,
                                 QEventLoop::ExcludeUserInputEvents);
    }
    m_autoHideCaptionBar = on;
    if (!m_fake && m_panel) {
        TPanelFrameGlobalMemento memento = globalMemento();
        memento.autoHideCaptionBar = on;
        SetGlobalMementoOf(PanelKey(), memento);
    }
    // The layout lets go of the bar but m_titleBar keeps it. Having left the layout, the bar must
    // be hidden explicitly.
    m_layout->setWidgetForRole(TPanelFrameLayout::TitleBar, on ? nullptr : m_titleBar);
    if (on && m_titleBar)
        m_titleBar->hide();
}

// Runs some time after the mouse has left, when it may be back, so the cursor position is tested
// again. If any condition for hiding fails, the caption is put back.
void TPanelFrame::_UpdateCaptionVisibility()
{
    const bool away = !frameGeometry().contains(QCursor::pos());
    const bool hide = isFloating() && isVisible() && m_autoHideCaptionBar && away;
    m_layout->setWidgetForRole(TPanelFrameLayout::TitleBar, hide ? nullptr : m_titleBar);
    if (m_titleBar)
        m_titleBar->setVisible(!hide);
}

// The choice is stored for the content, and setFloating() reads it from there the next time.
void TPanelFrame::toggleAutoTransparency()
{
    m_autoTransparent = !m_autoTransparent;
    if (m_panel) {
        TPanelFrameGlobalMemento memento = globalMemento();
        memento.autoTransparent = m_autoTransparent;
        SetGlobalMementoOf(PanelKey(), memento);
    }
    _UpdateTransparency();
}

// Sets the opacity at once, whereas the mouse events fade it. A frame that is docked, hidden or
// under the cursor is fully opaque.
void TPanelFrame::_UpdateTransparency()
{
    const bool away = !frameGeometry().contains(QCursor::pos());
    const double opacity = isFloating() && isVisible() && m_autoTransparent && away ? TargetOpacity() : 1.0;
    if (!qFuzzyCompare(windowOpacity(), opacity))
        setWindowOpacity(opacity);
}

// Two animations would fight over the same property, so a running one is removed first. No start
// value is set: the new fade begins at the opacity reached so far and does not jump.
void TPanelFrame::FadeTo(double opacity, int durationMs)
{
    if (m_fade) {
        m_fade->stop();
        delete m_fade.data();
    }
    if (qFuzzyCompare(windowOpacity(), opacity))
        return;
    m_fade = new QPropertyAnimation(this, "windowOpacity", this);
    m_fade->setDuration(durationMs);
    m_fade->setEndValue(opacity);
    m_fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void TPanelFrame::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    // While the system menu is open, the mouse leaves and enters the frame on its way to the menu.
    // These events must not change the caption or the opacity.
    if (m_menuShowing || !isFloating())
        return;
    if (m_autoHideCaptionBar) {
        QWidget* shown = m_layout->widgetForRole(TPanelFrameLayout::TitleBar);
        if (!shown || !shown->isVisible()) {
            m_layout->setWidgetForRole(TPanelFrameLayout::TitleBar, m_titleBar);
            if (m_titleBar)
                m_titleBar->show();
        }
    }
    if (m_autoTransparent)
        FadeTo(1.0, 100);
}

void TPanelFrame::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (m_menuShowing || !isFloating())
        return;
    QWidget* shown = m_layout->widgetForRole(TPanelFrameLayout::TitleBar);
    // Hiding waits half a second and then checks the cursor again, so a brief slip over the border
    // does not make the caption flicker. With the frame as context object, the timer does nothing
    // once the frame is gone.
    if (m_autoHideCaptionBar && shown && shown->isVisible())
        QTimer::singleShot(500, this, &TPanelFrame::_UpdateCaptionVisibility);
    // TODO(qtx): stay opaque while a drag that started inside the frame or a context menu of one of its widgets runs.
    if (m_autoTransparent)
        FadeTo(TargetOpacity(), 400);
}

// Slides the frame between its resting place at an edge of the dock space and a place just
// outside. Does nothing unless a dock site is among the parents. While something is being docked,
// sliding in is refused but sliding out still works.
void TPanelFrame::showProgressive(bool show)
{
    TDockSite* site = nullptr;
    for (QWidget* widget = parentWidget(); widget && !site; widget = widget->parentWidget())
        site = qobject_cast<TDockSite*>(widget);
    if (!site)
        return;
    if (show && TWindowManager::Instance() && TWindowManager::Instance()->IsDocking())
        return;
    // Made on first use and connected only once, so each slide reports its end a single time.
    if (!m_mover) {
        m_mover = std::make_unique<TWidgetMover>();
        connect(m_mover.get(), &TWidgetMover::signalEndProgressiveShow, this, [this](QWidget* widget) {
            m_sliding = false;
            emit signalEndProgressiveShow(widget);
        });
        connect(m_mover.get(), &TWidgetMover::signalEndProgressiveHide, this, [this](QWidget* widget) {
            m_sliding = false;
            emit signalEndProgressiveHide(widget);
        });
    }
    const TPanelFrameGlobalMemento memento = globalMemento();
    const QSize s = m_restoreSizeOnShow && HasRememberedSize(memento) ? memento.size : size();
    const QSize area = site->DockSpace()->size();
    // Without a panel the side is 4, which matches no case below, so the frame has no offset to
    // slide by.
    const int edge = m_panel ? m_panel->m_autoHideSide : 4;
    // The resting place. Sides 0 and 2 rest at (0, 0). For side 1, an area 1000 wide and a frame
    // 200 wide give x = 1000 - 200 - 1 = 799, and the hidden place is 799 + 200 = 999. Side 3 does
    // the same with the heights.
    QPoint e;
    if (edge == 3)
        e = {0, area.height() - s.height() - 1};
    else if (edge == 1)
        e = {area.width() - s.width() - 1, 0};
    // A frame already on screen slides from where it stands, not from the computed resting place.
    const QPoint shown = isVisible() ? pos() : e;
    QPoint hidden = e;
    switch (edge) {
    case 0: hidden.rx() -= width(); break;
    case 1: hidden.rx() += width(); break;
    case 2: hidden.ry() -= height(); break;
    case 3: hidden.ry() += height(); break;
    default: break;
    }
    // Set before the start, so that an end signal, however early, has the last word on m_sliding.
    m_sliding = true;
    m_slidingIn = show;
    m_mover->Start(this, m_panel ? m_panel->Widget() : nullptr, hidden, shown, show);
}

void TPanelFrame::restoreSize()
{
    const TPanelFrameGlobalMemento memento = globalMemento();
    if (HasRememberedSize(memento))
        resize(memento.size);
    else
        adjustSize();
}

// Skipped while folded, as the folded size would replace the real one. Starting from the stored
// memento keeps the caption and transparency options.
void TPanelFrame::saveGlobalMemento()
{
    if (m_folded || !m_panel)
        return;
    TPanelFrameGlobalMemento memento = globalMemento();
    memento.geometry = saveGeometry();
    memento.size = size();
    SetGlobalMementoOf(PanelKey(), memento);
}

TPanelFrameGlobalMemento TPanelFrame::globalMemento() const
{
    const auto& table = PanelFrameGlobalMementos();
    // Searches instead of calling value(), because a missing entry must be told apart from a
    // stored one with default options.
    const auto found = table.constFind(PanelKey());
    if (found != table.constEnd())
        return found.value();
    // A panel that never floated takes its caption option from its own features.
    TPanelFrameGlobalMemento memento;
    memento.autoHideCaptionBar = m_panel && (m_panel->Features() & kDockAutoCaptionBar);
    return memento;
}

// The content widget is taken out of the frame's children, since deleting the frame would
// otherwise delete it too. It has no parent afterwards, so whoever takes the panel must give it a
// new one or delete it.
void TPanelFrame::LetGoOfPanel()
{
    if (m_panel && m_panel->Widget()) {
        QWidget* widget = m_panel->Widget();
        m_layout->removeWidget(widget);
        widget->setParent(nullptr);
    }
    m_panel = nullptr;
}

// Tests isHidden(), the frame's own state, so a hidden parent does not count. Hiding goes through
// close() and thus closeEvent(), which reports a closed floating frame.
void TPanelFrame::_ToggleView(bool visible)
{
    if (visible && isHidden())
        show();
    else if (!visible && !isHidden())
        close();
}

void TPanelFrame::_ExecSystemMenu()
{
    // The old value is put back at the end, so a nested call does not clear the flag too early.
    const bool wasShowing = m_menuShowing;
    m_menuShowing = true;
    if (auto* manager = TWindowManager::Instance()) {
        // Guarded, because the menu may be destroyed while exec() runs.
        QPointer<QMenu> menu = manager->CreateDockMenu(this, isFloating() ? 3 : 4);
        if (menu) {
            menu->setObjectName(isFloating() ? "FloatingPanel" : "AutoHidePanel");
            menu->exec(QCursor::pos());
            if (menu)
                menu->deleteLater();
        }
    }
    m_menuShowing = wasShowing;
}

void TPanelFrame::EndDrag()
{
    // The mouse is grabbed only once the drag has really begun; after a mere press there is
    // nothing to release.
    if (m_drag && m_drag->dragging)
        releaseMouse();
    m_drag.reset();
}

// A drag has two stages. The press in the title area creates m_drag, and the frame moves only
// after the mouse has gone beyond the start distance. Returning true keeps an event from the
// default handling of QWidget.
bool TPanelFrame::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (m_fake || mouse->button() != Qt::LeftButton || m_drag)
            break;
        const QPoint position = Rounded(mouse->localPos());
        // A docked frame needs the movable feature, while a floating one can be dragged without
        // it.
        if (!m_layout->titleArea().contains(position) || !((m_features & kMovable) || isFloating()))
            break;
        m_drag = std::make_unique<TDragState>();
        m_drag->pressPos = position;
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (m_fake || !m_drag)
            break;
        const QPoint position = Rounded(mouse->localPos());
        // With a start distance of 10, a press at (10, 5) and a move to (16, 10) give 6 + 5 = 11,
        // and the drag begins.
        if (!m_drag->dragging && (position - m_drag->pressPos).manhattanLength() > QApplication::startDragDistance()) {
            m_drag->dragging = true;
            grabMouse();
        }
        if (m_drag->dragging) {
            // Keeps the pressed point under the cursor: a press at (10, 5) and a cursor at (500,
            // 300) on the screen put the frame at (490, 295). A child is positioned in its parent,
            // so the point is then converted.
            QPoint target = Rounded(mouse->screenPos()) - m_drag->pressPos;
            if (!isFloating() && parentWidget())
                target = parentWidget()->mapFromGlobal(target);
            move(target);
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        // Releasing another button does not end the drag.
        if (m_fake || !m_drag || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            break;
        EndDrag();
        return true;
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && m_layout->titleArea().contains(Rounded(mouse->localPos())) &&
            (m_features & kDoubleClickFloats) && (m_features & kFloatable)) {
            setFloating(!isFloating());
            return true;
        }
        break;
    }
    case QEvent::ContextMenu:
        // No context menu may open in the middle of a drag.
        if (m_drag) {
            event->accept();
            return true;
        }
        break;
    case QEvent::ParentChange:
    case QEvent::ApplicationLayoutDirectionChange:
    // The button icons come from the style and must be fetched again when it changes.
    case QEvent::StyleChange: updateButtons(); break;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate: update(m_layout->titleArea()); break;
    default: break;
    }
    return QWidget::event(event);
}

// The grip reaches 2 pixels beyond the corner: in a frame of 300 x 200, a grip of 16 x 16 sits at
// (286, 186). It is raised so that the content does not cover it.
void TPanelFrame::PlaceSizeGrip()
{
    if (!m_sizeGrip)
        return;
    m_sizeGrip->move(width() - m_sizeGrip->width() + 2, height() - m_sizeGrip->height() + 2);
    m_sizeGrip->show();
    m_sizeGrip->raise();
}

void TPanelFrame::showEvent(QShowEvent* event)
{
    if (!m_fake) {
        // A remembered geometry, with its position, takes precedence over a remembered size alone.
        if (m_restoreGeometryOnShow) {
            const TPanelFrameGlobalMemento memento = globalMemento();
            if (!memento.geometry.isEmpty())
                restoreGeometry(memento.geometry);
            else
                adjustSize();
        } else if (m_restoreSizeOnShow) {
            restoreSize();
        }
    }
    // Both requests hold for one showing only. Later ones keep the size the user has given the
    // frame.
    m_restoreGeometryOnShow = false;
    m_restoreSizeOnShow = false;
    PlaceSizeGrip();
    QWidget::showEvent(event);
    if (isFloating())
        emit signalVisibleAndFloating(this);
}

void TPanelFrame::hideEvent(QHideEvent* event)
{
    // Also runs while setWindowState() switches the frame, and setFloating() then writes the new
    // state after it.
    if (auto* manager = TWindowManager::Instance())
        if (TPanelPlacement* placement = manager->FindLastPlacement(PanelKey()))
            placement->floating = isFloating();
    saveGlobalMemento();
    QWidget::hideEvent(event);
}

void TPanelFrame::closeEvent(QCloseEvent* event)
{
    if (m_drag && !m_fake)
        EndDrag();
    QWidget::closeEvent(event);
    if (isFloating())
        emit signalClosedWhileFloating(this);
}

void TPanelFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceSizeGrip();
}

// Passes on the distance, not the position: a move from (100, 100) to (110, 95) reports (10, -5).
void TPanelFrame::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    const QPoint delta = event->pos() - event->oldPos();
    if (isFloating() && m_floatingMoveCallback && !delta.isNull())
        m_floatingMoveCallback(delta);
}

// Keeps the text of the toggle action and the drawn title in step with the window title, including
// the one set by setPanel().
void TPanelFrame::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::ModifiedChange) {
        update(m_layout->titleArea());
        m_title = windowTitle();
        m_toggleViewAction->setText(m_title);
        if (m_titleBar)
            m_titleBar->update();
    }
    QWidget::changeEvent(event);
}

void TPanelFrame::paintEvent(QPaintEvent*)
{
    if (m_fake)
        return;
    QPainter painter(this);
    QStyleOptionFrame option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_FrameDockWidget, &option, &painter, this);
}

TPanelFrame* TPanelFrameFactory::CreatePanelFrame(QWidget* parent, TAbstractTabPanel* panel)
{
    auto* frame = new TPanelFrame(parent, panel, false);
    frame->setTitleBarWidget(new TPanelFrameTitleBar(frame));
    // Repeated after the title bar is in place, because the constructor ran it without one and
    // left the frame's own buttons visible.
    frame->updateButtons();
    // Without a parent the frame starts as a window. Going through setWindowState() instead of
    // setFloating() leaves the stored options and the panel's placement untouched.
    if (!parent)
        frame->setWindowState(true, true, {});
    return frame;
}

// The widget itself counts too. The search also crosses window borders, so a dialog whose parent
// lies in a frame finds that frame.
TPanelFrame* PanelFrameOf(const QWidget* widget)
{
    for (auto* w = const_cast<QWidget*>(widget); w; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<TPanelFrame*>(w))
            return frame;
    }
    return nullptr;
}

namespace {

// Draws the visible area in color1 on a cleared bitmap. The first shape rounds all corners with
// the top radius; the strip over the last 11 pixels then fills the lower ones out to the bottom
// radius, or to square corners for 0. In a widget 100 high the strip begins at y = 89. It must be
// higher than the top radius to cover the lower corners.
void ApplyRoundedMask(QWidget* widget, int topRadius, int bottomRadius)
{
    QBitmap mask(widget->size());
    mask.clear();
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    painter.drawRoundedRect(widget->rect(), topRadius, topRadius);
    const QRect bottom(0, widget->height() - 11, widget->width(), 11);
    if (bottomRadius > 0)
        painter.drawRoundedRect(bottom, bottomRadius, bottomRadius);
    else
        painter.drawRect(bottom);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The painter has to let go of the bitmap before it is used as the mask.
    painter.end();
    widget->setMask(mask);
}

} // namespace

// The mask fits the size at the time of the call and has to be set again after a resize.
void SetPanelFrameMask(QWidget* frame)
{
    ApplyRoundedMask(frame, 7, 5);
}

// The lower corners stay square, so the bar joins what lies below it without gaps.
void SetPanelFrameTitleBarMask(QWidget* bar)
{
    ApplyRoundedMask(bar, 6, 0);
}
