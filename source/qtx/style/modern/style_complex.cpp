/*
 * Paints controls made of several parts and hit-tests sliders. drawComplexControl picks a branch
 * by control, casts the option to the type it needs and passes the parts to the free functions,
 * which ask the style for rectangles and take colours from the theme or the option's palette. A
 * branch that has dealt with the control returns; one whose cast fails breaks out of the switch to
 * the base style at the end. Combo boxes and tool buttons are first offered to
 * paintAnimatedWidget, and a true result means that nothing more is painted. Within a control the
 * order is background, parts, border, because later layers cover earlier ones.
 */
#include "qtx/style/modern/modern_animator.h"
#include "qtx/style/modern/modern_style.h"
#include "qtx/style/modern/style_elements.h"
#include "qtx/style/modern/style_options.h"
#include "qtx/style/modern/style_painting.h"
#include "qtx/style/theme/color_theme.h"

#include <QCommonStyle>
#include <QPainter>

namespace {

// The mouse over a disabled control does not make it hot.
bool IsHot(const QStyleOption& option)
{
    return (option.state & QStyle::State_Enabled) && (option.state & QStyle::State_MouseOver);
}

// Fills the arrow area by state and puts the arrow on top. The checked state wins over the mouse,
// and with neither the background painted by the caller shows through.
void DrawComboArrowButton(const QStyle& style, const QStyleOptionComboBox& combo, QPainter& painter,
                          const QWidget* widget)
{
    QRect r =
        style.subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxArrow, widget).adjusted(0, 1, -1, -1);
    // A combo box without an edit field acts as one button, so the mouse anywhere over it lights
    // the arrow. An editable one lights it only when the mouse is on the arrow itself.
    const bool hot = IsHot(combo) && (!combo.editable || (combo.activeSubControls & QStyle::SC_ComboBoxArrow));
    if (combo.state & QStyle::State_On)
        painter.fillRect(r, combo.palette.brush(QPalette::Active, QPalette::Highlight));
    else if (hot)
        painter.fillRect(r, GetColorTheme().hoverBox2.hoveredTopGradient);
    QStyleOptionComboBox arrow = combo;
    arrow.rect = r;
    // The fill already shows the checked state; the arrow primitive is asked for without it.
    arrow.state &= ~QStyle::State_On;
    style.proxy()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, widget);
}

// Paints one of the two step buttons; the caller runs it once for each button named in the
// option's subControls.
void DrawSpinBoxButton(const QStyle& style, const QStyleOptionSpinBox& spin, QStyle::SubControl button,
                       QPainter& painter, const QWidget* widget)
{
    QRect r = style.subControlRect(QStyle::CC_SpinBox, &spin, button, widget);
    const bool enabled = spin.state & QStyle::State_Enabled;
    // Needs this button to be the sole active part, so the other one stays unlit. The fill uses
    // the full rectangle, inset by one pixel, before that is trimmed for the arrow.
    if (spin.activeSubControls == button && enabled)
        painter.fillRect(r.adjusted(1, 1, -1, -1), spin.state & QStyle::State_Sunken
                                                       ? GetColorTheme().hoverBox2.pressedTopGradient
                                                       : GetColorTheme().hoverBox2.hoveredTopGradient);
    r.setLeft(r.left() + 2);
    // Both arrows get a rectangle whose middle lies higher than the button's. An up button on rows
    // 0 to 11 gives 0 to 9, a down button on rows 12 to 23 gives 9 to 23.
    if (button == QStyle::SC_SpinBoxUp)
        r.setBottom(r.bottom() - 2);
    else
        r.setTop(r.top() - 3);
    QStyleOptionSpinBox arrow = spin;
    arrow.rect = r;
    // The arrows grey out separately: at the maximum of a spin box that does not wrap, the step up
    // is not enabled while the down arrow keeps its normal look.
    const bool stepEnabled = spin.stepEnabled & (button == QStyle::SC_SpinBoxUp ? QAbstractSpinBox::StepUpEnabled
                                                                                : QAbstractSpinBox::StepDownEnabled);
    if (!stepEnabled)
        arrow.state &= ~QStyle::State_Enabled;
    arrow.state &= ~(QStyle::State_On | QStyle::State_Sunken);
    style.proxy()->drawPrimitive(button == QStyle::SC_SpinBoxUp ? QStyle::PE_IndicatorArrowUp
                                                                : QStyle::PE_IndicatorArrowDown,
                                 &arrow, &painter, widget);
}

