/*
 * Moves a widget along a straight line between two points with one reusable time line. Start
 * stores the end points and the direction, each tick places the widget, and the end of the run
 * emits the matching signal, after hiding the widget if it slid out.
 */
#include "qtx/tool/effects/widget_mover.h"

namespace {

constexpr int kSlideDurationMs = 500;
constexpr int kFrameCount = 100;

} // namespace

TWidgetMover::TWidgetMover(QObject* parent) : QObject(parent), m_timeLine(kSlideDurationMs)
{
    m_timeLine.setFrameRange(0, kFrameCount);
    connect(&m_timeLine, &QTimeLine::finished, this, &TWidgetMover::_FinishedSliding);
    connect(&m_timeLine, &QTimeLine::valueChanged, this, &TWidgetMover::_Slide);
}

void TWidgetMover::Start(QWidget* widget, QWidget* focusWidget, const QPoint& start, const QPoint& end, bool show)
{
    m_widget = widget;
    m_start = start;
    m_end = end;
    m_hiding = !show;

    const bool running = m_timeLine.state() == QTimeLine::Running;
    if (show) {
        // During a running slide this move would make the widget jump back to the start.
        if (!running)
            widget->move(start);
        widget->show();
        widget->raise();
        if (focusWidget)
            focusWidget->setFocus(Qt::OtherFocusReason);
    }
    // Backward takes the progress from 1 down to 0, so hiding needs no swapped end points.
    m_timeLine.setDirection(show ? QTimeLine::Forward : QTimeLine::Backward);
    if (!running)
        m_timeLine.start();
}

void TWidgetMover::_Slide(qreal progress)
{
    if (!m_widget)
        return;
    const auto between = [progress](qreal from, qreal to) { return int(std::lround(std::lerp(from, to, progress))); };
    m_widget->move(between(m_start.x(), m_end.x()), between(m_start.y(), m_end.y()));
    m_widget->update();
}

void TWidgetMover::_FinishedSliding()
{
    // The pointer is null if the widget was destroyed during the slide; no signal follows then.
    if (!m_widget)
        return;
    if (m_hiding) {
        m_widget->hide();
        emit signalEndProgressiveHide(m_widget);
    } else {
        emit signalEndProgressiveShow(m_widget);
    }
}
