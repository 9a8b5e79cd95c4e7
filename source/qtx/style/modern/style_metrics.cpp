/*
 * Answers the toolkit's questions about geometry for the modern style: fixed distances, the sizes
 * of controls and menu rows, and the rectangles of their parts. The distances come from
 * pixelMetric, and the size and rectangle code reads most of them back through proxy(), so a style
 * wrapped around this one can override them and the layout follows. Cases not handled here go on
 * to QProxyStyle, while some controls are measured with a plain QCommonStyle instead. In the two
 * rectangle methods an invalid QRect means that no answer has been found yet, and the base style
 * is then asked.
 */
#include "qtx/style/fonts/fonts.h"
#include "qtx/style/modern/modern_style.h"
#include "qtx/style/modern/style_elements.h"
#include "qtx/style/modern/style_options.h"
#include "qtx/style/modern/style_widgets.h"
#include "qtx/style/painting/captions.h"

#include <QComboBox>
#include <QCommonStyle>
#include <QDialog>
#include <QMenuBar>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>

namespace {

constexpr int kRibbonRowHeight = 24;
constexpr int kRibbonTabBarHeight = 26;
// Reported as PM_MinimumControlHeight, but MenuItemSize uses it directly, so a proxy that
// overrides the metric leaves menu rows unchanged.
constexpr int kMinimumControlHeight = 22;
/// Room for a large icon and the arrow below it.
constexpr int kFoldedPanelMinimumWidth = 40;

/// The toolkit's own geometry, without what "fusion" changes.
const QCommonStyle& CommonStyle()
{
    // Created on first use and never deleted, so the reference stays valid until the process ends.
    static const QCommonStyle* const style = new QCommonStyle;
    return *style;
}

bool IsNativeMenuBar(const QWidget* widget)
{
    // The cast gives null for a null widget, so a true result also means that the widget exists.
    // The menu bar case of sizeFromContents relies on this when it uses the widget unchecked.
    const auto* look = dynamic_cast<const TMenuBarLook*>(widget);
    return look && look->native;
}

/// The kind of a tab group's bar, or of the group's own bar; -1 for other widgets.
int TabBarKind(const QWidget* widget)
{
    if (!widget)
        return -1;
    if (const auto* look = dynamic_cast<const TTabGroupBarLook*>(widget))
        return look->kind;
    // For a group, the bar is looked up among direct children, so a tab bar deeper inside one of
    // the pages is not mistaken for the group's own.
    if (widget->inherits("TTabGroup"))
        if (const auto* bar = widget->findChild<const QTabBar*>(QString(), Qt::FindDirectChildrenOnly))
            if (const auto* look = dynamic_cast<const TTabGroupBarLook*>(bar))
                return look->kind;
    return -1;
}

bool IsVerticalTab(QTabBar::Shape shape)
{
    return shape == QTabBar::RoundedWest || shape == QTabBar::RoundedEast || shape == QTabBar::TriangularWest ||
           shape == QTabBar::TriangularEast;
}

int FoldedPanelButtonWidth(const QStyleOption* option)
{
    const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    if (!button)
        return 0;
    const auto [first, second] = SplitRibbonText(button->text);
    const QString& longer = first.size() < second.size() ? second : first;
    const int width = button->fontMetrics.horizontalAdvance(longer) + 16;
    return std::max(width, kFoldedPanelMinimumWidth);
}

QRect Mirrored(const QStyleOption* option, const QRect& rect)
{
    // Rectangles are worked out for left-to-right layout and flipped inside option->rect when the
    // direction is right-to-left.
    return QStyle::visualRect(option->direction, option->rect, rect);
}

// Splits a button with a separate menu part into two areas that meet without overlapping. The
// arrow is at the side, or takes the lower part with the text when the text is under the icon.
// Buttons without such a split, and other subcontrols, get the whole rectangle.
QRect ToolButtonRect(const QStyle& style, const QStyleOptionToolButton& option, QStyle::SubControl subControl,
                     const QWidget* widget)
{
    const QRect r = option.rect;
    const bool split = (option.features & QStyleOptionToolButton::MenuButtonPopup) &&
                       !(option.features & QStyleOptionToolButton::PopupDelay);
    if (!split || (subControl != QStyle::SC_ToolButtonMenu && subControl != QStyle::SC_ToolButton))
        return r;
    const int indicator = style.proxy()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, widget);
    const bool under = option.toolButtonStyle == Qt::ToolButtonTextUnderIcon;
    if (subControl == QStyle::SC_ToolButtonMenu) {
        if (widget && widget->inherits("TFoldedRibbonPanelButton"))
            return r;
        // QRect::right() is the last pixel inside, hence the + 1. For a button 50 wide at x 0 with
        // an indicator of 12, the menu covers 38 to 49 and the button part below covers 0 to 37.
        if (!under)
            return Mirrored(&option, QRect(r.right() - indicator + 1, r.top(), indicator, r.height()));
        int lineWidth = 0;
        const auto [first, second] = SplitRibbonText(option.text);
        // The menu part holds both text lines, so it must fit the wider one plus a space on either
        // side. It may become wider than the button; it then sticks out on the right, or on the
        // left when mirrored.
        for (const QString& line : {first, second})
            if (!line.isEmpty())
                lineWidth = std::max(lineWidth, option.fontMetrics.size(Qt::TextShowMnemonic, line).width() +
                                                    2 * option.fontMetrics.horizontalAdvance(' '));
        QRect menu = r;
        // The button part keeps the icon height plus 8. With a button 72 high and a 32 pixel icon,
        // the menu starts at 40 and is 32 high.
        menu.setTop(r.top() + option.iconSize.height() + 8);
        menu.setWidth(std::max(r.width(), lineWidth));
        return Mirrored(&option, menu);
    }
    // Asks for the menu part first and takes off its height, so a change to the split above moves
    // both areas together.
    if (under)
        return Mirrored(
            &option, r.adjusted(0, 0, 0, -ToolButtonRect(style, option, QStyle::SC_ToolButtonMenu, widget).height()));
    return Mirrored(&option, r.adjusted(0, 0, -indicator, 0));
}

