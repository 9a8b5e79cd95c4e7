
/*
 * Works out how many files an output is split into and which input channels each of them receives.
 * CountFiles gives the number, then AssignFileChannels runs once for each index, in rising order,
 * and is handed the sum of the channels that the earlier files took. It rewrites the format, the
 * channel setup and the name it is given, so each call needs fresh copies, as
 * CollectSplitOutputFileNames makes them.
 */
#include "audio/files/output/file_output_task.h"
#include "audio/files/registry/fio_plugin.h"
#include "audio/files/registry/fio_registry.h"
#include "audio/files/settings/format_selection.h"
#include "audio/values/channels/channel_layouts.h"
#include "base/core/exception.h"

#include <QCoreApplication>

#include <bit>

namespace {

QString Translate(const char* text)
{
    return QCoreApplication::translate("QFile", text);
}

// The channels per file that a split choice gives; the whole input for the others.
int SplitFileCount(EChannelChoice choice, const TChannelConfig& input)
{
    // The result is a number of files, and a choice that does not split gives 1.
    switch (choice) {
    case EChannelChoice::DualMono: return 2;
    case EChannelChoice::MultiMono: return input.count;
    case EChannelChoice::MultiStereoMono:
        if (input.layout == EChannelLayout::Unclassified) {
            int files = 0;
            // Each pair of neighbouring mask bits with at least one bit set makes a file. The mask
            // 0x17 has the pairs 11, 01 and 01 and gives 3. AssignFileChannels walks the mask in
            // the same way, so the two loops must stay in step.
            for (int bit = 0; bit < 64; bit += 2)
                files += (input.mask >> bit & 3) != 0;
            return files;
        }
        return int(GetLayoutGroups(input.layout).size());
    case EChannelChoice::MultiStereo: return input.count / 2;
    default: return 1;
    }
}

} // namespace

int TFileOutputTask::CountFiles(const TAudioFileFormatConfig& format, const TChannelConfig& input)
{
    const EChannelChoice choice = format.channelChoice;
    // The encoder is asked with the real input count only for the multichannel choice; the others
    // ask with 2. An answer of 3 or more means one multichannel file, whatever split was chosen.
    const int encoded = format.GetEncoderChannelCount(choice == EChannelChoice::MultiChannel ? input.count : 2);
    if (encoded >= 3)
        return 1;
    return SplitFileCount(choice, input);
}

