#pragma once

#include <QByteArray>
#include <QString>

/// A format that marks a drag as coming from this very object, and so from this process.
QString MimeTypeForPointer(const void* object);

/// Four bytes, the most significant first.
QByteArray EncodeUInt32(int value);
QByteArray ReverseByteOrder(QByteArray bytes);
