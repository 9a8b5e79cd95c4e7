/*
 * Connects the AAC codec functions to the plugin record of the audio file registry. Aac_InitPlugin
 * stores the host callbacks in the shared gHost and fills the record; the registered functions
 * then pass gHost on to the codec. The encoder settings travel as a raw 24-byte block in the file
 * properties, which is checked by size, read with defaults and written back by EditEncoding.
 * Aac_InitPlugin has to run before the other functions, since they work with the host it stores.
 */
#include "audio/formats/aac/aac_format.h"

#include "audio/files/registry/fio_plugin.h"
#include "audio/formats/aac/aac_codec.h"
#include "audio/formats/aac/aac_encoding_dialog.h"

#include <QPointer>
#include <QWidget>

#include <cstring>

namespace {

constexpr uint32_t kAacFlags = kFioCanRead | kFioCanWrite | kFioMarkerSideFile | kFioModuleFlag1 | kFioCompressed;
// Compared without a leading dot. The same names appear in openExtensions in Aac_InitPlugin, and a
// new extension has to go into both.
constexpr const char* kExtensions[] = {"aac", "mp4", "m4a", "m4b", "m4r", "3gp", "latm", "adts"};

// A placeholder host that holds until Aac_InitPlugin replaces it.
FIO_THostInfo gHost = [] {
    FIO_THostInfo host;
    host.language = 31;
    return host;
}();

bool HasSettings(const TFIO_FileProperties& properties)
{
    return properties.encoderBlock.size() == int(sizeof(TAacSettings));
}

// Without a valid block the result is the defaults: MP4, low complexity, constant 128000 bits per
// second. Callers that must tell a real block from defaults ask HasSettings as well.
TAacSettings SettingsOf(const TFIO_FileProperties& properties)
{
    TAacSettings settings;
    if (HasSettings(properties))
        std::memcpy(&settings, properties.encoderBlock.constData(), sizeof settings);
    return settings;
}

// Copies the structure byte for byte, so its layout is the stored format. Adding or reordering
// fields makes existing blocks unreadable or wrong.
QByteArray BlockOf(const TAacSettings& settings)
{
    return QByteArray(reinterpret_cast<const char*>(&settings), sizeof settings);
}

uint32_t GetFlags(const TFIO_FileProperties* properties)
{
    // The HasSettings test matters because the default container is also 1; without it, properties
    // that carry no block would claim the module's own container.
    if (properties && HasSettings(*properties) && SettingsOf(*properties).container == 1)
        return kAacFlags | kFioOwnContainer;
    return kAacFlags;
}

// Answers 0 on success and -1 on failure. The tags that the codec collects are dropped on return.
int32_t GetFileProperties(TFioSource source, TFIO_FileProperties* properties, const TFIO_ReadRequest*)
{
    if (!source.file || !properties)
        return -1;
    TAacPairs pairs;
    if (!AAC_GetFileProperties(gHost, source.file, properties, &pairs))
        return -1;
    // TODO(audio): keep the tags as the ID3 block of the metadata once the pairs convert to ID3 frames.
    return 0;
}

// The extension is a cheap first filter, matched without regard to case, so "M4A" passes. The
// content then decides: a file with a known extension but no AAC track still answers 0.
int32_t Probe(TFioSource source, const char*, int32_t, const char* extension)
{
    if (!extension)
        return 0;
    const QString given = QString::fromUtf8(extension);
    const bool known = std::any_of(std::begin(kExtensions), std::end(kExtensions), [&given](const char* name) {
        return given.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    });
    if (!known)
        return 0;
    TFIO_FileProperties properties;
    const TFIO_ReadRequest request;
    return GetFileProperties(source, &properties, &request) == 0 ? 1 : 0;
}

QString TypeName(int32_t type)
{
    switch (type) {
    case AacLowComplexity: return QStringLiteral("AAC-LC");
    case AacHighEfficiency: return QStringLiteral("AAC-HE");
    case AacHighEfficiencyV2: return QStringLiteral("AAC-HE v2");
    default: return {};
    }
}

// Runs one of three actions on the settings block and answers 0 on success. Only the dialog needs
// the main thread and a parent window.
int32_t EditEncoding(uint64_t parentWindowId, TFIO_FileProperties* properties, EFioEncodingAction action, QString* text)
{
    if (!properties)
        return -1;
    const TAacSettings settings = SettingsOf(*properties);
    switch (action) {
    case EFioEncodingAction::EnsureValid:
        // A block that is already present stays as it is, even if its values are unusual; only a
        // missing one is filled with defaults.
        if (!HasSettings(*properties))
            properties->encoderBlock = BlockOf(settings);
        return 0;
    case EFioEncodingAction::Describe:
        // The defaults give "MP4 AAC-LC CBR 128 kbps", from 128000 / 1000. Without a block the
        // text stays untouched and the answer is still 0.
        if (HasSettings(*properties) && text)
            *text = QStringLiteral("MP4 ") + TypeName(settings.type) + QLatin1Char(' ') +
                    (settings.bitRateMode != 0 ? QStringLiteral("VBR")
                                               : QStringLiteral("CBR %1 kbps").arg(settings.bitRate / 1000));
        return 0;
    case EFioEncodingAction::ShowDialog: break;
    }
    TSamplePattern pattern;
    pattern.sampleRate = properties->sampleRate;
    pattern.channels = TChannelConfig::OfCount(std::max(properties->channels, 0));
    // The dialog may be destroyed while it runs, for example together with its parent. The
    // QPointer then turns null, so it is tested after Exec and before the settings are read.
    const QPointer<TAacEncodingDialog> dialog =
        new TAacEncodingDialog(QWidget::find(WId(parentWindowId)), pattern, settings);
    const bool accepted = dialog->Exec() == QDialog::Accepted && dialog;
    const TAacSettings chosen = dialog ? dialog->settings : settings;
    delete dialog.data();
    // Cancelling leaves the properties unchanged.
    if (!accepted)
        return -1;
    properties->encoderBlock = BlockOf(chosen);
    return 0;
}

double GetValue(EFioValue, const TFIO_FileProperties*)
{
    return 0.0;
}

void* InitDecoding(TFioSource source, const TFIO_FileProperties* properties, EFioDecodeMode, IFile*)
{
    return AAC_InitDecoding(gHost, source.file, properties);
}

int32_t EndDecoding(void* decoder)
{
    AAC_EndDecoding(decoder);
    return 0;
}

void* InitEncoding(TFioTarget target, TFIO_FileProperties* properties, QString* error, IAudioFileStreamer*)
{
    // TODO(audio): hand the ID3 block of the metadata to the file as tags once ID3 frames convert to pairs.
    return AAC_InitEncoding(gHost, target, properties, {}, error);
}

// Keeps the low 16 bits of the value, in the byte order of the machine.
void Store16(char* to, int value)
{
    const auto word = uint16_t(value);
    std::memcpy(to, &word, 2);
}

void Store32(char* to, int32_t value)
{
    std::memcpy(to, &value, 4);
}

// Builds a 30-byte format record in memory from the host's allocator: 18 bytes of header and 12 of
// extra data, the size stored at offset 16. Bytes 22 to 29 are not written here. Null when there
// are no properties or no memory.
TWaveFormatEx* GetWaveFormat(const TFIO_FileProperties* properties)
{
    if (!properties)
        return nullptr;
    auto* record = static_cast<char*>(gHost.Alloc(30, 1));
    if (!record)
        return nullptr;
    const bool given = HasSettings(*properties);
    const TAacSettings settings = SettingsOf(*properties);
    Store16(record, 0x1610);
    Store16(record + 2, properties->channels);
    Store32(record + 4, properties->sampleRate);
    // The field holds bytes per second: a constant 128000 bits gives 128000 / 8 = 16000, the same
    // figure used when no block is given. A variable rate is stored as 0.
    Store32(record + 8, !given ? 16000 : settings.bitRateMode == 0 ? settings.bitRate / 8 : 0);
    Store16(record + 12, 1);
    Store16(record + 14, 16);
    Store16(record + 16, 12);
    Store16(record + 18, given && settings.container == 6 ? 3 : 0);
    Store16(record + 20, 0xFE);
    return reinterpret_cast<TWaveFormatEx*>(record);
}

} // namespace

