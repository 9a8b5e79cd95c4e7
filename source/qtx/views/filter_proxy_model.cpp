/*
 * Hands sort requests to the source model instead of ordering rows itself.
 */
#include "qtx/views/filter_proxy_model.h"

void TFilterProxyModel::sort(int column, Qt::SortOrder order)
{
    if (QAbstractItemModel* source = sourceModel())
        source->sort(column, order);
}
