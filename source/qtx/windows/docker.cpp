/*
 * Runs one docking drag, from taking the dockable out of its layout to reporting where it should
 * go through signalWantTerminate. The constructor detaches the dockable, and Start then installs
 * an application-wide event filter and shows the first stickers. From there a timer polls the
 * cursor: UpdateTarget finds the dock area beneath it and ReconfigureStickerWidgets rebuilds the
 * stickers when that area changes. The event filter turns clicks, releases and Escape into queued
 * calls that end the drag. Terminate takes effect once and undoes what the drag did to the cursor,
 * the mouse grab and the other windows.
 */
#include "qtx/windows/docker.h"

#include "base/threads/event_pumping.h"
#include "qtx/docking/dock_site.h"
#include "qtx/docking/dock_space.h"
#include "qtx/docking/fake_panel.h"
#include "qtx/docking/panel_frame.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/effects/blendable_widget.h"
#include "qtx/tool/effects/fading.h"
#include "qtx/tool/effects/pixmap_widget.h"
#include "qtx/tool/windows/window_placement.h"
#include "qtx/windows/app_main_window.h"
#include "qtx/windows/dock_sticker_widget.h"
#include "qtx/windows/workspace.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTimerEvent>
#include <QToolTip>

namespace {

Q_LOGGING_CATEGORY(LogDocking, "Log.Docking")

// Releasing within this Manhattan distance of the start cancels a drag that asks for it.
constexpr int kNearStartDistance = 100;

// The search starts at the widget itself, so it can return its own argument; null gives null. The
// dynamic_cast also finds interfaces that are not QObject classes, which qobject_cast could not.
template <class T>
T* AncestorOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* found = dynamic_cast<T*>(w))
            return found;
    return nullptr;
}

// Falls back to a standard shape when the image is not in the resources, so the drag still has a
// cursor.
QCursor NamedCursor(const char* name, int hotX, int hotY, Qt::CursorShape fallback)
{
    const QPixmap pixmap(QString(":/cursors/%1.png").arg(QLatin1String(name)));
    return pixmap.isNull() ? QCursor(fallback) : QCursor(pixmap, hotX, hotY);
}

QPoint RoundedGlobalPos(const QMouseEvent* event)
{
    return event->screenPos().toPoint();
}

} // namespace

// Leaves the layout changed: the dockable is hidden or out of its tab group until
// RestoreAndTerminate puts it back or the receiver of signalWantTerminate docks it.
TDocker::TDocker(QObject* parent, TDockSpace* sourceDockSpace, TAbstractDockable* dockable, EDockingMode mode,
                 EPickMode pick, const TFakePanelData* fakePanel)
    : QObject(parent), m_dockable(dockable), m_sourceDockSpace(sourceDockSpace), m_pickMode(pick),
      m_startPosition(QCursor::pos()), m_dockingMode(mode)
{
    // Polling drives the target and the hover, because the event filter swallows the mouse moves
    // sent to widgets.
    m_pollTimer = startTimer(100, Qt::CoarseTimer);
    auto* panel = dynamic_cast<TAbstractTabPanel*>(dockable);
    if (fakePanel) {
        m_image = fakePanel->image;
        m_imageOffset = fakePanel->offset;
        // Replaces the cursor position taken in the initialiser list, so the near-start distance
        // is measured from where the drag really began.
        m_startPosition = fakePanel->startPosition;
        m_hiddenWidget = fakePanel->hiddenWidget;
        m_cancelNearStart = fakePanel->cancelNearStart;
        m_imageWidget = new TPixmapWidget(nullptr, m_image, 1.0);
        m_imageWidget->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
        m_imageWidget->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_imageWidget->resize(m_image.size() / m_image.devicePixelRatio());
        // Two captions for one drag image: UpdateDragFeedback shows the one with the picture while
        // the panel would float and the plain one while a dock preview is visible.
        m_imageCaptionBar = new TFakePanelCaptionBar(panel, m_image);
        m_plainCaptionBar = new TFakePanelCaptionBar(panel, QPixmap());
        // Positions the image before it is shown, so it does not first appear elsewhere.
        UpdateDragFeedback(QCursor::pos());
        m_imageWidget->show();
    }
    // Must come before the tab is taken out below, so that the snapshot still holds the panel in
    // its old place.
    if (m_sourceDockSpace)
        m_sourceDockSpace->SaveLayout(m_snapshot);
    if (panel && panel->m_group) {
        TAbstractTabGroup* group = panel->m_group;
        // Dragging the only tab drags the whole group, so no empty group stays behind. Otherwise
        // the panel alone is taken, and its group and index are kept for putting it back.
        if (group->tg_numTabs() == 1) {
            m_dockable = group;
        } else {
            m_takenTabIndex = group->tg_indexOf(panel);
            m_takenFromGroup = group;
            group->tg_takeTab(m_takenTabIndex);
        }
    }
    // A group is just hidden, not removed from its layout, so cancelling only has to show it
    // again.
    if (auto* group = dynamic_cast<TAbstractTabGroup*>(m_dockable); group && group->TAbstractDockArea::m_widget)
        group->TAbstractDockArea::m_widget->hide();
}

