#pragma once

#include "audio/values/channels/channel_layout.h"
#include "audio/values/channels/speaker_map.h"

#include <QVarLengthArray>

class TTaggedInputStream;
class TTaggedOutputStream;

/// Which device port each channel of a bus goes to: entries sorted by channel (a speaker id, 255 for none), at most one
/// for each channel; a channel without an entry is not connected. The first 64 entries live inside the object. A value.
class TChannelPortMap {
public:
    struct TEntry {
        ESpeaker channel = ESpeaker::None;
        qint16 port = 0;

        bool operator==(const TEntry&) const = default;
    };

    int Count() const { return int(m_entries.size()); }
    bool IsEmpty() const { return m_entries.isEmpty(); }
    const TEntry& At(int index) const { return m_entries[index]; }
    const TEntry* begin() const { return m_entries.begin(); }
    const TEntry* end() const { return m_entries.end(); }
    /// Room for entries before the map grows: 64 inside, then twice as many plus one at each growth.
    int Capacity() const { return m_capacity; }
    bool operator==(const TChannelPortMap& other) const;

    /// Inserts the entry before the position, which the caller found by a binary search on the channel; returns the
    /// position of the entry.
    int Insert(int position, TEntry entry);
    /// Adds or replaces the entry of the channel at its sorted place.
    void Assign(ESpeaker channel, qint16 port);
    /// Removes the entry of the channel, if any.
    void Remove(ESpeaker channel);
    /// Removes the entry at the position.
    void RemoveAt(int position);
    void Clear();
    /// The port of the channel, or -1.
    qint16 PortOf(ESpeaker channel) const;
    /// The position of the channel's entry, or -1.
    int Find(ESpeaker channel) const;
    /// The ports that the map uses, ascending, each once.
    QVarLengthArray<qint16, 64> GetPorts() const;
    /// The channels in map order, without the channel None.
    TSpeakerMap GetSpeakerMap() const;
    /// The channels ordered by port; of two entries on one port the later wins.
    TSpeakerMap GetSpeakerMapByPort() const;
    /// Removes, keeping the order, each entry whose channel is not in the map.
    void KeepSpeakers(const TSpeakerMap& speakers);
    void KeepLayoutSpeakers(EChannelLayout layout);
    /// Removes each entry whose port is negative or not below the count.
    void KeepPortsBelow(int portCount);

    /// Writes nothing at all for an empty map.
    void Write(TTaggedOutputStream& out, const char* tag, int index = 0) const;
    /// Empties the map and reads the chunk of the tag; the map stays empty without one.
    void Read(TTaggedInputStream& in, const char* tag);

private:
    QVarLengthArray<TEntry, 64> m_entries;
    int m_capacity = 64;
};

/// Gives a bus stored without a layout, or with an unclassified one, the layout of its channels; Stereo, keeping only
/// its speakers, when no layout matches.
void RepairBusLayout(EChannelLayout& layout, TChannelPortMap& channels);
