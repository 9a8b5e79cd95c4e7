/*
 * Paints three special kinds of tool button and the header above a gallery group, in colours of
 * the current theme. The three button functions first test whether the button is of their kind, by
 * the option's type and version, by the widget's type or by dynamic properties, and return false
 * before touching the painter when it is not. A caller can therefore try them in turn and go on to
 * ordinary painting after a false. Panels and labels of tool buttons go back through
 * style.proxy(), so an outer proxy style keeps its say; flat fills and arrows are painted
 * directly.
 */
#include "qtx/style/modern/style_elements.h"
#include "qtx/style/modern/style_options.h"
#include "qtx/style/modern/style_painting.h"
#include "qtx/style/modern/styled_widgets.h"
#include "qtx/style/theme/color_theme.h"

#include <QPainter>
#include <QStyleOption>
#include <QWidget>

namespace {

// A value outside the five colours gives an invalid QColor, which DrawNavigatorButton takes as the
// sign to draw no bar.
QColor IndicatorColor(int indicator)
{
    const TColorTheme& theme = GetColorTheme();
    switch (indicator) {
    case TGroupSpec::kBlue: return theme.textColor.blue;
    case TGroupSpec::kGreen: return theme.textColor.green;
    case TGroupSpec::kRed: return theme.textColor.red;
    case TGroupSpec::kOrange: return theme.textColor.orange;
    case TGroupSpec::kPurple: return theme.textColor.purple;
    default: return {};
    }
}

/// The mark is one bar along a run of entries of one colour, rounded only at the ends of the run.
QRectF IndicatorRect(const QRect& rect, int placement)
{
    QRectF bar(rect.left() + 4, rect.top() + 1, 4, rect.height() - 2);
    // The pixel left free at top and bottom is closed towards neighbours of the same run. For an
    // entry with top 100 and height 24 the lone bar spans y 101 to 123, a middle one 100 to 124,
    // so that it meets the bars above and below without a gap.
    switch (placement) {
    case TGroupSpec::kMiddle: bar.adjust(0, -1, 0, 1); break;
    case TGroupSpec::kLast: bar.adjust(0, -1, 0, 0); break;
    case TGroupSpec::kFirst: bar.adjust(0, 0, 0, 1); break;
    default: break;
    }
    return bar;
}

} // namespace

bool DrawTwoPartToolButton(const QStyle& style, const QStyleOptionToolButton& option, QPainter& painter,
                           const QWidget* widget)
{
    const auto* twoPart = qstyleoption_cast<const TToolButtonGroupOption*>(&option);
    // Options of a lower version are turned down before a part field is read.
    if (!twoPart || twoPart->version < TToolButtonGroupOption::kTwoPartVersion)
        return false;
    // The panel goes first because the label has to lie on top of it.
    const auto paint = [&](const TToolButtonGroupOption& part) {
        style.proxy()->drawPrimitive(QStyle::PE_PanelButtonTool, &part, &painter, widget);
        style.proxy()->drawControl(QStyle::CE_ToolButtonLabel, &part, &painter, widget);
    };
    // Both parts start as full copies, so state, font, text and icon carry over, and then get
    // their own rectangle, group position, colour and label style. The first shows text alone, the
    // second the icon alone.
    TToolButtonGroupOption first = *twoPart;
    // With a single part the first one takes the whole button, and the function returns before the
    // second is built.
    first.rect = twoPart->singlePart ? twoPart->rect : twoPart->firstPartRect;
    first.groupStyle = kGroupStyleStandard;
    first.groupPosition = kGroupLeft;
    first.groupColor = twoPart->firstPartColor;
    first.toolButtonStyle = Qt::ToolButtonTextOnly;
    paint(first);
    if (twoPart->singlePart)
        return true;
    TToolButtonGroupOption second = *twoPart;
    second.rect = twoPart->secondPartRect;
    second.groupStyle = kGroupStyleStandard;
    second.groupPosition = kGroupRight;
    second.groupColor = twoPart->secondPartColor;
    second.toolButtonStyle = Qt::ToolButtonIconOnly;
    // A coloured second part is painted as switched on. The bit is added but not cleared for grey,
    // so a grey part keeps the state the button itself has.
    if (twoPart->secondPartColor != kGroupGrey)
        second.state |= QStyle::State_On;
    paint(second);
    return true;
}

