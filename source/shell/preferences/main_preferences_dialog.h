/*
 * Declares the general preferences dialog, split into a plain struct of widget pointers and the
 * dialog class that inherits it and so reaches each widget as its own member. The class follows a
 * load, edit, apply cycle: its Load methods fill the controls, its slots react while it is open,
 * and its Apply methods store the rest through done(). Page numbers are kept apart from tab
 * positions, because one tab may be absent.
 */
#pragma once

#include "base/file_names/file_name.h"
#include "qtx/dialogs/dialog.h"
#include "shell/preferences/setting_sync_options.h"

#include <QList>

#include <memory>
#include <vector>

// The widgets are held as pointers, so forward declarations suffice and users of this header do
// not pull in the headers of the controls.
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QGroupBox;
class QItemSelection;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QToolBox;
class QToolButton;
class QSpinBox;
class TAudioLevelSpinBox;
class TDialogAdapter;
class TFileNameEditBox;
class TFileSelector;
class TFolderNameEditBox;
class TFrequencySpinBox;
class THyperLinkControl;
class TLineEdit;
class TNumericSpinBox;
class TTimeSpinBox;

namespace Ui {

/// The widgets of the general preferences, page by page.
struct MainPreferencesDialog {
    QGridLayout* gridLayout = nullptr;
    // Tab positions are not page numbers once the diagnostics tab has been removed; FindPageIndex
    // translates between them.
    QTabWidget* m_tabs = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    // General.
    QWidget* tab = nullptr;
    QGroupBox* m_languageBox = nullptr;
    QComboBox* m_language = nullptr;
    QGroupBox* m_prefLocation = nullptr;
    QRadioButton* m_allUsers = nullptr;
    QRadioButton* m_currentUser = nullptr;
    QRadioButton* m_portableSettings = nullptr;
    QRadioButton* m_specificFolder = nullptr;
    TFolderNameEditBox* m_settingFolder = nullptr;
    THyperLinkControl* m_openActiveSettingFolder = nullptr;
    QGroupBox* m_settingSynchro = nullptr;
    QLabel* label_10 = nullptr;
    TFolderNameEditBox* m_settingMasterFolder = nullptr;
    QCheckBox* m_syncSettingsAlways = nullptr;
    QComboBox* m_syncPreferences = nullptr;
    QCheckBox* m_syncSettingsNext = nullptr;
    QComboBox* m_syncPresets = nullptr;
    QLabel* m_labIgnoredSettingFolders = nullptr;
    QLineEdit* m_ignoredSettingFolders = nullptr;
    QToolButton* m_updateMaster = nullptr;

    // Display.
    QWidget* Style = nullptr;
    QGroupBox* m_themeBox = nullptr;
    QComboBox* m_theme = nullptr;
    QGroupBox* m_workspaceOptions = nullptr;
    QCheckBox* m_filePathInTitleBar = nullptr;
    QLabel* label_8 = nullptr;
    QComboBox* m_afterClosingActiveTab = nullptr;
    QGroupBox* m_globalStyle = nullptr;
    QCheckBox* m_showTabOfIsolatedToolWindows = nullptr;
    QCheckBox* m_canAnimateAutoHideWindows = nullptr;
    QLabel* m_styleLabel_3 = nullptr;
    TNumericSpinBox* m_windowTransparency = nullptr;
    QGroupBox* groupBox_2 = nullptr;
    QCheckBox* m_useStandarOpenDialog = nullptr;
    QCheckBox* m_useSaveDialogForShortcuts = nullptr;
    QCheckBox* m_hideUnusedRibbonTabs = nullptr;
    // Holds the opposite of the stored undoRedoWithSnapshot preference.
    QCheckBox* m_undoRedoWithoutSnasphot = nullptr;
    QCheckBox* m_startupSplashScreen = nullptr;
    QCheckBox* m_showTips = nullptr;
    QGroupBox* groupBox_3 = nullptr;
    QLabel* label_2 = nullptr;
    TNumericSpinBox* m_numLruFiles = nullptr;
    QLabel* m_labNumLruFilesEx = nullptr;
    TNumericSpinBox* m_numLruFilesEx = nullptr;
    QLabel* m_labNumRecentFolders = nullptr;
    TNumericSpinBox* m_numRecentFolders = nullptr;

    // Audio.
    QWidget* tab_5 = nullptr;
    QGroupBox* m_sampleRateQualityGroupBox = nullptr;
    QComboBox* m_sampleRateQuality = nullptr;
    QGroupBox* m_defFade = nullptr;
    // Works in samples at the rate of its own time metrics, while the preference is in
    // milliseconds.
    TTimeSpinBox* m_defFadeTime = nullptr;
    QComboBox* m_defFadeshape = nullptr;
    QGroupBox* m_pluginProcessingResolutionBox = nullptr;
    QLabel* label = nullptr;
    // Its items carry 32 or 64 as data. A change is stored as pending for the next session.
    QComboBox* m_pluginProcessingResolution = nullptr;
    QLabel* label_15 = nullptr;
    QComboBox* m_tempFileResolution = nullptr;

