/*
 * Works out what a channel choice writes for a given channel configuration: whether the files are
 * mono, how many there are and what they are called. Counting and naming are separate switches
 * over the same choices, so a change to how a choice splits its channels concerns both. The stereo
 * and mono split takes its groups from the layout table in either case, while dual mono takes its
 * suffixes from the program's naming rules. The rest lists file extensions per type, from a
 * module's own list or from built-in ones.
 */
#include "audio/files/settings/channel_output_files.h"

#include "audio/files/registry/audio_file_format.h"
#include "audio/files/registry/fio_plugin.h"
#include "audio/files/settings/file_name_union_parser.h"
#include "audio/values/channels/channel_config.h"
#include "audio/values/channels/channel_layouts.h"
#include "audio/values/channels/layout_table.h"
#include "base/file_names/file_name_list.h"
#include "base/logging/log.h"
#include "base/strings/split.h"

namespace {

using enum EChannelChoice;

/// The speaker groups of the layout, or none for a layout that the table lacks.
std::vector<TSpeakerMap> SpeakerGroups(EChannelLayout layout)
{
    std::vector<TSpeakerMap> groups;
    // The table answers a layout it lacks with the entry for None, so that answer counts as a miss
    // unless None itself was asked for.
    if (GetLayoutEntry(layout).id == EChannelLayout::None && layout != EChannelLayout::None)
        return groups;
    // The number of groups is not known beforehand; the first empty speaker list ends the loop.
    // Every group returned therefore has at least one speaker, which makes group[0] valid for
    // callers.
    for (int group = 0;; ++group) {
        TSpeakerMap speakers = GetLayoutSpeakerList(group, layout);
        if (speakers.GetCount() == 0)
            break;
        groups.push_back(std::move(speakers));
    }
    return groups;
}

void AppendWithSuffix(TFileNameList& names, const TFileName& name, const QString& suffix)
{
    // The suffix goes onto a copy, so each call starts from the plain name: take1.wav is followed
    // by take2.wav, not take12.wav.
    TFileName named = name;
    named.AddSuffix(TWString(suffix), true);
    names.Append(named);
}

} // namespace

bool OutputsMonoFiles(EChannelChoice choice)
{
    switch (choice) {
    case Left:
    case Right:
    case MonoMix:
    case MonoMixMinus3dB:
    case MonoMixMinus6dB:
    case DualMono:
    case MultiMono: return true;
    case Stereo:
    // This choice can write mono files too, but not every file is mono, so the answer is false.
    case MultiStereoMono:
    case MultiChannel:
    case MultiStereo: return false;
    default: LOG_NO_GO_ZONE_ONCE() << "default"; return true;
    }
}

int32_t CountOutputFiles(EChannelChoice choice, const TChannelConfig& channels, int32_t& monoFiles)
{
    switch (choice) {
    case DualMono: monoFiles = 2; return 2;
    case MultiMono: monoFiles = channels.count; return channels.count;
    case MultiStereoMono: {
        int32_t stereo = 0, mono = 0;
        // Exactly two speakers make a stereo file and any other group counts as mono. Groups of 2,
        // 1, 1 and 2 speakers give two stereo and two mono files, four in all.
        for (const TSpeakerMap& group : SpeakerGroups(channels.layout))
            ++(group.GetCount() == 2 ? stereo : mono);
        monoFiles = mono;
        return stereo + mono;
    }
    // An odd count is rounded up: its last channel gets a file of its own.
    case MultiStereo: return (channels.count + 1) / 2;
    default: monoFiles = IsMonoChoice(choice) ? 1 : 0; return 1;
    }
}

