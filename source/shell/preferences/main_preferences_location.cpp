// The General page's choice of the settings folder and the synchronisation with a master folder.

#include "shell/preferences/main_preferences_dialog.h"

#include "base/files/file.h"
#include "qtx/application/application.h"
#include "qtx/application/settings/app_settings.h"
#include "qtx/controls/buttons/hyperlink_control.h"
#include "qtx/controls/edits/file_path_edit_box.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/tool/desktop/shell_launch.h"
#include "qtx/tool/widgets/radio_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("MainPreferencesDialog", text);
}

// Gives null when there is no application object, so callers have to check the result. The
// settings belong to the application and must not be deleted.
TAppSettings* Settings()
{
    TApplication* application = TApplication::GetInstance();
    return application ? &application->GetSettings() : nullptr;
}

// Without an application the per-user folder counts as the current location, so the radio group
// still gets a valid selection.
int CurrentLocationCode()
{
    TAppSettings* settings = Settings();
    return settings ? settings->GetScope() : kUserSettingsFolder;
}

// The method is looked up by its name at run time. If it is renamed in the application class, this
// still compiles, but the call fails and no warning appears.
void WarnAppliedAtNextLaunch()
{
    if (TApplication* application = TApplication::GetInstance())
        QMetaObject::invokeMethod(application, "_WarnSettingAppliedAtNextSession");
}

} // namespace

// Selects the stored location and prepares its controls. m_lastAcceptedLocation has to be set
// first, because the closing call to _SettingScopeChange falls back to it when a folder cannot be
// written.
void TMainPreferencesDialog::LoadLocationGroup()
{
    m_lastAcceptedLocation = CurrentLocationCode();
    TRadioGroupHelper::Create(m_prefLocation, m_lastAcceptedLocation)
        ->AddButton(m_currentUser, kUserSettingsFolder)
        ->AddButton(m_allUsers, kSharedSettingsFolder)
        ->AddButton(m_specificFolder, kCustomSettingsFolder)
        ->AddButton(m_portableSettings, kApplicationSettingsFolder);
    // clicked is emitted for user actions and not when code changes the selection, so restoring an
    // earlier choice in _SettingScopeChange does not call that slot again.
    for (QRadioButton* button : {m_currentUser, m_allUsers, m_specificFolder, m_portableSettings})
        connect(button, &QRadioButton::clicked, this, &TMainPreferencesDialog::_SettingScopeChange);
    if (TAppSettings* settings = Settings())
        m_settingFolder->SetFolderPath(settings->GetStoredCustomPath());
    connect(m_openActiveSettingFolder, &THyperLinkControl::clicked, this,
            &TMainPreferencesDialog::_BrowseActiveSettingFolder);
    // Sets the enabled state of the folder field for the initial choice. The selection equals the
    // current scope at this point, so no next-launch warning results.
    _SettingScopeChange();
}

// Copies the stored options into the controls. It appends the list entries, so it should run once
// per dialog; a second call would duplicate them.
void TMainPreferencesDialog::LoadSyncGroup()
{
    m_syncOptions = ApplicationSyncOptions();
    m_settingMasterFolder->SetFolderPath(m_syncOptions.masterFolder);
    m_ignoredSettingFolders->setText(m_syncOptions.IgnoredFoldersText());
    // The blockers last until the end of the method. Without them, a slot reacting to setChecked
    // could call StoreSyncControls while the lists are still empty and overwrite both stored modes
    // with 0 before they are selected below.
    const QSignalBlocker always(m_syncSettingsAlways), next(m_syncSettingsNext), preferences(m_syncPreferences),
        presets(m_syncPresets);
    m_syncSettingsAlways->setChecked(m_syncOptions.syncAlways);
    m_syncSettingsNext->setChecked(m_syncOptions.syncOnce);
    m_syncPreferences->addItem(Tr("Ignore Preferences"), 0);
    m_syncPreferences->addItem(Tr("Mirror Preferences"), 1);
    // An unknown mode gives index -1 and so no selection, which StoreSyncControls reads back as 0.
    m_syncPreferences->setCurrentIndex(m_syncPreferences->findData(m_syncOptions.preferencesMode));
    m_syncPresets->addItem(Tr("Ignore Presets"), 0);
    m_syncPresets->addItem(Tr("Mirror Presets"), 1);
    m_syncPresets->addItem(Tr("Import New Presets"), 2);
    m_syncPresets->addItem(Tr("Update Old Presets"), 3);
    m_syncPresets->setCurrentIndex(m_syncPresets->findData(m_syncOptions.presetMode));
}

