/*
 * Turns the state flags of a style option into theme colours and paints them as flat shapes.
 * Buttons first settle on a TButtonLook, in which an invalid colour means that this part is not
 * painted, and FillShape then draws the look along a path. The theme is fetched again in each
 * routine that needs it, so nothing is cached here between two paints. Routines that change the
 * pen, brush or font put the painter back before they return. Boolean answers tell the caller
 * whether the element is finished, even when nothing had to be painted.
 */
#include "qtx/style/modern/style_painting.h"

#include "qtx/style/modern/modern_style.h"
#include "qtx/style/modern/style_elements.h"
#include "qtx/style/modern/style_options.h"
#include "qtx/style/modern/style_widgets.h"
#include "qtx/style/theme/color_theme.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

namespace {

constexpr auto kEnabledHover = QStyle::State_Enabled | QStyle::State_MouseOver;

bool IsHovered(const QStyleOption& option)
{
    // Comparing with the whole mask demands both flags. A plain bitwise test would already pass
    // for an enabled widget without the mouse.
    return (option.state & kEnabledHover) == kEnabledHover;
}

// Moves each channel, alpha included, from a towards b: a share of 0 gives a, 1 gives b, and 100
// mixed with 200 at 0.3 gives 130. Keep the share between 0 and 1, as a channel outside 0 to 255
// makes the QColor invalid. Test for validity before mixing, because an invalid input counts as
// black and the result is valid.
QColor Mix(const QColor& a, const QColor& b, double share)
{
    const auto channel = [share](int x, int y) { return int(std::lround(x + (y - x) * share)); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()),
                  channel(a.alpha(), b.alpha()));
}

QColor Accent()
{
    // The active colour group is used whatever state the option is in, so marked check boxes keep
    // their accent in an inactive window.
    return GetColorTheme().basePalette.color(QPalette::Active, QPalette::Highlight);
}

/// The checked colour of a group. The colours are deep; under dark button text they are lightened, so that the
/// caption stays readable in both themes.
QColor GroupColor(int groupColor)
{
    const TColorTheme& theme = GetColorTheme();
    QColor colour;
    switch (groupColor) {
    case kGroupGrey: colour = theme.gradientColors.gray; break;
    case kGroupGreen: colour = theme.gradientColors.green; break;
    case kGroupRed: colour = theme.gradientColors.red; break;
    case kGroupOrange: colour = theme.gradientColors.orange; break;
    // The theme has no deep yellow of its own: this one matches the depth of the others.
    case kGroupYellow: colour = QColor::fromHsv(50, 200, 96); break;
    case kGroupBlue: colour = theme.gradientColors.blue; break;
    // Returns before the lightening below, so a number without a case of its own gets the theme's
    // ordinary checked colour unchanged.
    default: return theme.hoverBox1.checkedTopGradient;
    }
    // Lightness runs from 0 to 255, so text in the lower half counts as dark. The mix then keeps
    // 30 percent of the deep colour: a channel of 55 becomes 55 + 200 * 0.7 = 195.
    constexpr int kDarkTextLightness = 128;
    if (theme.basePalette.color(QPalette::Active, QPalette::ButtonText).lightness() < kDarkTextLightness)
        colour = Mix(colour, Qt::white, 0.7);
    return colour;
}

