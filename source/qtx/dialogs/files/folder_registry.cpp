/*
 * Remembers folders by context key and operation, and answers where a file dialog should start.
 * Stored settings fill the list through gLoadPaths, RegisterPath updates or extends it, and
 * GetRegisteredPath reads it; all share the one vector behind GetFolderRegistry. A key that
 * belongs to a document factory takes another route: RegisterPath hands its folder to the factory
 * and leaves the list alone.
 */
#include "qtx/dialogs/files/folder_registry.h"

#include "base/files/file.h"
#include "base/logging/log_scope.h"
#include "base/settings/auto_setting.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"

namespace {

constexpr int kSettingOrder = 102;

const char* GetKindName(EPathUse kind)
{
    return kind == EPathUse::Open ? "Open" : kind == EPathUse::Save ? "Save" : "OpenSave";
}

EPathUse GetAlternateKind(EPathUse kind)
{
    return kind == EPathUse::Save ? EPathUse::Open : EPathUse::Save;
}

QByteArray DescribeFlag(const char* name, bool value)
{
    return FormatNamedValue(value ? "YES" : "NO", name);
}

QByteArray DescribeKind(EPathUse kind)
{
    return FormatNamedValue(GetKindName(kind), "Context");
}

// Key and kind together identify an entry. The result points into the registry's vector, so adding
// an entry can invalidate it.
TFilePathEntry* FindEntry(const QByteArray& key, EPathUse kind)
{
    for (TFilePathEntry& entry : GetFolderRegistry()) {
        if (entry.options.kind == kind && entry.key == key)
            return &entry;
    }
    return nullptr;
}

TFileName LookUp(const char* context, EPathUse kind, const char* logText)
{
    const TFilePathEntry* entry = FindEntry(context, kind);
    if (!entry)
        return {};
    qCInfo(LogCategoryPaths).noquote() << logText << entry->lastUsedFolder
                                       << DescribeFlag("Exist", TFile::IsFolder(entry->lastUsedFolder));
    return entry->lastUsedFolder;
}

void SetLastUsed(TFilePathEntry& entry, const TFileName& folder)
{
    entry.lastUsedFolder = folder;
    qCInfo(LogCategoryPaths).noquote() << "RegisterPath > Update Last Used:" << entry.key
                                       << DescribeKind(entry.options.kind) << folder;
}

// One template serves both directions, so the tags read are the tags written. Options not named
// here, such as folderNumber, are not stored and have their defaults after loading.
void OptionFields(auto& stream, auto& options)
{
    stream.Field(options.kind, "Context");
    stream.Field(options.keepLastUsed, "Keep");
    stream.Field(options.useForFileBrowser, "FileBrowser");
    stream.Field(options.changeWithOther, "ChangeAsOther");
    stream.Field(options.resetWhenAppOpens, "ResetApp");
}

class TAutoSetting_LoadPaths : public TAutoSetting {
public:
    TAutoSetting_LoadPaths() : TAutoSetting(kSettingOrder, "LoadPaths") {}

private:
    void ReadFromStream(TTaggedInputStream& stream) override
    {
        const TLogScope scope(LogCategoryPaths(), "Loading Paths from Registry");
        for (int i = 0; const auto chunk = stream.Chunk("Path", i); ++i) {
            const QByteArray key = stream.ReadString("", "Key").c_str();
            // Ends the whole list, not just this entry: an empty key in the second chunk leaves a
            // third one unread.
            if (key.isEmpty())
                return;
            const TFileName initial = stream.ReadWideString(u"", "InitPath");
            const TFileName lastUsed = stream.ReadWideString(u"", "LuPath");
            TFilePathOptions options;
            OptionFields(stream, options);
            // The kind must be read before this search, as it is part of the identity. An entry
            // already in the list wins over a stored one. With InitPath /a and LuPath /b, the last
            // used folder becomes /a if resetWhenAppOpens is set, else /b.
            if (!FindEntry(key, options.kind))
                GetFolderRegistry().emplace_back(key, options, options.resetWhenAppOpens ? initial : lastUsed, initial);
        }
    }

    void WriteToStream(TTaggedOutputStream& stream) override
    {
        // Chunks are numbered from 0 without gaps, because reading stops at the first number that
        // is not found.
        for (int i = 0; const TFilePathEntry& entry : GetFolderRegistry()) {
            const auto chunk = stream.Chunk("Path", i++);
            stream.WriteString(entry.key.constData(), "Key");
            stream.WriteWideString(entry.initialFolder, "InitPath");
            stream.WriteWideString(entry.lastUsedFolder, "LuPath");
            OptionFields(stream, entry.options);
        }
    }
};

/// Nothing reads these bytes; they are only carried from one run to the next.
class TCarriedBytes : public TAutoSetting {
public:
    explicit TCarriedBytes(const char* name) : TAutoSetting(kSettingOrder, name) {}

private:
    void ReadFromStream(TTaggedInputStream& stream) override { stream.ReadByteArray(m_bytes, Name()); }
    void WriteToStream(TTaggedOutputStream& stream) override { stream.WriteBytes(m_bytes, Name()); }

