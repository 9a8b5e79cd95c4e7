/*
 * Draws and drives a ridged wheel whose value follows drags, the mouse wheel and keys. A press
 * records the pointer coordinate and the value, and each move derives the new value from that
 * pair. Painting works on a horizontal image for both orientations: a cached background, then cog
 * lines placed by the current value, then a quarter turn for a vertical wheel. Resize and change
 * events only mark the background stale, and the next paint rebuilds it.
 */
#include "qtx/controls/sliders/thumb_wheel.h"

#include "qtx/style/theme/color_theme.h"

#include <QApplication>
#include <QBitmap>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QTransform>
#include <QWheelEvent>

#include <cmath>

namespace {

// A quarter of the 120 units that Qt reports for one notch of a standard mouse wheel.
constexpr int kWheelUnitsPerStep = 30;

/// Dark at the edges and light a little right of the middle, seen as a lit cylinder.
QBrush CylinderGradient(const QRect& rect, const QColor& dark, const QColor& light, const QColor& between = {})
{
    QLinearGradient gradient(QPointF(rect.left(), rect.center().y()), QPointF(rect.right(), rect.center().y()));
    gradient.setColorAt(0, dark);
    gradient.setColorAt(0.57, light);
    gradient.setColorAt(1, dark);
    // Without a valid `between` the gradient runs straight from dark to light; with one, the dark
    // is confined to the outer 5% on either side.
    if (between.isValid()) {
        gradient.setColorAt(0.05, between);
        gradient.setColorAt(0.95, between);
    }
    return gradient;
}

const ThemeColors::TThumbWheelColors& WheelColors()
{
    return GetColorTheme().thumbWheel;
}

} // namespace

QtThumbWheel::QtThumbWheel(QWidget* parent) : QAbstractSlider(parent)
{
    setOrientation(Qt::Horizontal);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Initialise();
}

QtThumbWheel::QtThumbWheel(int minimum, int maximum, int pageStep, int value, Qt::Orientation orientation,
                           QWidget* parent)
    : QAbstractSlider(parent)
{
    // The range comes before the value because setValue() clamps: against the default range of 0
    // to 99, a value of 200 would end up as 99.
    setRange(minimum, maximum);
    setValue(value);
    setSingleStep(1);
    setPageStep(pageStep);
    setOrientation(orientation);
    if (orientation == Qt::Horizontal)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    Initialise();
}

QtThumbWheel::~QtThumbWheel() = default;

void QtThumbWheel::Initialise()
{
    setFocusPolicy(Qt::WheelFocus);
    // Qt does not erase the widget before painting, so paintEvent() has to cover its whole area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::PointingHandCursor);
    setWhatsThis(tr("Click and drag, or use the mouse wheel while the cursor is over this controller.\n\n"
                    "Double-click to reset its position."));
}

void QtThumbWheel::setCogCount(int count)
{
    // The count divides half a turn in paintEvent(), so it must stay above zero.
    if (count > 0)
        m_cogCount = count;
    update();
}

void QtThumbWheel::setTransmissionRatio(double ratio)
{
    m_transmissionRatio = ratio;
}

QSize QtThumbWheel::sizeHint() const
{
    return orientation() == Qt::Horizontal ? QSize(130, 20) : QSize(20, 130);
}

// Vertical coordinates are negated so that dragging up raises the value: moving from y = 50 to y =
// 40 adds 10. Only differences between two results are used, so the origin does not matter.
int QtThumbWheel::DragCoordinate(const QPoint& point) const
{
    return orientation() == Qt::Horizontal ? point.x() : contentsRect().top() - point.y();
}

void QtThumbWheel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_pressedPosition = DragCoordinate(event->pos());
    m_valueAtPress = value();
    setSliderDown(true);
}