TDocker::~TDocker()
{
    Terminate();
    if (m_sourceDockSpace)
        if (TDockSite* site = AncestorOf<TDockSite>(m_sourceDockSpace);
            site && m_sourceDockSpace->TabPanels().isEmpty() && site->AutoHidePanels().isEmpty()) {
            // TODO(qtx): close the dock site's window when it is a control window that the move left empty.
        }
    // Terminate pops one cursor, but two are pushed when the drag ends over a sticker in pick mode
    // 0: the hand and the pointing finger. The loop removes what is left.
    while (m_overrideCursorCount > 0)
        PopOverrideCursor();
    // Kept until now because _MakePanelFloating reads the image's position after Terminate has
    // hidden it.
    delete m_imageWidget;
}

void TDocker::Start(const QList<TDockSpace*>& candidates)
{
    // A filter on the application sees the events of its widgets before they do, which lets the
    // drag override normal input.
    qApp->installEventFilter(this);
    m_candidates = candidates;
    qCDebug(LogDocking) << "choosing a dock location among" << candidates.size() << "dock spaces, pick mode"
                        << m_pickMode;
    TAppMainWindow* main = TAppMainWindow::GetInstance();
    // Grabbing the mouse makes the release arrive in this application wherever the cursor is;
    // Terminate releases the grab for the same pick mode.
    if (m_pickMode == 0) {
        if (main)
            main->grabMouse();
        PushOverrideCursor(Qt::OpenHandCursor);
    } else if (m_pickMode == 1) {
        PushOverrideCursor(qobject_cast<QApplication*>(QCoreApplication::instance())
                               ? NamedCursor("dock_pointer 32", 0, 0, Qt::CrossCursor)
                               : QCursor(Qt::CrossCursor));
    } else {
        PushOverrideCursor(Qt::OpenHandCursor);
    }
    // One preview serves the whole drag; _EnterDockSticker moves it into whichever window it is
    // needed in.
    if (!m_preview && !m_candidates.isEmpty()) {
        QColor colour(Qt::blue);
        colour.setAlphaF(0.3);
        m_preview = new TShadowWidget(m_candidates.first(), colour, 0.3);
        m_preview->resize(m_candidates.first()->size());
        m_preview->hide();
    }
    // The main window and the candidates' windows stay as they are, while other visible top-level
    // windows fade to 0.1 so the drop targets stand out.
    QList<QWidget*> keep;
    if (main)
        keep.append(main);
    for (TDockSpace* space : m_candidates)
        keep.append(space->window());
    // An empty text hides a tool tip that is still showing.
    QToolTip::showText(QCursor::pos(), QString());
    TPanelFrame* draggedFrame = m_dockable && m_dockable->Widget() ? PanelFrameOf(m_dockable->Widget()) : nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // TODO(qtx): in drag mode, control windows keep their opacity.
        if (window == m_imageWidget || window == m_imageCaptionBar || window == m_plainCaptionBar)
            continue;
        if (!window->isVisible() || keep.contains(window) || qobject_cast<TDockStickerWidget*>(window))
            continue;
        if (window == draggedFrame) {
            // The main window takes over the activation, so that hiding the frame does not look like a switch to
            // another application.
            const bool wasActive = window->isActiveWindow();
            window->hide();
            if (wasActive && main)
                main->activateWindow();
            continue;
        }
        // The opacity is read before the fade starts, since Terminate needs the original value to
        // go back to.
        m_fadedWindows.append(window);
        m_savedOpacities.insert(window, window->windowOpacity());
        FadeWindowOpacity(window, 300, 0.1);
    }
    if (m_hiddenWidget)
        m_hiddenWidget->hide();
    m_visibleCandidates = m_candidates;
    // Forced, so that stickers appear at once even when the cursor is over no workspace window.
    UpdateTarget(QCursor::pos(), true);
}

