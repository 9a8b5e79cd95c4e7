/*
 * Feeds synthetic tones, noise and spikes through the loudness and true-peak meters and compares
 * the readings with levels that follow from the signal, or with ffmpeg's. Most signals reach the
 * meters through processInBlocks, which takes either meter or both. The meters keep state between
 * calls, so successive feeds form one continuous signal until reset() starts a new measurement.
 * The sample collector and the upsampler are also tested on their own.
 */
#include "components/dsp/meters/loudness.h"
#include "components/dsp/meters/meter_runner.h"
#include "components/dsp/meters/true_peak.h"
#include "components/dsp/meters/upsampler_sinc.h"

#include "base/threads/thread_pools.h"
#include "support/tools.h"
#include "support/waiting.h"
#include "test_signals.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Quillmark::DSP;

namespace {

using TSamples = std::vector<double>;

// At 0 dB the tone peaks at 1. On two front channels it reads its own decibel figure, because the
// 3 dB between peak and RMS come back when the two channels are summed.
TSamples Tone(double rate, double seconds, double decibels)
{
    return Sine(rate * seconds, 997 / rate, DecibelsToGain(decibels));
}

/// Plays the signal on every channel.
void Feed(Loudness& meter, const TSamples& signal)
{
    const std::vector<const double*> channels(meter.getChannelCount(), signal.data());
    processInBlocks(nullptr, &meter, nullptr, channels.data(), channels.size(), signal.size());
}

struct TStereoMeter : Loudness {
    explicit TStereoMeter(double rate, bool useWorkerThreads = false) : Loudness(rate, 2048, 1, useWorkerThreads)
    {
        create();
        setSpeakerArrangement(2, 2, kStereoSpeakers);
    }
};

/// Bursts of noise at changing levels, with pauses and quiet passages for the gates to work on.
TSamples Programme(int rate)
{
    TSamples programme;
    // A new seed per burst keeps the noise from repeating, yet each run yields the same 40.2
    // seconds. At -200 dB the amplitude is 1e-10, so the pauses are practically silent without
    // being zeros.
    unsigned seed = 0;
    for (auto [seconds, decibels] :
         {std::pair{7.3, -14}, {2.1, -200}, {9.0, -22}, {4.0, -45}, {6.5, -10}, {3.3, -200}, {8.0, -27}}) {
        const TSamples burst = Noise(rate * seconds, DecibelsToGain(decibels), ++seed);
        programme.insert(programme.end(), burst.begin(), burst.end());
    }
    return programme;
}

struct TCopyingCollector : SampleCollector {
    TCopyingCollector() : SampleCollector(44100, 16, 1, 4) {}

    void processBlock(float** in, float** out, int length) override { std::copy_n(in[0], length, out[0]); }
};

} // namespace