void QtThumbWheel::mouseMoveEvent(QMouseEvent* event)
{
    // Moves also arrive while another button is held; they must not use the data of an earlier
    // press.
    if (!m_dragging || !hasTracking())
        return;
    // Counting from the press rather than from the last move means that a drag beyond an end has
    // to come back the same distance before the value moves again.
    int v = m_valueAtPress + (DragCoordinate(event->pos()) - m_pressedPosition);
    const int range = maximum() - minimum();
    // Wrapping shifts by the whole range: with 0 to 100, 105 becomes 5 and -5 becomes 95, while
    // both 0 and 100 can be reached. An empty range must not enter the loops, as adding 0 would
    // never end them.
    if (m_wrapsAround && range > 0) {
        while (v < minimum())
            v += range;
        while (v > maximum())
            v -= range;
    } else {
        v = qBound(minimum(), v, maximum());
    }
    setValue(v);
}

void QtThumbWheel::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
    setSliderDown(false);
}

void QtThumbWheel::mouseDoubleClickEvent(QMouseEvent*)
{
    emit signalDoubleClick();
}

void QtThumbWheel::wheelEvent(QWheelEvent* event)
{
    const QPoint angle = event->angleDelta();
    // The larger axis counts, since some platforms report a vertical wheel as horizontal while Alt
    // is held, and Alt selects the page step here.
    const int delta = std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y();
    bool forward = false;
    const int steps = AccumulateWheelSteps(m_wheelSteps, delta, forward, kWheelUnitsPerStep);
    const int step = (event->modifiers() & Qt::AltModifier) ? pageStep() : singleStep();
    // setValue() clamps, so the wheel stops at the ends even if dragging wraps around.
    if (steps != 0)
        setValue(value() + (forward ? 1 : -1) * steps * step);
    // Accepted even when no full step has built up, so that a parent does not scroll on the same
    // event.
    event->accept();
}

void QtThumbWheel::keyPressEvent(QKeyEvent* event)
{
    const bool horizontal = orientation() == Qt::Horizontal;
    switch (event->key()) {
    case Qt::Key_Home: setValue(minimum()); break;
    case Qt::Key_End: setValue(maximum()); break;
    case Qt::Key_Left:
        // An arrow key across the wheel's axis changes nothing but stays accepted, so it does not
        // move on to the parent.
        if (horizontal)
            triggerAction(SliderSingleStepSub);
        break;
    case Qt::Key_Right:
        if (horizontal)
            triggerAction(SliderSingleStepAdd);
        break;
    case Qt::Key_Up:
        if (!horizontal)
            triggerAction(SliderSingleStepSub);
        break;
    case Qt::Key_Down:
        if (!horizontal)
            triggerAction(SliderSingleStepAdd);
        break;
    case Qt::Key_PageUp: triggerAction(SliderPageStepSub); break;
    case Qt::Key_PageDown: triggerAction(SliderPageStepAdd); break;
    // Ignoring the event passes keys the wheel does not use to the parent widget.
    default: event->ignore(); return;
    }
}

void QtThumbWheel::resizeEvent(QResizeEvent*)
{
    m_backgroundInvalid = true;
}

void QtThumbWheel::changeEvent(QEvent*)
{
    // The cached background holds theme colours, which a style or palette change may replace.
    m_backgroundInvalid = true;
}

// `size` is that of the horizontal image, with the sides swapped for a vertical wheel. Each layer
// lies one pixel inside the previous one, so the wheel surface starts at 3, matching the margin
// paintEvent() uses for the cogs.
void QtThumbWheel::BuildBackground(const QSize& size)
{
    const ThemeColors::TThumbWheelColors& c = WheelColors();
    QPixmap background(size);
    QPainter painter(&background);
    const QRect all(QPoint(0, 0), size);
    painter.fillRect(all, c.frame);
    const QRect inset1 = all.adjusted(1, 1, -1, -1);
    painter.fillRect(inset1, CylinderGradient(inset1, c.backgroundGradientDark, c.backgroundGradientLight,
                                              c.backgroundGradientBetween));
    const QRect inset2 = all.adjusted(2, 2, -2, -2);
    painter.fillRect(inset2, CylinderGradient(inset2, c.wheelBorderGradientDark, c.wheelBorderGradientLight,
                                              c.wheelBorderGradientBetween));
    const QRect inset3 = all.adjusted(3, 3, -3, -3);
    painter.fillRect(inset3, CylinderGradient(inset3, c.wheelBackgroundGradientDark, c.wheelBackgroundGradientLight));
    painter.end();
    m_background = background;
    m_backgroundInvalid = false;
}

