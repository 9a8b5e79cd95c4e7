/*
 * Encodes object addresses as format names and integers as bytes in a fixed order.
 */
#include "qtx/tool/transfer/drag_payloads.h"

#include <QtEndian>

#include <algorithm>

QString MimeTypeForPointer(const void* object)
{
    return QString("application/Ptr%1").arg(reinterpret_cast<quintptr>(object));
}

QByteArray EncodeUInt32(int value)
{
    QByteArray bytes(sizeof(qint32), '\0');
    // 258 becomes 0, 0, 1, 2 on any machine.
    qToBigEndian<qint32>(value, bytes.data());
    return bytes;
}

QByteArray ReverseByteOrder(QByteArray bytes)
{
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}