// Returns the channels of file `index`. On return `channelMap[i]` holds the input channel that
// feeds channel i of the file, or -1 for none. Throws TException when the encoder cannot take the
// input.
int TFileOutputTask::AssignFileChannels(const TChannelConfig& input, int count, int index,
                                        TAudioFileFormatConfig& format, TChannelConfig& fileChannels, TFileName& name,
                                        std::array<int, 64>& channelMap, int earlierChannels)
{
    TFormatChoice& choice = format;
    // The map starts as identity, which is what a single file keeps.
    for (int i = 0; i < 64; ++i)
        channelMap[size_t(i)] = i;
    if (count < 2) {
        const int encoded =
            format.GetEncoderChannelCount(choice.channelChoice == EChannelChoice::MultiChannel ? input.count : 2);
        // For one or two channels the encoder's answer is returned as it is, with `fileChannels`
        // and `name` untouched.
        if (encoded <= 2)
            return encoded;
        if (encoded != input.count) {
            const QString text =
                Translate("The selected file encoding method requires %1 audio channels as input!").arg(encoded);
            TException::ThrowUnless(true, text);
            throw TException({}, 0);
        }
        // A montage encoder of five surround channels and a subwoofer takes them only in that layout.
        if (choice.encoding == EFileType(10) && input.layout != EChannelLayout::Surround5_1) {
            TException::ThrowUnless(true, Translate("You need to set the Audio Montage in mode \"%1\"")
                                              .arg(GetLayoutDisplayName(EChannelLayout::Surround5_1)));
            throw TException({}, 0);
        }
        return encoded;
    }

    QString suffix;
    int channels = 1;
    // Clears the whole map before it sets the first two entries, so no identity entry from above
    // survives in a split file.
    const auto single = [&](int first, int second) {
        channelMap.fill(-1);
        channelMap[0] = first;
        channelMap[1] = second;
    };
    switch (choice.channelChoice) {
    case EChannelChoice::DualMono:
        // Index 0 takes the left channel and index 1 the right. The choice then becomes mono,
        // because from here on the format describes this one file and not the split; the other
        // cases do the same.
        single(index, -1);
        suffix = GetChannelFileSuffix(EChannelLayout::Stereo, index == 0 ? ESpeaker::L : ESpeaker::R, false);
        choice.channelChoice = EChannelChoice::MonoMix;
        break;
    case EChannelChoice::MultiStereo:
        // After two stereo files `earlierChannels` is 4, so the third takes channels 4 and 5 and
        // gets the suffix "3".
        single(earlierChannels, earlierChannels + 1);
        suffix = QString::number(index + 1);
        channels = 2;
        choice.channelChoice = EChannelChoice::Stereo;
        break;
    case EChannelChoice::MultiStereoMono: {
        if (input.layout == EChannelLayout::Unclassified) {
            // The mask two bits at a time: each pair with a set bit is a file of one or two channels.
            int seen = 0;
            int files = 0;
            for (int bit = 0; bit < 64; bit += 2) {
                const bool low = input.mask & (uint64_t(1) << bit);
                const bool high = input.mask & (uint64_t(1) << (bit + 1));
                if (!low && !high)
                    continue;
                // `seen` counts the set bits below the current pair and so gives the input
                // channel, while `files` counts the pairs in use. With mask 0x17, index 1 meets
                // its pair at `seen` 2 and takes channel 2 alone; index 2 finds `seen` at 3 and
                // takes channel 3.
                if (files++ == index) {
                    single(seen, low && high ? seen + 1 : -1);
                    channels = low && high ? 2 : 1;
                }
                seen += int(low) + int(high);
            }
            suffix = GetChannelFileSuffix(input.layout, ESpeaker::FirstGeneric, true) + QString::number(index + 1);
            choice.channelChoice = channels == 1 ? EChannelChoice::MonoMix : EChannelChoice::Stereo;
            break;
        }
        const TChannelGroups groups = GetLayoutGroups(input.layout);
        channels = index < groups.size() ? groups[index].size : 0;
        const TSpeakerMap speakers = input.GetFullSpeakerMap();
        const TSpeakerMap group = GetLayoutSpeakerList(index, input.layout);
        // Speakers are looked up by their place in the input, since a group need not be made of
        // neighbouring channels. A group with one speaker gives -1 for the second entry.
        const auto position = [&](int i) { return i < group.GetCount() ? speakers.IndexOf(group[i]) : -1; };
        single(position(0), position(1));
        suffix = GetChannelFileSuffix(input.layout, group.IsEmpty() ? ESpeaker::None : group[0], true);
        choice.channelChoice = channels == 1 ? EChannelChoice::MonoMix : EChannelChoice::Stereo;
        break;
    }
    default: {
        const TSpeakerMap speakers = input.GetSpeakerMap();
        single(index, -1);
        suffix = GetChannelFileSuffix(input.layout, speakers[index], false);
        choice.channelChoice = EChannelChoice::MonoMix;
        break;
    }
    }
    fileChannels.count = channels;
    // Sets the lowest `channels` bits: 1 gives 1 and 2 gives 3. A shift by 64 would be undefined,
    // hence the separate case.
    fileChannels.mask = channels >= 64 ? ~uint64_t(0) : (uint64_t(1) << channels) - 1;
    fileChannels.UpdateLayout();
    if (!name.IsEmpty() && !suffix.isEmpty())
        name.AddSuffix(TWString(suffix), true);
    return channels;
}

// A negative `index` collects the names of all active formats, another value only those of that
// entry. When it returns false, names appended before the failure are still in the list.
bool TAudioFileFormatSelection::CollectSplitOutputFileNames(const TFileName& base, QVector<TFileName>& names,
                                                            const TChannelConfig& input, int index)
{
    for (auto [entry, format] : ActiveFormats()) {
        if (index >= 0 && entry != index)
            continue;
        const int files = TFileOutputTask::CountFiles(*format, input);
        int channels = 0;
        for (int j = 0; j < files; ++j) {
            // The copy matters: the call below turns a split choice into mono or stereo, and the
            // next file must still see the split.
            TAudioFileFormatConfig copy = *format;
            TFileName name = GetOutputFileName(base, entry);
            TChannelConfig fileChannels = input;
            std::array<int, 64> map{};
            try {
                // The call receives the sum without this file, and its result is added afterwards.
                // The sum starts again at 0 for each format.
                channels +=
                    TFileOutputTask::AssignFileChannels(input, files, j, copy, fileChannels, name, map, channels);
            } catch (const TException&) {
                return false;
            }
            names.append(name);
        }
    }
    return true;
}
