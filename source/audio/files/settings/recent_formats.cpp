/*
 * Keeps a list of format settings in memory, newest at the head, and answers lookups with a near
 * entry when no exact one exists. Lookup and insertion share Search, so an insertion drops the
 * entry that a lookup with the same arguments would have returned. The global setting object at
 * the end of the anonymous namespace ties the list to its file through the load and save
 * callbacks. Pointers handed out belong to the list and die when their entry is replaced or the
 * list is cleared, which both loading and saving do.
 */
#include "audio/files/settings/recent_formats.h"

#include "audio/files/registry/audio_file_format_config.h"
#include "audio/files/settings/format_choice_list.h"
#include "base/core/exception.h"
#include "base/files/file.h"
#include "base/logging/log.h"
#include "base/settings/auto_setting.h"

#include <cstring>
#include <list>
#include <memory>

namespace {

constexpr char kRootName[] = "TAudioFileFormatConfigPtr";

std::list<std::unique_ptr<TAudioFileFormatConfig>> gRecents;
// Set when an entry is added and cleared only after a successful save, so an unchanged list is not
// written again.
bool gRecentsChanged = false;

bool HasName(const TAudioFileFormatConfig& entry, const char* name)
{
    return std::strcmp(entry.name.c_str(), name) == 0;
}

// Prefers encoding, type and name together, then encoding and type, then the encoding alone. Take
// entries A (type x), B (type y) and C (type x) of one encoding, head first, and an unknown name:
// type x gives C, because sameType is overwritten on each pass, type z gives A, the first one
// seen, and type None gives C. Without a name, type x gives A at once.
TAudioFileFormatConfig* Search(const char* name, EFileType fileType, EFileType encoding)
{
    const bool anyName = !name || !*name;
    // Without an encoding the file type is ignored, and the head serves when the name is missing
    // or unknown.
    if (encoding == EFileType::None) {
        for (const auto& entry : gRecents) {
            if (!anyName && HasName(*entry, name))
                return entry.get();
        }
        return gRecents.empty() ? nullptr : gRecents.front().get();
    }
    TAudioFileFormatConfig* fallback = nullptr;
    TAudioFileFormatConfig* sameType = nullptr;
    for (const auto& entry : gRecents) {
        if (entry->encoding != encoding)
            continue;
        if (fileType == EFileType::None) {
            // The oldest entry of the encoding stands in for a missing name.
            if (anyName || HasName(*entry, name))
                return entry.get();
            fallback = entry.get();
            continue;
        }
        if (!fallback)
            fallback = entry.get();
        if (entry->fileType != fileType)
            continue;
        if (anyName)
            return entry.get();
        sameType = entry.get();
        if (HasName(*entry, name))
            return entry.get();
    }
    return sameType ? sameType : fallback;
}

// Defined after the list and the flag, so it is constructed after them and destroyed before them;
// its callbacks use both.
TAutoSetting gRecentFormatsSetting(200, "AudioFileFormat", LoadRecentFormats, SaveRecentFormats, kRootName,
                                   "Presets/AudioFileFormat/Recents.dat", "Audio File format presets",
                                   kSettingLoadAtStart | kSettingAlwaysSaveAtQuit | kSettingBinary);

} // namespace

TAudioFileFormatConfig* FindRecentFormat(const char* name, EFileType fileType, EFileType encoding,
                                         const TSamplePattern* pattern, bool create)
{
    TAudioFileFormatConfig* entry = Search(name, fileType, encoding);
    if (!entry) {
        if (!create)
            return nullptr;
        const TAudioFileFormatConfig made =
            pattern ? TAudioFileFormatConfig(*pattern, TAudioFileFormatConfig::kOrdinaryFile)
                    : TAudioFileFormatConfig();
        entry = AddToRecentFormats(name ? name : "", made);
    }
    if (pattern) {
        // Without a requested encoding the entry can be of any format, so the choices are built
        // for its own type and encoding.
        if (encoding != EFileType::None)
            entry->BuildChoiceList(fileType != EFileType::None ? fileType : encoding, encoding, pattern, {}, true);
        else
            entry->BuildChoiceList(entry->fileType, entry->encoding, pattern, {}, true);
    }
    return entry;
}

TAudioFileFormatConfig* AddToRecentFormats(const char* name, const TAudioFileFormatConfig& setting)
{
    // Search also returns near matches, so the entry that goes may bear another name.
    if (TAudioFileFormatConfig* replaced = Search(name, setting.fileType, setting.encoding))
        gRecents.remove_if([&](const auto& entry) { return entry.get() == replaced; });
    auto copy = std::make_unique<TAudioFileFormatConfig>(setting);
    copy->name = name ? name : "";
    gRecents.push_front(std::move(copy));
    gRecentsChanged = true;
    return gRecents.front().get();
}

void LoadRecentFormats(const TFileName& file, TAutoSetting& setting)
{
    try {
        if (TFile::Exists(file)) {
            TTaggedInputStream stream(ETaggedEncoding::Binary, file);
            if (stream.RootName() == setting.RootName()) {
                const char* chunkTag = stream.HasTag("sta") ? "sta" : "cfg";
                // Cleared only once the root name has matched; a file of another kind leaves the
                // list as it is.
                gRecents.clear();
                if (const auto chunk = stream.Chunk(chunkTag)) {
                    int count = stream.ReadCount("cnt");
                    const char* entryTag = "itm";
                    // A zero count leads to the second pair of tags, Siz and E, for the count and
                    // the entries.
                    if (count == 0) {
                        count = stream.ReadCount("Siz");
                        entryTag = "E";
                    }
                    for (int index = 0; index < count; ++index) {
                        TAudioFileFormatConfig entry;
                        // An entry that cannot be read is left out and the rest still load;
                        // appending keeps the newest first, as in the file.
                        if (entry.ap_readContents(stream, 0, entryTag, index))
                            gRecents.push_back(std::make_unique<TAudioFileFormatConfig>(entry));
                    }
                }
            }
        }
    } catch (const TException&) {
        qWarning() << "Can't stream from file" << file.ToQString();
    }
    // The registry's records are known only now.
    for (const auto& entry : gRecents)
        entry->Resolve();
}

void SaveRecentFormats(const TFileName& file, TAutoSetting& setting)
{
    if (gRecentsChanged) {
        try {
            TFile::CreateFolder(file.GetParent(), true);
            TTaggedOutputStream stream(ETaggedEncoding::Binary, setting.RootName());
            if (!gRecents.empty()) {
                const auto chunk = stream.Chunk("sta");
                stream.Field(int32_t(gRecents.size()), "cnt");
                int index = 0;
                for (const auto& entry : gRecents)
                    entry->ap_writeContents(stream, 0, "itm", index++);
            }
            if (!stream.saveAs(file))
                qWarning() << "Can't stream to file" << file.ToQString();
            else
                gRecentsChanged = false;
        } catch (const TException&) {
            qWarning() << "Can't stream to file" << file.ToQString();
        }
    }
    // Done whether or not the list was written, so pointers from FindRecentFormat are invalid from
    // here on.
    gRecents.clear();
}
