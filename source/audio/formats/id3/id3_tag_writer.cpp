/*
 * Builds ID3v2.3 tag bytes from frame maps and merges one tag's frames into another. A merge
 * splits both tags into groups, folds the source's pictures, lyrics and known texts into the
 * target's groups, and rebuilds the target only if something changed. Writing starts from empty
 * bytes: the first accepted frame reserves ten bytes, and the header is filled in last, when the
 * size is known.
 */
#include "audio/formats/id3/id3_tag_writer.h"

#include "audio/formats/id3/id3_frame_bodies.h"
#include "audio/formats/id3/id3_frame_text.h"
#include "audio/formats/id3/id3_tag.h"
#include "audio/formats/riff/bwf_fields.h"
#include "audio/formats/riff/riff_chunk_list.h"

namespace {

constexpr int kTagHeaderSize = 10;

void AppendBigEndian32(QByteArray& bytes, uint32_t value)
{
    // The cast keeps the low eight bits of each shift, so 300 is appended as 00 00 01 2C.
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char(value >> shift));
}

struct TSplitTag {
    TId3FrameMap known;
    TId3FrameMap special;
    TId3FrameMap other;
    QList<QByteArray> pictures;
};

TSplitTag SplitTag(const QByteArray& bytes)
{
    TSplitTag split;
    ClassifyId3Frames(ExtractId3Frames(bytes), split.known, split.special, split.other);
    // Pictures move out of the special group because BuildId3v2Tag writes them from their own
    // list; left in the map as well, they would be written twice.
    split.pictures = split.special.values("APIC");
    split.special.remove("APIC");
    return split;
}

// Merges the lyrics or the known frames of the source into the target's map. Lyrics are always rewritten in English
// without a description.
bool MergeFrames(TId3FrameMap& target, const TId3FrameMap& source, bool lyrics)
{
    bool changed = false;
    for (auto from = source.cbegin(); from != source.cend(); ++from) {
        const QByteArray& id = from.key();
        if (lyrics && id != "USLT")
            continue;
        QString description;
        const QString text = Id3FrameText(id, from.value(), &description);
        if (text.isEmpty())
            continue;
        auto makeBody = [&](const QString& merged) {
            return lyrics ? MakeId3CommentBody({}, merged) : MakeId3FrameBody(id, description, merged);
        };
        bool found = false;
        // An id can occur several times, so the text is merged into every target frame whose
        // description matches.
        for (auto to = target.find(id); to != target.end() && to.key() == id; ++to) {
            QString targetDescription;
            QString current = Id3FrameText(id, to.value(), &targetDescription);
            if (targetDescription != description)
                continue;
            found = true;
            if (MergeMetaDataText(current, text)) {
                to.value() = makeBody(current);
                changed = true;
            }
        }
        if (!found) {
            QString merged;
            MergeMetaDataText(merged, text);
            target.insert(id, makeBody(merged));
            changed = true;
        }
    }
    return changed;
}

} // namespace

void AppendId3Frame(const QByteArray& id, const QByteArray& body, QByteArray& tag)
{
    if (body.isEmpty())
        return;
    InitId3FrameTable();
    if (Id3FrameTable().contains(id) && Id3FrameText(id, body).isEmpty())
        return;
    if (tag.isEmpty())
        tag.fill('\0', kTagHeaderSize);
    tag.append(id.left(4).leftJustified(4, '\0'));
    // The frame size is a plain 32-bit number, unlike the tag size in the header, which has seven
    // bits per byte.
    AppendBigEndian32(tag, uint32_t(body.size()));
    tag.append(2, '\0');
    tag.append(body);
}

QByteArray BuildId3v2Tag(const TId3FrameMap& frames, const QList<QByteArray>& pictures)
{
    QByteArray tag;
    for (const QByteArray& picture : pictures)
        AppendId3Frame("APIC", picture, tag);
    for (auto it = frames.cbegin(); it != frames.cend(); ++it)
        AppendId3Frame(it.key(), it.value(), tag);
    // With no frame accepted there is no reserved header either, and the size below would come out
    // negative.
    if (tag.isEmpty())
        return tag;
    // A tag beyond the 28 bits of its size field would be cut; its writers stay far below that.
    const uint32_t size = uint32_t(tag.size() - kTagHeaderSize);
    tag[0] = 'I';
    tag[1] = 'D';
    tag[2] = '3';
    tag[3] = 3;
    tag[4] = 0;
    tag[5] = 0;
    // The top bit of each size byte stays clear: 300 is stored as 0, 0, 2, 44, since 2 * 128 + 44
    // = 300.
    tag[6] = char((size >> 21) & 0x7F);
    tag[7] = char((size >> 14) & 0x7F);
    tag[8] = char((size >> 7) & 0x7F);
    tag[9] = char(size & 0x7F);
    return tag;
}

QByteArray TId3v2Tag::ToBytes() const
{
    TId3FrameMap frames = KnownFrames;
    frames.unite(CommentFrames);
    frames.unite(OtherFrames);
    return BuildId3v2Tag(frames, Pictures);
}

bool MergeId3Tags(QByteArray& target, const QByteArray& source)
{
    if (source.isEmpty())
        return false;
    TSplitTag to = SplitTag(target);
    const TSplitTag from = SplitTag(source);
    bool changed = false;
    if (to.pictures.isEmpty() && !from.pictures.isEmpty()) {
        to.pictures = from.pictures;
        changed = true;
    }
    // The |= runs both merges; a short-circuiting || would skip the known frames once the lyrics
    // had changed.
    changed |= MergeFrames(to.special, from.special, true);
    changed |= MergeFrames(to.known, from.known, false);
    if (!changed)
        return false;
    TId3FrameMap frames = to.known;
    frames.unite(to.special);
    // The target keeps its own remaining frames, while those of the source are not carried over.
    frames.unite(to.other);
    target = BuildId3v2Tag(frames, to.pictures);
    return true;
}

void SetId3TextFrameInChunks(const QByteArray& tag, QByteArray& chunkList, const QByteArray& id, const QString& value)
{
    TId3v2Tag model(tag);
    // The map can hold several frames of one id, so without this removal the new text would stand
    // beside the old ones.
    model.KnownFrames.remove(id);
    model.KnownFrames.insert(id, MakeId3FrameBody(id, {}, value));
    SetRiffChunk(model.ToBytes(), chunkList, "id3 ");
}
