// The What's This texts of the general preferences. A label and its buddy share a text; file and folder boxes carry
// it on their edit field as well.

#include "shell/preferences/main_preferences_dialog.h"

#include "audio/widgets/frequency/frequency_spin_box.h"
#include "audio/widgets/levels/audio_level_spin_box.h"
#include "audio/widgets/time/time_spin_box.h"
#include "qtx/controls/buttons/hyperlink_control.h"
#include "qtx/controls/edits/file_name_edit_box.h"
#include "qtx/controls/numeric/numeric_spin_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

// Looks the text up in the same translation context as the Tr of setting_sync_options.cpp. The
// English literal is the lookup key, so rewording one below detaches it from its existing
// translation, and Qt then returns the literal itself. The $APP_NAME$ marker passes through here
// untouched, so a translation has to keep it too.
QString Tr(const char* text)
{
    return QCoreApplication::translate("MainPreferencesDialog", text);
}

// Translates and assigns in one step. The widget is dereferenced without a check, so it must
// already have been created.
void Set(QWidget* widget, const char* text)
{
    widget->setWhatsThis(Tr(text));
    // The cast gives null for a widget that is not a TLineEdit, and a box may have no inner field
    // yet; in both cases the text stays on the outer widget alone.
    if (auto* box = qobject_cast<TLineEdit*>(widget); box && box->GetLineEdit())
        box->GetLineEdit()->setWhatsThis(Tr(text));
}

// Joined on after the translation by the four storage choices below, so it is not part of their
// lookup keys. Putting it inside Tr would change all four keys.
constexpr char kPresetSystemLink[] = "\nSee also <a href=\"preset_system.html\">Preset System</a>";

} // namespace