    QByteArray m_bytes;
};

TAutoSetting_LoadPaths gLoadPaths;
TCarriedBytes gFileDialogState("FileDialogState");
TCarriedBytes gFileDialogGeometry("FileDialogGeometry");

} // namespace

TFilePathEntry::TFilePathEntry(const QByteArray& key, const TFilePathOptions& options, const TFileName& lastUsedFolder,
                               const TFileName& initialFolder, int order)
    : key(key), options(options), lastUsedFolder(lastUsedFolder), initialFolder(initialFolder), order(order)
{
    qCInfo(LogCategoryPaths).noquote() << "TFilePathEntry::Added File Path in Registry" << key
                                       << DescribeFlag("Use", use) << DescribeKind(options.kind)
                                       << DescribeFlag("KeepLastUsed", options.keepLastUsed)
                                       << DescribeFlag("ChangeWithOther", options.changeWithOther)
                                       << DescribeFlag("UseForFileBrowser", options.useForFileBrowser)
                                       << DescribeFlag("ResetWhenAppOpens", options.resetWhenAppOpens);
    qCInfo(LogCategoryPaths) << "TFilePathEntry::Last Used:" << lastUsedFolder << "Startup:" << initialFolder;
}

std::vector<TFilePathEntry>& GetFolderRegistry()
{
    // Created on the first call, so that code running during static initialisation can use it too.
    static std::vector<TFilePathEntry> entries;
    return entries;
}

TFileName GetRegisteredPath(const char* context, EPathUse kind, const TFileName& defaultFolder)
{
    const TLogScope scope(LogCategoryPaths(), QString("GetRegisteredPath for context %1").arg(GetKindName(kind)));
    TFileName folder = LookUp(context, kind, "Found for requested context:");
    // Only an empty result leads to the other operation. If Open remembers /x and /x has been
    // deleted, the Save folder is not tried and the default takes over.
    if (folder.IsEmpty())
        folder = LookUp(context, GetAlternateKind(kind), "Found for alternate context:");
    if (TFile::IsFolder(folder))
        return folder;

    // Without a default the caller gets the remembered name as it is, either empty or not an
    // existing folder.
    if (defaultFolder.IsEmpty()) {
        qCWarning(LogCategoryPaths) << "No Default Path Specified";
        return folder;
    }
    TFile::CreateFolder(defaultFolder, false);
    qCInfo(LogCategoryPaths) << "Fall back on default path:" << defaultFolder;
    return defaultFolder;
}

TFileName GetRegisteredPathOrStandard(const char* context, EPathUse kind, QStandardPaths::StandardLocation location)
{
    // writableLocation gives an empty string when it cannot determine the location;
    // GetRegisteredPath then acts as if there were no default.
    return GetRegisteredPath(context, kind, QStandardPaths::writableLocation(location));
}

void RegisterPath(const char* context, EPathUse kind, const TFileName& folder)
{
    // An entry without a key would end the reading of the stored list.
    if (qstrlen(context) == 0)
        return;
    // With a factory for this key, the list is not touched. OpenSave counts as saving here.
    if (TDocManager* manager = TDocManager::GetInstance()) {
        if (TDocFactory* factory = manager->GetFactory(QByteArray(context))) {
            if (kind == EPathUse::Open)
                factory->updateOpenPathHistory(folder);
            else
                factory->updateSavePathHistory(folder, false);
            return;
        }
    }

    TFilePathEntry* entry = FindEntry(context, kind);
    if (!entry) {
        // A first registration leaves the initial folder empty and returns before the entry of the
        // other operation is considered.
        GetFolderRegistry().emplace_back(context, TFilePathOptions{.kind = kind}, folder);
        return;
    }
    if (entry->options.keepLastUsed)
        SetLastUsed(*entry, folder);
    // The other entry's own changeWithOther decides. Registering /b for Open moves a Save entry
    // with that option to /b, even when the Open entry has keepLastUsed off and stays at /a.
    if (TFilePathEntry* other = FindEntry(context, GetAlternateKind(kind)); other && other->options.changeWithOther)
        SetLastUsed(*other, folder);
}
