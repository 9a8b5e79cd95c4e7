/*
 * Tests the playback speed dialog: preset 3 is loaded into the controls, edited and left again,
 * and its edits must stay in the dialog's working copy. The static conversions between threshold
 * and decibels are checked separately.
 */
#include "audio/widgets/levels/audio_level_spin_box.h"
#include "audio/widgets/time/time_spin_box.h"
#include "qtx/controls/numeric/numeric_spin_box.h"
#include "shell/transport/playback_speed_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>

#include <gtest/gtest.h>

TEST(PlaybackSpeedDialog, ShowsEditsAndKeepsOneGroupChecked)
{
    TPlaybackSpeedDialog dialog(nullptr, 3);
    EXPECT_EQ(dialog.objectName(), "PlaybackSpeed");
    EXPECT_EQ(dialog.windowTitle(), "Playback Speed");
    EXPECT_EQ(dialog.m_presets->currentText(), "Speed-Up 1.5 + Skip Silences");
    EXPECT_EQ(dialog.m_factor->GetValue(), 150.0);
    EXPECT_TRUE(dialog.m_skipMode->isChecked());
    EXPECT_NEAR(dialog.m_levelThreshold->GetValue(), -20.0, 0.5);

    // Unchecking one group while the other is off checks the other.
    dialog.m_skipMode->setChecked(false);
    dialog.m_doTimeStretch->setChecked(false);
    // setChecked() does not emit clicked(), so the test sends the signal that a user's click would
    // produce.
    emit dialog.m_doTimeStretch->clicked(false);
    EXPECT_TRUE(dialog.m_skipMode->isChecked());

    // Switching presets keeps the edits of the one left.
    dialog.m_factor->SetValue(200.0);
    dialog.m_presets->setCurrentIndex(0);
    EXPECT_EQ(dialog.ShownIndex(), 0);
    // The control works in percent, the stored factor does not: 200 becomes 2.0.
    EXPECT_EQ(dialog.WorkingCopy(3).speedFactor, 2.0);
    EXPECT_FALSE(dialog.WorkingCopy(3).doTimeStretch);
    EXPECT_EQ(dialog.m_factor->GetValue(), 150.0);
}

TEST(PlaybackSpeedDialog, ThresholdDecibels)
{
    EXPECT_EQ(TPlaybackSpeedDialog::ThresholdToDecibels(1.0f), 0.0);
    // Silence has no finite decibel value, so -144 stands for 0 in both directions. In between,
    // -24 dB is 10^(-24/20), about 0.063.
    EXPECT_EQ(TPlaybackSpeedDialog::ThresholdToDecibels(0.0f), -144.0);
    EXPECT_EQ(TPlaybackSpeedDialog::DecibelsToThreshold(0.0), 1.0f);
    EXPECT_EQ(TPlaybackSpeedDialog::DecibelsToThreshold(-144.0), 0.0f);
    EXPECT_NEAR(TPlaybackSpeedDialog::DecibelsToThreshold(-24.0), TPlaybackSpeedConfig::kDefaultThreshold, 1e-7);
}