/// Rounds only the corners that lie at the ends of a group of joined buttons.
QPainterPath GroupShape(const QRectF& rect, int position, qreal radius)
{
    // A corner is rounded only if both sides that meet there are free. kGroupLeft therefore keeps
    // its two left corners round, kGroupCenter has none, and a single button or an unknown
    // position keeps all four.
    bool left = true, right = true, top = true, bottom = true;
    switch (position) {
    case kGroupLeft: right = false; break;
    case kGroupCenter: left = right = false; break;
    case kGroupRight: left = false; break;
    case kGroupTop: bottom = false; break;
    case kGroupBottom: top = false; break;
    default: break;
    }
    const qreal r = radius;
    QPainterPath path;
    // The outline runs clockwise from the top left. An edge stops r short of a rounded corner, and
    // a curve with the corner as its control point leads to the next edge; at a square corner the
    // two edges simply meet. The radius should not exceed half the shorter side, or the edges
    // would run backwards.
    path.moveTo(rect.left() + (left && top ? r : 0), rect.top());
    path.lineTo(rect.right() - (right && top ? r : 0), rect.top());
    if (right && top)
        path.quadTo(rect.topRight(), {rect.right(), rect.top() + r});
    path.lineTo(rect.right(), rect.bottom() - (right && bottom ? r : 0));
    if (right && bottom)
        path.quadTo(rect.bottomRight(), {rect.right() - r, rect.bottom()});
    path.lineTo(rect.left() + (left && bottom ? r : 0), rect.bottom());
    if (left && bottom)
        path.quadTo(rect.bottomLeft(), {rect.left(), rect.bottom() - r});
    path.lineTo(rect.left(), rect.top() + (left && top ? r : 0));
    if (left && top)
        path.quadTo(rect.topLeft(), {rect.left() + r, rect.top()});
    path.closeSubpath();
    return path;
}