void TDocker::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_pollTimer)
        return;
    // UpdateTarget can run pending events, among them queued calls that end the drag, so this
    // object may be gone when it returns.
    const QPointer<TDocker> self(this);
    UpdateTarget(QCursor::pos(), false);
    if (!self)
        return;
    const QPoint cursor = QCursor::pos();
    // Loops over a copy, because the hover signals run this object's slots while the loop is under
    // way.
    for (TDockStickerWidget* widget : QList<TDockStickerWidget*>(m_stickerWidgets))
        widget->UpdateHover(widget->mapFromGlobal(cursor));
}

// Looks only into visible workspace windows that are real top-level windows; where they overlap,
// the first hit in list order wins.
QWidget* TDocker::WidgetUnderCursor(const QPoint& position) const
{
    for (TMainWindow* window : TMainWindow::MainWindowList()) {
        if (!window->isVisible() || !window->isWindow() || !qobject_cast<TWorkspace*>(window))
            continue;
        if (QWidget* hit = WidgetAtGlobalPos(window, position))
            return hit;
    }
    return nullptr;
}

// Maps the widget under the cursor to a dock area and rebuilds the stickers if that area differs
// from the current one. With force, the same area is rebuilt too.
void TDocker::UpdateTarget(const QPoint& position, bool force)
{
    QWidget* widget = WidgetUnderCursor(position);
    // TODO(qtx): raise a control window whose dock space is not a visible candidate, and force the update.
    if (!force) {
        if (m_hoveredWidget && m_hoveredWidget == widget)
            return;
        if (!m_hoveredWidget && !widget)
            return;
    }
    m_hoveredWidget = widget;
    // The stickers and the preview lie over the area they belong to. Treating them as a new target
    // would take the stickers away just as the cursor reaches them.
    if (qobject_cast<TDockStickerWidget*>(widget))
        return;
    TAbstractDockArea* area = nullptr;
    if (widget) {
        if (widget == m_preview)
            return;
        // The order of the kinds decides, not nearness: a tab group anywhere above the widget wins
        // over a closer centre, and a centre wins over the dock space around it.
        if (auto* group = AncestorOf<TAbstractTabGroup>(widget))
            area = group;
        else if (auto* center = AncestorOf<TAbstractCenter>(widget))
            area = center;
        else if (auto* space = AncestorOf<TDockSpace>(widget))
            area = space;
        // A dock space hit outside its groups keeps the current stickers as long as it holds
        // panels, so crossing such a spot causes no rebuild. A space inside a centre is exempt.
        if (!force)
            if (auto* space = dynamic_cast<TDockSpace*>(area);
                space && !AncestorOf<TAbstractCenter>(space) && !space->TabPanels().isEmpty())
                return;
    }
    if (force || area != m_targetArea)
        ReconfigureStickerWidgets(area);
}