/// A part of a scroll bar, one pixel in from the edges across the bar.
void DrawScrollBarPart(const QStyle& style, QStyle::ControlElement element, QStyle::SubControl subControl,
                       const QStyleOptionSlider& bar, QPainter& painter, const QWidget* widget)
{
    // The copy keeps the range, position and state of the whole bar and differs in its rectangle
    // alone.
    QStyleOptionSlider part = bar;
    part.rect = style.proxy()->subControlRect(QStyle::CC_ScrollBar, &bar, subControl, widget);
    const bool horizontal = bar.state & QStyle::State_Horizontal;
    part.rect = horizontal ? part.rect.adjusted(0, 1, 0, -1) : part.rect.adjusted(1, 0, -1, 0);
    // Very thin bars lose the part altogether: two pixels across minus one at either side leaves
    // nothing, and the rectangle is then invalid.
    if (part.rect.isValid())
        style.proxy()->drawControl(element, &part, &painter, widget);
}

// Fills the whole bar first, so the track between the buttons needs no painting of its own, then
// adds a line along the top edge of a horizontal bar or the left edge of a vertical one.
void DrawScrollBar(const QStyle& style, const QStyleOptionSlider& bar, QPainter& painter, const QWidget* widget)
{
    const TColorTheme& theme = GetColorTheme();
    painter.fillRect(bar.rect, theme.itemView.background);
    const bool horizontal = bar.state & QStyle::State_Horizontal;
    painter.fillRect(horizontal ? QRect(bar.rect.left(), bar.rect.top(), bar.rect.width(), 1)
                                : QRect(bar.rect.left(), bar.rect.top(), 1, bar.rect.height()),
                     theme.itemView.gridLine);
    // The slider comes last and so ends up above the line buttons if they overlap.
    const std::pair<QStyle::SubControl, QStyle::ControlElement> parts[] = {
        {QStyle::SC_ScrollBarSubLine, QStyle::CE_ScrollBarSubLine},
        {QStyle::SC_ScrollBarAddLine, QStyle::CE_ScrollBarAddLine},
        {QStyle::SC_ScrollBarSlider, QStyle::CE_ScrollBarSlider},
    };
    for (const auto& [subControl, element] : parts)
        if (bar.subControls & subControl)
            DrawScrollBarPart(style, element, subControl, bar, painter, widget);
}

// Turns a colour into the grey that stands for it while the control is disabled.
QColor DisabledGrey(const QColor& colour, const QWidget* widget)
{
    const TColorTheme& theme = GetColorTheme();
    // That the property exists is what counts, not its value: setting it to false still selects
    // the fixed dark grey, which ignores the brightness and the alpha of the given colour.
    if (widget && widget->property(kDarkBackgroundProperty).isValid())
        return QColor(theme.disabledIconsDark, theme.disabledIconsDark, theme.disabledIconsDark);
    // Maps brightness linearly onto the range between the two theme levels: black gives the dark
    // level, white the light one. With levels 60 and 160 a brightness of 51 gives 60 + 100 * 51 /
    // 255 = 80. The product is formed before the division, as the integer quotient would otherwise
    // be 0 for nearly every colour.
    const int level =
        theme.disabledIconsDark + (theme.disabledIconsLight - theme.disabledIconsDark) * qGray(colour.rgb()) / 255;
    return QColor(level, level, level, colour.alpha());
}

/// The border of an edit field, lit while it has the focus or the mouse.
void DrawEditBorder(QPainter& painter, const QStyleOption& option, const QRect& rect)
{
    const TColorTheme& theme = GetColorTheme();
    // A disabled field keeps this border even when the option carries focus or mouse bits.
    QColor border = theme.controls.editBorderDisabled;
    if (option.state & QStyle::State_Enabled)
        border = option.state & (QStyle::State_HasFocus | QStyle::State_MouseOver) ? theme.controls.editBorderHover
                                                                                   : theme.controls.editBorder;
    DrawFlatPanel(painter, rect, {QColor(), border}, 2);
}

} // namespace

