/*
 * Holds one format or a list of formats behind a switch, and derives output names, extensions and
 * metadata from whichever is in use. ActiveFormats is the hub: it turns either half into pairs of
 * index and format pointer, and the methods that treat the active formats alike loop over it. The
 * index is the position in the entry list, not in the result, so it can be handed on to
 * GetOutputFileName. The pointers lead into the selection itself and must not be kept across a
 * change of the entries. Naming applies the subfolder and suffix first and the format's extension
 * last.
 */
#include "audio/files/settings/format_selection.h"

#include "audio/files/registry/file_types.h"
#include "audio/files/registry/fio_plugin.h"
#include "audio/files/registry/fio_registry.h"
#include "audio/values/channels/channel_config.h"
#include "audio/values/sample_pattern.h"
#include "base/file_names/file_name_list.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/dialogs/message_boxes.h"

#include <QCoreApplication>

namespace {

// Expects the extension without its dot; letter case is ignored.
bool IsWaveFamily(const TWString& extension)
{
    for (const char* member : {"wav", "bwf", "amb", "ambix"}) {
        if (QString(extension).compare(member, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

/// The probe whose extension no format accepts, so that every name carries its format's own.
const TFileName kProbeName(u"SomeFolder/Test.zzz");

} // namespace

bool TAudioFileFormatSelection::operator==(const TAudioFileFormatSelection& other) const
{
    if (useMulti != other.useMulti)
        return false;
    // The single format reports a comparison code, so equality means kSame, whereas the list below
    // reports a plain bool.
    if (!useMulti)
        return single.Differs(other.single) == TAbstractPreset::kSame;
    return !multi.Differs(other.multi);
}

void TAudioFileFormatSelection::Write(TTaggedOutputStream& out, const char* tag) const
{
    // Both halves are stored whatever the switch says, so the settings of the unused half survive
    // saving and loading.
    const auto chunk = out.Chunk(tag);
    single.ap_writeContents(out, 0, "sc");
    multi.ap_writeContents(out, 0, "mc");
    out.WriteBool(useMulti, "um");
}

bool TAudioFileFormatSelection::Read(TTaggedInputStream& in, const char* tag)
{
    const auto chunk = in.Chunk(tag);
    if (!chunk)
        return false;
    single.ap_readContents(in, 0, "sc");
    multi.ap_readContents(in, 0, "mc");
    // The present value is passed in as the fallback for a missing field.
    useMulti = in.ReadBool(useMulti, "um");
    return true;
}

std::vector<std::pair<int, TAudioFileFormatConfig*>> TAudioFileFormatSelection::ActiveFormats()
{
    std::vector<std::pair<int, TAudioFileFormatConfig*>> formats;
    if (!useMulti) {
        formats.emplace_back(0, &single);
        return formats;
    }
    for (size_t i = 0; i < multi.entries.size(); ++i) {
        TMultiAudioFileFormatConfig::TItem& entry = multi.entries[i];
        if (!entry.active)
            continue;
        // GetConfig may read a preset file here. With entries 0 and 2 active and readable and
        // entry 1 inactive, the result carries the indexes 0 and 2.
        if (TAudioFileFormatConfig* format = entry.GetConfig())
            formats.emplace_back(int(i), format);
    }
    return formats;
}

void TAudioFileFormatSelection::UpdateAllFromContext(const TSamplePattern& source)
{
    // A source of one or two channels passes this unclassified layout, while its channel count
    // still reaches the format as a separate argument.
    TChannelConfig channels{0, 0, EChannelLayout::Unclassified, false};
    if (source.channels.count >= 3)
        channels = source.channels;
    for (auto [index, format] : ActiveFormats())
        format->UpdateFromContext2(nullptr, source.channels.count, source.sampleRate,
                                   int32_t(source.sampleFormat.format), channels);
}

QString TAudioFileFormatSelection::GetEntryTitle(int index)
{
    if (useMulti && index >= 0 && index < int(multi.entries.size()))
        return multi.entries[size_t(index)].presetName;
    // Also the answer when the list is in use but the index lies outside it.
    return single.ap_title(false);
}

TFileName TAudioFileFormatSelection::GetOutputFileName(const TFileName& base, int index)
{
    const TAudioFileFormatConfig* format = &single;
    QString subfolder, suffix;
    if (useMulti && index >= 0 && index < int(multi.entries.size())) {
        TMultiAudioFileFormatConfig::TItem& entry = multi.entries[size_t(index)];
        // An inactive or unreadable entry gives back the base name untouched, extension included.
        // The result alone does not reveal this, so callers should take their indexes from
        // ActiveFormats or check the active flag first.
        if (!entry.active)
            return base;
        format = entry.GetConfig();
        if (!format)
            return base;
        subfolder = entry.subfolder;
        suffix = entry.suffix;
    }
    TFileName name = base;
    // For the base "Mix/Song.wav", the subfolder "lo" and the suffix "_x", the name becomes
    // "Mix/lo/Song_x.wav" before the format's extension is applied.
    if (!subfolder.isEmpty() || !suffix.isEmpty()) {
        TFileName folder = base.GetParent();
        if (!subfolder.isEmpty())
            folder = TFileName(folder, TWString(subfolder));
        TWString extension;
        TWString file = base.GetFileName(true);
        if (!suffix.isEmpty()) {
            // The extension is split off and put back so that the suffix lands before it, not
            // after it.
            file = base.GetFileName(false, &extension);
            file += TWString(suffix) + u"." + extension;
        }
        name = TFileName(folder, file);
    }
    return ApplyFormatExtension(name, *format);
}

void TAudioFileFormatSelection::CollectOutputFileNames(const TFileName& base, TFileNameList& names)
{
    for (auto [index, format] : ActiveFormats())
        names.Append(GetOutputFileName(base, index));
}

TAString TAudioFileFormatSelection::ChooseExtension(const TAString& preferred)
{
    TAString result;
    for (auto [index, format] : ActiveFormats()) {
        if (QString(format->extension.c_str()).compare("wav", Qt::CaseInsensitive) != 0) {
            // Each format that is not WAV overwrites the result and the search goes on, because a
            // later WAV format still takes precedence. Formats "mp3" and "flac" give "flac"; "mp3"
            // and "wav" with "bwf" preferred give "bwf".
            result = format->extension;
            continue;
        }
        result = IsWaveFamily(TWString(preferred)) ? preferred : TAString("wav");
        break;
    }
    // Covers a selection without active formats as well as a last format without an extension.
    return result.IsEmpty() ? TAString("wav") : result;
}

bool TAudioFileFormatSelection::CheckUniqueOutputNames(bool showMessage)
{
    if (!useMulti)
        return true;
    QVector<TFileName> names;
    for (size_t i = 0; i < multi.entries.size(); ++i) {
        if (!multi.entries[i].active)
            continue;
        // Two active WAV entries without subfolder or suffix both give "SomeFolder/Test.zzz.wav"
        // and fail the check; the suffix "_a" on one of them makes it "Test_a.zzz.wav" and both
        // pass.
        const TFileName name = GetOutputFileName(kProbeName, int(i));
        for (const TFileName& earlier : names) {
            // Names that differ only in letter case are one file on a case-insensitive file
            // system, so they count as equal.
            if (QString(earlier).compare(QString(name), Qt::CaseInsensitive) == 0) {
                if (showMessage)
                    ShowWarningMessage(QCoreApplication::translate(
                        "QFile", "This configuration produces files with the same name at the same location. This is "
                                 "not allowed. Use the subfolder or suffix options."));
                return false;
            }
        }
        names.append(name);
    }
    return true;
}

void TAudioFileFormatSelection::CopyMetadataToAll(TAudioFileFormatSelection& source)
{
    const TAudioFileFormatConfig* from = &source.single;
    if (source.useMulti) {
        // Only the entry at position 0 counts as the source. If it is inactive, nothing is copied,
        // even when later entries are active.
        if (source.multi.entries.empty() || !source.multi.entries.front().active)
            return;
        from = source.multi.entries.front().GetConfig();
        if (!from)
            return;
    }
    // Held by value, so the loop may overwrite the block it came from when the source is this same
    // selection.
    const QByteArray metadata = from->attributeBlock;
    for (auto [index, format] : ActiveFormats()) {
        if (format->metadataPolicy != kMetadataOwnAttributes)
            format->attributeBlock = metadata;
    }
}

TFileName ApplyFormatExtension(const TFileName& name, const TAudioFileFormatConfig& format)
{
    if (format.extension.IsEmpty())
        return name;
    // The plugin record decides which extensions may stay; WAV without a record uses the fixed
    // list. So "Take.BWF" stays as it is for such a WAV format, while "Take.zzz" becomes
    // "Take.zzz.wav" if the format's extension is "wav".
    QString accepted;
    if (format.fileTypeRecord)
        accepted = format.fileTypeRecord->saveExtensions;
    else if (format.encoding == EFileType::Wav)
        accepted = "wav|bwf|amb|ambix";
    const QString current = name.GetExtension();
    for (const QString& extension : SplitFioExtensions(accepted)) {
        if (extension.compare(current, Qt::CaseInsensitive) == 0)
            return name;
    }
    // A known audio extension is replaced; any other stays, and the format's follows it.
    TFileName named = name;
    named.SetExtension(TWString(format.extension), AudioFileExtensionListW());
    return named;
}

void ForceWaveFamilyExtension(TFileName& name)
{
    if (!IsWaveFamily(name.GetExtension()))
        name.SetExtension(u"wav", u"*");
}

bool IsAmbisonicsExtension(const TFileName& name, int selector)
{
    const QString extension = name.GetExtension();
    const bool amb = extension.compare("amb", Qt::CaseInsensitive) == 0;
    const bool ambix = extension.compare("ambix", Qt::CaseInsensitive) == 0;
    switch (selector) {
    case 0: return amb || ambix;
    case 1: return amb;
    case 2: return ambix;
    default: return false;
    }
}
