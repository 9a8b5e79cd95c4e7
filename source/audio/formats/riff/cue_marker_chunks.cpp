/*
 * Converts marker sequences to a "cue " chunk plus a "LIST"/"adtl" chunk and reads such records
 * back. Writing gives a stored marker one cue point, with a label and a note under the same
 * running id, and a start marker whose partner is found gets a length too. Reading takes "cue "
 * records out of the list one at a time and gathers, for a usable point, the "adtl" sub-chunks
 * with its id into a marker and perhaps a second one for the end. Used sub-chunks are deleted on
 * the way, so the loops walk a list that shrinks under them.
 */
#include "audio/formats/riff/marker_chunks.h"

#include "audio/formats/riff/riff_chunk_list.h"
#include "audio/markers/editing/editable_markers.h"
#include "audio/markers/index/quick_markers.h"
#include "audio/markers/marker.h"
#include "audio/values/wave_preferences.h"
#include "base/streams/byte_reader.h"
#include "base/streams/byte_writer.h"

namespace {

constexpr uint32_t kCue = MakeFourCc("cue ");
constexpr uint32_t kList = MakeFourCc("LIST");

// Kinds that open a stretch of audio. Only for these does BuildRiffMarkerChunks follow rightId to
// an end marker; another kind still gets its rightId into the note, but no "ltxt".
bool IsPairStart(EMarkerType type)
{
    switch (type) {
    case EMarkerType::kCdTrackStart:
    case EMarkerType::kLoopStart:
    case EMarkerType::kExclusionStart:
    case EMarkerType::kRegionStart:
    case EMarkerType::kErrorStart:
    case EMarkerType::kCorrectionStart: return true;
    default: return false;
    }
}

/// The items of one marker; the second marker's keys end in "2".
void AppendNoteItems(QStringList& items, const TMarkerData& data, const char* suffix)
{
    // One call with three arguments fills the places in a single pass, so a "%1" inside a comment
    // text stays as it is.
    auto add = [&](const char* key, const QString& value) { items << QString("%1%2=%3").arg(key, suffix, value); };
    // The type is written even when it is 0: ApplyNote reports a note as used by this item, and an
    // unused note stays in the list.
    add("type", QString::number(int32_t(data.type)));
    if (data.extra)
        add("extra", QString::number(data.extra));
    // The bar separates the items of a note, so one inside the comment would cut it in two when
    // read back.
    if (QString comment = QString(data.comment).remove('|'); !comment.isEmpty())
        add("comment", comment);
    if (data.flags)
        add("flags", QString::number(data.flags));
    if (data.channelMask)
        add("ChannelMask", QString::number(data.channelMask));
    if (data.id)
        add("Id", QString::number(quint64(data.id)));
    if (data.rightId)
        add("RightId", QString::number(quint64(data.rightId)));
    if (data.leftId)
        add("LeftId", QString::number(quint64(data.leftId)));
}

// Joins the items of the marker and, if given, of its end. A start with id 7 and rightId 8, whose
// end has leftId 7 and no other values, gives
// "type=..|Id=7|RightId=8|name2=..|type2=..|Id2=8|LeftId2=7".
QString NoteText(const TMarker& marker, const TMarker* end)
{
    QStringList items;
    AppendNoteItems(items, marker.Data(), "");
    if (end) {
        items << "name2=" + end->Name();
        AppendNoteItems(items, end->Data(), "2");
    }
    return items.join('|');
}

// Tests the length of the whole buffer, not of the last sub-chunk. This works because the list
// header has 12 bytes and each sub-chunk is written to an even length.
void PadToEven(TByteWriter& writer)
{
    if (writer.Bytes().size() & 1)
        writer.WriteU8(0);
}

/// Text of "labl" and "note": UTF-8 when valid, otherwise the local 8-bit encoding; it ends at a zero byte or a line
/// break.
QString DecodeLabel(std::string_view bytes)
{
    // The explicit length 3 is needed because the set begins with a zero byte, which would
    // otherwise end the literal at once.
    const size_t end = bytes.find_first_of(std::string_view("\0\n\r", 3));
    const QByteArray text(bytes.data(), int(end == std::string_view::npos ? bytes.size() : end));
    const QString utf8 = QString::fromUtf8(text);
    // Invalid bytes decode to the replacement character, which encodes to other bytes, so the
    // comparison fails and the local encoding is tried.
    if (utf8.toUtf8() == text)
        return utf8;
    return QString::fromLocal8Bit(text);
}

/// A number as the note text writes it: white space, a sign and digits, modulo 2^64.
uint64_t ParseNoteNumber(const QString& value)
{
    // Stops at the first character that does not fit: "12abc" gives 12 and text without digits
    // gives 0. "-1" gives 2^64 - 1, which the cast to int32_t in ApplyNote turns back into -1.
    int i = 0;
    while (i < value.size() && QStringView(u" \t\n\v\f\r").contains(value[i]))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-'))
        negative = value[i++] == '-';
    uint64_t number = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        number = number * 10 + uint64_t(value[i].unicode() - '0');
    return negative ? 0 - number : number;
}

/// The markers that one cue point gives: its own and the end of a region.
struct TCuePointMarkers {
    // Must be set before the other functions get the struct, since both the note and the length of
    // a region start from it.
    TRef<TMarker> marker;
    TRef<TMarker> second;

