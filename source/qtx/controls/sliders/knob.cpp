/*
 * Draws a rotary control and turns mouse drags into slider values. A press picks the drag mode
 * from its distance to the centre, and later moves either measure travel from the press or aim the
 * pointer at the mouse. Both ways end in setValue, and painting reads the value back through
 * PointerAngle. The disc with its ticks comes from the pixmap cache, so while it is cached only
 * the pointer line has to be drawn anew.
 */
#include "qtx/controls/sliders/knob.h"

#include "qtx/application/gui_application.h"
#include "qtx/style/theme/color_theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QRadialGradient>
#include <QStyleOption>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

const QColor kDisabledGray(0x42, 0x42, 0x42);

enum EDragMode : int { kNoDrag = 0, kRelativeDrag = 1, kTurnToPointer = 2 };

Qt::KeyboardModifiers Modifiers(const QInputEvent* event)
{
    Qt::KeyboardModifiers modifiers = event->modifiers();
    if (TGuiApplication* application = TGuiApplication::GetInstance())
        modifiers |= application->GetEffectiveModifiers();
    return modifiers;
}

/// Maps the logical 132 × 132 window onto the largest centred square of the widget.
void SetKnobWindow(QPainter& painter, const QSize& size)
{
    const int side = std::min(size.width(), size.height());
    painter.setViewport((size.width() - side) / 2, (size.height() - side) / 2, side, side);
    painter.setWindow(-66, -66, 132, 132);
    painter.setRenderHint(QPainter::Antialiasing);
}

QPen RoundPen(const QColor& color, double width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

} // namespace

TKnob::TKnob(QWidget* parent) : QAbstractSlider(parent), m_ticksColor(GetColorTheme().controls.knobTicks)
{
    m_valueAtPress = minimum();
}

TKnob::~TKnob() = default;

QSize TKnob::sizeHint() const
{
    return {40, 40};
}

QSize TKnob::minimumSizeHint() const
{
    return {20, 20};
}

int TKnob::heightForWidth(int) const
{
    return -1;
}

void TKnob::SetDisplayColor(EDisplayColor color)
{
    m_dispColor = color;
    update();
}

// In a range of 0 to 100 the value 50 gives 135. The differences are taken in 64 bits because a
// range across the whole of int would overflow, and an empty range gives 0 instead of dividing by
// zero.
int TKnob::PointerAngle() const
{
    if (maximum() == minimum())
        return 0;
    return int((int64_t(value()) - minimum()) * 270 / (int64_t(maximum()) - minimum()));
}

bool TKnob::event(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::Polish ||
        event->type() == QEvent::StyleChange)
        m_knobColor = GetColorTheme().controls.knobGeneral;
    return QAbstractSlider::event(event);
}

