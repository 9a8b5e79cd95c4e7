// Adapting a format setting to the audio that it writes, and the values that writers derive from it.

#include "audio/files/registry/audio_file_format_config.h"
#include "audio/files/registry/fio_plugin.h"
#include "audio/files/settings/format_choice_list.h"
#include "audio/values/channels/channel_config.h"
#include "audio/values/sample_pattern.h"
#include "base/logging/log.h"
#include "documents/audio_object.h"
#include "wave/document/wave.h"

#include <cmath>
#include <cstdlib>

namespace {

using enum EFileType;
using enum EChannelChoice;

// These three choices have no fixed channel count per file. ChannelsForModule answers -1 for them,
// while MakeFileProperties and FramesForFileSize fall back on the count that their caller passes
// in.
bool IsSplitChoice(EChannelChoice choice)
{
    return choice == MultiMono || choice == MultiStereoMono || choice == MultiStereo;
}

// The sign carries the sample kind: 32-bit floating point gives -32, 32-bit integer gives 32.
// WordOfDepth and the depth list use the same convention, so take std::abs before using a depth as
// a width.
int DepthOf(const TSamplePattern& pattern)
{
    return (pattern.sampleFormat.format & kFloat) ? -pattern.sampleFormat.size : pattern.sampleFormat.size;
}

// ResolveFromDocument lets an attribute block pass between these encodings even when file type and
// encoding both differ.
bool IsWavLike(EFileType encoding)
{
    return encoding == Wav || encoding == Mp3 || encoding == Aac;
}

/// The word of integer or floating-point samples of that depth.
uint32_t WordOfDepth(int bits, bool bigEndian)
{
    if (bits < 0) {
        // Every other negative depth is taken as 32-bit floating point.
        if (bits == -64)
            return bigEndian ? 0x80112 : 0x80111;
        return bigEndian ? 0x40112 : 0x40111;
    }
    // Integer depths round up to the next word, so 12 gives the 16-bit word. A depth of 0 also
    // lands here and gives the 8-bit one.
    if (bits < 9)
        return bigEndian ? 0x2104 : 0x2108;
    if (bits < 17)
        return bigEndian ? 0x8106 : 0x8105;
    if (bits < 21)
        return bigEndian ? 0x10206 : 0x10205;
    if (bits <= 24)
        return bigEndian ? 0x20106 : 0x20105;
    return bigEndian ? 0x40106 : 0x40105;
}

/// The depth that a sample-format word names, or 0.
int32_t DepthOfWord(uint32_t word)
{
    if (word & kSize8)
        return 8;
    if (word & kSize16)
        return 16;
    if (word & kSize20)
        return 20;
    if (word & kSize24)
        return 24;
    // The floating-point test must come before the plain 32-bit one below, which would otherwise
    // report such a word as integer 32. A 64-bit word without the floating-point flag gives 0.
    if ((word & kSize32) && (word & kFloat))
        return -32;
    if ((word & kSize64) && (word & kFloat))
        return -64;
    if (word & kSize32)
        return 32;
    return 0;
}

// Matches exact depths and knows little-endian words alone. Unlike WordOfDepth it does not round:
// 22 gives the 16-bit default here, but the 24-bit word there.
uint32_t WordOfChosenDepth(int32_t bits)
{
    switch (bits) {
    case 8: return 0x2108;
    case 20: return 0x10205;
    case 24: return 0x20105;
    case 32: return 0x40105;
    case -32: return 0x40111;
    case -64: return 0x80111;
    default: return 0x8105;
    }
}

int32_t ChannelsForModule(EChannelChoice choice, int32_t channels)
{
    if (IsMonoChoice(choice))
        return 1;
    if (choice == Stereo || choice == DualMono)
        return 2;
    // -1 tells the module that the choice fixes no count. The mono and stereo choices above
    // override the given count, so 6 channels with Stereo are presented as 2.
    if (IsSplitChoice(choice))
        return -1;
    return channels;
}

} // namespace

