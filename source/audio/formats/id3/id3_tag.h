#pragma once

#include "audio/formats/id3/id3_frame_scan.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>

// The in-memory model of an ID3v2 tag and the process-wide frame tables that decide which frames the program
// understands, how it labels and orders them and which text variables they offer. A tag is a value used by one thread
// at a time; the tables are built once, under a one-time initialisation, and read by any thread afterwards.

/// The frames of one or more tags, sorted into four containers of raw bodies.
struct TId3v2Tag {
    TId3v2Tag() = default;
    /// Never fails: bytes without a usable tag give only the empty entries.
    explicit TId3v2Tag(const QByteArray& rawTags);

    /// The tag bytes, version 2.3; empty when no frame is written.
    QByteArray ToBytes() const;

    /// The table's frames, an empty body for each table id that the tag lacks, and always one empty TXXX and WXXX.
    TId3FrameMap KnownFrames;
    /// The lyrics and the main comment (the first COMM without a description, or an empty one).
    TId3FrameMap CommentFrames;
    /// Every other frame but the pictures, kept for rewriting.
    TId3FrameMap OtherFrames;
    /// The APIC bodies in tag order.
    QList<QByteArray> Pictures;
};

/// Adds the frames to the three maps: the table's ids, USLT and APIC, and the rest.
void ClassifyId3Frames(const TId3FrameMap& frames, TId3FrameMap& known, TId3FrameMap& comment, TId3FrameMap& other);

/// Builds the tables on the first call; their texts follow the language active then.
void InitId3FrameTable();
/// Frame id to display text. Read after InitId3FrameTable ran.
const QMap<QByteArray, QString>& Id3FrameTable();
/// The ids listed first, in this order.
const QList<QByteArray>& Id3FrameOrder();
/// The table's ids with USLT and APIC.
const QSet<QByteArray>& Id3SpecialFrameIds();

using TVariableList = QList<QPair<QString, QString>>;
/// Variable key and label of the ID3v1 fields.
TVariableList Id3v1Variables();
/// "Id3v2_" with the frame id and its display text, for every table entry.
TVariableList Id3v2Variables();

/// The bytes of a fixed-width field up to its first zero byte, trimmed of white space.
QByteArray TrimmedFixedTextToByteArray(const char* characters, int width);
/// The same decoded as UTF-8; null for a null field.
QString TrimmedFixedTextToString(const char* characters, int width);
/// Zero-fills the field and copies at most width bytes of the text's UTF-8 form into it.
void StringToFixedText(const QString& text, char* destination, int width);
