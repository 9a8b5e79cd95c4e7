/*
 * Changes opacity over time, either with a driver object that steps its own time line or with a
 * property animation on a window. The driver shows the widget, turns each tick into an opacity
 * between its two ends, and schedules its own deletion when the time line finishes or the widget
 * hides or dies. Its destructor also deletes the widget if deleteWidgetAtEnd is set by then.
 */
#include "qtx/tool/effects/fading.h"

#include "qtx/tool/effects/blendable_widget.h"

#include <QEvent>
#include <QPropertyAnimation>

namespace {

/// Widgets keep their window opacity in a byte.
constexpr qreal kOpacityStep = 1.0 / 255;

// A child widget that is not a TBlendableWidget keeps its look.
void ApplyOpacity(QWidget& widget, qreal opacity)
{
    if (widget.isWindow())
        widget.setWindowOpacity(opacity);
    else if (auto* blendable = qobject_cast<TBlendableWidget*>(&widget))
        blendable->SetBlendOpacity(opacity);
}

} // namespace

TAutoTimeLine::TAutoTimeLine(int durationMs, QObject* parent) : QTimeLine(durationMs, parent)
{
    connect(this, &QTimeLine::finished, this, &QObject::deleteLater);
}

TFadeDriver::TFadeDriver(QWidget* widget, int durationMs, qreal startOpacity, qreal endOpacity)
    : m_widget(widget), m_timeLine(durationMs), m_startOpacity(startOpacity), m_endOpacity(endOpacity)
{
    connect(&m_timeLine, &QTimeLine::finished, this, &TFadeDriver::_FadeEnd);
    connect(&m_timeLine, &QTimeLine::valueChanged, this, &TFadeDriver::_Fade);
    connect(widget, &QObject::destroyed, this, &QObject::deleteLater);
    m_timeLine.start();
    ApplyOpacity(*widget, startOpacity);
    widget->installEventFilter(this);
    widget->show();
}

TFadeDriver::~TFadeDriver()
{
    if (deleteWidgetAtEnd && m_widget)
        m_widget->deleteLater();
}

void TFadeDriver::Stop(bool applyEndOpacity)
{
    // Clearing m_widget first keeps later ticks and the destructor away from the widget.
    if (QWidget* widget = std::exchange(m_widget, nullptr)) {
        if (deleteWidgetAtEnd) {
            widget->hide();
            widget->deleteLater();
        } else if (applyEndOpacity) {
            ApplyOpacity(*widget, m_endOpacity);
        }
    }
    deleteLater();
}

bool TFadeDriver::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide)
        deleteLater();
    // The event is only observed, so the widget still handles it.
    return false;
}

void TFadeDriver::_Fade(qreal progress)
{
    // From 1.0 to 0.2, a progress of 0.5 gives 0.6.
    if (m_widget)
        ApplyOpacity(*m_widget, std::lerp(m_startOpacity, m_endOpacity, progress));
}

void TFadeDriver::_FadeEnd()
{
    deleteLater();
}

QPropertyAnimation* FadeWindowOpacity(QWidget* widget, int durationMs, qreal targetOpacity)
{
    if (!widget || std::abs(widget->windowOpacity() - targetOpacity) < kOpacityStep)
        return nullptr;
    auto* animation = new QPropertyAnimation(widget, "windowOpacity", widget);
    animation->setDuration(durationMs);
    animation->setStartValue(widget->windowOpacity());
    animation->setEndValue(targetOpacity);
    // The animation is deleted when it stops, so a caller that keeps the pointer needs a QPointer.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}
