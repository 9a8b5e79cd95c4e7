#include "audio/values/channels/channel_layouts.h"

#include "audio/files/settings/file_name_union_parser.h"
#include "audio/values/audio_context.h"
#include "audio/values/channels/layout_table.h"
#include "audio/values/channels/speakers.h"

#include <algorithm>
#include <bit>

namespace {

using enum EChannelLayout;

constexpr struct {
    int channelCount;
    EChannelLayout layout;
} kDefaultSurroundLayouts[] = {
    {3, Lrs},           {4, Quadro},        {5, Surround5_0},    {6, Surround5_1},    {7, Music6_1},
    {8, Surround7_1},   {9, Surround7_0_2}, {10, Surround7_1_2}, {11, Surround7_0_4}, {12, Auro11_1},
    {13, Auro13_0},     {14, Auro13_1},     {15, Surround9_0_6}, {16, Surround9_1_6}, {22, Surround22_0},
    {24, Surround22_2},
};

EChannelLayout DefaultSurroundLayout(int channelCount)
{
    for (const auto& row : kDefaultSurroundLayouts) {
        if (row.channelCount == channelCount)
            return row.layout;
    }
    return None;
}

template <class Predicate>
EChannelLayout FirstLayoutWhere(Predicate matches)
{
    const auto found = std::ranges::find_if(LayoutTable(), matches);
    return found == LayoutTable().end() ? None : found->id;
}

/// Decides between layouts that have the same speakers.
int Precedence(EChannelLayout layout)
{
    if (IsDvdAudioLayout(layout))
        return 0;
    if (IsMultiMonoLayout(layout) || IsMultiStereoLayout(layout))
        return 1;
    return IsAmbisonicsLayout(layout) ? 2 : 3;
}

QString DualMonoSuffix(int channel)
{
    return userFileNameSuffix(FileNameUnionParser(), channel, {});
}

/// With its separator, which the user's suffixes bring with them.
QString SuffixOfSpeaker(EChannelLayout layout, ESpeaker speaker, bool bare)
{
    if (!bare && (layout == Stereo || layout == MultiMonoLayout(2))) {
        if (const int channel = GetLayoutEntry(layout).speakers.IndexOf(speaker); channel >= 0)
            return DualMonoSuffix(channel);
    }
    return '-' + GetSpeakerShortName(speaker);
}

} // namespace

std::vector<EChannelLayout> GetAllLayoutIds()
{
    std::vector<EChannelLayout> ids;
    for (const TLayoutEntry& entry : LayoutTable())
        ids.push_back(entry.id);
    return ids;
}

TSpeakerMap GetLayoutSpeakerMap(EChannelLayout layout)
{
    return GetLayoutEntry(layout).speakers;
}

int GetLayoutChannelCount(EChannelLayout layout)
{
    return GetLayoutEntry(layout).speakers.GetCount();
}

bool LayoutHasSpeaker(EChannelLayout layout, ESpeaker speaker)
{
    return GetLayoutEntry(layout).speakers.Contains(speaker);
}

uint64_t PositionMaskOfLayout(EChannelLayout layout)
{
    return GetLayoutEntry(layout).positionMask;
}

uint32_t WaveMaskOfLayout(EChannelLayout layout)
{
    return GetLayoutEntry(layout).waveMask;
}

EChannelLayout LayoutFromSpeakerMap(const TSpeakerMap& map, bool allowDvdAudio)
{
    EChannelLayout best = None;
    int matches = 0;
    for (const TLayoutEntry& entry : LayoutTable()) {
        if (entry.speakers == map && (++matches == 1 || Precedence(entry.id) >= Precedence(best)))
            best = entry.id;
    }
    return matches > 1 && IsDvdAudioLayout(best) && !allowDvdAudio ? None : best;
}

EChannelLayout LayoutFromPositionMask(uint64_t mask)
{
    return FirstLayoutWhere([=](const TLayoutEntry& entry) { return mask != 0 && entry.positionMask == mask; });
}

EChannelLayout LayoutFromWaveMask(uint32_t mask)
{
    return FirstLayoutWhere([=](const TLayoutEntry& entry) { return entry.foundByWaveMask && entry.waveMask == mask; });
}

EChannelLayout GuessLayoutFromWaveMask(int channelCount, uint32_t mask)
{
    const std::vector<ESpeaker> speakers = SpeakerSetFromWaveMask(uint32_t(TruncateChannelMask(mask, channelCount)));
    const auto sharedSpeakers = [&](EChannelLayout layout) {
        return std::ranges::count_if(speakers, [=](ESpeaker speaker) { return LayoutHasSpeaker(layout, speaker); });
    };

    // The default wins every tie.
    EChannelLayout best = DefaultSurroundLayout(channelCount);
    for (const TLayoutEntry& entry : LayoutTable()) {
        const bool candidate = IsSurroundLayout(entry.id) && entry.speakers.GetCount() == channelCount;
        if (candidate && sharedSpeakers(entry.id) > sharedSpeakers(best))
            best = entry.id;
    }
    return best;
}

