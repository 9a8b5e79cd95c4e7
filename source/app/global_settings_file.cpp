/*
 * Loads and saves through the same stored folder, and asks for the kind of run only when saving.
 */
#include "app/global_settings_file.h"

#include "base/settings/auto_setting.h"
#include "qtx/application/run_modes.h"

TGlobalSettingsFile::TGlobalSettingsFile(const TFileName& folder) : m_folder(folder)
{
    TAutoSetting::LoadAll(m_folder, kRelativeName);
}

TGlobalSettingsFile::~TGlobalSettingsFile()
{
    TAutoSetting::SaveAll(m_folder, kRelativeName, RunsWithUserInterface());
}
