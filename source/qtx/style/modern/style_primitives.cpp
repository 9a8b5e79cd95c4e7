/*
 * Decides for each primitive element who paints it. drawPrimitive first drops the elements that
 * stay blank, then asks the handlers for frames, panels, indicators and custom elements in turn;
 * the first true ends the search, and if none answers true, the base style paints. True therefore
 * means finished, even where a handler has painted nothing, while false lets the base style paint.
 * Some elements are built from others: a line edit's panel ends with its frame, and a tree branch
 * asks the proxy for an arrow. Colours are read from the current theme or the option's palette at
 * the time of painting.
 */
#include "qtx/style/fonts/fonts.h"
#include "qtx/style/icons/icon_tools.h"
#include "qtx/style/modern/modern_animator.h"
#include "qtx/style/modern/modern_style.h"
#include "qtx/style/modern/style_elements.h"
#include "qtx/style/modern/style_options.h"
#include "qtx/style/modern/style_painting.h"
#include "qtx/style/modern/style_widgets.h"
#include "qtx/style/painting/paint_helpers.h"
#include "qtx/style/theme/color_theme.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace {

// Such menus get neither a frame nor a background from the handlers below. A null widget, or one
// that is not a TMenuLook, counts as an ordinary menu.
bool IsInlineMenu(const QWidget* widget)
{
    const auto* look = dynamic_cast<const TMenuLook*>(widget);
    return look && look->kind == TMenuLook::kEmbeddedMenu;
}

// The order of the tests matters: a TLineEditButton gets the big arrow even where it would also
// pass as a button. Without a widget all tests fail and the arrow scales with its rectangle.
EArrowKind ArrowKindFor(const QWidget* widget)
{
    if (qobject_cast<const QComboBox*>(widget) || (widget && widget->inherits("TLineEditButton")))
        return EArrowKind::Big;
    // These controls keep the arrow at 7 pixels at most. A button inside a TTabGroupBar is taken
    // out of the button test, so its arrow can grow with the room it has.
    if ((qobject_cast<const QAbstractButton*>(widget) && !FindStyleAncestor(widget, "TTabGroupBar")) ||
        (widget && widget->inherits("TMenuBar")) || qobject_cast<const QAbstractSpinBox*>(widget))
        return EArrowKind::Small;
    return EArrowKind::Scalable;
}

