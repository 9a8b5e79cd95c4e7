/*
 * Converts markers to and from the "r64m" chunk, and reads the post timers of a "cart" chunk as
 * markers. Each "r64m" entry is 320 bytes, and one that carries our identifier also holds kind,
 * channels, comment and links, which the writer and reader must lay out alike. Markers refer to
 * each other by id in memory but by entry number in the chunk, so both directions translate
 * between the two. The readers take their chunks out of the list, put each marker through the
 * duplicate rule, and return whether they inserted one.
 */
#include "audio/formats/riff/bwf_fields.h"
#include "audio/formats/riff/marker_chunks.h"
#include "audio/formats/riff/riff_chunk_list.h"
#include "audio/markers/editing/editable_markers.h"
#include "audio/markers/marker.h"
#include "base/streams/byte_reader.h"
#include "base/streams/byte_writer.h"

#include <QHash>
#include <QUuid>

#include <bit>
#include <cstring>

namespace {

constexpr uint32_t kR64m = MakeFourCc("r64m");
constexpr uint32_t kCart = MakeFourCc("cart");
constexpr int kEntrySize = 320;
// Flags (4), position (8) and two 64-bit zeros (16) come before the label. It ends at 284, and a
// 32-bit zero leads to the identifier at 288; our four 32-bit fields fill 304 to 320.
constexpr int kLabelOffset = 28;
constexpr int kLabelSize = 256;
constexpr int kIdentifierOffset = 288;
constexpr uint32_t kEntryValid = 0x1;
constexpr uint32_t kLabelIsUtf8 = 0x10;

/// Marks the entries that carry our own fields behind the label.
const QByteArray& EntryIdentifier()
{
    static const QByteArray identifier = QUuid("{4B846ADB-C691-4FDB-86C6-FE31AD6B44F8}").toRfc4122();
    return identifier;
}

/// The UTF-8 form of the longest beginning of the text that fits into `limit` bytes.
QByteArray Utf8Limited(const QString& text, int limit)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= limit)
        return bytes;
    // Steps back over UTF-8 continuation bytes so that no character is split: "aé" is 61 C3 A9,
    // and a limit of 2 leaves just "a".
    int cut = limit;
    while (cut > 0 && (uint8_t(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    return bytes.left(cut);
}

// Packs a mask into one byte: 0 for an empty mask, 64 plus the channel for a single one, 128 plus
// the lowest channel for several. Channel 3 alone gives 67; channels 2 and 3 together give 130.
uint32_t ChannelCode(uint64_t mask)
{
    if (mask == 0)
        return 0;
    const int lowest = std::countr_zero(mask);
    return uint32_t(lowest + (std::popcount(mask) == 1 ? 64 : 128));
}

// Accepts more than ChannelCode produces: 255 means all channels, and codes 1 to 63 give an empty
// mask.
uint64_t MaskFromChannelCode(uint32_t code)
{
    if (code == 0)
        return 0;
    if (code == 255)
        return ~uint64_t(0);
    // Only the lowest channel of a several-channel mask is stored, so that is what comes back.
    const uint32_t channel = code & 63;
    return code >= 64 ? uint64_t(1) << channel : 0;
}

// Name, a zero byte, then the comment, with the last byte left zero. A name of 10 bytes puts the
// comment at offset 11 with at most 244 bytes. A name above 253 bytes leaves no room for one, and
// the reader tests the same limit.
QByteArray LabelArea(const TMarker& marker)
{
    QByteArray label(kLabelSize, '\0');
    const QByteArray name = Utf8Limited(marker.Name(), 255);
    std::memcpy(label.data(), name.constData(), size_t(name.size()));
    if (name.size() <= 253 && !marker.Data().comment.isEmpty()) {
        const QByteArray comment = Utf8Limited(marker.Data().comment, 254 - int(name.size()));
        std::memcpy(label.data() + name.size() + 1, comment.constData(), size_t(comment.size()));
    }
    return label;
}

// A marker read from an entry, with its links still as entry numbers counted from 1; 0 means no
// link.
struct TTakenMarker {
    TRef<TMarker> marker;
    uint32_t rightLink = 0;
    uint32_t leftLink = 0;
};

} // namespace

std::vector<QByteArray> BuildBwfMarkerChunk(const TMarkerSequence& markers)
{
    std::vector<const TMarker*> stored;
    QHash<TMarkerId, uint32_t> numbers;
    for (const TMarkerRef& marker : markers) {
        if (!IsStoredMarkerKind(int32_t(marker->Type())))
            continue;
        stored.push_back(marker.get());
        // The size after the push is the entry number counted from 1, which leaves 0 free for "no
        // link". If an id occurs twice, links go to its first entry.
        if (!numbers.contains(marker->Id()))
            numbers.insert(marker->Id(), uint32_t(stored.size()));
    }
    if (stored.empty())
        return {};
    // A link to a marker that was not stored also becomes 0.
    auto number = [&](TMarkerId id) { return id ? numbers.value(id, 0) : 0u; };
    TByteWriter chunk;
    chunk.WriteText("r64m");
    chunk.WriteU32(uint32_t(kEntrySize * stored.size()));
    for (const TMarker* marker : stored) {
        chunk.WriteU32(kEntryValid | kLabelIsUtf8);
        chunk.WriteI64(marker->Position());
        chunk.WriteU64(0);
        chunk.WriteU64(0);
        chunk.WriteBytes(LabelArea(*marker));
        chunk.WriteU32(0);
        chunk.WriteBytes(EntryIdentifier());
        chunk.WriteI32(int32_t(marker->Type()));
        // The channel code sits in bits 8 to 15 above the one flag that is kept: channel 3 with
        // the flag set gives 67 * 256 + 2 = 17154.
        chunk.WriteU32(ChannelCode(marker->Data().channelMask) * 256 + (uint32_t(marker->Data().flags) & 2));
        chunk.WriteU32(number(marker->Data().rightId));
        chunk.WriteU32(number(marker->Data().leftId));
    }
    return {chunk.Bytes()};
}

bool ReadBwfMarkerChunks(TRiffSubChunks& chunks, TEditableMarkers& target, bool haveMarkers)
{
    bool inserted = false;
    for (size_t i = 0; i < chunks.size();) {
        if (chunks[i].id != kR64m) {
            ++i;
            continue;
        }
        // The chunk leaves the list here, so the index stays and now points at the next one.
        const TRiffSubChunk record = TakeRiffSubChunk(chunks, i);
        // A size one byte short of a whole entry still counts it: 639 gives two entries. The bytes
        // really present set the upper limit, so no entry reads past the payload.
        const int64_t entries = record.size < 319 ? 0
                                                  : std::min<int64_t>((int64_t(record.size) + 1) / kEntrySize,
                                                                      record.payload.size() / kEntrySize);
        std::vector<TTakenMarker> taken;
        QHash<uint32_t, size_t> takenByEntry;
        for (int64_t entry = 0; entry < entries; ++entry) {
            TByteReader reader(record.payload.constData() + entry * kEntrySize, kEntrySize);
            const uint32_t flags = reader.ReadU32();
            if (!(flags & kEntryValid))
                continue;
            const int64_t position = reader.ReadI64();
            const char* label = record.payload.constData() + entry * kEntrySize + kLabelOffset;
            const QByteArray nameBytes = FixedTextToByteArray(label, kLabelSize);
            const QString name = flags & kLabelIsUtf8 ? QString::fromUtf8(nameBytes) : QString::fromLatin1(nameBytes);
            reader.Seek(kIdentifierOffset);
            const std::string_view identifier = reader.ReadView(16);
            int32_t kind = 0;
            int32_t markerFlags = 0;
            uint64_t mask = 0;
            TTakenMarker marker;
            QString comment;
            // Entries without our identifier keep kind 0, no channels, no comment and no links, as
            // the bytes behind their label are not in our layout.
            if (identifier == std::string_view(EntryIdentifier().constData(), 16)) {
                const uint32_t storedKind = reader.ReadU32();
                // Read as unsigned, so a negative kind also falls back to 0.
                kind = storedKind > 16 ? 0 : int32_t(storedKind);
                const uint32_t channelAndFlags = reader.ReadU32();
                markerFlags = int32_t(channelAndFlags & 2);
                mask = MaskFromChannelCode((channelAndFlags >> 8) & 0xFF);
                marker.rightLink = reader.ReadU32();
                marker.leftLink = reader.ReadU32();
                if (nameBytes.size() <= 253)
                    comment = QString::fromUtf8(
                        FixedTextToByteArray(label + nameBytes.size() + 1, kLabelSize - int(nameBytes.size()) - 1));
            }
            marker.marker =
                MakeRef<TMarker>(name, comment, std::max<int64_t>(position, 0), EMarkerType(kind), markerFlags);
            marker.marker->Detach().channelMask = mask;
            // None of this chunk's markers is in the target yet, so its entries are not tested
            // against each other.
            if (!PassesMarkerDuplicateRule(target, *marker.marker, haveMarkers))
                continue;
            // Entry numbers count skipped entries, positions in `taken` do not. If entry 2 of
            // three is rejected, 1 maps to 0 and 3 maps to 1, and a link to 2 finds nothing.
            takenByEntry.insert(uint32_t(entry + 1), taken.size());
            taken.push_back(std::move(marker));
        }
        // Needs a second pass because a link may point to a later entry, whose marker has no id
        // until it is made. Insertion waits until the links are set.
        for (TTakenMarker& marker : taken) {
            TMarkerData& data = marker.marker->Detach();
            if (const auto found = takenByEntry.find(marker.rightLink); found != takenByEntry.end())
                data.rightId = taken[*found].marker->Id();
            if (const auto found = takenByEntry.find(marker.leftLink); found != takenByEntry.end())
                data.leftId = taken[*found].marker->Id();
        }
        for (TTakenMarker& marker : taken)
            target.Target().InsertMarker(marker.marker);
        inserted |= !taken.empty();
    }
    return inserted;
}

bool ReadCartMarkerChunks(TRiffSubChunks& chunks, TEditableMarkers& target, bool haveMarkers)
{
    bool inserted = false;
    for (size_t i = 0; i < chunks.size();) {
        if (chunks[i].id != kCart) {
            ++i;
            continue;
        }
        const QByteArray payload = TakeRiffSubChunk(chunks, i).payload;
        // A chunk too short for the timers has already been taken out of the list and is dropped.
        if (payload.size() < kCartFixedSize)
            continue;
        // Each timer is four characters of usage and a 32-bit position; the last one ends at
        // offset 748 of the payload.
        for (int timer = 0; timer < 8; ++timer) {
            const char* entry = payload.constData() + kCartPostTimers + 8 * timer;
            if (IsZeroBlock(entry, 4))
                continue;
            // Trimming matters for the suffix test below: "INs " must end in 's' to count as a
            // region start.
            const QString usage = QString::fromUtf8(FixedTextToByteArray(entry, 4)).trimmed();
            const uint32_t position = ReadLittleEndian32(entry + 4);
            EMarkerType kind = EMarkerType::kGeneric;
            // Tested before the suffixes, so "MRKs" stays generic. The suffixes are
            // case-sensitive: "SEGs" starts a region, "SEGS" is generic.
            if (usage.startsWith("MRK") || usage.startsWith("EOD"))
                kind = EMarkerType::kGeneric;
            else if (usage.endsWith('s'))
                kind = EMarkerType::kRegionStart;
            else if (usage.endsWith('e'))
                kind = EMarkerType::kRegionEnd;
            const TRef<TMarker> marker = MakeRef<TMarker>(usage, QString(), qint64(position), kind);
            if (!PassesMarkerDuplicateRule(target, *marker, haveMarkers))
                continue;
            // Inserted at once, so the duplicate rule sees it when the next timers are tested.
            target.Target().InsertMarker(marker);
            inserted = true;
        }
    }
    return inserted;
}