// Replaces the sticker widgets with a set for the new target, which may be null; candidate spaces
// can still get stickers then.
void TDocker::ReconfigureStickerWidgets(TAbstractDockArea* area)
{
    m_targetArea = area;
    // The hovered sticker is about to go, so its preview and pointing cursor are undone here as in
    // _LeaveDockSticker.
    if (m_preview && m_preview->isVisible()) {
        m_preview->hide();
        if (m_pointingCursor) {
            m_pointingCursor = 0;
            PopOverrideCursor();
            UpdateDragFeedback(QCursor::pos());
        }
    }
    // While this is above zero, the event filter ignores presses, releases, window moves and
    // application switches, so the rebuild's own side effects do not end the drag. Escape still
    // works.
    ++m_reconfigurationDepth;
    if (m_targetArea && m_targetArea->m_widget) {
        // A site that does not take the dockable hands the target to the nearest area around it that does.
        TDockSite* site = AncestorOf<TDockSite>(m_targetArea->m_widget);
        // Each round steps out to the dock space around the refusing site and asks that space's
        // site; running out of sites leaves no target.
        while (site && !site->AcceptsDockable(m_dockable)) {
            TDockSpace* outer = AncestorOf<TDockSpace>(site->parentWidget());
            site = outer ? AncestorOf<TDockSite>(outer) : nullptr;
            m_targetArea = site ? static_cast<TAbstractDockArea*>(outer) : nullptr;
        }
    }
    // TODO(qtx): drop the candidates of control windows covered by another visible control window.
    m_visibleCandidates = m_candidates;
    m_oldStickerWidgets = m_stickerWidgets;
    m_stickerWidgets.clear();
    QList<TDockStickerWidget*> stickers;
    for (TDockSpace* space : m_visibleCandidates) {
        if (space->isHidden())
            continue;
        TDockSite* site = AncestorOf<TDockSite>(space);
        if (site && !site->AcceptsDockable(m_dockable))
            continue;
        // Mode 0 offers docking only, mode 1 auto-hide only and mode 2 both.
        if (m_dockingMode == 0 || m_dockingMode == 2)
            AddDockSpaceStickers(space, m_targetArea, stickers);
        if ((m_dockingMode == 1 || m_dockingMode == 2) && site && site->EdgeTabBar(0)) {
            // True when the target lies in this space or is the space itself.
            const bool inside = m_targetArea && m_targetArea->m_widget &&
                                (space == m_targetArea->m_widget || space->isAncestorOf(m_targetArea->m_widget));
            AddAutoHideStickers(space, stickers, inside);
        }
        FadeWindowOpacity(space->window(), 100, 1.0);
    }
    // FadeOutStickerWidgets works on m_stickerWidgets, so the old list is swapped in for that call
    // before the new stickers take its place.
    m_stickerWidgets = m_oldStickerWidgets;
    FadeOutStickerWidgets(false);
    m_oldStickerWidgets.clear();
    m_stickerWidgets = stickers;
    // Lets pending paints and other events through so the change shows at once; user input waits,
    // so a click cannot land in a half-finished rebuild.
    ProcessApplicationEvents("void TDocker::ReconfigureStickerWidgets(TAbstractDockArea *)", 1,
                             QEventLoop::ExcludeUserInputEvents);
    --m_reconfigurationDepth;
}

