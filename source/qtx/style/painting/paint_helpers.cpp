/*
 * Fills, frames and lines drawn straight onto a caller's painter, plus helpers for pictures that
 * are kept between paints. The gradient functions all end in FillGradientRect, which picks the
 * colour stops, and DrawFramedPanel leaves its border to DrawInnerShadowFrame. Functions that
 * change pen, brush, font or render hints do so inside a TScopedPainterState, so the caller gets
 * its painter back as it was. EnsureBufferPixmap and MakeStyleCacheKey tell a caller when a stored
 * picture can be used again.
 */
#include "qtx/style/painting/paint_helpers.h"

#include "qtx/style/fonts/fonts.h"
#include "qtx/style/icons/pixmap_tools.h"
#include "qtx/style/icons/skin_pixmaps.h"
#include "qtx/style/painting/painter_state.h"
#include "qtx/tool/painting/paint_cache.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOption>

#include <cmath>
#include <cstring>

namespace {

// Spaces ten evenly mixed colours along a logarithmic curve. The formula for k makes the halfway
// point show the share `knee` of the second colour: a steepness of 0.3 gives knee = 0.35 and k =
// 2.45, so the middle holds 35 percent of `to`, or 65 percent when mirrored. Steepness must stay
// below 1, where knee would be zero and k a division by zero.
void SetLogarithmicStops(QGradient& gradient, const QColor& from, const QColor& to, bool mirrored, float steepness)
{
    constexpr int kLastStop = 9;
    const double knee = (1 - (steepness == 0 ? 0.3 : steepness)) / 2;
    const double k = (1 - 2 * knee) / (knee * knee);
    const auto place = [&](int stop) { return std::log1p(k * stop / kLastStop) / std::log1p(k); };

    for (int stop = 0; stop <= kLastStop; ++stop) {
        const auto mix = [&](double a, double b) { return (b * stop + a * (kLastStop - stop)) / kLastStop; };
        const QColor colour = QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                                               mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
        // Rounding can push an end stop slightly outside 0 to 1, and setColorAt refuses such
        // positions, hence the clamp.
        gradient.setColorAt(std::clamp(mirrored ? 1 - place(kLastStop - stop) : place(stop), 0.0, 1.0), colour);
    }
}

// Two parts of the lighter colour to one of the darker, whatever the order of the arguments: black
// and a grey of 240 give a grey of 160. Lightness is judged by the sum of the channels, and alpha
// is dropped, so the result is opaque.
QColor BlendTowardsLighter(QColor lighter, QColor darker)
{
    const auto sum = [](const QColor& colour) { return colour.red() + colour.green() + colour.blue(); };
    if (sum(lighter) < sum(darker))
        std::swap(lighter, darker);
    return {(2 * lighter.red() + darker.red()) / 3, (2 * lighter.green() + darker.green()) / 3,
            (2 * lighter.blue() + darker.blue()) / 3};
}

void FillCornerPixels(QPainter& painter, const QRect& rect, const QColor& colour)
{
    for (const QPoint& corner : {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()})
        painter.fillRect(QRect(corner, corner), colour);
}

} // namespace

void FillGradientRect(QPainter& painter, const QColor& colour1, const QColor& colour2, const QRect& rect, bool vertical,
                      EGradientKind kind, float steepness)
{
    // The plain kind ignores the second colour. Equal colours take the same short way, as a
    // gradient between them would look no different.
    if (kind == EGradientKind::Plain || colour1 == colour2) {
        painter.fillRect(rect, colour1);
        return;
    }

    // QRect corners are inclusive, so the gradient ends at the last row or column inside the
    // rectangle, and that one gets the final colour.
    QLinearGradient gradient(rect.topLeft(), vertical ? rect.bottomLeft() : rect.topRight());
    if (kind == EGradientKind::Linear)
        gradient.setStops({{0, colour1}, {1, colour2}});
    else if (kind == EGradientKind::Symmetric)
        gradient.setStops({{0, colour1}, {0.5, colour2}, {1, colour1}});
    else
        SetLogarithmicStops(gradient, colour1, colour2, kind == EGradientKind::LogarithmicMirrored, steepness);
    painter.fillRect(rect, gradient);
}

