/*
 * Builds the frame tables, sorts scanned frames into the containers of TId3v2Tag and offers the
 * frames as text variables; fixed-width text fields are converted here too. A raw tag goes through
 * the scan, ClassifyId3Frames, AddPlaceholders and MoveMainComment in that order, and the pictures
 * are taken out last. The tables live in one process-wide object that InitId3FrameTable fills. The
 * plain accessors do not fill it, so a caller has to run that function, or one that calls it,
 * beforehand.
 */
#include "audio/formats/id3/id3_tag.h"

#include "audio/formats/id3/id3_frame_text.h"

#include <QCoreApplication>

#include <cstring>
#include <mutex>

namespace {

struct TId3Tables {
    QMap<QByteArray, QString> texts;
    QList<QByteArray> order;
    QSet<QByteArray> special;
};

TId3Tables& Tables()
{
    static TId3Tables tables;
    return tables;
}

struct TFrameRow {
    const char* id;
    const char* text;
};

constexpr TFrameRow kFrameRows[] = {
    {"COMM", QT_TRANSLATE_NOOP("Audio", "Comments")},
    {"IPLS", QT_TRANSLATE_NOOP("Audio", "Involved people")},
    {"POPM", QT_TRANSLATE_NOOP("Audio", "Rating")},
    {"TALB", QT_TRANSLATE_NOOP("Audio", "Album")},
    {"TBPM", QT_TRANSLATE_NOOP("Audio", "Beats per minute")},
    {"TCMP", QT_TRANSLATE_NOOP("Audio", "Part of a compilation")},
    {"TCOM", QT_TRANSLATE_NOOP("Audio", "Composer")},
    {"TCON", QT_TRANSLATE_NOOP("Audio", "Genre")},
    {"TCOP", QT_TRANSLATE_NOOP("Audio", "Copyright")},
    {"TDAT", QT_TRANSLATE_NOOP("Audio", "Date")},
    {"TDLY", QT_TRANSLATE_NOOP("Audio", "Playlist delay")},
    {"TENC", QT_TRANSLATE_NOOP("Audio", "Encoded by")},
    {"TEXT", QT_TRANSLATE_NOOP("Audio", "Text writer")},
    {"TFLT", QT_TRANSLATE_NOOP("Audio", "File type")},
    {"TIME", QT_TRANSLATE_NOOP("Audio", "Time")},
    {"TIT1", QT_TRANSLATE_NOOP("Audio", "Content description")},
    {"TIT2", QT_TRANSLATE_NOOP("Audio", "Title")},
    {"TIT3", QT_TRANSLATE_NOOP("Audio", "Subtitle")},
    {"TKEY", QT_TRANSLATE_NOOP("Audio", "Initial key")},
    {"TLAN", QT_TRANSLATE_NOOP("Audio", "Language")},
    {"TMED", QT_TRANSLATE_NOOP("Audio", "Media type")},
    {"TOAL", QT_TRANSLATE_NOOP("Audio", "Original album")},
    {"TOFN", QT_TRANSLATE_NOOP("Audio", "Original filename")},
    {"TOLY", QT_TRANSLATE_NOOP("Audio", "Original lyricist/text writer")},
    {"TOPE", QT_TRANSLATE_NOOP("Audio", "Original artist/performer")},
    {"TORY", QT_TRANSLATE_NOOP("Audio", "Original release year")},
    {"TOWN", QT_TRANSLATE_NOOP("Audio", "File owner/licensee")},
    {"TPE1", QT_TRANSLATE_NOOP("Audio", "Lead performer")},
    {"TPE2", QT_TRANSLATE_NOOP("Audio", "Band/Orchestra")},
    {"TPE3", QT_TRANSLATE_NOOP("Audio", "Conductor")},
    {"TPE4", QT_TRANSLATE_NOOP("Audio", "Remixed by")},
    {"TPOS", QT_TRANSLATE_NOOP("Audio", "Disc number")},
    {"TPUB", QT_TRANSLATE_NOOP("Audio", "Publisher")},
    {"TRCK", QT_TRANSLATE_NOOP("Audio", "Track number")},
    {"TRDA", QT_TRANSLATE_NOOP("Audio", "Recording date")},
    {"TRSN", QT_TRANSLATE_NOOP("Audio", "Internet radio station name")},
    {"TRSO", QT_TRANSLATE_NOOP("Audio", "Internet radio station owner")},
    {"TSRC", QT_TRANSLATE_NOOP("Audio", "ISRC")},
    {"TSSE", QT_TRANSLATE_NOOP("Audio", "Software and settings used for encoding")},
    {"TXXX", ""},
    {"TYER", QT_TRANSLATE_NOOP("Audio", "Year")},
    {"WCOM", QT_TRANSLATE_NOOP("Audio", "Commercial information webpage")},
    {"WCOP", QT_TRANSLATE_NOOP("Audio", "Legal information webpage")},
    {"WOAF", QT_TRANSLATE_NOOP("Audio", "Official audio file webpage")},
    {"WOAR", QT_TRANSLATE_NOOP("Audio", "Official artist/performer webpage")},
    {"WOAS", QT_TRANSLATE_NOOP("Audio", "Official audio source webpage")},
    {"WORS", QT_TRANSLATE_NOOP("Audio", "Official Internet radio station webpage")},
    {"WPUB", QT_TRANSLATE_NOOP("Audio", "Publishers official webpage")},
    {"WXXX", ""},
};

// Each id here also has a row in kFrameRows; ids with a row but no place here, such as COMM, are
// missing from Id3FrameOrder.
constexpr const char* kFrameOrder[] = {"TIT2", "TIT3", "TALB", "TCMP", "TCOM", "TCON", "TPE1",
                                       "TPE2", "TPE3", "TPE4", "TEXT", "TYER", "TPOS", "TRCK",
                                       "TSRC", "TIT1", "IPLS", "TDAT", "TIME", "TCOP", "POPM"};

void BuildTables()
{
    TId3Tables& tables = Tables();
    for (const char* id : kFrameOrder)
        tables.order.append(id);
    for (const TFrameRow& row : kFrameRows) {
        // The translation happens once, here, so a translator has to be installed before the first
        // use of the tables to have an effect on the labels.
        const QString text = *row.text ? QCoreApplication::translate("Audio", row.text) : QString();
        tables.texts.insert(row.id, text);
    }
    for (auto it = tables.texts.cbegin(); it != tables.texts.cend(); ++it)
        tables.special.insert(it.key());
    // No row exists for these two, which is how ClassifyId3Frames tells them from the known
    // frames.
    tables.special.insert("USLT");
    tables.special.insert("APIC");
}

void AddPlaceholders(TId3FrameMap& known)
{
    for (auto it = Id3FrameTable().cbegin(); it != Id3FrameTable().cend(); ++it) {
        const QByteArray& id = it.key();
        // TXXX and WXXX may occur many times, so an empty one is added even beside existing ones,
        // and insert puts it in front of them. The other ids get an empty body just when the tag
        // has none.
        if (id == "TXXX" || id == "WXXX" || !known.contains(id))
            known.insert(id, QByteArray());
    }
}

void MoveMainComment(TId3FrameMap& known, TId3FrameMap& comment)
{
    // values returns tag order here, because ClassifyId3Frames has reversed the scan's order. It
    // returns a copy, so removing from known does not disturb the loop.
    const QList<QByteArray> comments = known.values("COMM");
    for (const QByteArray& body : comments) {
        QString description;
        Id3FrameText("COMM", body, &description);
        if (!description.isEmpty())
            continue;
        comment.insert("COMM", body);
        // Removes all COMM entries with these same bytes, so exact duplicates leave known
        // together.
        known.remove("COMM", body);
        return;
    }
}

} // namespace

