/*
 * Keeps a bounded list of distinct identifiers by moving the latest to the front.
 */
#include "qtx/tool/transfer/uuid_history.h"

#include <algorithm>

void TUuidHistory::PushFront(QUuid id)
{
    if (!ids.isEmpty() && ids.first() == id)
        return;
    Remove(id);
    ids.prepend(id);
    // The clamp keeps resize() from padding a short list with null identifiers.
    ids.resize(std::clamp(maximumCount, 0, ids.size()));
}

void TUuidHistory::Remove(QUuid id)
{
    ids.removeOne(id);
}

void ReplaceUuid(QVector<QUuid>& ids, QUuid oldId, QUuid newId)
{
    std::replace(ids.begin(), ids.end(), oldId, newId);
}
