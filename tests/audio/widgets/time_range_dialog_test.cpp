/*
 * Drives the dialog that picks a range of frames in a wave. On opening, the dialog adapts a preset
 * to the wave and its selection; clicks then change the controls, and a posted event carries them
 * into the edited preset and the description. Accepting writes the range to the wave as its
 * selection. Tests that click and then read the preset or the description must call Settle() in
 * between.
 */
#include "audio/widgets/ranges/time_range_dialog.h"
#include "audio/widgets/time/time_spin_box.h"
#include "support/pictures.h"
#include "wave/document/wave.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// The dialog takes the controls into its preset once the posted change report arrives.
void Settle()
{
    // Delivers what is already posted without running an event loop, so the test stays
    // synchronous.
    QCoreApplication::sendPostedEvents();
}

TRef<TWave> WaveOf(int64_t frames, int rate, int channels = 2)
{
    return TWave::CreateTemporary({}, 0, frames, channels, rate, 16);
}

TTimeRulerFormat FormatAt(int rate)
{
    TTimeRulerFormat format;
    format.timeBase.sampleRate = rate;
    return format;
}

std::unique_ptr<TTimeRangeDialog> Open(TWave* wave, const TTimeRangeConfig& preset, bool channelsFixed = false)
{
    // The ruler format takes the rate of the wave, so that preset times are converted to the
    // frames of this document.
    const int rate = wave ? wave->GetSamplePattern().sampleRate : 44100;
    return std::make_unique<TTimeRangeDialog>(nullptr, wave, nullptr, TAString("MenuBarWave"), FormatAt(rate), preset,
                                              channelsFixed, false);
}

TEST(TimeRangeDialog, AdaptsThePresetToTheDocument)
{
    const TRef<TWave> wave = WaveOf(100000, 44100);
    TTimeRangeConfig preset;
    // Cursor mode and the 48000 Hz rate are both meant to be overridden: the dialog opens on the
    // whole file, and the custom start of 48000 frames becomes 44100.
    preset.startMode = TTimeRangeConfig::kModeCursor;
    preset.sampleRate = 48000;
    preset.customStart = 48000;
    preset.channelMask = 3;

    auto dialog = Open(wave.get(), preset);
    EXPECT_TRUE(dialog->m_fromZero->isChecked()) << "without a selection the range is the whole file";
    EXPECT_TRUE(dialog->m_toEnd->isChecked());
    EXPECT_EQ(dialog->EditedPreset().customStart, 44100) << "one second stays one second";
    EXPECT_EQ(dialog->m_channels->currentText(), QStringLiteral("All Channels"));
    EXPECT_TRUE(dialog->m_labelCurrentSettings->text().contains(QLatin1String("All")));
    SavePicture(*dialog, QStringLiteral("time_range_dialog"));

    // The selection names its last frame, 1999, while the preset holds the end behind it, 2000. A
    // selection also takes precedence over the start mode of the preset.
    wave->SetSelectedRange(1000, 1999, 3, true);
    dialog = Open(wave.get(), preset);
    EXPECT_TRUE(dialog->m_fromCustom->isChecked());
    EXPECT_TRUE(dialog->m_toCustom->isChecked());
    EXPECT_EQ(dialog->EditedPreset().customStart, 1000);
    EXPECT_EQ(dialog->EditedPreset().customEnd, 2000);
    EXPECT_TRUE(dialog->m_fromCustomEx->isEnabled());
    EXPECT_FALSE(dialog->m_offsetFrom->isEnabled());

    const TRef<TWave> mono = WaveOf(1000, 44100, 1);
    // This mask names a second channel that the mono wave does not have, and the dialog shows Mono
    // instead.
    preset.channelMask = 2;
    dialog = Open(mono.get(), preset, true);
    EXPECT_EQ(dialog->m_channels->currentText(), QStringLiteral("Mono"));
    EXPECT_FALSE(dialog->m_channels->isEnabled());
}

TEST(TimeRangeDialog, RelativeModesExcludeEachOtherAndEditsRefreshTheDescription)
{
    const TRef<TWave> wave = WaveOf(100000, 44100);
    auto dialog = Open(wave.get(), TTimeRangeConfig());
    EXPECT_FALSE(dialog->m_lengthGroup->isEnabled());
    dialog->m_toLength->click();
    EXPECT_TRUE(dialog->m_lengthGroup->isEnabled());
    // Start and end cannot both be given by a length, since each would depend on the other. The
    // later click wins and the end falls back to the end of the file.
    dialog->m_fromLength->click();
    Settle();
    EXPECT_TRUE(dialog->m_toEnd->isChecked()) << "the end leaves its relative mode";
    EXPECT_EQ(dialog->EditedPreset().startMode, TTimeRangeConfig::kModeLength);
    EXPECT_EQ(dialog->EditedPreset().endMode, TTimeRangeConfig::kModeEndOfFile);

    // With both ends at the cursor the description reports an invalid range. The next clicks
    // return to the whole file, so the description can start with "From" again.
    dialog->m_fromCursor->click();
    dialog->m_toCursor->click();
    Settle();
    EXPECT_TRUE(dialog->m_labelCurrentSettings->text().contains(QLatin1String("Invalid range!")));

    dialog->m_fromZero->click();
    dialog->m_toEnd->click();
    dialog->m_roundDown->click();
    dialog->m_roundDownLen->ApplyValue(30000);
    Settle();
    EXPECT_EQ(dialog->EditedPreset().roundDownLength, 30000);
    EXPECT_TRUE(dialog->m_labelCurrentSettings->text().startsWith(QLatin1String("From")));
}

TEST(TimeRangeDialog, OkAppliesAndCancelRestoresOnlyAfterApply)
{
    const TRef<TWave> wave = WaveOf(100000, 44100);
    wave->SetSelectedRange(10, 20, 3, true);
    TTimeRangeConfig preset;
    {
        auto dialog = Open(wave.get(), preset);
        dialog->m_toEnd->click();
        dialog->reject();
        EXPECT_EQ(wave->GetSelectedRange(), TFrameRange(10, 20)) << "cancel without Apply changes nothing";
    }
    {
        auto dialog = Open(wave.get(), preset);
        dialog->m_toEnd->click();
        dialog->accept();
        // The start comes from the selection, and the end is the last of the 100000 frames,
        // counted from 0.
        EXPECT_EQ(wave->GetSelectedRange(), TFrameRange(10, 99999));
    }
}

TEST(TimeRangeDialog, EdgePlayingClipsAtZero)
{
    const TRef<TWave> wave = WaveOf(100000, 44100);
    auto dialog = Open(wave.get(), TTimeRangeConfig());
    // Without a selection the range starts at 0, so there is nothing to play up to it. Playback
    // does not start, and the button keeps its text.
    dialog->_PlayL_to();
    EXPECT_EQ(dialog->StopButton(), nullptr) << "nothing lies before the start of the file";
    EXPECT_EQ(dialog->m_playLeftTo->text(), QStringLiteral("Play to"));
}

} // namespace
