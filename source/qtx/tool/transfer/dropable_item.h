#pragma once

#include "qtx/tool/transfer/mime_data.h"

#include <QVariant>

/// An item that is dragged inside this process. Its creator defines the kinds and sets the format.
class TDropableItem : public TMimeData {
    Q_OBJECT

public:
    TDropableItem(QObject* dragSource, QObject* itemOwner, int itemKind, QVariant itemValue);
    TDropableItem(const TDropableItem&) = default;

    std::unique_ptr<TMimeData> Clone() const override;

    int kind;
    QPointer<QObject> owner; ///< The document, model or view that the item belongs to.
    QVariant value;
};
