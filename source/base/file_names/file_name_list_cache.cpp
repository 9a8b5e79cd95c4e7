#include "base/file_names/file_name_list_cache.h"

#include "base/settings/auto_setting.h"

#include <unordered_map>

namespace {

std::optional<std::unordered_map<TWString, QVector<TFileName>>> gListsByFolder;

// The name puts the cache ahead of every setting that might list its presets while it loads.
TAutoSetting gCacheSetting(
    100, "AA_FileNameListCache", [] { gListsByFolder.emplace(); }, [] { gListsByFolder.reset(); });

} // namespace

bool GetCachedFileNameList(const TWString& folder, TFileNameList& names)
{
    if (!gListsByFolder || !gListsByFolder->contains(folder))
        return false;
    names.Assign(gListsByFolder->at(folder));
    return true;
}

void PutCachedFileNameList(const TWString& folder, const TFileNameList& names)
{
    if (gListsByFolder && !folder.IsEmpty())
        gListsByFolder->insert_or_assign(folder, names.ToVector());
}

void InvalidateCachedFileNameList(const TWString& folder)
{
    if (gListsByFolder)
        gListsByFolder->erase(folder);
}