    // Formats.
    QWidget* tab_2 = nullptr;
    QCheckBox* m_aes17 = nullptr;
    QLabel* m_labLoudnessRef = nullptr;
    TAudioLevelSpinBox* m_loudnessRef = nullptr;
    QLabel* m_labPitchA3 = nullptr;
    TFrequencySpinBox* m_freqA3 = nullptr;
    QGroupBox* m_midiNoteFormat = nullptr;
    QLabel* label_6 = nullptr;
    QComboBox* m_midiNoteNumStyle = nullptr;
    QLabel* label_5 = nullptr;
    QComboBox* m_midiNoteKeyOffset = nullptr;
    QLabel* label_7 = nullptr;
    QComboBox* m_midiNoteDisplay = nullptr;
    QCheckBox* m_windowsCharCompatibility = nullptr;
    QGroupBox* m_csv = nullptr;
    QComboBox* m_csvDelimiter = nullptr;

    // Options.
    QWidget* tab_3 = nullptr;
    QCheckBox* m_autoTaskMonitor = nullptr;
    // A checkable group box: its own check mark is the setting for playing the alarm.
    QGroupBox* m_alarm = nullptr;
    QLabel* label_9 = nullptr;
    // Works in samples, while the preference is in whole seconds.
    TTimeSpinBox* m_alarmTime = nullptr;
    TFileNameEditBox* m_alarmSound = nullptr;
    QCheckBox* m_alarmForBlockingTasksOnly = nullptr;
    QGroupBox* m_zoomStepGroup = nullptr;
    TNumericSpinBox* m_zoomStep = nullptr;
    QPushButton* m_resetDefaults = nullptr;

    // External Applications.
    QWidget* tab_6 = nullptr;
    QGroupBox* m_externalEditorGroupBox = nullptr;
    // The five editor boxes are found by their object names and sorted by the final digit, so each
    // name must keep the form m_externalEditor plus one digit from 1 to 8.
    TFileNameEditBox* m_externalEditor1 = nullptr;
    TFileNameEditBox* m_externalEditor2 = nullptr;
    TFileNameEditBox* m_externalEditor3 = nullptr;
    TFileNameEditBox* m_externalEditor4 = nullptr;
    TFileNameEditBox* m_externalEditor5 = nullptr;
    // The check mark of this group decides whether the alternative browser is enabled; its path
    // and arguments are stored even when it is off.
    QGroupBox* m_useAltFileBrowser = nullptr;
    TFileNameEditBox* m_altFileBrowser = nullptr;
    QLabel* label_11 = nullptr;
    QLineEdit* m_altFileBrowserCmdLine = nullptr;

    // Diagnostics.
    QWidget* tab_4 = nullptr;
    // Decides whether the diagnostics tab appears without Alt being held when the dialog is built.
    QCheckBox* m_showDiagTabAlways = nullptr;
    QToolBox* m_toolBox = nullptr;
    QWidget* page = nullptr;
    QCheckBox* m_allowLogging = nullptr;
    QCheckBox* m_diagExtreme = nullptr;
    QLabel* label_12 = nullptr;
    TLineEdit* m_diagLogRules = nullptr;
    QLabel* label_13 = nullptr;
    QLineEdit* m_diagCode1 = nullptr;
    QLabel* label_14 = nullptr;
    QLineEdit* m_diagCode2 = nullptr;
    QGroupBox* groupBox = nullptr;
    QCheckBox* m_sendToLogWindow = nullptr;
    QCheckBox* m_sendToExtern = nullptr;
    QPushButton* m_helpLogging = nullptr;
    QCheckBox* m_errorLogging = nullptr;
    QLabel* label_18 = nullptr;
    QSpinBox* m_errorLoggingLevel = nullptr;
    QCheckBox* m_crashReport = nullptr;
    QToolButton* m_saveLog = nullptr;
    QWidget* widget = nullptr;
    QLabel* label_3 = nullptr;
    QTableWidget* m_pathList = nullptr;
    QLabel* m_pathComment = nullptr;

    // Must run before any widget is used, since the pointers are null until then. The dialog's
    // constructor calls it ahead of its connections and loaders.
    void setupUi(QDialog* dialog);

private:
    void SetupGeneralPage();
    void SetupDisplayPage();
    void SetupAudioPage();
    void SetupFormatsPage();
    void SetupOptionsPage();
    void SetupExternalApplicationsPage();
    void SetupDiagnosticsPage();
    void SetWhatsThisTexts();
};

} // namespace Ui

/// The editor of the application-wide preferences: seven pages, and an eighth of diagnostics that is shown only
/// when the user asks for it. Some controls apply at once; the others are stored when the dialog is accepted, which
/// the backstage's Options page does when it is left. At most one exists at a time. Main thread.
class TMainPreferencesDialog : public TDialog, public Ui::MainPreferencesDialog {
    Q_OBJECT

public:
    /// The page numbers of FindPageIndex, which stay valid when the Diagnostics page is left out.
    enum EPage : int {
        kGeneralPage = 0,
        kDisplayPage = 1,
        kAudioPage = 2,
        // Reserved without a widget: FindPageIndex returns -1 for it, and the numbers after it
        // keep their values.
        kFormatsPage = 3,
        kCdWritingPage = 4,
        kOptionsPage = 5,
        kExternalApplicationsPage = 6,
        kDiagnosticsPage = 7,
    };

