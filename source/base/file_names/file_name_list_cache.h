#pragma once

#include "base/file_names/file_name_list.h"

// Remembers the files last found in a folder, so that preset folders are not scanned again and again. The cache
// exists from the loading of the settings to their saving; outside that time it holds nothing. Main thread only.

/// False, leaving the list as it is, when the folder has to be scanned.
bool GetCachedFileNameList(const TWString& folder, TFileNameList& names);
void PutCachedFileNameList(const TWString& folder, const TFileNameList& names);
void InvalidateCachedFileNameList(const TWString& folder);
