/*
 * Turns ID3v1 blocks and ID3v2 tags into HTML lines or text variables, and looks up single values
 * in an ID3v2 tag. The v1 path reads fixed byte ranges from a table of fields, while the v2 path
 * extracts the frames, classifies them and sorts the ids of the known ones for display. The
 * lookups skip the classification and work on the extracted map, whose frames of one id come in
 * reverse tag order, so they have to turn that order round themselves. The functions share no
 * state beyond the constant tables.
 */
#include "audio/metadata/id3_metadata_text.h"

#include "audio/formats/id3/id3_frame_bodies.h"
#include "audio/formats/id3/id3_frame_scan.h"
#include "audio/formats/id3/id3_frame_text.h"
#include "audio/formats/id3/id3_tag.h"
#include "qtx/tool/html/html_text.h"

#include <QCoreApplication>
#include <QPixmap>

#include <algorithm>

namespace {

constexpr int kId3v1BlockSize = 128;

// The position in the array is the genre number stored in the tag, so entries must not be
// reordered or inserted in between: 0 is "Blues", 17 is "Rock", 147 is "SynthPop".
constexpr const char* kGenres[] = {
    "Blues",
    "Classic Rock",
    "Country",
    "Dance",
    "Disco",
    "Funk",
    "Grunge",
    "Hip-Hop",
    "Jazz",
    "Metal",
    "New Age",
    "Oldies",
    "Other",
    "Pop",
    "R&B",
    "Rap",
    "Reggae",
    "Rock",
    "Techno",
    "Industrial",
    "Alternative",
    "Ska",
    "Death Metal",
    "Pranks",
    "Soundtrack",
    "Euro-Techno",
    "Ambient",
    "Trip-Hop",
    "Vocal",
    "Jazz+Funk",
    "Fusion",
    "Trance",
    "Classical",
    "Instrumental",
    "Acid",
    "House",
    "Game",
    "Sound Clip",
    "Gospel",
    "Noise",
    "AlternRock",
    "Bass",
    "Soul",
    "Punk",
    "Space",
    "Meditative",
    "Instrumental Pop",
    "Instrumental Rock",
    "Ethnic",
    "Gothic",
    "Darkwave",
    "Techno-Industrial",
    "Electronic",
    "Pop-Folk",
    "Eurodance",
    "Dream",
    "Southern Rock",
    "Comedy",
    "Cult",
    "Gangsta",
    "Top 40",
    "Christian Rap",
    "Pop/Funk",
    "Jungle",
    "Native American",
    "Cabaret",
    "New Wave",
    "Psychadelic",
    "Rave",
    "Showtunes",
    "Trailer",
    "Lo-Fi",
    "Tribal",
    "Acid Punk",
    "Acid Jazz",
    "Polka",
    "Retro",
    "Musical",
    "Rock & Roll",
    "Hard Rock",
    "Folk",
    "Folk-Rock",
    "National Folk",
    "Swing",
    "Fast Fusion",
    "Bebob",
    "Latin",
    "Revival",
    "Celtic",
    "Bluegrass",
    "Avantgarde",
    "Gothic Rock",
    "Progressive Rock",
    "Psychedelic Rock",
    "Symphonic Rock",
    "Slow Rock",
    "Big Band",
    "Chorus",
    "Easy Listening",
    "Acoustic",
    "Humour",
    "Speech",
    "Chanson",
    "Opera",
    "Chamber Music",
    "Sonata",
    "Symphony",
    "Booty Bass",
    "Primus",
    "Porn Groove",
    "Satire",
    "Slow Jam",
    "Club",
    "Tango",
    "Samba",
    "Folklore",
    "Ballad",
    "Power Ballad",
    "Rhythmic Soul",
    "Freestyle",
    "Duet",
    "Punk Rock",
    "Drum Solo",
    "A capella",
    "Euro-House",
    "Dance Hall",
    "Goa",
    "Drum & Bass",
    "Club-House",
    "Hardcore",
    "Terror",
    "Indie",
    "BritPop",
    "Negerpunk",
    "Polsk Punk",
    "Beat",
    "Christian Gangsta Rap",
    "Heavy Metal",
    "Black Metal",
    "Crossover",
    "Contemporary Christian",
    "Christian Rock",
    "Merengue",
    "Salsa",
    "Thrash Metal",
    "Anime",
    "JPop",
    "SynthPop",
};
// Catches a lost or an extra entry, but not two swapped ones.
static_assert(std::size(kGenres) == 148);

// A text field of the block: its byte range, the variable name without the "@" signs, and the
// untranslated label.
struct TId3v1Field {
    int offset;
    int width;
    const char* variable;
    const char* label;
};

// The order is that of the display, not of the bytes: album comes before artist. The ranges
// adjoin, and the last one ends at 97 + 30 = 127, which leaves byte 127 for the genre.
constexpr TId3v1Field kId3v1Fields[] = {
    {3, 30, "Id3v1_Title", QT_TRANSLATE_NOOP("Audio", "Title")},
    {63, 30, "Id3v1_Album", QT_TRANSLATE_NOOP("Audio", "Album")},
    {33, 30, "Id3v1_Artist", QT_TRANSLATE_NOOP("Audio", "Artist")},
    {93, 4, "Id3v1_Year", QT_TRANSLATE_NOOP("Audio", "Year")},
    {97, 30, "Id3v1_Comment", QT_TRANSLATE_NOOP("Audio", "Comment")},
};

QString Label(const QString& label, const QString& colour)
{
    return HtmlColoredTextByName(label, colour) + ": ";
}

// The first frame of an id in tag order: an extracted map holds them from the last to the first.
QByteArray FirstFrame(const TId3FrameMap& frames, const QByteArray& id)
{
    // With frames A and then B in the tag, values() gives B, A, so the last entry is the first
    // frame.
    const QList<QByteArray> bodies = frames.values(id);
    return bodies.isEmpty() ? QByteArray() : bodies.last();
}

} // namespace

