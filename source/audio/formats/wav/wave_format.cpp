/*
 * Translates between the format block of a WAV file and the program's sample pattern. For reading,
 * ParseBlock turns the raw bytes into TFormatFields, which IsSupportedWaveFormat judges and
 * WaveFormatToSamplePattern maps to sample format, encoding and channel layout. For writing,
 * SamplePatternToWaveFormat picks the shortest block form that can express the pattern. Both
 * directions share the table kSubFormats for the GUIDs of the extensible form. Nothing is kept
 * between calls; what is learned goes into the caller's TWaveFileInfo or the returned block.
 */
#include "audio/formats/wav/wave_format.h"

#include "audio/files/registry/wave_format_ex.h"
#include "audio/formats/wav/wave_file_info.h"
#include "audio/values/channels/channel_layouts.h"
#include "audio/values/channels/layout_table.h"
#include "audio/values/sample_pattern.h"
#include "base/core/exception.h"
#include "base/file_names/file_name.h"
#include "base/streams/byte_reader.h"
#include "qtx/application/log/product_log_categories.h"

#include <QCoreApplication>

#include <cstring>

namespace {

// None stands both for a block that is not extensible and for an extensible one whose GUID is not
// in the table.
enum class ESubFormat { None, Pcm, Adpcm, Float, ALaw, MuLaw, AmbisonicPcm, AmbisonicFloat };

struct TSubFormatRow {
    ESubFormat kind;
    TWaveSubFormat guid;
    const char* logName;
};

// These GUIDs differ only in their first byte, which equals the plain format tag: 1 for PCM, 3 for
// float, 6 for A-law and 7 for mu-law.
constexpr TWaveSubFormat MakeMicrosoftGuid(uint8_t tag)
{
    return {{tag, 0, 0, 0, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
}

constexpr TWaveSubFormat MakeAmbisonicGuid(uint8_t tag)
{
    return {{tag, 0, 0, 0, 0x21, 0x07, 0xD3, 0x11, 0x86, 0x44, 0xC8, 0xC1, 0xCA, 0x00, 0x00, 0x00}};
}

// PCM has to stay the first row, because GuidOf falls back to it.
constexpr TSubFormatRow kSubFormats[] = {
    {ESubFormat::Pcm, MakeMicrosoftGuid(1), "KSDATAFORMAT_SUBTYPE_PCM"},
    {ESubFormat::Adpcm, MakeMicrosoftGuid(2), ""},
    {ESubFormat::Float, MakeMicrosoftGuid(3), "KSDATAFORMAT_SUBTYPE_IEEE_FLOAT"},
    {ESubFormat::ALaw, MakeMicrosoftGuid(6), "KSDATAFORMAT_SUBTYPE_ALAW"},
    {ESubFormat::MuLaw, MakeMicrosoftGuid(7), "KSDATAFORMAT_SUBTYPE_MULAW"},
    {ESubFormat::AmbisonicPcm, MakeAmbisonicGuid(1), "MSGUID_SUBTYPE_AMBISONIC_B_FORMAT_PCM"},
    {ESubFormat::AmbisonicFloat, MakeAmbisonicGuid(3), "MSGUID_SUBTYPE_AMBISONIC_B_FORMAT_IEEE_FLOAT"},
};

const TWaveSubFormat& GuidOf(ESubFormat kind)
{
    for (const TSubFormatRow& row : kSubFormats) {
        if (row.kind == kind)
            return row.guid;
    }
    return kSubFormats[0].guid;
}

/// The fields of a block; those beyond its stored length are 0.
struct TFormatFields {
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t bitsPerSample = 0;
    uint16_t headLayer = 0; ///< Also the valid bits of the extensible form.
    uint32_t channelMask = 0;
    // Points into the static table, so copies of the fields may outlive the block they were read
    // from.
    const TSubFormatRow* subFormat = nullptr;

    ESubFormat SubKind() const { return subFormat ? subFormat->kind : ESubFormat::None; }
    bool IsExtensible() const { return tag == kWaveFormatExtensible; }
};

// Reads a block of any length. It is first padded with zeros to the 40 bytes of the extensible
// form, so that a plain 16-byte block needs no separate path and its absent fields read as 0.
TFormatFields ParseBlock(const QByteArray& block)
{
    QByteArray padded = block;
    if (padded.size() < 40)
        padded.append(QByteArray(40 - padded.size(), '\0'));
    TByteReader reader(padded);
    TFormatFields fields;
    fields.tag = reader.ReadU16();
    fields.channels = reader.ReadU16();
    fields.sampleRate = reader.ReadU32();
    // Passes over the byte rate and the block size, which are not needed for the sample pattern.
    reader.Skip(6);
    fields.bitsPerSample = reader.ReadU16();
    // The length of the extension is passed over too; the padding already makes the reads below
    // possible.
    reader.Skip(2);
    fields.headLayer = reader.ReadU16();
    fields.channelMask = reader.ReadU32();
    TWaveSubFormat guid{};
    reader.Read(guid.bytes, sizeof guid.bytes);
    // Other tags may have data of their own in these bytes, so the GUID is compared only for the
    // extensible tag.
    if (fields.IsExtensible()) {
        for (const TSubFormatRow& row : kSubFormats) {
            if (std::memcmp(row.guid.bytes, guid.bytes, sizeof guid.bytes) == 0)
                fields.subFormat = &row;
        }
    }
    return fields;
}

// The null answer lets LogBlock go on to its extensible and unknown cases.
const char* TagLogName(uint16_t tag)
{
    switch (tag) {
    case kWaveFormatPcm: return "WAVE_FORMAT_PCM";
    case kWaveFormatFloat: return "WAVE_FORMAT_IEEE_FLOAT";
    case kWaveFormatALaw: return "WAVE_FORMAT_ALAW";
    case kWaveFormatMuLaw: return "WAVE_FORMAT_MULAW";
    default: return nullptr;
    }
}

bool IsSupportedPcmDepth(int bits)
{
    return bits == 8 || bits == 16 || bits == 20 || bits == 24 || bits == 32;
}

// Covers raw samples only. MS ADPCM, Dialogic and MPEG tags get false here although
// WaveFormatToSamplePattern maps them, and so does the ADPCM GUID. A-law, mu-law and ambisonic
// GUIDs pass whatever their bit count.
bool IsSupported(const TFormatFields& fields)
{
    const int bits = fields.bitsPerSample;
    switch (fields.tag) {
    case kWaveFormatPcm: return IsSupportedPcmDepth(bits);
    case kWaveFormatFloat: return bits == 32 || bits == 64;
    case kWaveFormatALaw:
    case kWaveFormatMuLaw: return bits == 8;
    case kWaveFormatExtensible:
        switch (fields.SubKind()) {
        case ESubFormat::Pcm: return IsSupportedPcmDepth(bits);
        case ESubFormat::Float: return bits == 32 || bits == 64;
        case ESubFormat::ALaw:
        case ESubFormat::MuLaw:
        case ESubFormat::AmbisonicPcm:
        case ESubFormat::AmbisonicFloat: return true;
        default: return false;
        }
    default: return false;
    }
}

void LogBlock(const TFormatFields& fields)
{
    if (const char* name = TagLogName(fields.tag)) {
        qCInfo(LogCategoryRiff) << name << fields.bitsPerSample;
    } else if (fields.IsExtensible()) {
        qCInfo(LogCategoryRiff) << "WAVE_FORMAT_EXTENSIBLE" << (fields.subFormat ? fields.subFormat->logName : "")
                                << fields.bitsPerSample;
    } else {
        qCInfo(LogCategoryRiff) << "Unknown WAVEFORMATEX" << fields.tag << fields.bitsPerSample;
    }
}

// Finds the channel layout in falling order of certainty: a mask that names a known layout with
// the right channel count, then a guess from mask and count, then the bare count.
void ApplyChannels(const TFormatFields& fields, TChannelConfig& channels)
{
    if (fields.IsExtensible() && fields.channelMask != 0) {
        qCInfo(LogCategoryRiff) << "Channel Mask" << QString::number(fields.channelMask, 2);
        EChannelLayout layout = EChannelLayout::None;
        // With 24 channels the mask is not consulted further; 22.2 is taken for each such block.
        if (fields.channels == 24) {
            // The mask alone is not enough: if its layout has another number of channels than the
            // block states, the guess below decides.
            layout = EChannelLayout::Surround22_2;
        } else if (const EChannelLayout known = LayoutFromWaveMask(fields.channelMask);
                   known != EChannelLayout::None && GetLayoutChannelCount(known) == fields.channels) {
            layout = known;
        } else {
            layout = GuessLayoutFromWaveMask(fields.channels, fields.channelMask);
            if (layout != EChannelLayout::None)
                qCInfo(LogCategoryRiff) << "Guessed Channel Layout" << QString::number(fields.channelMask, 2)
                                        << GetLayoutDisplayName(layout);
        }
        if (layout != EChannelLayout::None) {
            qCInfo(LogCategoryRiff) << "Channel Layout" << GetLayoutDisplayName(layout);
            channels.AssignLayout(layout);
            return;
        }
        qCInfo(LogCategoryRiff) << "NO KNOWN Channel Layout";
    }
    channels.count = fields.channels;
    // Sets one bit for each channel: 6 channels give 0x3F. A 64-bit value must not be shifted by
    // 64, hence the separate case.
    channels.mask = fields.channels >= 64 ? ~uint64_t(0) : (uint64_t(1) << fields.channels) - 1;
    channels.UpdateLayout();
}

// Rounds up to the next depth that has a format of its own: 12 bits become 16, and more than 24
// become 32. A bit count of 0 does not get here, as the caller refuses it before.
uint32_t PcmWord(int bits)
{
    if (bits <= 8)
        return kFormatUInt8;
    if (bits <= 16)
        return kFormatInt16;
    if (bits <= 20)
        return kFormatInt20;
    if (bits <= 24)
        return kFormatInt24;
    return kFormatInt32;
}

QString Translate(const char* text)
{
    return QCoreApplication::translate("Wave", text);
}

} // namespace

QString FormatNotRecognizedMessage(const TFileName& fileName)
{
    return Translate("This audio format is not recognized by $APP_NAME$. The file can not be opened.\n\n(%1)")
        .arg(fileName.GetDisplayName());
}

// The file name is inserted last, so that a "%1" within it is not taken for a place to fill.
QString TooManyChannelsMessage(int channels, const TFileName& fileName)
{
    return Translate("This audio file has too many channels (%1) to be opened by $APP_NAME$.\n\n(%2)")
        .arg(channels)
        .arg(fileName.GetDisplayName());
}

// Judges a block without changing anything but the optional bit count, which is 0 for an
// unsupported format. A null pointer means that the caller does not want it.
bool IsSupportedWaveFormat(const QByteArray& block, int* bits, bool log)
{
    const TFormatFields fields = ParseBlock(block);
    const bool supported = IsSupported(fields);
    if (bits)
        *bits = supported ? fields.bitsPerSample : 0;
    if (log)
        LogBlock(fields);
    return supported;
}

// Fills the pattern, encoding type and ambisonic flag of the info. It expects a fresh one: plain
// PCM and float do not set the encoding type but rely on its default. When it throws, channels and
// sample rate may already have been set.
void WaveFormatToSamplePattern(const QByteArray& block, TWaveFileInfo& info, const TFileName& fileName)
{
    const TFormatFields fields = ParseBlock(block);
    qCInfo(LogCategoryRiff) << "Channel Number" << fields.channels;
    // Checked before the channels are applied, so a block that is refused here leaves the info
    // untouched.
    if (fields.channels > kMaxChannels)
        TException::Throw(TooManyChannelsMessage(fields.channels, fileName), 0);
    ApplyChannels(fields, info.pattern.channels);
    qCInfo(LogCategoryRiff) << "Sample Rate" << fields.sampleRate;
    info.pattern.sampleRate = int32_t(fields.sampleRate);

    const ESubFormat sub = fields.SubKind();
    // For the encodings that need their own type. Compressed ones get a 16-bit integer sample
    // format whatever bit count the block states.
    auto setWord = [&](uint32_t word, EFileType encoding) {
        info.pattern.sampleFormat = TSampleFormat(word);
        info.encodingType = encoding;
    };
    if (fields.tag == kWaveFormatMuLaw || sub == ESubFormat::MuLaw) {
        setWord(kFormatMuLaw, EFileType::MuLaw);
    } else if (fields.tag == kWaveFormatALaw || sub == ESubFormat::ALaw) {
        setWord(kFormatALaw, EFileType::ALaw);
    } else if (fields.tag == kWaveFormatMsAdpcm || sub == ESubFormat::Adpcm) {
        setWord(kFormatInt16, EFileType::MsAdpcm);
    } else if (fields.tag == kWaveFormatOkiAdpcm) {
        qCInfo(LogCategoryRiff) << "WAVE_FORMAT_DIALOGIC_OKI_ADPCM";
        setWord(kFormatInt16, EFileType::DialogicVox);
    } else if (fields.tag == kWaveFormatHeAac) {
        qCInfo(LogCategoryRiff) << "WAVE_FORMAT_MPEG_HEAAC";
        setWord(kFormatInt16, EFileType::Aac);
    } else if (fields.tag == kWaveFormatMpeg) {
        // Layers 1 and 2 share one file type. The field must equal a single layer value; a
        // combination of several ends in the exception.
        if (fields.headLayer == kWaveMpegLayer1 || fields.headLayer == kWaveMpegLayer2) {
            qCInfo(LogCategoryRiff) << "ACM_MPEG_LAYER1";
            setWord(kFormatInt16, EFileType::Mp2);
        } else if (fields.headLayer == kWaveMpegLayer3) {
            qCInfo(LogCategoryRiff) << "ACM_MPEG_LAYER3";
            setWord(kFormatInt16, EFileType::Mp3);
        } else {
            qCInfo(LogCategoryRiff) << "WAVE_FORMAT_MPEG ???";
            TException::Throw(FormatNotRecognizedMessage(fileName), 0);
        }
    } else if (fields.tag == kWaveFormatMpegLayer3) {
        qCInfo(LogCategoryRiff) << "WAVE_FORMAT_MPEGLAYER3";
        // The compressed tags are all tested before the check for 0 bits below, so a block of
        // theirs with a bit count of 0 is accepted.
        setWord(kFormatInt16, EFileType::Mp3);
    } else if (fields.bitsPerSample == 0) {
        qCInfo(LogCategoryRiff) << "format->wBitsPerSample == 0";
        TException::Throw(FormatNotRecognizedMessage(fileName), 0);
    } else {
        // Only PCM is told from the rest here. What is not PCM is read as float, 64 bits as double
        // and other depths as 32-bit; IsSupported is the place where tags are judged.
        const bool pcm = fields.tag == kWaveFormatPcm || sub == ESubFormat::Pcm || sub == ESubFormat::AmbisonicPcm;
        info.pattern.sampleFormat = TSampleFormat(pcm ? PcmWord(fields.bitsPerSample)
                                                      : (fields.bitsPerSample == 64 ? kFormatFloat64 : kFormatFloat32));
        info.ambisonic = sub == ESubFormat::AmbisonicPcm || sub == ESubFormat::AmbisonicFloat;
    }
}

// Builds the block for a pattern in one of three lengths: 16 bytes for PCM, 18 for float, A-law
// and mu-law, whose extension length stays 0, and 40 for the extensible form.
QByteArray SamplePatternToWaveFormat(const TSamplePattern& pattern, bool ambisonic)
{
    const uint32_t word = pattern.sampleFormat.format;
    const bool isFloat = word & kFloat;
    const int channels = pattern.channels.count;
    const uint32_t layoutMask = WaveMaskOfLayout(pattern.channels.layout);
    // Mono and stereo stay in the plain form, even with the ambisonic flag. More channels without
    // a layout mask do too, unless they are ambisonic; ApplyChannels then goes by the count when
    // such a file is read.
    const bool extensible = channels > 2 && (layoutMask != 0 || ambisonic);
    const int length = extensible ? 40 : (isFloat || word == kFormatALaw || word == kFormatMuLaw) ? 18 : 16;

    uint16_t tag = kWaveFormatPcm;
    if (extensible)
        tag = kWaveFormatExtensible;
    else if (isFloat)
        tag = kWaveFormatFloat;
    else if (word == kFormatALaw)
        tag = kWaveFormatALaw;
    else if (word == kFormatMuLaw)
        tag = kWaveFormatMuLaw;

    // Samples in a 32-bit container take 4 bytes whatever their depth. Others are rounded up to
    // whole bytes, so 20 bits take 3.
    const int bytesPerSample = word & kContainer32 ? 4 : (pattern.sampleFormat.size + 7) / 8;
    QByteArray block(length, '\0');
    char* b = block.data();
    auto put16 = [&](int offset, uint32_t value) {
        b[offset] = char(value);
        b[offset + 1] = char(value >> 8);
    };
    auto put32 = [&](int offset, uint32_t value) {
        put16(offset, value & 0xFFFF);
        put16(offset + 2, value >> 16);
    };
    put16(0, tag);
    put16(2, uint32_t(channels));
    put32(4, uint32_t(pattern.sampleRate));
    // Six channels of 3 bytes at 48000 Hz give 864000 bytes a second here and a block size of 18
    // in the next field.
    put32(8, uint32_t(channels) * uint32_t(pattern.sampleRate) * uint32_t(bytesPerSample));
    put16(12, uint32_t(channels * bytesPerSample));
    put16(14, uint32_t(pattern.sampleFormat.size));
    if (extensible) {
        // The bytes that follow this field: 2 for the valid bits, 4 for the channel mask and 16
        // for the GUID.
        put16(16, 22);
        // Readers that know no padded samples refuse a valid bit count that differs from the container's.
        put16(18, uint32_t(pattern.sampleFormat.size));
        put32(20, layoutMask);
        // Must agree with the table that ParseBlock searches. The ambisonic flag changes the GUID
        // of float and PCM only; A-law and mu-law are tested before it and keep theirs.
        ESubFormat sub = ESubFormat::Pcm;
        if (isFloat)
            sub = ambisonic ? ESubFormat::AmbisonicFloat : ESubFormat::Float;
        else if (word == kFormatALaw)
            sub = ESubFormat::ALaw;
        else if (word == kFormatMuLaw)
            sub = ESubFormat::MuLaw;
        else if (ambisonic)
            sub = ESubFormat::AmbisonicPcm;
        std::memcpy(b + 24, GuidOf(sub).bytes, 16);
    }
    return block;
}
