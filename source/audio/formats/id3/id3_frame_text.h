#pragma once

#include <QByteArray>
#include <QString>

class QPixmap;

// What a raw ID3v2 frame body shows: the text and description of text, URL, comment, lyrics, people-list and rating
// frames, and the parts of an attached picture. Four text encodings: 0 Latin-1, 1 UTF-16 with an optional byte-order
// mark (little-endian without one), 2 UTF-16 big-endian, 3 UTF-8; others decode to an empty text. Nothing reads beyond
// a body. Pure functions, any thread; DecodeId3Picture only on the GUI thread.

/// The display text of a frame. For TXXX, WXXX, COMM and USLT the description goes to description, which other ids
/// leave untouched.
QString Id3FrameText(const QByteArray& id, const QByteArray& body, QString* description = nullptr);

/// Decodes the terminated string at offset of the body into text; the bytes after its terminator go to rest.
void SplitId3TerminatedText(QString& text, int encoding, const QByteArray& body, int offset, QByteArray& rest);

/// The bytes decoded by the encoding byte, up to the first terminator.
QString DecodeId3Text(int encoding, const QByteArray& bytes);

/// The parts of an APIC body. The image is null when its data does not decode; image bytes may be null.
QPixmap DecodeId3Picture(const QByteArray& body, int& pictureType, QString& description, QByteArray& mimeType,
                         QByteArray* imageBytes = nullptr);
