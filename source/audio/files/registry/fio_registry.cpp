/*
 * Builds and searches the table of format modules. Registration asks an initialiser for one record
 * after another, makes the record's texts independent of the module, adds the dialog filters and
 * appends it to the global registry. Lookups then walk that table from the front, so the earliest
 * match wins. Shutdown has two steps: EndFioPlugins unloads the libraries while their records stay
 * readable, and ReleaseAllFioPlugins later empties the records themselves.
 */
#include "audio/files/registry/fio_registry.h"

#include "audio/files/registry/built_in_formats.h"
#include "base/file_names/file_name_list.h"
#include "base/files/folder_scanner.h"
#include "base/logging/log_scope.h"
#include "base/settings/auto_setting.h"
#include "base/streams/byte_reader.h"

#include <QLibrary>

#include <algorithm>

// These sizes and offsets are what separately built modules were compiled against. A failing
// assertion means that a change to a record breaks them.
static_assert(sizeof(TWaveFormatEx) == 18 && sizeof(TFIO_MarkerEntry) == 40 && sizeof(TFIO_ReadRequest) == 32);
static_assert(offsetof(TFIO_FileProperties, bits) == 64 && offsetof(TFIO_FileProperties, markers) == 96 &&
              sizeof(TFIO_FileProperties) == 184);
static_assert(offsetof(FIO_TModuleInfo, EncoderCan) == 96 && sizeof(FIO_TModuleInfo) == 208 &&
              sizeof(FIO_TPluginInfo) == 232);

namespace {

// Destroying a QLibrary does not unload it, hence the explicit call first.
struct TUnloadLibrary {
    void operator()(QLibrary* library) const
    {
        library->unload();
        delete library;
    }
};

using TLoadedLibrary = std::unique_ptr<QLibrary, TUnloadLibrary>;

// `owned` holds the records, while `records` and `builtIn` only point into it. Each record has its
// own allocation, so these pointers stay valid when the vectors grow.
struct TRegistry {
    std::vector<TLoadedLibrary> libraries;
    std::vector<std::unique_ptr<FIO_TPluginInfo>> owned;
    std::vector<const FIO_TPluginInfo*> records;
    std::vector<const FIO_TPluginInfo*> builtIn;
};

TRegistry gRegistry;

// Ties the release of the records to the lifetime of the settings.
class TAutoSetting_FileInputOutputPlugin final : public TAutoSetting {
public:
    TAutoSetting_FileInputOutputPlugin() : TAutoSetting(200, "FileInputOutputPlugin", ESettingKind::Lifetime) {}

private:
    void FreeDeinit() override { ReleaseAllFioPlugins(); }
};

TAutoSetting_FileInputOutputPlugin gRegistrySetting;

/// A record outlives its library, and a literal would go with the library's memory.
void CopyTextsOutOfModule(FIO_TPluginInfo& record)
{
    // Copying a string only shares its data, which for a literal lies inside the library. detach()
    // moves it to the heap, as static data never counts as unshared.
    record.shortName.detach();
    for (QString* text : {&record.name, &record.shortDisplayName, &record.openDescription, &record.saveDescription,
                          &record.openExtensions, &record.saveExtensions, &record.defaultExtension, &record.credit,
                          &record.description}) {
        text->detach();
    }
}

QString MakeFilter(const FIO_TPluginInfo& record, const QString& extensions, const QString& description)
{
    QStringList patterns;
    for (const QString& extension : SplitFioExtensions(extensions))
        patterns << "*." + extension;
    const QString label = description.isEmpty() ? record.name : record.name + ' ' + description;
    // All three values go into one arg() call, so a percent sign in a module's name is not taken
    // for a placeholder.
    return QString("{%1}%2 (%3)|%3").arg(QString::fromUtf8(record.shortName), label, patterns.join(';'));
}

// type_identity_t keeps `value` out of the deduction, so Value comes from the member alone and a
// plain C string can be compared with a QByteArray member.
template <class Value>
const FIO_TPluginInfo* FindBy(const std::vector<const FIO_TPluginInfo*>& records, Value FIO_TModuleInfo::*member,
                              const std::type_identity_t<Value>& value)
{
    const auto found = std::ranges::find(records, value, member);
    return found == records.end() ? nullptr : *found;
}

const FIO_TPluginInfo* FindByShortName(const char* shortName)
{
    return FindBy(gRegistry.records, &FIO_TModuleInfo::shortName, shortName);
}

} // namespace

void InitFioPlugins()
{
    const TLogScope scope(LogCategoryStartup(), "InitFioPlugins");
    // Libraries come before the built-in modules, so FindFioPluginById prefers a library's module
    // when both have the same type.
    RegisterFioLibraries(TFileName::ResolveFromApplicationFolder("System/Fio"));
    for (TFioInitFunction init : GetBuiltInFormats()) {
        // The result is the first record of the initialiser, so `builtIn` gets at most one for
        // each.
        if (const FIO_TPluginInfo* record = RegisterFioPlugin(init))
            gRegistry.builtIn.push_back(record);
    }
}

