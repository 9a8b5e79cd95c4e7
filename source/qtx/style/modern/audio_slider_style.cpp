/*
 * Draws sliders as faders: a thin groove, tick marks and a large cap with a line at the value. One
 * shared style object, created and deleted by a setting, serves the callers of
 * GetAudioSliderStyle. subControlRect defines the geometry, and drawComplexControl asks for the
 * handle's rectangle through proxy(), so a style wrapped around this one can still change it. What
 * is not about sliders goes to TModernStyle.
 */
#include "base/settings/auto_setting.h"
#include "qtx/style/modern/modern_style.h"
#include "qtx/style/modern/style_elements.h"
#include "qtx/style/modern/style_painting.h"
#include "qtx/style/theme/color_theme.h"

#include <QPainter>
#include <QStyleOptionSlider>

namespace {

/// A fader cap: a rounded block with a line across it where the value is.
void DrawFaderCap(QPainter& painter, const QRect& rect, Qt::Orientation orientation, bool enabled)
{
    const TColorTheme& theme = GetColorTheme();
    const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
    // An enabled cap is a quarter brighter than the button colour; 100 leaves the disabled one as
    // it is.
    const QColor body = theme.basePalette.color(group, QPalette::Button).lighter(enabled ? 125 : 100);
    const QColor line = enabled ? theme.basePalette.color(QPalette::Active, QPalette::Highlight)
                                : theme.basePalette.color(QPalette::Disabled, QPalette::Text);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme.windowElements.generalWidgetFrames, 1));
    painter.setBrush(body);
    // Moves the edges to pixel centres. With antialiasing, a 1-pixel outline on whole coordinates
    // would smear over two pixels.
    const QRectF cap = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(cap, 2, 2);
    painter.setPen(QPen(line, 2));
    // The line runs across the direction of travel and ends 2 pixels inside the cap, clear of the
    // outline.
    if (orientation == Qt::Vertical)
        painter.drawLine(QPointF(cap.left() + 2, cap.center().y()), QPointF(cap.right() - 2, cap.center().y()));
    else
        painter.drawLine(QPointF(cap.center().x(), cap.top() + 2), QPointF(cap.center().x(), cap.bottom() - 2));
    painter.restore();
}

TAudioSliderStyle* gAudioSliderStyle = nullptr;

// One style for all gain sliders and their rulers, from the loading of the settings to their saving.
TAutoSetting gAudioSliderStyleSetting(
    102, "AudioSliderStyle", [] { gAudioSliderStyle = new TAudioSliderStyle; },
    [] { delete std::exchange(gAudioSliderStyle, nullptr); });

} // namespace

// Null before the settings are loaded and again after they are saved, so the result has to be
// checked at those times.
TAudioSliderStyle* GetAudioSliderStyle()
{
    return gAudioSliderStyle;
}

TAudioSliderStyle::~TAudioSliderStyle() = default;

int TAudioSliderStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (unsigned(metric)) {
    // The handle measures 23 pixels across the groove and 38 along it.
    case PM_SliderThickness: return 23;
    case PM_SliderLength: return 38;
    case PM_SliderTickmarkOffset:
    case PM_SliderTickLength: return 8;
    default: return TModernStyle::pixelMetric(metric, option, widget);
    }
}

// A slider keeps the size it asks for, with nothing added by the base style.
QSize TAudioSliderStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                          const QWidget* widget) const
{
    if (type == CT_Slider)
        return contentsSize;
    return TModernStyle::sizeFromContents(type, option, contentsSize, widget);
}

// Computes groove and handle itself and leaves other parts to TModernStyle. The corners of a QRect
// are inclusive, so the differences used here are one less than the width or height, and the far
// corner is the near one plus that difference.
QRect TAudioSliderStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                        SubControl subControl, const QWidget* widget) const
{
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_Slider || !slider)
        return TModernStyle::subControlRect(control, option, subControl, widget);

    const QRect r = option->rect;
    const bool horizontal = slider->orientation == Qt::Horizontal;
    QRect rect;
    if (subControl == SC_SliderGroove) {
        // A horizontal slider of 200x30 at the origin has right 199 and bottom 29. That gives w =
        // 199, h = 1, left 0 and top 14, so the groove covers rows 14 and 15 over the full width.
        const int w = horizontal ? r.right() - r.left() : 1;
        const int h = horizontal ? 1 : r.bottom() - r.top();
        const int left = (r.left() + r.right()) / 2 - w / 2;
        const int top = (r.top() + r.bottom()) / 2 - h / 2;
        rect = QRect(QPoint(left, top), QPoint(left + w, top + h));
    } else if (subControl == SC_SliderHandle) {
        // The base style places the handle along the groove according to the value; across it, the
        // handle is centred on the groove. Asking through proxy() keeps it centred if an outer
        // style moves the groove.
        const QRect g = proxy()->subControlRect(control, option, SC_SliderGroove, widget);
        const QRect base = baseStyle()->subControlRect(control, option, subControl, widget);
        const int dw = base.right() - base.left();
        const int dh = base.bottom() - base.top();
        if (horizontal) {
            const int left = (base.left() + base.right()) / 2 - dw / 2;
            const int top = (g.top() + g.bottom()) / 2 - dh / 2;
            rect = QRect(QPoint(left, top), QPoint(left + dw, top + dh));
        } else {
            // With a groove on columns 14 and 15 and a base handle 23 wide, dw is 22 and left is
            // 14 - 11 + 1 = 4, so the cap covers columns 4 to 26. The extra 1 applies to vertical
            // sliders alone.
            const int left = (g.left() + g.right()) / 2 - dw / 2 + 1;
            const int top = (base.top() + base.bottom()) / 2 - dh / 2;
            rect = QRect(QPoint(left, top), QPoint(left + dw, top + dh));
        }
    } else {
        return TModernStyle::subControlRect(control, option, subControl, widget);
    }
    // An empty option rectangle gives a right edge left of the left one or a bottom above the top.
    // The base style then answers instead.
    return rect.isValid() ? rect : TModernStyle::subControlRect(control, option, subControl, widget);
}

// Paints the parts named in subControls from back to front, so the cap covers the groove and the
// ticks.
void TAudioSliderStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                           const QWidget* widget) const
{
    if (control != CC_Slider)
        return TModernStyle::drawComplexControl(control, option, painter, widget);
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    // Without slider data nothing is drawn, not even by the base style.
    if (!slider || !painter)
        return;
    painter->save();
    if (slider->subControls & SC_SliderGroove)
        DrawSliderGroove(*this, *slider, *painter, widget);
    if (slider->subControls & SC_SliderTickmarks)
        DrawSliderTicks(*this, *slider, *painter, widget);
    if (slider->subControls & SC_SliderHandle) {
        const QRect handle = proxy()->subControlRect(control, option, SC_SliderHandle, widget);
        // The cap is painted 3 pixels below the rectangle that subControlRect reports, in both
        // orientations. Code that needs the painted area must add the same offset.
        DrawFaderCap(*painter, handle.translated(0, 3), slider->orientation, slider->state & State_Enabled);
    }
    painter->restore();
}