TEST(MeterCollector, DelaysByOneBlockUnlessBypassed)
{
    TCopyingCollector collector;
    collector.create();
    EXPECT_EQ(collector.setChannelCount(2, 1), kAlgoRefused);
    // Takes the samples by value and processes them in place, as one pointer serves as both input
    // and output.
    const auto processed = [&](std::vector<float> samples) {
        float* channel = samples.data();
        collector.process(&channel, &channel, samples.size());
        return samples;
    };
    // The delay is four samples and carries over between calls of uneven length: three zeros leave
    // here, the fourth leads the next result, and 1 to 5 follow it.
    EXPECT_EQ(processed({1, 2, 3}), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(processed({4, 5, 6, 7, 8, 9}), (std::vector<float>{0, 1, 2, 3, 4, 5}));

    collector.setCollectMode(ECollectMode::Bypass);
    EXPECT_EQ(collector.getDelay(), 0);
    EXPECT_EQ(processed({1}), std::vector<float>{1});
    collector.applyPendingReset();
    collector.setCollectMode(ECollectMode::Collecting);
    // Sample 6 was next in line before the bypass; the zero shows that the old contents are gone.
    EXPECT_EQ(processed({1}), std::vector<float>{0});
}

TEST(Loudness, TheReferenceToneReadsMinus23)
{
    for (double rate : {44100, 48000, 96000, 192000}) {
        TStereoMeter meter(rate);
        // Six seconds fill the 3-second short-term window well over, so the range levels have
        // readings too.
        Feed(meter, Tone(rate, 6, -23));
        for (const auto* result : {&meter.integrated, &meter.momentary, &meter.shortTerm, &meter.momentaryMinimum,
                                   &meter.shortTermMaximum, &meter.rangeLowerLevel, &meter.rangeUpperLevel})
            EXPECT_NEAR(*result, -23, 0.1) << rate;
        EXPECT_NEAR(meter.loudnessRange, 0, 0.01);
    }
}

TEST(Loudness, AgreesWithFfmpegOnNoiseWithPauses)
{
    for (int rate : {44100, 48000}) {
        const TSamples programme = Programme(rate);
        Loudness meter(rate, 4096);
        meter.create();
        Feed(meter, programme);

        // ffmpeg reads the raw samples from its standard input as little-endian doubles, hence the
        // 8 bytes per sample below.
        const QString command =
            "-nostats -f f64le -ar %1 -ac 1 -i - -af ebur128=metadata=1,ametadata=print:file=- -f null -";
        const TToolResult ffmpeg =
            RunTool("ffmpeg", command.arg(rate).split(' '),
                    QByteArray(reinterpret_cast<const char*>(programme.data()), programme.size() * 8));
        ASSERT_EQ(ffmpeg.exitCode, 0) << ffmpeg.errors.data();
        // The filter prints running values, so the last occurrence of a key holds the final
        // reading. Twenty characters cover the number, and stod stops at the first one that
        // doesn't belong to it.
        const auto lastValue = [&](const QByteArray& key) {
            return std::stod(ffmpeg.output.mid(ffmpeg.output.lastIndexOf(key) + key.size(), 20).toStdString());
        };
        EXPECT_NEAR(meter.integrated, lastValue("r128.I="), 0.1) << rate;
        EXPECT_NEAR(meter.momentary, lastValue("r128.M="), 0.1) << rate;
        EXPECT_NEAR(meter.loudnessRange, lastValue("r128.LRA="), 1) << rate;
    }
}

TEST(Loudness, GatesQuietPassagesAndFindsTheRange)
{
    TStereoMeter meter(48000);
    Feed(meter, Tone(48000, 20, -20));
    // Equal halves at -20 and -30 average to about -22.6, which puts the relative gate 10 lower,
    // at -32.6. The quieter half passes, so nothing is gated yet.
    Feed(meter, Tone(48000, 20, -30));
    EXPECT_NEAR(meter.loudnessRange, 10, 0.1);
    EXPECT_FALSE(meter.integratedCollector().isGated());

    const float integrated = meter.integrated;
    // A third part at -50 lowers the mean to about -24.4. The integrated gate then lies near -34.4
    // and the range gate, 20 below the mean, near -44.4, so both drop the new part. The short-term
    // minimum isn't gated and follows it down.
    Feed(meter, Tone(48000, 20, -50));
    EXPECT_TRUE(meter.integratedCollector().isGated());
    EXPECT_NEAR(meter.integrated, integrated, 0.1);
    EXPECT_NEAR(meter.loudnessRange, 10, 0.1);
    EXPECT_NEAR(meter.shortTermMinimum, -50, 0.1);

    meter.reset();
    Feed(meter, TSamples(48000 * 4));
    EXPECT_EQ(meter.momentaryMaximum, kNoLoudness);
    EXPECT_EQ(meter.shortTermMinimum, Loudness::kNoMinimum);
    // This lies below the absolute gate of -70, so it adds nothing to the integrated value.
    Feed(meter, Tone(48000, 4, -75));
    EXPECT_EQ(meter.integrated, kNoLoudness);
    // The tone would read about +6, but the momentary value is capped at 0.
    Feed(meter, Tone(48000, 4, 6));
    EXPECT_EQ(meter.momentary, 0);
}

TEST(Loudness, WeightsChannelsByTheirSpeakers)
{
    // The third number is the sum of the channel weights. 5.82 is three fronts at 1, two surrounds
    // at 1.41 and a low-frequency channel at 0. In the last row only two of the six speakers in
    // the mask have a channel, so the sum is 2.
    for (auto [channels, mask, weight] : {std::tuple{6, 0x3F, 5.82}, {3, 0x40003, 2}, {2, 0x3F, 2}}) {
        Loudness meter(48000, 256);
        meter.setSpeakerArrangement(channels, channels, mask);
        Feed(meter, Tone(48000, 1, -23));
        // A sum of 2 is the stereo case that reads -23, so 5.82 adds 10 * log10(2.91), or 4.64 dB,
        // and reads -18.36.
        EXPECT_NEAR(meter.integrated, -23 + 10 * std::log10(weight / 2), 0.02) << mask;
    }
}

TEST(Loudness, ReportsEveryHopAndWaitsForAWholeWindow)
{
    for (double rate : {11025, 48000}) {
        TStereoMeter meter(rate);
        std::vector<bool> measured;
        meter.integratedCollector().setCallback(
            [&](float momentary, float) { measured.push_back(momentary != kNoLoudness); });
        // Hops end at 0.1 to 0.5 seconds, and the 0.4-second window is first full at the fourth.
        // At 11025 Hz a hop is 1102.5 frames, so the count must also hold when hops aren't whole
        // frames.
        Feed(meter, Tone(rate, 0.55, -23));
        meter.integratedCollector().setHold(true);
        Feed(meter, Tone(rate, 1, -23));
        EXPECT_EQ(measured, (std::vector{false, false, false, true, true})) << rate;
    }
}

TEST(Loudness, CanGateOnWorkerThreads)
{
    TStereoMeter meter(48000, true);
    const TSamples tone = Tone(48000, 1, -23);
    // Worker results arrive later than the samples, so the tone is fed until the readings settle.
    // One second holds exactly 997 cycles, so the repeats join without a jump.
    EXPECT_TRUE(WaitUntil([&] {
        Feed(meter, tone);
        return std::abs(meter.integrated + 23) < 0.1 && std::abs(meter.shortTerm + 23) < 0.1;
    }));
    meter.reset();
    EXPECT_EQ(meter.integratedCollector().integratedLoudness(), kNoLoudness);
}

TEST(UpsamplerSinc, InterpolatesATone)
{
    EXPECT_EQ(UpsamplerSinc(48000, 100, 26).create(), kAlgoRefused);
    for (int factor : {1, 4, 25}) {
        UpsamplerSinc upsampler(48000, 100, factor);
        ASSERT_EQ(upsampler.create(), kAlgoOk);
        const double* output = upsampler.upsample(Sine(100, 0.1).data(), 100);
        EXPECT_LT(LargestDifference(std::span(output, 100 * factor), Sine(100 * factor, 0.1 / factor), 20 * factor),
                  1e-3);
    }
}

TEST(TruePeak, SeesThePeakBetweenTheSamples)
{
    // At a quarter of the sample rate and a phase of 45 degrees the samples land at 0.707 either
    // side of zero, or -3 dB, while the wave between them reaches 1. A plain sample maximum would
    // miss the lower bound.
    const TSamples sine = Sine(4800, 0.25, 1, kTwoPi / 8);
    const double* channel = sine.data();
    TruePeak meter(48000, 2048);
    meter.create();
    processInBlocks(nullptr, nullptr, &meter, &channel, 1, sine.size());
    EXPECT_LT(meter.overallMaximum(), DecibelsToGain(0.2));
    EXPECT_GT(meter.overallMaximum(), DecibelsToGain(-0.4));
}

TEST(TruePeak, PositionsLagByTheLatency)
{
    TSamples silence(256), spike(256), peaks(256), unused(256);
    spike[100] = -1;
    const double* channels[] = {silence.data(), spike.data()};
    double* peaksOut[] = {unused.data(), peaks.data()};

    TruePeak meter(48000, 256, 1, EPoolKind::None);
    EXPECT_EQ(meter.setChannelCount(2, 1), kAlgoRefused);
    meter.setChannelCount(2, 2);
    EXPECT_EQ(meter.getLatency(), 40);
    // These 50 frames hold no spike but advance the position. The spike at index 100 of the next
    // block is therefore reported at 150 plus 10 frames of lag, and at 110 in that block's own
    // output.
    meter.measure(channels, 50);
    meter.measure(channels, 256, peaksOut);
    EXPECT_EQ(meter.channelPosition(0), -1);
    EXPECT_EQ(meter.channelPosition(1), 50 + 100 + 10);
    EXPECT_NEAR(meter.channelMaximum(1), 1, 1e-9);
    EXPECT_EQ(peaks[110], meter.channelMaximum(1));

    meter.reset();
    EXPECT_EQ(meter.overallMaximum(), 0);
    EXPECT_EQ(meter.channelPosition(1), -1);
}

TEST(MeterRunner, ThreadsOffsetsAndUnequalBlockSizesChangeNothing)
{
    constexpr int kChannels = 65;
    constexpr int kFrames = 30000;
    CreateStandardThreadPool(EPoolKind::Normal);
    const TSamples noise = Noise(kFrames + 200, 0.01);

    const auto measure = [&](TParallelTaskGroup* group, EPoolKind pool, int loudnessBlock, int offset) {
        Loudness loudness(48000, loudnessBlock, kChannels);
        TruePeak truePeak(48000, 1000, kChannels, pool);
        loudness.create();
        truePeak.create();
        std::vector<const double*> channels;
        // Channels start one sample apart. With an offset of 100 the pointers move back by 100, so
        // both runs read the same audio and their results can be compared for exact equality.
        for (int channel = 0; channel < kChannels; ++channel)
            channels.push_back(&noise[100 - offset + channel]);
        processInBlocks(group, &loudness, &truePeak, channels.data(), kChannels, kFrames, offset);
        EXPECT_EQ(truePeak.position(), kFrames);
        return std::tuple(loudness.integrated.load(), truePeak.overallMaximum(), truePeak.channelPosition(64));
    };
    TParallelTaskGroup group;
    EXPECT_EQ(measure(&group, EPoolKind::Automatic, 4096, 100), measure(nullptr, EPoolKind::None, 256, 0));
}