/// The background icon of an empty view, where the content tests put it.
void DrawBackgroundIcon(QPainter& painter, const QStyleOption& option, const QWidget* widget)
{
    const QIcon icon = widget->property(kBackgroundIconProperty).value<QIcon>();
    const QString caption = widget->property(kBackgroundIconCaptionProperty).toString();
    // A missing property converts to 0, which stands for the default: centred, and moving aside
    // when there is content.
    int options = widget->property(kBackgroundDisplayOptionsProperty).toInt();
    if (options == 0)
        options = kBackgroundCentered | kBackgroundFollowsContent;
    if (options & kNoBackgroundIcon)
        return;
    Qt::Alignment alignment = options & kBackgroundCentered ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignBottom;
    bool corner = false;
    if (options & kBackgroundFollowsContent) {
        // A scroll area paints its content on a viewport, which is its child. The view or text
        // edit to be tested is therefore the parent of the widget being painted.
        const QWidget* parent = widget->parentWidget();
        if (const auto* view = qobject_cast<const QAbstractItemView*>(parent); view && view->model()) {
            // Rows are counted below the view's root index, so a view that shows one branch of a
            // model is judged by that branch. At 0 rows the icon stays where the alignment puts
            // it.
            const int rows = view->model()->rowCount(view->rootIndex());
            if (rows > 0) {
                if (options & kBackgroundHiddenWithContent)
                    return;
                corner = (options & kBackgroundInCornerWithRows) ||
                         ((options & kBackgroundInCornerWithSeveralRows) && rows > 1) ||
                         !(options & kBackgroundCentered);
                if (!corner)
                    corner = true;
            }
        } else if (qobject_cast<const QPlainTextEdit*>(parent) || qobject_cast<const QTextEdit*>(parent)) {
            const auto* plain = qobject_cast<const QPlainTextEdit*>(parent);
            const auto* rich = qobject_cast<const QTextEdit*>(parent);
            // The two text classes are not derived from each other, so both casts are needed. The
            // surrounding condition ensures that rich is set whenever plain is null.
            const int length = plain ? plain->document()->characterCount() : rich->document()->characterCount();
            // An empty document already counts one character, its closing paragraph separator. A
            // length of 2 is the first with real content.
            if (length >= 2) {
                if (options & kBackgroundHiddenWithContent)
                    return;
                corner = true;
            }
        }
    }
    QRect rect = option.rect;
    // In the corner the icon keeps 4 pixels away from the right and bottom edges. This overrides a
    // centred alignment chosen above.
    if (corner) {
        rect.adjust(0, 0, -4, -4);
        alignment = Qt::AlignRight | Qt::AlignBottom;
    }
    const QColor colour = GetColorTheme().itemView.backgroundIcon;
    painter.save();
    ColorizeIcon(icon, colour).paint(&painter, rect, alignment, QIcon::Normal, QIcon::Off);
    // The caption is placed by the first size the icon lists. An icon that lists none gets no
    // caption, since there would be no rectangle to put it under and first() needs a list that is
    // not empty.
    if (!caption.isEmpty() && !icon.availableSizes().isEmpty()) {
        const QRect iconRect = QStyle::alignedRect(option.direction, alignment, icon.availableSizes().first(), rect);
        // The caption may be wider than the icon, so its rectangle reaches 100 pixels further on
        // each side and the text is centred in it: an icon 32 wide gives 232 pixels. It begins 5
        // pixels below the bottom row of the icon.
        const QRect captionRect(iconRect.left() - 100, iconRect.bottom() + 5, iconRect.width() + 200,
                                iconRect.height());
        painter.setPen(colour);
        painter.setFont(TAutoSetting_Fonts::GetFont(EFontId::Default));
        painter.drawText(captionRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, caption);
    }
    painter.restore();
}

bool IsSplitHorizontal(const QStyleOptionToolButton& option, const QWidget* widget)
{
    // A low button has no room for a menu part below the main part. At 32 pixels the parts still
    // lie side by side, from 33 on they are stacked unless a later test says otherwise.
    bool horizontal = option.rect.height() < 33;
    // For a ribbon button with an icon the height no longer counts. It is split side by side
    // unless its text stands under an icon that is large enough.
    if (widget && widget->inherits("TRibbonToolButton") && option.rect.isValid() &&
        !option.icon.availableSizes().isEmpty()) {
        horizontal = true;
        if (option.toolButtonStyle == Qt::ToolButtonTextUnderIcon) {
            const int side = std::min(option.rect.width(), option.rect.height());
            // Looks for the largest size whose area is below that of a square on the button's
            // shorter side. With a button of 60 by 66 and sizes of 16, 32 and 64, the 64 is too
            // large (4096 against 3600) and 32 is taken, so the parts are stacked. With 16 alone,
            // or if no size fits, they stay side by side.
            QSize best;
            for (const QSize& size : option.icon.availableSizes())
                if (size.width() * size.height() < side * side &&
                    size.width() * size.height() > best.width() * best.height())
                    best = size;
            horizontal = !(best.isValid() && option.icon.actualSize(best).height() >= 32);
        }
    }
    // The property can only force the parts side by side; it cannot ask for stacked ones.
    return horizontal || HasStyleProperty(widget, kSplitButtonHorzLayoutProperty);
}

