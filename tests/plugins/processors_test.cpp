/*
 * Runs the volume, dither and resampler elements on short blocks and compares the samples they
 * return. A driver owns the sequence: Insert gives the element its rate, channels and speaker map,
 * Prepare readies it, and Run passes one vector for each channel and returns the output in the
 * same form. Parameters reach an element as opcode blocks, either through ap_setParameter or as
 * initial values stored before Insert. Many results are compared exactly, so the inputs matter as
 * much as the expected numbers.
 */
#include "element_driver.h"

#include "plugins/builtin/pi_dither.h"
#include "plugins/builtin/pi_master_volume.h"
#include "plugins/builtin/pi_resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

const TSpeakerMap kStereo{ESpeaker::L, ESpeaker::R};

void ApplyGains(TMasterVolumePlugin& volume, std::vector<float> gains)
{
    TMasterVolumeOpcodes block;
    block.SetData(0, gains.data(), qint32(gains.size()));
    block.SetMode(SelectChanged);
    volume.ap_setParameter(block.Reference());
}

void ApplyMode(TMasterVolumePlugin& volume, int mode)
{
    TMasterVolumeOpcodes block;
    // The mode travels as hundredths: mode 6 is stored as 0.06 and mode 11 as 0.11.
    block.SetValue(1, mode / 100.0);
    block.SetMode(1);
    volume.ap_setParameter(block.Reference());
}

TEST(MasterVolume, RampsToTheNewGainOverOneBlock)
{
    TElementDriver driver(TMasterVolumePlugin::Create(nullptr, nullptr, 1));
    auto& volume = static_cast<TMasterVolumePlugin&>(*driver.element);
    ASSERT_EQ(driver.Insert(44100, 2, kStereo), 0);
    ASSERT_EQ(driver.Prepare(), 0);
    ApplyGains(volume, {0.5f, 0.5f});
    const auto out = driver.Run({{1, 1, 1, 1}, {2, 2, 2, 2}});
    // The gain moves from 1 to 0.5 in four equal steps of 0.125. The first frame already takes a
    // step and the last one lands on the target. These numbers are exact in binary, which allows
    // comparing without a tolerance.
    EXPECT_EQ(out[0], (std::vector<double>{0.875, 0.75, 0.625, 0.5}));
    EXPECT_EQ(out[1], (std::vector<double>{1.75, 1.5, 1.25, 1.0}));
    // The ramp ended with the block before, so this block gets the constant gain 0.5 from its
    // first frame.
    EXPECT_EQ(driver.Run({{1, -1}, {4, 4}})[1], (std::vector<double>{2, 2}));
}

TEST(MasterVolume, UnityPassesSamplesBitExact)
{
    TElementDriver driver(TMasterVolumePlugin::Create(nullptr, nullptr, 1));
    ASSERT_EQ(driver.Insert(48000, 2, kStereo), 0);
    ASSERT_EQ(driver.Prepare(), 0);
    // 1e-300 would become 0 on a detour through float, and 3 would be cut by a limiter at full
    // scale, so equality shows that the samples are left alone.
    const std::vector<std::vector<double>> in{{0.1, -0.3333333333333333, 1e-300, 0.99999999999}, {-1, 0.5, 0, 3}};
    EXPECT_EQ(driver.Run(in), in);
    EXPECT_FALSE(static_cast<TMasterVolumePlugin*>(driver.element)->opcodes()->IsEffective());
}

TEST(MasterVolume, StoredGainsRepeatOverTheChannels)
{
    TMasterVolumeOpcodes block;
    const float gains[] = {0.25f, 0.5f};
    block.SetData(0, gains, 2);
    float six[6] = {};
    // More gains are requested than are stored, so reading starts over at the first one: the fifth
    // channel gets 0.25 again.
    block.GetData(0, six, 6);
    EXPECT_EQ(std::vector<float>(six, six + 6), (std::vector<float>{0.25f, 0.5f, 0.25f, 0.5f, 0.25f, 0.5f}));
    EXPECT_TRUE(block.IsEffective());
    EXPECT_EQ(TAbstractOpcodes::GetValueText(&block, 1), "  OFF  ");
    block.SetValue(1, 0.11);
    EXPECT_EQ(TAbstractOpcodes::GetValueText(&block, 1), " MONO INV ");
}

