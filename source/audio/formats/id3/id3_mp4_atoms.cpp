/*
 * Maps frame ids to atom names and back through two hash tables filled from one list, and converts
 * whole tags in both directions. Towards MP4, frame bodies are decoded to UTF-8 text, and pictures
 * follow as raw image bytes. From MP4, values are read as text, image data or binary numbers
 * depending on the atom, rebuilt as frame bodies and wrapped in one RIFF chunk. The tables have to
 * be built before a lookup, so the lookups run InitId3Mp4AtomTables first.
 */
#include "audio/formats/id3/id3_mp4_atoms.h"

#include "audio/formats/id3/id3_frame_bodies.h"
#include "audio/formats/id3/id3_frame_text.h"
#include "audio/formats/id3/id3_tag.h"
#include "audio/formats/riff/riff_chunk_list.h"

#include <QHash>
#include <QPixmap>

#include <algorithm>
#include <mutex>

namespace {

struct TAtomTables {
    QHash<QByteArray, QByteArray> atomOfFrame;
    QHash<QByteArray, QByteArray> frameOfAtom;
};

TAtomTables& Tables()
{
    static TAtomTables tables;
    return tables;
}

// "\xA9" is the copyright sign that begins many atom names.
constexpr std::pair<const char*, const char*> kFrameAtoms[] = {
    {"TIT2", "\xA9nam"},
    {"TPE1", "\xA9"
             "ART"},
    {"TPE2", "aART"},
    {"TALB", "\xA9"
             "alb"},
    {"TCMP", "cpil"},
    {"TIT1", "\xA9grp"},
    {"TBPM", "tmpo"},
    {"TEXT", "\xA9"
             "aut"},
    {"TCOM", "\xA9wrt"},
    {"COMM", "\xA9"
             "cmt"},
    {"TCON", "\xA9gen"},
    {"TYER", "\xA9"
             "day"},
    {"TRCK", "trkn"},
    {"TPOS", "disk"},
    {"TPUB", "\xA9pub"},
    {"TSRC", "ISRC"},
    {"TIT3", "desc"},
    {"USLT", "\xA9lyr"},
    {"APIC", "covr"},
    {"TENC", "\xA9"
             "enc"},
    {"TCOP", "cprt"},
    {"TSSE", "\xA9too"},
    {"TOPE", "\xA9ope"},
};

void BuildTables()
{
    // The list pairs ids and names one to one, so the inverse loses no entry. A name whose letter
    // after \xA9 is a hex digit, such as the a of alb, is written as two literals, since the
    // escape would otherwise swallow that letter.
    for (const auto& [frame, atom] : kFrameAtoms) {
        Tables().atomOfFrame.insert(frame, atom);
        Tables().frameOfAtom.insert(atom, frame);
    }
}

int BigEndian16(const QByteArray& value, int offset)
{
    return uint8_t(value[offset]) << 8 | uint8_t(value[offset + 1]);
}

QString Utf8UpToZero(const QByteArray& value)
{
    const int zero = value.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? value : value.left(zero));
}

void AppendFrameAtoms(const TId3FrameMap& frames, TMp4AtomList& atoms)
{
    for (auto it = frames.cbegin(); it != frames.cend(); ++it) {
        const QByteArray atom = Id3FrameIdToMp4Atom(it.key());
        // Empty bodies are the placeholders that TId3v2Tag adds for absent frames.
        if (atom.isEmpty() || it.value().isEmpty())
            continue;
        // The value is text here, such as 3/12 for a track, not the binary form that
        // FrameTextOfAtom reads.
        atoms.append({atom, it.key() == "TCMP" ? QByteArray("1") : Id3FrameText(it.key(), it.value()).toUtf8()});
    }
}

// The text of a frame made from an atom's value, or a null text when the value gives no frame.
QString FrameTextOfAtom(const QByteArray& frame, const QByteArray& value)
{
    if (frame == "TBPM")
        return value.size() == 2 ? QString::number(BigEndian16(value, 0)) : QString();
    if (frame == "TCMP")
        return value.size() == 1 && value[0] != '\0' ? QStringLiteral("yes") : QString();
    if (frame == "TRCK" || frame == "TPOS") {
        if (value.size() < 6)
            return {};
        // Number and total are the second and third 16-bit values: 00 00 00 03 00 0C gives 3/12,
        // and with a total of 0 the number stands alone.
        const int number = BigEndian16(value, 2), total = BigEndian16(value, 4);
        return total ? QString("%1/%2").arg(number).arg(total) : QString::number(number);
    }
    return Utf8UpToZero(value);
}

} // namespace

void InitId3Mp4AtomTables()
{
    static std::once_flag built;
    std::call_once(built, BuildTables);
}

QByteArray Id3FrameIdToMp4Atom(const QByteArray& frameId)
{
    InitId3Mp4AtomTables();
    return Tables().atomOfFrame.value(frameId);
}

TMp4AtomList Id3ToMp4Atoms(const TId3v2Tag& tag)
{
    TMp4AtomList atoms;
    AppendFrameAtoms(tag.KnownFrames, atoms);
    AppendFrameAtoms(tag.CommentFrames, atoms);
    // Stable, so atoms of one name keep the order in which they were appended, those of
    // KnownFrames before those of CommentFrames.
    std::stable_sort(atoms.begin(), atoms.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const QByteArray& picture : tag.Pictures) {
        int type = 0;
        QString description;
        QByteArray mime, image;
        DecodeId3Picture(picture, type, description, mime, &image);
        if (!image.isEmpty())
            atoms.append({"covr", image});
    }
    return atoms;
}

QByteArray Mp4AtomsToId3Chunk(const TMp4AtomList& atoms)
{
    // Needed before the direct access to frameOfAtom below, which does not build the tables
    // itself.
    InitId3Mp4AtomTables();
    TId3v2Tag tag;
    for (const auto& [atom, value] : atoms) {
        const QByteArray frame = Tables().frameOfAtom.value(atom);
        if (frame.isEmpty() || value.isEmpty())
            continue;
        if (frame == "APIC" && value.size() >= 4) {
            // A PNG file has these three letters after its first byte; other data is labelled as
            // JPEG.
            const QByteArray mime = value.mid(1, 3) == "PNG" ? "image/png" : "image/jpeg";
            tag.Pictures.append(MakeId3PictureBody(mime, 0, {}, value));
        } else if (frame == "COMM" || frame == "USLT") {
            QByteArray text = value;
            // Lone carriage returns become full line ends. A text that already has a line feed is
            // left alone, as its \r\n would turn into \r\r\n.
            if (frame == "USLT" && !text.contains('\n'))
                text.replace("\r", "\r\n");
            tag.CommentFrames.insert(frame, MakeId3CommentBody({}, Utf8UpToZero(text)));
        } else if (const QString text = FrameTextOfAtom(frame, value); !text.isNull()) {
            tag.KnownFrames.insert(frame, MakeId3FrameBody(frame, {}, text));
        }
    }
    const QByteArray bytes = tag.ToBytes();
    return bytes.isEmpty() ? QByteArray() : MakeRiffChunk(bytes, "id3 ");
}
