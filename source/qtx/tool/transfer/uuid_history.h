#pragma once

#include <QUuid>
#include <QVector>

/// The identifiers that were used last, the most recent first.
struct TUuidHistory {
    explicit TUuidHistory(int maximum) : maximumCount(maximum) {}

    void PushFront(QUuid id);
    void Remove(QUuid id);

    QVector<QUuid> ids;
    int maximumCount;
};

void ReplaceUuid(QVector<QUuid>& ids, QUuid oldId, QUuid newId);
