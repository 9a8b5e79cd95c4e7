/*
 * Paints standard control elements: headers, progress bars, tool boxes, scroll bars, combo box
 * labels, splitters, dock titles and frame lines. DrawItemControl checks the option's type where
 * it needs special fields, then draws in place or hands over to a local helper, with colours
 * mostly from the current theme. Headers and tool box tabs are composed by calling the style again
 * through proxy() for their parts, so a wrapping style can replace a single part. A false result
 * leaves the element to the caller.
 */
#include "qtx/style/icons/icon_tools.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/icons/themed_icons.h"
#include "qtx/style/modern/modern_style.h"
#include "qtx/style/modern/style_elements.h"
#include "qtx/style/modern/style_options.h"
#include "qtx/style/modern/style_painting.h"
#include "qtx/style/painting/captions.h"
#include "qtx/style/painting/paint_helpers.h"
#include "qtx/style/theme/color_theme.h"

#include <QPainter>

namespace {

// Shared by the header sections and the empty area, so both show the same gradient. Sunken divides
// the brightness by 1.1: a value of 220 becomes 200.
void FillHeaderGradient(QPainter& painter, const QRect& rect, bool sunken)
{
    const ThemeColors::TItemViewColors& colors = GetColorTheme().itemView;
    QColor top = colors.headerTop;
    QColor bottom = colors.headerBottom;
    if (sunken) {
        top = top.darker(110);
        bottom = bottom.darker(110);
    }
    FillGradientRect(painter, top, bottom, rect, true, EGradientKind::Linear);
}

void DrawHeaderSection(const QStyleOptionHeader& header, QPainter& painter)
{
    const ThemeColors::TItemViewColors& colors = GetColorTheme().itemView;
    const QRect r = header.rect;
    FillHeaderGradient(painter, r, header.state & QStyle::State_Sunken);
    if (header.orientation == Qt::Horizontal) {
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colors.headerEdge);
        // The separator is two pixels wide for a first or middle section, one for a lone section
        // and absent on the last. With r.right() at 99 the two columns are 98 and 99. It is
        // painted after the bottom edge and so takes the corner.
        if (header.position != QStyleOptionHeader::End) {
            const int w = header.position == QStyleOptionHeader::OnlyOneSection ? 0 : 1;
            painter.fillRect(QRect(QPoint(r.right() - w, r.top()), r.bottomRight()), colors.headerColumnSeparator);
        }
    } else {
        // Vertical headers swap the roles: the lower border is two pixels high and absent on the
        // last section, while the right edge is a single column for each section.
        if (header.position != QStyleOptionHeader::End)
            painter.fillRect(QRect(QPoint(r.left(), r.bottom() - 1), r.bottomRight()), colors.headerEdge);
        painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), colors.headerColumnSeparator);
    }
}

/// The scroll bar's buttons: a small arrow, lit while the mouse is on it.
void DrawScrollBarArrow(const QStyle& style, QStyle::ControlElement element, const QStyleOptionSlider& bar,
                        QPainter& painter, const QWidget* widget)
{
    const bool horizontal = bar.state & QStyle::State_Horizontal;
    const bool add = element == QStyle::CE_ScrollBarAddLine;
    const QStyle::SubControl own = add ? QStyle::SC_ScrollBarAddLine : QStyle::SC_ScrollBarSubLine;
    // MouseOver and Sunken describe the scroll bar as a whole, so activeSubControls must also name
    // this button, or both arrows would light up together.
    const bool hot = (bar.state & QStyle::State_Enabled) &&
                     (bar.state & (QStyle::State_MouseOver | QStyle::State_Sunken)) && (bar.activeSubControls & own);
    QStyleOption arrow = bar;
    arrow.rect = bar.rect.adjusted(3, 3, -3, -3);
    arrow.state &= ~(QStyle::State_Sunken | QStyle::State_On);
    if (hot)
        arrow.state |= QStyle::State_On;
    QStyle::PrimitiveElement primitive = add ? QStyle::PE_IndicatorArrowDown : QStyle::PE_IndicatorArrowUp;
    if (horizontal)
        primitive = add ? QStyle::PE_IndicatorArrowRight : QStyle::PE_IndicatorArrowLeft;
    DrawStyleArrow(primitive, arrow, painter, widget, EArrowKind::Small);
    Q_UNUSED(style);
}

