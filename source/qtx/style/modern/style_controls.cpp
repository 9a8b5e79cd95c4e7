/*
 * Paints the single elements that controls are composed of, above all labels, menu items and menu
 * bar entries. drawControl sorts them by element: some are split into a background and a label
 * pass sent back through proxy(), some go to a Draw method, some are left blank, and the rest are
 * offered to the tab, item and ribbon painters before the base style gets them. The label methods
 * work from the option, change copies of it where a part needs another state or rectangle, and
 * mirror much of their layout with visualRect for right-to-left text. For buttons, MayTint and
 * PassesTintTest together decide whether an icon is recoloured to the theme.
 */
#include "qtx/style/icons/colored_pixmaps.h"
#include "qtx/style/icons/icon_tools.h"
#include "qtx/style/icons/themed_icons.h"
#include "qtx/style/modern/modern_style.h"
#include "qtx/style/modern/style_elements.h"
#include "qtx/style/modern/style_options.h"
#include "qtx/style/modern/style_painting.h"
#include "qtx/style/modern/style_widgets.h"
#include "qtx/style/painting/captions.h"
#include "qtx/style/theme/color_theme.h"

#include <QCommonStyle>
#include <QDialog>
#include <QPainter>
#include <QToolBar>

namespace {

/// Grey icons take the button colour of the theme; coloured ones keep theirs, except in the tool bars of main windows.
bool PassesTintTest(const QPixmap& pixmap, const QWidget* widget)
{
    // Climbs to the nearest tool bar, but not past the window the widget is in. A tool bar in a
    // dialog or modeless window applies the grey test like a plain button, and so does a null
    // widget, for which the loop does not run.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const QToolBar*>(w))
            return !(FindStyleAncestor(w, "QDialog") || FindStyleAncestor(w, "TModelessWindow")) ||
                   IsGrayscalePixmap(pixmap);
        if (w->isWindow())
            break;
    }
    return IsGrayscalePixmap(pixmap);
}

// Rules out recolouring from what is known without the pixels: disabled buttons, icons marked as
// coloured, and widgets that ask for a fixed icon colour. PassesTintTest then judges the rendered
// pixmap.
bool MayTint(const QStyleOption& option, const QIcon& icon, const QWidget* widget)
{
    return (option.state & QStyle::State_Enabled) && !IsColoredIcon(icon) &&
           !HasStyleProperty(widget, kFixedIconColorProperty);
}

// A menu can be announced by a separate menu part of the button or by a feature flag, and either
// one is enough.
bool HasMenu(const QStyleOptionToolButton& option)
{
    return (option.subControls & QStyle::SC_ToolButtonMenu) || (option.features & QStyleOptionToolButton::HasMenu);
}

} // namespace

void TModernStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    switch (unsigned(element)) {
    // QCommonStyle splits a push button into bevel and label and sends both back through the
    // proxy, so the label still arrives at the case below.
    case CE_PushButton:
    case CE_PushButtonBevel: QCommonStyle::drawControl(element, option, painter, widget); return;
    case CE_PushButtonLabel: DrawPushButtonLabel(option, painter, widget); return;
    case CE_CheckBoxLabel:
    case CE_RadioButtonLabel:
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            QStyleOptionButton copy = *button;
            // The option is const and belongs to the caller, so the themed icon goes into a copy.
            copy.icon = MakeThemeAwareDualColorIcon(button->icon, nullptr, kIconNormalState);
            QProxyStyle::drawControl(element, &copy, painter, widget);
            return;
        }
        break;
    case CE_TabBarTab:
        // Shape before label, since the shape would cover the text.
        proxy()->drawControl(CE_TabBarTabShape, option, painter, widget);
        proxy()->drawControl(CE_TabBarTabLabel, option, painter, widget);
        return;
    case CE_MenuItem:
        // DrawMenuItem uses the result of the same cast without testing it, so this check has to
        // stay in front of the call. The same holds for the menu bar label and the tool button
        // label below.
        if (qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            DrawMenuItem(option, painter, widget);
            return;
        }
        break;
    case CE_MenuBarItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            // A default item in a menu bar is left blank, yet counts as painted.
            if (item->menuItemType != QStyleOptionMenuItem::DefaultItem) {
                proxy()->drawControl(CE_MenuBarItemBackground, option, painter, widget);
                proxy()->drawControl(CE_MenuBarItemLabel, option, painter, widget);
            }
            return;
        }
        break;
    case CE_MenuBarItemBackground:
        if (qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            DrawMenuBarItem(*option, *painter, widget);
            return;
        }
        break;
    case CE_MenuBarItemLabel:
        if (qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            DrawMenuBarLabel(option, painter, widget);
            return;
        }
        break;
    case CE_ToolButtonLabel:
        if (qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
            DrawToolButtonLabel(option, painter, widget);
            return;
        }
        break;
    // These return without drawing, which leaves the background in place; for scroll bar pages
    // that is the fill made by DrawScrollBar. Dropping a case from this list would let the base
    // style paint there.
    case CE_MenuEmptyArea:
    case CE_MenuBarEmptyArea:
    case CE_ScrollBarAddPage:
    case CE_ScrollBarSubPage:
    case CE_ToolBar: return;
    default:
        // The first painter to return true ends the search, so an element that two of them knew
        // would go to the earlier one.
        if (DrawTabControl(element, option, painter, widget) || DrawItemControl(element, option, painter, widget) ||
            DrawRibbonControl(element, option, painter, widget))
            return;
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