// Chooses the look of the drag image. State 0 is a pale image near the start, where a release
// cancels; state 1 has a plain caption while a preview is visible; state 3 has the picture caption
// while the panel would float.
void TDocker::UpdateDragFeedback(const QPoint& position)
{
    if (!m_imageWidget)
        return;
    // The distance adds both axes: 60 across and 40 down make 100 and still count as near, 61 and
    // 40 do not.
    const bool nearStart = m_cancelNearStart && (position - m_startPosition).manhattanLength() <= kNearStartDistance;
    const bool previewShown = m_preview && m_preview->isVisible();
    const int state = nearStart ? (previewShown ? 1 : 0) : (previewShown ? 1 : 3);
    const QPoint q = position + m_imageOffset;
    if (m_imageCaptionBar)
        m_imageCaptionBar->setVisible(state == 3);
    if (m_plainCaptionBar)
        m_plainCaptionBar->setVisible(state == 1);
    if (state == 3 && m_imageCaptionBar)
        m_imageCaptionBar->move(q);
    if (state == 1 && m_plainCaptionBar)
        m_plainCaptionBar->move(q);
    // The image hangs below the caption, whose height is taken even while the caption is hidden,
    // so the image does not jump between states.
    int h = 20;
    if (m_imageCaptionBar && m_imageCaptionBar->titleBarWidget())
        h = m_imageCaptionBar->titleBarWidget()->minimumSizeHint().height();
    m_imageWidget->move(q.x() + 2, q.y() + h);
    const double opacity = state == 0 ? 0.5 : 0.92;
    if (!qFuzzyCompare(m_imageWidget->windowOpacity(), opacity))
        m_imageWidget->setWindowOpacity(opacity);
    // The drag image is a top-level window too and would otherwise cover stickers it overlaps.
    for (TDockStickerWidget* widget : m_stickerWidgets)
        if (widget->frameGeometry().intersects(m_imageWidget->frameGeometry()))
            widget->raise();
}

// Shows where the dockable would land, by laying the preview over the part of the target that the
// sticker's side stands for.
void TDocker::_EnterDockSticker(TDockStickerWidget* widget, int iSticker)
{
    if (!widget || iSticker < 0 || iSticker >= widget->Stickers().size() || !m_preview)
        return;
    const TDockLocation& location = widget->Stickers().at(iSticker).location;
    if (!location.area)
        return;
    QWidget* target = location.area->m_widget;
    // A negative index means the area itself; otherwise the location names one child of a
    // splitter.
    if (location.index >= 0) {
        auto* splitter = dynamic_cast<TAbstractSplitter*>(location.area);
        if (!splitter)
            return;
        TAbstractDockArea* child = splitter->AreaAt(location.index);
        target = child ? child->m_widget : nullptr;
    }
    if (!target)
        return;
    // The preview goes into the window's central widget: a new child of a main window itself would make it lay
    // out its docks again, which the engine would take for a change of the windows.
    QWidget* window = target->window();
    if (auto* main = qobject_cast<QMainWindow*>(window); main && main->centralWidget())
        window = main->centralWidget();
    // Must precede setGeometry: setParent moves the widget to (0, 0) of its new parent, and the
    // rectangle below is in that parent's coordinates.
    if (m_preview->parentWidget() != window)
        m_preview->setParent(window);
    const QPoint topLeft = target->mapTo(window, QPoint(0, 0));
    int left = topLeft.x();
    int top = topLeft.y();
    int right = left + target->frameGeometry().width() - 1;
    int bottom = top + target->frameGeometry().height() - 1;
    // The strip is a third of the target but at most 100: for side 0, a width of 240 gives 80 and
    // a width of 900 gives 100. The centre falls to the default case and covers the whole target.
    const int m = std::min((right - left + 1) / 3, 100);
    const int n = std::min((bottom - top + 1) / 3, 100);
    switch (location.side) {
    case 0: right = left + m - 1; break;
    case 1: left = right - m; break;
    case 2: bottom = top + n - 1; break;
    case 3: top = bottom - n; break;
    default: break;
    }
    m_preview->setGeometry(QRect(QPoint(left, top), QPoint(right, bottom)));
    m_preview->raise();
    new TFadeDriver(m_preview, 200, 0.1, 0.4);
    // Going from sticker to sticker brings several enters and one leave, so the flag allows a
    // single push for the single pop.
    if (m_pickMode == 0 && !m_pointingCursor) {
        m_pointingCursor = 1;
        PushOverrideCursor(NamedCursor("hand_finger 32", 12, 2, Qt::PointingHandCursor));
        UpdateDragFeedback(QCursor::pos());
    }
}

// The preview is hidden first because UpdateDragFeedback picks its state from the preview's
// visibility.
void TDocker::_LeaveDockSticker()
{
    if (m_preview)
        m_preview->hide();
    if (m_pointingCursor) {
        m_pointingCursor = 0;
        PopOverrideCursor();
        UpdateDragFeedback(QCursor::pos());
    }
}