/// A split button is two panels side by side or one above the other; every other button is one.
void DrawToolButtonPanels(const QStyle& style, const QStyleOptionToolButton& option, QPainter& painter,
                          const QWidget* widget)
{
    // Either sign is enough: the feature flag of the button or the menu among the parts to be
    // painted.
    const bool split =
        (option.features & QStyleOptionToolButton::Menu) || (option.subControls & QStyle::SC_ToolButtonMenu);
    const bool grouped = widget && widget->property(kGroupProperty).toBool();
    TToolButtonGroupOption main(option, widget);
    // The scroll arrows of a tab bar form a joined pair. The left one is rounded at its left end
    // and the other at its right, and the insets shorten both at the top and the bottom.
    if (option.features & QStyleOptionToolButton::Arrow && widget &&
        qobject_cast<const QTabBar*>(widget->parentWidget())) {
        main.groupPosition = option.arrowType == Qt::LeftArrow ? kGroupLeft : kGroupRight;
        main.rect.adjust(0, style.pixelMetric(PM_TabScrollButtonTopInset, &option, widget), 0,
                         -style.pixelMetric(PM_TabScrollButtonBottomInset, &option, widget));
    }
    // In a ribbon panel a grouped button without a menu part gets all its corners rounded, as if
    // it stood alone. A split button keeps its place in the group, which is worked out below.
    if (grouped && !split && FindStyleAncestor(widget, "TRibbonPanel"))
        main.groupPosition = kGroupSingle;
    // A disabled button has no part that could be hovered or opened, so one panel is enough even
    // when it has a menu.
    if (!split || !(option.state & QStyle::State_Enabled)) {
        DrawToolButtonPanel(main, painter, widget);
        return;
    }

    const bool horizontal = IsSplitHorizontal(option, widget);
    // The widget's own style is asked for the menu part, because it may differ from the style that
    // is painting. Only the size of the answer is used below, not its position.
    const QRect menuRect = (widget ? widget->style() : &style)
                               ->subControlRect(QStyle::CC_ToolButton, &main, QStyle::SC_ToolButtonMenu, widget);
    TToolButtonGroupOption menu = main;
    const bool hovered = option.state & QStyle::State_MouseOver;
    // The part that is not under the mouse loses the hover flag. It must lose auto-raise with it,
    // or DrawToolButtonPanel would give it no look at all and half of the button would vanish;
    // without the flag it gets the plain panel beside the hovered part.
    if (hovered && option.activeSubControls & QStyle::SC_ToolButtonMenu)
        main.state &= ~(QStyle::State_MouseOver | QStyle::State_AutoRaise);
    if (hovered && option.activeSubControls & QStyle::SC_ToolButton)
        menu.state &= ~(QStyle::State_MouseOver | QStyle::State_AutoRaise);
    if ((option.activeSubControls & QStyle::SC_ToolButtonMenu) && (option.state & QStyle::State_Sunken)) {
        menu.state |= QStyle::State_On;
        main.state &= ~QStyle::State_On;
    }
    const int ownPosition = widget ? widget->property(kGroupPositionProperty).toInt() : 0;
    const QRect r = option.rect;
    if (horizontal) {
        main.rect.setRight(r.right() - menuRect.width() - 2);
        // Only the outer ends of the whole button may be round. In a group, a button at kGroupLeft
        // keeps a round left end on its main part while its menu part becomes a centre piece, and
        // at kGroupRight it is the reverse. Outside a group the two parts form a pair of their
        // own.
        main.groupPosition = grouped && ownPosition != kGroupLeft ? kGroupCenter : kGroupLeft;
        menu.rect.setLeft(r.left() + r.right() - menuRect.width() - 1);
        menu.groupPosition = grouped && ownPosition != kGroupRight ? kGroupCenter : kGroupRight;
    } else {
        main.rect.setBottom(r.bottom() - menuRect.height() - 2);
        // Stacked parts take no account of the button's place in a group: the upper part is
        // rounded at the top and the lower part at the bottom.
        main.groupPosition = kGroupTop;
        menu.rect.setTop(r.top() + r.bottom() - menuRect.height() - 1);
        menu.groupPosition = kGroupBottom;
    }
    DrawToolButtonPanel(menu, painter, widget);
    DrawToolButtonPanel(main, painter, widget);
}

} // namespace

void TModernStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    switch (unsigned(element)) {
    // Returning before any handler is asked also keeps the base style away, so these elements stay
    // blank.
    case PE_FrameDefaultButton:
    case PE_FrameStatusBarItem:
    case PE_PanelMenuBar:
    case PE_IndicatorTabTear:
    case PE_PanelStatusBar: return;
    default: break;
    }
    // The chain stops at the first true, so the order is also the priority. A handler must answer
    // false only for an element it leaves to others, or the base style would paint over its work.
    if (DrawFrame(element, option, painter, widget) || DrawPanel(element, option, painter, widget) ||
        DrawIndicator(element, option, painter, widget) || DrawCustomPrimitive(element, option, painter, widget))
        return;
    // The qualified name calls the base implementation. An unqualified call, or one through the
    // proxy, could come back here for the same element without end.
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

