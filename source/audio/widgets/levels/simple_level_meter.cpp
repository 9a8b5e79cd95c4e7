/*
 * Keeps a value and an orientation, each of which schedules a repaint when set, and paints the
 * background first and then the bar from BarRect over it.
 */
#include "audio/widgets/levels/simple_level_meter.h"

#include <QPainter>

#include <algorithm>

namespace Sonarix {

TSimpleLevelMeter::TSimpleLevelMeter(QWidget* parent) : QWidget(parent) {}

void TSimpleLevelMeter::setValue(double value)
{
    m_value = value;
    update();
    // Emitted after the value is stored, so a slot that reads value() gets the new one.
    emit valueChanged(value);
}

void TSimpleLevelMeter::setOrientation(Orientation orientation)
{
    m_orientation = orientation;
    update();
}

QRect TSimpleLevelMeter::BarRect() const
{
    QRect bar = rect();
    const bool vertical = m_orientation == BottomToTop || m_orientation == TopToBottom;
    // Moves one edge of the full rectangle. QRect edges are inclusive: at height 100 and value
    // 0.25, f is 25 and the top becomes 74, which lights rows 74 to 99.
    const double product = (vertical ? height() : width()) * m_value;
    // A negative value shows as an empty meter, which still lights the starting edge.
    const int f = std::max(0, int(product < 0 ? product - 0.5 : product + 0.5));
    switch (m_orientation) {
    case BottomToTop: bar.setTop(height() - 1 - f); break;
    case TopToBottom: bar.setBottom(f); break;
    case LeftToRight: bar.setRight(f); break;
    case RightToLeft: bar.setLeft(width() - 1 - f); break;
    }
    return bar;
}

void TSimpleLevelMeter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().brush(QPalette::Window));
    painter.fillRect(BarRect(), isEnabled() ? palette().brush(QPalette::WindowText) : QBrush(QColor(128, 128, 128)));
}

} // namespace Sonarix