TEST(MasterVolume, MixFilterModes)
{
    // The input is 1 on the left and 0 on the right, so mode 1 gives the average, (1 + 0) / 2 =
    // 0.5, mode 2 the left value and mode 3 the right value.
    const struct {
        int mode;
        double expected;
    } cases[] = {{1, 0.5}, {2, 1.0}, {3, 0.0}, {4, 0.5}, {5, 0.5}, {11, 1.0}};
    for (const auto& c : cases) {
        TElementDriver driver(TMasterVolumePlugin::Create(nullptr, nullptr, 1));
        auto& volume = static_cast<TMasterVolumePlugin&>(*driver.element);
        TMasterVolumeOpcodes initial;
        initial.SetValue(1, c.mode / 100.0);
        // The mode is stored before Insert, because Insert settles the number of output channels
        // from it.
        volume.opcodes()->CopyValuesFrom(initial.Reference());
        TSpeakerMap map = kStereo;
        ASSERT_EQ(driver.Insert(44100, 2, map), 0);
        EXPECT_EQ(volume.outputChannels, 1) << c.mode;
        driver.Prepare();
        const auto out = driver.Run({{1.0}, {0.0}});
        // Must stop the test on failure, since the next line reads the first channel.
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0][0], c.expected) << c.mode;
    }
}

TEST(MasterVolume, StereoFoldDownAveragesEachSide)
{
    TElementDriver driver(TMasterVolumePlugin::Create(nullptr, nullptr, 1));
    auto& volume = static_cast<TMasterVolumePlugin&>(*driver.element);
    TMasterVolumeOpcodes initial;
    initial.SetValue(1, 0.06);
    volume.opcodes()->CopyValuesFrom(initial.Reference());
    // The order of the speakers in the map is the order of the input vectors in Run, and the
    // fold-down finds its channels by it.
    ASSERT_EQ(driver.Insert(44100, 5, TSpeakerMap{ESpeaker::L, ESpeaker::R, ESpeaker::C, ESpeaker::Ls, ESpeaker::Rs}),
              0);
    EXPECT_EQ(volume.outputChannels, 2);
    driver.Prepare();
    const auto out = driver.Run({{0.3}, {0.6}, {0.9}, {0.0}, {0.3}});
    // The centre goes into both sides. Left is (0.3 + 0.9 + 0.0) / 3 = 0.4 and right is (0.6 + 0.9
    // + 0.3) / 3 = 0.6. Thirds are not exact in binary, hence the comparison with a small
    // tolerance.
    EXPECT_DOUBLE_EQ(out[0][0], (0.3 + 0.9 + 0.0) / 3);
    EXPECT_DOUBLE_EQ(out[1][0], (0.6 + 0.9 + 0.3) / 3);
}

TEST(MasterVolume, SwitchingMixToMonoChangesTheChannels)
{
    TElementDriver driver(TMasterVolumePlugin::Create(nullptr, nullptr, 1));
    auto& volume = static_cast<TMasterVolumePlugin&>(*driver.element);
    driver.Insert(44100, 2, kStereo);
    EXPECT_EQ(volume.outputChannels, 2);
    // The channel count follows the parameter at once, without a new Insert or a block of audio in
    // between.
    ApplyMode(volume, 1);
    EXPECT_EQ(volume.outputChannels, 1);
    ApplyMode(volume, 0);
    EXPECT_EQ(volume.outputChannels, 2);
}

void SetDither(TDitherPlugin& dither, int bits, int noise, int shaping, int active)
{
    TDitherOpcodes block;
    // The four values are stored by position, and SelectAll sends them together, so a call
    // replaces the whole state and not just what differs.
    block.values = {bits, noise, shaping, active};
    block.SetMode(SelectAll);
    dither.ap_setParameter(block.Reference());
}

TEST(Dither, RequantizesWithHalvesAwayFromZero)
{
    TElementDriver driver(TDitherPlugin::Create(nullptr, nullptr, 1));
    auto& dither = static_cast<TDitherPlugin&>(*driver.element);
    driver.Insert(44100, 1, TSpeakerMap{ESpeaker::Mono});
    driver.Prepare();
    const std::vector<std::vector<double>> in{{0.30001, -0.5 / 32768, 0.5 / 32768}};
    EXPECT_EQ(driver.Run(in), in) << "a new element is not active";
    SetDither(dither, 16, 0, 0, 1);
    // At 16 bits a step is 1/32768. 0.30001 is 9830.73 steps and rounds to 9831; the two halves go
    // to -1 and 1, where rounding to even would give 0 for both.
    EXPECT_EQ(driver.Run(in)[0], (std::vector<double>{9831.0 / 32768, -1.0 / 32768, 1.0 / 32768}));
}