// Call this once the dialog's widgets exist. The texts are resolved at the moment of the call, so
// a translator installed later has no effect on them until the function runs again. Calling it
// twice does no harm, as each text just replaces the earlier one.
void Ui::MainPreferencesDialog::SetWhatsThisTexts()
{
    // General.
    Set(m_language, "Select which language to use in the program. For the change to take effect you must restart "
                    "the program.");
    // Set takes an untranslated literal and would look up whatever it is given. The joined string
    // is already translated, so it goes to the widget directly, here and for the three other
    // choices that carry the link.
    m_allUsers->setWhatsThis(Tr("Preferences settings apply to all users on this computer.") + kPresetSystemLink);
    m_currentUser->setWhatsThis(Tr("Each user can make their own Preferences settings.") + kPresetSystemLink);
    m_specificFolder->setWhatsThis(Tr("$APP_NAME$ will save its preference settings in the folder you specify here.") +
                                   kPresetSystemLink);
    Set(m_settingFolder, "Specify the folder to store the setting files.");
    m_portableSettings->setWhatsThis(
        Tr("Settings will be stored in the application directory. This option is meant to be used if you install the "
           "application on a portable media (e.g. USB stick).") +
        kPresetSystemLink);
    Set(m_openActiveSettingFolder, "Open the folder that is currently used to store settings (not the \"Specific "
                                   "folder\" above, if you have just changed it).");
    // The synchronization code expects two subfolders in the master folder, "Presets" and
    // "Preferences", and reads or writes nothing else in it.
    Set(m_settingMasterFolder, "This is the place where reference settings are stored. This can be in a network or "
                               "on any other media.");
    Set(m_syncSettingsAlways,
        "If this option is activated, the settings are synchronized each time that $APP_NAME$ is launched.");
    // Of the preset modes described further down, preferences have just two: 0 ignores them and 1
    // mirrors them. Mirroring also deletes local preference files that the master does not have.
    Set(m_syncPreferences,
        "This determines how to synchronize the preferences (that is, all the settings except the presets).");
    // SyncSettings clears this request after one attempt, even a failed one, so it is not repeated
    // at the launch after that.
    Set(m_syncSettingsNext,
        "If this option is activated, the settings are synchronized the next time that $APP_NAME$ is launched.");
    // The list items stand in the order of EPresetMode, 0 to 3, and describe what NeedsCopy and
    // CopySettingsTree do. Change them together. "Regardless of their time stamp" means that a
    // local preset newer than the master's is replaced as well, while "Update old presets" leaves
    // such a file alone.
    Set(m_syncPresets,
        "This determines how to synchronize the presets files that can be saved in $APP_NAME$. The options "
        "are:<ul><li><b>Ignore presets:</b> the preset files are not synchronized.</li>\n<li><b>Mirror presets:</b> "
        "the presets will be restored exactly as in the master location, regardless of their time stamp. Additional "
        "local presets, if any, are deleted.</li>\n<li><b>Import new presets:</b> the presets in the master location "
        "that are not present on the computer are imported.</li>\n<li><b>Update old presets:</b> as above, but "
        "presets are overwritten if a newer version is found in the master location.</li></ul>");
    // The two modes above also govern this direction: with both set to ignore,
    // UpdateMasterSettings copies nothing, and with mirroring it deletes master files that have no
    // local counterpart.
    Set(m_updateMaster,
        "If you click this button, the settings (as found when this session of $APP_NAME$ was started) are used to "
        "update the master folder. This procedure should only be be executed by the system administrator if "
        "multiple $APP_NAME$ stations are used.");
    // The example is filled in by arg() after the lookup, which keeps it out of the translator's
    // hands. A translation must therefore contain %1 itself.
    m_ignoredSettingFolders->setWhatsThis(
        Tr("If you want to exclude certain types of presets, enter the name of the enclosing folders. For instance, "
           "to ignore the \"Audio Connections\" settings, enter: %1")
            .arg(QStringLiteral("\"Audio Connections\"")));

    // Display.
    Set(m_filePathInTitleBar,
        "If this is activated, the Workspace's title bar will also display the file path of the active file.");
    Set(m_afterClosingActiveTab, "When the active tab is closed, another tab is automatically activated. This option "
                                 "lets you decide which one.");
    Set(m_canAnimateAutoHideWindows,
        "If a tool window is docked on a corner, it will slide in and out progressively as a drawer.");
    Set(m_windowTransparency,
        "Sets the degree of transparency, for windows that have it activated (e.g. Master Section).");
    Set(m_showTabOfIsolatedToolWindows, "If a tool window is not tabbed with some other tool windows, you have the "
                                        "choice to show or hide its title bar (to gain space).");
    // Here the link is part of the translated text, unlike the preset system link above, so each
    // translation has to carry the tag and its target unchanged.
    Set(m_showTips, "When activated, Tool-tips will be displayed if you hover the pointer over markers and Command "
                    "Bar buttons.\nSee also <a href=\"help_system.html\">Help System</a>");
    Set(m_startupSplashScreen,
        "When this option is activated, an image symbolising $APP_NAME$ is displayed during initialization.");
    Set(m_undoRedoWithoutSnasphot,
        "When this option is activated, the undo and redo functions, for audio files and audio montages, do not "
        "restore the snapshot that was active when the operation was performed (zoom, scroll, etc.).");
    Set(m_hideUnusedRibbonTabs,
        "If this option is activated, unused ribbon tabs are hidden and there is no gap between the visible ribbon "
        "tabs. If this option is deactivated, unused ribbon tabs are hidden and there is a gap where the hidden "
        "ribbon tabs were located.");
    Set(m_useSaveDialogForShortcuts,
        "If this option is activated, when calling the function \"Save As\" with a shortcut, then a dialog is "
        "displayed rather than switching to the File tab.");
    Set(m_useStandarOpenDialog,
        "If this option is activated, when calling the function \"Open\" with a shortcut, then the standard file "
        "selector is used to select files, rather than switching to the File tab.");
    Set(m_numLruFiles, "This sets a limit to the number of files listed in menus (file histories).");
    Set(m_numLruFilesEx, "This sets the maximum number of files kept by the Recent Files window. Note that menus "
                         "may not be able to display all files.");
    Set(m_numRecentFolders, "This sets a limit to the number of folders listed in menus (visited folder histories).");

    // Audio.
    Set(m_defFade, "Specify the default duration and shape of the optional fades or crossfades that $APP_NAME$ "
                   "performs.");
    // "Without loss" applies to the way back only: each 32 bit float value, with its 24
    // significant bits, fits exactly into the 53 of a 64 bit float. The way to 32 bit rounds, so
    // the text must not promise the same for it.
    Set(m_pluginProcessingResolution,
        "<b>Specify the processing precision for plug-ins.</b>\n<ul>\n<li>If you select 64 bit float and a plug-in "
        "is capable of processing 64 bit samples, processing takes place in 64 bit.</li>\n<br><li>If a plug-in is "
        "only capable of handling 32 bit samples, $APP_NAME$ converts the 64 bit float samples to 32 bit float "
        "before sending it to the plug-in. After the plug-in processing is completed, $APP_NAME$ converts the 32 bit "
        "float samples back to 64 bit float without loss.</li>\n<br><li>If you select 32 bit float, $APP_NAME$ "
        "converts all 64 bit float samples to 32 bit float before sending it to the plug-ins. After the plug-in "
        "processing is completed, $APP_NAME$ converts the 32 bit float samples back to 64 bit float without "
        "loss.</li>\n</ul>\nNote: Plug-in processing in 64 bit float means double precision but slightly longer "
        "process time than 32 bit float.");
    // One minute of 48 kHz stereo shows the size difference: 48000 x 2 x 60 samples take about 23
    // MB at 4 bytes each and about 46 MB at 8 bytes.
    Set(m_tempFileResolution,
        "Select the resolution of temporary files that $APP_NAME$ creates when processing audio.\n<br>By default, "
        "$APP_NAME$ creates temporary files in 32 bit float. Use the 64 bit float option if you want to create 64 "
        "bit float audio files.\n<br>Note: Temporary files in 64 bit float have double precision but take longer to "
        "read and write than 32 bit float and have a twice as big file size.");

    // Formats.
    Set(m_aes17, "This relates to how RMS values are calculated: the displayed level for a full scale sine Audio "
                 "File can either be -3dB (unchecked), or 0dB (checked) to follow the AES17 standard.");
    // The reference moves the zero point, not the measured loudness: a file of -20 LUFS lies 3 LU
    // above a reference of -23 and 4 LU below one of -16.
    Set(m_loudnessRef,
        "The default EBU R-128 loudness reference is -23 LUFS. You can change this value. In $APP_NAME$, the "
        "loudness reference value is used in the following contexts:\n<ul><li>Zero point marker in the loudness "
        "meter bottom scale</li><li>Difference in the Global Analysis tool</li><li>Difference in the Batch "
        "Processor Audio Analysis plug-in</li></ul>");
    // Notes are counted from the reference as 12 x log2(frequency / reference) semitones. Raising
    // it from 440 to 442 Hz makes a 440 Hz tone read about 8 cents flat.
    Set(m_freqA3, "This sets the reference pitch in $APP_NAME$. The frequency-to-note conversions will take this "
                  "pitch into account.");
    // The example takes C-1 as note 0, so that C3 is (3 + 1) x 12 = 48. Where octaves are counted
    // from C-2, the same name means note 60, which is why the key convention is a choice of its
    // own below.
    Set(m_midiNoteFormat,
        "These options let you choose whether to display the different key values in $APP_NAME$ with the key's "
        "pitch or the key's MIDI note number. In musical notation, keys are denoted according to their pitch (e.g. "
        "C3 - means the note C in the third octave). Each key corresponds to a MIDI note number, from 0 to 127. The "
        "key C3 for example, corresponds to the MIDI note number 48. MIDI note numbers make it possible for "
        "samplers to automatically map samples to the correct keys.");
    Set(m_midiNoteNumStyle, "Select a format for MIDI notes that are displayed as numbers.");
    Set(m_midiNoteKeyOffset, "Select a key convention for the MIDI note range (0-127).");
    Set(m_csvDelimiter,
        "In several places of $APP_NAME$, it is possible to export information in the CSV text format. Here, you "
        "can specify the character to be used as a text delimiter, to best match the software that will be used to "
        "import these files.");
    // This one is a tool tip, which shows on hovering, so it cannot go through Set. The doubled
    // backslash is C++ escaping; the user sees a single one.
    m_windowsCharCompatibility->setToolTip(
        Tr("Some characters in file names, for example, | and \\, are not supported by Windows. If this option is "
           "activated and you save a file, $APP_NAME$ converts unsupported characters to characters that are "
           "supported by Windows."));

    // Options.
    Set(m_zoomStep, "Determines how much the waveform is zoomed in/out with the zoom key commands.\nThe higher the "
                    "value, the fewer key commands are necessary to fully zoom in/out.");
    Set(m_resetDefaults, "This button resets all message box options to their default settings (e.g. \"Don't show "
                         "again\" options will be cleared).");
    // The bold tags are inside the lookup key, so translations need them as well.
    Set(m_autoTaskMonitor,
        "If this is activated and a background task is started (e.g. rendering from the Master Section), the "
        "<b>Background task monitor</b> window will be displayed. Since this is a <b>Shared Tool Window</b>, the "
        "location can vary.");
    Set(m_alarm, "If this option is activated, $APP_NAME$ plays a sound when a task finishes. The sound is played "
                 "whether the task is completed successfully or not.");
    Set(m_alarmTime, "Here, you can specify the minimum task duration after which the sound is triggered.");
    Set(m_alarmSound, "Here, you can specify which audio file is played. On Windows, the file format must be .wav; on "
                      "Mac OS .aiff is also allowed.");
    Set(m_alarmForBlockingTasksOnly,
        "If this option is activated, the sound will only be played if the task prevents you from working elsewhere "
        "in $APP_NAME$. That is, background tasks will not produce a sound upon their completion.");

    // External Applications.
    Set(m_externalEditorGroupBox,
        "Allows you to specify the path to the external editors that you want to open from $APP_NAME$.");
    // No arg() is applied here, so %1 reaches the user literally, as the placeholder to type.
    // Adding an arg() call would replace it and spoil the instruction.
    Set(m_useAltFileBrowser,
        "Instead of opening a file or folder in the <i>File Explorer</i> or <i>Mac OS Finder</i>, $APP_NAME$ can use "
        "a different external file browser. You can specify this browser and any command line formatting, if "
        "necessary. Use the <b>%1</b> symbol as a placeholder for the file or folder to browse to.");
}
