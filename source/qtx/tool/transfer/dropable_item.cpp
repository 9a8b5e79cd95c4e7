/*
 * Builds in-process drag items and clones them with their full type, so kind, owner and value
 * survive in a copy.
 */
#include "qtx/tool/transfer/dropable_item.h"

TDropableItem::TDropableItem(QObject* dragSource, QObject* itemOwner, int itemKind, QVariant itemValue)
    : kind(itemKind), owner(itemOwner), value(std::move(itemValue))
{
    source = dragSource;
}

std::unique_ptr<TMimeData> TDropableItem::Clone() const
{
    return std::make_unique<TDropableItem>(*this);
}
