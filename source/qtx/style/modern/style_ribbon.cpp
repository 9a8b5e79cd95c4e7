/*
 * Paints the ribbon parts of TModernStyle: tab labels, panel captions, folded panels, the ribbon
 * ground and the status bar of a menu. DrawRibbonControl picks the routine by element and casts
 * the option to the type that element needs, and its result tells whether the element was dealt
 * with. The helpers keep no state between calls: colours come from the current theme and
 * everything else from the option, the widget and the style. Tool buttons take another path,
 * DrawSpecialToolButton, which offers them to three specialised routines.
 */
#include "qtx/style/fonts/fonts.h"
#include "qtx/style/icons/colored_pixmaps.h"
#include "qtx/style/modern/modern_style.h"
#include "qtx/style/modern/style_elements.h"
#include "qtx/style/modern/style_options.h"
#include "qtx/style/modern/style_painting.h"
#include "qtx/style/modern/style_widgets.h"
#include "qtx/style/painting/captions.h"
#include "qtx/style/theme/color_theme.h"

#include <QPainter>

namespace {

// DrawFoldedPanel derives the height of its text block from this; one pixel more raises the top of
// the block by two.
constexpr int kRibbonRowHeight = 24;

// Also serves the main button, whose option is repacked as a header by DrawRibbonControl. The text
// is measured first, because the places of both icon and text depend on its width.
void DrawRibbonTabLabel(const QStyle& style, const QStyleOptionHeader& tab, QPainter& painter, const QWidget* widget)
{
    const TColorTheme& theme = GetColorTheme();
    painter.save();
    painter.setFont(TAutoSetting_Fonts::GetFont(EFontId::Default, EFontVariant::Bold));
    // The same flags serve for measuring and drawing, so the measured width fits what is drawn.
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | MnemonicTextFlags(style, &tab, widget);
    const int textWidth = painter.fontMetrics().size(flags, tab.text).width();
    const QRect r = tab.rect;
    const bool selected = tab.state & QStyle::State_Selected;
    const bool hovered = (tab.state & QStyle::State_MouseOver) && !selected;
    // Centres a text that has no icon. The offset turns negative if the text is wider than the
    // tab, so it then sticks out on both sides.
    int offset = (r.width() - textWidth) / 2;
    if (!tab.icon.isNull()) {
        const int side = style.pixelMetric(QStyle::PM_SmallIconSize, &tab, widget);
        QPixmap pixmap = tab.icon.pixmap(side, tab.state & QStyle::State_Enabled ? QIcon::Normal : QIcon::Disabled);
        // Tinting makes the icon match the text, except that hovering changes the text alone. The
        // main button keeps the icon's own colours.
        if (!(widget && widget->inherits("TRibbonMainButton")))
            pixmap = ColorizePixmap(pixmap, selected ? theme.ribbon.tabTextSelected : theme.ribbon.tabText);
        const int iconWidth = int(pixmap.width() / pixmap.devicePixelRatio());
        // The free width is cut into fifths: two before the icon, one between icon and text, two
        // after. With a width of 100, a text of 50 and an icon of 16 the gap is 6, so the icon
        // starts at 12 and the text at 34.
        const int gap = (r.width() - textWidth - iconWidth) / 5;
        const QRect iconRect =
            QStyle::alignedRect(tab.direction, Qt::AlignLeft | Qt::AlignVCenter,
                                pixmap.size() / pixmap.devicePixelRatio(), r.adjusted(2 * gap, 0, 0, 0));
        painter.drawPixmap(iconRect.topLeft(), pixmap);
        offset = 3 * gap + iconWidth;
    }
    QColor colour = selected  ? theme.ribbon.tabTextSelected
                    : hovered ? theme.ribbon.tabTextHovered
                              : theme.ribbon.tabText;
    QPalette palette = tab.palette;
    palette.setColor(QPalette::All, QPalette::WindowText, colour);
    // Must follow the line above, since QPalette::All overwrites the disabled group too.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, theme.ribbon.tabTextDisabled);
    style.drawItemText(&painter, r.adjusted(offset, 0, 0, 0), flags, palette, tab.state & QStyle::State_Enabled,
                       tab.text, QPalette::WindowText);
    painter.restore();
}

void DrawPanelCaption(const QStyle& style, const QStyleOptionGroupBox& panel, QPainter& painter, const QWidget* widget)
{
    const TColorTheme& theme = GetColorTheme();
    const QRect r = panel.rect;
    // lineWidth carries the caption height here. Both corners are inclusive, so a bottom of 99 and
    // a lineWidth of 17 give rows 82 to 99.
    const QRect caption(QPoint(r.left(), r.bottom() - panel.lineWidth), r.bottomRight());
    painter.save();
    // The separator at the right of the panel and the caption band below its controls.
    painter.fillRect(QRect(r.right() - 1, r.top() + 4, 1, r.height() - 8), theme.windowElements.groupBoxWidgetFrames);
    // Ends two pixels before the separator, which leaves one free column between them.
    painter.fillRect(QRect(caption.topLeft(), QPoint(r.right() - 3, r.bottom())), theme.ribbon.panelCaptionBackground);
    QRect text = caption;
    // A left-aligned caption starts at the middle of the panel: at 50 for a panel from 0 to 99.
    if (panel.textAlignment & Qt::AlignLeft)
        text.setLeft(r.left() + (r.right() - r.left() + 1) / 2);
    // Keeps the text clear of the corner button. The cast gives null for a null widget or one of
    // another type, and the text then keeps its full width.
    if (const auto* look = dynamic_cast<const TRibbonPanelLook*>(widget);
        look && look->cornerButton && look->cornerButton->isVisible())
        text.setRight(text.right() - look->cornerButton->width());
    painter.setFont(TAutoSetting_Fonts::GetFont(EFontId::Medium));
    style.drawItemText(&painter, text, int(panel.textAlignment) | Qt::TextHideMnemonic, theme.ribbonPanelCaptionPalette,
                       panel.state & QStyle::State_Enabled, panel.text, QPalette::WindowText);
    painter.restore();
}

// Draws a panel shrunk to one button, from back to front: button panel, icon, one or two lines of
// text, arrow. It sets no font itself, so the painter's font applies.
void DrawFoldedPanel(const QStyle& style, const QStyleOptionToolButton& button, QPainter& painter,
                     const QWidget* widget)
{
    const TColorTheme& theme = GetColorTheme();
    const QRect r = button.rect;
    const bool enabled = button.state & QStyle::State_Enabled;
    // The states are changed on a copy, because the icon below is chosen by the button's original
    // state.
    QStyleOptionToolButton panel = button;
    panel.state |= QStyle::State_AutoRaise;
    if (enabled && (button.features & QStyleOptionToolButton::HasMenu))
        panel.state |= QStyle::State_Sunken;
    // Without the widget, its dynamic properties cannot influence this panel.
    DrawToolButtonPanel(panel, painter, nullptr);

    if (!button.icon.isNull()) {
        const QSize size = button.iconSize.boundedTo(r.size());
        const QIcon::Mode mode = !enabled ? QIcon::Disabled
                                 : (button.state & QStyle::State_MouseOver) && (button.state & QStyle::State_AutoRaise)
                                     ? QIcon::Active
                                     : QIcon::Normal;
        const QPixmap pixmap = button.icon.pixmap(size, mode, button.state & QStyle::State_On ? QIcon::On : QIcon::Off);
        const QSize logical = pixmap.size() / pixmap.devicePixelRatio();
        // Both cases put the icon's middle at about the same height: 16 pixels from 11 and 32
        // pixels from 4 centre near 20.
        const int top = r.top() + (logical.width() <= 19 ? 11 : 4);
        style.drawItemPixmap(&painter, QRect(r.left(), top, r.width(), logical.height()), Qt::AlignCenter, pixmap);
    }

    const int captionTop = r.bottom() - style.pixelMetric(PM_RibbonPanelCaptionHeight, &button, widget);
    const int h = kRibbonRowHeight;
    // With a row height of 24 the block reaches from captionTop - 31 to captionTop + 2, both
    // inclusive.
    QRect block(QPoint(r.left() + 4, captionTop + 2 + (h >= 22 ? 15 - 2 * h : -27)),
                QPoint(r.right() - 4, captionTop + 2));
    const auto [first, second] = SplitRibbonText(button.text);
    const int mnemonic = MnemonicTextFlags(style, &button, widget);
    QRect line1 = block;
    QRect line2 = block;
    if (!second.isEmpty()) {
        // Gives two lines of equal height that do not overlap. Here half is (31 + 3) / 2 = 17, so
        // the first line ends at captionTop - 15 and the second starts at captionTop - 14.
        const int half = (captionTop - block.top() + 3) / 2;
        line1.setBottom(line1.bottom() - half);
        line2.setTop(line2.top() + half);
    }
    const QPalette& palette = theme.ribbonPanelCaptionPalette;
    style.drawItemText(&painter, line1, Qt::AlignHCenter | Qt::TextSingleLine | mnemonic, palette, enabled, first,
                       QPalette::WindowText);
    if (!second.isEmpty())
        style.drawItemText(&painter, line2, Qt::AlignLeft | Qt::TextSingleLine | mnemonic, palette, enabled, second,
                           QPalette::WindowText);

    QStyleOptionToolButton arrow = button;
    // The arrow follows the end of the second line, which is why that line is left-aligned while
    // the first is centred. With a single line the arrow goes below it.
    if (!second.isEmpty())
        arrow.rect = QRect(line2.left() + 3 + button.fontMetrics.horizontalAdvance(second), line2.center().y(), 6, 4);
    else
        arrow.rect = QRect((r.left() + r.right()) / 2 - 1, block.center().y() + 3, 6, 4);
    DrawStyleArrow(QStyle::PE_IndicatorArrowDown, arrow, painter, widget);
}

} // namespace