void InitId3FrameTable()
{
    static std::once_flag built;
    std::call_once(built, BuildTables);
}

const QMap<QByteArray, QString>& Id3FrameTable()
{
    return Tables().texts;
}

const QList<QByteArray>& Id3FrameOrder()
{
    return Tables().order;
}

const QSet<QByteArray>& Id3SpecialFrameIds()
{
    return Tables().special;
}

void ClassifyId3Frames(const TId3FrameMap& frames, TId3FrameMap& known, TId3FrameMap& comment, TId3FrameMap& other)
{
    InitId3FrameTable();
    for (const QByteArray& id : frames.uniqueKeys()) {
        // The order of the tests matters: the special ids include the table's ids, so testing them
        // first would send the known frames to comment.
        TId3FrameMap& target = Id3FrameTable().contains(id)        ? known
                               : Id3SpecialFrameIds().contains(id) ? comment
                                                                   : other;
        // The scan's map iterates one id from last to first, and each insert goes in front, so the
        // result is in tag order: B, A becomes A, B.
        for (auto it = frames.constFind(id); it != frames.cend() && it.key() == id; ++it)
            target.insert(id, it.value());
    }
}

TId3v2Tag::TId3v2Tag(const QByteArray& rawTags)
{
    ClassifyId3Frames(ExtractId3Frames(rawTags), KnownFrames, CommentFrames, OtherFrames);
    // Has to come before MoveMainComment, which then finds an empty COMM to move when the tag has
    // none.
    AddPlaceholders(KnownFrames);
    MoveMainComment(KnownFrames, CommentFrames);
    Pictures = CommentFrames.values("APIC");
    CommentFrames.remove("APIC");
}

