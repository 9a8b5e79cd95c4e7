// The items and groups that galleries show.

#include "qtx/commands/action_texts.h"
#include "qtx/ribbon/ribbon_gallery.h"
#include "qtx/ribbon/ribbon_metrics.h"
#include "qtx/style/painting/paint_helpers.h"
#include "qtx/style/theme/color_theme.h"

#include <QAction>
#include <QPainter>
#include <QStyleOptionToolButton>

// The stored hint starts at (0, 0), so a new item takes both dimensions from its group until
// another size is set.
TRibbonGalleryItem::TRibbonGalleryItem() : m_values{{Qt::SizeHintRole, QSize(0, 0)}} {}

QSize TRibbonGalleryItem::SizeHint() const
{
    const QVariant value = Data(Qt::SizeHintRole);
    // A value that is no size becomes (-1, -1). Only an exact 0 is replaced below, so the group
    // does not fill that in. In a group of 32 x 32 a hint of (0, 20) gives (32, 20).
    QSize size = value.canConvert<QSize>() ? value.toSize() : QSize(-1, -1);
    if (group && size.width() == 0)
        size.setWidth(group->itemWidth);
    if (group && size.height() == 0)
        size.setHeight(group->itemHeight);
    return size;
}

QVariant TRibbonGalleryItem::Data(int role) const
{
    // Edit and display share one entry, here and in SetData, so text stored under either role is
    // found under both. A role that was never set gives an invalid QVariant.
    if (role == Qt::EditRole)
        role = Qt::DisplayRole;
    for (const auto& [key, value] : m_values)
        if (key == role)
            return value;
    return {};
}

// Keeps at most one pair per role, which is why Data can stop at its first match. Nothing is laid
// out or repainted here; the group's ResetGalleries or UpdateGalleries does that.
void TRibbonGalleryItem::SetData(int role, const QVariant& value)
{
    if (role == Qt::EditRole)
        role = Qt::DisplayRole;
    for (auto& [key, stored] : m_values)
        if (key == role) {
            if (stored != value)
                stored = value;
            return;
        }
    m_values.emplace_back(role, value);
}

void TRibbonGalleryItem::Paint(QPainter& painter, TRibbonGallery& gallery, const QRect& rect, bool enabled,
                               bool hovered, bool pressed, bool current) const
{
    if (!HasRibbonStyle(&gallery))
        return;
    QStyle* style = gallery.style();
    if (caption) {
        // The caption row: a darker band with a line above its bottom and the text in bold.
        painter.fillRect(rect, GetColorTheme().ribbon.galleryBackground.darker(110));
        painter.setPen(QColor(197, 197, 197));
        painter.drawLine(rect.left(), rect.bottom() - 1, rect.right(), rect.bottom() - 1);
        QFont bold = painter.font();
        bold.setWeight(QFont::Bold);
        painter.setFont(bold);
        style->drawItemText(&painter, rect.adjusted(3, 0, 0, 0), Qt::AlignVCenter | Qt::TextSingleLine,
                            gallery.palette(), true, Data(Qt::DisplayRole).toString(), QPalette::WindowText);
        return;
    }
    const QIcon icon = Data(Qt::DecorationRole).value<QIcon>();
    QStyleOptionToolButton option;
    option.initFrom(&gallery);
    option.rect = rect;
    option.state = QStyle::State_AutoRaise;
    if (enabled)
        option.state |= QStyle::State_Enabled;
    if (hovered)
        option.state |= QStyle::State_MouseOver;
    // A tile that shows text is not drawn sunken while pressed; it still shows the hovered and
    // current states.
    if (pressed && !icon.isNull())
        option.state |= QStyle::State_Sunken;
    if (current)
        option.state |= QStyle::State_On;
    style->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, &gallery);
    if (!icon.isNull()) {
        // The icon may be smaller than the tile but not larger, and is then centred. A tile with
        // an icon returns here without drawing its text.
        const QSize size = icon.actualSize(rect.size());
        style->drawItemPixmap(&painter, rect, Qt::AlignCenter,
                              icon.pixmap(size, enabled ? QIcon::Normal : QIcon::Disabled, QIcon::Off));
        return;
    }
    style->drawItemText(&painter, rect.translated(3, 0), Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextHideMnemonic,
                        style->standardPalette(), enabled, Data(Qt::DisplayRole).toString(), QPalette::WindowText);
}

TGalleryItemColor::TGalleryItemColor(const QColor& colour, const QString& name, bool topEdge, bool bottomEdge)
    : topEdge(topEdge), bottomEdge(bottomEdge), colour(colour)
{
    SetData(Qt::DisplayRole, name);
    SetData(Qt::ToolTipRole, name);
}