// Paints the groove as a bar as long as the space the handle can travel, not as long as the
// groove's rectangle.
void DrawSliderGroove(const QStyle& style, const QStyleOptionSlider& slider, QPainter& painter, const QWidget* widget)
{
    const QRect groove = style.subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderGroove, widget);
    const int space = style.pixelMetric(QStyle::PM_SliderSpaceAvailable, &slider, widget);
    QRect filled =
        slider.orientation == Qt::Horizontal ? QRect(0, 0, space, groove.height()) : QRect(0, 0, groove.width(), space);
    // Centring shares the difference between both ends: a groove of 200 pixels with 188 available
    // leaves 6 free at either end.
    filled.moveCenter(groove.center());
    QColor colour = slider.palette.color(QPalette::WindowText);
    if (!(slider.state & QStyle::State_Enabled))
        colour = DisabledGrey(colour, widget);
    painter.fillRect(filled, colour);
}

// Draws tick marks on one or both sides of the groove, placed so that they line up with the middle
// of the handle at the same value.
void DrawSliderTicks(const QStyle& style, const QStyleOptionSlider& slider, QPainter& painter, const QWidget* widget)
{
    const TColorTheme& theme = GetColorTheme();
    painter.save();
    painter.setPen(widget && widget->property(kDarkBackgroundProperty).isValid() ? theme.masterSection.sliderTicks
                                                                                 : theme.slider.ticks);
    const bool horizontal = slider.orientation == Qt::Horizontal;
    const int space = style.pixelMetric(QStyle::PM_SliderSpaceAvailable, &slider, widget);
    int interval = slider.tickInterval;
    // Without a set interval the single step is tried, and the page step replaces it if
    // neighbouring marks would be two pixels apart or less. For a range of 0 to 100 on 100 pixels,
    // a single step of 1 puts them one pixel apart, so a page step of 10 is used.
    if (interval < 1) {
        interval = slider.singleStep;
        if (QStyle::sliderPositionFromValue(slider.minimum, slider.maximum, interval, space) -
                QStyle::sliderPositionFromValue(slider.minimum, slider.maximum, 0, space) <=
            2)
            interval = slider.pageStep;
    }
    // A step of zero or less would keep the loop below from advancing.
    interval = std::max(1, interval);
    const int length = style.pixelMetric(QStyle::PM_SliderLength, &slider, widget);
    const int span = horizontal ? slider.rect.width() : slider.rect.height();
    const int offset = style.pixelMetric(QStyle::PM_SliderTickmarkOffset, &slider, widget);
    const int tick = style.pixelMetric(PM_SliderTickLength, &slider, widget);
    const QRect g = style.subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderGroove, widget);
    // Comes out at the lower or right edge of the groove, from which both sides are measured. A
    // horizontal groove on rows 10 to 29 gives 19 + 10 = 29.
    const int base =
        horizontal ? (g.top() + g.bottom()) / 2 + g.height() / 2 : (g.left() + g.right()) / 2 + g.width() / 2;
    // Going one past the maximum gives the end of the range its mark when the steps just miss it:
    // from 0 to 99 by 10, the value 100 is clamped to 99. With an interval of 1 that extra round
    // would draw the last mark twice. The sums are 64 bits wide, so a maximum near the limit of
    // int does not overflow.
    const qint64 end = qint64(slider.maximum) + (interval <= 1 ? 0 : 1);
    for (qint64 v = slider.minimum; v <= end; v += interval) {
        const int value = int(std::min<qint64>(v, slider.maximum));
        // The handle's middle cannot reach the ends of the slider, so the marks start and stop
        // half a handle in. On 200 pixels with a handle of 20 the minimum lies at 10 and the
        // maximum at 190, or the other way round when upsideDown is set.
        const int p =
            QStyle::sliderPositionFromValue(slider.minimum, slider.maximum, value, span - length, slider.upsideDown) +
            length / 2;
        const int along = (horizontal ? slider.rect.left() : slider.rect.top()) + p;
        // Takes distances across the slider and swaps the axes for a vertical one, so the two
        // sides below need no case for the orientation.
        const auto line = [&](int from, int to) {
            if (horizontal)
                painter.drawLine(along, from, along, to);
            else
                painter.drawLine(from, along, to, along);
        };
        // TicksBothSides consists of both bits, so it passes this test and the next.
        if (slider.tickPosition & QSlider::TicksAbove)
            line(base - offset, base - offset - tick);
        if (slider.tickPosition & QSlider::TicksBelow)
            line(base + offset, base + offset + tick);
        if (v == slider.maximum && interval <= 1)
            break;
    }
    painter.restore();
}

