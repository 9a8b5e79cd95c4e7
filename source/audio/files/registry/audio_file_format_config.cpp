/*
 * Builds, compares, stores and reads back the setting that says how an audio file is written. The
 * type and encoding ids lead: Reset sets both and clears the values, the caller fills in its own,
 * and Resolve then derives the records, the key and the extension. The constructor from a format
 * and the preset reader keep that order, while the one from a sample pattern fills in its values
 * after the default setting was resolved. Attached pseudo presets mirror the encoder and attribute
 * blocks, so Reset, assignment and reading pass changes on to them.
 */
#include "audio/files/registry/audio_file_format_config.h"

#include "audio/files/registry/audio_file_format.h"
#include "audio/files/registry/file_types.h"
#include "audio/files/registry/fio_registry.h"
#include "audio/files/settings/pseudo_config.h"
#include "audio/values/sample_pattern.h"
#include "audio/values/wave_preferences.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr char kPresetTag[] = "AudioFileFormat";
constexpr char kPresetFolder[] = "Presets/AudioFileFormat/Master";

/// The first record of the type in the order of registration; none for the host's own formats.
const FIO_TPluginInfo* RecordOf(EFileType id)
{
    return id == EFileType::None ? nullptr : FindFioPluginById(id);
}

/// Older versions stored the bare 128-byte ID3 version 1 record of an MP3 file; it becomes an "id31" chunk.
QByteArray UpgradeBareId3v1(const QByteArray& block)
{
    // The chunk is the four id bytes, the length in four bytes from the lowest up, then the data:
    // 128 is stored as 80 00 00 00, and the chunk has 136 bytes.
    QByteArray chunk("id31", 4);
    const uint32_t length = uint32_t(block.size());
    for (int shift = 0; shift < 32; shift += 8)
        chunk.append(char((length >> shift) & 0xFF));
    chunk.append(block);
    // An odd length gets a zero byte behind the data that the stored length does not count, so 129
    // bytes of data make a chunk of 138.
    if (length & 1)
        chunk.append('\0');
    return chunk;
}

/// Whether a chosen value matches: both follow the source, or neither does and the values are equal.
bool SameChoice(bool follows, bool otherFollows, int32_t value, int32_t otherValue)
{
    // Values left behind in following settings do not matter: two that both follow are the same
    // even if one holds 44100 and the other 48000.
    if (follows)
        return otherFollows;
    return !otherFollows && value == otherValue;
}

/// Whether the encoding stores plain samples, so that the depth is part of the format.
bool DepthCounts(const FIO_TPluginInfo* encodingRecord, int32_t bits)
{
    // Without a record the encoding is one of the host's own, and the depth counts.
    if (!encodingRecord)
        return true;
    // The flags of a module can depend on the properties, so it is asked with this depth and
    // defaults for the rest.
    TFIO_FileProperties properties;
    properties.bits = bits;
    return encodingRecord->FlagsFor(properties) & kFioPcmContainer;
}

} // namespace

// Runs neither Reset nor Resolve; the constructors that delegate here do both, with their ids set
// in between.
TAudioFileFormatConfig::TAudioFileFormatConfig(TBare) : TAbstractPreset(kPresetTag, kPresetFolder) {}

TAudioFileFormatConfig::TAudioFileFormatConfig() : TAudioFileFormatConfig(TBare{})
{
    Reset(EFileType::Wav);
    Resolve();
}

// A big-endian pattern of 24-bit integers gives AIFF with 24 bits as an ordinary file, but WAV as
// a working file. Samples of 8 bits go to WAV in either byte order.
TAudioFileFormatConfig::TAudioFileFormatConfig(const TSamplePattern& pattern, int purpose) : TAudioFileFormatConfig()
{
    const uint32_t word = pattern.sampleFormat.format;
    const int size = pattern.sampleFormat.size;
    // The records and the key stay as the WAV resolution left them: neither type has a record.
    if ((word & kLittleEndian) || purpose == kWorkingFile || size == 8) {
        fileType = encoding = EFileType::Wav;
        extension = "wav";
    } else {
        fileType = encoding = EFileType::Aiff;
        extension = "aif";
    }
    channelChoice = EChannelChoice::MultiChannel;
    followChannels = false;
    sampleRate = pattern.sampleRate;
    followSampleRate = false;
    // The sign tells the kind of sample: 32-bit float is -32, 32-bit integer is 32.
    bits = (word & kFloat) ? -size : size;
    // Compared by magnitude because either side may be negative: 16 against a working depth of -32
    // becomes -32, while 32 stays, being no smaller.
    const int32_t working = gWavePreferences.numBitsInTempFiles;
    if (purpose == kWorkingFile && std::abs(bits) < std::abs(working))
        bits = working;
    followBits = false;
}