QString Id3v1GenreName(int index)
{
    // A genre byte can hold up to 255, so 148 to 255 have to give an empty name here.
    return index >= 0 && index < int(std::size(kGenres)) ? QString::fromLatin1(kGenres[index]) : QString();
}

void Id3v1ToMetaText(const QByteArray& block, QString& text, TMetaDataVariables* variables)
{
    // An absent block is told apart from a short one, which is padded below.
    if (block.isEmpty())
        return;
    // A short block reads as if the rest were zero.
    const QByteArray bytes = block.left(kId3v1BlockSize).leftJustified(kId3v1BlockSize, '\0');
    // Without the cast a signed char would turn 255 into -1 and the test for an unset genre would
    // miss it.
    const int genre = uint8_t(bytes[127]);
    // Only the first byte of each field is looked at: a field that starts with zero counts as
    // empty whatever follows.
    const bool blank = std::all_of(std::begin(kId3v1Fields), std::end(kId3v1Fields),
                                   [&](const TId3v1Field& field) { return bytes[field.offset] == '\0'; });
    // Genre 0 is also "Blues", but with all fields empty it is taken as a zeroed block. An empty
    // block with genre 17 is still shown.
    if (blank && (genre == 0 || genre == 255))
        return;
    const QString colour = MetaDataLabelColorName();
    text += MakeBoldHtml("ID3v1", true) + "<br>";
    for (const TId3v1Field& field : kId3v1Fields) {
        // The width goes along because a value that fills its field, such as a title of 30
        // characters, has no zero at its end.
        const QString value = TrimmedFixedTextToString(bytes.constData() + field.offset, field.width);
        text += Label(QCoreApplication::translate("Audio", field.label), colour) + value + "<br>";
        if (variables)
            variables->insert(MakeMetaDataVariableKey(nullptr, field.variable), value);
    }
    // A number without a name gets neither a line nor a variable.
    if (const QString name = Id3v1GenreName(genre); !name.isEmpty()) {
        text += Label(QCoreApplication::translate("Audio", "Genre"), colour) + name;
        if (variables)
            variables->insert(MakeMetaDataVariableKey(nullptr, "Id3v1_Genre"), name);
    }
    text += "<br>";
}