// A null host falls back to the registry's own. The codec's functions go into the record directly
// where their signatures fit; the others are wrapped above to add gHost or drop unused arguments.
int Aac_InitPlugin(int index, const FIO_THostInfo* host, FIO_TPluginInfo* record)
{
    if (index > 0 || !record)
        return 0;
    gHost = host ? *host : GetFioHostInfo();
    record->flags = kAacFlags;
    record->encodeSampleType = EFioSampleType::Float32;
    record->typeId = EFileType::Aac;
    record->shortName = "aac";
    record->name = QStringLiteral("AAC (Advanced Audio Coding)");
    record->shortDisplayName = QStringLiteral("AAC");
    record->openExtensions = QStringLiteral("aac|mp4|m4a|m4b|m4r|3gp|latm|adts");
    record->saveExtensions = record->openExtensions;
    record->defaultExtension = QStringLiteral("aac");
    record->description = QStringLiteral("AAC (Advanced Audio Coding)");
    record->openDescription = record->description;
    record->saveDescription = record->description;
    record->credit = QStringLiteral("AAC coding by software licensed under the GNU Lesser General Public License.");
    record->EncoderCan = AAC_EncoderCan;
    record->GetFlags = GetFlags;
    record->Probe = Probe;
    record->GetFileProperties = GetFileProperties;
    record->EditEncoding = EditEncoding;
    record->GetValue = GetValue;
    // TODO(audio): edit the file's tags in the metadata editor once ID3 frames convert to pairs.
    record->InitDecoding = InitDecoding;
    record->Decode = AAC_Decode;
    record->EndDecoding = EndDecoding;
    record->InitEncoding = InitEncoding;
    record->Encode = AAC_Encode;
    record->EndEncoding = AAC_EndEncoding;
    record->GetWaveFormat = GetWaveFormat;
    return 1;
}
