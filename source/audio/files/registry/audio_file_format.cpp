/*
 * Fills an audio file format from a file type and encoding or from a stored format choice, and
 * translates file properties into a sample pattern. The constructors and AssignFromConfig go
 * through SetEncoding, which keeps the encoding, its module and the format key in step. In the
 * properties a negative channel count means that the number is still open, and the pattern
 * conversion honours that.
 */
#include "audio/files/registry/audio_file_format.h"

#include "audio/files/registry/file_types.h"
#include "audio/files/registry/fio_registry.h"
#include "audio/files/registry/format_choice.h"
#include "audio/values/sample_pattern.h"
#include "qtx/tool/desktop/app_folders.h"

namespace {

const FIO_TPluginInfo* ModuleOf(EFileType encoding)
{
    return encoding == EFileType::None ? nullptr : FindFioPluginById(encoding);
}

int ChannelsOfChoice(EChannelChoice choice)
{
    using enum EChannelChoice;
    switch (choice) {
    case Left:
    case Right:
    case MonoMix:
    case MonoMixMinus3dB:
    case MonoMixMinus6dB: return 1;
    case MultiMono:
    case MultiStereoMono:
    case MultiStereo: return -1;
    default: return 2;
    }
}

/// The smallest depth that holds the bits.
int DepthCodeOfBits(int bits)
{
    // Negative depths are not rounded up: -64 stays, and any other becomes -32.
    if (bits < 0)
        return bits == -64 ? -64 : -32;
    // For example, 12 bits give 16 and 17 give 20; anything above 24 gives 32.
    for (int depth : {8, 16, 20, 24}) {
        if (bits <= depth)
            return depth;
    }
    return 32;
}

uint32_t SampleFormatOf(const TFIO_FileProperties& properties, EFileType encoding)
{
    // The encodings with a fixed format are settled before the bit depth is looked at, so A-law
    // with 0 bits is still A-law.
    if (encoding == EFileType::MuLaw || (encoding == EFileType::Au && properties.bits == 8))
        return kFormatMuLaw;
    if (encoding == EFileType::ALaw)
        return kFormatALaw;
    if (properties.bits == 0)
        return kFormatNotPcm;
    const bool bigEndian = properties.flags & kFioBigEndian;
    return GetSampleFormatFromDescription(DepthCodeOfBits(properties.bits), bigEndian, !bigEndian);
}

} // namespace

TAudioFileFormat::TAudioFileFormat(EFileType type, EFileType encodingId) : fileType(type)
{
    // Must come first, as the test below reads the module and encoding that it sets.
    SetEncoding(encodingId, ModuleOf(encodingId));
    if (!module && IsBigEndianFileType(encoding))
        properties.flags = kFioBigEndian;
}

TAudioFileFormat::TAudioFileFormat(EFileType type, const FIO_TPluginInfo* encodingModule) : fileType(type)
{
    // The module is dereferenced, so it must not be null.
    SetEncoding(encodingModule->typeId, encodingModule);
}

TAudioFileFormat::TAudioFileFormat(const TFormatChoice& config)
{
    AssignFromConfig(config, false);
}

void TAudioFileFormat::AssignFromConfig(const TFormatChoice& config, bool dropAttributes)
{
    fileType = config.fileType;
    // Clears the blocks that dropAttributes leaves unassigned. It has to precede SetEncoding,
    // which stores the module in these properties.
    properties = {};
    SetEncoding(config.encoding, ModuleOf(config.encoding));

    properties.channels = ChannelsOfChoice(config.channelChoice);
    properties.sampleRate = config.sampleRate;
    properties.bits = config.bits;
    properties.encoderBlock = config.encoderBlock;
    if (!dropAttributes) {
        properties.attributeBlock = config.attributeBlock;
        properties.metadataBlock = config.metadataBlock;
    }
}

void TAudioFileFormat::SetEncoding(EFileType encodingId, const FIO_TPluginInfo* encodingModule)
{
    encoding = encodingId;
    module = properties.module = encodingModule;
    key = GetFormatKey(module, encoding);
}

// Channels, sample rate, bits and the encoder block are not compared, so formats that differ only
// there count as the same.
bool IsSameFormat(const TAudioFileFormat& first, const TAudioFileFormat& second)
{
    return first.encoding == second.encoding && first.fileType == second.fileType &&
           first.properties.attributeBlock == second.properties.attributeBlock &&
           first.properties.metadataBlock == second.properties.metadataBlock && first.options == second.options;
}

void PropertiesToSamplePattern(const TFIO_FileProperties& properties, TSamplePattern* out, EFileType encoding)
{
    // The count goes in before the mask: a MultiMono choice arrives as -1, and the full mask is
    // then set on top.
    out->channels.SetCount(properties.channels);
    if (properties.channels < 0) {
        // The count is still open, so no channel is ruled out.
        out->channels.mask = UINT64_MAX;
    }
    out->sampleRate = properties.sampleRate;
    out->sampleFormat = TSampleFormat(SampleFormatOf(properties, encoding));
}

TFileName GetFormatPresetFolder()
{
    return GetAppFolderFile("Presets/AudioFileFormat/Master");
}