void TDocker::_FlashStickers(qreal value)
{
    // Rounds to tenths and lights the odd ones: 0.1 is on, 0.2 off, 0.3 on, which makes five
    // flashes from 0 to 1.
    const bool odd = int(value * 10 + 0.5) % 2 == 1;
    for (TDockStickerWidget* widget : m_stickerWidgets)
        widget->SetHighlightAll(odd);
}

void TDocker::_EndFlashing()
{
    for (TDockStickerWidget* widget : m_stickerWidgets)
        widget->SetHighlightAll(false);
}

// By the time destroyed is emitted only the QObject part of the driver is left, so the pointer
// serves as a key and must not be used for calls.
void TDocker::_FadeInTaskDestroyed(QObject* task)
{
    m_fadeInTasks.erase(std::remove_if(m_fadeInTasks.begin(), m_fadeInTasks.end(),
                                       [task](const TFadeTask& t) { return t.driver == task; }),
                        m_fadeInTasks.end());
}

void TDocker::_FadeOutTaskDestroyed(QObject* task)
{
    m_fadeOutTasks.erase(std::remove_if(m_fadeOutTasks.begin(), m_fadeOutTasks.end(),
                                        [task](const TFadeTask& t) { return t.driver == task; }),
                         m_fadeOutTasks.end());
}

// Empties m_stickerWidgets in either case: widgets are deleted at once, or handed to a fade driver
// that is told to delete them at the end. Hidden widgets skip the fade, as there is nothing to
// see.
void TDocker::FadeOutStickerWidgets(bool immediately)
{
    for (TDockStickerWidget* widget : m_stickerWidgets) {
        if (immediately || widget->property("_cm_BypassFadeOut").isValid() || !widget->isVisible()) {
            delete widget;
            continue;
        }
        auto* driver = new TFadeDriver(widget, 500, widget->windowOpacity(), 0.0);
        driver->deleteWidgetAtEnd = true;
        connect(driver, &QObject::destroyed, this, &TDocker::_FadeOutTaskDestroyed);
        m_fadeOutTasks.append({driver, widget});
    }
    m_stickerWidgets.clear();
}

void TDocker::StopFadeIn(QWidget* widget)
{
    for (const TFadeTask& task : m_fadeInTasks)
        if (task.widget == widget) {
            // Returns right after stopping, because a driver that goes away then removes its entry
            // from the list being looped over.
            task.driver->Stop(false);
            return;
        }
}

void TDocker::StopCoveringFadeOuts(QWidget* widget)
{
    // Loops over a copy, since a stopped driver that is destroyed edits m_fadeOutTasks through
    // _FadeOutTaskDestroyed.
    const QList<TFadeTask> tasks = m_fadeOutTasks;
    for (const TFadeTask& task : tasks)
        if (task.widget && task.widget->frameGeometry().intersects(widget->frameGeometry()))
            task.driver->Stop(true);
}

// A hidden sticker fades in from 0 whatever opacity it has stored; a visible one continues from
// its current opacity, or is left alone if already there.
void TDocker::FadeStickerTo(TDockStickerWidget* widget, double opacity)
{
    const bool hidden = !widget->isVisible();
    if (!hidden && qFuzzyCompare(widget->windowOpacity(), opacity))
        return;
    auto* driver = new TFadeDriver(widget, 600, hidden ? 0.0 : widget->windowOpacity(), opacity);
    connect(driver, &QObject::destroyed, this, &TDocker::_FadeInTaskDestroyed);
    m_fadeInTasks.append({driver, widget});
}

void TDocker::ConnectSticker(TDockStickerWidget* widget)
{
    connect(widget, &TDockStickerWidget::signalEnterDockSticker, this, &TDocker::_EnterDockSticker);
    connect(widget, &TDockStickerWidget::signalLeaveDockSticker, this, &TDocker::_LeaveDockSticker);
    // A chosen sticker is passed on signal to signal, without the restoring that _cancel does, so
    // the dockable stays detached for the receiver to place.
    connect(widget, &TDockStickerWidget::signalClickedSticker, this, &TDocker::signalWantTerminate);
}

