/*
 * Answers what the program asks about file types and extensions: the type that an extension
 * suggests, the extension, name and key that a type gets, and the filters for file dialogs.
 * Constant tables cover the host's own formats, and plug-in records supply the rest.
 * InitAudioFileFormat merges both into the shared extension lists, so it has to run after the
 * modules are registered and before the lists are read; until then they are empty.
 */
#include "audio/files/registry/file_types.h"

#include "audio/files/registry/fio_registry.h"
#include "base/file_names/file_type_filter.h"
#include "base/logging/log_scope.h"

#include <QFile>

namespace {

using enum EFileType;

// Rows that are not basic are skipped when the caller asks for basic types only.
struct TExtensionRow {
    EFileType type;
    const char* extensions;
    bool basic = true;
};

// The first row that has the extension wins, so "snd" means Au here, although AIFF files may carry
// it too.
constexpr TExtensionRow kTypesOfExtensions[] = {
    {Wav, "wav|bwf|amb|ambix"},
    {Aiff, "aif|aiff"},
    {Au, "au|snd"},
    {Paris, "paf"},
    {MuLaw, "ulaw"},
    {ALaw, "alaw"},
    {RawLittleEndian, "raw|pcm|$$$|bin"},
    {Zir, "zir"},
    {Wave64, "w64"},
    {Mp2, "mp2", false},
    {Mp3, "mp3", false},
    {Wma, "wma", false},
    {OggVorbis, "ogg", false},
    {Flac, "flac", false},
    {Alac, "alac", false},
    {Aac, "aac", false},
};

/// What holds for a type that no module serves.
struct TTypeRow {
    EFileType type;
    // Empty where the key is expected from the module's record.
    const char* key;
    // Null sends GetFileTypeShortName to the module.
    const char* shortName;
    const char* name = nullptr;
    // Null lets ChooseFileExtension keep the extension that it was given.
    const char* defaultExtension = nullptr;
    // Extensions that are also accepted and therefore not replaced by the default.
    const char* otherExtensions = "";
};

constexpr TTypeRow kTypes[] = {
    {RawLittleEndian, "raw", "raw", nullptr, "raw", "pcm|bin"},
    {RawBigEndian, "raw", "raw", nullptr, "raw", "pcm|bin"},
    {Wav, "wav", "wav", QT_TRANSLATE_NOOP("QFile", "Microsoft Wave"), "wav", "bwf|amb|ambix"},
    {Aiff, "aiff", "aiff", QT_TRANSLATE_NOOP("QFile", "Apple AIFF"), "aif", "aiff|snd"},
    {Au, "au", "au", QT_TRANSLATE_NOOP("QFile", "Sun/NeXT"), "au", "snd"},
    {Paris, "", "paf", QT_TRANSLATE_NOOP("QFile", "Ensoniq Paris")},
    {Mp2, "", "mp2", QT_TRANSLATE_NOOP("QFile", "MPEG Layer-2")},
    {Mp3, "", "mp3", QT_TRANSLATE_NOOP("QFile", "MPEG Layer-3")},
    {Wma, "", "wma", nullptr, "wma"},
    {Avi, "avi", "avi"},
    {MuLaw, "ulaw", "ulaw", QT_TRANSLATE_NOOP("QFile", "ulaw (US telephony format)"), "ulaw", "vox"},
    {OggVorbis, "", nullptr, nullptr, "ogg"},
    {ALaw, "alaw", "alaw", QT_TRANSLATE_NOOP("QFile", "alaw (EU telephony format)"), "alaw", "vox"},
    {WavPack, "", "wavpack"},
    {Aac, "", "aac"},
    {Alac, "", "alac"},
    {Flac, "", "flac"},
    {Montage, "", nullptr, QT_TRANSLATE_NOOP("QFile", "Audio Montage")},
};

// The macro only marks the texts for translation; they are translated in BuildSaveFilters, each
// time the list is built.
constexpr const char* kHostSaveFilters[] = {
    QT_TRANSLATE_NOOP("QFile", "{wav}Wave (*.wav;*.bwf)|*.wav;*.bwf"),
    QT_TRANSLATE_NOOP("QFile", "{amb}Ambisonics (*.amb;*.ambix)|*.amb;*.ambix"),
    QT_TRANSLATE_NOOP("QFile", "{aiff}AIFF (*.aif;*.aiff;*.snd)|*.aif;*.aiff;*.snd"),
    QT_TRANSLATE_NOOP("QFile", "{au}Sun/Java (*.au;*.snd)|*.au;*.snd"),
    QT_TRANSLATE_NOOP("QFile", "{ulaw}ULAW - (US telephony format)|*.ulaw"),
    QT_TRANSLATE_NOOP("QFile", "{alaw}ALAW - (EU telephony format)|*.alaw"),
    QT_TRANSLATE_NOOP("QFile", "{raw}Raw PCM files (*.raw;*.pcm;*.bin)|*.raw;*.pcm;*.bin"),
};

struct TKnownExtensions {
    // Holds the same extensions as wideList, joined by "|", as UTF-8 bytes.
    TAString list;
    TWString wideList;
    QStringList groups;
};

TKnownExtensions gExtensions;

// A type without a row gets an empty one, so callers need no check for a missing row, only for
// null fields.
TTypeRow RowOf(EFileType type)
{
    const auto found = std::ranges::find(kTypes, type, &TTypeRow::type);
    return found != std::end(kTypes) ? *found : TTypeRow{type, "", nullptr};
}

// Commas and bars both separate entries. Whole entries are compared without regard to case, so
// "AIF" is found in "aif|aiff" but "ai" is not.
bool ListHas(const QString& list, const char* extension)
{
    return SplitFioExtensions(QString(list).replace(',', '|'))
        .contains(QString::fromUtf8(extension), Qt::CaseInsensitive);
}

TAString ExtensionOfModule(TAString extension, EFileType fileType, const FIO_TPluginInfo& module, EFileAccess access,
                           const QByteArray& encoderBlock)
{
    // For AAC in an MP4 container "aac" turns into "m4a" while "mp4" stays. The module's list
    // still has the last word: an extension missing from it gives way to the default.
    if (WritesMp4Container(fileType, encoderBlock) && extension != "mp4")
        extension = "m4a";
    const QString& accepted = access == EFileAccess::Write ? module.saveExtensions : module.openExtensions;
    return ListHas(accepted, extension.c_str()) ? extension : TAString(module.defaultExtension.toUtf8().constData());
}

} // namespace

