#include "audio/values/channels/channel_config.h"

#include "audio/values/channels/channel_layouts.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

#include <bit>

namespace {

/// Old versions stored a DVD-Audio channel assignment, or a code for eight channels.
EChannelLayout LayoutOfOldType(int type)
{
    constexpr int kEightChannels = 10000;
    if (type == kEightChannels)
        return MultiStereoLayout(4);
    return type >= 2 && type <= 20 ? DvdAudioLayout(type) : EChannelLayout::None;
}

} // namespace

TChannelConfig TChannelConfig::OfLayout(EChannelLayout layout)
{
    TChannelConfig config;
    config.SetLayout(layout);
    return config;
}

TChannelConfig TChannelConfig::OfCount(int count)
{
    TChannelConfig config;
    config.SetCount(count);
    return config;
}

void TChannelConfig::SetCount(int channelCount, bool allowSurround)
{
    count = channelCount;
    mask = FullChannelMask(count);
    UpdateLayout(allowSurround);
}

void TChannelConfig::UpdateLayout(bool allowSurround)
{
    const int speakers = GetLayoutChannelCount(layout);
    if (count == 0)
        layout = EChannelLayout::None;
    else if (speakers == count)
        return;
    else if (mask == kStereoChannels.mask)
        layout = EChannelLayout::Stereo;
    else if (mask == kMonoChannels.mask)
        layout = EChannelLayout::Mono;
    else if (layout != EChannelLayout::Unclassified && speakers <= std::popcount(mask))
        layout = GetDefaultLayoutForChannelCount(count, allowSurround);
}

void TChannelConfig::SetLayout(EChannelLayout newLayout)
{
    layout = newLayout;
    if (layout == EChannelLayout::Any) {
        count = kMaxChannels;
        mask = 0;
    } else {
        SetCount(GetLayoutChannelCount(layout));
    }
}

void TChannelConfig::AssignLayout(EChannelLayout newLayout)
{
    if (newLayout == EChannelLayout::Unclassified)
        layout = newLayout;
    else
        SetLayout(newLayout);
}

TSpeakerMap TChannelConfig::GetFullSpeakerMap() const
{
    return GetLayoutSpeakerMap(layout);
}

TSpeakerMap TChannelConfig::GetSpeakerMap() const
{
    if (layout == EChannelLayout::Any || mask == FullChannelMask(GetLayoutChannelCount(layout)))
        return GetFullSpeakerMap();
    return MakeSpeakerMapFromMask(mask, layout);
}

void TChannelConfig::Write(TTaggedOutputStream& stream, const char* tag, int index) const
{
    const auto chunk = stream.Chunk(tag, index);
    stream.Field(count, "ch");
    stream.Field(mask, "msk");
    stream.Field(layout, "lay");
    stream.Field(interleaved, "int");
}

bool TChannelConfig::Read(TTaggedInputStream& stream, const char* tag, int index)
{
    const auto chunk = stream.Chunk(tag, index);
    if (!chunk)
        return false;

    count = stream.ReadInt32(kStereoChannels.count, "ch");
    mask = stream.ReadInt64(int64_t(FullChannelMask(count)), "msk");
    layout = EChannelLayout(stream.ReadInt32(int32_t(EChannelLayout::None), "lay"));

    // The raw encoding has no names, so asking it for a value that was never written would take the next one.
    if (stream.Encoding() != ETaggedEncoding::Raw) {
        if (layout == EChannelLayout::None)
            layout = LayoutOfOldType(stream.ReadInt32(-1, "typ"));
        if (stream.ReadInt32(-1, "cla") == 0)
            layout = EChannelLayout::Unclassified;
    }
    interleaved = stream.ReadBool(true, "int");
    UpdateLayout();
    return true;
}
