#pragma once

#include <QByteArray>
#include <QString>

// The builders of ID3v2.3 frame bodies, the choice of their text encoding and the order in which frame ids are listed.
// Every text-bearing body uses Latin-1 when all its strings are 7-bit ASCII and UTF-16 with a byte-order mark
// otherwise. Re-entrant, any thread.

/// True when either text holds a character beyond 7-bit ASCII.
bool Id3TextNeedsUnicode(const QString& first, const QString& second);

/// One terminated text field: 1 is UTF-16 little-endian with its mark, 0 is Latin-1, anything else UTF-8.
QByteArray EncodeId3Text(const QString& text, int encoding);

/// An APIC body.
QByteArray MakeId3PictureBody(const QByteArray& mimeType, uint8_t pictureType, const QString& description,
                              const QByteArray& image);

/// A COMM or USLT body in English, or an empty array when the text is empty once CRs are gone and it is trimmed.
QByteArray MakeId3CommentBody(const QString& description, const QString& text);

/// TXXX, TCOMM and WXXX: the rows whose description the user edits.
bool Id3FrameHasDescription(const QByteArray& id);

/// The body of any frame the program writes; shownValue receives the value as the frame will show it.
QByteArray MakeId3FrameBody(const QByteArray& id, const QString& description, const QString& value,
                            QString* shownValue = nullptr);

/// The listed ids first in list order, the others after them byte-wise.
bool Id3FrameIdLess(const QByteArray& a, const QByteArray& b);
