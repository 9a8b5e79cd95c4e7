/*
 * Checks the gain process from its number conversions to its dialog. The user sees decibels, while
 * configuration and processing work with linear factors, and GainDbToFactor and GainFactorToDb
 * connect the two with a floor of -144 dB. ApplyGainToWave scales the selected range and records
 * the edit for undo; GainWaveRange does the scaling inside a transaction that the caller opens.
 * The peak test reads levels without changing the wave.
 */
#include "audio/widgets/levels/audio_level_spin_box.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "processing/level/gain.h"
#include "processing/level/gain_dialog.h"
#include "processing/test_waves.h"
#include "qtx/presets/preset_commands.h"
#include "support/framework/modal_answers.h"
#include "support/pictures.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/edit/find_peaks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

double Sine(int i)
{
    // The amplitude of 0.75 stays below full scale but exceeds it when doubled, which the test for
    // missing clipping relies on.
    return 0.75 * std::sin(2 * M_PI * 440.0 * i / 44100.0);
}

} // namespace

TEST(GainConversions, DecibelsAndFactorsFollowTheFloorAndTheExactConstants)
{
    EXPECT_EQ(GainFactorToDb(1.0), 0.0);
    EXPECT_EQ(GainFactorToDb(1e-51), -144.0);
    EXPECT_EQ(GainFactorToDb(1e-9), -144.0) << "raised to the floor";
    EXPECT_NEAR(GainFactorToDb(0.5), -6.0206, 1e-4);
    EXPECT_EQ(GainDbToFactor(0.0), 1.0f);
    // The floor stands for silence, so it gives exactly 0 and not the tiny factor that the formula
    // would yield.
    EXPECT_EQ(GainDbToFactor(-144.0), 0.0f);
    EXPECT_EQ(GainDbToFactor(-200.0), 0.0f);
    // The constant is ln(10) / 20, which turns decibels into a natural exponent. The result must
    // match this expression after rounding to float, not just come close.
    EXPECT_EQ(GainDbToFactor(6.0), float(std::exp(6.0 * 0.11512925464970229)));
    // Up to three decimals are shown and trailing zeros dropped, so 20 * log10(0.5) appears as
    // -6.021 and unity as plain 0.
    EXPECT_EQ(AudioLevelToString(0.5), "-6.021 dB");
    EXPECT_EQ(AudioLevelToString(1.0), "0 dB");
    EXPECT_EQ(AudioLevelToString(10.0), "20 dB");
    EXPECT_EQ(AudioLevelToString(0.0), "-oo dB");
}

TEST(GainConfig, StoresTheFactorUnderGaiAndKeepsItWhenTheLeafIsMissing)
{
    TGainConfig config;
    config.gain = 0.25f;
    TTaggedOutputStream out(ETaggedEncoding::Binary, "test");
    config.ap_writeContents(out, 0, "pre");
    TGainConfig read;
    TTaggedInputStream in(ETaggedEncoding::Binary, out.ToByteArray());
    ASSERT_TRUE(read.ap_readContents(in, 0, "pre"));
    EXPECT_EQ(read.gain, 0.25f);
    EXPECT_EQ(read.ap_compare(config), TAbstractPreset::kSame);

    TTaggedOutputStream bare(ETaggedEncoding::Binary, "test");
    {
        // The chunk is closed when this scope ends, which has to happen before the bytes are
        // taken. It stays empty, so the reader finds "pre" but no gain in it.
        const auto chunk = bare.Chunk("pre");
    }
    TTaggedInputStream bareIn(ETaggedEncoding::Binary, bare.ToByteArray());
    ASSERT_TRUE(read.ap_readContents(bareIn, 0, "pre"));
    // The value left from the first reading survives; a missing leaf is neither an error nor a
    // reset to the default.
    EXPECT_EQ(read.gain, 0.25f);
    EXPECT_NE(TGainConfig().ap_compare(config), TAbstractPreset::kSame);
}

TEST(GainConfig, IsRegisteredForTheGainCommands)
{
    const TPresetCommand command = FindPresetCommand("ActGain");
    EXPECT_EQ(command.explicitKey, TActionKey("ActExplicitGain"));
    // Must stop the test on failure, since the next line calls the factory.
    ASSERT_TRUE(command.factory);
    EXPECT_TRUE(dynamic_cast<TGainConfig*>(command.factory().get()));
}