bool HasOneWideTabBar(const QWidget* widget)
{
    const QTabBar* bar = nullptr;
    if (widget && widget->inherits("TTabGroupBar"))
        bar = qobject_cast<const QTabBar*>(widget);
    else if (widget && widget->inherits("TTabGroup"))
        bar = widget->findChild<const QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    // The test is whether the property has been set, not what it holds; a value of false counts as
    // well.
    return bar && bar->property(kSingleTabIsWideProperty).isValid() && bar->count() == 1;
}

QRect TabPaneRect(const QStyle& style, QStyle::SubElement element, const QStyleOptionTabWidgetFrame& frame,
                  const QWidget* widget)
{
    // The pane slides under the tab bar by the overlap so that their borders share pixels. A frame
    // without a line has nothing to share, so its overlap is zero.
    const int overlap = frame.lineWidth == 0 ? 0 : style.pixelMetric(QStyle::PM_TabBarBaseOverlap, &frame, widget);
    QRect pane = frame.rect;
    switch (frame.shape) {
    case QTabBar::RoundedSouth:
    case QTabBar::TriangularSouth: pane.setBottom(pane.bottom() - frame.tabBarSize.height() + overlap); break;
    case QTabBar::RoundedWest:
    case QTabBar::TriangularWest: pane.setLeft(pane.left() + frame.tabBarSize.width() - overlap); break;
    case QTabBar::RoundedEast:
    case QTabBar::TriangularEast: pane.setRight(pane.right() - frame.tabBarSize.width() + overlap); break;
    default: pane.setTop(pane.top() + frame.tabBarSize.height() - overlap); break;
    }
    const bool contents = element == QStyle::SE_TabWidgetTabContents;
    if (contents)
        pane.adjust(frame.lineWidth, frame.lineWidth, -frame.lineWidth, -frame.lineWidth);
    pane.setTop(pane.top() + style.pixelMetric(PM_TabBarTopOffset, &frame, widget));
    if (widget && widget->inherits("TFileTabGroup")) {
        // The two insets differ because contents have already been moved in by the line width.
        // With a line width of 1, contents end up 1 + 3 = 4 from the sides and 1 + 0 = 1 from the
        // top, the same as the pane's 4 and 1, so both rectangles coincide.
        const int m = contents ? 3 : 4;
        pane.adjust(m, contents ? 0 : 1, -m, -m);
    }
    return pane;
}

} // namespace

int TModernStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // Switching on unsigned lets this style's own metrics, such as PM_RibbonPanelHeight, stand
    // beside the toolkit's. Each of them must return here, as the base style knows nothing about
    // them.
    switch (unsigned(metric)) {
    case PM_DefaultFrameWidth:
    case PM_TabBarBaseHeight:
    case PM_TabBarBaseOverlap:
    case PM_ProgressBarChunkWidth:
    case PM_MenuPanelWidth:
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing: return 1;
    // Spin boxes keep the toolkit's frame width and not the 1 that this style reports as
    // PM_DefaultFrameWidth.
    case PM_SpinBoxFrameWidth: return CommonStyle().pixelMetric(PM_DefaultFrameWidth, option, widget);
    // A value of -1 stops a dragged slider from jumping back when the pointer strays far from it.
    case PM_MaximumDragDistance: return -1;
    case PM_SliderThickness: return 21;
    case PM_SliderLength:
    case PM_ListViewIconSize:
    case PM_TabCloseIndicatorWidth:
    case PM_TabCloseIndicatorHeight: return 16;
    case PM_SliderTickmarkOffset: return 5;
    case PM_DockWidgetSeparatorExtent:
    case PM_DockWidgetHandleExtent:
    case PM_SplitterWidth: return 4;
    case PM_DockWidgetFrameWidth: return 2;
    case PM_TabBarTabHSpace: {
        if (widget && qobject_cast<const QTabWidget*>(widget->parentWidget()))
            return 20;
        if (FindStyleAncestor(widget ? widget->parentWidget() : nullptr, "QDialog"))
            return 20;
        // Other bars get at most 12, and tab group bars of a nonzero kind get 4 more, so at most
        // 16. The cast is needed beside the kind, because TabBarKind returns -1 for unrelated
        // widgets, which also differs from 0.
        const int base = std::min(12, QProxyStyle::pixelMetric(metric, option, widget));
        return base + (dynamic_cast<const TTabGroupBarLook*>(widget) && TabBarKind(widget) != 0 ? 4 : 0);
    }
    case PM_TabBarTabVSpace:
        if (const auto* bar = qobject_cast<const QTabBar*>(widget); bar && !bar->documentMode())
            return 8;
        break;
    case PM_TitleBarHeight: return 25;
    case PM_MenuHMargin:
    case PM_MenuBarPanelWidth:
    case PM_MenuBarHMargin:
    case PM_TabBarTabShiftVertical:
    case PM_ToolBarFrameWidth:
    case PM_ToolBarItemSpacing:
    case PM_ToolBarItemMargin:
    case PM_TabBar_ScrollButtonOverlap: return 0;
    case PM_MenuBarItemSpacing:
        if (IsNativeMenuBar(widget))
            break;
        return 0;
    case PM_MenuBarVMargin: return IsNativeMenuBar(widget) ? 0 : 2;
    case PM_IndicatorWidth:
    case PM_ExclusiveIndicatorWidth: return 24;
    case PM_HeaderMargin: return qstyleoption_cast<const QStyleOptionHeader*>(option) ? 2 : 4;
    case PM_ToolBarSeparatorExtent:
        if (widget && widget->inherits("TRibbonPanel"))
            return 2;
        return widget && widget->inherits("TQuickAccessBar") ? 10 : 6;
    case PM_DockWidgetTitleMargin: return QProxyStyle::pixelMetric(metric, option, widget) + 3;
    case PM_MessageBoxIconSize: return GetNativeStyle().pixelMetric(metric, option, widget);
    case PM_FoldedPanelButtonWidth: return FoldedPanelButtonWidth(option);
    // Three rows of 24, so 72 pixels.
    case PM_RibbonPanelHeight: return 3 * kRibbonRowHeight;
    case PM_RibbonPanelCaptionHeight: return TAutoSetting_Fonts::GetFontMetrics(EFontId::Medium).height() + 3;
    case PM_RibbonTabBarHeight: return kRibbonTabBarHeight;
    case PM_MinimumControlHeight: return kMinimumControlHeight;
    case PM_ItemExtraWidth: return 6;
    // subElementRect moves the tab bar by these offsets and TabPaneRect moves the pane by the top
    // one, so a new top value shifts bar and pane together.
    case PM_TabBarTopOffset:
    case PM_TabBarLeftOffset: return 0;
    case PM_TabIconTextSpacing: return dynamic_cast<const TTabGroupBarLook*>(widget) && TabBarKind(widget) != 0 ? 5 : 0;
    case PM_TabFrameMargin: return 4;
    case PM_TabScrollButtonTopInset: return 2;
    case PM_TabScrollButtonBottomInset: return 3;
    case PM_SliderTickLength: return 5;
    default: break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

// Builds the row size in a fixed order: text and icon width, then minimum heights, then what the
// particular menu asks for. Later steps override earlier ones. An option that is not a menu item
// gives an invalid size.
QSize TModernStyle::MenuItemSize(const QStyleOption* option, const QSize& contentsSize, const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item)
        return {};
    const bool separator = item->menuItemType == QStyleOptionMenuItem::Separator;
    int w = contentsSize.width();
    int h = contentsSize.height();
    if (separator && !item->text.isEmpty())
        w = item->fontMetrics.boundingRect(QRect(), Qt::TextSingleLine | Qt::TextShowMnemonic, item->text).width();

    // The contents were measured in the item's regular font. A default item needs the extra width
    // of its text in bold, or it would be cut off.
    QFont bold = item->font;
    bold.setWeight(QFont::Bold);
    const int boldExtra =
        QFontMetrics(bold).horizontalAdvance(item->text) - item->fontMetrics.horizontalAdvance(item->text);
    const int m = std::max(12, item->maxIconWidth);
    // A tab character separates the shortcut from the text and is tested first, so it decides even
    // for default items and submenus. With an icon width of 16, a row with a shortcut gains 20 +
    // 16 + 25 = 61, a submenu 16 + 37 = 53 and a plain item 41.
    if (item->text.contains('\t'))
        w += 20 + m + 25;
    else if (item->menuItemType == QStyleOptionMenuItem::DefaultItem)
        w += boldExtra + m + 25;
    else if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
        w += m + 37;
    else
        w += m + 25;

    if (separator) {
        h = item->text.isEmpty() ? h : item->fontMetrics.height();
    } else if (!item->icon.isNull()) {
        if (const auto* combo = qobject_cast<const QComboBox*>(widget))
            h = std::max(h, combo->iconSize().height() + 2);
    }

    // The finish: room for the row's own height at the right, and the menu's own adjustments.
    w += h;
    // The width has already taken in the height, so the minimums applied from here on make a row
    // taller but not wider through that term.
    if (!separator) {
        h = std::max(std::max(h, kMinimumControlHeight), MenuIconColumnWidth(*this, option, widget) + 6);
    } else if (!item->text.isEmpty()) {
        // A titled separator with a font height of 16 or less is 22 high; from 17 on it is the
        // font height plus 6, so 23 and up. Its width must fit the title in bold.
        h = item->fontMetrics.height() <= 16 ? 22 : item->fontMetrics.height() + 6;
        w = std::max(w, QFontMetrics(bold).horizontalAdvance(item->text) + 12);
    } else {
        h = std::max(h, 14);
    }
    if (const auto* look = dynamic_cast<const TMenuLook*>(widget)) {
        if (!look->caption.text.isEmpty() && look->kind == TMenuLook::kNativeMenu)
            w = std::max(w, look->caption.size.width());
        h += look->extraItemHeight;
        if (look->kind == TMenuLook::kEmbeddedMenu) {
            // One number carries two meanings. From kAbsoluteItemHeight upwards, what exceeds it
            // is the final height, so kAbsoluteItemHeight + 20 gives 20 and discards everything
            // computed so far, extraItemHeight included. Smaller values are added to the height.
            const int adjustment = look->itemHeightAdjustment;
            h = adjustment >= TMenuLook::kAbsoluteItemHeight ? adjustment - TMenuLook::kAbsoluteItemHeight
                                                             : h + adjustment;
        }
    }
    // Must stay last, since it throws away the computed height and restores the one passed in.
    if (separator && widget && widget->inherits("TCompositeMenu"))
        h = contentsSize.height();
    return {w, h};
}

