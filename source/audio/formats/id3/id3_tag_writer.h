#pragma once

#include "audio/formats/id3/id3_frame_scan.h"

#include <QList>
#include <QString>

// Writing frames back into ID3v2.3 tags, merging one tag's frames into another and setting one text frame in the
// "id3 " chunk of a metadata chunk list. Any thread.

/// The pictures, then the frames by id byte-wise; empty when nothing is written.
QByteArray BuildId3v2Tag(const TId3FrameMap& frames, const QList<QByteArray>& pictures);

/// Appends one frame unless its body, or the text of a table frame, is empty. Empty tag bytes first get room for
/// the header.
void AppendId3Frame(const QByteArray& id, const QByteArray& body, QByteArray& tag);

/// Merges the source's frames into the target by the template rule of metadata texts. True when the target changed.
bool MergeId3Tags(QByteArray& target, const QByteArray& source);

/// Replaces all frames of the id in the tag by one text frame of the value and stores the tag as the "id3 " chunk.
void SetId3TextFrameInChunks(const QByteArray& tag, QByteArray& chunkList, const QByteArray& id, const QString& value);