TEST(GainProcess, ScalesTheRangeOfTheSelectedChannelWithoutClippingAndUndoesExactly)
{
    // Both channels hold the same sine, so the copy taken from the right one also serves to check
    // the left.
    TRef<TWave> wave = MakeWave(2, 2000, 44100, [](int, int i) { return Sine(i); });
    const std::vector<float> before = ChannelSamples(*wave, 1);
    // The 2 selects the right channel alone, and frame 1099 is still part of the range.
    wave->SetSelectedRange(100, 1099, 2, false);
    // 6.0206 dB is very nearly a factor of 2, so the peak of 0.75 rises to about 1.5.
    const double factor = GainDbToFactor(6.0206);
    ApplyGainToWave(nullptr, *wave, 0, factor);
    const std::vector<float> left = ChannelSamples(*wave, 0);
    const std::vector<float> right = ChannelSamples(*wave, 1);
    ASSERT_EQ(right.size(), 2000u);
    float peak = 0;
    for (int i = 0; i < 2000; ++i) {
        EXPECT_EQ(left[i], before[i]) << "the other channel stays";
        const float expected = i >= 100 && i <= 1099 ? float(double(before[i]) * float(factor)) : before[i];
        ASSERT_NEAR(right[i], expected, 1e-6) << i;
        peak = std::max(peak, std::abs(right[i]));
    }
    EXPECT_GT(peak, 1.4f) << "levels above full scale are kept, not clipped";
    EXPECT_EQ(wave->VersionControl().Repository().Entries().back().label, "Level Changed");

    ASSERT_TRUE(wave->MutableVersionControl().Repository().Undo());
    // Undo has to bring back the original samples bit for bit; dividing by the factor could leave
    // rounding errors.
    EXPECT_EQ(ChannelSamples(*wave, 1), before);
}

TEST(GainProcess, AFactorOfZeroSilencesAndMidSideScalesOnlyTheSide)
{
    TRef<TWave> wave = MakeWave(2, 500, 44100, [](int c, int i) { return c == 0 ? 0.5 : Sine(i) * 0.5; });
    wave->SetSelectedRange(0, 499, 3, false);
    ApplyGainToWave(nullptr, *wave, 0, 0.0);
    for (float value : ChannelSamples(*wave, 0))
        ASSERT_EQ(value, 0.0f);

    TRef<TWave> stereo = MakeWave(2, 500, 44100, [](int c, int i) { return c == 0 ? 0.6 : 0.2; });
    stereo->SetSelectedRange(0, 499, 2, false);
    {
        TScopedWaveTransaction transaction(*stereo, kLevelChangedKind);
        // The 1 switches to mid/side, where the channel bit 2 means the side and no longer the
        // right channel. The transaction ends with this scope, before the samples are read.
        GainWaveRange(nullptr, *stereo, 1, 0.0f, {0, 499, 2});
    }
    // Mid 0.4 stays, side 0.2 goes: both channels become the mid.
    EXPECT_NEAR(ChannelSamples(*stereo, 0)[10], 0.4f, 1e-6);
    EXPECT_NEAR(ChannelSamples(*stereo, 1)[10], 0.4f, 1e-6);
}

TEST(GainDialog, ApplyNeedsAWaveAndAGainThatChangesSomething)
{
    TGainDialog dialog(nullptr, false);
    EXPECT_EQ(dialog.objectName(), "Gain");
    EXPECT_FALSE(dialog.CanApply()) << "no active wave";
    dialog.show();
    SavePicture(dialog, "gain");
    TGainDialog embedded(nullptr, true);
    // An embedded dialog does not need an active wave to apply, unlike the one above.
    EXPECT_TRUE(embedded.CanApply());
    embedded.Config();
    embedded.m_gain->SetValue(-6.0);
    embedded.UiToPreset();
    // The control works in decibels, so the stored factor has to be the result of the common
    // conversion.
    EXPECT_EQ(embedded.Config().gain, GainDbToFactor(-6.0));
}

TEST(GainPeak, ShowsTheHighestPeakOfTheSelectedChannels)
{
    TRef<TWave> wave = MakeWave(2, 1000, 44100, [](int c, int i) { return c == 0 ? 0.9 : (i == 500 ? -0.5 : 0.1); });
    // Only the right channel is selected, so the louder left one at 0.9 must not count. The peak
    // there is negative, and its magnitude of 0.5 gives -6.021 dB.
    wave->SetSelectedRange(0, 999, 2, false);
    TModalAnswers user;
    // Queued before the call, because the modal box with the result would wait for a click.
    user.Click(QMessageBox::Ok);
    ShowPeakLevel(nullptr, *wave, kSamplePeakStored, 0);
    ASSERT_EQ(user.Texts().size(), 1);
    EXPECT_TRUE(user.Texts()[0].startsWith("The peak value is -6.021 dB")) << user.Texts()[0].toStdString();
}
