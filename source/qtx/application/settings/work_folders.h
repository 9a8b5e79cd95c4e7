#pragma once

#include "base/file_names/file_name.h"

#include <mutex>
#include <vector>

/// The folders that the user chose for temporary, cached and companion files. Guarded by `mutex`.
struct TWorkFolders {
    static constexpr int kDefaultCacheDays = 10;

    std::mutex mutex;
    std::vector<TFileName> tempFolders;
    TFileName companionPath;
    TFileName cacheFolder;
    int cacheDays = kDefaultCacheDays;
    bool useCache = false;
    bool cachePurged = false;
    std::vector<TFileName> filesToDeleteAtExit;
};