bool TModernStyle::DrawFrame(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    const TColorTheme& theme = GetColorTheme();
    switch (element) {
    case PE_Frame: {
        // The label gets a panel in the window colour while the mouse is elsewhere. Under the
        // mouse nothing is painted here, and true keeps the base style from adding a frame.
        if (widget && widget->inherits("TStatusBarLabel")) {
            if (!widget->underMouse())
                DrawFramedPanel(*painter, option->rect, option->palette.window().color(),
                                option->palette.window().color(), true);
            return true;
        }
        QColor colour = theme.windowElements.generalWidgetFrames;
        // A colour set on the widget goes before the test for popups. The list of a combo box is a
        // window of its own with the combo box as its parent, which is how it is recognised and
        // given the frame colour of menus.
        if (HasStyleProperty(widget, kFrameCustomColorProperty))
            colour = widget->property(kFrameCustomColorProperty).value<QColor>();
        else if (widget && widget->isWindow() && qobject_cast<const QComboBox*>(widget->parentWidget()))
            colour = theme.menu.frame;
        DrawInnerShadowFrame(*painter, colour, option->rect, true, false);
        return true;
    }
    case PE_FrameDockWidget: {
        const QColor colour = option->state & State_Active ? theme.windowElements.activeWindowBorder
                                                           : option->palette.color(QPalette::Mid);
        painter->save();
        painter->setPen(colour);
        painter->setBrush(Qt::NoBrush);
        // A pen of one pixel draws the right and bottom lines one pixel beyond the rectangle's
        // size. Taking one off keeps the whole frame inside the option's rectangle.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return true;
    }
    case PE_FrameFocusRect: {
        if (!qstyleoption_cast<const QStyleOptionFocusRect*>(option))
            return true;
        // The focus is shown only after it was moved by the keyboard, or while the style
        // underlines shortcuts anyway. A focus rectangle that is held back still counts as
        // painted.
        if (HasStyleProperty(widget, kNoFocusRectProperty) ||
            (!(option->state & State_KeyboardFocusChange) && !proxy()->styleHint(SH_UnderlineShortcut, option, widget)))
            return true;
        QRect rect = option->rect;
        if (qobject_cast<const QPushButton*>(widget))
            rect.adjust(-1, -1, 1, 1);
        painter->save();
        // The dotted look comes from a pattern brush, whose gaps must let the widget show through;
        // an opaque background mode would fill them.
        painter->setBackgroundMode(Qt::TransparentMode);
        QBrush brush(QColor(0, 0, 100), Qt::Dense4Pattern);
        // A pattern is laid out from the brush origin. Tying it to the corner gives the dots the
        // same start in each focus rectangle, wherever it lies.
        painter->setBrushOrigin(rect.topLeft());
        painter->setPen(Qt::NoPen);
        painter->setBrush(brush);
        // The four sides are filled strips of one pixel, since the pattern belongs to the brush
        // and the pen is off. QRect's right and bottom are the last pixels inside, so the strips
        // need no correction.
        painter->drawRect(rect.left(), rect.top(), rect.width(), 1);
        painter->drawRect(rect.left(), rect.bottom(), rect.width(), 1);
        painter->drawRect(rect.left(), rect.top(), 1, rect.height());
        painter->drawRect(rect.right(), rect.top(), 1, rect.height());
        painter->restore();
        return true;
    }
    case PE_FrameGroupBox: {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (!frame)
            return true;
        const QColor colour = theme.windowElements.groupBoxWidgetFrames;
        if (frame->features & QStyleOptionFrame::Flat) {
            // A flat group box has only a line along its top. qDrawShadeLine takes its two colours
            // from the palette, so a copy is given the theme's colour and a version of it 50
            // percent lighter.
            QPalette palette = frame->palette;
            palette.setColor(QPalette::Light, colour.lighter(150));
            palette.setColor(QPalette::Dark, colour);
            const QRect r = frame->rect;
            qDrawShadeLine(painter, r.left(), r.top() + 1, r.right() + 1, r.top() + 1, palette, true, frame->lineWidth,
                           frame->midLineWidth);
        } else {
            const QRect r = frame->rect;
            DrawRoundedFrame(*painter, r.topLeft(), r.bottomRight() - QPoint(1, 1), 1, 3, colour);
        }
        return true;
    }
    case PE_FrameLineEdit: {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (!frame)
            return false;
        // A line edit without a frame reports a line width of 0. It is finished here, because the
        // base style must not add a border.
        if (frame->lineWidth <= 0)
            return true;
        // Focus counts from either source: the flag in the option or the widget itself, which is
        // asked only if it is given.
        const bool focused = (option->state & State_HasFocus) || (widget && widget->hasFocus());
        QStyleOption field = *option;
        painter->save();
        painter->setBrush(Qt::NoBrush);
        const bool enabled = option->state & State_Enabled;
        QColor border = theme.controls.editBorderDisabled;
        if (enabled)
            border = focused || (option->state & State_MouseOver) ? theme.controls.editBorderHover
                                                                  : theme.controls.editBorder;
        // The invalid fill leaves the inside untouched. This matters because PE_PanelLineEdit
        // paints the background of the field first and then calls for this frame.
        DrawFlatPanel(*painter, option->rect, {QColor(), border}, 2);
        painter->restore();
        Q_UNUSED(field);
        return true;
    }
    case PE_FrameMenu:
        // An embedded menu and a tool bar are part of a larger surface and get no outline. True
        // keeps the base style from drawing one.
        if (IsInlineMenu(widget) || qobject_cast<const QToolBar*>(widget))
            return true;
        painter->save();
        painter->setPen(theme.menu.frame);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return true;
    case PE_FrameTabWidget: {
        if (!qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(option))
            return false;
        // Tab groups take the window colour from the option, so it follows the palette of the
        // widget. Other tab widgets get the dialog's window colour, made 6 percent lighter to set
        // the page off.
        const bool document = widget && (widget->inherits("TFileTabGroup") || widget->inherits("TTabGroup"));
        painter->save();
        painter->setPen(theme.windowElements.generalWidgetFrames);
        painter->setBrush(document ? option->palette.window()
                                   : QBrush(theme.dialogPalette.window().color().lighter(106)));
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return true;
    }
    case PE_FrameTabBarBase: {
        const auto* base = qstyleoption_cast<const QStyleOptionTabBarBase*>(option);
        const auto* edge = dynamic_cast<const TEdgeTabBarLook*>(widget);
        const auto* group = dynamic_cast<const TTabGroupBarLook*>(widget);
        // A tab bar that implements neither interface gets no base at all. Past this point at
        // least one of edge and group is set, which the branches below rely on when they read
        // group without a test.
        if (!base || (!edge && !group))
            return true;
        painter->save();
        painter->setPen(Qt::NoPen);
        // The whole strip first gets the splitter colour. The inner rectangle, 2 pixels smaller on
        // one side, is painted over it, and the part left uncovered looks like a gap.
        painter->fillRect(option->rect, theme.windowElements.dockSplitter);
        QRect inner = option->rect;
        if (edge) {
            // The gap lies to the right for side 0, to the left for 1, at the bottom for 2 and at
            // the top for the rest.
            switch (edge->side) {
            case 0: inner.setRight(inner.right() - 2); break;
            case 1: inner.setLeft(inner.left() + 2); break;
            case 2: inner.setBottom(inner.bottom() - 2); break;
            default: inner.setTop(inner.top() + 2); break;
            }
        } else if (group->kind == kToolWindowTabs) {
            inner.setBottom(inner.bottom() - 2);
        }
        // Here group can be null, namely for an edge bar, so it is tested before its kind is read.
        const QBrush brush =
            group && group->kind == kFileGroupTabs ? QBrush(theme.tabs.projectBase) : option->palette.dark();
        painter->setBrush(brush);
        // Only the bars with a gap are rounded, as the splitter colour shows at their corners. The
        // others cover the full rectangle and leave nothing of the first fill.
        if (edge || group->kind == kToolWindowTabs) {
            painter->setRenderHint(QPainter::Antialiasing);
            painter->drawRoundedRect(inner, 3, 3);
        } else {
            painter->fillRect(option->rect, brush);
        }
        painter->restore();
        return true;
    }
    default: return false;
    }
}

