/*
 * Lets the user pick a lower and an upper value on one groove. Two hidden sliders hold the values,
 * the range and the orientation, and their change signals are passed on as this widget's own.
 * Painting and hit testing both go from value to pixel through ValueToPixel, while the mouse
 * handlers go back through PixelToValue. A press records the grabbed part and the offset of the
 * pointer, moves use both, and the release clears them.
 */
#include "qtx/controls/sliders/range_slider.h"

#include "qtx/style/icons/skin_pixmaps.h"
#include "qtx/style/theme/color_theme.h"

#include <QAbstractSlider>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kThumbLength = 11;
// Rectangles built from two corner points include both, so a thumb of 11 pixels ends 10 after its
// start.
constexpr int kThumbReach = kThumbLength - 1;
constexpr int kBandInset = 5;

int RoundHalfAway(float value)
{
    return int(value < 0 ? std::ceil(value - 0.5f) : std::floor(value + 0.5f));
}

} // namespace

TRangeSlider::TRangeSlider(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), m_lower(new QAbstractSlider(this)), m_upper(new QAbstractSlider(this))
{
    m_lower->hide();
    m_upper->hide();
    // Needs both sliders to exist, as the orientation is stored in them.
    SetOrientation(orientation);
    connect(m_lower, &QAbstractSlider::valueChanged, this, &TRangeSlider::signalMinValueChanged);
    connect(m_upper, &QAbstractSlider::valueChanged, this, &TRangeSlider::signalMaxValueChanged);
    setAttribute(Qt::WA_Hover);
}

int TRangeSlider::GetMinimum() const
{
    return m_lower->minimum();
}

int TRangeSlider::GetMaximum() const
{
    return m_upper->maximum();
}

void TRangeSlider::SetMinimum(int value)
{
    m_lower->setMinimum(value);
    m_upper->setMinimum(value);
    // Kept apart from the sliders for the reset that a release with Ctrl performs.
    m_storedMinimum = value;
    update();
}

void TRangeSlider::SetMaximum(int value)
{
    m_lower->setMaximum(value);
    m_upper->setMaximum(value);
    m_storedMaximum = value;
    update();
}

int TRangeSlider::GetStepSize() const
{
    return m_lower->singleStep();
}

void TRangeSlider::SetStepSize(int value)
{
    m_lower->setSingleStep(value);
}

int TRangeSlider::GetMinValue() const
{
    return m_lower->value();
}

int TRangeSlider::GetMaxValue() const
{
    return m_upper->value();
}

// The present upper value limits the new lower one, so the order of calls matters when both move.
// With 0 and 30 set and a distance of 22, asking for 60 gives only 8. To move a pair upwards set
// the upper value first, and to move it downwards the lower one.
void TRangeSlider::SetMinValue(int value)
{
    m_lower->setValue(std::min(value, m_upper->value() - m_minimumDistance));
    update();
}

void TRangeSlider::SetMaxValue(int value)
{
    m_upper->setValue(std::max(value, m_lower->value() + m_minimumDistance));
    update();
}

Qt::Orientation TRangeSlider::GetOrientation() const
{
    return m_lower->orientation();
}

void TRangeSlider::SetOrientation(Qt::Orientation orientation)
{
    m_lower->setOrientation(orientation);
    m_upper->setOrientation(orientation);
    if (orientation == Qt::Horizontal) {
        setMinimumSize(60, 17);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    } else {
        setMinimumSize(17, 60);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Expanding);
    }
    update();
}

int TRangeSlider::Length() const
{
    return GetOrientation() == Qt::Horizontal ? width() : height();
}

int TRangeSlider::Along(const QPoint& point) const
{
    return GetOrientation() == Qt::Horizontal ? point.x() : point.y();
}

QRect TRangeSlider::AlongRect(int from, int to) const
{
    if (GetOrientation() == Qt::Horizontal)
        return QRect(QPoint(from, 0), QPoint(to, height() - 1));
    return QRect(QPoint(0, from), QPoint(width() - 1, to));
}

// Maps the range onto pixels 0 to length - 1. With a length of 100 and a range of 0 to 200, the
// value 100 gives 50 and then 49, and 200 gives 99. An empty range gives 0, which avoids a
// division by zero.
int TRangeSlider::ValueToPixel(int value) const
{
    const int minimum = m_lower->minimum();
    const int maximum = m_lower->maximum();
    if (maximum == minimum)
        return 0;
    const float x = float(Length()) * (float(value - minimum) / float(maximum - minimum));
    const int n = RoundHalfAway(x);
    return n > 0 ? n - 1 : 0;
}

// Not an exact inverse of ValueToPixel: with a length of 100 and a range of 0 to 200, the value
// 100 lies at pixel 49, which reads back as 98. Pixels outside the widget give values outside the
// range, and the sliders' setValue clamps those.
int TRangeSlider::PixelToValue(int pixel) const
{
    const int minimum = m_lower->minimum();
    const int length = Length();
    if (length == 0)
        return minimum;
    return minimum + RoundHalfAway(float(m_lower->maximum() - minimum) * (float(pixel) / float(length)));
}

