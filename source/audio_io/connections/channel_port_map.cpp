#include "audio_io/connections/channel_port_map.h"

#include <algorithm>
#include <vector>

int TChannelPortMap::Insert(int position, TEntry entry)
{
    position = std::clamp(position, 0, Count());
    m_entries.insert(m_entries.begin() + position, entry);
    return position;
}

void TChannelPortMap::Assign(ESpeaker channel, qint16 port)
{
    auto place = std::lower_bound(m_entries.begin(), m_entries.end(), channel,
                                  [](const TEntry& entry, ESpeaker value) { return entry.channel < value; });
    if (place != m_entries.end() && place->channel == channel)
        place->port = port;
    else
        Insert(int(place - m_entries.begin()), {channel, port});
}

qint16 TChannelPortMap::PortOf(ESpeaker channel) const
{
    for (const TEntry& entry : m_entries)
        if (entry.channel == channel)
            return entry.port;
    return -1;
}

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