// Works in a fixed order: a MatchSource type is settled first, because the metadata test below
// compares against the final file type and encoding. A null or foreign document is accepted; it
// yields WAV for MatchSource and leaves channels, depth and rate alone.
void TAudioFileFormatConfig::ResolveFromDocument(QObject* document, bool validate)
{
    auto* wave = qobject_cast<TWave*>(document);
    if (fileType == MatchSource) {
        // Both fields take the encoding of the wave, not its file type.
        fileType = encoding = wave ? wave->Content().fileFormat.encoding : Wav;
        Resolve();
    }
    // Cleared before the early return, so an inheriting setting without a suitable wave ends with
    // an empty block. Policies above kMetadataInherit keep the block they have.
    if (metadataPolicy <= kMetadataInherit)
        attributeBlock.clear();
    auto* audio = qobject_cast<TAudioObject*>(document);
    if (!audio)
        return;
    const TSamplePattern& pattern = audio->GetSamplePattern();
    if (metadataPolicy == kMetadataInherit && wave) {
        const TAudioFileFormat& own = wave->Content().fileFormat;
        // The block is copied if the wave is untitled, shares the file type or the encoding, or if
        // both encodings are WAV-like. Otherwise it stays empty.
        if (wave->IsUntitled() || own.fileType == fileType || own.encoding == encoding ||
            (IsWavLike(own.encoding) && IsWavLike(encoding)))
            attributeBlock = own.properties.attributeBlock;
    }
    // TODO(montage): a montage lends its own metadata to the WAV, MP3 and AAC files that it writes.
    if (followChannels) {
        // One channel gives MonoMix whatever was chosen. Two channels keep DualMono and turn the
        // rest into Stereo. Other counts keep a split choice or MultiChannel and replace the rest
        // with MultiChannel.
        const int n = pattern.channels.count;
        if (n == 1)
            channelChoice = MonoMix;
        else if (n == 2 && channelChoice != DualMono)
            channelChoice = Stereo;
        else if (n != 2 && !IsSplitChoice(channelChoice) && channelChoice != MultiChannel)
            channelChoice = MultiChannel;
    }
    if (followBits)
        bits = DepthOf(pattern);
    if (followSampleRate)
        sampleRate = pattern.sampleRate;
    // No list is requested, so the pass merely corrects the setting against the pattern.
    if (validate)
        BuildChoiceList(fileType, encoding, &pattern, {}, true);
}

// Lets the document adapt the setting first, then replaces followed or unset values with those of
// the actual stream, and finally validates against a pattern built from that stream.
void TAudioFileFormatConfig::UpdateFromContext2(QObject* document, int32_t channels, int32_t rate, int32_t formatWord,
                                                const TChannelConfig& channelConfig)
{
    // Validation is held back because the stream's values are not applied yet; the BuildChoiceList
    // call at the end does it once.
    ResolveFromDocument(document, false);
    auto* audio = qobject_cast<TAudioObject*>(document);
    // TODO(montage): a montage renders 32-bit floating-point samples whatever its sources hold.
    uint32_t word = uint32_t(std::max(formatWord, 0));
    if (bits == 0 || followBits) {
        if (formatWord > 0) {
            // A word that names no known depth leaves bits as the document step set it.
            if (const int32_t depth = DepthOfWord(uint32_t(formatWord)))
                bits = depth;
        } else if (audio) {
            bits = DepthOf(audio->GetSamplePattern());
            word = WordOfDepth(bits, false);
        } else {
            LOG_NO_GO_ZONE_ONCE() << "default";
            bits = 16;
        }
    } else {
        // An explicit depth is kept. The word describes the input, so the stream's own word wins
        // and the chosen depth merely stands in for it.
        word = formatWord > 0 ? uint32_t(formatWord) : WordOfChosenDepth(bits);
    }
    if (sampleRate == 0 || followSampleRate)
        sampleRate = rate;
    // Counts other than 1 and 2 replace nothing but FollowSource here. When channels are followed,
    // ChooseChannels later turns a leftover mono or stereo choice into MultiChannel for 3 or more
    // channels.
    if (channelChoice == FollowSource || followChannels) {
        if (channels == 2 && channelChoice != DualMono)
            channelChoice = Stereo;
        else if (channels == 1 && channelChoice != MultiChannel)
            channelChoice = MonoMix;
        else if (channels != 1 && channels != 2 && channelChoice == FollowSource)
            channelChoice = MultiChannel;
    }

    TSamplePattern input;
    input.sampleFormat = TSampleFormat(word);
    // A filled configuration takes precedence over the bare channel count.
    if (channelConfig.count != 0) {
        input.channels = channelConfig;
    } else {
        input.channels.count = std::max(channels, 0);
        // Sets one bit per channel from the lowest up, so 6 channels give 0x3F. Shifting a 64-bit
        // value by 64 is undefined, hence the separate case for 64 and more.
        input.channels.mask = channels >= 64 ? ~uint64_t(0) : channels > 0 ? (uint64_t(1) << channels) - 1 : 0;
        input.channels.layout = EChannelLayout::Unclassified;
        input.channels.UpdateLayout();
        input.channels.interleaved = false;
    }
    input.sampleRate = rate;
    BuildChoiceList(fileType, encoding, &input, {}, true);
}

