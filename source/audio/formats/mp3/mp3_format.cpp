/*
 * Answers the host's questions about the MP3 format and hands it the callbacks that do the work.
 * Mp3_InitPlugin fills the record; probing, encoder limits, settings and the wave header are
 * handled by the local functions, while decoding, encoding and tags go to the other MP3 sources.
 * The local functions share the encoder block of the file properties, a raw TMp3Settings:
 * EditEncoding writes it, and GetValue and GetWaveFormat read it back through HasSettings and
 * SettingsOf.
 */
#include "audio/formats/mp3/mp3_format.h"

#include "audio/files/registry/fio_plugin.h"
#include "audio/formats/mp3/mp3_decoding.h"
#include "audio/formats/mp3/mp3_encoder_library.h"
#include "audio/formats/mp3/mp3_encoding.h"
#include "audio/formats/mp3/mp3_encoding_dialog.h"
#include "audio/formats/mp3/mp3_tags.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

constexpr uint32_t kMp3Flags = kFioCanRead | kFioCanWrite | kFioMarkerSideFile | kFioModuleFlag1 | kFioCompressed;
constexpr int32_t kEncoderRates[] = {16000, 22050, 24000, 32000, 44100, 48000};
constexpr int32_t kDefaultRate = 44100;

QString Translate(const char* text)
{
    return QCoreApplication::translate("Mp3Format", text);
}

// The size is the whole check: a block of exactly 44 bytes is taken as TMp3Settings, anything
// else, an empty block included, as no settings.
bool HasSettings(const TFIO_FileProperties& properties)
{
    return properties.encoderBlock.size() == int(sizeof(TMp3Settings));
}

// Copies the bytes out rather than casting the pointer, as a byte array promises no alignment for
// the struct. Without a valid block the defaults come back, so a caller that must tell the two
// cases apart asks HasSettings.
TMp3Settings SettingsOf(const TFIO_FileProperties& properties)
{
    TMp3Settings settings;
    if (HasSettings(properties))
        std::memcpy(&settings, properties.encoderBlock.constData(), sizeof settings);
    return settings;
}

// Goes by the extension alone, given without its dot; a null extension is no match.
int32_t Probe(TFioSource, const char*, int32_t, const char* extension)
{
    return extension && QString::fromUtf8(extension).compare(QLatin1String("mp3"), Qt::CaseInsensitive) == 0;
}

// Corrects the wishes in place and answers 1 when they could stay, 0 when something was changed. A
// null pointer skips its check. An unlisted rate is not rounded to its neighbour: 96000 and 8000
// both become 44100.
int32_t EncoderCan(int32_t* sampleRate, int32_t* channels)
{
    bool changed = false;
    // LAME writes one or two channels.
    if (channels && *channels > 2) {
        *channels = 2;
        changed = true;
    }
    if (sampleRate &&
        std::find(std::begin(kEncoderRates), std::end(kEncoderRates), *sampleRate) == std::end(kEncoderRates)) {
        *sampleRate = kDefaultRate;
        changed = true;
    }
    return changed ? 0 : 1;
}

// Divides encoded bytes per second by PCM bytes per second. With 128000 bit/s, 44100 Hz, two
// channels and 16 bits this is 16000 / 176400, about 0.09. The early 0.0 also keeps a zero rate or
// channel count out of the division; a depth of 0 counts as 16 bits.
double GetValue(EFioValue what, const TFIO_FileProperties* properties)
{
    if (what != EFioValue::CompressionRatio || !properties || !HasSettings(*properties) ||
        properties->sampleRate == 0 || properties->channels == 0)
        return 0.0;
    const double bytesPerSample = properties->bits == 0 ? 2.0 : std::abs(properties->bits) / 8.0;
    return SettingsOf(*properties).bitRate * 0.125 /
           (double(properties->sampleRate) * properties->channels * bytesPerSample);
}

int32_t EditEncoding(uint64_t parentWindowId, TFIO_FileProperties* properties, EFioEncodingAction action, QString* text)
{
    if (!properties)
        return -1;
    switch (action) {
    case EFioEncodingAction::EnsureValid:
        if (!HasSettings(*properties)) {
            const TMp3Settings defaults;
            properties->encoderBlock = QByteArray(reinterpret_cast<const char*>(&defaults), sizeof defaults);
        }
        return 0;
    case EFioEncodingAction::Describe:
        if (HasSettings(*properties) && text) {
            const TMp3Settings settings = SettingsOf(*properties);
            *text = settings.encoder != 0 ? QStringLiteral("Lame Encoder - ") : QStringLiteral("Fraunhofer - ");
            *text += settings.constantBitRate ? Translate("CBR %1 kbps").arg(settings.bitRate / 1000)
                                              : QStringLiteral("VBR");
        }
        return 0;
    case EFioEncodingAction::ShowDialog: {
        // Without an encoder the settings could not be used.
        if (!LoadMp3Encoders())
            return -1;
        TSamplePattern source;
        source.sampleRate = properties->sampleRate > 0 ? properties->sampleRate : 44100;
        source.channels.count = properties->channels > 0 ? properties->channels : 2;
        // The dialog gets the old settings only if there were some and fills a separate copy, so a
        // dialog that is not confirmed leaves the encoder block as it was.
        const TMp3Settings given = SettingsOf(*properties);
        TMp3Settings chosen = given;
        if (!EditMp3EncodingSettings(QWidget::find(WId(parentWindowId)), source,
                                     HasSettings(*properties) ? &given : nullptr, &chosen))
            return -1;
        properties->encoderBlock = QByteArray(reinterpret_cast<const char*>(&chosen), sizeof chosen);
        return 0;
    }
    }
    return -1;
}

