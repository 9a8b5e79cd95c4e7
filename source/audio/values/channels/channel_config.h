#pragma once

#include "audio/values/channels/channel_layout.h"
#include "audio/values/channels/speaker_map.h"

class TTaggedInputStream;
class TTaggedOutputStream;

/// The channels of a stream: those of the layout that the mask selects, so the layout may have more speakers than the
/// stream has channels. Whoever changes the count or the mask by hand calls UpdateLayout afterwards.
struct TChannelConfig {
    uint64_t mask = 0;
    int32_t count = 0;
    EChannelLayout layout = EChannelLayout::None;
    /// False for separate mono streams, which are shown as dual mono.
    bool interleaved = true;

    /// All channels of the layout.
    static TChannelConfig OfLayout(EChannelLayout layout);
    /// That many channels in their default layout.
    static TChannelConfig OfCount(int count);

    /// Sets the count and its full mask, then updates the layout.
    void SetCount(int channelCount, bool allowSurround = true);
    /// Keeps a layout that fits the count and the mask, and replaces any other by the default of the count.
    void UpdateLayout(bool allowSurround = true);
    /// Takes count and mask from the layout. Any gives 64 channels and no mask; an unknown layout gives no channels.
    void SetLayout(EChannelLayout newLayout);
    /// The same, but Unclassified leaves count and mask as they are.
    void AssignLayout(EChannelLayout newLayout);

    /// The speakers of the whole layout, whatever the mask.
    TSpeakerMap GetFullSpeakerMap() const;
    /// The speakers of the channels that are present.
    TSpeakerMap GetSpeakerMap() const;

    void Write(TTaggedOutputStream& stream, const char* tag = "ch", int index = 0) const;
    /// False, with nothing changed, when the chunk is missing.
    bool Read(TTaggedInputStream& stream, const char* tag = "ch", int index = 0);

    bool operator==(const TChannelConfig&) const = default;
};

inline constexpr TChannelConfig kMonoChannels{0x1, 1, EChannelLayout::Mono};
inline constexpr TChannelConfig kStereoChannels{0x3, 2, EChannelLayout::Stereo};