// Qt keeps one stack of override cursors for the whole application; counting our own pushes keeps
// PopOverrideCursor from removing one that other code set.
void TDocker::PushOverrideCursor(const QCursor& cursor)
{
    QApplication::setOverrideCursor(cursor);
    ++m_overrideCursorCount;
}

void TDocker::PopOverrideCursor()
{
    if (m_overrideCursorCount <= 0)
        return;
    QApplication::restoreOverrideCursor();
    --m_overrideCursorCount;
}

// Queued, so the slot runs after the current event is finished and its widgets are no longer in
// use by the delivery. The slot is found by name at run time, so a renamed slot still compiles
// here.
void TDocker::PostSlot(QObject* target, const char* slot)
{
    QMetaObject::invokeMethod(target, slot, Qt::QueuedConnection);
}

// Decides how the drag ends. Returning true keeps the event from its receiver; the ending itself
// is always posted, not called directly.
bool TDocker::eventFilter(QObject* object, QEvent* event)
{
    const bool idle = m_reconfigurationDepth == 0;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // A mouse event passes through the window object before the widget; testing for a widget
        // keeps one click from counting twice.
        if (!object->isWidgetType() || !idle)
            break;
        if (m_pickMode == 1) {
            const QPoint position = RoundedGlobalPos(static_cast<QMouseEvent*>(event));
            // A press on a sticker goes through to its own mousePressEvent, which reports the
            // choice. A press elsewhere cancels and is swallowed, so it does not also work the
            // control beneath.
            if (qobject_cast<TDockStickerWidget*>(QApplication::widgetAt(position)))
                break;
            PostSlot(this, "_cancel");
            return true;
        }
        PostSlot(this, "_cancel");
        break;
    }
    case QEvent::MouseButtonRelease: {
        if (!object->isWidgetType() || !idle || m_pickMode == 1)
            break;
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint position = RoundedGlobalPos(mouse);
        auto* sticker = qobject_cast<TDockStickerWidget*>(QApplication::widgetAt(position));
        // Falls back to the stickers' rectangles when another widget is reported at the cursor
        // position.
        if (!sticker)
            for (TDockStickerWidget* widget : m_stickerWidgets)
                if (widget->isVisible() && widget->geometry().contains(position))
                    sticker = widget;
        // Over a hovered sticker the panel docks; otherwise it floats, unless the drag cancels
        // near its start. A release 40 across and 50 down from the start makes 90 and cancels, but
        // with Ctrl held it floats.
        if (sticker && sticker->HoveredSticker() >= 0) {
            PostSlot(sticker, "_SimulateDrop");
        } else if (!m_cancelNearStart || (position - m_startPosition).manhattanLength() > kNearStartDistance ||
                   (mouse->modifiers() & Qt::ControlModifier)) {
            PostSlot(this, "_MakePanelFloating");
        } else {
            PostSlot(this, "_cancel");
        }
        break;
    }
    case QEvent::MouseMove:
        if (!object->isWidgetType())
            break;
        if (m_imageWidget && !m_terminated)
            UpdateDragFeedback(RoundedGlobalPos(static_cast<QMouseEvent*>(event)));
        // Widgets get no moves during the drag, so nothing else reacts to the cursor passing over
        // it.
        return true;
    case QEvent::Enter:
    case QEvent::ToolTip:
    case QEvent::StatusTip: return true;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            PostSlot(this, "_cancel");
            return true;
        }
        break;
    case QEvent::Move:
    case QEvent::Resize: {
        // In pick mode 1 a candidate that moves or changes size cancels the choice, because the
        // stickers were placed for its old geometry.
        if (!idle || m_pickMode != 1 || !object->isWidgetType())
            break;
        auto* widget = static_cast<QWidget*>(object);
        if (auto* space = qobject_cast<TDockSpace*>(widget)) {
            if (m_visibleCandidates.contains(space))
                PostSlot(this, "_cancel");
        } else if (widget->isWindow()) {
            // Only the windows count: the preview inside them makes their layouts move widgets too.
            for (TDockSpace* space : m_visibleCandidates)
                if (widget->isAncestorOf(space)) {
                    PostSlot(this, "_cancel");
                    break;
                }
        }
        break;
    }
    case QEvent::ApplicationStateChange:
        // Only leaving the application cancels; coming back to it changes nothing.
        if (idle && static_cast<QApplicationStateChangeEvent*>(event)->applicationState() != Qt::ApplicationActive)
            PostSlot(this, "_cancel");
        break;
    default: break;
    }
    // TODO(qtx): mark the tool-tip and popup permission events ignored while the drag runs.
    return QObject::eventFilter(object, event);
}

