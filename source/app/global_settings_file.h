#pragma once

#include "base/file_names/file_name.h"

/// Every registered setting, loaded from "Preferences/General.dat" of a settings folder when this is made and
/// saved when it is destroyed. A service or one-shot run saves the settings without writing that file.
class TGlobalSettingsFile {
public:
    static constexpr char kRelativeName[] = "Preferences/General.dat";

    explicit TGlobalSettingsFile(const TFileName& folder);
    ~TGlobalSettingsFile();
    TGlobalSettingsFile(const TGlobalSettingsFile&) = delete;
    TGlobalSettingsFile& operator=(const TGlobalSettingsFile&) = delete;

private:
    TFileName m_folder;
};

/// Sets a flag when it is destroyed, for code that still runs during static destruction.
class TEndOfMainMarker {
public:
    explicit TEndOfMainMarker(bool& flag) : m_flag(flag) {}
    ~TEndOfMainMarker() { m_flag = true; }
    TEndOfMainMarker(const TEndOfMainMarker&) = delete;
    TEndOfMainMarker& operator=(const TEndOfMainMarker&) = delete;

private:
    bool& m_flag;
};