QPixmap TKnob::DiscPixmap() const
{
    QStyleOption option;
    option.initFrom(this);
    const int ratio = window() && window()->windowHandle() ? int(window()->windowHandle()->devicePixelRatio()) : 1;
    const QSize pixels(int(std::lround(width() * double(ratio))), int(std::lround(height() * double(ratio))));
    // The cache is shared by the whole application and a hit is returned unpainted, so anything
    // new that changes the disc's look must also enter this key.
    const QString key = QStringLiteral("tknob-%1-%2-%3-%4x%5")
                            .arg(uint(option.state))
                            .arg(int(option.direction))
                            .arg(option.palette.cacheKey())
                            .arg(pixels.width())
                            .arg(pixels.height()) +
                        '-' + m_knobColor.name() + m_ticksColor.name();
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;

    pixmap = QPixmap(pixels);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // The pixmap carries a device pixel ratio, so the painter counts in logical units and needs
    // the widget's size, not the pixel size.
    SetKnobWindow(p, size());
    const bool enabled = isEnabled();
    const QPalette& palette = option.palette;
    const auto colorOf = [enabled](const QColor& color) { return enabled ? color : kDisabledGray; };

    QRadialGradient outer(-33, -20, 80);
    outer.setColorAt(0, colorOf(palette.color(QPalette::Window)));
    outer.setColorAt(1, colorOf(palette.color(QPalette::Shadow)));
    p.setPen(RoundPen(m_knobColor.darker(120), 1));
    p.setBrush(outer);
    p.drawEllipse(QRectF(-48, -48, 96, 96));

    QRadialGradient inner(-33, -20, 50);
    inner.setColorAt(0, colorOf(palette.color(QPalette::Light)));
    inner.setColorAt(1, colorOf(palette.color(QPalette::Window)));
    p.setPen(RoundPen(m_knobColor, 5));
    p.setBrush(inner);
    p.drawEllipse(QRectF(-33, -33, 66, 66));

    const QColor ticks = colorOf(m_ticksColor);
    p.setPen(RoundPen(ticks, 4));
    // Seven long marks, 45 degrees apart, cover 0 to 270. The loop ends at 315 degrees and the
    // extra turn after it completes the circle, so the 19 short marks start again at the lower
    // left and also end at 270 in steps of 15.
    for (int i = 0; i < 7; ++i) {
        p.drawLine(QPointF(-45, 45), QPointF(-40, 40));
        p.rotate(45);
    }
    p.rotate(45);
    p.setPen(RoundPen(ticks, 3));
    for (int i = 0; i < 19; ++i) {
        p.drawLine(QPointF(-42, 42), QPointF(-40, 40));
        p.rotate(15);
    }
    p.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

void TKnob::paintEvent(QPaintEvent*)
{
    if (!m_knobColor.isValid())
        m_knobColor = GetColorTheme().controls.knobGeneral;
    QPainter p(this);
    p.drawPixmap(0, 0, DiscPixmap());
    SetKnobWindow(p, size());
    p.rotate(PointerAngle());
    p.setPen(RoundPen(m_knobColor, 7));
    p.drawLine(QPointF(-22, 22), QPointF(0, 0));
}

void TKnob::TurnTo(const QPoint& point)
{
    const double dx = point.x() - width() / 2.0;
    const double dy = point.y() - height() / 2.0;
    // Swapping the arguments puts zero straight up and counts clockwise. The clamp sends the gap
    // at the bottom to the nearer end of the scale. A point level with the centre on its right
    // gives 90, which is 225/270 of the range, or 83 in a range of 0 to 100.
    const double angle = std::clamp(std::atan2(dx, -dy) * 180 / M_PI, -135.0, 135.0);
    const double v = (135 + angle) / 270 * (double(maximum()) - minimum()) + minimum();
    setValue(std::clamp(int(v), minimum(), maximum()));
}

void TKnob::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    const QPoint point = event->localPos().toPoint();
    m_dragMode = kRelativeDrag;
    if (m_canEditTurn) {
        const int side = std::min(width(), height());
        const int d = int(std::hypot(double(point.x() - (width() - 1) / 2), double(point.y() - (height() - 1) / 2)));
        // With a side of 40, a distance up to 10 drags relatively, 11 to 19 turns to the pointer,
        // and from 20 on the press does nothing. That last case returns before setSliderDown, so
        // the moves that follow are ignored.
        if (d <= side / 4) {
            m_dragMode = kRelativeDrag;
        } else if (d < side / 2) {
            m_dragMode = kTurnToPointer;
        } else {
            m_dragMode = kNoDrag;
            return;
        }
    }
    if (Modifiers(event) & Qt::ControlModifier)
        emit signalResetRequested();
    setSliderDown(true);
    if (m_dragMode == kTurnToPointer) {
        TurnTo(point);
    } else {
        m_pressPosition = point;
        // Read after the reset signal, so a value that a directly called listener has set becomes
        // the start of the drag.
        m_valueAtPress = value();
    }
}

void TKnob::mouseMoveEvent(QMouseEvent* event)
{
    if (!isSliderDown()) {
        event->ignore();
        return;
    }
    if (maximum() <= minimum() || m_dragMode == kNoDrag)
        return;
    const QPoint point = event->localPos().toPoint();
    if (m_dragMode == kTurnToPointer) {
        TurnTo(point);
        return;
    }
    // Travel to the right and upwards adds up, and 200 pixels cover the range, or 2000 with Shift.
    // In a range of 0 to 100, 50 pixels give 101 * 50 / 200 = 25. The change is always taken from
    // the press, so rounding does not build up over a drag, while pressing Shift midway rescales
    // the whole travel.
    const int moved = (point.x() - m_pressPosition.x()) + (m_pressPosition.y() - point.y());
    const int divisor = Modifiers(event) & Qt::ShiftModifier ? 2000 : 200;
    const int64_t change = (int64_t(maximum()) - minimum() + 1) * moved / divisor;
    setValue(int(std::clamp<int64_t>(m_valueAtPress + change, minimum(), maximum())));
}

void TKnob::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    setSliderDown(false);
    update();
}