void Store16(char* to, int value)
{
    const auto word = uint16_t(value);
    std::memcpy(to, &word, 2);
}

void Store32(char* to, int32_t value)
{
    std::memcpy(to, &value, 4);
}

// Builds a WAVEFORMATEX of 18 bytes with 22 extra bytes, 40 in all, at fixed offsets. The memory
// comes from the host's allocator and is not released here, so it passes to the caller. Null
// without properties or memory.
TWaveFormatEx* GetWaveFormat(const TFIO_FileProperties* properties)
{
    if (!properties)
        return nullptr;
    constexpr int kSize = 40;
    auto* record = static_cast<char*>(GetFioHostInfo().Alloc(kSize, 1));
    if (!record)
        return nullptr;
    const bool settingsGiven = HasSettings(*properties);
    const TMp3Settings settings = SettingsOf(*properties);
    const int32_t bitRate = settings.bitRate;
    const int channelMode = settings.channelMode;
    const bool intensity = settings.intensityStereo;
    int blockAlign = 1;
    // 144 * 128000 / 44100 gives 417 whole bytes. Without a settings block, with a vbrQuality
    // other than 0 or without a rate the alignment stays 1.
    if (settingsGiven && settings.vbrQuality == 0 && properties->sampleRate > 0)
        blockAlign = int(144LL * bitRate / properties->sampleRate);
    Store16(record, 0x0050);
    Store16(record + 2, properties->channels);
    Store32(record + 4, properties->sampleRate);
    Store32(record + 8, bitRate / 8);
    Store16(record + 12, blockAlign);
    Store16(record + 16, 22);
    Store16(record + 18, 4);
    Store32(record + 20, bitRate);
    // The channel count outranks the settings: one channel gives 8 even though the default
    // channelMode is 2. Otherwise mode 4 gives 4, mode 3 gives 2 and the rest 1.
    Store16(record + 24, properties->channels == 1 ? 8 : channelMode == 4 ? 4 : channelMode == 3 ? 2 : 1);
    Store16(record + 26, properties->channels == 2 && intensity ? 15 : 0);
    int flags = 0x10;
    if (settingsGiven)
        flags |= (settings.privateBit ? 1 : 0) | (settings.copyright ? 2 : 0) | (settings.original ? 4 : 0) |
                 (settings.checksum ? 8 : 0);
    Store16(record + 30, flags);
    return reinterpret_cast<TWaveFormatEx*>(record);
}

} // namespace

int Mp3_InitPlugin(int index, const FIO_THostInfo*, FIO_TPluginInfo* record)
{
    if (index > 0 || !record)
        return 0;
    record->flags = kMp3Flags;
    record->encodeSampleType = EFioSampleType::Float32;
    record->typeId = EFileType::Mp3;
    record->shortName = "mp3";
    record->name = QStringLiteral("MPEG-1 Layer 3 (MP3)");
    record->shortDisplayName = QStringLiteral("MP3");
    record->openExtensions = QStringLiteral("mp3");
    record->saveExtensions = record->openExtensions;
    record->defaultExtension = QStringLiteral("mp3");
    record->description = QStringLiteral("MPEG-1 Layer 3 (MP3)");
    record->openDescription = record->description;
    record->saveDescription = record->description;
    record->EncoderCan = EncoderCan;
    record->Probe = Probe;
    record->GetFileProperties = Mp3GetFileProperties;
    record->EditEncoding = EditEncoding;
    record->GetValue = GetValue;
    record->EditAttributes = Mp3MetadataSettings;
    record->InitDecoding = Mp3InitDecoding;
    record->Decode = Mp3Decode;
    record->EndDecoding = Mp3EndDecoding;
    record->InitEncoding = Mp3InitEncoding;
    record->Encode = Mp3Encode;
    record->EndEncoding = Mp3EndEncoding;
    record->GetWaveFormat = GetWaveFormat;
    return 1;
}