bool TModernStyle::DrawRibbonControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const
{
    const TColorTheme& theme = GetColorTheme();
    // The ribbon elements are no enumerators of QStyle::ControlElement, hence the switch on the
    // plain number.
    switch (unsigned(element)) {
    case CE_RibbonTabLabel:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionHeader*>(option)) {
            DrawRibbonTabLabel(*this, *tab, *painter, widget);
            return true;
        }
        return false;
    case CE_RibbonMainButtonLabel:
        if (const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
            // An icon-only button without an icon falls back to its text. If there is no text
            // either, nothing is drawn and the result is false.
            if (button->toolButtonStyle != Qt::ToolButtonIconOnly || button->icon.isNull()) {
                if (button->text.isEmpty())
                    return false;
                QStyleOptionHeader header;
                header.rect = button->rect;
                header.text = button->text;
                header.icon = button->icon;
                header.direction = button->direction;
                header.state = button->state;
                header.palette = button->palette;
                DrawRibbonTabLabel(*this, header, *painter, widget);
                return true;
            }
            // Hovering selects the On image of the icon; a checked state has no effect here.
            const QPixmap pixmap =
                button->icon.pixmap(button->iconSize, button->state & State_Enabled ? QIcon::Normal : QIcon::Disabled,
                                    button->state & State_MouseOver ? QIcon::On : QIcon::Off);
            const QRect r = button->rect;
            painter->drawPixmap((r.left() + r.right() - pixmap.width()) / 2,
                                (r.top() + r.bottom() - pixmap.height() + 1) / 2, pixmap);
            return true;
        }
        return false;
    case CE_RibbonPanelBackground:
        if (const auto* ribbon = qstyleoption_cast<const TRibbonStyleOption*>(option)) {
            painter->fillRect(option->rect, theme.ribbon.background);
            painter->fillRect(QRect(option->rect.left(), option->rect.bottom(), option->rect.width(), 1),
                              theme.ribbon.minimizedEdgeBottom);
            if (ribbon->logoRect.isValid() && !ribbon->logoPixmap.isNull())
                painter->drawPixmap(ribbon->logoRect, ribbon->logoPixmap);
        }
        // Unlike most other elements, this one and the panel caption count as handled even if the
        // option has the wrong type and nothing was drawn.
        return true;
    case CE_RibbonPanelCaption:
        if (const auto* panel = qstyleoption_cast<const QStyleOptionGroupBox*>(option))
            DrawPanelCaption(*this, *panel, *painter, widget);
        return true;
    case CE_FoldedRibbonPanel:
        if (const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
            DrawFoldedPanel(*this, *button, *painter, widget);
            return true;
        }
        return false;
    case CE_MenuStatusBar:
        if (qstyleoption_cast<const QStyleOptionSizeGrip*>(option)) {
            painter->fillRect(option->rect, theme.statusBar.gradientMid);
            painter->fillRect(QRect(option->rect.topLeft(), QSize(option->rect.width(), 1)), theme.menu.separator);
            QStyleOptionSizeGrip grip;
            // Copies just the base part, such as rectangle, state and palette. The corner is then
            // fixed, whatever corner the given option names.
            grip.QStyleOption::operator=(*option);
            grip.corner = Qt::BottomRightCorner;
            drawControl(CE_SizeGrip, &grip, painter, widget);
            return true;
        }
        return false;
    default: return false;
    }
}

bool TModernStyle::DrawSpecialToolButton(const QStyleOptionToolButton& option, QPainter& painter,
                                         const QWidget* widget) const
{
    // The order matters: evaluation stops at the first routine that returns true, so a button that
    // suits several goes to the earliest. False means that none of them took it.
    return DrawNavigatorButton(*this, option, painter, widget) || DrawGalleryButton(option, painter, widget) ||
           DrawTwoPartToolButton(*this, option, painter, widget);
}
