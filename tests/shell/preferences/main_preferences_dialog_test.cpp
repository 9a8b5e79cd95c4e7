/*
 * Tests the global preferences dialog by building it, setting its controls directly and closing it
 * through done() or a dialog adapter, without running its event loop. The results are read from
 * process-wide settings such as GeneralPreferences(), GlobalMidiNoteDisplay() and
 * ReferencePitch(). Where a check depends on a starting value, the test sets that global before it
 * constructs the dialog. Many of these values stay changed afterwards, so a new test should set
 * what it needs rather than count on defaults.
 */
#include "audio/values/general_preferences.h"
#include "audio/values/reference_pitch.h"
#include "audio/widgets/frequency/frequency_spin_box.h"
#include "base/texts/midi_note_texts.h"
#include "qtx/application/application.h"
#include "qtx/controls/numeric/numeric_spin_box.h"
#include "qtx/dialogs/dialog_helpers.h"
#include "qtx/docking/tab_group.h"
#include "qtx/documents/file_historian.h"
#include "qtx/tool/desktop/shell_launch.h"
#include "shell/preferences/main_preferences_dialog.h"
#include "shell/preferences/setting_sync_options.h"
#include "support/framework/modal_answers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Selects by the item's data, so the tests do not depend on the order of the entries. For a value
// that is not listed, findData() gives -1 and the combo box ends up with no selection instead of
// an error here.
void Choose(QComboBox* combo, int value)
{
    combo->setCurrentIndex(combo->findData(value));
}

} // namespace

TEST(MainPreferencesDialog, ShowsSevenPagesAndFindsThemByNumber)
{
    // This flag and the second constructor argument both differ between the two dialogs below, so
    // the test does not tell which of them adds the Diagnostics page.
    GeneralPreferences().diagTabAlways = false;
    TMainPreferencesDialog dialog(nullptr, false);
    EXPECT_EQ(TMainPreferencesDialog::Instance(), &dialog);
    EXPECT_EQ(dialog.windowTitle(), "Global preferences");
    // Without the CD Writing and Diagnostics pages.
    EXPECT_EQ(dialog.m_tabs->count(), 6);
    // Pages are looked up by page number and the result is a tab index: 5 is the last of the six
    // tabs, and a page that was left out gives -1.
    EXPECT_EQ(dialog.FindPageIndex(TMainPreferencesDialog::kExternalApplicationsPage), 5);
    EXPECT_EQ(dialog.FindPageIndex(TMainPreferencesDialog::kDiagnosticsPage), -1);
    EXPECT_EQ(dialog.m_tabs->currentWidget(), dialog.tab_6);

    GeneralPreferences().diagTabAlways = true;
    TMainPreferencesDialog* second = nullptr;
    {
        // The first dialog is still alive here, so Instance() has to follow the newest one.
        TMainPreferencesDialog withDiagnostics(nullptr, true);
        second = &withDiagnostics;
        EXPECT_EQ(TMainPreferencesDialog::Instance(), second);
        EXPECT_EQ(withDiagnostics.FindPageIndex(TMainPreferencesDialog::kDiagnosticsPage), 6);
        EXPECT_TRUE(withDiagnostics.m_buttonBox->isHidden());
    }
    // Destroying the newer dialog clears the instance; it does not fall back to the first dialog,
    // which still exists.
    EXPECT_EQ(TMainPreferencesDialog::Instance(), nullptr);
    GeneralPreferences().diagTabAlways = false;
}

