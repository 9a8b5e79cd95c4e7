/*
 * Paints the primitive elements that the application style adds to Qt's own list, such as ribbon
 * tabs, gallery surfaces and the backstage panel. One switch picks the element, checks the
 * option's type where special fields are needed and draws with colours from the current theme,
 * partly through shared helpers. The returned bool tells the caller whether the element is dealt
 * with; a few cases answer true without drawing when the option has the wrong type.
 */
#include "qtx/style/modern/modern_animator.h"
#include "qtx/style/modern/modern_style.h"
#include "qtx/style/modern/style_elements.h"
#include "qtx/style/modern/style_options.h"
#include "qtx/style/modern/style_painting.h"
#include "qtx/style/painting/paint_helpers.h"
#include "qtx/style/theme/color_theme.h"

#include <QMenu>
#include <QPainter>
#include <QTextDocument>

namespace {

// Numbers outside 1 to 7 give an invalid QColor, which PE_RibbonContextualTabHeaders takes as a
// header without fill.
QColor ContextualHeaderColor(int kind)
{
    const TColorTheme& theme = GetColorTheme();
    switch (kind) {
    case 1: return theme.gradientColors.green;
    case 2: return theme.gradientColors.blue;
    case 3: return theme.gradientColors.red;
    case 4: return theme.textColor.yellow;
    case 5: return theme.gradientColors.turquoise;
    case 6: return theme.gradientColors.purple;
    case 7: return theme.gradientColors.orange;
    default: return {};
    }
}

/// Ribbon tabs and the buttons on the ribbon's tab row share one look: flat, with the selected tab in the colour of
/// the panels below it.
void DrawRibbonTab(QPainter& painter, const QStyleOption& option, bool selected)
{
    const TColorTheme& theme = GetColorTheme();
    const bool hovered = (option.state & QStyle::State_MouseOver) && (option.state & QStyle::State_Enabled);
    QRect rect = option.rect;
    if (selected) {
        painter.fillRect(rect.adjusted(0, 2, 0, 0), theme.ribbon.background);
        // The accent bar lies over the background just filled: with a top of 0 it covers rows 2
        // and 3, while rows 0 and 1 stay unpainted. In an inactive window it drops to the frame
        // colour.
        const QColor accent = theme.basePalette.color(QPalette::Active, QPalette::Highlight);
        painter.fillRect(QRect(rect.left(), rect.top() + 2, rect.width(), 2),
                         option.state & QStyle::State_Active ? accent : theme.windowElements.groupBoxWidgetFrames);
    } else if (hovered) {
        painter.fillRect(rect.adjusted(0, 2, 0, 0), theme.hoverBox2.hoveredTopGradient);
    }
}

} // namespace

