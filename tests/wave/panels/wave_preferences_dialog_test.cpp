#include "audio/files/settings/file_name_union_parser.h"
#include "audio/values/wave_preferences.h"
#include "qtx/controls/numeric/numeric_spin_box.h"
#include "support/framework/modal_answers.h"
#include "wave/panels/wave_preferences_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

/// Keeps the program's preferences and dual-mono rules as they were before the test.
class WavePreferencesDialogTest : public testing::Test {
protected:
    void TearDown() override
    {
        gWavePreferences = m_preferences;
        FileNameUnionParser().SetElements(m_rules);
    }

    const TWavePreferences m_preferences = gWavePreferences;
    const QVector<TAudioFileNameUnionParser::TElement> m_rules = FileNameUnionParser().Elements();
};

} // namespace

TEST_F(WavePreferencesDialogTest, AcceptingStoresTheControlsAndCancellingKeepsThePreferences)
{
    gWavePreferences = TWavePreferences();
    gWavePreferences.openWaveWithOverView = false;
    {
        TWavePreferencesDialog dialog(nullptr, TWavePreferencesDialog::kFilePage, false);
        EXPECT_EQ(dialog.m_tabs->currentIndex(), 1);
        EXPECT_FALSE(dialog.m_openOverviewOnlyForMonoStereo->isEnabled()) << "indented under an unchecked box";
        EXPECT_FALSE(dialog.m_openWaveWithOverViewInExtraTabGroup->isEnabled());
        EXPECT_EQ(dialog.m_fileDefSampleRate->currentText(), "8 000");
        EXPECT_EQ(dialog.m_displayXSec->GetValue(), 10000.0);

        dialog.m_displayXSec->SetValue(2999);
        dialog.m_fileDefSampleRate->setEditText("44 100");
        dialog.m_openOverviewOnlyForMonoStereo->setChecked(false);
        dialog.m_canUndoAfterSaving->setChecked(false);
        dialog.m_rf64->setChecked(false);
        dialog.m_zeroCrossingTime->SetValue(12.4);
        dialog.done(QDialog::Rejected);
        EXPECT_EQ(gWavePreferences, [] {
            TWavePreferences values;
            values.openWaveWithOverView = false;
            return values;
        }()) << "nothing before OK";
    }
    TWavePreferencesDialog dialog(nullptr, TWavePreferencesDialog::kNoPage, false);
    dialog.m_displayXSec->SetValue(2999);
    dialog.m_fileDefSampleRate->setEditText("44 100");
    dialog.m_openOverviewOnlyForMonoStereo->setChecked(false);
    dialog.m_canUndoAfterSaving->setChecked(false);
    dialog.m_rf64->setChecked(false);
    dialog.m_zeroCrossingTime->SetValue(12.4);
    dialog.done(QDialog::Accepted);
    EXPECT_EQ(gWavePreferences.openWaveSec, 2) << "the remainder is dropped";
    EXPECT_EQ(gWavePreferences.defSampleRate, 44100);
    EXPECT_EQ(gWavePreferences.waveChannelThresholdToOpenOverview, 2147483647);
    EXPECT_TRUE(gWavePreferences.clearUndoAfterSavingWave);
    EXPECT_FALSE(gWavePreferences.allowRf64);
    EXPECT_EQ(gWavePreferences.snapScanRange, 12);

    TWavePreferencesDialog again(nullptr, TWavePreferencesDialog::kNoPage, false);
    EXPECT_EQ(again.m_fileDefSampleRate->currentText(), "44 100");
    EXPECT_FALSE(again.m_openOverviewOnlyForMonoStereo->isChecked());
    again.m_openOverviewOnlyForMonoStereo->setChecked(true);
    again.m_fileDefSampleRate->setEditText("fast");
    again.done(QDialog::Accepted);
    EXPECT_EQ(gWavePreferences.waveChannelThresholdToOpenOverview, 2);
    EXPECT_EQ(gWavePreferences.defSampleRate, 44100) << "a rate that is no number changes nothing";
}

TEST_F(WavePreferencesDialogTest, CancelPutsBackTheAnalogWaveform)
{
    gWavePreferences.interpolatedWaveZoomedCurve = true;
    TWavePreferencesDialog dialog(nullptr, TWavePreferencesDialog::kNoPage, false);
    dialog.m_interpolatedWaveZoomedCurve->click();
    EXPECT_FALSE(gWavePreferences.interpolatedWaveZoomedCurve) << "shown at once";
    dialog.done(QDialog::Rejected);
    EXPECT_TRUE(gWavePreferences.interpolatedWaveZoomedCurve);
}

TEST_F(WavePreferencesDialogTest, OneWayOfStoringMarkersStaysOn)
{
    gWavePreferences.writeRiffMarkers = true;
    gWavePreferences.writeBwfMarkers = false;
    gWavePreferences.writeMrkMarkers = false;
    TWavePreferencesDialog dialog(nullptr, TWavePreferencesDialog::kFilePage, false);
    dialog.m_writeRiffMarkers->click();
    EXPECT_TRUE(dialog.m_writeMrkMarkers->isChecked());
    {
        TModalAnswers user;
        user.Click(QMessageBox::No);
        dialog.m_writeMrkMarkers->click();
        EXPECT_TRUE(user.Texts().value(0).contains("recommended to keep this option"));
    }
    EXPECT_TRUE(dialog.m_writeMrkMarkers->isChecked());
    {
        TModalAnswers user;
        user.Click(QMessageBox::Yes);
        dialog.m_writeMrkMarkers->click();
    }
    EXPECT_FALSE(dialog.m_writeMrkMarkers->isChecked());
    EXPECT_TRUE(dialog.m_writeRiffMarkers->isChecked());
}

TEST_F(WavePreferencesDialogTest, DualMonoRulesAreEditedAndStoredOnOk)
{
    TAudioFileNameUnionParser rules;
    FileNameUnionParser().SetElements(rules.Elements());
    TWavePreferencesDialog dialog(nullptr, TWavePreferencesDialog::kFilePage, false);
    EXPECT_FALSE(dialog.m_dualMonoAdvanced->isEnabled()) << "name creation has no advanced mode";
    dialog.m_leftId->setText("abc");
    dialog.m_rightId->setText("ABC");
    dialog.m_dualMonoSelector->setCurrentIndex(5);
    EXPECT_EQ(dialog.DualMonoRules().Elements().size(), 6);
    EXPECT_EQ(dialog.DualMonoRules().Elements()[0].left, "-L");
    EXPECT_EQ(dialog.DualMonoRules().Elements()[0].right, "-R");
    EXPECT_TRUE(dialog.m_dualMonoAdvanced->isEnabled());

    dialog.m_leftId->setText("Left");
    dialog.m_rightId->setText("left");
    dialog.m_dualMonoAdvanced->setChecked(true);
    dialog.m_dualMonoPattern->setText("_(.)$");
    EXPECT_EQ(FileNameUnionParser().Elements().size(), 2) << "nothing before OK";
    dialog.done(QDialog::Accepted);
    const QVector<TAudioFileNameUnionParser::TElement>& stored = FileNameUnionParser().Elements();
    ASSERT_EQ(stored.size(), 6);
    EXPECT_EQ(stored[5].left, "Left") << "interpretation rules keep what was typed";
    EXPECT_EQ(stored[5].right, "left");
    EXPECT_TRUE(stored[5].advanced);
    EXPECT_EQ(stored[5].pattern, "_(.)$");
}