TEST(Dither, TwentyFourBitsWithoutNoisePassesBitExact)
{
    TElementDriver driver(TDitherPlugin::Create(nullptr, nullptr, 1));
    auto& dither = static_cast<TDitherPlugin&>(*driver.element);
    driver.Insert(44100, 1, TSpeakerMap{ESpeaker::Mono});
    SetDither(dither, 24, 0, 0, 1);
    // 0.123456789012345 is no multiple of the 24-bit step, so any rounding would show in the
    // comparison.
    const std::vector<std::vector<double>> in{{0.123456789012345, -0.7}};
    EXPECT_EQ(driver.Run(in), in);
    // With shaping switched on, the same depth does requantize, so the samples must now be whole
    // multiples of the step.
    SetDither(dither, 24, 0, 1, 1);
    const double q = 1.0 / 8388608;
    const auto shaped = driver.Run(in);
    // Dividing by q, a power of two, is exact, so a remainder of 0 proves that the sample lies on
    // the 24-bit grid.
    for (double sample : shaped[0])
        EXPECT_EQ(std::fmod(sample / q, 1.0), 0.0);
}

TEST(Dither, NoiseIsTriangularAndRepeatsFromTheSeed)
{
    std::vector<std::vector<double>> results;
    for (int run = 0; run < 2; ++run) {
        // A fresh element for each pass starts the noise from its seed again, which is why both
        // passes must agree bit for bit.
        TElementDriver driver(TDitherPlugin::Create(nullptr, nullptr, 1));
        SetDither(static_cast<TDitherPlugin&>(*driver.element), 16, 1, 0, 1);
        driver.Insert(48000, 1, TSpeakerMap{ESpeaker::Mono});
        results.push_back(driver.Run({std::vector<double>(512, 0.25)})[0]);
    }
    EXPECT_EQ(results[0], results[1]);
    const double q = 1.0 / 32768;
    bool moved = false;
    for (double sample : results[0]) {
        // 0.25 is exactly 8192 steps and would pass unchanged without noise. Noise of up to one
        // step either way followed by rounding can move it by one step at most.
        EXPECT_LE(std::abs(sample - 0.25), q * 1.0000001);
        moved = moved || sample != 0.25;
    }
    // Without this check a dither that adds no noise at all would pass the loop above.
    EXPECT_TRUE(moved);
}

TEST(Dither, ShapingNeedsAKnownRateAndTextsStoreWhatTheyShow)
{
    TElementDriver driver(TDitherPlugin::Create(nullptr, nullptr, 1));
    auto& dither = static_cast<TDitherPlugin&>(*driver.element);
    driver.Insert(96000, 1, TSpeakerMap{ESpeaker::Mono});
    SetDither(dither, 16, 0, 3, 1);
    // There is no shaping at 96000 Hz, so the result is the plain rounding to 9831 steps although
    // shaping 3 was requested.
    EXPECT_EQ(driver.Run({{0.30001}})[0][0], 9831.0 / 32768);

    TDitherOpcodes block;
    block.SetValue(TDitherOpcodes::BitDepth, 10);
    // The requested 10 bits end up as 12, and the text and the value must agree on that.
    EXPECT_EQ(TAbstractOpcodes::GetValueText(&block, TDitherOpcodes::BitDepth), "12 Bits ");
    EXPECT_EQ(block.GetValue(TDitherOpcodes::BitDepth), 12);
    block.SetValue(TDitherOpcodes::Active, 0.7);
    // 0.7 is cut to 0 and not rounded to 1, so the element stays off.
    EXPECT_EQ(block.GetValue(TDitherOpcodes::Active), 0);
    EXPECT_EQ(TAbstractOpcodes::GetValueText(&block, TDitherOpcodes::Active), "  OFF  ");
    EXPECT_EQ(TDitherPlugin::ShapingCoefficients(0, 0, 1)[0], 1.2528f);
}