bool TModernStyle::DrawPanel(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    const TColorTheme& theme = GetColorTheme();
    switch (element) {
    case PE_PanelButtonCommand: {
        // An animation that has painted the button replaces the still panel below, so the two are
        // not painted over each other.
        if (paintAnimatedWidget(*this, *painter, widget, EAnimatedElementKind::Primitive, element, *option))
            return true;
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (!button)
            return false;
        DrawFlatPanel(*painter, option->rect,
                      PushButtonLook(*option, button->features & QStyleOptionButton::DefaultButton));
        return true;
    }
    case PE_PanelButtonTool: {
        // An option of another type carries no features or parts to decide on, so it is left to
        // the later handlers and the base style.
        const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
        if (!button)
            return false;
        DrawToolButtonPanels(*this, *button, *painter, widget);
        return true;
    }
    case PE_PanelLineEdit: {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (!frame)
            return false;
        // The field inside a combo box, a TLineEdit or a spin box gets no panel, so that the outer
        // control's background and border are not painted over. The search begins at the parent,
        // or a TLineEdit would find itself and lose its own panel.
        if (FindStyleAncestor(widget ? widget->parentWidget() : nullptr, "QComboBox") ||
            FindStyleAncestor(widget ? widget->parentWidget() : nullptr, "TLineEdit") ||
            FindStyleAncestor(widget ? widget->parentWidget() : nullptr, "QAbstractSpinBox"))
            return true;
        const QPalette::ColorGroup group = option->state & State_Enabled ? QPalette::Active : QPalette::Disabled;
        const int width = frame->lineWidth;
        // The fill stays inside the border width, so that it does not show outside the rounded
        // corners of the frame. The frame follows after the fill, through the case
        // PE_FrameLineEdit.
        painter->fillRect(option->rect.adjusted(width, width, -width, -width),
                          option->palette.brush(group, QPalette::Base));
        if (width > 0)
            drawPrimitive(PE_FrameLineEdit, option, painter, widget);
        return true;
    }
    case PE_PanelTipLabel:
        DrawFlatPanel(*painter, option->rect, {theme.basePalette.toolTipBase().color(), theme.menu.frame}, 2);
        return true;
    case PE_PanelScrollAreaCorner: painter->fillRect(option->rect, theme.itemView.headerTop); return true;
    case PE_PanelItemViewItem: {
        const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
        if (!item || !qobject_cast<const QAbstractItemView*>(widget))
            return false;
        // A background that the model gives the item is painted by the base style first. The
        // highlight comes after it, or it would be covered.
        if (item->backgroundBrush.color().isValid() && item->backgroundBrush.style() != Qt::NoBrush)
            QProxyStyle::drawPrimitive(element, option, painter, widget);
        QStyleOptionViewItem copy = *item;
        // Without a selected decoration the highlight shrinks to the focus rectangle of the item.
        // In a view that selects whole rows it is widened to the cell again, so that the row shows
        // no gaps. The left edge is set before the width, because setWidth measures from it.
        if (!item->showDecorationSelected) {
            copy.rect = subElementRect(SE_ItemViewItemFocusRect, item, widget);
            if (const auto* view = qobject_cast<const QAbstractItemView*>(widget);
                view && view->selectionBehavior() == QAbstractItemView::SelectRows) {
                copy.rect.setLeft(item->rect.left());
                copy.rect.setWidth(item->rect.width());
            }
        }
        DrawItemViewHighlight(copy, *painter, widget);
        return true;
    }
    case PE_PanelItemViewRow: {
        const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
        if (!item)
            return true;
        // The widget's own state goes before the option's flag, which serves only when there is no
        // widget.
        const bool enabled = widget ? widget->isEnabled() : bool(option->state & State_Enabled);
        const QPalette::ColorGroup group = !enabled                       ? QPalette::Disabled
                                           : option->state & State_Active ? QPalette::Active
                                                                          : QPalette::Inactive;
        // A fully highlighted row ends here, so neither the alternate colour nor the grid line is
        // painted over the selection.
        if ((option->state & State_Selected) &&
            proxy()->styleHint(SH_ItemView_ShowDecorationSelected, option, widget)) {
            DrawItemViewHighlight(*option, *painter, widget);
            return true;
        }
        if (item->features & QStyleOptionViewItem::Alternate)
            painter->fillRect(option->rect, option->palette.brush(group, QPalette::AlternateBase));
        const auto* view = qobject_cast<const QAbstractItemView*>(widget);
        // Views with several columns get a line along the top of each row. A QTableView is left
        // out because it draws a grid of its own.
        if (view && !qobject_cast<const QTableView*>(view) && view->model() && view->model()->columnCount() > 1)
            painter->fillRect(QRect(option->rect.left(), option->rect.top(), option->rect.width(), 1),
                              theme.itemView.gridLine);
        return true;
    }
    case PE_PanelMenu: {
        if (IsInlineMenu(widget))
            return true;
        painter->fillRect(option->rect, theme.menu.background);
        const int panel = proxy()->pixelMetric(PM_MenuPanelWidth, option, widget);
        const int margin = widget ? widget->contentsMargins().left() : 0;
        const int lane = MenuIconColumnWidth(*this, option, widget);
        // The lane behind the icons is laid over the background just filled. Both corner points
        // belong to the rectangle: with no margin, a panel width of 2 and an icon column of 24, it
        // covers x = 1 to 32.
        painter->fillRect(QRect(QPoint(margin + panel - 1, panel),
                                QPoint(margin + panel + lane + 6, option->rect.bottom() - panel - 1)),
                          theme.menu.leftVerticalLane);
        return true;
    }
    case PE_Widget:
        if (!widget)
            return true;
        // The text goes before the icon: a widget that has both properties shows only the text.
        if (HasStyleProperty(widget, kBackgroundTextProperty)) {
            painter->save();
            painter->setFont(TAutoSetting_Fonts::GetFont(EFontId::Title));
            painter->setPen(QColor(92, 92, 92));
            painter->drawText(option->rect, Qt::AlignCenter, widget->property(kBackgroundTextProperty).toString());
            painter->restore();
        } else if (HasStyleProperty(widget, kBackgroundIconProperty)) {
            DrawBackgroundIcon(*painter, *option, widget);
        }
        return true;
    default: return false;
    }
}

