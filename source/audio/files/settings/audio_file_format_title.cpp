// The one-line titles of format settings.

#include "audio/files/registry/audio_file_format_config.h"
#include "audio/files/registry/fio_plugin.h"
#include "audio/files/settings/channel_choice_names.h"
#include "audio/files/settings/pseudo_config.h"
#include "audio/values/audio_context.h"
#include "audio/values/audio_texts.h"
#include "base/logging/log.h"

#include <QCoreApplication>

namespace {

constexpr char kSeparator[] = " / ";

// An empty part adds nothing, not even a separator, so callers can pass a helper's result
// unchecked. The separator goes in before the part and only when the title already has text: when
// a raw type is left unnamed, the title starts directly with the next part.
void AppendPart(QString& title, const QString& part)
{
    if (part.isEmpty())
        return;
    if (!title.isEmpty())
        title += kSeparator;
    title += part;
}

// A null record gives an empty name, so callers need not test for one.
QString ShortName(const FIO_TPluginInfo* record)
{
    return record ? record->shortDisplayName : QString();
}

// Three encodings have fixed words here. For the others the name comes from the encoder record, so
// the setting must be resolved before its title is made.
QString WavEncodingText(const TAudioFileFormatConfig& setting)
{
    switch (setting.encoding) {
    case EFileType::Wav: return TAudioFileFormatConfig::tr("PCM");
    case EFileType::MuLaw: return TAudioFileFormatConfig::tr("Ulaw");
    case EFileType::ALaw: return TAudioFileFormatConfig::tr("Alaw");
    default: return ShortName(setting.encodingRecord);
    }
}

/// Empty where the title names no type; `complete` is set for a setting whose title ends with it.
QString FileTypePart(const TAudioFileFormatConfig& setting, bool nameRaw, bool& complete)
{
    // A record's own name wins; the switch below serves the types that have no record.
    if (setting.fileTypeRecord)
        return setting.fileTypeRecord->shortDisplayName;
    using enum EFileType;
    switch (setting.fileType) {
    case RawLittleEndian:
        return nameRaw ? TAudioFileFormatConfig::tr("Raw Audio File format (little endian)") : QString();
    case RawBigEndian: return nameRaw ? TAudioFileFormatConfig::tr("Raw Audio File format (big endian)") : QString();
    case Wav: return TAudioFileFormatConfig::tr("Wav", "file format WAV") + " (" + WavEncodingText(setting) + ")";
    case Aiff: return TAudioFileFormatConfig::tr("Aiff");
    case Au: return TAudioFileFormatConfig::tr("Au");
    case Wma: return TAudioFileFormatConfig::tr("WMA");
    case MuLaw: return TAudioFileFormatConfig::tr("Ulaw");
    case ALaw: return TAudioFileFormatConfig::tr("Alaw");
    // Channels, rate and depth are not appended after this, even when the setting holds values for
    // them.
    case MatchSource: complete = true; return TAudioFileFormatConfig::tr("Match Source File");
    // An unknown type is logged once and yields no text; the title then goes on with its other
    // parts.
    default: LOG_NO_GO_ZONE_ONCE() << "default"; return {};
    }
}

// Short forms for the one-line title; GetChannelChoiceName has the longer ones. A choice outside
// the table gives an empty part, which AppendPart drops.
QString ChannelPart(EChannelChoice choice)
{
    using enum EChannelChoice;
    switch (choice) {
    case Left: return TAudioFileFormatConfig::tr("L-channel", "left short version");
    case Right: return TAudioFileFormatConfig::tr("R-channel", "right short version");
    case MonoMix: return Audio::tr("Mono");
    case MonoMixMinus3dB: return TAudioFileFormatConfig::tr("Mono-3dB");
    case MonoMixMinus6dB: return TAudioFileFormatConfig::tr("Mono-6dB");
    case Stereo: return Audio::tr("Stereo");
    case DualMono: return Audio::tr("Dual Mono");
    case MultiMono: return TAudioFileFormatConfig::tr("Multi Mono");
    case MultiStereoMono: return TAudioFileFormatConfig::tr("Multi Stereo/Mono");
    case MultiChannel: return TAudioFileFormatConfig::tr("Multi Channel");
    case MultiStereo: return TAudioFileFormatConfig::tr("Multi Stereo");
    default: return {};
    }
}

/// The encodings whose depth is a word of the title rather than a setting of the encoder.
bool IsPcmStyle(EFileType encoding)
{
    // The range test works on numeric ids, so renumbering EFileType or inserting a value among 1
    // to 6 would change which titles show a depth and which show the encoder's text.
    const int id = int(encoding);
    return (id >= 1 && id <= 6) || encoding == EFileType::SoundDesigner2 || encoding == EFileType::Zir ||
           encoding == EFileType::Wave64;
}

QString DepthPart(int32_t bits)
{
    // A depth outside this list, such as 12, gives an empty part. The sign counts: 32 and -32 are
    // separate entries.
    for (int depth : {8, 16, 20, 24, 32, -32, -64}) {
        if (bits == depth)
            return GetSampleDepthName(depth);
    }
    return {};
}

} // namespace

