/*
 * Copies mime data and lets its extra format be recognised without any bytes stored under it.
 */
#include "qtx/tool/transfer/mime_data.h"

#include <QUrl>

TMimeData::TMimeData(const QMimeData& other)
{
    // QMimeData cannot be copied as an object, so its content is carried over piece by piece.
    for (const QString& mimeType : other.formats())
        setData(mimeType, other.data(mimeType));
    if (other.hasUrls())
        setUrls(other.urls());
    if (other.hasText())
        setText(other.text());
}

TMimeData::TMimeData(const TMimeData& other) : TMimeData(static_cast<const QMimeData&>(other))
{
    source = other.source;
    format = other.format;
    // Shared with the original, not duplicated.
    dropEvent = other.dropEvent;
}

bool TMimeData::hasFormat(const QString& mimeType) const
{
    return (!format.isEmpty() && mimeType == format) || QMimeData::hasFormat(mimeType);
}

std::unique_ptr<TMimeData> TMimeData::Clone() const
{
    return std::make_unique<TMimeData>(*this);
}
