/*
 * Stores a stream's speakers as one byte each in a QByteArray and gives bounds-checked access,
 * ordering and removal on top of it.
 */
#include "audio/values/channels/speaker_map.h"

#include <algorithm>
#include <vector>

TSpeakerMap::TSpeakerMap(std::span<const ESpeaker> speakers)
{
    if (!speakers.empty())
        m_ids = QByteArray(reinterpret_cast<const char*>(speakers.data()), int(speakers.size()));
}

TSpeakerMap::TSpeakerMap(std::initializer_list<ESpeaker> speakers)
    : TSpeakerMap(std::span(speakers.begin(), speakers.size()))
{
}

ESpeaker TSpeakerMap::operator[](int channel) const
{
    return channel >= 0 && channel < GetCount() ? begin()[channel] : ESpeaker::None;
}

std::strong_ordering TSpeakerMap::operator<=>(const TSpeakerMap& other) const
{
    // The first differing id decides, and a map sorts before its own extensions: L-R comes before
    // L-R-C.
    return std::lexicographical_compare_three_way(begin(), end(), other.begin(), other.end());
}

TSpeakerMap RemoveSpeaker(const TSpeakerMap& map, ESpeaker speaker)
{
    // Returning the map itself shares its list instead of allocating.
    if (!map.Contains(speaker))
        return map;
    std::vector<ESpeaker> kept(map.begin(), map.end());
    std::erase(kept, speaker);
    return TSpeakerMap(kept);
}