void DrawScrollBarSlider(const QStyleOptionSlider& bar, QPainter& painter)
{
    const bool horizontal = bar.state & QStyle::State_Horizontal;
    // A disabled bar shows no thumb, and the next test drops one that is 7 pixels long or less.
    if (bar.rect.isEmpty() || !(bar.state & QStyle::State_Enabled))
        return;
    if ((horizontal ? bar.rect.width() : bar.rect.height()) <= 7)
        return;
    const TColorTheme& theme = GetColorTheme();
    const bool hot = (bar.state & (QStyle::State_MouseOver | QStyle::State_Sunken)) &&
                     (bar.activeSubControls & QStyle::SC_ScrollBarSlider);
    const QColor idle = theme.windowElements.groupBoxWidgetFrames;
    const QColor colour = hot ? theme.controls.editBorderHover : idle;
    // The inset runs across the bar, not along it. A radius of half the shorter side makes the
    // ends round: a vertical bar 14 wide gives a thumb 8 wide with radius 4.
    const QRectF thumb = horizontal ? QRectF(bar.rect).adjusted(0, 3, 0, -3) : QRectF(bar.rect).adjusted(3, 0, -3, 0);
    const qreal radius = std::min(thumb.width(), thumb.height()) / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(thumb, radius, radius);
    painter.restore();
}

void DrawDockTitle(const QStyle& style, const QStyleOptionDockWidget& dock, QPainter& painter, const QWidget* widget)
{
    const TColorTheme& theme = GetColorTheme();
    painter.fillRect(dock.rect, dock.state & QStyle::State_Enabled ? theme.itemView.headerTop
                                                                   : theme.basePalette.window().color());
    painter.fillRect(QRect(dock.rect.left(), dock.rect.bottom(), dock.rect.width(), 1), theme.itemView.headerEdge);
    QRect title = style.subElementRect(QStyle::SE_DockWidgetTitleBarText, &dock, widget);
    title.setLeft(title.left() + 4);
    // Null for a plain QStyleOptionDockWidget, which then gets neither icon nor two-part caption,
    // just its title.
    const auto* own = qstyleoption_cast<const TDockTitleStyleOption*>(&dock);
    if (own && !own->icon.isNull()) {
        // The real size can be smaller than the 16 asked for, so centring and text shift are taken
        // from it. A 16-pixel icon in a title 24 high sits 4 down and moves the text 20 to the
        // right.
        const QSize size = own->icon.actualSize({16, 16});
        const QPixmap pixmap = own->icon.pixmap(size, QIcon::Normal, QIcon::Off);
        painter.drawPixmap(title.left(), title.top() + (title.height() - size.height()) / 2, pixmap);
        title.setLeft(title.left() + size.width() + 4);
    }
    // The rich title takes precedence over the plain one and brings its two colours from the
    // theme; the option's palette counts only for the plain title.
    if (own && !own->richTitle.isEmpty()) {
        TTwoPartCaption caption;
        caption.Init(own->richTitle, theme.captionBar.textLeftPart, theme.captionBar.textRightPart);
        caption.Paint(painter, title);
    } else if (!dock.title.isEmpty()) {
        style.proxy()->drawItemText(&painter, title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                                    dock.palette, dock.state & QStyle::State_Enabled, dock.title, QPalette::WindowText);
    }
}