TAudioFileFormatConfig::TAudioFileFormatConfig(const TAudioFileFormat& format) : TAudioFileFormatConfig(TBare{})
{
    // Has to come before the values are taken over, since it clears them and the blocks.
    Reset(EFileType::Wav);
    chunkFlags = format.options;
    fileType = format.fileType;
    encoding = format.encoding;
    const TFIO_FileProperties& properties = format.properties;
    // Any count other than 1 or 2, 0 included, becomes MultiChannel.
    channelChoice = properties.channels == 1   ? EChannelChoice::MonoMix
                    : properties.channels == 2 ? EChannelChoice::Stereo
                                               : EChannelChoice::MultiChannel;
    sampleRate = properties.sampleRate;
    bits = properties.bits;
    encoderBlock = properties.encoderBlock;
    attributeBlock = properties.attributeBlock;
    // Comes last because the extension can depend on the encoder block as well as on the type.
    Resolve();
}

TAudioFileFormatConfig::TAudioFileFormatConfig(const TAudioFileFormatConfig& other)
    : TRefCounted(other), TAbstractPreset(other), TAbstractFileFormat(other), TFormatChoice(other)
{
    // The attachments of a new setting are none of its own, so assignment hands them nothing.
    attachedEncoderPreset = attachedAttributePreset = nullptr;
    *this = other;
}

TAudioFileFormatConfig::~TAudioFileFormatConfig() = default;

// Works field by field, and the copy constructor ends here too, so a new field must be added to
// the list or copies lose it. The reference count is left alone, as the holders of this object
// stay the same.
TAudioFileFormatConfig& TAudioFileFormatConfig::operator=(const TAudioFileFormatConfig& other)
{
    if (this == &other)
        return *this;
    TAbstractPreset::operator=(other);
    formatKey = other.formatKey;
    marker = other.marker;
    fileType = other.fileType;
    encoding = other.encoding;
    channelChoice = other.channelChoice;
    sampleRate = other.sampleRate;
    bits = other.bits;
    resamplingQuality = other.resamplingQuality;
    encoderBlock = other.encoderBlock;
    attributeBlock = other.attributeBlock;
    metadataBlock = other.metadataBlock;
    metadataPolicy = other.metadataPolicy;
    followChannels = other.followChannels;
    followSampleRate = other.followSampleRate;
    followBits = other.followBits;
    // Our own attachments learn of the new blocks before they are replaced by the other's.
    if (attachedEncoderPreset)
        attachedEncoderPreset->data = other.encoderBlock;
    if (attachedAttributePreset)
        attachedAttributePreset->data = other.attributeBlock;
    extension = other.extension;
    name = other.name;
    reserved = other.reserved;
    attachedEncoderPreset = other.attachedEncoderPreset;
    attachedAttributePreset = other.attachedAttributePreset;
    fileTypeRecord = other.fileTypeRecord;
    encodingRecord = other.encodingRecord;
    chunkFlags = other.chunkFlags;
    return *this;
}

// The records and the key still belong to the former ids afterwards, so Resolve has to run before
// they are used.
void TAudioFileFormatConfig::Reset(EFileType type)
{
    fileType = encoding = type;
    channelChoice = EChannelChoice::FollowSource;
    sampleRate = 0;
    bits = 0;
    resamplingQuality = -1;
    metadataPolicy = kMetadataInherit;
    followChannels = followSampleRate = followBits = true;
    encoderBlock.clear();
    if (attachedEncoderPreset)
        attachedEncoderPreset->data.clear();
    attributeBlock.clear();
    if (attachedAttributePreset)
        attachedAttributePreset->data.clear();
    metadataBlock.clear();
    // Whatever the type; Resolve corrects it.
    extension = "wav";
}

// The records are read first because the key and the extension are taken from them. The present
// extension goes in as a wish: for WAV without a module "bwf" stays, while "aif" becomes "wav".
void TAudioFileFormatConfig::Resolve()
{
    fileTypeRecord = RecordOf(fileType);
    encodingRecord = RecordOf(encoding);
    formatKey = GetFormatKey(encodingRecord, encoding);
    extension = ChooseFileExtension(extension, fileType, fileTypeRecord, EFileAccess::Write, encoderBlock);
}

int TAudioFileFormatConfig::Differs(const TAudioFileFormatConfig& other) const
{
    // Once this check has passed both sides have the same encoding, so the record of this side can
    // answer for both below.
    if (fileType != other.fileType || encoding != other.encoding)
        return kOtherKind;
    // For an encoding that does not hold plain samples, a difference in the depth alone is
    // ignored.
    if (DepthCounts(encodingRecord, bits) && !SameChoice(followBits, other.followBits, bits, other.bits))
        return kDifferent;
    if (!SameChoice(followSampleRate, other.followSampleRate, sampleRate, other.sampleRate))
        return kDifferent;
    if (!SameChoice(followChannels, other.followChannels, int32_t(channelChoice), int32_t(other.channelChoice)))
        return kDifferent;
    if (!(chunkFlags == other.chunkFlags))
        return kDifferent;
    // The attribute blocks count only from kMetadataOwnAttributes up, where they are written;
    // below that, leftovers in them make no difference.
    if (metadataPolicy <= kMetadataInherit) {
        if (other.metadataPolicy != metadataPolicy)
            return kDifferent;
    } else if (other.metadataPolicy != metadataPolicy || attributeBlock != other.attributeBlock) {
        return kDifferent;
    }
    if (std::strcmp(extension.c_str(), other.extension.c_str()) != 0)
        return kDifferent;
    if (encoderBlock != other.encoderBlock)
        return kDifferent;
    return kSame;
}

