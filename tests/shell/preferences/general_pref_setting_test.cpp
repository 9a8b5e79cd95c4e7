/*
 * Checks how the general preferences are written to a tagged stream and read back, and how
 * settings are copied from a master folder. The values lie in several globals, among them
 * GeneralPreferences(), ReferencePitch() and statics of TTabGroup, TPanelFrame and TFileName;
 * SetUnusualValues() fills them, WriteChunk() turns them into bytes and ReadChunk() brings them
 * back. As they outlast a test, each preference test sets them before it reads. The sync tests
 * work on folders: first the copy of a tree in two modes, then the run at launch with the options
 * of the application.
 */
#include "audio/values/general_preferences.h"
#include "audio/values/reference_pitch.h"
#include "base/files/file.h"
#include "base/texts/midi_note_texts.h"
#include "base/undo/version_repository.h"
#include "qtx/docking/panel_frame.h"
#include "qtx/docking/tab_group.h"
#include "qtx/tool/desktop/app_folders.h"
#include "qtx/tool/desktop/shell_launch.h"
#include "shell/preferences/general_pref_setting.h"
#include "shell/preferences/setting_sync_options.h"
#include "support/environment.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

constexpr char kGeneral[] = "Preferences/General.dat";

/// Every value away from both its initial value and its default.
void SetUnusualValues()
{
    TGeneralPreferences& p = GeneralPreferences();
    ReferencePitch() = 432.5;
    p.aes17 = false;
    GlobalMidiNoteDisplay() = {EMidiNoteStyle::PaddedNumber, EMidiNoteStyle::MiddleC5,
                               MidiNoteDisplay::EArrangement::KeyAndNumber};
    TTabGroup::SetAfterClosingTabRule(2);
    TPanelFrame::TransparencyPercent() = 35;
    p.diagTabAlways = true;
    p.playAlarmAfterLongTask = true;
    p.alarmForBlockingTasksOnly = true;
    p.alarmTimeAsSeconds = 42;
    p.alarmSoundFile = TFileName(u"/sounds/ding.wav");
    p.undoRedoWithSnapshot = true;
    // A tab, which the tests find again as 9 after reading.
    p.csvDelimiter = '\t';
    AlternativeFileBrowser().enabled = true;
    // The display name is not set here. After reading it is Browser X, the file name without its
    // .app ending.
    AlternativeFileBrowser().application = TFileName(u"/opt/Browser X.app");
    AlternativeFileBrowser().argumentTemplate = "--select %1";
    p.lastPath = TFileName(u"/tools");
    p.horzZoomFactor = 7;
    p.useSaveDialogForShortcut = true;
    p.useStandardOpenDialogForShortcut = true;
    TFileName::SetWindowsCompatibleNames(false);
    p.plugin64Bit = false;
    gKeepUndoneRepositoryVersion = true;
    p.keepUndoneMontageRepositoryVersion = true;
}

QByteArray WriteChunk()
{
    TTaggedOutputStream stream(ETaggedEncoding::Binary, "GlobalObjects");
    {
        // The guard ends the chunk when the inner block closes, which has to happen before the
        // bytes are taken.
        const auto chunk = stream.Chunk("GeneralPref");
        GeneralPrefSetting().WriteToStream(stream);
    }
    return stream.ToByteArray();
}

void ReadChunk(const QByteArray& bytes)
{
    TTaggedInputStream stream(ETaggedEncoding::Binary, bytes);
    // The guard must live until the reading is over. If the stream has no such chunk,
    // ReadFromStream() still runs and finds none of its keys.
    const auto chunk = stream.Chunk("GeneralPref");
    GeneralPrefSetting().ReadFromStream(stream);
}

} // namespace

