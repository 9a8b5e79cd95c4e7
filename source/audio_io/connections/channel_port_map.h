#pragma once

#include "audio/values/channels/speaker_map.h"

#include <QVarLengthArray>

/// Which device port each channel of a bus goes to: entries ordered by channel, one port each. A value.
class TChannelPortMap {
public:
    struct TEntry {
        ESpeaker channel = ESpeaker::None;
        qint16 port = 0;
    };

    int Count() const { return int(m_entries.size()); }
    bool IsEmpty() const { return m_entries.isEmpty(); }
    const TEntry& At(int index) const { return m_entries[index]; }
    const TEntry* begin() const { return m_entries.begin(); }
    const TEntry* end() const { return m_entries.end(); }

    /// Inserts the entry before the position, which the caller found by a binary search on the channel; returns the
    /// position of the entry.
    int Insert(int position, TEntry entry);
    /// Adds or replaces the entry of the channel at its sorted place.
    void Assign(ESpeaker channel, qint16 port);
    /// The port of the channel, or -1.
    qint16 PortOf(ESpeaker channel) const;
    /// The ports that the map uses, ascending, each once.
    QVarLengthArray<qint16, 64> GetPorts() const;
    /// The channels in map order, without the channel None.
    TSpeakerMap GetSpeakerMap() const;

private:
    QVarLengthArray<TEntry, 8> m_entries;
};