    // Creates the end marker on first use, at the position of the start. An "ltxt" that comes
    // later then moves it by the length of the region.
    TMarkerData& Second()
    {
        if (!second)
            second = MakeRef<TMarker>(QString(), QString(), marker->Position(), EMarkerType::kGeneric);
        return second->Detach();
    }
};

/// True when the note had a "type" item.
bool ApplyNote(TCuePointMarkers& cue, const QString& text)
{
    // Stays false for free text from other programs, which has no "type" item; ReadAssociatedData
    // then leaves that note in the list.
    bool hadType = false;
    for (const QString& rawItem : text.split('|')) {
        const QString item = rawItem.trimmed();
        if (item.isEmpty())
            continue;
        // Only an item with exactly one "=" is read; others are passed over without ending the
        // loop.
        const QStringList pieces = item.split('=');
        if (pieces.size() != 2)
            continue;
        const QString key = pieces[0].trimmed();
        const QString value = pieces[1].trimmed();
        const uint64_t number = ParseNoteNumber(value);
        if (key == "type" || key == "flags" || key == "extra" || key == "comment" || key == "ChannelMask" ||
            key == "Id" || key == "RightId" || key == "LeftId") {
            TMarkerData& data = cue.marker->Detach();
            if (key == "type") {
                data.type = EMarkerType(int32_t(number));
                hadType = true;
            } else if (key == "flags") {
                data.flags = int32_t(number);
            } else if (key == "extra") {
                data.extra = int32_t(number);
            } else if (key == "comment") {
                data.comment = value;
            } else if (key == "ChannelMask") {
                data.channelMask = number;
            } else if (key == "Id") {
                data.id = TMarkerId(number);
            } else if (key == "RightId") {
                data.rightId = TMarkerId(number);
            } else {
                data.leftId = TMarkerId(number);
            }
            continue;
        }
        TMarkerData& second = cue.Second();
        if (key == "name2")
            second.name = value;
        else if (key == "type2")
            second.type = EMarkerType(int32_t(number));
        else if (key == "flags2")
            second.flags = int32_t(number);
        else if (key == "extra2")
            second.extra = int32_t(number);
        else if (key == "comment2")
            second.comment = value;
        else if (key == "ChannelMask2")
            second.channelMask = number;
        else if (key == "Id2")
            second.id = TMarkerId(number);
        else if (key == "RightId2")
            second.rightId = TMarkerId(number);
        else if (key == "LeftId2")
            second.leftId = TMarkerId(number);
    }
    // A kind outside the model would break every table of kinds.
    if (uint32_t(cue.marker->Type()) >= uint32_t(kMarkerTypeCount))
        cue.marker->Detach().type = EMarkerType::kGeneric;
    // The unsigned comparison catches negative kinds as well: -1 becomes 4294967295, far above the
    // count.
    if (cue.second && uint32_t(cue.second->Type()) >= uint32_t(kMarkerTypeCount))
        cue.second->Detach().type = EMarkerType::kGeneric;
    return hadType;
}

/// Applies the "adtl" sub-chunks of one cue id and removes those that were used. Returns how many were used.
int ReadAssociatedData(TRiffSubChunk& list, uint32_t cueId, TCuePointMarkers& cue)
{
    int used = 0;
    // Starts behind the four characters "adtl" that open the payload.
    int64_t offset = 4;
    while (offset + 8 <= list.payload.size()) {
        const char* header = list.payload.constData() + offset;
        const uint32_t id = ReadLittleEndian32(header);
        // Held in 64 bits so that adding the header and the pad byte cannot wrap. An odd size is
        // followed by a pad byte it does not count: size 7 takes 8 + 8 = 16 bytes.
        const int64_t size = ReadLittleEndian32(header + 4);
        const int64_t padded = size + (size & 1);
        // A last sub-chunk that claims more than the payload holds is read as far as it goes.
        const int64_t available = std::min<int64_t>(size, list.payload.size() - offset - 8);
        // The body of each sub-chunk read here begins with the cue id, so fewer than 4 bytes
        // cannot belong to a point.
        if (size < 4 || available < 4 || ReadLittleEndian32(header + 8) != cueId) {
            offset += 8 + padded;
            continue;
        }
        const std::string_view body(header + 12, size_t(available - 4));
        bool isUsed = false;
        if (id == MakeFourCc("labl")) {
            // The size counts 4 bytes of cue id and a closing zero, so "abc" with size 8 leaves 8
            // - 5 = 3 characters. A pad byte counted in the size does no harm, as DecodeLabel
            // stops at the zero.
            QString name = DecodeLabel(body.substr(0, size_t(std::max<int64_t>(size - 5, 0))));
            int32_t kind = 0;
            // The tag in the name sets the kind, but a "type" item in a note that follows replaces
            // it. BuildRiffMarkerChunks writes the label first.
            if (TakeMarkerKindTag(name, kind))
                cue.marker->Detach().type = EMarkerType(kind);
            cue.marker->Detach().name = name;
            isUsed = true;
        } else if (id == MakeFourCc("ltxt")) {
            TByteReader reader(body.data(), body.size());
            const uint32_t length = reader.ReadU32();
            const std::string_view purpose = reader.ReadView(4);
            if (reader.Ok() && purpose == "rgn ") {
                // Note and length may come in either order. If a note has made the end marker, it
                // still stands at the start and is moved by the length; otherwise it is created at
                // its final place.
                if (cue.second)
                    cue.second->SetPosition(cue.second->Position() + length);
                else
                    cue.second =
                        MakeRef<TMarker>(QString(), QString(), cue.marker->Position() + length, EMarkerType::kGeneric);
                isUsed = true;
            }
        } else if (id == MakeFourCc("note")) {
            isUsed = ApplyNote(cue, DecodeLabel(body.substr(0, size_t(std::max<int64_t>(size - 5, 0)))));
        }
        if (!isUsed) {
            offset += 8 + padded;
            continue;
        }
        ++used;
        // After the removal the next sub-chunk stands at the same offset, so the offset is not
        // advanced.
        const int64_t removed = std::min<int64_t>(8 + padded, list.payload.size() - offset);
        list.payload.remove(int(offset), int(removed));
        // The record's size is kept in step with its payload, but not below the 4 bytes of "adtl".
        list.size = int32_t(std::max<int64_t>(int64_t(list.size) - removed, 4));
    }
    return used;
}

// INFO lists have the id "LIST" too, so the first four characters of the payload decide.
bool IsAdtlList(const TRiffSubChunk& chunk)
{
    return chunk.id == kList && chunk.payload.size() >= 4 && chunk.payload.startsWith("adtl");
}

/// Reads one "cue " record; true when a marker was inserted. `listRemoved` tells that a "LIST" record went.
bool ReadCueRecord(TRiffSubChunks& chunks, const QByteArray& payload, TEditableMarkers& target, bool haveMarkers,
                   bool& listRemoved)
{
    TByteReader reader(payload);
    const int32_t count = reader.ReadI32();
    if (count < 1)
        return false;
    // A point takes 24 bytes behind the 4 bytes of the count. A count of 10 in a payload of 100
    // bytes is cut to (100 - 4) / 24 = 4 points.
    const int64_t points = std::min<int64_t>(count, (payload.size() - 4) / 24);
    bool inserted = false;
    for (int64_t i = 0; i < points; ++i) {
        const uint32_t cueId = reader.ReadU32();
        const uint32_t position = reader.ReadU32();
        reader.Skip(4);
        const uint32_t chunkStart = reader.ReadU32();
        const uint32_t blockStart = reader.ReadU32();
        const uint32_t sampleOffset = reader.ReadU32();
        // A point that refers to a later chunk or block is passed over, and its sub-chunks stay in
        // the list.
        if (chunkStart != 0 || blockStart != 0)
            continue;
        TCuePointMarkers cue;
        cue.marker =
            MakeRef<TMarker>(QString(), QString(), sampleOffset ? sampleOffset : position, EMarkerType::kGeneric);
        int used = 0;
        // The limit of three is tested between lists only; one list may give more.
        for (size_t k = 0; k < chunks.size() && used < 3;) {
            if (!IsAdtlList(chunks[k])) {
                ++k;
                continue;
            }
            used += ReadAssociatedData(chunks[k], cueId, cue);
            // Only "adtl" itself is left, so the record goes. The next one moves to index k, which
            // therefore stays.
            if (chunks[k].payload.size() <= 4 || chunks[k].size <= 4) {
                chunks.erase(chunks.begin() + ptrdiff_t(k));
                listRemoved = true;
            } else {
                ++k;
            }
        }
        // The sub-chunks of a dropped point are already used up, and its end marker is dropped
        // with it.
        if (!PassesMarkerDuplicateRule(target, *cue.marker, haveMarkers))
            continue;
        target.Target().InsertMarker(cue.marker);
        inserted = true;
        if (cue.second && PassesMarkerDuplicateRule(target, *cue.second, haveMarkers))
            target.Target().InsertMarker(cue.second);
    }
    return inserted;
}

} // namespace