TEST(GeneralPrefSetting, WritesEveryValueWithItsTypeAndReadsItBack)
{
    SetUnusualValues();
    const QByteArray bytes = WriteChunk();

    TTaggedInputStream stream(ETaggedEncoding::Binary, bytes);
    ASSERT_TRUE(stream.EnterChunk("GeneralPref"));
    // The sizes are part of the stored format: a switch takes one byte, a whole number four and
    // the pitch eight. The delimiter takes four bytes although a character was assigned to it.
    const std::pair<const char*, size_t> sizes[] = {{"A3Pitch", 8},
                                                    {"Aes17", 1},
                                                    {"AfterClosingTab", 4},
                                                    {"ToolWindowTransp3", 4},
                                                    {"DiagTabAlways", 1},
                                                    {"AutoTaskMon2", 1},
                                                    {"PlayAlarmAfterLongTask", 1},
                                                    {"AlarmForBlockingTasksOnly", 1},
                                                    {"AlarmTimeAsSeconds", 4},
                                                    {"UndoRedoWithSnapshot2", 1},
                                                    {"CsvDelimiter", 4},
                                                    {"useAltFileBrowser", 1},
                                                    {"horzZoomFactor", 4},
                                                    {"useSaveDialogForShortcut", 1},
                                                    {"useStandardOpenDialogForShortcut", 1},
                                                    {"windowsFileCharCompatiblity", 1},
                                                    {"64BitPluginProcessingIfPossible", 1},
                                                    {"keepUndoneRepositoryVersion", 1},
                                                    {"keepUndoneMontageRepositoryVersion", 1}};
    for (const auto& [tag, size] : sizes) {
        const auto value = stream.FindValue(tag);
        ASSERT_TRUE(value) << tag;
        EXPECT_EQ(value->size(), size) << tag;
    }
    for (const char* tag : {"AlarmSoundFile", "altFileBrowser", "altFileBrowserCmdLine", "lastPath"})
        EXPECT_TRUE(stream.FindValue(tag)) << tag;
    // MidiNoteDisplay is a chunk inside GeneralPref, so it takes two LeaveChunk() calls to get out
    // again.
    ASSERT_TRUE(stream.EnterChunk("MidiNoteDisplay"));
    for (const char* tag : {"num", "key", "seq"})
        EXPECT_EQ(stream.FindValue(tag)->size(), 4u) << tag;
    stream.LeaveChunk();
    stream.LeaveChunk();

    // Read into changed values, then written again, the same bytes come out.
    ReferencePitch() = 440.0;
    // Each of these globals needs its own reset; a new TGeneralPreferences does not touch the
    // pitch, the note display or the alternative file browser.
    GeneralPreferences() = TGeneralPreferences();
    GlobalMidiNoteDisplay() = MidiNoteDisplay();
    AlternativeFileBrowser() = TAlternativeFileBrowser();
    ReadChunk(bytes);
    EXPECT_EQ(ReferencePitch(), 432.5);
    EXPECT_EQ(GeneralPreferences().alarmSoundFile, TFileName(u"/sounds/ding.wav"));
    EXPECT_EQ(GeneralPreferences().csvDelimiter, 9);
    EXPECT_EQ(GlobalMidiNoteDisplay().keyStyle, EMidiNoteStyle::MiddleC5);
    EXPECT_EQ(AlternativeFileBrowser().displayName, "Browser X");
    EXPECT_EQ(AlternativeFileBrowser().argumentTemplate, "--select %1");
    EXPECT_FALSE(TFileName::HasWindowsCompatibleNames());
    // False in a new TGeneralPreferences, so the reading has turned it on.
    EXPECT_TRUE(GeneralPreferences().pluginOwnTitleBar);
    // Comparing the bytes also covers written values that are not checked one by one above.
    EXPECT_EQ(WriteChunk(), bytes);
}

TEST(GeneralPrefSetting, MissingKeysGiveDefaultsOrKeepTheValueInUse)
{
    SetUnusualValues();
    // This stream has a document type and no GeneralPref chunk, so every key is missing. The
    // unusual values tell the two kinds apart: the alarm time goes from 42 back to 600 and the
    // zoom from 7 to 2, while the transparency stays at 35.
    ReadChunk(TTaggedOutputStream(ETaggedEncoding::Binary, "GlobalObjects").ToByteArray());
    const TGeneralPreferences& p = GeneralPreferences();
    EXPECT_EQ(ReferencePitch(), 440.0);
    EXPECT_TRUE(p.aes17);
    EXPECT_EQ(p.alarmTimeAsSeconds, 600);
    EXPECT_EQ(p.horzZoomFactor, 2);
    EXPECT_TRUE(TFileName::HasWindowsCompatibleNames());
    EXPECT_FALSE(p.diagTabAlways);
    EXPECT_TRUE(p.alarmSoundFile.IsEmpty());
    EXPECT_TRUE(p.lastPath.IsEmpty());
    // These keep what they hold.
    EXPECT_EQ(p.csvDelimiter, 9);
    EXPECT_EQ(TPanelFrame::TransparencyPercent(), 35);
    EXPECT_EQ(TTabGroup::AfterClosingTabRule(), 2);
    EXPECT_EQ(GlobalMidiNoteDisplay().arrangement, MidiNoteDisplay::EArrangement::KeyAndNumber);
    EXPECT_FALSE(p.plugin64Bit);
    EXPECT_TRUE(gKeepUndoneRepositoryVersion);
    EXPECT_TRUE(AlternativeFileBrowser().enabled);
}