// Builds the title from left to right: type, channels, sample rate, then depth or encoder text,
// then attributes. An Au setting without a file type record, for Stereo at 44100, starts as "Au /
// Stereo / 44100 Hz".
QString TAudioFileFormatConfig::ap_contentsToTitle(bool nameRaw, bool withAttributes) const
{
    if (!HasContents())
        return {};
    // The titles read the records of a resolved copy; the setting itself stays as it is.
    TAudioFileFormatConfig setting(*this);
    // Both pointers are cleared before Resolve, so that it starts without attached presets. The
    // caller's setting keeps its own.
    setting.attachedEncoderPreset = setting.attachedAttributePreset = nullptr;
    setting.Resolve();
    // Both objects receive a pointer to the local copy, so they must not outlive this function.
    TPseudoConfig encoderPreset(&setting, TPseudoConfig::kEncoderBlock);
    TPseudoConfig attributePreset(&setting, TPseudoConfig::kAttributeBlock);

    bool complete = false;
    QString title = FileTypePart(setting, nameRaw, complete);
    if (complete)
        return title;
    AppendPart(title, ChannelPart(setting.channelChoice));
    // A rate of 0 is left out rather than shown as "0 Hz".
    if (setting.sampleRate != 0)
        AppendPart(title, QString::number(setting.sampleRate) + " Hz");
    if (IsPcmStyle(setting.encoding)) {
        AppendPart(title, DepthPart(setting.bits));
    } else {
        encoderPreset.UpdateTitle(false);
        AppendPart(title, encoderPreset.ap_titleText());
    }
    if (withAttributes && !attributePreset.data.isEmpty()) {
        attributePreset.UpdateTitle(false);
        const QString attributes = attributePreset.ap_titleText();
        // Attribute data can be present and still give no title text; the label must not stand
        // alone then.
        if (!attributes.isEmpty())
            AppendPart(title, tr("Attr: ", "short version of Attributes") + attributes);
    }
    return title;
}

QString TAudioFileFormatConfig::GetDisplayTitle(bool nameRaw, bool withAttributes) const
{
    TFileName file;
    // When a preset matches, its file name is the title and neither argument has an effect.
    // Otherwise the name stays empty and the title is built from the contents.
    FindMatchingPreset(&file);
    if (!file.IsEmpty())
        return file.GetFileName(false);
    return ap_contentsToTitle(nameRaw, withAttributes);
}

QString GetChannelChoiceName(EChannelChoice choice, bool sourceIsMono)
{
    using enum EChannelChoice;
    // A mono source changes two answers: Left and MonoMix both become "Mono", so the text cannot
    // be turned back into a choice.
    switch (choice) {
    case Left: return sourceIsMono ? Audio::tr("Mono") : TAudioFileFormatConfig::tr("Left Channel");
    case Right: return TAudioFileFormatConfig::tr("Right Channel");
    case MonoMix: return sourceIsMono ? Audio::tr("Mono") : TAudioFileFormatConfig::tr("Mono (Mix)");
    case MonoMixMinus3dB: return TAudioFileFormatConfig::tr("Mono (Mix -3 dB)");
    case MonoMixMinus6dB: return TAudioFileFormatConfig::tr("Mono (Mix -6 dB)");
    case Stereo: return Audio::tr("Stereo");
    case DualMono: return Audio::tr("Dual Mono");
    case MultiMono: return TAudioFileFormatConfig::tr("Multi Mono");
    case MultiStereoMono: return TAudioFileFormatConfig::tr("Multi Stereo/Mono");
    case MultiChannel: return TAudioFileFormatConfig::tr("Multi Channel");
    case MultiStereo: return TAudioFileFormatConfig::tr("Multi Stereo");
    default: return {};
    }
}