QSize TModernStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                     const QWidget* widget) const
{
    // Raises the height alone; the width stays as measured.
    const auto atLeastControlHeight = [this, option, widget](QSize size) {
        size.setHeight(std::max(size.height(), proxy()->pixelMetric(PM_MinimumControlHeight, option, widget)));
        return size;
    };
    switch (type) {
    case CT_CheckBox:
    case CT_RadioButton: {
        // Measured with this style's indicator and spacing, with which the label is placed when painted.
        const bool radio = type == CT_RadioButton;
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (!button)
            return CommonStyle().sizeFromContents(type, option, contentsSize, widget);
        const int width = proxy()->pixelMetric(radio ? PM_ExclusiveIndicatorWidth : PM_IndicatorWidth, option, widget);
        const int height =
            proxy()->pixelMetric(radio ? PM_ExclusiveIndicatorHeight : PM_IndicatorHeight, option, widget);
        int margins = 0;
        if (!button->icon.isNull() || !button->text.isEmpty())
            margins =
                4 + proxy()->pixelMetric(radio ? PM_RadioButtonLabelSpacing : PM_CheckBoxLabelSpacing, option, widget);
        // With an indicator of 24 and a label spacing of 1, a label of 60 by 14 gives 60 + 24 + 4
        // + 1 = 89 by 18. Without text and icon the margins are 0. The indicator height then acts
        // as a lower limit.
        QSize size = contentsSize + QSize(width + margins, 4);
        size.setHeight(std::max(size.height(), height));
        return size;
    }
    case CT_GroupBox: return CommonStyle().sizeFromContents(type, option, contentsSize, widget);
    case CT_ToolButton:
    case CT_ComboBox:
    case CT_LineEdit: return atLeastControlHeight(CommonStyle().sizeFromContents(type, option, contentsSize, widget));
    case CT_SpinBox:
        return atLeastControlHeight(CommonStyle().sizeFromContents(CT_LineEdit, option, contentsSize, widget));
    case CT_MenuItem: return MenuItemSize(option, contentsSize, widget);
    case CT_MenuBarItem: {
        QSize size = QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
        if (IsNativeMenuBar(widget)) {
            if (widget->inherits("TWindowsMenuBar"))
                size.setHeight(widget->height());
            else
                size.rheight() += 4;
        } else if (FindStyleAncestor(widget ? widget->parentWidget() : nullptr, "TToolPanel")) {
            size = atLeastControlHeight(size);
            size.rwidth() += proxy()->pixelMetric(PM_ItemExtraWidth, option, widget);
        }
        return size;
    }
    case CT_TabBarTab: {
        QSize size = QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option); tab && tab->version >= 3) {
            // A tab with neither text nor icon takes up no width at all.
            if (tab->text.isEmpty() && tab->icon.isNull())
                size.setWidth(0);
            if (!tab->icon.isNull()) {
                // The spacing lies along the direction of the text, which is the height for tabs
                // at the left or right. TabLayoutRect takes the same metric off the text area, so
                // without this the label would lose that room.
                const int spacing = proxy()->pixelMetric(PM_TabIconTextSpacing, option, widget);
                (IsVerticalTab(tab->shape) ? size.rheight() : size.rwidth()) += spacing;
            }
        }
        if (FindStyleAncestor(widget ? widget->parentWidget() : nullptr, "QDialog"))
            size += QSize(4, 5);
        return size;
    }
    case CT_Slider:
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            // Half of the contents' cross size is added to the thickness: contents 10 high make a
            // horizontal slider 21 + 5 = 26 high.
            const int thickness = proxy()->pixelMetric(PM_SliderThickness, option, widget);
            if (slider->orientation == Qt::Horizontal)
                return {contentsSize.width(), thickness + contentsSize.height() / 2};
            return {thickness + contentsSize.width() / 2, contentsSize.height()};
        }
        return {-1, -1};
    case CT_SizeGrip: return {16, 16};
    case CT_ItemViewItem: {
        QSize size = QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
        const QWidget* parent = widget ? widget->parentWidget() : nullptr;
        // The view in a combo box's popup sits in a container whose parent is the combo box, hence
        // the grandparent. Rows get less extra height as the list grows: 10 pixels up to 20
        // entries, 5 from 21 to 30, none beyond.
        if (const auto* combo = qobject_cast<const QComboBox*>(parent ? parent->parentWidget() : nullptr)) {
            if (combo->count() <= 20)
                size.rheight() += 10;
            else if (combo->count() <= 30)
                size.rheight() += 5;
        }
        return size;
    }
    default: break;
    }
    return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
}