TEST(GeneralPrefSetting, ThroughTheSettingsFileAMissingFileGivesDefaultsAndADamagedOneChangesNothing)
{
    const TScratchFolder folder;
    SetUnusualValues();
    // The scratch folder is still empty, so the file is missing and the defaults replace the
    // unusual values.
    TAutoSetting::LoadAll(folder.Path(), kGeneral);
    EXPECT_TRUE(GeneralPreferences().aes17);
    EXPECT_EQ(GeneralPreferences().alarmTimeAsSeconds, 600);

    // A pending plug-in precision is what the next run gets.
    GeneralPreferences().pendingPlugin64Bit = false;
    GeneralPreferences().hasPendingPlugin64Bit = true;
    // True is in use and false is pending. SaveAll() has to write the pending value, so the
    // loading below gives false.
    GeneralPreferences().plugin64Bit = true;
    GeneralPreferences().alarmTimeAsSeconds = 5;
    TAutoSetting::SaveAll(folder.Path(), kGeneral);
    // Cleared first, so that the 5 must come from the file.
    GeneralPreferences() = TGeneralPreferences();
    TAutoSetting::LoadAll(folder.Path(), kGeneral);
    EXPECT_FALSE(GeneralPreferences().plugin64Bit);
    EXPECT_EQ(GeneralPreferences().alarmTimeAsSeconds, 5);

    // Without its last three bytes the file is refused as a whole, and values stored before the
    // cut are not taken over either. The zeros and falses below are those of a new
    // TGeneralPreferences; the defaults would be 600, 2 and true.
    folder.Write(kGeneral, folder.Read(kGeneral).chopped(3));
    GeneralPreferences() = TGeneralPreferences();
    TAutoSetting::LoadAll(folder.Path(), kGeneral);
    EXPECT_FALSE(GeneralPreferences().aes17);
    EXPECT_EQ(GeneralPreferences().alarmTimeAsSeconds, 0);
    EXPECT_EQ(GeneralPreferences().horzZoomFactor, 0);
    EXPECT_FALSE(GeneralPreferences().pluginOwnTitleBar);
}

TEST(SettingSyncOptions, CopiesTreesByModeAndLeavesIgnoredFoldersOut)
{
    const TScratchFolder master, local;
    master.Write("Presets/Gain/a.dat", "new a");
    master.Write("Presets/Audio Connections/c.dat", "connections");
    local.Write("Presets/Gain/a.dat", "old a");
    local.Write("Presets/Gain/extra.dat", "extra");
    const auto from = TFileName(master.Path("Presets")), to = TFileName(local.Path("Presets"));

    // Importing new presets keeps the existing one; the ignored folder is left out.
    EXPECT_TRUE(CopySettingsTree(from, to, TSettingSyncOptions::kImportNewPresets, {"audio connections"}));
    EXPECT_EQ(local.Read("Presets/Gain/a.dat"), "old a");
    // The ignore list names the folder in lower case and the disk has it in mixed case, so the
    // comparison must disregard case.
    EXPECT_FALSE(QFile::exists(local.Path("Presets/Audio Connections/c.dat")));

    // Both versions of a.dat are five bytes long, so their size cannot tell them apart. The local
    // one is dated a day back so that its time does.
    const QDateTime old = QDateTime::currentDateTime().addDays(-1);
    TFile::SetTimes(TFileName(local.Path("Presets/Gain/a.dat")), nullptr, nullptr, &old);
    // Mirroring replaces what differs and removes what the master lacks.
    EXPECT_TRUE(CopySettingsTree(from, to, TSettingSyncOptions::kMirrorPresets, {}));
    EXPECT_EQ(local.Read("Presets/Gain/a.dat"), "new a");
    EXPECT_EQ(local.Read("Presets/Audio Connections/c.dat"), "connections");
    EXPECT_FALSE(QFile::exists(local.Path("Presets/Gain/extra.dat")));

    EXPECT_FALSE(CopySettingsTree(TFileName(master.Path("Missing")), to, TSettingSyncOptions::kMirrorPresets, {}));
}

TEST(SettingSyncOptions, AtLaunchTheMissingPresetsOfTheMasterStillLetThePreferencesThroughAndCountAsAFailure)
{
    const TScratchFolder master;
    master.Write("Preferences/Shared.dat", "from master");
    TSettingSyncOptions& options = ApplicationSyncOptions();
    const TSettingSyncOptions kept = options;
    options.masterFolder = TFileName(master.Path());
    options.presetMode = TSettingSyncOptions::kMirrorPresets;
    // Adding only, so that the run's own preferences stay.
    options.preferencesMode = TSettingSyncOptions::kImportNewPresets;
    options.syncOnce = true;
    options.syncAlways = false;

    EXPECT_FALSE(SyncSettings()) << "the master has no presets";
    EXPECT_TRUE(options.failed);
    EXPECT_FALSE(options.syncOnce) << "synchronising once is used up";
    // The run copies into the folder of the application and not into a scratch one, so the test
    // has to remove the file itself.
    const QString copied = GetAppFolderFileLatin1("Preferences/Shared.dat").ToQString();
    QFile file(copied);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "from master");
    file.close();
    QFile::remove(copied);

    // The first run cleared syncOnce and syncAlways is off, so this call succeeds although the
    // master still has no presets.
    EXPECT_TRUE(SyncSettings()) << "nothing to do on the next start";
    options = kept;
}