// Centres icon and text as one block, then trims the text rectangle for a menu indicator.
void TModernStyle::DrawPushButtonLabel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (!button)
        return;
    int flags = Qt::AlignVCenter | MnemonicTextFlags(*this, option, widget);
    QRect textRect = button->rect;
    if (button->icon.isNull()) {
        flags |= Qt::AlignHCenter;
    } else {
        const QSize iconSize = button->iconSize.boundedTo(button->rect.size());
        // The active look of the icon follows the keyboard focus, not the mouse, and disabled
        // comes before both.
        const QIcon::Mode mode = !(button->state & State_Enabled) ? QIcon::Disabled
                                 : button->state & State_HasFocus ? QIcon::Active
                                                                  : QIcon::Normal;
        const QIcon::State state = button->state & State_On ? QIcon::On : QIcon::Off;
        QPixmap pixmap = button->icon.pixmap(iconSize, mode, state);
        if (MayTint(*button, button->icon, widget) && PassesTintTest(pixmap, widget))
            pixmap = ColorizePixmap(pixmap, GetColorTheme().iconColors.buttonIcons);

        // The pixmap counts device pixels, while the layout needs logical ones: 32 pixels at a
        // ratio of 2 take up 16.
        const QSize logical = pixmap.size() / pixmap.devicePixelRatio();
        int labelWidth = logical.width();
        if (!button->text.isEmpty())
            labelWidth += button->fontMetrics.boundingRect(button->rect, flags, button->text).width() + 4;
        // In a button 100 wide, an icon of 16 and a text of 40 make a block of 16 + 4 + 40 = 60.
        // The icon starts at 20, and the text at 20 + 16 + 4 = 40.
        QRect iconRect(button->rect.x() + (button->rect.width() - labelWidth) / 2,
                       button->rect.y() + (button->rect.height() - logical.height()) / 2, logical.width(),
                       logical.height());
        iconRect = visualRect(button->direction, button->rect, iconRect);
        if (button->state & (State_On | State_Sunken))
            iconRect.translate(proxy()->pixelMetric(PM_ButtonShiftHorizontal, option, widget),
                               proxy()->pixelMetric(PM_ButtonShiftVertical, option, widget));
        painter->drawPixmap(iconRect, pixmap);
        // The icon has been mirrored by now, so in right-to-left layout the text gets the space to
        // its left.
        if (button->direction == Qt::RightToLeft)
            textRect.setRight(iconRect.left() - 4);
        else
            textRect.setLeft(iconRect.left() + iconRect.width() + 4);
        if (!pixmap.isNull())
            flags |= Qt::AlignLeft;
    }
    if (button->state & (State_On | State_Sunken))
        textRect.translate(proxy()->pixelMetric(PM_ButtonShiftHorizontal, option, widget),
                           proxy()->pixelMetric(PM_ButtonShiftVertical, option, widget));
    // The indicator sits at the trailing end, right or left by direction, and the text gives up
    // that width.
    if (button->features & QStyleOptionButton::HasMenu) {
        const int indicator = proxy()->pixelMetric(PM_MenuButtonIndicator, option, widget);
        if (button->direction == Qt::LeftToRight)
            textRect.setRight(textRect.right() - indicator);
        else
            textRect.setLeft(textRect.left() + indicator);
    }
    proxy()->drawItemText(painter, textRect, flags, button->palette, button->state & State_Enabled, button->text,
                          QPalette::ButtonText);
}