void EndFioPlugins()
{
    const TLogScope scope(LogCategoryQuitting(), "EndFioPlugins");
    // The deleter unloads each library. Texts in the records survive as copies, but their function
    // pointers now lead nowhere.
    gRegistry.libraries.clear();
}

void ReleaseAllFioPlugins()
{
    // The plain pointers go first, so that no lookup can reach a record that is being emptied.
    gRegistry.records.clear();
    gRegistry.builtIn.clear();
    for (const auto& record : std::exchange(gRegistry.owned, {}))
        ReleaseFioPlugin(record.get());
}

void RegisterFioLibraries(const TFileName& folder)
{
    TFileNameList files;
    TFolderScanner::CollectFiles(files, folder, false, u"*.so");
    // Which module gets a file must not depend on the order of the file system.
    QStringList paths = files.ToQStringList();
    paths.sort();

    for (const QString& path : paths) {
        TLoadedLibrary library(new QLibrary(path));
        if (!library->load())
            continue;
        const auto init = reinterpret_cast<TFioInitFunction>(library->resolve("FIO_InitPlugin"));
        // Without a registered format no record refers to the library, and it is unloaded at the
        // end of this pass.
        if (init && RegisterFioPlugin(init))
            gRegistry.libraries.push_back(std::move(library));
    }
}

FIO_TPluginInfo* RegisterFioPlugin(TFioInitFunction init, std::vector<FIO_TPluginInfo*>* records)
{
    FIO_TPluginInfo* first = nullptr;
    // The initialiser decides when to stop: a module with two formats is called with 0, 1 and 2,
    // and the record for 2 is dropped. One that never answers 0 would keep this loop running.
    for (int index = 0;; ++index) {
        auto record = std::make_unique<FIO_TPluginInfo>();
        if (!init(index, &GetFioHostInfo(), record.get()))
            return first;

        CopyTextsOutOfModule(*record);
        record->openFilter = MakeFilter(*record, record->openExtensions, record->openDescription);
        record->saveFilter = MakeFilter(*record, record->saveExtensions, record->saveDescription);
        if (!first)
            first = record.get();
        if (records)
            records->push_back(record.get());
        // Moving the unique_ptr leaves the record where it is, so `first` and the pointers given
        // to the caller remain valid.
        gRegistry.records.push_back(gRegistry.owned.emplace_back(std::move(record)).get());
    }
}

void ReleaseFioPlugin(FIO_TPluginInfo* record)
{
    // Held until the function ends, so the library is unloaded only after the record has let go of
    // everything that may lie in it. A null library is fine.
    const TLoadedLibrary library(std::exchange(record->library, nullptr));
    *record = FIO_TPluginInfo();
    // Assignment copies only the module's part, so the filters need clearing separately.
    record->openFilter = record->saveFilter = TWString();
}

const std::vector<const FIO_TPluginInfo*>& GetFioPlugins()
{
    return gRegistry.records;
}

const FIO_TPluginInfo* FindFioPluginById(EFileType typeId)
{
    return FindBy(gRegistry.records, &FIO_TModuleInfo::typeId, typeId);
}

const FIO_TPluginInfo* FindBuiltInFioPlugin(EFileType typeId)
{
    return FindBy(gRegistry.builtIn, &FIO_TModuleInfo::typeId, typeId);
}

const FIO_TPluginInfo* FindPluginForWaveFormat(const QByteArray& formatChunk)
{
    TByteReader reader(formatChunk);
    const uint16_t tag = reader.ReadU16();
    if (tag == kWaveFormatMpegLayer3)
        return FindByShortName("mp3");
    if (tag != kWaveFormatMpeg)
        return nullptr;

    // The layer is the first word after the 18 bytes of the common header. With tag 0x50, a 2
    // there selects "mp2" and a 4 selects "mp3".
    reader.Seek(sizeof(TWaveFormatEx));
    switch (reader.ReadU16()) {
    case kWaveMpegLayer1:
    case kWaveMpegLayer2: return FindByShortName("mp2");
    case kWaveMpegLayer3: return FindByShortName("mp3");
    default: return nullptr;
    }
}

QStringList SplitFioExtensions(const QString& extensions)
{
    QStringList result;
    // For "mp2; mpa|" the pieces are "mp2", " mpa" and an empty one, which gives "mp2" and "mpa".
    for (const QString& piece : QString(extensions).replace(';', '|').split('|')) {
        if (const QString extension = piece.trimmed(); !extension.isEmpty())
            result << extension;
    }
    return result;
}
