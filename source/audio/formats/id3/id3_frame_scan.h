#pragma once

#include <QByteArray>
#include <QList>
#include <QMultiMap>

// Finding ID3v2 tags in a byte buffer and taking their frames apart. Versions 2.2, 2.3 and 2.4 are read; the
// three-character ids of version 2.2 become the four-character ids of the later versions on the way. Nothing here
// interprets a frame's content. Pure functions, any thread.

/// Frame id to frame body. A new entry of an id goes in front of the earlier ones, so one id's frames iterate from
/// the last read to the first.
using TId3FrameMap = QMultiMap<QByteArray, QByteArray>;

/// True when the bytes start a well-formed tag header with a size that is not 0 and whose whole tag fits into the
/// available bytes; the whole tag size, header included, then goes to tagSize when it is given.
bool IsId3v2Header(const char* bytes, int* tagSize, int available);

/// Every ID3v2 tag of the buffer, each whole, in the order found. ID3v1 blocks are skipped, never searched.
QList<QByteArray> FindId3v2Tags(const QByteArray& buffer);

/// The tags of FindId3v2Tags appended one after the other.
QByteArray CollectId3v2Tags(const QByteArray& buffer);

/// Every FF 00 pair replaced by FF, left to right without overlap.
QByteArray RemoveId3Unsynchronisation(const QByteArray& bytes);

/// All frames of all tags in the buffer. A damaged tag keeps the frames read before the damage.
TId3FrameMap ExtractId3Frames(const QByteArray& buffer);

/// The later-version id of a version 2.2 frame id, or an empty array when it has none.
QByteArray ConvertId3v22FrameId(const QByteArray& id);
