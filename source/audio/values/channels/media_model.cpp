/*
 * Sorts channel layouts into media models, lists the layouts on offer for a model and picks a
 * default for a channel count. GetMediaModelOfLayout alone decides which model a layout belongs
 * to, and GetLayoutsOfMediaModel filters the layout ids through it. ConvertOldMontageMode brings a
 * later DVD-Audio assignment back to one that the list still offers. Nothing here keeps state
 * between calls.
 */
#include "audio/values/channels/media_model.h"

#include "audio/values/audio_context.h"
#include "audio/values/channels/channel_config.h"
#include "audio/values/channels/channel_layouts.h"

#include <algorithm>

namespace {

using enum EChannelLayout;

enum EOldMontageMode { kEightChannelMode = -1, kDvdAudioMode = 1 };

// The later assignments only regroup or reorder the speakers of these.
constexpr EChannelLayout kLastOfferedDvdAudio = DvdAudio5_1;

// Layouts after DvdAudio5_1 index the table by their distance in id: the first reads entry 0,
// assignment 8, and the eighth reads entry 7, assignment 12. The table therefore needs an entry
// for each id up to LastDvdAudio, in id order. A layout that is neither mono, stereo nor in that
// range comes back unchanged.
EChannelLayout OfferedDvdAudioLayout(EChannelLayout layout)
{
    constexpr int kEarlierAssignments[] = {8, 9, 10, 11, 12, 6, 9, 12};
    if (layout == Mono || layout == Stereo)
        return layout == Mono ? DvdAudioMono : DvdAudioStereo;
    if (layout > kLastOfferedDvdAudio && layout <= LastDvdAudio)
        return DvdAudioLayout(kEarlierAssignments[int(layout) - int(kLastOfferedDvdAudio) - 1]);
    return layout;
}

EChannelLayout DefaultDvdAudioLayout(int channelCount)
{
    // Indexed by channel count less one: 5 channels read entry 4, assignment 11. Counts below 1 or
    // above 6 fall back to stereo.
    constexpr int kAssignments[] = {0, 1, 2, 3, 11, 12};
    const bool fits = channelCount >= 1 && channelCount <= std::ssize(kAssignments);
    return fits ? DvdAudioLayout(kAssignments[channelCount - 1]) : DvdAudioStereo;
}

EChannelLayout DefaultSurroundChoice(int channelCount)
{
    // Counts outside this set, such as 2 or 13, get Surround5_1.
    const bool hasOwn = (channelCount >= 3 && channelCount <= 12) || channelCount == 14 || channelCount == 24;
    return hasOwn ? GetDefaultLayoutForChannelCount(channelCount) : Surround5_1;
}

// Needs choices sorted by channel count, because a heading goes in wherever the count changes:
// counts 3, 3, 4 become heading 3, 3, 3, heading 4, 4.
void InsertHeaders(std::vector<TLayoutChoice>& choices)
{
    int previousCount = 0;
    for (auto choice = choices.begin(); choice != choices.end(); ++choice) {
        // The exchange stores the new count first, so the heading can take it from previousCount.
        // Insertion may move the storage, hence the reassigned iterator. It then points at the
        // heading, and the increment returns to the same layout, whose count now matches.
        if (std::exchange(previousCount, choice->channelCount) != choice->channelCount)
            choice = choices.insert(choice, {None, previousCount});
    }
}

} // namespace

QString GetMediaModelName(EMediaModel model)
{
    switch (model) {
    case kMediaModelUniversal: return Audio::tr("Universal", "audio connection that can fit all");
    case kMediaModelMono: return Audio::tr("Mono");
    case kMediaModelStereo: return Audio::tr("Stereo");
    case kMediaModelDvdAudio: return Audio::tr("DVD-Audio");
    case kMediaModelSurround: return Audio::tr("Surround");
    case kMediaModelAmbisonics: return Audio::tr("Ambisonics");
    case kMediaModelMultiMono: return Audio::tr("Multi Mono");
    case kMediaModelMultiStereo: return Audio::tr("Multi Stereo");
    default: return {};
    }
}

EMediaModel GetMediaModelOfLayout(EChannelLayout layout)
{
    if (layout == Any)
        return kMediaModelUniversal;
    if (layout == Mono)
        return kMediaModelMono;
    if (layout == Stereo)
        return kMediaModelStereo;
    if (IsDvdAudioLayout(layout))
        return kMediaModelDvdAudio;
    if (IsSurroundLayout(layout))
        return kMediaModelSurround;
    if (IsAmbisonicsLayout(layout))
        return kMediaModelAmbisonics;
    if (IsMultiMonoLayout(layout))
        return kMediaModelMultiMono;
    return IsMultiStereoLayout(layout) ? kMediaModelMultiStereo : kMediaModelNone;
}

std::vector<TLayoutChoice> GetLayoutsOfMediaModel(EMediaModel model, int minimumChannels, bool grouped)
{
    std::vector<TLayoutChoice> choices;
    for (EChannelLayout layout : GetAllLayoutIds()) {
        // Any is left out, so the universal model, which has no other layout, gives an empty list.
        const bool offered = layout != Any && (!IsDvdAudioLayout(layout) || layout <= kLastOfferedDvdAudio);
        const int channelCount = GetLayoutChannelCount(layout);
        if (offered && GetMediaModelOfLayout(layout) == model && channelCount >= minimumChannels)
            choices.push_back({layout, channelCount});
    }
    if (grouped) {
        // A stable sort keeps layouts of equal channel count in the order of GetAllLayoutIds.
        std::ranges::stable_sort(choices, {}, &TLayoutChoice::channelCount);
        if (model == kMediaModelDvdAudio || model == kMediaModelSurround)
            InsertHeaders(choices);
    }
    return choices;
}

EChannelLayout GetDefaultLayoutOfMediaModel(EMediaModel model, int channelCount)
{
    const int count = std::min(channelCount, kMaxChannels);
    switch (model) {
    case kMediaModelUniversal: return Any;
    case kMediaModelMono: return Mono;
    case kMediaModelStereo: return Stereo;
    case kMediaModelDvdAudio: return DefaultDvdAudioLayout(count);
    case kMediaModelSurround: return DefaultSurroundChoice(count);
    // The comparison is by id: a result below the Ambisonics range is raised to its first layout.
    case kMediaModelAmbisonics: return std::max(AmbisonicsLayoutForChannelCount(count), FirstAmbisonics);
    case kMediaModelMultiMono: return MultiMonoLayout(std::max(count, 3));
    // Six channels give three pairs; an odd count, or one below 4, gives the first multi-stereo
    // layout.
    case kMediaModelMultiStereo: return count >= 4 && count % 2 == 0 ? MultiStereoLayout(count / 2) : FirstMultiStereo;
    default: return None;
    }
}

EMediaModel ConvertOldMontageMode(int mode, TChannelConfig& channels)
{
    switch (mode) {
    case kEightChannelMode: channels.AssignLayout(MultiMonoLayout(8)); return kMediaModelMultiMono;
    case kDvdAudioMode: channels.AssignLayout(OfferedDvdAudioLayout(channels.layout)); return kMediaModelDvdAudio;
    default: return kMediaModelStereo;
    }
}
