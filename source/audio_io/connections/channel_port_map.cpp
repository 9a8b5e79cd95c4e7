/*
 * Implements the channel-to-port map as an array sorted by channel id, which lookups search by
 * halving. Assign finds the sorted place and either replaces the port there or inserts through
 * Insert; the filters copy the surviving entries in order, so the array needs no new sort. Reading
 * a stored map goes through Assign as well, which restores the order whatever the stream holds.
 * RepairBusLayout then derives a missing bus layout from the channels.
 */
#include "audio_io/connections/channel_port_map.h"

#include "audio/values/channels/channel_layouts.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Ids are compared as unsigned bytes, so the channel None, 255, sorts last.
auto LowerBound(const TChannelPortMap& map, ESpeaker channel)
{
    return std::lower_bound(map.begin(), map.end(), channel, [](const TChannelPortMap::TEntry& entry, ESpeaker value) {
        return uint8_t(entry.channel) < uint8_t(value);
    });
}

} // namespace

bool TChannelPortMap::operator==(const TChannelPortMap& other) const
{
    return std::equal(begin(), end(), other.begin(), other.end());
}

// The position is clamped but not checked against the sort order; a wrong one breaks every later
// search.
int TChannelPortMap::Insert(int position, TEntry entry)
{
    position = std::clamp(position, 0, Count());
    if (Count() >= m_capacity) {
        // Capacity goes from 64 to 129, then 259; the 64-bit product can't overflow before it is
        // limited to the int range.
        const qint64 grown = 2 * qint64(m_capacity) + 1;
        m_capacity = int(std::min<qint64>(grown, std::numeric_limits<int>::max()));
        m_entries.reserve(m_capacity);
    }
    // The entry is a copy, so one taken from this map keeps the value it had before the move.
    m_entries.insert(m_entries.begin() + position, entry);
    return position;
}

void TChannelPortMap::Assign(ESpeaker channel, qint16 port)
{
    const auto place = LowerBound(*this, channel);
    // Taken as an index, since an insertion may move the entries and leave the pointer invalid.
    const int position = int(place - begin());
    if (place != end() && place->channel == channel)
        m_entries[position].port = port;
    else
        Insert(position, {channel, port});
}

void TChannelPortMap::Remove(ESpeaker channel)
{
    const int position = Find(channel);
    if (position >= 0)
        RemoveAt(position);
}

void TChannelPortMap::RemoveAt(int position)
{
    if (position >= 0 && position < Count())
        m_entries.remove(position);
}

void TChannelPortMap::Clear()
{
    m_entries.clear();
}

int TChannelPortMap::Find(ESpeaker channel) const
{
    const auto place = LowerBound(*this, channel);
    return place != end() && place->channel == channel ? int(place - begin()) : -1;
}

// An entry that itself stores port -1 looks the same to the caller as a missing one.
qint16 TChannelPortMap::PortOf(ESpeaker channel) const
{
    const int position = Find(channel);
    return position >= 0 ? m_entries[position].port : qint16(-1);
}

// Each port is inserted at its sorted place unless already there: ports 3, 1, 3 give 1, 3.
// Negative ports are included.
QVarLengthArray<qint16, 64> TChannelPortMap::GetPorts() const
{
    QVarLengthArray<qint16, 64> ports;
    for (const TEntry& entry : m_entries) {
        auto place = std::lower_bound(ports.begin(), ports.end(), entry.port);
        if (place == ports.end() || *place != entry.port)
            ports.insert(place, entry.port);
    }
    return ports;
}

TSpeakerMap TChannelPortMap::GetSpeakerMap() const
{
    std::vector<ESpeaker> speakers;
    for (const TEntry& entry : m_entries)
        if (entry.channel != ESpeaker::None)
            speakers.push_back(entry.channel);
    return speakers.empty() ? TSpeakerMap() : TSpeakerMap(speakers);
}

TSpeakerMap TChannelPortMap::GetSpeakerMapByPort() const
{
    QVarLengthArray<TEntry, 64> byPort;
    for (const TEntry& entry : m_entries) {
        auto place = std::lower_bound(byPort.begin(), byPort.end(), entry.port,
                                      [](const TEntry& e, qint16 port) { return e.port < port; });
        // Entries come in channel order, so on a shared port the higher channel id replaces the
        // lower. If that is None, the port adds no speaker at all, because None is dropped below.
        if (place != byPort.end() && place->port == entry.port)
            place->channel = entry.channel;
        else
            byPort.insert(place, entry);
    }
    std::vector<ESpeaker> speakers;
    for (const TEntry& entry : byPort)
        if (entry.channel != ESpeaker::None)
            speakers.push_back(entry.channel);
    return speakers.empty() ? TSpeakerMap() : TSpeakerMap(speakers);
}

void TChannelPortMap::KeepSpeakers(const TSpeakerMap& speakers)
{
    QVarLengthArray<TEntry, 64> kept;
    for (const TEntry& entry : m_entries)
        if (speakers.Contains(entry.channel))
            kept.append(entry);
    m_entries = kept;
}

void TChannelPortMap::KeepLayoutSpeakers(EChannelLayout layout)
{
    KeepSpeakers(GetLayoutSpeakerMap(layout));
}

// With a count of 2, ports -1, 0 and 2 leave only the entry on port 0; a count of 0 empties the
// map.
void TChannelPortMap::KeepPortsBelow(int portCount)
{
    QVarLengthArray<TEntry, 64> kept;
    for (const TEntry& entry : m_entries)
        if (entry.port >= 0 && entry.port < portCount)
            kept.append(entry);
    m_entries = kept;
}

void TChannelPortMap::Write(TTaggedOutputStream& out, const char* tag, int index) const
{
    if (IsEmpty())
        return;
    const auto chunk = out.Chunk(tag, index);
    out.WriteInt32(Count(), "cnt");
    for (int i = 0; i < Count(); ++i) {
        out.WriteInt32(int32_t(uint8_t(m_entries[i].channel)), "key", i);
        out.WriteInt16(m_entries[i].port, "val", i);
    }
}

void TChannelPortMap::Read(TTaggedInputStream& in, const char* tag)
{
    Clear();
    const auto chunk = in.Chunk(tag);
    if (!chunk)
        return;
    const int count = in.ReadInt32(0, "cnt");
    int32_t key = 0;
    int16_t port = 0;
    for (int i = 0; i < count; ++i) {
        // A stored map may be damaged; no more entries than there are channel ids can come out of it.
        if (!in.HasTag("key", i) && !in.HasTag("val", i) && i >= 256)
            break;
        // The previous key and port serve as defaults for a tag that is absent at this index.
        key = in.ReadInt32(key, "key", i);
        port = in.ReadInt16(port, "val", i);
        // Only the low byte of the key counts, so 257 becomes channel 1. Assign lets the last of
        // several entries for one channel win.
        Assign(ESpeaker(uint8_t(key & 0xff)), port);
    }
}

// A layout that is already classified is kept without comparing it with the channels. In the
// Stereo fallback, the port assignments of channels outside Stereo are lost.
void RepairBusLayout(EChannelLayout& layout, TChannelPortMap& channels)
{
    if (layout != EChannelLayout::None && layout != EChannelLayout::Unclassified)
        return;
    layout = LayoutFromSpeakerMap(channels.GetSpeakerMap(), true);
    if (layout == EChannelLayout::None) {
        layout = EChannelLayout::Stereo;
        channels.KeepSpeakers(GetLayoutSpeakerMap(EChannelLayout::Stereo));
    }
}