// Starts from the host's extensions and adds those of the modules, skipping any already present in
// whatever case. Calling it again rebuilds the lists from scratch.
void InitAudioFileFormat()
{
    const TLogScope scope(LogCategoryStartup(), "InitAudioFileFormat");
    QStringList extensions = SplitFioExtensions("wav|bwf|aif|aiff|au|snd|bin|raw|pcm|ulaw|alaw|w64|amb|ambix");
    QStringList groups{"wav", "amb, ambix", "aif, aiff", "au, snd", "ulaw", "alaw"};

    for (const FIO_TPluginInfo* record : GetFioPlugins()) {
        const QStringList opened = SplitFioExtensions(record->openExtensions);
        for (const QString& extension : opened + SplitFioExtensions(record->saveExtensions)) {
            if (!extensions.contains(extension, Qt::CaseInsensitive))
                extensions << extension;
        }
        // A module that only writes adds its extensions to the list but forms no group.
        if (!opened.isEmpty())
            groups << opened.join(", ");
    }
    // Only the groups are sorted; the extension list keeps the host's entries in front.
    groups.sort();

    const QString list = extensions.join('|');
    gExtensions = {list.toUtf8().constData(), list, groups};
}

const TAString& AudioFileExtensionList()
{
    return gExtensions.list;
}