void DrawComboBoxLabel(const QStyle& style, const QStyleOptionComboBox& combo, QPainter& painter, const QWidget* widget)
{
    QRect edit = style.proxy()->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxEditField, widget);
    painter.save();
    painter.setClipRect(edit);
    // This icon counts as no icon: an entry that carries it is drawn without a picture and its
    // text is not indented. It is looked up once, at the first call.
    static const QIcon placeholder = GetNamedIcon("nil 16");
    if (!combo.currentIcon.isNull() && !IsSameIcon(combo.currentIcon, placeholder)) {
        const QIcon icon = MakeThemeAwareDualColorIcon(combo.currentIcon, const_cast<QWidget*>(widget));
        const QPixmap pixmap =
            icon.pixmap(combo.iconSize, combo.state & QStyle::State_Enabled ? QIcon::Normal : QIcon::Disabled);
        // The area is 4 wider than the icon, which leaves 2 on each side, and alignedRect moves it
        // to the right in right-to-left layouts. The text then gives way by the same amount, 20
        // for a 16-pixel icon.
        const QRect iconRect = QStyle::alignedRect(combo.direction, Qt::AlignLeft | Qt::AlignVCenter,
                                                   QSize(combo.iconSize.width() + 4, edit.height()), edit);
        style.proxy()->drawItemPixmap(&painter, iconRect, Qt::AlignCenter, pixmap);
        if (combo.direction == Qt::RightToLeft)
            edit.setRight(edit.right() - combo.iconSize.width() - 4);
        else
            edit.setLeft(edit.left() + combo.iconSize.width() + 4);
    }
    // An editable combo box shows its text in its own line edit, so drawing it here would double
    // it.
    if (!combo.currentText.isEmpty() && !combo.editable)
        style.proxy()->drawItemText(&painter, edit.adjusted(1, 0, -1, 0),
                                    QStyle::visualAlignment(combo.direction, Qt::AlignLeft | Qt::AlignVCenter),
                                    combo.palette, combo.state & QStyle::State_Enabled, combo.currentText,
                                    QPalette::Text);
    painter.restore();
}

// Draws an engraved line: the frame colour in the middle and a lighter line directly below it, or
// to its right when vertical. In a height of 3 these are rows 1 and 2; with less, the lighter one
// falls outside the rectangle. Any shape but HLine is treated as vertical, so the caller has to
// filter the shapes.
void DrawShapedLine(const QStyleOptionFrame& frame, QPainter& painter)
{
    const QColor colour = GetColorTheme().windowElements.groupBoxWidgetFrames;
    const QRect r = frame.rect;
    painter.save();
    if (frame.frameShape == QFrame::HLine) {
        const int y = r.top() + (r.bottom() - r.top() + 1) / 2;
        painter.setPen(colour);
        painter.drawLine(r.left(), y, r.right() + 1, y);
        painter.setPen(colour.lighter(150));
        painter.drawLine(r.left(), y + 1, r.right() + 1, y + 1);
    } else {
        const int x = r.left() + (r.right() - r.left() + 1) / 2;
        painter.setPen(colour);
        painter.drawLine(x, r.top(), x, r.bottom() + 1);
        painter.setPen(colour.lighter(150));
        painter.drawLine(x + 1, r.top(), x + 1, r.bottom() + 1);
    }
    painter.restore();
}

} // namespace

