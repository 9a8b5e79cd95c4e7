#pragma once

#include "audio/metadata/metadata_lines.h"

#include <QByteArray>
#include <QString>

class QPixmap;

// ID3 tags as lines of a metadata description or as text variables, and the single values that other readers ask
// of an ID3v2 tag. Main thread where a description is written; the value lookups on any thread.

/// The heading "ID3v1" and the fields of a 128-byte block, or nothing for a blank block.
void Id3v1ToMetaText(const QByteArray& block, QString& text, TMetaDataVariables* variables = nullptr);

/// The heading "ID3v2" and one line per frame with a text; the first picture goes to picture, which is otherwise
/// left as it was. With a variable table the frames set the variables and add no lines.
void Id3v2ToMetaText(const QByteArray& tags, QString& text, QPixmap* picture, TMetaDataVariables* variables = nullptr);

/// The text of the first TSRC frame as UTF-8; empty without one.
QByteArray GetIsrcFromId3(const QByteArray& tag);

/// The text of the frame that answers a field named as in CD-Text: title, genre, performer, artist, songWriter,
/// composer or message. Empty for other names or without such a frame.
QByteArray GetCdTextFromId3(const QByteArray& tag, const QByteArray& field);

/// The ID3v1 genre name of an index, or an empty text above 147.
QString Id3v1GenreName(int index);