EChannelLayout LayoutFromDisplayName(const QString& name)
{
    return FirstLayoutWhere([&](const TLayoutEntry& entry) { return GetLayoutDisplayName(entry.id) == name; });
}

EChannelLayout GetDefaultLayoutForChannelCount(int channelCount, bool allowSurround)
{
    if (channelCount < 1 || channelCount > kMaxChannels)
        return None;
    if (channelCount <= 2)
        return channelCount == 1 ? Mono : Stereo;
    const EChannelLayout surround = allowSurround ? DefaultSurroundLayout(channelCount) : None;
    return surround != None ? surround : MultiMonoLayout(channelCount);
}

EChannelLayout AmbisonicsLayoutForChannelCount(int channelCount)
{
    for (int order = 1; AmbisonicsLayout(order) <= LastAmbisonics; ++order) {
        if ((order + 1) * (order + 1) == channelCount)
            return AmbisonicsLayout(order);
    }
    return None;
}

TChannelGroups GetLayoutGroups(EChannelLayout layout)
{
    return GetLayoutEntry(layout).groups;
}

std::vector<uint64_t> GetLayoutGroupMasks(EChannelLayout layout)
{
    std::vector<uint64_t> masks;
    for (const TChannelGroup& group : GetLayoutEntry(layout).groups)
        masks.push_back(group.Mask());
    return masks;
}

std::optional<TChannelInfo> GetLayoutChannelInfo(int channel, EChannelLayout layout)
{
    const auto& channels = GetLayoutEntry(layout).channels;
    if (channel < 0 || channel >= channels.size())
        return std::nullopt;
    return channels[channel];
}

int GetSpeakerGroupIndex(ESpeaker speaker, EChannelLayout layout)
{
    const auto info = GetLayoutChannelInfo(GetLayoutEntry(layout).speakers.IndexOf(speaker), layout);
    return info ? info->group : -1;
}

TSpeakerMap GetLayoutSpeakerList(int group, EChannelLayout layout)
{
    std::vector<ESpeaker> speakers;
    int current = 0;
    for (ESpeaker speaker : GetLayoutEntry(layout).speakers) {
        if (current == group)
            speakers.push_back(speaker);
        if (GetSpeakerSide(speaker) != ESpeakerSide::Left)
            ++current;
    }
    return TSpeakerMap(speakers);
}

bool IsPairMask(uint64_t channelMask, EChannelLayout layout)
{
    return std::popcount(channelMask) == 2 && IsSingleGroupMask(channelMask, layout);
}

bool IsSingleGroupMask(uint64_t channelMask, EChannelLayout layout)
{
    return std::ranges::any_of(GetLayoutEntry(layout).groups,
                               [=](const TChannelGroup& group) { return group.Mask() == channelMask; });
}

TSpeakerMap SpeakerMapOfGroupMask(uint64_t channelMask, EChannelLayout layout)
{
    return IsSingleGroupMask(channelMask, layout) ? MakeSpeakerMapFromMask(channelMask, layout) : TSpeakerMap();
}

TSpeakerMap MakeSpeakerMapFromMask(uint64_t channelMask, EChannelLayout layout)
{
    const TSpeakerMap& all = GetLayoutEntry(layout).speakers;
    std::vector<ESpeaker> speakers;
    for (int channel : ChannelIndicesFromMask(channelMask & FullChannelMask(all.GetCount())))
        speakers.push_back(all[channel]);
    return TSpeakerMap(speakers);
}

QString GetLayoutDisplayName(EChannelLayout layout)
{
    const TLayoutEntry& entry = GetLayoutEntry(layout);
    const QString description = entry.TranslatedDescription();
    return description.isEmpty() ? entry.TranslatedName() : QString("%1 (%2)").arg(entry.TranslatedName(), description);
}

QString GetChannelCountText(int channelCount)
{
    switch (channelCount) {
    case 0: return Audio::tr("No Channel");
    case 1: return Audio::tr("Mono");
    case 2: return Audio::tr("Stereo");
    default: return Audio::tr("%1 Channels").arg(channelCount);
    }
}

QString GetChannelFileSuffix(EChannelLayout layout, ESpeaker speaker, bool pair, bool bare)
{
    if (GetSpeakerSide(speaker) == ESpeakerSide::None)
        return {};
    QString suffix = SuffixOfSpeaker(layout, speaker, bare);
    if (const ESpeaker partner = GetSpeakerPartner(speaker); pair && partner != ESpeaker::None)
        suffix += SuffixOfSpeaker(layout, partner, bare);
    return bare ? suffix.mid(1) : suffix;
}