    /// An embedded dialog has no buttons and sits in its parent's layout.
    TMainPreferencesDialog(QWidget* parent, bool embedded);
    // Defined in the source file because destroying the unique_ptr members needs the complete
    // TFileSelector, which is just forward declared here.
    ~TMainPreferencesDialog() override;

    /// The open dialog, or null.
    static TMainPreferencesDialog* Instance();

    /// The tab index of a page, or -1 when the dialog does not show it.
    int FindPageIndex(int page) const;

    /// Copies the synchronisation controls into the dialog's options.
    void StoreSyncControls();
    // The reference is to the dialog's own copy and is valid only as long as the dialog;
    // StoreSyncControls refreshes it from the controls.
    const TSettingSyncOptions& SyncOptions() const { return m_syncOptions; }

    // Overridden so that accepting and rejecting share one exit. An acceptance may leave the
    // dialog open if the location check fails.
    void done(int result) override;

public slots:
    // Also called by the constructor once everything is loaded, as well as on a change in either
    // synchronisation combo box.
    void _SyncModeChange();
    void _SyncAlways(bool checked);
    void _SyncNextLaunch(bool checked);
    void _UpdateMasterSettings();
    void _SwitcherStaysOnTop(bool) {}
    void _AutoHideFloatingSwitcher(bool) {}
    void _ResetMessageBoxOptions();
    void _BrowseActiveSettingFolder();
    void _SettingScopeChange();
    void _CellDoubleCicked(int row, int column);
    void _OpenPath(int row);
    void _PathSelected(const QItemSelection& selected, const QItemSelection& deselected);
    // Takes the percentage from the spin box, stores it as a whole number and tells the windows at
    // once.
    void _WindowTransparency(double value);
    void _AppliedAtNextLaunch();
    void _AppliedFullyAtNextLaunch();
    void _SaveLog() {}
    void _UseEnhancedPluginTitleBar();

private:
    // The three parts of the MIDI note format as plain integers, which is the form the combo boxes
    // carry as item data. It allows the global format, the controls and the saved state to be
    // compared in one step.
    struct TMidiSnapshot {
        int numberStyle = 0;
        int keyStyle = 2;
        int arrangement = 3;
        // Compares all three parts, so a difference in one of them is enough to store the format
        // and signal it.
        bool operator==(const TMidiSnapshot&) const = default;
    };

    void LoadGeneralPage();
    void LoadLocationGroup();
    void LoadSyncGroup();
    void LoadDisplayPage();
    void LoadAudioPage();
    void LoadFormatsPage();
    void LoadOptionsPage();
    void LoadExternalApplicationsPage();
    void LoadDiagnosticsPage();
    // Must follow the Load methods, because its combo box handlers also react to selections made
    // by code.
    void ConnectImmediateHandlers();
    void ConnectDiagnostics();

    // Called before anything is stored; false cancels the acceptance.
    bool CheckLocation();
    void ApplyChanges();
    void ApplyLocation();
    void ApplyDisplayValues();
    void ApplyAudioAndFormatValues();
    void ApplyOptionValues();
    void ApplyExternalApplications();
    void ApplyDiagnostics();
    // The second half of an acceptance, which needs the values ApplyChanges has written.
    void ChangesApplied();
    // Restores the MIDI note format only; controls that act at once keep their effect.
    void ChangesRejected();

    TMidiSnapshot MidiFromControls() const;

    // The format in force when the dialog was constructed, left unchanged afterwards so that a
    // rejection can return to it.
    TMidiSnapshot m_midiSnapshot;
    // Refreshed by StoreSyncControls at the end of construction and on applying, then stored by
    // ChangesApplied.
    TSettingSyncOptions m_syncOptions;
    QStringList m_folderFunctions;
    std::vector<TFileName> m_folderPaths;
    QStringList m_folderComments;
    // Owned here and lent to the alarm sound box as a plain pointer.
    std::unique_ptr<TFileSelector> m_alarmSoundSelector;
    // Index of the wave filter within the selector's types, or -1 until LoadOptionsPage has found
    // it.
    int m_alarmSoundDefaultType = -1;
    // One selector shared by the editor boxes and the alternative browser box, so they start from
    // the same folder.
    std::unique_ptr<TFileSelector> m_applicationSelector;
    // Pointers to child widgets, not owned by the list. The order is that of the entries in the
    // external editor setting, so it must not be changed after loading.
    QList<TFileNameEditBox*> m_externalEditorBoxes;
    int m_lastAcceptedLocation = 0;
    bool m_embedded = false;
};

/// An embedded dialog under the parent, wrapped in an adapter whose commit accepts it. The caller adds the dialog to
/// its layout, commits the adapter when the page is left and then deletes the dialog.
TDialogAdapter* CreateGeneralPreferencesAdapter(QWidget* parent);