// Works in three steps that share one rectangle: the text, the icon or arrow, and the small arrow
// of the menu. Label style, icon size and menu decide how the space is divided, and both the icon
// and the menu step have to agree with the text step on it.
void TModernStyle::DrawToolButtonLabel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto& button = *qstyleoption_cast<const QStyleOptionToolButton*>(option);
    const QRect r = button.rect;
    const bool arrow = button.features & QStyleOptionToolButton::Arrow;
    // A button without an icon is laid out as text alone, whatever its style asks for.
    const bool textOnly = button.toolButtonStyle == Qt::ToolButtonTextOnly || button.icon.isNull();
    const bool under = button.toolButtonStyle == Qt::ToolButtonTextUnderIcon;
    const bool showsText = !button.text.isEmpty() && button.toolButtonStyle != Qt::ToolButtonIconOnly;
    const bool enabled = button.state & State_Enabled;
    const int mnemonic = MnemonicTextFlags(*this, option, widget);
    const QSize iconSize = button.iconSize.boundedTo(r.size());
    // The icon may be smaller than the size asked for, and the text is placed by what it really
    // takes up.
    const QSize actualIcon = button.icon.isNull() ? QSize() : button.icon.actualSize(iconSize);

    // The text.
    if (showsText) {
        painter->save();
        painter->setFont(button.font);
        if (textOnly && !arrow) {
            // From option version 3 on, the text starts 5 pixels in from the left. Lower versions
            // use the full width, left-aligned in a ribbon panel and centred elsewhere.
            if (button.version >= 3)
                proxy()->drawItemText(painter, r.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | mnemonic,
                                      button.palette, enabled, button.text, QPalette::ButtonText);
            else
                proxy()->drawItemText(painter, r,
                                      (FindStyleAncestor(widget, "TRibbonPanel") ? Qt::AlignLeft : Qt::AlignHCenter) |
                                          Qt::AlignVCenter | mnemonic,
                                      button.palette, enabled, button.text, QPalette::ButtonText);
        } else if (under) {
            const QRect area(QPoint(r.left(), r.top() + actualIcon.height() + 5), QPoint(r.right(), r.bottom() - 3));
            const auto [first, second] = SplitRibbonText(button.text);
            const int line = button.fontMetrics.boundingRect(first).height();
            // The block of one or two lines is centred in the space below the icon. With lines of
            // 14 pixels, two make 2 * 14 + 4 = 32, so in an area of 40 the first begins 4 down and
            // the second 16 below that.
            const int block = second.isEmpty() ? line + 1 : 2 * line + 4;
            const int top = area.top() + (area.height() - block) / 2;
            proxy()->drawItemText(painter, QRect(area.left(), top, area.width(), line), Qt::AlignHCenter | mnemonic,
                                  button.palette, enabled, first, QPalette::ButtonText);
            if (!second.isEmpty()) {
                QRect secondRect(QPoint(area.left(), top + line + 2), QPoint(area.right(), top + block));
                // Widening the rectangle to the left shifts the centred text that way and makes
                // room for the menu arrow at the right end of the second line.
                if (HasMenu(button))
                    secondRect.setLeft(r.left() - 5);
                proxy()->drawItemText(painter, secondRect, Qt::AlignHCenter | mnemonic, button.palette, enabled, second,
                                      QPalette::ButtonText);
            }
        } else {
            QRect textRect = r;
            int alignment = Qt::AlignLeft | Qt::AlignVCenter;
            if (widget && widget->inherits("TStatusBarLabel")) {
                textRect.setRight(textRect.right() - 5);
                alignment = Qt::AlignLeft | Qt::AlignRight | Qt::AlignVCenter;
            }
            // Follows the icon area set up further down: an icon 16 wide gets x 0 to 22, and the
            // text begins at 24. Both are mirrored against the same rectangle, so they stay side
            // by side in right-to-left layout.
            textRect.setLeft(r.left() + actualIcon.width() + 8);
            textRect = visualRect(button.direction, r, textRect);
            proxy()->drawItemText(painter, textRect, alignment | mnemonic, button.palette, enabled, button.text,
                                  QPalette::ButtonText);
        }
        painter->restore();
    }

    // The icon or the arrow.
    if (!textOnly || arrow) {
        // A menu arrow that is suppressed or appears only on hover takes no space from the icon.
        const bool reservesArrow = HasMenu(button) && !HasStyleProperty(widget, kForceNoPopupMenuArrowProperty) &&
                                   !HasStyleProperty(widget, kHoverOnlyPopupMenuArrowProperty);
        QIcon::Mode mode = !enabled                                                               ? QIcon::Disabled
                           : (button.state & State_MouseOver) && (button.state & State_AutoRaise) ? QIcon::Active
                                                                                                  : QIcon::Normal;
        QIcon::State state = button.state & State_On ? QIcon::On : QIcon::Off;
        if (const QVariant selected = widget ? widget->property(kSelectedPixmapButtonProperty) : QVariant();
            selected.isValid() && selected.toInt() >= 0 && selected.toInt() <= 7) {
            // The property packs mode and state into one number from 0 to 7: half of it is the
            // QIcon mode, the remainder the on state. A value of 5 gives mode 2, which is Active,
            // and On. Values outside the range leave the choice made above.
            mode = QIcon::Mode(selected.toInt() / 2);
            state = selected.toInt() % 2 ? QIcon::On : QIcon::Off;
        }
        const int groupStyle = widget ? widget->property(kGroupStyleProperty).toInt() : 0;
        QPixmap pixmap = GetCachedIconPixmap(button.icon, iconSize, mode, state);
        // Buttons with a group style keep the icon as rendered. Others that may be tinted are
        // recoloured if the pixmap passes the test, and otherwise get the theme-aware version of
        // the icon, rendered at the same size, mode and state.
        if (groupStyle == 0 && MayTint(button, button.icon, widget)) {
            if (PassesTintTest(pixmap, widget))
                pixmap = ColorizePixmap(pixmap, GetColorTheme().iconColors.buttonIcons);
            else
                pixmap = GetCachedIconPixmap(MakeThemeAwareDualColorIcon(button.icon, const_cast<QWidget*>(widget)),
                                             iconSize, mode, state);
        }
        QRect iconRect = r;
        // An icon with text gets the strip next to it or above it, and a lone icon without a
        // reserved arrow is centred in the whole button. Otherwise the width of the menu indicator
        // is taken off the right: of 32 pixels with an indicator of 12, the icon is centred in the
        // first 20.
        if ((showsText || !reservesArrow || groupStyle != 0) && !pixmap.isNull()) {
            if (under)
                iconRect.setBottom(r.top() + actualIcon.height() + 5);
            else if (showsText)
                iconRect =
                    visualRect(button.direction, r, QRect(r.left(), r.top(), actualIcon.width() + 7, r.height()));
        } else {
            iconRect.setRight(iconRect.right() - proxy()->pixelMetric(PM_MenuButtonIndicator, option, widget));
        }
        // A feature arrow takes the place of the icon and uses the same rectangle.
        if (arrow)
            DrawToolButtonArrow(*this, *painter, button, iconRect, widget);
        else
            proxy()->drawItemPixmap(painter, iconRect, Qt::AlignCenter, pixmap);
    }

    // The arrow of the menu.
    const bool forced = HasStyleProperty(widget, kForcePopupMenuArrowProperty);
    // Suppressing the arrow beats forcing it, and forcing it works without a menu.
    if (HasStyleProperty(widget, kForceNoPopupMenuArrowProperty) || (!HasMenu(button) && !forced))
        return;
    QStyleOptionToolButton marker = button;
    if (under) {
        const bool twoLines = !SplitRibbonText(button.text).second.isEmpty();
        // Beside a second line the arrow goes to the right end. Below a single line it is centred:
        // in a button 60 wide its five pixels start at 28.
        const int left = twoLines ? r.right() - 8 : r.left() + r.width() / 2 - 2;
        marker.rect = QRect(left, r.bottom() - 8, 5, 4);
        proxy()->drawPrimitive(PE_IndicatorArrowDown, &marker, painter, widget);
    } else if (button.state & State_AutoRaise) {
        // The added 1 makes the strip exactly as wide as the indicator, because both edges of a
        // QRect are inside it: 12 pixels up to x 99 start at 88.
        marker.rect.setLeft(r.right() - proxy()->pixelMetric(PM_MenuButtonIndicator, option, widget) + 1);
        proxy()->drawPrimitive(PE_IndicatorArrowDown, &marker, painter, widget);
    } else {
        const bool hoveredEnabled = (button.state & State_MouseOver) && enabled;
        // The hover rule applies to this corner marker alone; the two branches above draw their
        // arrow without the mouse.
        if (HasStyleProperty(widget, kHoverOnlyPopupMenuArrowProperty) && !hoveredEnabled)
            return;
        marker.rect = QRect(QPoint(r.right() - 7, r.bottom() - 7), QPoint(r.right() - 2, r.bottom() - 2));
        proxy()->drawPrimitive(PE_PopupMenuArrow, &marker, painter, widget);
    }
}