void TGalleryItemColor::Paint(QPainter& painter, TRibbonGallery&, const QRect& rect, bool, bool hovered, bool,
                              bool current) const
{
    // A closed edge keeps 2 pixels free, an open one reaches the border of the tile and so meets
    // the swatch next to it. A tile 20 pixels high gives a swatch of 16 with both edges closed and
    // of 18 with one open.
    const QRect swatch = rect.adjusted(2, topEdge ? 2 : 0, -2, bottomEdge ? -2 : 0);
    painter.fillRect(swatch, colour);
    // The highlight frames all four sides, open edges included, and replaces the grey lines. When
    // a swatch is both hovered and current, the hover colour wins.
    if (hovered || current) {
        DrawInnerShadowFrame(painter, hovered ? QColor(242, 148, 54) : QColor(239, 72, 16), swatch, false, false);
        DrawInnerShadowFrame(painter, QColor(255, 226, 148), swatch.adjusted(1, 1, -1, -1), false, false);
        return;
    }
    painter.setPen(QColor(197, 197, 197));
    painter.drawLine(swatch.topLeft(), swatch.bottomLeft());
    painter.drawLine(swatch.topRight(), swatch.bottomRight());
    if (topEdge)
        painter.drawLine(swatch.topLeft(), swatch.topRight());
    if (bottomEdge)
        painter.drawLine(swatch.bottomLeft(), swatch.bottomRight());
}

TRibbonGalleryGroup::TRibbonGalleryGroup(QObject* parent) : QObject(parent) {}

TRibbonGalleryGroup::~TRibbonGalleryGroup()
{
    for (TRibbonGalleryItem* item : items)
        delete item;
    // Emptied before the galleries let go of the group, so that a gallery reading the list during
    // SetGroup finds no deleted items.
    items.clear();
    for (QWidget* widget : galleries)
        if (auto* gallery = qobject_cast<TRibbonGallery*>(widget))
            gallery->SetGroup(nullptr);
}

void TRibbonGalleryGroup::AddItem(TRibbonGalleryItem* item)
{
    items.push_back(item);
    // Keeps each item's index equal to its position in the list.
    for (size_t i = 0; i < items.size(); ++i)
        items[i]->index = int(i);
    // Must come before ResetGalleries: the new layout asks for item sizes, and SizeHint can
    // replace a 0 only once the group is known.
    item->group = this;
    ResetGalleries();
}

TRibbonGalleryItem* TRibbonGalleryGroup::AddItemForAction(QAction* action, int iconSize)
{
    auto* item = new TRibbonGalleryItem;
    const QPixmap pixmap = action->icon().pixmap(iconSize, iconSize, QIcon::Normal, QIcon::Off);
    // The item keeps its own copy of the picture, so a later change of the action's icon does not
    // reach it; SetItemIconForAction replaces it.
    if (!pixmap.isNull())
        item->SetData(Qt::DecorationRole, QIcon(QPixmap::fromImage(pixmap.toImage())));
    if (!action->text().isEmpty()) {
        item->SetData(Qt::DisplayRole, action->text());
        item->SetData(Qt::ToolTipRole, action->text());
    }
    AddItem(item);
    // The command key: SetItemIconForAction finds the item by comparing this value with the
    // action's object name.
    item->SetData(Qt::UserRole, action->objectName().toUtf8());
    if (const QString whatsThis = ActionWhatsThisWithShortcut(action); !whatsThis.isEmpty())
        item->SetData(Qt::WhatsThisRole, whatsThis);
    return item;
}

void TRibbonGalleryGroup::SetItemIconForAction(QAction* action, const QIcon& icon)
{
    for (TRibbonGalleryItem* item : items)
        if (item->Data(Qt::UserRole).toByteArray() == action->objectName().toUtf8()) {
            item->SetData(Qt::DecorationRole, icon);
            // Stops at the first match, so of two items with the same key only the earlier one
            // changes. Call UpdateGalleries afterwards to show the new icon.
            return;
        }
}

void TRibbonGalleryGroup::ResetGalleries()
{
    for (QWidget* widget : galleries)
        if (auto* gallery = qobject_cast<TRibbonGallery*>(widget))
            gallery->ResetView();
}

void TRibbonGalleryGroup::UpdateGalleries()
{
    for (QWidget* gallery : galleries)
        gallery->update();
}

// Item pointers obtained earlier, such as those from AddItemForAction, are invalid after this. The
// galleries stay attached and are laid out again, now empty.
void TRibbonGalleryGroup::Clear()
{
    for (TRibbonGalleryItem* item : items)
        delete item;
    items.clear();
    ResetGalleries();
}