void FillShape(QPainter& painter, const QPainterPath& path, const TButtonLook& look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // An invalid colour switches the pen or the brush off, so a look can ask for an outline alone,
    // a fill alone or both. Without this test an invalid colour would paint black.
    painter.setPen(look.border.isValid() ? QPen(look.border, 1) : Qt::NoPen);
    painter.setBrush(look.fill.isValid() ? QBrush(look.fill) : Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

QRectF PixelRect(const QRect& rect)
{
    // A pen of one pixel is centred on its path, so on whole coordinates antialiasing would smear
    // it over two pixels. Half a pixel inwards the line is sharp: a width of 10 from 0 becomes 0.5
    // to 9.5, and the side borders cover exactly columns 0 and 9.
    return QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
}

} // namespace

// Goes from the strongest state to the weakest. Disabled and pressed return at once, checked
// replaces the plain look, hover then alters whichever of the two is set, and the accent of a
// default button comes last.
TButtonLook PushButtonLook(const QStyleOption& option, bool defaultButton)
{
    const TColorTheme& theme = GetColorTheme();
    const QPalette& base = theme.basePalette;
    const bool enabled = option.state & QStyle::State_Enabled;
    const bool on = option.state & QStyle::State_On;
    const bool sunken = option.state & QStyle::State_Sunken;
    const bool hovered = IsHovered(option);

    TButtonLook look{base.color(QPalette::Active, QPalette::Button), theme.windowElements.generalWidgetFrames};
    if (!enabled)
        return {Mix(base.color(QPalette::Disabled, QPalette::Button), base.color(QPalette::Window), 0.5),
                theme.controls.editBorderDisabled};
    if (sunken)
        return {theme.hoverBox2.pressedTopGradient, theme.hoverBox2.borderPressed};
    if (on)
        look = {theme.hoverBox2.checkedTopGradient, theme.hoverBox2.borderChecked};
    if (hovered) {
        // Hover keeps a checked button recognisable by lightening its checked fill by 12 percent,
        // while a plain fill moves only 8 percent towards the light colour. The border is the same
        // for both.
        look.fill =
            on ? theme.hoverBox2.checkedTopGradient.lighter(112) : Mix(look.fill, base.color(QPalette::Light), 0.08);
        look.border = theme.hoverBox2.borderHovered;
    }
    // The accent shows only where no checked or hover border would be overwritten, and only in the
    // active window. Disabled and pressed buttons have already left the function.
    if (defaultButton && !on && !hovered && (option.state & QStyle::State_Active))
        look.border = Accent();
    return look;
}

void DrawFlatPanel(QPainter& painter, const QRect& rect, const TButtonLook& look, qreal radius)
{
    QPainterPath path;
    // The border lies inside rect, so callers can pass the full option rectangle without leaving a
    // margin for it.
    path.addRoundedRect(PixelRect(rect), radius, radius);
    FillShape(painter, path, look);
}

bool DrawCheckIndicator(const QStyle& style, QStyle::PrimitiveElement element, const QStyleOption& option,
                        QPainter& painter, const QWidget* widget)
{
    const TColorTheme& theme = GetColorTheme();
    const bool radio = element == QStyle::PE_IndicatorRadioButton;
    const bool enabled = option.state & QStyle::State_Enabled;
    const bool on = option.state & QStyle::State_On;
    const bool partly = option.state & QStyle::State_NoChange;

    int box = style.pixelMetric(QStyle::PM_IndicatorHeight, &option, widget);
    // In a menu the size follows the small icon in place of the indicator metric, and a box gets 4
    // pixels more than a circle. With icons of 16 pixels that gives 20 and 16, and 19 and 15 after
    // the next step if the rectangle has room.
    if (qstyleoption_cast<const QStyleOptionMenuItem*>(&option))
        box = style.pixelMetric(QStyle::PM_SmallIconSize, &option, widget) + (radio ? 0 : 4);
    box = std::min({box - 1, option.rect.width(), option.rect.height()});
    // Too small for a readable mark. The answer is still true, because false would let the base
    // style paint its own indicator.
    if (box < 6)
        return true;
    // QRect::center rounds down for an even size, and (box - 1) / 2 rounds the same way, which
    // keeps the square inside the rectangle. In a rectangle from 0 to 15 the centre is 7, so a box
    // of 16 starts at 7 - 7 = 0.
    const QPoint centre = option.rect.center();
    const QRect square(centre.x() - (box - 1) / 2, centre.y() - (box - 1) / 2, box, box);

    const bool marked = on || partly;
    // The outline of an empty box must stand out from the window, which an edit border need not.
    TButtonLook look{theme.basePalette.color(QPalette::Active, QPalette::Base), theme.slider.ticks};
    if (marked)
        look = {Accent(), Accent()};
    if (IsHovered(option))
        look.border = theme.controls.editBorderHover;
    // Must follow the marked look, since it replaces the accent. A share of 45 percent of the
    // disabled highlight remains in the fill, so that a marked box can still be told from an empty
    // one.
    if (!enabled) {
        look = {theme.basePalette.color(QPalette::Disabled, QPalette::Base), theme.controls.editBorderDisabled};
        if (marked)
            look.fill = Mix(look.fill, theme.basePalette.color(QPalette::Disabled, QPalette::Highlight), 0.45);
    }

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (radio) {
        painter.setPen(QPen(look.border, 1));
        painter.setBrush(marked ? look.fill : theme.basePalette.color(QPalette::Active, QPalette::Base));
        painter.drawEllipse(PixelRect(square));
        // Only the checked state gets the dot. A partly checked radio button has the marked fill
        // without it.
        if (on) {
            const QColor dot =
                enabled ? QColor(Qt::white) : theme.basePalette.color(QPalette::Disabled, QPalette::Text);
            painter.setPen(Qt::NoPen);
            painter.setBrush(dot);
            // The dot takes two fifths of the circle: a box of 15 gives a radius of 3 and so a dot
            // 6 pixels wide.
            const qreal r = box / 5.0;
            painter.drawEllipse(QRectF(square).center(), r, r);
        }
    } else {
        DrawFlatPanel(painter, square, look, 2);
        const QColor mark = enabled ? QColor(Qt::white) : theme.basePalette.color(QPalette::Disabled, QPalette::Text);
        // The mark leaves 22 percent of the box free on each side. Its pen grows with the box but
        // stays at least 1.5 wide: a box of 16 gives 2, and a box of 10 gives 1.5 in place of
        // 1.25.
        const QRectF inner = QRectF(square).adjusted(box * 0.22, box * 0.22, -box * 0.22, -box * 0.22);
        painter.setPen(QPen(mark, std::max(1.5, box / 8.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The dash goes before the tick, so an option that carries both flags is shown as partly
        // checked.
        if (partly) {
            painter.drawLine(QPointF(inner.left(), inner.center().y()), QPointF(inner.right(), inner.center().y()));
        } else if (on) {
            // In an inner square of 10 by 10 the tick starts at (0, 5.5), turns at (3.8, 10) and
            // ends at (10, 0). The points are shares of the square, so the shape is the same at
            // every size.
            const QPointF points[] = {{inner.left(), inner.top() + inner.height() * 0.55},
                                      {inner.left() + inner.width() * 0.38, inner.bottom()},
                                      {inner.right(), inner.top()}};
            painter.drawPolyline(points, 3);
        }
    }
    painter.restore();
    return true;
}

bool DrawStyleArrow(QStyle::PrimitiveElement element, const QStyleOption& option, QPainter& painter,
                    const QWidget* widget, EArrowKind kind)
{
    Q_UNUSED(widget);
    const QRect rect = option.rect;
    // Nothing is painted for such a rectangle, and the answer false lets drawPrimitive go on to
    // its next handler and finally to the base style.
    if (rect.width() < 2 || rect.height() < 2)
        return false;

    const TColorTheme& theme = GetColorTheme();
    // Only a disabled arrow takes its colour from the option's palette, the others use the theme.
    // Disabled is tested first, so a button that is also pressed or checked keeps the disabled
    // colour.
    QColor colour = theme.controls.dropDownArrows;
    if (!(option.state & QStyle::State_Enabled))
        colour = option.palette.color(QPalette::Disabled, QPalette::ButtonText);
    else if (option.state & (QStyle::State_Sunken | QStyle::State_On))
        colour = theme.tabs.dockTextSelected;

    // A small arrow is at most 7 pixels wide, whatever room it gets.
    const qreal limit = kind == EArrowKind::Small ? 7 : kind == EArrowKind::Big ? 11 : 1e6;
    // The popup marker has no case of its own below and is drawn as a down arrow, so it must be
    // measured as a vertical one too.
    const bool vertical = element == QStyle::PE_IndicatorArrowUp || element == QStyle::PE_IndicatorArrowDown ||
                          element == PE_PopupMenuArrow;
    // The width is the side across the direction of the arrow, and the triangle is half as deep,
    // hence the second limit of twice the room along the direction. A small down arrow in 20 by 3
    // pixels is cut to 7, then to 6, and becomes 3 deep.
    qreal width = std::min<qreal>(limit, vertical ? rect.width() : rect.height());
    width = std::min(width, (vertical ? rect.height() : rect.width()) * 2.0);
    const qreal depth = width / 2;
    const QPointF c = QRectF(rect).center();
    QPolygonF arrow;
    switch (element) {
    case QStyle::PE_IndicatorArrowUp:
        arrow << QPointF(c.x() - depth, c.y() + depth / 2) << QPointF(c.x() + depth, c.y() + depth / 2)
              << QPointF(c.x(), c.y() - depth / 2);
        break;
    case QStyle::PE_IndicatorArrowLeft:
        arrow << QPointF(c.x() + depth / 2, c.y() - depth) << QPointF(c.x() + depth / 2, c.y() + depth)
              << QPointF(c.x() - depth / 2, c.y());
        break;
    case QStyle::PE_IndicatorArrowRight:
        arrow << QPointF(c.x() - depth / 2, c.y() - depth) << QPointF(c.x() - depth / 2, c.y() + depth)
              << QPointF(c.x() + depth / 2, c.y());
        break;
    default: // down and the popup marker
        arrow << QPointF(c.x() - depth, c.y() - depth / 2) << QPointF(c.x() + depth, c.y() - depth / 2)
              << QPointF(c.x(), c.y() + depth / 2);
        break;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(arrow);
    painter.restore();
    return true;
}

void DrawItemViewHighlight(const QStyleOption& option, QPainter& painter, const QWidget* widget)
{
    const TColorTheme& theme = GetColorTheme();
    // A menu item always gets a fill here, whether its state says selected or not. Callers must
    // therefore ask only for the item that is to be highlighted.
    const bool menu = qstyleoption_cast<const QStyleOptionMenuItem*>(&option);
    const bool selected = option.state & QStyle::State_Selected;
    const bool active = (option.state & QStyle::State_Active) || menu;
    QColor fill;
    if (menu) {
        // A null widget, or one that is not a TMenuLook, makes the cast null and gets the colour
        // of an ordinary menu.
        const auto* look = dynamic_cast<const TMenuLook*>(widget);
        fill = look && look->kind == TMenuLook::kEmbeddedMenu ? theme.menu.selectedItemBackgroundInline
                                                              : theme.menu.selectedItemBackground;
    } else if (selected) {
        fill = active ? theme.itemView.highlightActive : theme.itemView.highlightInactive;
        // A view with a translucent highlight in its palette keeps it in place of the theme's, but
        // only while active. An opaque highlight counts as the ordinary case and gives way to the
        // theme.
        if (widget && widget->palette().color(QPalette::Active, QPalette::Highlight).alpha() < 255 && active)
            fill = widget->palette().color(QPalette::Active, QPalette::Highlight);
    } else if (IsHovered(option)) {
        fill = active ? theme.itemView.highlightHoverActive : theme.itemView.highlightHoverInactive;
    }
    // A row that is neither selected nor hovered has no fill, so the background painted before it
    // stays as it is.
    if (!fill.isValid())
        return;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    if (menu) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawRoundedRect(QRectF(option.rect).adjusted(2, 0.5, -2, -0.5), 2, 2);
    } else {
        // Rows are filled up to their edges, so that the highlights of neighbouring cells meet
        // without a gap. A menu item stands alone and can be inset and rounded.
        painter.drawRect(option.rect);
    }
    painter.restore();
}

void DrawToolButtonArrow(const QStyle& style, QPainter& painter, const QStyleOptionToolButton& option,
                         const QRect& rect, const QWidget* widget)
{
    // Down is preset, so its case only has to break. A button without an arrow leaves through the
    // default case and paints nothing.
    QStyle::PrimitiveElement element = QStyle::PE_IndicatorArrowDown;
    switch (option.arrowType) {
    case Qt::LeftArrow: element = QStyle::PE_IndicatorArrowLeft; break;
    case Qt::RightArrow: element = QStyle::PE_IndicatorArrowRight; break;
    case Qt::UpArrow: element = QStyle::PE_IndicatorArrowUp; break;
    case Qt::DownArrow: break;
    default: return;
    }
    // The copy takes over state and palette, and only its rectangle changes, since the caller's
    // option is const. Going through the proxy lets a style wrapped around this one replace the
    // arrow.
    QStyleOption arrow = option;
    arrow.rect = rect;
    style.proxy()->drawPrimitive(element, &arrow, &painter, widget);
}

void DrawMenuSeparator(const QStyle& style, const QStyleOptionMenuItem& option, QPainter& painter,
                       const QWidget* widget)
{
    if (HasStyleProperty(widget, kEmptyMenuSeparatorProperty))
        return;
    const TColorTheme& theme = GetColorTheme();
    const QRect rect = option.rect;
    const int lane = MenuIconColumnWidth(style, &option, widget);
    // The mere presence of the property starts the line at the left edge, even when its value is
    // false. Otherwise the line begins 9 pixels after the icon column, below the item texts.
    int left = widget && widget->property(kWideMenuSeparatorProperty).isValid() ? rect.left() : rect.left() + lane + 9;
    painter.save();
    if (!option.text.isEmpty()) {
        QFont bold = option.font;
        bold.setWeight(QFont::Bold);
        painter.setFont(bold);
        painter.setPen(theme.menu.separatorText);
        const QRect textRect = rect.adjusted(8, 0, -8, 0);
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, option.text);
        left = std::max(left, rect.left() + 12 + QFontMetrics(bold).horizontalAdvance(option.text) + 8);
    }
    const int y = rect.top() + rect.height() / 2;
    painter.setPen(theme.menu.separator);
    painter.drawLine(left, y, rect.right() - 4, y);
    painter.restore();
}

void DrawMenuBarItem(const QStyleOption& option, QPainter& painter, const QWidget* widget)
{
    // An item that is not open or selected, or that is disabled, gets no background, so the bar
    // itself shows through.
    if (!(option.state & QStyle::State_Enabled) || !(option.state & (QStyle::State_Selected | QStyle::State_Sunken)))
        return;
    // The menu bar's own colours, which its selected text is chosen to be read on.
    const TColorTheme& theme = GetColorTheme();
    const bool inTool = FindStyleAncestor(widget, "TToolPanel");
    const ThemeColors::TMenuBarColors& colors = inTool ? theme.toolMenuBar : theme.mainMenuBar;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(option.rect.topLeft(), option.rect.bottomLeft());
    gradient.setColorAt(0, colors.poppedUpTop);
    gradient.setColorAt(1, colors.poppedUpBottom);
    painter.setPen(QPen(colors.poppedUpBorder, 1));
    painter.setBrush(gradient);
    painter.drawRoundedRect(PixelRect(option.rect.adjusted(1, 1, -1, -1)), 2, 2);
    painter.restore();
}

bool DrawToolButtonPanel(const QStyleOption& option, QPainter& painter, const QWidget* widget)
{
    if (HasStyleProperty(widget, kNoPanelProperty))
        return false;
    const TColorTheme& theme = GetColorTheme();
    const auto* group = qstyleoption_cast<const TToolButtonGroupOption*>(&option);
    const int position = group ? group->groupPosition : kGroupSingle;
    const int colour = group ? group->groupColor : kGroupColorDefault;
    const bool grouped = widget && widget->property(kGroupProperty).toBool();

    // The properties edit a copy of the state before any flag is read from it. Their order counts
    // where two touch the same flag: the last one clears State_On even if a forced colour has just
    // set it.
    QStyle::State state = option.state;
    if (HasStyleProperty(widget, kNoDisabledPanelProperty))
        state |= QStyle::State_Enabled;
    if (widget && widget->property(kPassiveButtonProperty).toBool())
        state &= ~(QStyle::State_MouseOver | QStyle::State_Sunken);
    if (widget && widget->property(kGroupForcedColorProperty).toBool())
        state |= QStyle::State_On;
    if (HasStyleProperty(widget, kCheckStateWithIconProperty))
        state &= ~QStyle::State_On;

    const bool enabled = state & QStyle::State_Enabled;
    // Tested on the edited copy; IsHovered would read the option's own state and so still see the
    // hover of a passive button.
    const bool hovered = (state & kEnabledHover) == kEnabledHover;
    const bool sunken = enabled && (state & QStyle::State_Sunken);
    const bool on = state & QStyle::State_On;
    const bool autoRaise = state & QStyle::State_AutoRaise;

    TButtonLook look;
    // The first match decides: pressed, checked, hovered, then the plain panel. An auto-raise
    // button outside a group matches none of them at rest and keeps the empty look.
    if (sunken) {
        look = {theme.hoverBox1.pressedTopGradient, theme.hoverBox1.borderPressed};
    } else if (on) {
        look = {colour == kGroupColorDefault ? theme.hoverBox1.checkedTopGradient : GroupColor(colour),
                theme.hoverBox1.borderChecked};
        // A disabled checked button keeps 40 percent of its colour over the window colour and
        // loses its border through the invalid QColor.
        if (!enabled)
            look = {Mix(look.fill, theme.basePalette.color(QPalette::Window), 0.6), QColor()};
        else if (hovered)
            look.fill = look.fill.lighter(115);
    } else if (hovered) {
        look = {theme.hoverBox2.hoveredTopGradient, theme.hoverBox2.borderHovered};
    } else if (!autoRaise || grouped) {
        look = PushButtonLook(option, false);
        look.fill = enabled ? theme.basePalette.color(QPalette::Active, QPalette::Button) : look.fill;
    }
    // Both colours of the mix must be valid, so a look without a border is skipped and a missing
    // fill is replaced by the window colour behind the button.
    if (HasStyleProperty(widget, kSoftColorsProperty) && look.border.isValid())
        look.border = Mix(look.border, look.fill.isValid() ? look.fill : theme.basePalette.window().color(), 0.5);
    // A flat button at rest is finished without any painting, which is why the answer is true.
    if (!look.fill.isValid() && !look.border.isValid())
        return true;
    FillShape(painter, GroupShape(PixelRect(option.rect), position, 3), look);
    return true;
}

void DrawStateIcon(const QStyle& style, QPainter& painter, const QStyleOption& option, const QIcon& icon,
                   QSize iconSize)
{
    // A default QSize is -1 by -1, which is how the default argument asks for the small icon size.
    // A size of 0 is not replaced.
    if (iconSize.width() < 0 || iconSize.height() < 0) {
        const int side = style.pixelMetric(QStyle::PM_SmallIconSize, &option);
        iconSize = {side, side};
    }
    const bool enabled = option.state & QStyle::State_Enabled;
    const bool raised = option.state & QStyle::State_Raised;
    // Disabled is also the result for an enabled option that is neither raised, pressed nor
    // selected, so such an icon looks dimmed at rest. Raised is tested before pressed and gives
    // the active mode.
    QIcon::Mode mode = QIcon::Disabled;
    if (enabled && raised)
        mode = QIcon::Active;
    else if (enabled && (option.state & (QStyle::State_Sunken | QStyle::State_Selected)))
        mode = QIcon::Normal;
    // The on picture of the icon follows the pressed flag alone; State_On has no influence here.
    const QIcon::State state = option.state & QStyle::State_Sunken ? QIcon::On : QIcon::Off;
    style.drawItemPixmap(&painter, option.rect, Qt::AlignCenter, icon.pixmap(iconSize, mode, state));
}

void DrawSplitterGrip(const QStyleOption& option, QPainter& painter)
{
    const TColorTheme& theme = GetColorTheme();
    const bool hovered = IsHovered(option);
    painter.save();
    painter.fillRect(option.rect, hovered ? theme.windowElements.dockSplitterHilited : option.palette.window().color());
    // Three dots across the middle show where to grab.
    const bool horizontal = option.state & QStyle::State_Horizontal;
    // The handle of a horizontal splitter stands upright, so its dots are stacked, and otherwise
    // they lie side by side. They are 5 pixels apart: with the centre at y = 50 they sit at 45.5,
    // 50.5 and 55.5, each in the middle of a pixel.
    const QPoint c = option.rect.center();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(hovered ? theme.tabs.dockTextSelected : theme.windowElements.groupBoxWidgetFrames);
    for (int i = -1; i <= 1; ++i) {
        const QPointF dot =
            horizontal ? QPointF(c.x() + 0.5, c.y() + i * 5 + 0.5) : QPointF(c.x() + i * 5 + 0.5, c.y() + 0.5);
        painter.drawEllipse(dot, 1.2, 1.2);
    }
    painter.restore();
}

bool DrawPixmapFrame(const QStyleOption& option, QPainter& painter, const QWidget* widget)
{
    // A missing property or one of another type gives a null pixmap and nothing is drawn. A valid
    // pixmap is stretched to the whole rectangle, whatever its proportions.
    const QPixmap pixmap = widget ? widget->property(kPixmapProperty).value<QPixmap>() : QPixmap();
    if (!pixmap.isNull())
        painter.drawPixmap(option.rect, pixmap);
    return false;
}