bool PassesMarkerDuplicateRule(const TEditableMarkers& target, const TMarker& marker, bool haveMarkers)
{
    const TMarkerDuplicate duplicate = target.ForReading().FindDuplicate(marker);
    return !(duplicate.found && (duplicate.sameName || haveMarkers));
}

bool IsStoredMarkerKind(int32_t kind)
{
    if (kind == int32_t(EMarkerType::kTemporary))
        return false;
    // Relies on the error and correction kinds standing side by side in EMarkerType; a kind added
    // between them would follow the preference too.
    if (kind >= int32_t(EMarkerType::kErrorStart) && kind <= int32_t(EMarkerType::kCorrectionEnd))
        return gWavePreferences.saveErrorMarkers;
    return true;
}

bool TakeMarkerKindTag(QString& name, int32_t& kind)
{
    static const struct {
        const char* tag;
        EMarkerType kind;
    } kTags[] = {{"[t-start]", EMarkerType::kCdTrackStart},
                 {"[t-end]", EMarkerType::kCdTrackEnd},
                 {"[t-splice]", EMarkerType::kCdTrackSplice},
                 {"[t-index]", EMarkerType::kCdTrackIndex}};
    // The order of the table counts, not the place in the name: "x[t-end][t-start]" gives
    // kCdTrackStart and leaves "x[t-end]".
    for (const auto& row : kTags) {
        if (name.contains(row.tag, Qt::CaseInsensitive)) {
            name.remove(row.tag, Qt::CaseInsensitive);
            kind = int32_t(row.kind);
            return true;
        }
    }
    return false;
}

