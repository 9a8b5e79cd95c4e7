/*
 * Sends sine waves through the time stretch element and measures length and pitch of what comes
 * out, then checks its limits and its parameter block. RunSpeedSlot is the common path: it selects
 * a speed slot in the driver's context, lets Prepare turn the slot into a speed, and collects the
 * output block by block. The slots come from playback speed settings shared by the whole process,
 * so a test that edits an entry has to put it back.
 */
#include "element_driver.h"

#include "audio_engine/ae_builtin_keys.h"
#include "plugins/builtin/pi_time_stretch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

/// The frequency of a sine from its rising zero crossings.
double MeasuredFrequency(const std::vector<double>& samples, qint32 rate)
{
    qint64 first = -1;
    qint64 last = -1;
    qint32 crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i)
        if (samples[i - 1] < 0.0 && samples[i] >= 0.0) {
            // The first crossing only starts the measurement; the later ones count the whole
            // periods since then.
            if (first < 0)
                first = qint64(i);
            else
                ++crossings;
            last = qint64(i);
        }
    // Positions are whole samples, which is precise enough over a long signal. Without a second
    // crossing there is no period, and the result is 0.
    return crossings > 0 ? double(crossings) * rate / double(last - first) : 0.0;
}

// Speed and stretching are noted right after Prepare, since the element is out of reach once the
// run returns.
struct TStretchRun {
    std::vector<double> output;
    double speed = 1.0;
    bool stretching = false;
};

/// Two seconds of a 440 Hz sine in stereo through the element, prepared for media streaming with the speed slot.
TStretchRun RunSpeedSlot(qint32 slot)
{
    TElementDriver driver(TTimeStretchPlugin::CreateTimeStretch(nullptr, nullptr, TAbstractPlugin::NextSerial()));
    auto* stretch = static_cast<TTimeStretchPlugin*>(driver.element);
    driver.Insert(44100, 2, TSpeakerMap{ESpeaker::L, ESpeaker::R});
    // Action and slot have to be set before Prepare, which reads them and writes the resulting
    // speed back into the context.
    driver.context.action = 2;
    driver.context.speedProcessing = slot;
    EXPECT_EQ(driver.Prepare(), 0);
    TStretchRun run;
    run.speed = driver.context.speed;
    run.stretching = stretch->HasStretcher();
    std::vector<double> block(1024);
    // Whole blocks are sent, so the run goes slightly past two seconds: 87 blocks of 1024 make
    // 89088 frames.
    for (qint64 start = 0; start < 88200; start += 1024) {
        for (qint64 i = 0; i < 1024; ++i)
            block[size_t(i)] = 0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * double(start + i) / 44100.0);
        // Both channels get the same samples, so any difference between the outputs would mean
        // that they are processed out of step.
        const auto out = driver.Run({block, block});
        EXPECT_EQ(out[0], out[1]);
        run.output.insert(run.output.end(), out[0].begin(), out[0].end());
    }
    return run;
}

} // namespace

TEST(TimeStretch, DoubleSpeedHalvesTheDurationAndKeepsThePitch)
{
    // Slot 10 of the run reads entry 9 here. This is a reference to the shared settings, so later
    // changes to it act on the next run.
    auto& entry = TAutoSetting_PlaybackSpeed::Instance().Entry(9);
    entry.speedFactor = 2.0;
    entry.keepConstantPitch = true;
    const TStretchRun run = RunSpeedSlot(10);
    EXPECT_TRUE(run.stretching);
    EXPECT_EQ(run.speed, 2.0);
    // Half the input, less what the stretcher still holds at the end.
    EXPECT_LE(run.output.size(), 44100u + 512u);
    // Half of the 89088 frames sent is 44544, which fits under the upper limit of 44612. The lower
    // limit leaves room for 8192 frames still inside the stretcher.
    EXPECT_GE(run.output.size(), 44100u - 8192u);
    // Start and end are cut off, because the stretcher is still settling there and would falsify
    // the count of periods.
    const std::vector<double> middle(run.output.begin() + 8192, run.output.end() - 4096);
    EXPECT_NEAR(MeasuredFrequency(middle, 44100), 440.0, 440.0 * 0.02);

    // Without constant pitch the speed-up sounds an octave higher, as a tape would.
    entry.keepConstantPitch = false;
    const TStretchRun tape = RunSpeedSlot(10);
    const std::vector<double> tapeMiddle(tape.output.begin() + 8192, tape.output.end() - 4096);
    EXPECT_NEAR(MeasuredFrequency(tapeMiddle, 44100), 880.0, 880.0 * 0.02);
    // Back to the defaults, as the entry outlives this test.
    entry = TPlaybackSpeedConfig();
}