// The visible area is a test, not a clip: a rectangle that touches it is filled whole. For the
// plain kind both colours become the same blend, which FillGradientRect then paints flat.
void FillVerticalGradientRect(QPainter& painter, QColor colour1, QColor colour2, const QRect& rect,
                              const QRect& visibleArea, EGradientKind kind, float steepness)
{
    if (kind == EGradientKind::Plain)
        colour1 = colour2 = BlendTowardsLighter(colour1, colour2);
    if (!rect.isEmpty() && rect.intersects(visibleArea))
        FillGradientRect(painter, colour1, colour2, rect, true, kind, steepness);
}

void FillTwoColorRect(QPainter& painter, const QRect& rect, const QColor& colour1, const QColor& colour2,
                      bool horizontal)
{
    FillGradientRect(painter, colour1, colour2, rect, !horizontal, EGradientKind::Linear);
}

void DrawInnerShadowFrame(QPainter& painter, const QColor& colour, const QRect& rect, bool shadow, bool softCorners)
{
    if (rect.isEmpty())
        return;
    // The shadow goes first so that the frame lines lie on top of it.
    if (shadow) {
        const QPixmap image = GetImagePixmap("controls/frame/inner_shadow");
        DrawScalablePixmap(image, painter, rect, image.rect(), {4, 4, 4, 4});
    }

    // Filled rather than stroked, so that the edges fall on whole device pixels at every scale factor.
    const int gap = softCorners ? 1 : 0;
    for (const int y : {rect.top(), rect.bottom()})
        painter.fillRect(rect.left() + gap, y, rect.width() - 2 * gap, 1, colour);
    // The vertical lines leave out the top and bottom rows, which the horizontal ones cover.
    // Otherwise a translucent colour would be painted twice in the corners. In a 10 by 10
    // rectangle they are 8 pixels long.
    for (const int x : {rect.left(), rect.right()})
        painter.fillRect(x, rect.top() + 1, 1, rect.height() - 2, colour);
    // Soft corners put a pixel of about a quarter strength (65 of 255) in each outer corner, which
    // `gap` left free, and another diagonally inside it. The fixed alpha replaces the colour's
    // own.
    if (softCorners) {
        constexpr int kCornerAlpha = 65;
        QColor faint = colour;
        faint.setAlpha(kCornerAlpha);
        FillCornerPixels(painter, rect.adjusted(1, 1, -1, -1), faint);
        FillCornerPixels(painter, rect, faint);
    }
}

void DrawFramedPanel(QPainter& painter, const QRect& rect, const QColor& frameColour, const QColor& fillColour,
                     bool softCorners)
{
    // With a frame, the fill stays one pixel inside, so a translucent frame colour does not mix
    // with the fill below it.
    if (fillColour.isValid())
        painter.fillRect(frameColour.isValid() ? rect.adjusted(1, 1, -1, -1) : rect, fillColour);
    if (frameColour.isValid())
        DrawInnerShadowFrame(painter, frameColour, rect, false, softCorners);
}

void FillTriangle(QPainter& painter, const QPoint& p1, const QPoint& p2, const QPoint& p3, const QColor& colour)
{
    const TScopedPainterState saved(painter);
    painter.setPen(colour);
    painter.setBrush(colour);
    const QPoint points[] = {p1, p2, p3};
    painter.drawPolygon(points, 3);
}

void DrawRoundedFrame(QPainter& painter, const QPoint& topLeft, const QPoint& bottomRight, int penWidth, int radius,
                      const QColor& colour, const QBrush& brush)
{
    // A stroke is centred on its outline, so moving the outline in by half the pen width keeps the
    // stroke inside the rectangle. For a pen of 2 and a box of 20 by 10, the outline is 18 by 8.
    const double inset = penWidth / 2.0;
    const QRectF outline = QRectF(QRect(topLeft, bottomRight)).adjusted(inset, inset, -inset, -inset);

    const TScopedPainterState saved(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, penWidth));
    painter.drawRoundedRect(outline, radius, radius);
    if (brush.style() != Qt::NoBrush) {
        painter.setPen(QPen(brush, penWidth));
        painter.setBrush(brush);
        painter.drawRoundedRect(outline, radius, radius);
    }
}