std::vector<QByteArray> BuildRiffMarkerChunks(const TMarkerSequence& markers)
{
    const TQuickMarkers quick(markers);
    TByteWriter cue;
    cue.WriteText("cue ");
    // Size and count are zero for now and are filled in once all points are written.
    cue.WriteU32(0);
    cue.WriteU32(0);
    TByteWriter list;
    list.WriteText("LIST");
    list.WriteU32(0);
    list.WriteText("adtl");
    uint32_t cueId = 0;
    for (const TMarkerRef& marker : markers) {
        if (!IsStoredMarkerKind(int32_t(marker->Type())))
            continue;
        // Ids run from 1 over the stored markers only, so the last id is also the count in the
        // header.
        ++cueId;
        const TMarker* end = nullptr;
        if (IsPairStart(marker->Type()) && marker->Data().rightId != 0) {
            // The end marker also gets its own cue point if its kind is stored. On reading, the
            // duplicate rule drops the repeat with the same kind, position and name.
            if (const int index = quick.FindIndex(marker->Data().rightId); index >= 0)
                end = &quick.At(index);
        }
        const uint32_t position = uint32_t(marker->Position());
        cue.WriteU32(cueId);
        cue.WriteU32(position);
        cue.WriteText("data");
        cue.WriteU32(0);
        cue.WriteU32(0);
        cue.WriteU32(position);

        const QByteArray name = marker->Name().toUtf8();
        list.WriteText("labl");
        // Cue id, name and closing zero, rounded up to even: "abc" gives 4 + 4 = 8 and "abcd"
        // gives 4 + 6 = 10. The pad byte is thus part of the size.
        list.WriteU32(uint32_t(4 + ((name.size() + 2) & ~1)));
        list.WriteU32(cueId);
        list.WriteBytes(name);
        list.WriteU8(0);
        PadToEven(list);
        if (const QByteArray note = NoteText(*marker, end).toUtf8(); !note.isEmpty()) {
            list.WriteText("note");
            list.WriteU32(uint32_t((note.size() + 6) & ~1));
            list.WriteU32(cueId);
            list.WriteBytes(note);
            list.WriteU8(0);
            PadToEven(list);
        }
        if (end) {
            list.WriteText("ltxt");
            // Cue id, length and purpose take 4 bytes each, and the zeros for country, language,
            // dialect and code page take 8.
            list.WriteU32(20);
            list.WriteU32(cueId);
            list.WriteI32(int32_t(end->Position() - marker->Position()));
            list.WriteText("rgn ");
            list.WriteU64(0);
        }
    }
    if (cueId == 0)
        return {};
    QByteArray cueBytes = cue.Bytes();
    // The size leaves out the 8 bytes of the chunk header: two points give 60 bytes in all and a
    // size of 52.
    WriteLittleEndian32(cueBytes.data() + 4, uint32_t(cueBytes.size() - 8));
    WriteLittleEndian32(cueBytes.data() + 8, cueId);
    QByteArray listBytes = list.Bytes();
    WriteLittleEndian32(listBytes.data() + 4, uint32_t(listBytes.size() - 8));
    return {cueBytes, listBytes};
}