// Paints an item from back to front: highlight, check mark or icon in the left lane, text with its
// shortcut, then the submenu arrow. Positions are worked out for left-to-right and mirrored within
// the item.
void TModernStyle::DrawMenuItem(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto& item = *qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const TColorTheme& theme = GetColorTheme();
    const QRect r = item.rect;
    const bool checked = item.checkType != QStyleOptionMenuItem::NotCheckable && item.checked;
    const bool enabled = item.state & State_Enabled;
    const int lane = MenuIconColumnWidth(*this, option, widget);

    if (item.state & State_Selected)
        DrawItemViewHighlight(item, *painter, widget);
    if (item.menuItemType == QStyleOptionMenuItem::Separator) {
        DrawMenuSeparator(*this, item, *painter, widget);
        return;
    }

    const auto* look = dynamic_cast<const TMenuLook*>(widget);
    // Later choices override earlier ones: the palette of the item beats the theme, an embedded
    // menu beats the palette, and disabled beats them all.
    QColor textColour = theme.menu.text;
    if (const auto* own = qstyleoption_cast<const TMenuItemStyleOption*>(option); own && own->usePaletteText)
        textColour = item.palette.color(QPalette::Text);
    if (look && look->kind == TMenuLook::kEmbeddedMenu)
        textColour = theme.menu.textInline;
    if (!enabled)
        textColour = theme.menu.textDisabled;

    const QRect laneRect = visualRect(item.direction, r, QRect(r.left(), r.top(), lane + 7, r.height()));
    if (item.icon.isNull()) {
        if (item.checkType != QStyleOptionMenuItem::NotCheckable) {
            QStyleOptionMenuItem mark = item;
            // The enabled bit alone is kept, so the mark does not react to the item being
            // selected.
            mark.state = item.state & State_Enabled;
            mark.rect =
                visualRect(item.direction, r,
                           QRect(QPoint(r.left() + 2, r.top() + 2), QPoint(r.left() + lane + 5, r.bottom() - 2)));
            drawPrimitive(PE_IndicatorMenuCheckMark, &mark, painter, widget);
        }
    } else {
        const int large = pixelMetric(PM_LargeIconSize, option, widget);
        // The large size needs an item at least that big both ways: with large icons of 32, an
        // item 24 high gets the small size.
        const int side =
            std::min(r.width(), r.height()) < large ? pixelMetric(PM_SmallIconSize, option, widget) : large;
        QIcon icon = item.icon;
        // The grey pixmaps are added to a local copy of the icon, and this has to happen before
        // the themed icon is made from it.
        if (!enabled)
            AddColorizedModePixmaps(icon, theme.menu.textDisabled, QIcon::Disabled, QIcon::Off);
        icon = MakeThemeAwareDualColorIcon(icon, const_cast<QWidget*>(widget));
        const QIcon::Mode mode = !enabled                      ? QIcon::Disabled
                                 : item.state & State_Selected ? QIcon::Active
                                                               : QIcon::Normal;
        const QPixmap pixmap = icon.pixmap(QSize(side, side), mode, QIcon::Off);
        const QSize logical = (QSizeF(pixmap.size()) / pixmap.devicePixelRatio()).toSize();
        QRect pixmapRect(QPoint(), logical);
        pixmapRect.moveCenter(laneRect.center());
        // With an icon there is no room for a check mark, so a checked item shows a box behind the
        // icon instead.
        if (checked) {
            const QRect box(QPoint(pixmapRect.left() - 2, r.top() + 1), QPoint(pixmapRect.right() + 2, r.bottom() - 1));
            DrawFlatPanel(*painter, box, {theme.hoverBox1.checkedTopGradient, theme.hoverBox1.borderChecked}, 2);
        }
        painter->drawPixmap(pixmapRect, pixmap);
    }

    // The text lies between the icon lane and the shortcut column. For an item from x 0 to 199
    // with a lane of 16 and a tabWidth of 40 it runs from 29 to 147.
    const QRect textRect = visualRect(
        item.direction, r,
        QRect(QPoint(r.left() + lane + 13, r.top() + 2), QPoint(r.right() - item.tabWidth - 12, r.bottom() - 2)));
    if (!item.text.isEmpty() && textRect.isValid()) {
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip |
                          MnemonicTextFlags(*this, option, widget);
        const int tab = item.text.indexOf('\t');
        painter->save();
        painter->setPen(textColour);
        // The part after the tab is the shortcut. A widget that is not a TMenuLook shows it; one
        // that is can switch it off.
        if (tab >= 0 && !(look && !look->showShortcutTexts)) {
            const QRect shortcutRect =
                visualRect(item.direction, r,
                           QRect(QPoint(textRect.right(), textRect.top()), QPoint(r.right(), textRect.bottom())));
            painter->drawText(shortcutRect, flags, item.text.mid(tab + 1));
        }
        // Set after the shortcut is drawn, so the bold of a default item applies to its text
        // alone.
        QFont font = item.font;
        if (item.menuItemType == QStyleOptionMenuItem::DefaultItem)
            font.setWeight(QFont::Bold);
        painter->setFont(font);
        // Without a tab the index is -1, and QString::left() then returns the whole text.
        painter->drawText(textRect, flags, item.text.left(tab));
        painter->restore();
    }

    if (item.menuItemType == QStyleOptionMenuItem::SubMenu) {
        const int h = r.height() - 4;
        QStyleOptionMenuItem arrow = item;
        arrow.state = item.state & State_Enabled;
        // The arrow gets a square half as high as the item less 4, centred vertically. For a
        // height of 24 it is 10 pixels wide and high and starts 7 rows down.
        const int top = r.top() + r.height() / 2 - h / 4;
        arrow.rect = visualRect(item.direction, r,
                                QRect(QPoint(r.right() - h / 2 - 7, top), QPoint(r.right() - 8, top + h / 2 - 1)));
        // The rectangle has moved to the left end in right-to-left layout, so the arrow has to
        // point that way too.
        drawPrimitive(item.direction == Qt::RightToLeft ? PE_IndicatorArrowLeft : PE_IndicatorArrowRight, &arrow,
                      painter, widget);
    }
}