TEST(TimeStretch, NormalSpeedPassesTheSamplesUnchanged)
{
    // "Skip Silences" keeps speed 1.0, so nothing is stretched.
    const TStretchRun run = RunSpeedSlot(3);
    EXPECT_FALSE(run.stretching);
    ASSERT_EQ(run.output.size(), 87u * 1024u);
    // Exact equality works because the terms are multiplied in the same order as in RunSpeedSlot;
    // another order could change the last bit.
    EXPECT_EQ(run.output[1000], 0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * 1000.0 / 44100.0));
}

TEST(TimeStretch, FactorsAndFailures)
{
    // Factors are cut to two decimals, not rounded: 1 / 1.5 = 0.667 gives 0.66, and with 1.5 as
    // second argument 0.667 / 1.5 = 0.444 gives 0.44. A factor that cannot be used gives 0.
    EXPECT_DOUBLE_EQ(TTimeStretchPlugin::MinimumCombinedFactor(1 / 1.5, 1.0), 0.66);
    EXPECT_DOUBLE_EQ(TTimeStretchPlugin::MinimumCombinedFactor(1 / 1.5, 1.5), 0.44);
    EXPECT_EQ(TTimeStretchPlugin::MinimumCombinedFactor(200.0, 1.0), 0.0);

    struct TCase {
        qint32 rate;
        qint32 channels;
        double timeFactor;
    };
    // Each case breaks one limit and keeps the other values usable: rate too low, rate too high,
    // too many channels, and the factor 200 that gave 0 above.
    for (const TCase& c : {TCase{7999, 2, 0.5}, TCase{400000, 2, 0.5}, TCase{44100, 49, 0.5}, TCase{44100, 2, 200.0}}) {
        TElementDriver driver(TTimeStretchPlugin::CreateTimeStretch(nullptr, nullptr, TAbstractPlugin::NextSerial()));
        auto* stretch = static_cast<TTimeStretchPlugin*>(driver.element);
        stretch->Opcodes().SetValue(TTimeStretchOpcodes::TimeFactor, c.timeFactor);
        driver.Insert(c.rate, c.channels, TSpeakerMap{});
        driver.context.action = 2;
        EXPECT_EQ(driver.Prepare(), 1002) << c.rate << " " << c.channels;
        EXPECT_FALSE(stretch->IsPrepared());
    }
}

TEST(TimeStretch, ParameterBlock)
{
    TTimeStretchOpcodes opcodes(1);
    for (qint32 i = 0; i < 9; ++i)
        EXPECT_TRUE(opcodes.Reference()->changed[size_t(i)]);
    EXPECT_EQ(opcodes.GetValue(TTimeStretchOpcodes::Quality), 1.0);
    // Reading a value clears its changed flag, which the loop above has just seen set, so the
    // order of these checks matters.
    EXPECT_FALSE(opcodes.Reference()->changed[TTimeStretchOpcodes::Quality]);
    EXPECT_EQ(opcodes.GetKeyName(7), std::string("ZPlaneAlgo"));
    // The names end with index 8; beyond it the result is null and must not be turned into a
    // string.
    EXPECT_EQ(opcodes.GetKeyName(9), nullptr);
    TOpcodesReference* clone = opcodes.Clone();
    EXPECT_EQ(clone->key, BuiltInKey(EBuiltInKey::PitchCorrection));
    delete clone->block;
}