void DrawProgressBar(QPainter& painter, const QRect& rect, const QString& text, float progress)
{
    // The style option counts in whole numbers, so a progress of 0.25 becomes 2500 of 10000 steps.
    constexpr int kSteps = 10000;
    QStyleOptionProgressBar option;
    option.state = QStyle::State_Enabled;
    option.direction = QApplication::layoutDirection();
    option.fontMetrics = TAutoSetting_Fonts::GetFontMetrics(EFontId::Default);
    option.maximum = kSteps;
    option.progress = int(progress * kSteps);
    option.text = text;
    option.textAlignment = Qt::AlignCenter;
    option.textVisible = true;

    // The bar's size follows from the text alone, so a long text makes it stick out evenly on both
    // sides of the rectangle. The metrics must belong to the font set on the painter below, or the
    // text would not fit.
    const QSize size = option.fontMetrics.size(Qt::TextSingleLine, text) + QSize(30, 10);
    option.rect = QRect(QPoint(rect.left() + (rect.width() - 1 - size.width()) / 2,
                               rect.top() + (rect.height() - 1 - size.height()) / 2),
                        size);

    const TScopedPainterState saved(painter);
    painter.setFont(TAutoSetting_Fonts::GetFont(EFontId::Default));
    QApplication::style()->drawControl(QStyle::CE_ProgressBar, &option, &painter);
}

void DrawPolyline(QPainter& painter, const QPoint* points, int count, EPolylineMode mode)
{
    if (count < 2)
        return;
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    // Automatic picks integer segments on an anti-aliasing painter and the single polyline further
    // down on any other. An explicit Integer always comes in here, and FloatingPoint never does.
    if (mode == EPolylineMode::Automatic ? antialiased : mode != EPolylineMode::FloatingPoint) {
        for (int index = 1; index < count; ++index)
            painter.drawLine(points[index - 1], points[index]);
    } else if (antialiased) {
        for (int index = 1; index < count; ++index)
            painter.drawLine(QLineF(points[index - 1], points[index]));
    } else {
        // The borrowed buffer is overwritten on each call but keeps its capacity, so repeated
        // drawing seldom allocates.
        std::vector<QPointF>& buffer = GetThreadPaintCache().realPoints;
        buffer.assign(points, points + count);
        painter.drawPolyline(buffer.data(), count);
    }
}

// The redraw flag is cleared here, before the caller has drawn, so a result of true must not be
// ignored: the next call would return false. A size of 100 by 20 at a ratio of 1.5 needs 150 by 30
// device pixels.
bool EnsureBufferPixmap(TBufferPixmap& buffer, const QSize& size, qreal pixelRatio)
{
    const bool wanted = std::exchange(buffer.needsRedraw, false);
    const QSize deviceSize = size * pixelRatio;
    if (buffer.pixmap.size() == deviceSize && buffer.pixmap.devicePixelRatio() == pixelRatio)
        return wanted;
    // A new pixmap starts with undefined content, so the caller has to cover all of it, even where
    // it should be transparent.
    buffer.pixmap = QPixmap(deviceSize);
    buffer.pixmap.setDevicePixelRatio(pixelRatio);
    return true;
}

// Joins the state, size, direction and palette key into one string. Options that are not complex
// put 0 for the sub-controls, and spin boxes add their button details. Anything else that affects
// the look has to come in through the prefix.
QString MakeStyleCacheKey(const QString& prefix, const QStyleOption& option, const QSize& size)
{
    const auto* complex = qstyleoption_cast<const QStyleOptionComplex*>(&option);
    QString key = prefix + QString::asprintf("|%x|%x|%llx|%dx%d|%d", uint(option.state),
                                             complex ? uint(complex->activeSubControls) : 0u, option.palette.cacheKey(),
                                             size.width(), size.height(), option.direction);
    if (const auto* spinBox = qstyleoption_cast<const QStyleOptionSpinBox*>(&option))
        key += QString::asprintf("|%d|%x|%d", spinBox->buttonSymbols, uint(spinBox->stepEnabled), spinBox->frame);
    return key;
}

void ShiftImageLeft(QImage& image, int count)
{
    if (count <= 0 || count >= image.width() || image.depth() != 32)
        return;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Source and target overlap, which memmove allows and memcpy does not. With a width of 10
        // and a count of 3, pixels 3 to 9 move to 0 to 6.
        std::memmove(line, line + count, size_t(image.width() - count) * sizeof(QRgb));
    }
}