QRect TModernStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                                   const QWidget* widget) const
{
    // Stays invalid for subcontrols that the switch leaves alone, such as the combo box parts
    // other than the arrow, which sends them to the base style below.
    QRect rect;
    switch (control) {
    case CC_SpinBox: rect = CommonStyle().subControlRect(control, option, subControl, widget); break;
    case CC_ComboBox:
        if (qstyleoption_cast<const QStyleOptionComboBox*>(option) && subControl == SC_ComboBoxArrow) {
            const QRect r = option->rect;
            // The arrow is 16 pixels wide and as tall as the control; with a right edge at 99 it
            // covers 84 to 99.
            rect = visualRect(option->direction, r, QRect(r.right() - 15, r.top(), 16, r.height()));
        }
        break;
    case CC_Slider:
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            const QRect r = option->rect;
            const QPoint c = r.center();
            const bool horizontal = slider->orientation == Qt::Horizontal;
            // The groove is a strip two pixels thick through the centre, over the full length. In
            // a horizontal slider of 100 by 21 it covers x 0 to 99 and y 10 to 11.
            if (subControl == SC_SliderGroove) {
                if (horizontal) {
                    const int left = c.x() - (r.width() - 1) / 2;
                    rect = QRect(QPoint(left, c.y()), QPoint(left + r.width() - 1, c.y() + 1));
                } else {
                    const int top = c.y() - (r.height() - 1) / 2;
                    rect = QRect(QPoint(c.x(), top), QPoint(c.x() + 1, top + r.height() - 1));
                }
            } else if (subControl == SC_SliderHandle) {
                // The base style decides how far along the handle is, and the groove decides where
                // it sits across. With the groove at y 10 to 11 and a handle 21 high, the top is
                // 10 - 1 - 10 + 1 = 0, so the handle covers 0 to 20.
                const QRect groove = proxy()->subControlRect(control, option, SC_SliderGroove, widget);
                rect = QProxyStyle::subControlRect(control, option, subControl, widget);
                if (horizontal)
                    rect.moveTo(rect.left() + 1, groove.center().y() - 1 - rect.height() / 2 + 1);
                else
                    rect.moveTo(groove.center().x() - 2 - rect.width() / 2 + 2, rect.top() + 2);
            }
        }
        break;
    case CC_ToolButton:
        if (const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option))
            rect = ToolButtonRect(*this, *button, subControl, widget);
        break;
    case CC_GroupBox:
        rect = CommonStyle().subControlRect(control, option, subControl, widget);
        if (subControl == SC_GroupBoxLabel)
            rect.adjust(-2, 0, 2, 0);
        break;
    default: break;
    }
    if (!rect.isValid())
        rect = QProxyStyle::subControlRect(control, option, subControl, widget);
    return rect;
}