void BuildChannelFileNames(const TFileName& name, TFileNameList& names, EChannelChoice choice,
                           const TChannelConfig& channels)
{
    // The caller's list may already hold names, so the fallback at the end compares counts instead
    // of testing for an empty list.
    const int before = names.Count();
    const int count = channels.count;
    switch (choice) {
    case DualMono:
        // Channel 0 is left and 1 is right, as userFileNameSuffix expects.
        for (int channel : {0, 1})
            AppendWithSuffix(names, name, userFileNameSuffix(FileNameUnionParser(), channel, {}));
        break;
    case MultiMono:
        // A single channel needs nothing to tell its file apart, so the name stays without a
        // suffix.
        if (count == 1) {
            names.Append(name);
            break;
        }
        for (int channel = 0; channel < count; ++channel) {
            const TSpeakerMap speakers = channels.GetSpeakerMap();
            // The channel count can exceed the speaker map; such a channel passes 255 in place of
            // a speaker instead of reading past the map's end.
            const ESpeaker speaker = channel < speakers.GetCount() ? speakers[channel] : ESpeaker(255);
            AppendWithSuffix(names, name, GetChannelFileSuffix(channels.layout, speaker, false));
        }
        break;
    case MultiStereoMono: {
        const std::vector<TSpeakerMap> groups = SpeakerGroups(channels.layout);
        if (groups.size() == 1) {
            names.Append(name);
            break;
        }
        for (const TSpeakerMap& group : groups)
            AppendWithSuffix(names, name, GetChannelFileSuffix(channels.layout, group[0], true));
        break;
    }
    case MultiStereo:
        if (count == 2 || count == 3) {
            names.Append(name);
            break;
        }
        // An odd count of five or more leaves its last channel out, as the writer does.
        for (int file = 1; count >= 4 && file <= count / 2; ++file)
            AppendWithSuffix(names, name, QString::number(file));
        break;
    default: break;
    }
    // Serves the choices that write one file, and the cases above that added no name.
    if (names.Count() == before)
        names.Append(name);
}

bool ListFileTypeExtensions(const char* list, EFileType fileType, std::vector<TAString>& out,
                            const QByteArray& encoderBlock)
{
    const size_t before = out.size();
    const auto append = [&](std::initializer_list<const char*> extensions) {
        for (const char* extension : extensions)
            out.emplace_back(extension);
    };
    using enum EFileType;
    // WAV comes first, so a list passed for it is ignored.
    if (fileType == Wav) {
        append({"wav", "bwf", "amb", "ambix"});
    } else if (list && *list) {
        std::vector<TAString> pieces;
        SplitStringA(pieces, list, "|;,", true, false);
        out.insert(out.end(), pieces.begin(), pieces.end());
        // That encoder setting writes an MP4 container.
        if (fileType == Aac && encoderBlock.size() == 24) {
            // Drops just the pieces that this call added; extensions the caller had collected
            // before stay.
            out.resize(before);
            append({"m4a", "mp4"});
        }
    } else {
        switch (fileType) {
        case RawLittleEndian:
        case RawBigEndian: append({"raw", "bin", "pcm"}); break;
        case Aiff: append({"aif", "aiff", "snd"}); break;
        case Au: append({"au", "snd"}); break;
        case Wma: append({"wma"}); break;
        case MuLaw: append({"ulaw", "vox"}); break;
        case ALaw: append({"alaw", "vox"}); break;
        default: break;
        }
    }
    return !out.empty();
}

// Mode 1 lists what can be opened, mode 2 what can be saved, and any other value both, opening
// first. Repeats are kept: for WAV, both passes add the same four extensions.
bool TAudioFileFormat::ListExtensions(std::vector<TAString>& out, int32_t mode) const
{
    const auto extensions = [&](bool save) {
        // Without a module the list is empty, which sends ListFileTypeExtensions to its built-in
        // extensions. The returned array is a temporary that lives until the call using its
        // constData() has ended.
        return module ? (save ? module->saveExtensions : module->openExtensions).toUtf8() : QByteArray();
    };
    if (mode == 1)
        return ListFileTypeExtensions(extensions(false).constData(), fileType, out, {});
    if (mode == 2)
        return ListFileTypeExtensions(extensions(true).constData(), fileType, out, {});
    const bool found = ListFileTypeExtensions(extensions(false).constData(), fileType, out, {});
    std::vector<TAString> saved;
    if (ListFileTypeExtensions(extensions(true).constData(), fileType, saved, {}))
        out.insert(out.end(), saved.begin(), saved.end());
    return found;
}