bool ReadCueMarkerChunks(TRiffSubChunks& chunks, TEditableMarkers& target, bool haveMarkers)
{
    bool inserted = false;
    for (size_t i = 0; i < chunks.size();) {
        if (chunks[i].id != kCue) {
            ++i;
            continue;
        }
        // Taking the record out moves the next one to index i, so i is not advanced.
        const QByteArray payload = TakeRiffSubChunk(chunks, i).payload;
        bool listRemoved = false;
        inserted |= ReadCueRecord(chunks, payload, target, haveMarkers, listRemoved);
        // A removed list may have stood before index i and shifted the rest, so the search starts
        // over. It ends because each pass takes one "cue " record away.
        if (listRemoved)
            i = 0;
    }
    return inserted;
}

bool ReadMarkerChunks(TRiffSubChunks& chunks, TEditableMarkers& target, const char* chunkId, bool haveMarkers)
{
    if (chunks.empty())
        return false;
    const std::string_view id(chunkId);
    if (id == "cue ")
        return ReadCueMarkerChunks(chunks, target, haveMarkers);
    if (id == "r64m")
        return ReadBwfMarkerChunks(chunks, target, haveMarkers);
    if (id == "cart")
        return ReadCartMarkerChunks(chunks, target, haveMarkers);
    return false;
}