TEST(MainPreferencesDialog, AcceptStoresTheValuesAndTellsOfANewNoteFormatOnce)
{
    GlobalMidiNoteDisplay() = {EMidiNoteStyle::Number, EMidiNoteStyle::MiddleC3,
                               MidiNoteDisplay::EArrangement::NumberAndKey};
    ReferencePitch() = 440.0;
    QSignalSpy noteFormat(TApplication::GetInstance(), SIGNAL(signalNewMidiNoteFormat()));
    {
        // Committing untouched controls must not raise the signal, although the values are
        // written.
        TMainPreferencesDialog dialog(nullptr, true);
        TDialogAdapter adapter(&dialog);
        adapter.Commit();
    }
    EXPECT_EQ(noteFormat.count(), 0);

    TMainPreferencesDialog dialog(nullptr, true);
    // The value 4 has to arrive as MiddleC5 below. It replaces MiddleC3, and this is the change
    // that must raise the signal once.
    Choose(dialog.m_midiNoteKeyOffset, 4);
    Choose(dialog.m_csvDelimiter, '\t');
    dialog.m_freqA3->SetValue(432.0);
    dialog.m_numLruFilesEx->SetValue(200);
    dialog.m_numRecentFolders->SetValue(40);
    Choose(dialog.m_afterClosingActiveTab, 1);
    dialog.m_zoomStep->SetValue(9);
    dialog.m_useAltFileBrowser->setChecked(true);
    dialog.done(QDialog::Accepted);
    EXPECT_EQ(noteFormat.count(), 1);
    EXPECT_EQ(GlobalMidiNoteDisplay().keyStyle, EMidiNoteStyle::MiddleC5);
    // The tab character chosen above is stored by its character code, 9.
    EXPECT_EQ(GeneralPreferences().csvDelimiter, 9);
    EXPECT_EQ(ReferencePitch(), 432.0);
    EXPECT_EQ(TFileHistorian::GetLimits().keepLimit, 200);
    EXPECT_EQ(TFileHistorian::GetLimits().folderLimit, 40);
    EXPECT_EQ(TTabGroup::AfterClosingTabRule(), 1);
    EXPECT_EQ(GeneralPreferences().horzZoomFactor, 9);
    EXPECT_TRUE(AlternativeFileBrowser().enabled);
}

TEST(MainPreferencesDialog, CancelPutsTheNoteFormatBackAndKeepsThePendingPrecision)
{
    GlobalMidiNoteDisplay() = {EMidiNoteStyle::Number, EMidiNoteStyle::MiddleC3,
                               MidiNoteDisplay::EArrangement::NumberAndKey};
    GeneralPreferences().plugin64Bit = true;
    // Cleared first, so that the pending flag found at the end can only come from this dialog.
    GeneralPreferences().hasPendingPlugin64Bit = false;
    TMainPreferencesDialog dialog(nullptr, true);
    // Has to exist before the resolution is chosen, because the choice itself opens the message
    // box that waits for an answer.
    TModalAnswers user;
    user.Click(QMessageBox::Ok);
    Choose(dialog.m_pluginProcessingResolution, 32);
    EXPECT_TRUE(user.Texts().value(0).contains("next time the application is launched"));
    // Changes the global while the dialog is open; rejecting must bring back the arrangement that
    // was set when the dialog was built.
    GlobalMidiNoteDisplay().arrangement = MidiNoteDisplay::EArrangement::Key;
    dialog.done(QDialog::Rejected);
    EXPECT_EQ(GlobalMidiNoteDisplay().arrangement, MidiNoteDisplay::EArrangement::NumberAndKey);
    // Cancelling does not withdraw the precision: the active setting stays 64 bit, while the
    // choice of 32 waits as a pending value of false.
    EXPECT_TRUE(GeneralPreferences().plugin64Bit);
    EXPECT_TRUE(GeneralPreferences().hasPendingPlugin64Bit);
    EXPECT_FALSE(GeneralPreferences().pendingPlugin64Bit);
}

TEST(MainPreferencesDialog, SynchronisationControlsStayExclusiveAndEnableWhatTheModesNeed)
{
    TMainPreferencesDialog dialog(nullptr, true);
    EXPECT_FALSE(dialog.m_updateMaster->isEnabled());
    dialog.m_syncSettingsNext->setChecked(true);
    // click() acts like a user and also emits clicked(), which setChecked() does not. Each click
    // here turns one box on, and the other one has to go off.
    dialog.m_syncSettingsAlways->click();
    EXPECT_FALSE(dialog.m_syncSettingsNext->isChecked());
    dialog.m_syncSettingsNext->click();
    EXPECT_FALSE(dialog.m_syncSettingsAlways->isChecked());

    Choose(dialog.m_syncPreferences, 1);
    EXPECT_TRUE(dialog.m_updateMaster->isEnabled());
    EXPECT_FALSE(dialog.m_ignoredSettingFolders->isEnabled());
    Choose(dialog.m_syncPresets, 2);
    EXPECT_TRUE(dialog.m_ignoredSettingFolders->isEnabled());

    // Empty parts between and after the semicolons are dropped, but the leading space belongs to
    // the folder name. The text therefore gives two entries, and joining them gives no trailing
    // semicolon.
    dialog.m_ignoredSettingFolders->setText(" Audio Connections;;Batch;");
    dialog.StoreSyncControls();
    EXPECT_EQ(dialog.SyncOptions().ignoredFolders, QStringList({" Audio Connections", "Batch"}));
    EXPECT_EQ(dialog.SyncOptions().IgnoredFoldersText(), " Audio Connections;Batch");
}