TVariableList Id3v1Variables()
{
    // Translated on each call, unlike the table's labels, so these follow a later change of
    // language.
    return {
        {"Id3v1_Title", QCoreApplication::translate("Audio", "Title")},
        {"Id3v1_Album", QCoreApplication::translate("Audio", "Album")},
        {"Id3v1_Artist", QCoreApplication::translate("Audio", "Artist")},
        {"Id3v1_Year", QCoreApplication::translate("Audio", "Year")},
        {"Id3v1_Comment", QCoreApplication::translate("Audio", "Comment")},
        {"Id3v1_Genre", QCoreApplication::translate("Audio", "Genre")},
    };
}

TVariableList Id3v2Variables()
{
    InitId3FrameTable();
    TVariableList variables;
    for (auto it = Id3FrameTable().cbegin(); it != Id3FrameTable().cend(); ++it)
        variables.append({"Id3v2_" + QString::fromUtf8(it.key()), it.value()});
    return variables;
}

QByteArray TrimmedFixedTextToByteArray(const char* characters, int width)
{
    if (!characters)
        return {};
    // The search is bounded by width, since a full field has no zero byte; a negative width counts
    // as 0.
    const void* zero = std::memchr(characters, 0, size_t(qMax(width, 0)));
    const int length = zero ? int(static_cast<const char*>(zero) - characters) : qMax(width, 0);
    return QByteArray(characters, length).trimmed();
}

QString TrimmedFixedTextToString(const char* characters, int width)
{
    const QByteArray bytes = TrimmedFixedTextToByteArray(characters, width);
    return bytes.isNull() ? QString() : QString::fromUtf8(bytes);
}

void StringToFixedText(const QString& text, char* destination, int width)
{
    // width must not be negative, and destination must have that many bytes. The limit counts
    // UTF-8 bytes, not characters: a 30-byte field takes 15 letters é and then has no zero byte
    // left.
    std::memset(destination, 0, size_t(width));
    const QByteArray utf8 = text.toUtf8();
    std::memcpy(destination, utf8.constData(), size_t(qMin<qsizetype>(utf8.size(), width)));
}