// Divides a tab into side buttons, icon and text, taking each from what the previous ones left,
// and returns the icon or the text part. The option must be a tab option, which subElementRect
// checks before the call, as the cast is not tested here.
QRect TModernStyle::TabLayoutRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    QRect tr = tab->rect;
    if (TabBarKind(widget) == kFileTabs)
        tr.translate(0, -1);
    // Vertical tabs are laid out as if they were horizontal, at the origin with width and height
    // swapped: 30 by 90 becomes 90 by 30. The result stays in this turned system, so whoever
    // paints with it has to rotate the painter.
    const bool vertical = IsVerticalTab(tab->shape);
    if (vertical)
        tr.setRect(0, 0, tr.height(), tr.width());

    const QStyle* style = proxy();
    int verticalShift = style->pixelMetric(PM_TabBarTabShiftVertical, tab, widget);
    int horizontalShift = style->pixelMetric(PM_TabBarTabShiftHorizontal, tab, widget);
    const int hPadding = style->pixelMetric(PM_TabBarTabHSpace, tab, widget) / 2;
    const int vPadding = style->pixelMetric(PM_TabBarTabVSpace, tab, widget) / 2;
    if (tab->shape == QTabBar::RoundedSouth || tab->shape == QTabBar::TriangularSouth)
        verticalShift = -verticalShift;
    // The sides move in, but top and bottom move out by the same amount, which keeps the vertical
    // centre. A tab of 100 by 26 with spaces of 20 and 8 and no shifts gives x 10 to 89 and y -4
    // to 29.
    tr.adjust(hPadding, verticalShift - vPadding, horizontalShift - hPadding, vPadding);
    // A selected tab is not shifted, so both shifts applied above are taken back.
    if (tab->state & State_Selected) {
        tr.setTop(tr.top() - verticalShift);
        tr.setRight(tr.right() - horizontalShift);
    }
    if (!tab->leftButtonSize.isEmpty())
        tr.setLeft(tr.left() + 4 + (vertical ? tab->leftButtonSize.height() : tab->leftButtonSize.width()));
    if (!tab->rightButtonSize.isEmpty())
        tr.setRight(tr.right() - 4 - (vertical ? tab->rightButtonSize.height() : tab->rightButtonSize.width()));

    QRect iconRect;
    if (!tab->icon.isNull()) {
        QSize size = tab->iconSize;
        // A negative side means that no icon size was set.
        if (size.width() < 0 || size.height() < 0) {
            const int side = style->pixelMetric(PM_SmallIconSize, tab, widget);
            size = {side, side};
        }
        QSize actual = tab->icon.actualSize(size, tab->state & State_Enabled ? QIcon::Normal : QIcon::Disabled,
                                            tab->state & State_Selected ? QIcon::On : QIcon::Off);
        actual = actual.boundedTo({size.width(), size.width()});
        // Centres the icon on the text area. With y -4 to 29 and an icon 16 high, the top is 12 -
        // 8 + 1 = 5, leaving 5 pixels above and below in a tab 26 high.
        const int top = (tr.top() + tr.bottom()) / 2 - actual.height() / 2 + 1;
        iconRect = QRect(tr.left(), top, actual.width(), actual.height());
        tr.setLeft(tr.left() + actual.width() + style->pixelMetric(PM_TabIconTextSpacing, tab, widget) + 4);
    }
    // Vertical tabs are left out, because their rectangles no longer share a coordinate system
    // with tab->rect.
    if (!vertical) {
        tr = visualRect(tab->direction, tab->rect, tr);
        iconRect = visualRect(tab->direction, tab->rect, iconRect);
    }
    return element == SE_TabBarTabText ? tr : iconRect;
}

QRect TModernStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    QRect rect;
    switch (unsigned(element)) {
    case SE_TabWidgetTabBar:
        rect = QProxyStyle::subElementRect(element, option, widget);
        if (HasOneWideTabBar(widget))
            rect.setRight(rect.right() + 1);
        // The top offset moves the whole bar, whereas the left offset trims it and leaves the
        // right edge in place.
        rect.translate(0, proxy()->pixelMetric(PM_TabBarTopOffset, option, widget));
        rect.setLeft(rect.left() + proxy()->pixelMetric(PM_TabBarLeftOffset, option, widget));
        break;
    case SE_TabWidgetTabPane:
    case SE_TabWidgetTabContents:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(option);
            frame && frame->version >= 2) {
            rect = TabPaneRect(*proxy(), element, *frame, widget);
        }
        break;
    case SE_TabBarTabText:
    case SE_TabBarTabIcon:
        // Returned directly, past the validity check below: a tab without an icon has a null icon
        // rectangle, and that must reach the caller instead of a rectangle from the base style.
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option); tab && tab->version >= 3)
            return TabLayoutRect(element, option, widget);
        break;
    default: break;
    }
    if (!rect.isValid())
        rect = QProxyStyle::subElementRect(element, option, widget);
    return rect;
}
