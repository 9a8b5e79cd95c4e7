#pragma once

#include "audio/values/channels/channel_layout.h"
#include "audio/values/channels/channel_mask.h"
#include "audio/values/channels/speaker_map.h"

#include <QString>

#include <optional>
#include <vector>

// Questions about channel layouts. Any thread; nothing locks, and only results that are new lists or texts are
// allocated. A layout that is not in the table, Unclassified included, has no speakers, groups, masks or name.

/// A stereo pair or a single channel of a layout.
struct TChannelGroup {
    uint8_t first = 0;
    uint8_t size = 0;

    uint64_t Mask() const { return FullChannelMask(size) << first; }
    bool operator==(const TChannelGroup&) const = default;
};

using TChannelGroups = QVarLengthArray<TChannelGroup, 8>;

/// Where a channel stands among the groups of its layout.
struct TChannelInfo {
    uint8_t group = 0;
    uint8_t positionInGroup = 0;
    uint8_t groupFirst = 0;
    uint8_t groupSize = 0;

    bool operator==(const TChannelInfo&) const = default;
};

/// In ascending order.
std::vector<EChannelLayout> GetAllLayoutIds();
TSpeakerMap GetLayoutSpeakerMap(EChannelLayout layout);
int GetLayoutChannelCount(EChannelLayout layout);
bool LayoutHasSpeaker(EChannelLayout layout, ESpeaker speaker);
/// These two give 0 for a layout that has no such mask. A WAVE mask may lack the speakers that have no bit.
uint64_t PositionMaskOfLayout(EChannelLayout layout);
uint32_t WaveMaskOfLayout(EChannelLayout layout);

// These give None when they find nothing.

/// Among layouts with the same speakers a named one wins, then Ambisonics, then numbered channels. A DVD-Audio
/// assignment needs the permission unless it is the only match.
EChannelLayout LayoutFromSpeakerMap(const TSpeakerMap& map, bool allowDvdAudio = true);
EChannelLayout LayoutFromPositionMask(uint64_t mask);
EChannelLayout LayoutFromWaveMask(uint32_t mask);
/// The surround layout of that many channels which shares the most speakers with the mask.
EChannelLayout GuessLayoutFromWaveMask(int channelCount, uint32_t mask);
EChannelLayout LayoutFromDisplayName(const QString& name);
/// Without surround, more than two channels are multi-mono.
EChannelLayout GetDefaultLayoutForChannelCount(int channelCount, bool allowSurround = true);
EChannelLayout AmbisonicsLayoutForChannelCount(int channelCount);

TChannelGroups GetLayoutGroups(EChannelLayout layout);
std::vector<uint64_t> GetLayoutGroupMasks(EChannelLayout layout);
std::optional<TChannelInfo> GetLayoutChannelInfo(int channel, EChannelLayout layout);
/// -1 when the layout lacks the speaker.
int GetSpeakerGroupIndex(ESpeaker speaker, EChannelLayout layout);
/// The speakers of one group; empty past the last. A pair with a centre between its two channels, as the top front
/// row has, counts here as the groups (left, centre) and (right).
TSpeakerMap GetLayoutSpeakerList(int group, EChannelLayout layout);
/// Two channels of one group.
bool IsPairMask(uint64_t channelMask, EChannelLayout layout);
/// The same, or one channel that is a group by itself.
bool IsSingleGroupMask(uint64_t channelMask, EChannelLayout layout);
/// Empty unless the mask is one whole group.
TSpeakerMap SpeakerMapOfGroupMask(uint64_t channelMask, EChannelLayout layout);
TSpeakerMap MakeSpeakerMapFromMask(uint64_t channelMask, EChannelLayout layout);

/// "5.1 (L R C LFE Ls Rs)"
QString GetLayoutDisplayName(EChannelLayout layout);
/// "No Channel", "Mono", "Stereo", "6 Channels".
QString GetChannelCountText(int channelCount);
/// Names a channel, or the pair that it starts, in a file name: "-C", "-Ls-Rs". The two channels of stereo and of two
/// mono channels take the user's suffixes. A bare text is for labels: no leading dash, and always the speakers' names.
QString GetChannelFileSuffix(EChannelLayout layout, ESpeaker speaker, bool pair, bool bare = false);