// Draws the handle as a round knob that brightens while the mouse is on it or holds it.
void DrawSliderThumb(const QStyle& style, const QStyleOptionSlider& slider, QPainter& painter, const QWidget* widget)
{
    const TColorTheme& theme = GetColorTheme();
    const QRect handle = style.subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderHandle, widget);
    const bool enabled = slider.state & QStyle::State_Enabled;
    // The active part has to be the handle, so the mouse over the groove does not light the knob.
    const bool hot = enabled && (slider.state & (QStyle::State_MouseOver | QStyle::State_Sunken)) &&
                     (slider.activeSubControls & QStyle::SC_SliderHandle);
    // The circle takes the shorter side less 4, which leaves two pixels around it for the outline:
    // a handle of 20 by 24 gives a knob 16 across.
    const qreal side = std::min(handle.width(), handle.height()) - 4;
    QRectF knob(0, 0, side, side);
    // QRectF keeps the half pixel that QRect::center() would round away, so the knob sits exactly
    // in the middle of an even-sized handle.
    knob.moveCenter(QRectF(handle).center());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(enabled ? (hot ? theme.controls.editBorderHover : theme.controls.editBorder)
                                : theme.controls.editBorderDisabled,
                        1));
    const QColor fill = enabled ? theme.basePalette.color(QPalette::Active, QPalette::ButtonText)
                                : DisabledGrey(theme.basePalette.color(QPalette::Active, QPalette::Button), widget);
    // Hot implies enabled, so the grey of a disabled knob is not brightened.
    painter.setBrush(hot ? fill.lighter(110) : fill);
    painter.drawEllipse(knob);
    painter.restore();
}

