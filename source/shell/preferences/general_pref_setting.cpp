/*
 * Moves the general preferences between a tagged stream and the process-wide variables that hold
 * them. ReadFromStream and WriteToStream are mirror images: each value is stored under a text key
 * that must be spelled the same in both, or the saved value is lost on the next load. Most
 * accessors used here return references, so reading assigns straight into the owner's variable. A
 * few values need more than an assignment and go through the helpers at the top.
 */
#include "shell/preferences/general_pref_setting.h"

#include "audio/values/general_preferences.h"
#include "audio/values/reference_pitch.h"
#include "base/texts/midi_note_texts.h"
#include "base/undo/version_repository.h"
#include "qtx/application/gui_application.h"
#include "qtx/docking/panel_frame.h"
#include "qtx/docking/tab_group.h"
#include "qtx/tool/desktop/shell_launch.h"
#include "qtx/windows/window_manager.h"

namespace {

constexpr int kOrder = 200;

// Constructed during static initialisation, so its constructor must not rely on the application
// object or on the preferences having been loaded.
TAutoSetting_GeneralPref s_setting;

bool& AutoShowBackgroundTasks()
{
    // Stands in while there is no application object. A value stored here is not carried over once
    // the application exists.
    static bool detached = false;
    TGuiApplication* application = TGuiApplication::GetInstance();
    return application ? application->State().autoShowBackgroundTasks : detached;
}

/// The rule in use for the file tab groups that exist and those still to come.
void ApplyAfterClosingTab(int mode)
{
    TTabGroup::SetAfterClosingTabRule(mode);
    // Without a window manager only the shared rule is set.
    if (TWindowManager* manager = TWindowManager::Instance())
        manager->SetAfterClosingTab(mode);
}

TFileName FileNameFrom(const TWString& path)
{
    return TFileName(path);
}

void UpdateBrowserDisplayName()
{
    // The display name is not saved. It is derived from the application's path, so this must run
    // after each change of that path.
    TAlternativeFileBrowser& browser = AlternativeFileBrowser();
    browser.displayName = browser.application.GetFileName(false).ToQString();
}

} // namespace

TAutoSetting_GeneralPref::TAutoSetting_GeneralPref() : TAutoSetting(kOrder, "GeneralPref", ESettingKind::Chunk) {}

TAutoSetting_GeneralPref::~TAutoSetting_GeneralPref() = default;

TAutoSetting_GeneralPref& GeneralPrefSetting()
{
    return s_setting;
}

void TAutoSetting_GeneralPref::ReadFromStream(TTaggedInputStream& stream)
{
    // The second argument style decides what a missing key does. A literal resets the value:
    // without "horzZoomFactor" the factor becomes 2. Passing the current variable leaves it alone:
    // without "CsvDelimiter" the delimiter in use stays.
    TGeneralPreferences& p = GeneralPreferences();
    ReferencePitch() = stream.ReadDouble(440.0, "A3Pitch");
    p.aes17 = stream.ReadBool(true, "Aes17");
    ReadMidiNoteDisplay(GlobalMidiNoteDisplay(), stream, "MidiNoteDisplay");
    // Goes through the helper rather than a plain assignment, so that tab groups already open
    // follow the loaded rule too.
    ApplyAfterClosingTab(stream.ReadInt32(TTabGroup::AfterClosingTabRule(), "AfterClosingTab"));
    TPanelFrame::TransparencyPercent() = stream.ReadInt32(TPanelFrame::TransparencyPercent(), "ToolWindowTransp3");
    p.diagTabAlways = stream.ReadBool(false, "DiagTabAlways");
    AutoShowBackgroundTasks() = stream.ReadBool(false, "AutoTaskMon2");
    // Not a stored setting: every load sets it to true, and WriteToStream has no key for it.
    p.pluginOwnTitleBar = true;
    p.playAlarmAfterLongTask = stream.ReadBool(false, "PlayAlarmAfterLongTask");
    p.alarmForBlockingTasksOnly = stream.ReadBool(false, "AlarmForBlockingTasksOnly");
    // The default of 600 seconds is ten minutes.
    p.alarmTimeAsSeconds = stream.ReadInt32(600, "AlarmTimeAsSeconds");
    p.alarmSoundFile = FileNameFrom(stream.ReadWideString(u"", "AlarmSoundFile"));
    p.undoRedoWithSnapshot = stream.ReadBool(false, "UndoRedoWithSnapshot2");
    p.csvDelimiter = stream.ReadInt32(p.csvDelimiter, "CsvDelimiter");

    TAlternativeFileBrowser& browser = AlternativeFileBrowser();
    browser.enabled = stream.ReadBool(browser.enabled, "useAltFileBrowser");
    browser.application = FileNameFrom(stream.ReadWideString(browser.application.c_str(), "altFileBrowser"));
    // Must follow the assignment of browser.application, from which the name is taken.
    UpdateBrowserDisplayName();
    browser.argumentTemplate = stream.ReadQString(browser.argumentTemplate, "altFileBrowserCmdLine");

    p.lastPath = FileNameFrom(stream.ReadWideString(u"", "lastPath"));
    p.horzZoomFactor = stream.ReadInt32(2, "horzZoomFactor");
    p.useSaveDialogForShortcut = stream.ReadBool(false, "useSaveDialogForShortcut");
    p.useStandardOpenDialogForShortcut = stream.ReadBool(false, "useStandardOpenDialogForShortcut");
    TFileName::SetWindowsCompatibleNames(stream.ReadBool(true, "windowsFileCharCompatiblity"));
    p.plugin64Bit = stream.ReadBool(p.plugin64Bit, "64BitPluginProcessingIfPossible");
    gKeepUndoneRepositoryVersion = stream.ReadBool(gKeepUndoneRepositoryVersion, "keepUndoneRepositoryVersion");
    p.keepUndoneMontageRepositoryVersion =
        stream.ReadBool(p.keepUndoneMontageRepositoryVersion, "keepUndoneMontageRepositoryVersion");
}