bool TModernStyle::DrawIndicator(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    switch (element) {
    case PE_IndicatorArrowDown:
    case PE_IndicatorArrowLeft:
    case PE_IndicatorArrowRight:
    case PE_IndicatorArrowUp: return DrawStyleArrow(element, *option, *painter, widget, ArrowKindFor(widget));
    case PE_IndicatorBranch:
        // A branch without children has no arrow and is left to the base style.
        if (!(option->state & State_Children))
            return false;
        // The arrow goes through the proxy as an element of its own and so comes back to the cases
        // above. An item view is none of the controls with a fixed arrow, so ArrowKindFor lets it
        // fill the room of the branch.
        proxy()->drawPrimitive(option->state & State_Open ? PE_IndicatorArrowDown : PE_IndicatorArrowRight, option,
                               painter, widget);
        return true;
    case PE_IndicatorItemViewItemCheck:
    case PE_IndicatorCheckBox:
    case PE_IndicatorRadioButton: return DrawCheckIndicator(*this, element, *option, *painter, widget);
    case PE_IndicatorMenuCheckMark: {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (!item)
            return false;
        // A menu item tells by its member that it is checked, while DrawCheckIndicator reads
        // State_On, so the flag is set on a copy. The copy must remain a menu item option, because
        // the indicator takes its menu size from that type.
        QStyleOptionMenuItem copy = *item;
        if (item->checked)
            copy.state |= State_On;
        return DrawCheckIndicator(
            *this, item->checkType == QStyleOptionMenuItem::Exclusive ? PE_IndicatorRadioButton : PE_IndicatorCheckBox,
            copy, *painter, widget);
    }
    case PE_IndicatorHeaderArrow: {
        const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
        if (!header)
            return false;
        const QPoint c = header->rect.center();
        QPolygon triangle;
        // SortDown gives a triangle with its tip at the top, SortUp one with its tip at the
        // bottom. Both are 8 pixels wide and 4 high around the centre. Without a sort order the
        // polygon stays empty and the section is finished with nothing painted.
        if (header->sortIndicator == QStyleOptionHeader::SortDown)
            triangle << QPoint(c.x() - 4, c.y() + 2) << QPoint(c.x(), c.y() - 2) << QPoint(c.x() + 4, c.y() + 2);
        else if (header->sortIndicator == QStyleOptionHeader::SortUp)
            triangle << QPoint(c.x() - 4, c.y() - 2) << QPoint(c.x(), c.y() + 2) << QPoint(c.x() + 4, c.y() - 2);
        if (!triangle.isEmpty()) {
            const QColor colour = GetColorTheme().itemView.headerText;
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(colour);
            painter->setBrush(colour);
            painter->drawPolygon(triangle);
            painter->restore();
        }
        return true;
    }
    case PE_IndicatorToolBarHandle: {
        // A column of dots, like the grip of a splitter.
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->setBrush(GetColorTheme().windowElements.groupBoxWidgetFrames);
        const QRect r = option->rect;
        const bool horizontal = option->state & State_Horizontal;
        const int length = horizontal ? r.height() : r.width();
        // Dots of 2 pixels follow every 4 pixels, and 4 pixels stay free at both ends: a length of
        // 20 has dots at 4, 8 and 12, as one at 16 would end at 18 and pass the limit of 16. A
        // handle shorter than 10 pixels gets none.
        for (int at = 4; at + 2 <= length - 4; at += 4)
            painter->drawRect(horizontal ? QRect(r.center().x() - 1, r.top() + at, 2, 2)
                                         : QRect(r.left() + at, r.center().y() - 1, 2, 2));
        painter->restore();
        return true;
    }
    case PE_IndicatorToolBarSeparator: {
        const QRect r = option->rect;
        if (qobject_cast<const QComboBox*>(widget)) {
            // A combo box separator lies across the list: a darker row with a lighter one directly
            // below it, which makes the line look engraved.
            const int y = r.top() + (r.bottom() - r.top() + 1) / 2;
            painter->fillRect(QRect(r.left(), y, r.width(), 1), option->palette.window().color().darker(120));
            painter->fillRect(QRect(r.left(), y + 1, r.width(), 1), option->palette.window().color().lighter(110));
        } else if (widget && (widget->inherits("TRibbonPanelControlSeparator") || widget->inherits("TQuickAccessBar") ||
                              qobject_cast<const QToolBar*>(widget))) {
            const int x = r.left() + (r.right() - r.left() + 1) / 2 - 1;
            // The separator of a ribbon panel runs the full height, the ones in bars keep 2 pixels
            // free at the top and bottom. Other widgets get no line and still count as painted.
            const int inset = widget->inherits("TRibbonPanelControlSeparator") ? 0 : 2;
            painter->fillRect(QRect(x, r.top() + inset, 1, r.height() - 2 * inset),
                              GetColorTheme().commandBar.buttonSeparator);
        }
        return true;
    }
    case PE_IndicatorTabClose: {
        const QWidget* parent = widget ? widget->parentWidget() : nullptr;
        // The cross appears when the mouse is over the button itself or anywhere on its tab, so
        // away from both it stays hidden. Without a widget there is nothing to test and it is
        // drawn.
        if (widget && !widget->testAttribute(Qt::WA_UnderMouse)) {
            const auto* bar = qobject_cast<const QTabBar*>(parent);
            if (!bar)
                return true;
            // tabAt expects coordinates of the bar, while the cursor position is global. Outside
            // the tabs it gives -1, which must be caught before the tab's button is asked for.
            const QPoint cursor = bar->mapFromGlobal(QCursor::pos());
            const int tab = bar->tabAt(cursor);
            // Only the button on the right side of the tab under the mouse is compared, so the
            // close buttons of the other tabs stay hidden.
            if (tab < 0 || bar->tabButton(tab, QTabBar::RightSide) != widget)
                return true;
        }
        DrawStateIcon(*this, *painter, *option, standardIcon(SP_TitleBarCloseButton, option, widget));
        return true;
    }
    default: return false;
    }
}