void QtThumbWheel::paintEvent(QPaintEvent*)
{
    const bool horizontal = orientation() == Qt::Horizontal;
    // Everything up to the final rotation is laid out as if the wheel were horizontal.
    const QSize size = horizontal ? this->size() : this->size().transposed();
    if (m_backgroundInvalid || m_background.size() != size)
        BuildBackground(size);
    const ThemeColors::TThumbWheelColors& c = WheelColors();
    const int w = size.width();
    const int h = size.height();
    const double wheelWidth = w - 6;
    const int wheelHeight = h - 6;
    const QRect wheel(3, 3, w - 6, h - 6);

    QBitmap grid(size);
    QBitmap shadow(size);
    grid.fill(Qt::color0);
    shadow.fill(Qt::color0);
    const int n = m_cogCount;
    // The visible face is half a turn, divided among the cogs.
    const double pitch = M_PI / n;
    // The whole range is one full turn, and the pattern repeats with each cog, so only the
    // remainder within one pitch matters. With 17 cogs, a range of 0 to 100 and a value of 10, the
    // turn is 3.4 pitches and the phase 0.4 of a pitch.
    const double phase = std::fmod((value() - minimum()) * 2 * M_PI / (maximum() - minimum()), pitch);
    // An empty range divides zero by zero and gives NaN; the wheel is then painted without cogs.
    if (std::isfinite(phase)) {
        QPainter gridPainter(&grid);
        QPainter shadowPainter(&shadow);
        gridPainter.setPen(Qt::color1);
        shadowPainter.setPen(Qt::color1);
        for (int t = 0; t <= n; ++t) {
            // The cosine projects an angle on the cylinder onto the flat strip, crowding the cogs
            // towards the ends. At a width of 130 the wheel is 124 wide: angle 0 falls on 3, a
            // quarter turn on 65 and a half turn on 127. The first and last strips are cut off at
            // the wheel's ends.
            const int left = t == 0 ? 3 : int(3 + (1 - std::cos(pitch * (t - 1) + phase)) * wheelWidth / 2);
            const int right =
                t == n ? 3 + int(wheelWidth) : int(3 + (1 - std::cos(pitch * t + phase)) * wheelWidth / 2);
            if (left > right)
                continue;
            gridPainter.drawLine(left, 3, left, 3 + wheelHeight - 1);
            // Near the ends a strip can be a single pixel wide, which leaves no room for the
            // shadow beside its line.
            if (left + 1 <= right)
                shadowPainter.drawLine(left + 1, 3, left + 1, 3 + wheelHeight - 1);
        }
    }

    QPixmap gridLayer(size);
    gridLayer.fill(Qt::transparent);
    {
        QPainter layer(&gridLayer);
        layer.fillRect(wheel, CylinderGradient(wheel, c.wheelBorderGradientDark, c.wheelBorderGradientLight,
                                               c.wheelBorderGradientBetween));
    }
    // The mask keeps the gradient only where lines were drawn, so each line takes the shade of its
    // place on the cylinder.
    gridLayer.setMask(grid);
    QPixmap shadowLayer(size);
    shadowLayer.fill(Qt::transparent);
    {
        QPainter layer(&shadowLayer);
        layer.fillRect(wheel,
                       CylinderGradient(wheel, c.wheelBorderShadowGradientDark, c.wheelBorderShadowGradientLight));
    }
    shadowLayer.setMask(shadow);

    // Painting on the copy detaches it, so the cached background stays free of cogs.
    QPixmap image = m_background;
    {
        QPainter painter(&image);
        painter.drawPixmap(0, 0, gridLayer);
        painter.drawPixmap(0, 0, shadowLayer);
    }
    if (!horizontal)
        image = image.transformed(QTransform().rotate(90), Qt::SmoothTransformation);
    QPainter painter(this);
    painter.drawPixmap(0, 0, image);
}