bool TModernStyle::DrawCustomPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                       const QWidget* widget) const
{
    const TColorTheme& theme = GetColorTheme();
    switch (unsigned(element)) {
    case PE_RibbonTabBarButton: {
        // The animation gets the first chance, even before the option's type is checked; true
        // means there is nothing left to paint.
        if (paintAnimatedWidget(*this, *painter, widget, EAnimatedElementKind::Primitive, element, *option))
            return true;
        // The button must be a direct child of the ribbon. The parent is matched by class name as
        // text, so renaming TRibbon would end the match without a build error.
        if (!qstyleoption_cast<const QStyleOptionToolButton*>(option) || !widget || !widget->parentWidget() ||
            !widget->parentWidget()->inherits("TRibbon"))
            return false;
        QStyleOptionToolButton button = *qstyleoption_cast<const QStyleOptionToolButton*>(option);
        button.state |= State_AutoRaise;
        if (!widget->isEnabled())
            button.state &= ~State_Enabled;
        DrawToolButtonPanel(button, *painter, widget);
        return true;
    }
    case PE_RibbonTab:
        if (paintAnimatedWidget(*this, *painter, widget, EAnimatedElementKind::Primitive, element, *option))
            return true;
        DrawRibbonTab(*painter, *option, option->state & State_Selected);
        return true;
    case PE_RibbonContextualTabHeaders: {
        const auto* headers = qstyleoption_cast<const TRibbonTitleBarOption*>(option);
        if (!headers)
            return false;
        painter->save();
        for (const TRibbonTitleBarOption::THeader& header : headers->headers) {
            const QColor colour = ContextualHeaderColor(header.color);
            // Without a valid colour the fill and the lighter strip on top are skipped, yet the
            // title is still drawn.
            if (colour.isValid()) {
                painter->fillRect(header.rect, colour);
                painter->fillRect(QRect(header.rect.left(), header.rect.top(), header.rect.width(), 3),
                                  colour.lighter(140));
            }
            // Raising the top edge by 2 lifts the centred text by about one pixel. The title is
            // elided to the width it is centred in, so a header 100 wide leaves 94 for it.
            const QRect textRect = header.rect.adjusted(6, -2, 0, 0);
            painter->setPen(theme.textColor.forDarkBackground);
            painter->drawText(textRect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                              painter->fontMetrics().elidedText(header.title, Qt::ElideRight, textRect.width()));
        }
        painter->restore();
        return true;
    }
    case PE_GalleryBackground: {
        // A gallery whose parent is a menu takes the menu's colour even under the mouse, because
        // that test comes first.
        QColor colour = theme.ribbon.galleryBackground;
        if (widget && qobject_cast<const QMenu*>(widget->parentWidget()))
            colour = theme.menu.background;
        else if ((option->state & State_MouseOver) && (option->state & State_Enabled))
            colour = theme.ribbon.galleryBackgroundHovered;
        painter->fillRect(option->rect, colour);
        return true;
    }
    case PE_GalleryFrame:
        painter->save();
        painter->setPen(theme.ribbon.galleryBorder);
        painter->setBrush(Qt::NoBrush);
        // A one-pixel pen draws one pixel past the size of a QRect, so the smaller rectangle keeps
        // the right and bottom edges inside.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return true;
    case PE_ToolTipFrame:
        painter->fillRect(option->rect, theme.basePalette.brush(QPalette::Inactive, QPalette::ToolTipBase));
        DrawFlatPanel(*painter, option->rect, {QColor(), theme.menu.frame}, 2);
        return true;
    case PE_BackstagePanel: {
        const auto* backstage = qstyleoption_cast<const TBackstageStyleOption*>(option);
        if (!backstage)
            return true;
        const QRect r = option->rect;
        painter->fillRect(r, theme.backstage.separator);
        // Later fills lie over earlier ones. Both columns include x = firstColumnRight, where the
        // second is painted last, and the header follows them because the second column starts at
        // y = 0. Left edges are 0 instead of r.left(), so the rectangle is expected to start at
        // the origin.
        FillGradientRect(*painter, theme.backstage.backCol1Top, theme.backstage.backCol1Bottom,
                         QRect(QPoint(0, backstage->headerHeight), QPoint(backstage->firstColumnRight, r.bottom())),
                         true, EGradientKind::Linear);
        FillGradientRect(*painter, theme.backstage.backCol2Top, theme.backstage.backCol2Bottom,
                         QRect(QPoint(backstage->firstColumnRight, 0), r.bottomRight()), true, EGradientKind::Linear);
        if (backstage->headerHeight > 0)
            FillGradientRect(*painter, theme.backstage.backHeadTop, theme.backstage.backHeadBottom,
                             QRect(0, 0, r.width(), backstage->headerHeight), true, EGradientKind::Linear);
        if (!backstage->pathText.isEmpty()) {
            QTextDocument text;
            text.setDefaultFont(widget ? widget->font() : painter->font());
            // The default style sheet acts only on HTML set after it, so this has to stay before
            // setHtml.
            text.setDefaultStyleSheet(QStringLiteral("body { color: %1; }").arg(theme.backstage.filePath.name()));
            text.setHtml(QStringLiteral("<body>%1</body>").arg(backstage->pathText));
            painter->save();
            painter->translate(backstage->textIndent, 8);
            text.drawContents(painter);
            painter->restore();
        }
        return true;
    }
    case PE_EditAreaPanel: painter->fillRect(option->rect, theme.windowElements.mainWindowBackground); return true;
    case PE_HighlightFrame:
        if (!qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(option))
            return true;
        painter->save();
        painter->setPen(QPen(theme.basePalette.color(QPalette::Active, QPalette::Highlight), 2));
        painter->setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on the path, so an inset of 1 keeps the stroke inside: at
        // a width of 100 it covers 0 to 2 and 98 to 100.
        painter->drawRect(QRectF(option->rect).adjusted(1, 1, -1, -1));
        painter->restore();
        return true;
    case PE_DockTabMenuButton: {
        const auto* button = qstyleoption_cast<const TDockTabMenuButtonOption*>(option);
        if (!button)
            return false;
        QStyleOptionToolButton panel;
        // Copies only the base part, such as rect, state and palette; the tool button's own fields
        // keep their defaults.
        panel.QStyleOption::operator=(*option);
        panel.state |= State_AutoRaise;
        DrawToolButtonPanel(panel, *painter, widget);
        DrawStateIcon(*this, *painter, *option, button->icon, button->iconSize);
        return true;
    }
    case PE_PopupMenuArrow: return DrawStyleArrow(element, *option, *painter, widget, EArrowKind::Small);
    default: return false;
    }
}
