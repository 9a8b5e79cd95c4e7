/*
 * Watches the mouse events of one widget and reduces them to a single queued drag signal per
 * press. A press records its position and either starts the long-press timer or, on a tab bar,
 * lets the bar move the tab itself. Moves end that tab move when the pointer leaves a band around
 * the bar. Timer and moves both end in StartDrag(), which checks the flags and the button before
 * it emits; a release resets the state.
 */
#include "qtx/tool/transfer/drag_observer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTabBar>
#include <QTimerEvent>

namespace {

constexpr int kLongPressMs = 500;
constexpr int kFarAlongBar = 30;
constexpr int kNearMargin = 15;
constexpr int kFarMargin = 100;

bool IsVertical(const QTabBar* bar)
{
    const QTabBar::Shape shape = bar->shape();
    return shape == QTabBar::RoundedWest || shape == QTabBar::RoundedEast || shape == QTabBar::TriangularWest ||
           shape == QTabBar::TriangularEast;
}

// Ends the bar's own tab move, as a release outside it would.
void CancelTabMove(QTabBar* bar, const QPoint& globalPos)
{
    // The event is delivered at once and passes through this observer's filter too, so the pressed
    // state is cleared and the timer stopped before sendEvent() returns.
    QMouseEvent release(QEvent::MouseButtonRelease, bar->mapFromGlobal(globalPos), globalPos, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &release);
    bar->setMovable(false);
}

} // namespace

TDragObserver::TDragObserver(QObject* widget, const char* slot)
    : m_widget(widget), m_tabBar(qobject_cast<QTabBar*>(widget) != nullptr)
{
    if (widget && slot) {
        // Queued, so that a slot which runs a drag's nested event loop does not do so inside the
        // event filter.
        connect(this, SIGNAL(signalDragStart(QWidget*, QPoint)), widget, slot, Qt::QueuedConnection);
        widget->installEventFilter(this);
    }
}

TDragObserver::~TDragObserver()
{
    StopTimer();
}

void TDragObserver::StopTimer()
{
    if (m_timer)
        killTimer(m_timer);
    m_timer = 0;
}

bool TDragObserver::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_widget)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        m_tabMoving = false;
        // With a modifier held or with a single tab, the bar does not move the tab and the press
        // is treated as on any other widget.
        if (auto* bar = qobject_cast<QTabBar*>(watched);
            bar &&
            !(mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
            bar->count() > 1) {
            bar->setMovable(true);
            m_tabMoving = true;
        }
        if (mouse->button() == Qt::LeftButton) {
            // While the bar moves a tab, holding still must not start a drag, so the timer waits
            // until the tab has left the bar.
            if (!m_tabMoving && !m_timer)
                m_timer = startTimer(kLongPressMs, Qt::CoarseTimer);
            m_emitted = false;
            m_suppressed = false;
            m_pressPos = mouse->localPos().toPoint();
            m_movedFar = false;
            m_pressed = true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        m_tabMoving = false;
        m_emitted = false;
        m_suppressed = false;
        m_pressed = false;
        StopTimer();
        break;
    case QEvent::MouseMove: {
        if (!m_pressed)
            break;
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint position = mouse->localPos().toPoint();
        if (auto* bar = qobject_cast<QTabBar*>(watched); bar && m_tabMoving) {
            const bool vertical = IsVertical(bar);
            const int along = std::abs(vertical ? position.y() - m_pressPos.y() : position.x() - m_pressPos.x());
            // Stays set for the rest of the press, even if the pointer comes back along the bar.
            if (along > kFarAlongBar)
                m_movedFar = true;
            const int margin = m_movedFar ? kFarMargin : kNearMargin;
            QRect area(bar->mapToGlobal(QPoint(0, 0)), bar->size());
            // Only the sides across the bar are widened. A horizontal bar from y = 100 to 129
            // first allows 85 to 144, and after more than 30 pixels along it, 0 to 229.
            area = vertical ? area.adjusted(-margin, 0, margin, 0) : area.adjusted(0, -margin, 0, margin);
            if (!area.contains(mouse->globalPos())) {
                CancelTabMove(bar, mouse->globalPos());
                // The release sent above has stopped any timer. The new one covers a move that
                // fails the test below, which otherwise starts the drag right away.
                if (!m_timer)
                    m_timer = startTimer(kLongPressMs, Qt::CoarseTimer);
                m_tabMoving = false;
            }
            if (m_tabMoving)
                break;
        }
        // The distance is the sum of both axes: with a drag distance of 10, moving 6 across and 5
        // down is enough. Another button held along with the left one prevents the start.
        if (!m_suppressed && mouse->buttons() == Qt::LeftButton &&
            (position - m_pressPos).manhattanLength() > QApplication::startDragDistance())
            StartDrag();
        break;
    }
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

void TDragObserver::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer)
        StartDrag();
}

void TDragObserver::StartDrag()
{
    StopTimer();
    // Asks for the current button state, since the timer can fire after a release that the widget
    // did not receive.
    if (m_suppressed || !(QApplication::mouseButtons() & Qt::LeftButton))
        return;
    auto* widget = qobject_cast<QWidget*>(m_widget.data());
    if (!widget || m_emitted)
        return;
    // Set before emitting, so further moves of the same press cannot signal again.
    m_emitted = true;
    emit signalDragStart(widget, m_pressPos);
}