const TWString& AudioFileExtensionListW()
{
    return gExtensions.wideList;
}

const QStringList& AudioFileExtensionGroups()
{
    return gExtensions.groups;
}

// With ";" as separator, "wav|bwf" becomes "*.wav;*.bwf".
TWString BuildExtensionPatterns(char separator)
{
    QStringList patterns;
    for (const QString& extension : SplitFioExtensions(gExtensions.wideList))
        patterns << "*." + extension;
    return patterns.join(separator);
}

// An extension without a matching row gives None, and so does "mp3" when only basic types are
// wanted.
EFileType GetFileTypeFromExtension(TATextArg extension, bool basicOnly)
{
    for (const TExtensionRow& row : kTypesOfExtensions) {
        if ((row.basic || !basicOnly) && ListHas(row.extensions, extension.c_str()))
            return row.type;
    }
    return None;
}

// Comparing with the little-endian type is enough, because the table gives raw extensions no other
// type.
bool IsRawFileExtension(TATextArg extension)
{
    return GetFileTypeFromExtension(extension, true) == RawLittleEndian;
}

bool WritesMp4Container(EFileType fileType, const QByteArray& encoderBlock)
{
    // The exact size of the settings block decides; its contents are not looked at.
    constexpr int kAacSettingsSize = 24;
    return fileType == Aac && encoderBlock.size() == kAacSettingsSize;
}

// A module with a default extension decides alone, and only then do the access and the encoder
// block matter. Otherwise the table does: for AIFF "snd" is kept and "mp3" becomes "aif". A type
// without a default keeps what it was given, or gets "wav" if that is empty.
TAString ChooseFileExtension(const TAString& currentExtension, EFileType fileType, const FIO_TPluginInfo* module,
                             EFileAccess access, const QByteArray& encoderBlock)
{
    if (module && !module->defaultExtension.isEmpty())
        return ExtensionOfModule(currentExtension, fileType, *module, access, encoderBlock);

    const TTypeRow row = RowOf(fileType);
    if (row.defaultExtension && !ListHas(row.otherExtensions, currentExtension.c_str()))
        return row.defaultExtension;
    return currentExtension.IsEmpty() ? TAString("wav") : currentExtension;
}

QString GetFileTypeName(EFileType typeId, const FIO_TPluginInfo* record)
{
    if (record)
        return record->description;
    const char* name = RowOf(typeId).name;
    return name ? QFile::tr(name) : QFile::tr("Unknown");
}

TAString GetFormatKey(const FIO_TPluginInfo* module, EFileType id)
{
    return module ? module->shortName.constData() : RowOf(id).key;
}

TAString GetFileTypeShortName(EFileType typeId)
{
    // Here the table comes before the module, unlike in GetFileTypeName and GetFormatKey, where a
    // given record wins.
    if (const char* shortName = RowOf(typeId).shortName)
        return shortName;
    const FIO_TPluginInfo* module = FindFioPluginById(typeId);
    return module && !module->shortName.isEmpty() ? module->shortName.constData() : "???";
}

// Each filter brings its own leading "|", so the result can be appended directly to the host's
// filters and is empty when no module qualifies.
QString GetModuleFilters(EFileAccess access)
{
    const bool saving = access == EFileAccess::Write;
    QString filters;
    for (const FIO_TPluginInfo* record : GetFioPlugins()) {
        if (record->flags & (saving ? kFioCanWrite : kFioCanRead) && !(record->flags & kFioNoFilter))
            filters += '|' + (saving ? record->saveFilter : record->openFilter).ToQString();
    }
    return filters;
}

// The host's formats come first, then the modules that can write, in the order of the registry.
void BuildSaveFilters(TFileTypeFilterList* out)
{
    QStringList filters;
    for (const char* filter : kHostSaveFilters)
        filters << QFile::tr(filter);
    *out = TFileTypeFilterList(filters.join('|') + GetModuleFilters(EFileAccess::Write));
}