TRangeSlider::EPart TRangeSlider::PartAt(const QPoint& point) const
{
    const int lower = ValueToPixel(GetMinValue());
    const int upper = ValueToPixel(GetMaxValue());
    // The lower thumb extends forwards from its pixel and the upper one backwards, so both stay
    // inside the groove at its ends. The thumbs are tested before the band, which reaches under
    // them, and the lower thumb wins where the two overlap.
    if (AlongRect(lower, lower + kThumbReach).contains(point))
        return kLowerThumb;
    if (AlongRect(upper - kThumbReach, upper).contains(point))
        return kUpperThumb;
    if (AlongRect(lower + kBandInset, upper - kBandInset).contains(point))
        return kBand;
    return kNone;
}

bool TRangeSlider::event(QEvent* event)
{
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave ||
        event->type() == QEvent::HoverMove) {
        const EPart part = PartAt(static_cast<QHoverEvent*>(event)->pos());
        // The dragged part counts too, so the resize cursor stays while the pointer runs off the
        // thumb.
        const bool thumb =
            part == kLowerThumb || part == kUpperThumb || m_dragPart == kLowerThumb || m_dragPart == kUpperThumb;
        if (thumb)
            setCursor(GetOrientation() == Qt::Horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
        else
            unsetCursor();
    }
    return QWidget::event(event);
}

void TRangeSlider::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    const int p = Along(event->pos());
    const int lower = ValueToPixel(GetMinValue());
    const int upper = ValueToPixel(GetMaxValue());
    switch (PartAt(event->pos())) {
    case kBand:
        m_dragPart = kBand;
        // Moves subtract this offset, so the grabbed part does not jump to the pointer. The band
        // is measured from the lower value's pixel.
        m_pressOffset = p - lower;
        m_spanAtPress = GetMaxValue() - GetMinValue();
        break;
    case kLowerThumb:
        m_dragPart = kLowerThumb;
        m_pressOffset = p - lower;
        break;
    case kUpperThumb:
        m_dragPart = kUpperThumb;
        m_pressOffset = p - upper;
        break;
    case kNone:
        if (p < lower) {
            SetMinValue(PixelToValue(p));
            m_dragPart = kLowerThumb;
            // Measured from where the thumb really landed, since the minimum distance may have
            // stopped it short of the pointer.
            m_pressOffset = p - ValueToPixel(GetMinValue());
        } else if (p > upper - kThumbReach) {
            SetMaxValue(PixelToValue(p));
            m_dragPart = kUpperThumb;
            m_pressOffset = p - ValueToPixel(GetMaxValue());
        }
        break;
    }
}

void TRangeSlider::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    const int v = PixelToValue(Along(event->pos()) - m_pressOffset);
    switch (m_dragPart) {
    case kLowerThumb: m_lower->setValue(std::min(v, GetMaxValue() - m_minimumDistance)); break;
    case kUpperThumb: m_upper->setValue(std::max(v, GetMinValue() + m_minimumDistance)); break;
    case kBand:
        // The span comes from the press, so a band squeezed at an end regains its width when
        // dragged back. In a range of 0 to 100 with a span of 30 and a distance of 22, v = 75
        // gives 75 to 100, and v = -10 gives 0 to 22.
        m_upper->setValue(std::max(v + std::max(m_spanAtPress, m_minimumDistance), GetMinimum() + m_minimumDistance));
        m_lower->setValue(std::min(v, GetMaximum() - m_minimumDistance));
        break;
    default: return;
    }
    update();
}

void TRangeSlider::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // The comparison is exact, so Ctrl together with another modifier does not reset.
    if (event->modifiers() == Qt::ControlModifier) {
        SetMinValue(m_storedMinimum);
        SetMaxValue(m_storedMaximum);
    }
    m_dragPart = kNone;
    m_spanAtPress = 0;
    m_pressOffset = 0;
}

void TRangeSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const auto& colors = GetColorTheme().slider;
    const bool horizontal = GetOrientation() == Qt::Horizontal;
    const int lower = ValueToPixel(GetMinValue());
    const int upper = ValueToPixel(GetMaxValue());
    if (horizontal) {
        // Corner points are inclusive: at a height of 17 the groove fills rows 1 to 14 and the
        // band rows 3 to 12.
        painter.fillRect(QRect(QPoint(0, 1), QPoint(width() - 1, height() - 3)), colors.rangeSliderGrooveRect);
        painter.fillRect(QRect(QPoint(lower + kBandInset, 3), QPoint(upper - kBandInset, height() - 5)),
                         colors.rangeSliderMiddleHandle);
    } else {
        painter.fillRect(QRect(QPoint(1, 0), QPoint(width() - 3, height() - 1)), colors.rangeSliderGrooveRect);
        painter.fillRect(QRect(QPoint(3, lower + kBandInset), QPoint(width() - 5, upper - kBandInset)),
                         colors.rangeSliderMiddleHandle);
    }
    const QPixmap thumb =
        GetImagePixmap(horizontal ? "controls/range_slider/thumb_horz" : "controls/range_slider/thumb_vert");
    // Drawn last to cover the ends of the band, which start halfway under the thumbs.
    for (const int start : {lower, upper - kThumbReach})
        painter.drawPixmap(AlongRect(start, start + kThumbReach), thumb);
}