TEST(Resampler, ParameterValues)
{
    TResamplerOpcodes block;
    const struct {
        double value;
        qint32 rate;
    } rates[] = {{700, 44100}, {44100, 44100}, {1000.4, 88200}, {-1, 88200}, {96000, 96000}};
    // One block serves all the rows, so a row starts from the rate the previous one left behind.
    // 700 ends at 44100, and 1000.4 and -1 at 88200.
    for (const auto& c : rates) {
        block.SetValue(TResamplerOpcodes::OutSampleRate, c.value);
        EXPECT_EQ(block.rate, c.rate) << c.value;
    }
    block.SetValue(TResamplerOpcodes::Quality, 2.5);
    // A half is rounded up here, unlike the dither switch above, which cuts.
    EXPECT_EQ(block.quality, 3);
    block.SetValue(TResamplerOpcodes::Quality, 7);
    EXPECT_EQ(TAbstractOpcodes::GetValueText(&block, TResamplerOpcodes::Quality), "Very High");
    block.SetValue(TResamplerOpcodes::OutSampleRate, 0);
    EXPECT_EQ(TAbstractOpcodes::GetValueText(&block, TResamplerOpcodes::OutSampleRate), "44 100 Hz");
}

/// The frequency of a sine from its zero crossings.
double MeasuredFrequency(const std::vector<double>& samples, double rate, size_t skip)
{
    std::vector<double> crossings;
    // The first samples are skipped to let the filter settle. The exact crossing is interpolated
    // between two samples: with -0.1 before and 0.3 after, it lies 0.1 / 0.4 = 0.25 of a sample
    // past the first.
    for (size_t i = skip + 1; i < samples.size(); ++i)
        if (samples[i - 1] < 0 && samples[i] >= 0)
            crossings.push_back(double(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]));
    // A period needs two crossings; with fewer, the division below would have no distance to work
    // with.
    if (crossings.size() < 2)
        return 0;
    // N crossings enclose N - 1 periods: 11 crossings over 480 samples at 48000 Hz give 48000 * 10
    // / 480 = 1000 Hz.
    return rate * double(crossings.size() - 1) / (crossings.back() - crossings.front());
}

TEST(Resampler, KeepsThePitchFrom44100To48000)
{
    TResamplerOpcodes initial;
    initial.SetValue(TResamplerOpcodes::OutSampleRate, 48000);
    // The rate is handed over at creation, so that Insert can already announce 48000 Hz as the
    // format for what follows.
    TElementDriver driver(TResamplerPlugin::Create(nullptr, initial.Reference(), 1));
    ASSERT_EQ(driver.Insert(44100, 1, TSpeakerMap{ESpeaker::Mono}), 0);
    EXPECT_EQ(driver.format.sampleRate, 48000);
    ASSERT_EQ(driver.Prepare(), 0);
    std::vector<double> output;
    const double frequency = 1000.0;
    // Counts on across the blocks, because a phase jump at a block edge would disturb the measured
    // pitch.
    qint64 n = 0;
    for (int block = 0; block < 40; ++block) {
        std::vector<double> in(1024);
        for (double& sample : in)
            sample = 0.5 * std::sin(2 * std::numbers::pi * frequency * double(n++) / 44100.0);
        const auto out = driver.Run({in});
        output.insert(output.end(), out[0].begin(), out[0].end());
    }
    // The converter holds back its filter delay, which the drain at the end of a stream would deliver.
    const double expected = 40 * 1024 * 48000.0 / 44100.0;
    // 40960 input frames correspond to about 44582 at the new rate. One frame of rounding is
    // allowed above that, and up to 8192 held back below.
    EXPECT_LE(double(output.size()), expected + 1);
    EXPECT_GT(double(output.size()), expected - 8192);
    EXPECT_NEAR(MeasuredFrequency(output, 48000, 4800), frequency, 0.05);
}

TEST(Resampler, EqualRatesPassThrough)
{
    TElementDriver driver(TResamplerPlugin::Create(nullptr, nullptr, 1));
    ASSERT_EQ(driver.Insert(44100, 2, kStereo), 0);
    ASSERT_EQ(driver.Prepare(), 0);
    const std::vector<std::vector<double>> in{{0.1, 0.2}, {-0.3, 0.4}};
    // A running converter would hold samples back; equal output of equal length shows that it is
    // bypassed.
    EXPECT_EQ(driver.Run(in), in);
}

} // namespace