int TAudioFileFormatConfig::ap_compare(const TAbstractPreset& other, int) const
{
    // A preset of another class fails the cast and gets the same answer as a setting with another
    // type or encoding.
    const auto* theirs = dynamic_cast<const TAudioFileFormatConfig*>(&other);
    return theirs ? Differs(*theirs) : kOtherKind;
}

std::unique_ptr<TAbstractPreset> TAudioFileFormatConfig::ap_clone() const
{
    return std::make_unique<TAudioFileFormatConfig>(*this);
}

std::unique_ptr<TAbstractPreset> TAudioFileFormatConfig::ap_createDefault(int, int* status) const
{
    if (status)
        *status = 0;
    return std::make_unique<TAudioFileFormatConfig>();
}

// Goes through assignment from a fresh setting, so the name and the chunk flags are reset too, and
// attached pseudo presets receive empty blocks before they are detached.
bool TAudioFileFormatConfig::ap_resetToDefault(int, int)
{
    *this = TAudioFileFormatConfig();
    return true;
}

// The tags are those that ap_readContents asks for, and presets already stored depend on them. The
// records and the key are left out because Resolve derives them from the ids.
void TAudioFileFormatConfig::ap_writeContents(TTaggedOutputStream& out, int flags, const char* tag, int index) const
{
    const auto chunk = out.Chunk(tag, index);
    WriteBase(out, flags, "bas");
    out.Field(int32_t(fileType), "fty");
    out.Field(int32_t(encoding), "ffo");
    out.Field(int32_t(channelChoice), "cha");
    out.Field(sampleRate, "sr");
    out.Field(bits, "bit");
    out.Field(metadataPolicy, "mdp");
    out.Field(followChannels, "chm");
    out.Field(followSampleRate, "sri");
    out.Field(followBits, "bai");
    // An empty block is not written; the reader takes an absent one as empty.
    if (!encoderBlock.isEmpty())
        out.Field(encoderBlock, "enc");
    if (!attributeBlock.isEmpty())
        out.Field(attributeBlock, "att");
    out.Field(extension, "ext");
    out.Field(name, "con");
    chunkFlags.Write(out, "pop");
}

// When the chunk is missing, this returns before anything has changed. Otherwise Reset clears the
// old state first, so values of the former setting do not mix with those read.
bool TAudioFileFormatConfig::ap_readContents(TTaggedInputStream& in, int flags, const char* tag, int index)
{
    const auto chunk = in.Chunk(tag, index);
    if (!chunk)
        return false;
    ReadBase(in, flags, "bas");
    Reset(EFileType::Wav);

    // The default is set again before each read, so a field that delivers nothing cannot pass on
    // the value of the one before it.
    int32_t value = int32_t(EFileType::Wav);
    in.Field(value, "fty");
    fileType = EFileType(value);
    value = int32_t(EFileType::Wav);
    in.Field(value, "ffo");
    encoding = EFileType(value);
    value = 0;
    in.Field(value, "cha");
    channelChoice = EChannelChoice(value);
    in.Field(sampleRate, "sr");
    in.Field(bits, "bit");
    in.Field(metadataPolicy, "mdp");
    // A value of 0 means that nothing was chosen, so it follows the source whatever flag is
    // stored. A rate of 44100 follows only if "sri" says so, and is fixed when that flag is
    // absent.
    followChannels = channelChoice == EChannelChoice::FollowSource || in.ReadBool(false, "chm");
    followSampleRate = sampleRate == 0 || in.ReadBool(false, "sri");
    followBits = bits == 0 || in.ReadBool(false, "bai");

    const bool toAttachments = flags & 0x3;
    encoderBlock = in.ReadByteArrayOrDefault({}, "enc");
    if (toAttachments && attachedEncoderPreset) {
        attachedEncoderPreset->ForgetFile();
        attachedEncoderPreset->data = encoderBlock;
    }
    attributeBlock = in.ReadByteArrayOrDefault({}, "att");
    // Needs the encoding read above, and runs before the attachment is served so that it gets the
    // upgraded block as well. The result begins with "id31" and no longer with "TAG", so storing
    // and reading it again does not wrap it twice.
    if (encoding == EFileType::Mp3 && attributeBlock.size() > 2 && attributeBlock.startsWith("TAG"))
        attributeBlock = UpgradeBareId3v1(attributeBlock);
    if (toAttachments && attachedAttributePreset) {
        attachedAttributePreset->ForgetFile();
        attachedAttributePreset->data = attributeBlock;
    }
    in.Field(extension, "ext");
    in.Field(name, "con");
    chunkFlags.Read(in, "pop");
    // Uses the ids, the encoder block and the extension, so it follows all of them; a stored
    // extension that the type does not accept is replaced here.
    Resolve();
    return true;
}