// Several cancels may be queued by the time the first one runs; the flag lets one act. The signal
// comes last and its default location means that nothing was chosen.
void TDocker::_cancel()
{
    if (m_terminated)
        return;
    RestoreAndTerminate();
    emit signalWantTerminate(TDockLocation());
}

void TDocker::_MakePanelFloating()
{
    if (m_terminated)
        return;
    RestoreAndTerminate();
    if (!m_imageWidget)
        return;
    TDockLocation location;
    // Only the position is filled in, with no area chosen; the panel is to float where its image
    // was let go.
    location.position = m_imageWidget->pos();
    emit signalWantTerminate(location);
}

// Undoes the constructor's detaching: a hidden group is shown again, and a taken panel returns to
// its old index and becomes the current tab.
void TDocker::RestoreAndTerminate()
{
    Terminate();
    if (auto* group = dynamic_cast<TAbstractTabGroup*>(m_dockable); group && group->TAbstractDockArea::m_widget)
        group->TAbstractDockArea::m_widget->show();
    if (m_takenTabIndex >= 0 && m_takenFromGroup) {
        if (auto* panel = dynamic_cast<TAbstractTabPanel*>(m_dockable)) {
            m_takenFromGroup->tg_insertTabPanel(m_takenTabIndex, panel);
            if (panel->Widget())
                panel->Widget()->show();
            m_takenFromGroup->tg_setCurrentIndex(m_takenTabIndex);
        }
        // Marks the panel as returned, so it cannot be inserted twice.
        m_takenTabIndex = -1;
    }
}

// Ends the interactive part but leaves the dockable detached; putting it back is up to
// RestoreAndTerminate.
void TDocker::Terminate()
{
    if (m_terminated)
        return;
    // Set before anything is torn down, so a nested or later call, such as the destructor's, does
    // nothing.
    m_terminated = true;
    killTimer(m_pollTimer);
    m_pollTimer = 0;
    delete m_preview;
    m_preview = nullptr;
    if (m_pickMode == 0)
        if (TAppMainWindow* main = TAppMainWindow::GetInstance())
            main->releaseMouse();
    qApp->removeEventFilter(this);
    PopOverrideCursor();
    // Deleted without a fade, because the stickers' signals lead to this object and the drag is
    // over.
    FadeOutStickerWidgets(true);
    // A window may have been closed during the drag; the guarded pointer then reads null and is
    // skipped.
    for (const QPointer<QWidget>& window : m_fadedWindows)
        if (window)
            FadeWindowOpacity(window, 300, m_savedOpacities.value(window, 1.0));
    // Brings back the frame that Start hid, once the event loop runs again.
    if (m_dockable && m_dockable->Widget())
        if (TPanelFrame* frame = PanelFrameOf(m_dockable->Widget()))
            PostSlot(frame, "show");
    // TODO(qtx): give the control windows among the candidates their full opacity again.
    if (m_imageWidget)
        m_imageWidget->hide();
    delete m_imageCaptionBar;
    m_imageCaptionBar = nullptr;
    delete m_plainCaptionBar;
    m_plainCaptionBar = nullptr;
}
