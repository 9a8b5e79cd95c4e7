/*
 * Paints list entries by the kind each carries under kRoleListItemKind and leaves other kinds to
 * QStyledItemDelegate. Headings of both sorts go through PaintHeading, which reworks its own copy
 * of the style option and has the view's style draw it. Separators and section headers share one
 * line helper, and sizeHint reads the same role so that a separator takes a low row.
 */
#include "qtx/views/delegates/list_item_delegate.h"

#include "qtx/style/fonts/fonts.h"
#include "qtx/style/icons/icon_tools.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/tool/item_views/item_command_roles.h"

#include <QAbstractItemView>
#include <QPainter>

namespace {

constexpr int kSeparatorHeight = 10;

void DrawLineAcross(QPainter& painter, const QRect& cell, int y)
{
    const TColorTheme& theme = GetColorTheme();
    // On a light theme darker(120) divides the line colour's brightness by 1.2; otherwise
    // lighter(110) multiplies it by 1.1.
    const bool light = theme.itemView.textSeparator.lightnessF() > 0.5;
    painter.fillRect(cell.left(), y, cell.width(), 1,
                     light ? theme.menu.separator.darker(120) : theme.menu.separator.lighter(110));
}

} // namespace

TListItemDelegate::TListItemDelegate(QAbstractItemView* view) : QStyledItemDelegate(view), m_view(view) {}

void TListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    switch (index.data(kRoleListItemKind).toInt()) {
    case kListItemSeparator: DrawLineAcross(*painter, option.rect, option.rect.center().y()); break;
    case kListItemSectionHeader:
        PaintHeading(*painter, option, index, true);
        // Drawn after the heading, whose background would cover it. The first row has nothing
        // above to be divided from.
        if (index.row() > 0)
            DrawLineAcross(*painter, option.rect, option.rect.top());
        break;
    case kListItemTitle: PaintHeading(*painter, option, index, false); break;
    default: QStyledItemDelegate::paint(painter, option, index); break;
    }
}

void TListItemDelegate::PaintHeading(QPainter& painter, QStyleOptionViewItem option, const QModelIndex& index,
                                     bool shaded) const
{
    const auto& colors = GetColorTheme().itemView;
    initStyleOption(&option, index);
    // The overrides follow initStyleOption, which fills the option from the index and could
    // replace a font or background set earlier.
    option.font = TAutoSetting_Fonts::GetFont(EFontId::Default, EFontVariant::Bold);
    option.state.setFlag(QStyle::State_MouseOver, false).setFlag(QStyle::State_Enabled);
    option.palette.setCurrentColorGroup(QPalette::Active);
    if (!option.icon.isNull())
        option.icon = ColorizeIcon(option.icon, colors.text);
    if (shaded)
        option.backgroundBrush = colors.textSeparator;
    m_view->style()->drawControl(QStyle::CE_ItemViewItem, &option, &painter, m_view);
}

QSize TListItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (index.data(kRoleListItemKind).toInt() == kListItemSeparator)
        size.setHeight(kSeparatorHeight);
    return size;
}