// The hint counts for choices other than mono and Stereo; -1 stands for no hint and gives a stereo
// layout.
TSamplePattern TAudioFileFormatConfig::GetSamplePattern(int32_t layoutHint) const
{
    TSamplePattern pattern;
    EChannelLayout layout = layoutHint == -1 ? EChannelLayout::Stereo : EChannelLayout(layoutHint);
    if (IsMonoChoice(channelChoice))
        layout = EChannelLayout::Mono;
    else if (channelChoice == Stereo)
        layout = EChannelLayout::Stereo;
    pattern.channels = TChannelConfig{0, 0, EChannelLayout::Unclassified, true};
    pattern.channels.UpdateLayout();
    pattern.channels.AssignLayout(layout);
    pattern.sampleRate = sampleRate;

    uint32_t word = 0;
    if (encodingRecord) {
        // With a module the byte order comes from its flags; without one it follows from the
        // encoding. The companded words below are thus reached only without a module, and 8-bit Au
        // counts as mu-law there.
        word = WordOfDepth(bits, encodingRecord->flags & kFioBigEndian);
    } else if (encoding == MuLaw || (encoding == Au && bits == 8)) {
        word = kFormatMuLaw;
    } else if (encoding == ALaw) {
        word = kFormatALaw;
    } else {
        word = WordOfDepth(bits, IsBigEndianFileType(encoding));
    }
    pattern.sampleFormat = TSampleFormat(word);
    return pattern;
}

// A channelsPerFile below 1 means that the count is not known. The choice then decides: 1 for
// mono, 2 by default, and the given value passed through for split choices.
TFIO_FileProperties TAudioFileFormatConfig::MakeFileProperties(int32_t channelsPerFile) const
{
    TFIO_FileProperties properties;
    const int32_t encoded = channelsPerFile >= 1 ? GetEncoderChannelCount(channelsPerFile) : 0;
    // A module that does not say how many channels it encodes writes those that it is given.
    if (channelsPerFile >= 1)
        properties.channels = encoded ? encoded : channelsPerFile;
    else if (IsMonoChoice(channelChoice))
        properties.channels = 1;
    else if (IsSplitChoice(channelChoice))
        properties.channels = channelsPerFile;
    else
        properties.channels = 2;
    properties.sampleRate = sampleRate;
    properties.bits = bits;

    if (encodingRecord) {
        TFIO_FileProperties depthOnly;
        depthOnly.bits = bits;
        // The module is asked twice. The container flag comes from a query that carries the depth
        // alone, the byte order and 8-bit sign flags from one that also carries channels and rate.
        // The masks keep its other flags out.
        properties.flags = encodingRecord->FlagsFor(depthOnly) & kFioPcmContainer;
        properties.flags |= encodingRecord->FlagsFor(properties) & (kFioBigEndian | kFioUnsigned8);
    } else {
        switch (encoding) {
        case RawLittleEndian:
        case Wav:
        case MuLaw:
        case ALaw:
        case Wave64: properties.flags = kFioPcmContainer; break;
        case RawBigEndian:
        case Aiff:
        case Au:
        case SoundDesigner2: properties.flags = kFioPcmContainer | kFioBigEndian; break;
        default: break;
        }
        // WAV stores 8-bit samples unsigned.
        if (encoding == Wav && bits == 8)
            properties.flags |= kFioUnsigned8;
    }
    properties.encoderBlock = encoderBlock;
    properties.attributeBlock = attributeBlock;
    properties.metadataBlock = metadataBlock;
    properties.module = encodingRecord;
    return properties;
}