void TAutoSetting_GeneralPref::WriteToStream(TTaggedOutputStream& stream)
{
    const TGeneralPreferences& p = GeneralPreferences();
    stream.WriteDouble(ReferencePitch(), "A3Pitch");
    stream.WriteBool(p.aes17, "Aes17");
    WriteMidiNoteDisplay(GlobalMidiNoteDisplay(), stream, "MidiNoteDisplay");
    stream.WriteInt32(TTabGroup::AfterClosingTabRule(), "AfterClosingTab");
    stream.WriteInt32(TPanelFrame::TransparencyPercent(), "ToolWindowTransp3");
    stream.WriteBool(p.diagTabAlways, "DiagTabAlways");
    stream.WriteBool(AutoShowBackgroundTasks(), "AutoTaskMon2");
    stream.WriteBool(p.playAlarmAfterLongTask, "PlayAlarmAfterLongTask");
    stream.WriteBool(p.alarmForBlockingTasksOnly, "AlarmForBlockingTasksOnly");
    stream.WriteInt32(p.alarmTimeAsSeconds, "AlarmTimeAsSeconds");
    stream.WriteWideString(p.alarmSoundFile.c_str(), "AlarmSoundFile");
    stream.WriteBool(p.undoRedoWithSnapshot, "UndoRedoWithSnapshot2");
    stream.WriteInt32(p.csvDelimiter, "CsvDelimiter");
    const TAlternativeFileBrowser& browser = AlternativeFileBrowser();
    stream.WriteBool(browser.enabled, "useAltFileBrowser");
    stream.WriteWideString(browser.application.c_str(), "altFileBrowser");
    stream.WriteQString(browser.argumentTemplate, "altFileBrowserCmdLine");
    stream.WriteWideString(p.lastPath.c_str(), "lastPath");
    stream.WriteInt32(p.horzZoomFactor, "horzZoomFactor");
    stream.WriteBool(p.useSaveDialogForShortcut, "useSaveDialogForShortcut");
    stream.WriteBool(p.useStandardOpenDialogForShortcut, "useStandardOpenDialogForShortcut");
    stream.WriteBool(TFileName::HasWindowsCompatibleNames(), "windowsFileCharCompatiblity");
    // While a change is pending, the pending value is saved and plugin64Bit keeps the one in use.
    // The next load reads the saved value into plugin64Bit, which is when the change takes effect.
    // With plugin64Bit true and a pending false, false is written.
    stream.WriteBool(p.hasPendingPlugin64Bit ? p.pendingPlugin64Bit : p.plugin64Bit, "64BitPluginProcessingIfPossible");
    stream.WriteBool(gKeepUndoneRepositoryVersion, "keepUndoneRepositoryVersion");
    stream.WriteBool(p.keepUndoneMontageRepositoryVersion, "keepUndoneMontageRepositoryVersion");
}