// A case returns true when the element needs no further handling. For CE_HeaderSection,
// CE_HeaderLabel and CE_SizeGrip that holds even with a wrong option type, when nothing is drawn.
bool TModernStyle::DrawItemControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    const TColorTheme& theme = GetColorTheme();
    switch (element) {
    case CE_ProgressBarGroove:
        painter->save();
        painter->fillRect(option->rect, option->palette.brush(QPalette::Active, QPalette::Base));
        painter->setPen(theme.controls.editBorder);
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return true;
    case CE_ProgressBarContents:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
            bar && bar->maximum > bar->minimum) {
            // The busy indicator of an unknown end is left to the base style, which animates it.
            const double share = double(bar->progress - bar->minimum) / (bar->maximum - bar->minimum);
            QRect filled = option->rect.adjusted(1, 1, -1, -1);
            const bool vertical = bar->orientation == Qt::Vertical;
            // QRect edges are inclusive, hence the + 1: with an inner height of 100, a bottom of
            // 100 and a share of 0.3 the top becomes 71, and rows 71 to 100 are filled. Horizontal
            // bars fill from the right when exactly one of inverted appearance and right-to-left
            // layout holds, otherwise from the left.
            if (vertical)
                filled.setTop(filled.bottom() - int(std::lround(filled.height() * share)) + 1);
            else if (bar->invertedAppearance == (bar->direction == Qt::LeftToRight))
                filled.setLeft(filled.right() - int(std::lround(filled.width() * share)) + 1);
            else
                filled.setWidth(int(std::lround(filled.width() * share)));
            const QPalette::ColorGroup group = option->state & State_Enabled ? QPalette::Active : QPalette::Disabled;
            // A share of zero, or a progress below the minimum as after QProgressBar::reset(),
            // leaves an empty rectangle and nothing to fill.
            if (!filled.isEmpty())
                painter->fillRect(filled, theme.basePalette.color(group, QPalette::Highlight));
            return true;
        }
        return false;
    case CE_Header:
        if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option)) {
            painter->save();
            // Intersecting keeps a clip that the painter already has; replacing it would let the
            // section paint outside of that.
            painter->setClipRect(option->rect, Qt::IntersectClip);
            proxy()->drawControl(CE_HeaderSection, option, painter, widget);
            QStyleOptionHeader label = *header;
            label.rect = subElementRect(SE_HeaderLabel, option, widget);
            // An invalid label rectangle skips the label but not the sort arrow.
            if (label.rect.isValid()) {
                label.palette = theme.basePalette;
                proxy()->drawControl(CE_HeaderLabel, &label, painter, widget);
            }
            if (header->sortIndicator != QStyleOptionHeader::None) {
                QStyleOptionHeader arrow = *header;
                arrow.rect = subElementRect(SE_HeaderArrow, option, widget);
                drawPrimitive(PE_IndicatorHeaderArrow, &arrow, painter, widget);
            }
            painter->restore();
            return true;
        }
        return false;
    case CE_HeaderSection:
        if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option))
            DrawHeaderSection(*header, *painter);
        return true;
    case CE_HeaderLabel:
        if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option)) {
            QRect rect = header->rect.adjusted(0, 0, -1, 0);
            // A section with an icon and no text is handled here and gets the icon centred; the
            // others go to the base style.
            if (!header->text.isEmpty() || header->icon.isNull()) {
                QStyleOptionHeader copy = *header;
                copy.rect = rect;
                copy.state |= State_On;
                copy.palette.setColor(QPalette::All, QPalette::ButtonText, theme.itemView.headerText);
                // Calls the base class instead of proxy(), since this is the very element being
                // handled here.
                QProxyStyle::drawControl(element, &copy, painter, widget);
            } else {
                const int side = proxy()->pixelMetric(PM_SmallIconSize, option, widget);
                const QPixmap pixmap =
                    header->icon.pixmap(side, header->state & State_Enabled ? QIcon::Normal : QIcon::Disabled);
                painter->save();
                painter->setClipRect(rect, Qt::IntersectClip);
                proxy()->drawItemPixmap(painter, rect, Qt::AlignCenter, pixmap);
                painter->restore();
            }
        }
        return true;
    case CE_HeaderEmptyArea:
        FillHeaderGradient(*painter, option->rect, false);
        if (option->state & State_Horizontal)
            painter->fillRect(QRect(option->rect.left(), option->rect.bottom(), option->rect.width(), 1),
                              theme.itemView.headerEdge);
        else
            painter->fillRect(QRect(option->rect.right(), option->rect.top(), 1, option->rect.height()),
                              theme.itemView.headerColumnSeparator);
        return true;
    case CE_ToolBoxTab:
        if (qstyleoption_cast<const QStyleOptionToolBox*>(option)) {
            // The shape has to be painted first, or it would cover the label.
            proxy()->drawControl(CE_ToolBoxTabShape, option, painter, widget);
            proxy()->drawControl(CE_ToolBoxTabLabel, option, painter, widget);
            return true;
        }
        return false;
    case CE_ToolBoxTabShape: {
        // The tab borrows the look of a tool button. Only base fields such as rect and state are
        // copied; the button's own fields stay at their defaults.
        QStyleOptionToolButton button;
        button.QStyleOption::operator=(*option);
        DrawToolButtonPanel(button, *painter, nullptr);
        return true;
    }
    case CE_ToolBoxTabLabel:
        if (const auto* box = qstyleoption_cast<const QStyleOptionToolBox*>(option)) {
            // Disabled is tested first. Among enabled tabs the selected one uses the Active text
            // colour and the rest the Inactive one, and the icon is tinted to match.
            const QPalette::ColorGroup group = !(option->state & State_Enabled) ? QPalette::Disabled
                                               : option->state & State_Selected ? QPalette::Active
                                                                                : QPalette::Inactive;
            const QColor colour = theme.basePalette.color(group, QPalette::ButtonText);
            QStyleOptionToolBox copy = *box;
            copy.palette.setColor(QPalette::Active, QPalette::ButtonText, colour);
            copy.icon = ColorizeIcon(box->icon, colour);
            QProxyStyle::drawControl(element, &copy, painter, widget);
            return true;
        }
        return false;
    case CE_SizeGrip:
        if (const auto* grip = qstyleoption_cast<const QStyleOptionSizeGrip*>(option)) {
            // Three diagonal rows of dots, two pixels inside the corner.
            painter->save();
            painter->setPen(Qt::NoPen);
            painter->setBrush(theme.windowElements.groupBoxWidgetFrames);
            const QRect r = option->rect;
            const bool left = grip->corner == Qt::BottomLeftCorner;
            for (int row = 0; row < 3; ++row)
                for (int i = 0; i <= row; ++i) {
                    // Row n holds n + 1 dots on a diagonal, 4 apart, six in all. The first starts
                    // at r.right() - 3 and is 2 wide, which leaves the two outer columns free. The
                    // bottom left corner mirrors x alone.
                    const int x = left ? r.left() + 2 + i * 4 : r.right() - 3 - i * 4;
                    const int y = r.bottom() - 3 - (row - i) * 4;
                    painter->drawRect(x, y, 2, 2);
                }
            painter->restore();
        }
        return true;
    case CE_Splitter:
        painter->save();
        // Handles whose parent is a TDockSplitter are filled flat and react to the mouse; others
        // get a grip. The parent is matched by class name as text, so a renamed class would end up
        // with the grip.
        if (widget && widget->parentWidget() && widget->parentWidget()->inherits("TDockSplitter"))
            painter->fillRect(option->rect, (option->state & State_MouseOver) && (option->state & State_Enabled)
                                                ? theme.windowElements.dockSplitterHilited
                                                : theme.windowElements.dockSplitter);
        else
            DrawSplitterGrip(*option, *painter);
        painter->restore();
        return true;
    case CE_DockWidgetTitle:
        if (const auto* dock = qstyleoption_cast<const QStyleOptionDockWidget*>(option)) {
            DrawDockTitle(*this, *dock, *painter, widget);
            return true;
        }
        return false;
    case CE_ScrollBarAddLine:
    case CE_ScrollBarSubLine:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            DrawScrollBarArrow(*this, element, *bar, *painter, widget);
            return true;
        }
        return false;
    case CE_ScrollBarSlider:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            DrawScrollBarSlider(*bar, *painter);
            return true;
        }
        return false;
    case CE_ComboBoxLabel:
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
            DrawComboBoxLabel(*this, *combo, *painter, widget);
            return true;
        }
        return false;
    case CE_ShapedFrame: {
        // A widget with the pixmap property is tried first. If DrawPixmapFrame returns false, the
        // frame shape decides, and anything but a line is left to the caller.
        if (widget && widget->property(kPixmapProperty).isValid() && DrawPixmapFrame(*option, *painter, widget))
            return true;
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (frame && (frame->frameShape == QFrame::HLine || frame->frameShape == QFrame::VLine)) {
            DrawShapedLine(*frame, *painter);
            return true;
        }
        return false;
    }
    default: return false;
    }
}