// Returns 0 when there is no module or it lacks GetValue, which MakeFileProperties reads as a cue
// to use its own count.
int32_t TAudioFileFormatConfig::GetEncoderChannelCount(int32_t channels) const
{
    if (!encodingRecord || !encodingRecord->GetValue)
        return 0;
    TFIO_FileProperties properties;
    properties.channels = ChannelsForModule(channelChoice, channels);
    properties.sampleRate = sampleRate;
    properties.bits = bits;
    properties.encoderBlock = encoderBlock;
    properties.module = encodingRecord;
    int32_t answer = 0;
    // A module is foreign code; whatever it throws stops at this border.
    try {
        answer = int32_t(encodingRecord->GetValue(EFioValue::EncodedChannels, &properties));
        // A module without an opinion is taken to write the count it was asked about. EncoderCan
        // may then adjust that count in place; the null rate pointer limits the question to
        // channels.
        if (answer == 0)
            answer = properties.channels;
        if (encodingRecord->EncoderCan)
            encodingRecord->EncoderCan(nullptr, &answer);
    } catch (...) {
        LOG_UNEXPECTED() << "format module threw";
    }
    return answer;
}

// Estimates the uncompressed length, then corrects it by the module's ratio. For 176400 bytes of
// 16-bit stereo, 176400 * 8 / (2 * 16) gives 44100 frames.
int64_t TAudioFileFormatConfig::FramesForFileSize(int64_t bytes, int32_t channels, bool useGivenChannels) const
{
    int32_t count = 2;
    if (useGivenChannels)
        count = channels > 0 ? channels : 2;
    else if (IsMonoChoice(channelChoice))
        count = 1;
    else if (channelChoice == Stereo || channelChoice == DualMono)
        count = 2;
    else if (IsSplitChoice(channelChoice) || channelChoice == MultiChannel)
        count = channels > 0 ? channels : 2;

    int32_t width = std::abs(bits);
    // An unset depth counts as 16 bits, and 20-bit samples occupy three whole bytes.
    if (bits == 0)
        width = 16;
    else if (width == 20)
        width = 24;
    double frames = double(bytes) * 8.0 / (double(count) * width);

    if (encodingRecord && encodingRecord->GetValue) {
        TFIO_FileProperties properties;
        properties.channels = count;
        properties.sampleRate = sampleRate;
        properties.bits = bits;
        properties.encoderBlock = encoderBlock;
        properties.module = encodingRecord;
        try {
            const double ratio = encodingRecord->GetValue(EFioValue::CompressionRatio, &properties);
            // The ratio is encoded size over plain size: 0.25 turns 44100 frames into 176400.
            // After a zero ratio or an exception the uncompressed estimate stands.
            if (ratio != 0)
                frames /= ratio;
        } catch (...) {
            LOG_UNEXPECTED() << "format module threw";
        }
    }
    return int64_t(frames);
}