// Accepts or rejects the selected location. The portable and shared folders must be writable;
// otherwise an error is shown and the last accepted choice returns. A specific folder is not
// tested here, since its path may still be edited; CheckLocation does that.
void TMainPreferencesDialog::_SettingScopeChange()
{
    m_settingFolder->setEnabled(m_specificFolder->isChecked());
    const int code = TRadioGroupHelper::GetSelectedVariant(m_prefLocation).toInt();
    TAppSettings* settings = Settings();
    if (code == kApplicationSettingsFolder &&
        !(settings && TFile::CheckFolderWritable(settings->GetFolder(kApplicationSettingsFolder)))) {
        ShowErrorMessage(Tr("It is not possible to write settings to this location. This mode is normally used when "
                            "the application is installed on an USB stick."));
        TRadioGroupHelper::SetSelectedVariant(m_prefLocation, m_lastAcceptedLocation);
        // The fallback may have switched to or from the specific folder, so the field's state is
        // worked out again.
        m_settingFolder->setEnabled(m_specificFolder->isChecked());
        return;
    }
    if (code == kSharedSettingsFolder) {
        const TFileName folder = settings ? settings->GetFolder(kSharedSettingsFolder) : TFileName();
        if (!TFile::CheckFolderWritable(folder)) {
            ShowErrorMessage(Tr("Impossible to write settings in this location. Verify that you have write "
                                "permissions for this location. \n\n\"%1\"")
                                 .arg(QDir::toNativeSeparators(folder.ToQString())));
            TRadioGroupHelper::SetSelectedVariant(m_prefLocation, m_lastAcceptedLocation);
            m_settingFolder->setEnabled(m_specificFolder->isChecked());
            return;
        }
    }
    // The comparison is with the scope in use, not with the previous click. Going from per-user to
    // specific and back warns on the first change only.
    if (code != CurrentLocationCode())
        WarnAppliedAtNextLaunch();
    m_lastAcceptedLocation = code;
}

// Only a specific folder can fail, either because it is empty or because it cannot be written.
// ApplyLocation does not repeat this test, so call this first and stop when it returns false.
bool TMainPreferencesDialog::CheckLocation()
{
    const int code = TRadioGroupHelper::GetSelectedVariant(m_prefLocation).toInt();
    const TFileName folder = m_settingFolder->GetFilePath();
    if (code != kCustomSettingsFolder || (!folder.IsEmpty() && TFile::CheckFolderWritable(folder)))
        return true;
    if (TApplication* application = TApplication::GetInstance())
        application->EmitWarnUser(Tr("This location is write-protected."));
    // The page is brought to the front before the focus is set, so the user sees the field that
    // needs correcting.
    m_tabs->setCurrentIndex(FindPageIndex(kGeneralPage));
    m_settingFolder->GetLineEdit()->setFocus();
    return false;
}

// Stores nothing without an application or when a tester name is set. The folder path is handed
// over whichever location is selected.
void TMainPreferencesDialog::ApplyLocation()
{
    TApplication* application = TApplication::GetInstance();
    if (!application || !application->GetTesterName().isEmpty())
        return;
    application->GetSettings().SetSettingLocation(TRadioGroupHelper::GetSelectedVariant(m_prefLocation).toInt(),
                                                  m_settingFolder->GetFilePath());
}

void TMainPreferencesDialog::_BrowseActiveSettingFolder()
{
    TAppSettings* settings = Settings();
    if (!settings)
        return;
    const TFileName folder = settings->GetFolder(kActiveSettingsFolder);
    // The active folder may not exist yet, so it is created first to give the shell something to
    // show.
    if (!TFile::Exists(folder, EPathKind::Folder))
        TFile::CreateFolder(folder, false);
    RevealInShell(folder);
}

// Reads the controls back into m_syncOptions. A list without a selection counts as mode 0, the
// ignore entry.
void TMainPreferencesDialog::StoreSyncControls()
{
    m_syncOptions.masterFolder = m_settingMasterFolder->GetFilePath();
    m_syncOptions.SetIgnoredFoldersText(m_ignoredSettingFolders->text());
    m_syncOptions.syncAlways = m_syncSettingsAlways->isChecked();
    m_syncOptions.syncOnce = m_syncSettingsNext->isChecked();
    m_syncOptions.preferencesMode =
        m_syncPreferences->currentIndex() < 0 ? 0 : m_syncPreferences->currentData().toInt();
    m_syncOptions.presetMode = m_syncPresets->currentIndex() < 0 ? 0 : m_syncPresets->currentData().toInt();
}

// The options are stored first because the enabled states are derived from them. With preferences
// mirrored (1) and presets ignored (0), the update button is enabled but the ignored folders are
// not, as they concern presets only.
void TMainPreferencesDialog::_SyncModeChange()
{
    StoreSyncControls();
    m_updateMaster->setEnabled(m_syncOptions.presetMode != 0 || m_syncOptions.preferencesMode != 0);
    m_ignoredSettingFolders->setEnabled(m_syncOptions.presetMode != 0);
    m_labIgnoredSettingFolders->setEnabled(m_syncOptions.presetMode != 0);
}

// Ticking this box clears the other one. Should that trigger _SyncNextLaunch, it arrives with
// false and clears nothing, so the two cannot call each other endlessly.
void TMainPreferencesDialog::_SyncAlways(bool checked)
{
    if (checked && m_syncSettingsNext->isChecked())
        m_syncSettingsNext->setChecked(false);
    _SyncModeChange();
}

void TMainPreferencesDialog::_SyncNextLaunch(bool checked)
{
    if (checked && m_syncSettingsAlways->isChecked())
        m_syncSettingsAlways->setChecked(false);
    _SyncModeChange();
}

// The controls are stored first, so the update uses what the dialog shows now, including edits not
// yet confirmed.
void TMainPreferencesDialog::_UpdateMasterSettings()
{
    StoreSyncControls();
    UpdateMasterSettings(m_syncOptions);
}
