/*
 * Wraps one raw block of a format setting, the encoder's or the attributes', as a preset that can
 * be titled, compared and stored by itself. The constructor copies the block from the owner, and
 * SetLocation derives the tag and the folder from the owner's format. From then on the copy and
 * the owner's block are separate; reading a preset carries the data back to the owner only when
 * the flags ask for it. The owner may be null, in which case the object has no location and starts
 * with no data.
 */
#include "audio/files/settings/pseudo_config.h"

#include "audio/files/registry/audio_file_format_config.h"
#include "audio/files/registry/file_types.h"
#include "audio/files/registry/fio_plugin.h"
#include "audio/files/registry/fio_registry.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/application/application.h"
#include "qtx/style/texts/common_texts.h"

#include <QMetaObject>

namespace {

// The bare name for the call; the signature in ap_aboutToSave must spell the same method.
constexpr char kAboutToSaveMethod[] = "_AboutToSavePseudoConfig";

int32_t DescribedChannels(EChannelChoice choice)
{
    using enum EChannelChoice;
    switch (choice) {
    case Left:
    case Right:
    case MonoMix:
    case MonoMixMinus3dB:
    case MonoMixMinus6dB:
    case DualMono: return 1;
    case MultiMono:
    case MultiStereoMono:
    case MultiStereo: return -1;
    default: return 2;
    }
}

} // namespace

TPseudoConfig::TPseudoConfig(TAudioFileFormatConfig* ownerSetting, int32_t blockKind)
    : TAbstractPreset("AudioFileFormat", ""), owner(ownerSetting), kind(blockKind)
{
    // Set only with an owner; a preset without one keeps its default flags.
    if (owner)
        chunkFlags = owner->chunkFlags;
    SetLocation();
    if (owner && kind == kEncoderBlock)
        data = owner->encoderBlock;
    else if (owner && kind == kAttributeBlock)
        data = owner->attributeBlock;
}

void TPseudoConfig::SetLocation()
{
    if (!owner)
        return;
    // The encoding and the file type can differ within one setting, so each block follows its own.
    // The location is not updated by itself when the owner's format changes later.
    const EFileType id = kind == kEncoderBlock ? owner->encoding : owner->fileType;
    TAString key = GetFormatKey(FindFioPluginById(id), id);
    // MP3 files carry the metadata of WAV files.
    if (kind == kAttributeBlock && QString(key.c_str()).compare("mp3", Qt::CaseInsensitive) == 0)
        key = "wav";
    // For MP3 with the key "mp3", the encoder block goes to
    // "Presets/AudioFileFormat/mp3/FileEncoding" with the tag "enc_mp3", but the attributes go to
    // "Presets/AudioFileFormat/wav/FileAttributes" with "attr_wav".
    const QString folder = QStringLiteral("Presets/AudioFileFormat/%1/%2")
                               .arg(key.c_str(), kind == kEncoderBlock ? "FileEncoding" : "FileAttributes");
    const TAString tag = TAString(kind == kEncoderBlock ? "enc_" : "attr_") + key;
    SetIdentity(tag, TFileName(folder), "dat");
}

int TPseudoConfig::ap_compare(const TAbstractPreset& other, int) const
{
    const auto* theirs = dynamic_cast<const TPseudoConfig*>(&other);
    return theirs ? Differs(*theirs) : kOtherKind;
}

std::unique_ptr<TAbstractPreset> TPseudoConfig::ap_clone() const
{
    auto copy = std::make_unique<TPseudoConfig>(*this);
    // The clone keeps the owner and the data, but not the chunk flags.
    copy->chunkFlags = TMetaDataProcessFlags();
    return copy;
}

std::unique_ptr<TAbstractPreset> TPseudoConfig::ap_createDefault(int, int* status) const
{
    if (status)
        *status = 0;
    // The constructor fetches the block from the owner again, so the result holds the owner's
    // present data rather than an empty block.
    return std::make_unique<TPseudoConfig>(owner, kind);
}

QString TPseudoConfig::ap_contentsToTitle() const
{
    const FIO_TPluginInfo* record = owner ? owner->encodingRecord : nullptr;
    if (kind == kEncoderBlock && record && record->EditEncoding) {
        TFIO_FileProperties properties;
        properties.channels = DescribedChannels(owner->channelChoice);
        // A rate of 0 is described as 44100.
        properties.sampleRate = owner->sampleRate ? owner->sampleRate : 44100;
        properties.bits = owner->bits;
        // Passes this preset's own data, which may differ from the owner's block by now.
        properties.encoderBlock = data;
        properties.module = record;
        QString text;
        record->EditEncoding(0, &properties, EFioEncodingAction::Describe, &text);
        return text;
    }
    const TApplication* application = TApplication::GetInstance();
    return application ? application->GetCommonTexts().untitled : tr("Untitled");
}

bool TPseudoConfig::ap_aboutToSave(QObject* requester)
{
    if (!requester)
        return true;
    const QByteArray signature = QMetaObject::normalizedSignature("_AboutToSavePseudoConfig(TPseudoConfig*)");
    // The method is optional for the requester, so it is looked up before the call. With an
    // automatic connection it runs at once if the requester lives in the current thread, and is
    // queued otherwise.
    if (requester->metaObject()->indexOfMethod(signature.constData()) >= 0)
        QMetaObject::invokeMethod(requester, kAboutToSaveMethod, Qt::AutoConnection, Q_ARG(TPseudoConfig*, this));
    return true;
}

// Judges the owner's settings, not the copy in data.
bool TPseudoConfig::IsEmptyBlock() const
{
    if (!owner)
        return false;
    if (kind == kAttributeBlock) {
        if (const FIO_TPluginInfo* record = owner->fileTypeRecord; record && record->EditAttributes) {
            TFIO_FileProperties properties;
            properties.attributeBlock = owner->attributeBlock;
            properties.module = record;
            return record->EditAttributes(0, &properties, EFioAttributeAction::IsEmpty, nullptr, nullptr) != 0;
        }
        // Without a plugin function to ask, only a WAV file with a block that holds bytes counts
        // as having attributes.
        return owner->fileType != EFileType::Wav || owner->attributeBlock.isEmpty();
    }
    if (kind == kEncoderBlock) {
        if (owner->encoding == EFileType::Wav || owner->encoding == EFileType::Aiff)
            return false;
        // A plugin that has no encoding editor and lists no bit depths leaves nothing to set, so
        // its block counts as empty.
        if (const FIO_TPluginInfo* record = owner->encodingRecord; record && !record->EditEncoding)
            return record->bitDepths == 0;
    }
    return false;
}

void TPseudoConfig::ap_clearContents()
{
    data.clear();
    if (owner)
        owner->attributeBlock.clear();
}

void TPseudoConfig::ap_writeContents(TTaggedOutputStream& out, int, const char* tag, int index) const
{
    const auto chunk = out.Chunk(tag, index);
    // An empty block still writes its chunk, only without the field, and reads back as empty
    // through the default.
    if (!data.isEmpty())
        out.Field(data, "dat");
}

bool TPseudoConfig::ap_readContents(TTaggedInputStream& in, int flags, const char* tag, int index)
{
    const auto chunk = in.Chunk(tag, index);
    if (!chunk)
        return false;
    data = in.ReadByteArrayOrDefault({}, "dat");
    // Either of the two low bits is enough: flags of 0x2 update the owner, flags of 0x4 change
    // only this object.
    if ((flags & 0x3) && owner) {
        if (kind == kEncoderBlock)
            owner->encoderBlock = data;
        else if (kind == kAttributeBlock)
            owner->attributeBlock = data;
    }
    return true;
}