// Option and widget are passed on unchanged to the base style for controls that no branch has
// finished. A null widget is allowed for here, as the branches that read its properties or class
// test it first.
void TModernStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                      const QWidget* widget) const
{
    switch (control) {
    case CC_SpinBox:
        if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option)) {
            // The frame counts if the option both has one and asks for it. It then brings the
            // background before the buttons and the border after them; without it the buttons are
            // painted straight onto what is already there.
            const bool framed = spin->frame && (spin->subControls & SC_SpinBoxFrame);
            const QRect frame = proxy()->subControlRect(control, option, SC_SpinBoxFrame, widget);
            if (framed)
                painter->fillRect(
                    frame.adjusted(1, 1, -1, -1),
                    spin->palette.brush(spin->state & State_Enabled ? QPalette::Active : QPalette::Disabled,
                                        QPalette::Base));
            for (const SubControl button : {SC_SpinBoxUp, SC_SpinBoxDown})
                if (spin->subControls & button)
                    DrawSpinBoxButton(*this, *spin, button, *painter, widget);
            if (framed)
                DrawEditBorder(*painter, *option, frame);
            return;
        }
        break;
    case CC_ComboBox:
        if (paintAnimatedWidget(*this, *painter, widget, EAnimatedElementKind::ComplexControl, control, *option))
            return;
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
            // The background stays one pixel inside, where the border will be drawn after the
            // arrow area has been filled.
            if (combo->frame)
                painter->fillRect(
                    combo->rect.adjusted(1, 1, -1, -1),
                    combo->palette.brush(combo->state & State_Enabled ? QPalette::Active : QPalette::Disabled,
                                         QPalette::Base));
            if (combo->subControls & SC_ComboBoxArrow)
                DrawComboArrowButton(*this, *combo, *painter, widget);
            if (combo->frame)
                DrawEditBorder(*painter, *option, combo->rect);
            return;
        }
        break;
    case CC_ScrollBar:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            DrawScrollBar(*this, *bar, *painter, widget);
            return;
        }
        break;
    case CC_Slider:
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            painter->save();
            if (slider->subControls & SC_SliderGroove)
                DrawSliderGroove(*this, *slider, *painter, widget);
            if (slider->subControls & SC_SliderTickmarks)
                DrawSliderTicks(*this, *slider, *painter, widget);
            if (slider->subControls & SC_SliderHandle)
                DrawSliderThumb(*this, *slider, *painter, widget);
            painter->restore();
            return;
        }
        break;
    case CC_ToolButton: {
        // Such a button is treated as done, so the base style does not paint it either.
        if (widget && widget->property(kSkipPaintingProperty).toBool())
            return;
        if (paintAnimatedWidget(*this, *painter, widget, EAnimatedElementKind::ComplexControl, control, *option))
            return;
        const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
        if (!button)
            break;
        // Comes before the standard panel because special buttons paint their own panel and label.
        if (DrawSpecialToolButton(*button, *painter, widget))
            return;
        proxy()->drawPrimitive(PE_PanelButtonTool, option, painter, widget);
        // The label needs a changed state, so it works on a copy. A group option is copied as its
        // own type; copied as a plain tool button option it would lose the fields that the derived
        // type adds, while the label code may still look for them.
        std::unique_ptr<QStyleOptionToolButton> label;
        if (const auto* group = qstyleoption_cast<const TToolButtonGroupOption*>(option))
            label = std::make_unique<TToolButtonGroupOption>(*group);
        else
            label = std::make_unique<QStyleOptionToolButton>(*button);
        label->state &= ~State_Sunken;
        // A flat button is shown raised only under the mouse while enabled.
        if ((label->state & State_AutoRaise) && !IsHot(*label))
            label->state &= ~State_Raised;
        proxy()->drawControl(CE_ToolButtonLabel, label.get(), painter, widget);
        return;
    }
    case CC_TitleBar:
        // On a ribbon the contextual tab headers are the one thing painted for a title bar, and an
        // empty list paints nothing. Both cases return, which keeps the base style from drawing a
        // window title there.
        if (widget && widget->inherits("TRibbon")) {
            const auto* headers = qstyleoption_cast<const TRibbonTitleBarOption*>(option);
            if (headers && !headers->headers.empty())
                proxy()->drawPrimitive(PE_RibbonContextualTabHeaders, option, painter, widget);
            return;
        }
        break;
    case CC_GroupBox:
        // Boxes that are not flat get a very faint dark tint, black at 8 of 255 or about 3
        // percent, laid down before the frame and the title so that it does not dull them. The
        // call below names QCommonStyle directly and so goes past the style that this proxy wraps.
        if (const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
            group && !(group->features & QStyleOptionFrame::Flat)) {
            const QRect frame = subControlRect(control, option, SC_GroupBoxFrame, widget).adjusted(1, 1, -2, -2);
            painter->fillRect(frame, QColor(0, 0, 0, 8));
        }
        QCommonStyle::drawComplexControl(control, option, painter, widget);
        return;
    default: break;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

// For a slider the answer is either the handle or the groove: a point on the tick marks or beside
// the groove counts as groove too, so a click there is treated like one on the groove.
QStyle::SubControl TModernStyle::hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                                       const QPoint& pos, const QWidget* widget) const
{
    if (control == CC_Slider && qstyleoption_cast<const QStyleOptionSlider*>(option)) {
        const QRect handle = proxy()->subControlRect(control, option, SC_SliderHandle, widget);
        // An invalid handle rectangle leaves the groove as the result for the whole slider.
        return handle.isValid() && handle.contains(pos) ? SC_SliderHandle : SC_SliderGroove;
    }
    return QProxyStyle::hitTestComplexControl(control, option, pos, widget);
}