void Id3v2ToMetaText(const QByteArray& tags, QString& text, QPixmap* picture, TMetaDataVariables* variables)
{
    if (tags.isEmpty())
        return;
    TId3FrameMap known, special, other;
    // Only the known frames become lines or variables; of the special ones just the picture is
    // used, and the others are dropped here.
    ClassifyId3Frames(ExtractId3Frames(tags), known, special, other);
    QList<QByteArray> ids = known.uniqueKeys();
    std::stable_sort(ids.begin(), ids.end(), Id3FrameIdLess);
    // The colour comes from the theme and is needed for the lines alone, so it is not asked for
    // when variables are filled.
    const QString colour = variables ? QString() : MetaDataLabelColorName();
    bool headed = false;
    for (const QByteArray& id : ids) {
        // The classified maps hold each id's frames in tag order.
        for (const QByteArray& body : known.values(id)) {
            QString description;
            const QString value = Id3FrameText(id, body, &description);
            if (value.isEmpty())
                continue;
            // The heading waits for the first frame with a text, so a tag without any adds
            // nothing.
            if (!headed) {
                text += MakeBoldHtml("ID3v2", true) + "<br>";
                headed = true;
            }
            if (variables) {
                // Frames that share an id share one key and each insert replaces the one before,
                // so of two comments with text the later one in the tag remains.
                variables->insert(MakeMetaDataVariableKeyFromBytes("Id3v2_", id), value);
                continue;
            }
            // The frame's own description wins over the table's name for the id, and the bare id
            // is the last resort.
            QString label = !description.isEmpty() ? description : Id3FrameTable().value(id);
            if (label.isEmpty())
                label = QString::fromLatin1(id);
            text += Label(label, colour) + EscapeHtml(value, true) + "<br>";
        }
    }
    // Independent of the variable table: a caller that wants no picture passes null and saves the
    // decoding. Type, description and MIME type are outputs that the decoder demands and nobody
    // uses here.
    if (picture && special.contains("APIC")) {
        int type = 0;
        QString description;
        QByteArray mime;
        *picture = DecodeId3Picture(special.values("APIC").first(), type, description, mime);
    }
}

QByteArray GetIsrcFromId3(const QByteArray& tag)
{
    return Id3FrameText("TSRC", FirstFrame(ExtractId3Frames(tag), "TSRC")).toUtf8();
}

// Chooses a frame id by the exact, case-sensitive field name; performer, artist, songWriter and
// composer all read TPE1. An unknown name returns before the tag is parsed.
QByteArray GetCdTextFromId3(const QByteArray& tag, const QByteArray& field)
{
    if (tag.isEmpty())
        return {};
    QByteArray id;
    if (field == "title")
        id = "TIT2";
    else if (field == "genre")
        id = "TCON";
    else if (field == "performer" || field == "artist" || field == "songWriter" || field == "composer")
        id = "TPE1";
    else if (field == "message")
        id = "COMM";
    else
        return {};
    const TId3FrameMap frames = ExtractId3Frames(tag);
    if (id != "COMM")
        return Id3FrameText(id, FirstFrame(frames, id)).toUtf8();
    // The message is the main comment: the first one without a description.
    QList<QByteArray> comments = frames.values(id);
    // Brings the comments into tag order, so that the loop meets the earliest one first.
    std::reverse(comments.begin(), comments.end());
    for (const QByteArray& body : comments) {
        QString description;
        const QString value = Id3FrameText(id, body, &description);
        // Comments with a description are passed over even if no other exists; the result is then
        // empty.
        if (description.isEmpty() && !value.isEmpty())
            return value.toUtf8();
    }
    return {};
}