bool DrawNavigatorButton(const QStyle& style, const QStyleOptionToolButton& option, QPainter& painter,
                         const QWidget* widget)
{
    // A null widget also ends here, as dynamic_cast of a null pointer gives null.
    const auto* button = dynamic_cast<const TNavigatorButtonLook*>(widget);
    if (!button)
        return false;
    const TGroupSpec& look = button->look;
    const TColorTheme& theme = GetColorTheme();
    const bool enabled = option.state & QStyle::State_Enabled;
    const bool on = option.state & QStyle::State_On;
    const bool hovered = option.state & QStyle::State_MouseOver;
    // Compares the whole flag value, not one bit: with exactly this combination a checked button
    // under the mouse does not count as hot, with others it does.
    const bool hot = look.frameFlags == 21 ? hovered && !on : hovered;
    // One flag shows the arrow permanently, another while the button is hot. The third flag can
    // then only take the arrow away, when the button is disabled or is neither checked nor hot.
    bool arrow = (look.frameFlags & TGroupSpec::kArrow) || ((look.frameFlags & TGroupSpec::kArrowWhenHovered) && hot);
    if (arrow && (look.frameFlags & TGroupSpec::kArrowOnlyWhenLit))
        arrow = enabled && (on || hot);

    if (const QColor indicator = IndicatorColor(look.indicator); indicator.isValid()) {
        // Antialiasing, pen and brush are restored, so that they do not leak into the frame and
        // the label painted next.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(indicator);
        painter.drawRoundedRect(IndicatorRect(option.rect, look.placement), 2, 2);
        painter.restore();
    }

    QRect frame = option.rect.adjusted(0, 1, 0, -1);
    // The left edge is counted from x 0: 30 with indent and indicator, 20 with the indent alone, 0
    // with neither. Moving an edge of a QRect leaves the opposite one where it is.
    frame.setLeft((look.frameFlags & TGroupSpec::kNoIndent ? 0 : 20) +
                  (look.indicator != TGroupSpec::kNoIndicator ? 10 : 0));
    if (!arrow)
        frame.setRight(frame.right() - 11);
    // Stays invalid, and then no panel is drawn, for a disabled button and for one that is not
    // checked, hovered, focused or pressed.
    QColor fill;
    const bool lit = (hovered && !on) || (option.state & QStyle::State_HasFocus);
    if (enabled && on && (look.frameFlags & TGroupSpec::kCheckedFrame))
        fill = theme.hoverBox1.checkedTopGradient;
    else if (enabled && (on || lit || (option.state & QStyle::State_Sunken)))
        fill = on ? theme.hoverBox1.checkedTopGradient : theme.hoverBox2.hoveredTopGradient;
    if (fill.isValid())
        DrawFlatPanel(painter, frame, {fill, QColor()}, 3);
    if (arrow) {
        QStyleOption mark = option;
        mark.rect = QRect(frame.right() - 12, frame.top(), 10, frame.height());
        DrawStyleArrow(QStyle::PE_IndicatorArrowRight, mark, painter, widget);
    }

    // The label keeps clear of the arrow. With the frame's right edge at 200 the arrow covers x
    // 188 to 197 and the label ends at 186; without an arrow it runs to 200. Top and bottom come
    // from the whole button, not from the frame, which is a pixel shorter at both ends.
    QStyleOptionToolButton label = option;
    label.rect = QRect(QPoint(frame.left() + 2, option.rect.top()),
                       QPoint(frame.right() - (arrow ? 14 : 0), option.rect.bottom()));
    label.state &= ~QStyle::State_Sunken;
    style.proxy()->drawControl(QStyle::CE_ToolButtonLabel, &label, &painter, widget);
    return true;
}

bool DrawGalleryButton(const QStyleOptionToolButton& option, QPainter& painter, const QWidget* widget)
{
    if (!widget)
        return false;
    // A property that was not set reads as an invalid QVariant and so as false, which lets
    // ordinary buttons drop out below.
    const bool popup = widget->property(kPopupButtonGalleryProperty).toBool();
    const bool up = widget->property(kScrollUpButtonGalleryProperty).toBool();
    const bool down = widget->property(kScrollDownButtonGalleryProperty).toBool();
    if (!popup && !up && !down)
        return false;
    const TColorTheme& theme = GetColorTheme();
    // The order of the tests is the precedence: disabled beats pressed, and pressed beats hovered.
    QColor fill = theme.ribbon.galleryBackground;
    if (!(option.state & QStyle::State_Enabled))
        fill = theme.basePalette.color(QPalette::Window);
    else if (option.state & QStyle::State_Sunken)
        fill = theme.hoverBox2.pressedTopGradient;
    else if (option.state & QStyle::State_MouseOver)
        fill = theme.ribbon.galleryBackgroundHovered;
    DrawFlatPanel(painter, option.rect, {fill, theme.ribbon.galleryBorder}, 0);

    QStyleOption arrow = option;
    arrow.rect = option.rect.adjusted(2, 2, -2, -2);
    DrawStyleArrow(up ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, arrow, painter, widget);
    if (popup) {
        // A bar above the arrow: the gallery opens in full.
        const QPoint c = arrow.rect.center();
        // Seven pixels wide and centred on the arrow: for a centre at x 50 it covers 47 to 53,
        // four rows above the centre.
        painter.fillRect(QRect(c.x() - 3, c.y() - 4, 7, 1), theme.controls.dropDownArrows);
    }
    return true;
}

void DrawGalleryGroupHeader(const QStyle& style, QPainter& painter, const QString& title, const QRect& rect)
{
    const TColorTheme& theme = GetColorTheme();
    painter.fillRect(rect, theme.ribbon.galleryBackground.darker(110));
    // QRect::bottom() is the last row inside the rectangle, so the line lies one row above it: for
    // rows 0 to 19 it is row 18.
    painter.fillRect(QRect(rect.left(), rect.bottom() - 1, rect.width(), 1), theme.ribbon.galleryBorder);
    // The bold font must not outlive this call, as the caller goes on using the same painter.
    painter.save();
    QFont bold = painter.font();
    bold.setWeight(QFont::Bold);
    painter.setFont(bold);
    style.drawItemText(&painter, rect.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       theme.basePalette, true, title, QPalette::WindowText);
    painter.restore();
}