// Shows either the icon or the text of a menu bar entry, not both; the background is painted by a
// separate element before it.
void TModernStyle::DrawMenuBarLabel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto& item = *qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const TColorTheme& theme = GetColorTheme();
    const bool inTool = FindStyleAncestor(widget, "TToolPanel");
    const bool backgroundStyle = widget && HasStyleProperty(widget->window(), kBackgroundStyleProperty);
    QRect rect = item.rect;
    if (inTool)
        rect.setRight(rect.right() - proxy()->pixelMetric(PM_ItemExtraWidth, option, widget));

    const int side = proxy()->pixelMetric(PM_SmallIconSize, option, widget);
    const QPixmap pixmap = item.icon.pixmap(side, QIcon::Normal, QIcon::Off);
    const int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip |
                      MnemonicTextFlags(*this, option, widget);
    QPalette palette = item.palette;
    // The item's own palette is kept for a TWindowsMenuBar whose window is not full screen.
    // Elsewhere a theme palette replaces it, and that has a colour group of its own, so the group
    // is copied from the widget to keep the active, inactive or disabled look.
    if (!(widget && widget->inherits("TWindowsMenuBar") && !widget->window()->isFullScreen())) {
        palette = inTool || backgroundStyle ? theme.toolMenuBarPalette : theme.mainMenuBarPalette;
        if (widget)
            palette.setCurrentColorGroup(widget->palette().currentColorGroup());
    }
    if (!pixmap.isNull()) {
        proxy()->drawItemPixmap(painter, rect, flags, pixmap);
        return;
    }
    const bool enabled = item.state & State_Enabled;
    // Disabled text uses the Text role even when the item is selected, so the highlight colour is
    // left to enabled items.
    const QPalette::ColorRole role = !enabled                      ? QPalette::Text
                                     : item.state & State_Selected ? QPalette::HighlightedText
                                                                   : QPalette::ButtonText;
    proxy()->drawItemText(painter, rect, flags, palette, enabled, item.text, role);
}
