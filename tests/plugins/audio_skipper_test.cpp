#include "element_driver.h"

#include "plugins/builtin/pi_audio_skipper.h"

#include <gtest/gtest.h>

namespace {

struct TSkipperRun {
    std::vector<std::vector<double>> output;
    std::vector<qint32> produced;
};

/// Feeds the signal in blocks of 1024 frames through a skipper prepared for media streaming with the slot.
TSkipperRun RunSkipper(const std::vector<std::vector<double>>& signal, qint32 slot, bool skipMode = true)
{
    TElementDriver driver(TAudioSkipperPlugin::Create(nullptr));
    auto* skipper = static_cast<TAudioSkipperPlugin*>(driver.element);
    skipper->config.skipMode = skipMode;
    const qint32 channels = qint32(signal.size());
    std::vector<ESpeaker> speakers;
    for (qint32 c = 0; c < channels; ++c)
        speakers.push_back(ESpeaker(qint32(ESpeaker::L) + c));
    driver.Insert(44100, channels, TSpeakerMap(speakers));
    driver.context.action = 2;
    driver.context.speedProcessing = slot;
    driver.context.blockSize = 1024;
    driver.Prepare();
    TSkipperRun run;
    run.output.resize(size_t(channels));
    const size_t total = signal[0].size();
    for (size_t start = 0; start < total; start += 1024) {
        const size_t end = std::min(total, start + 1024);
        std::vector<std::vector<double>> block;
        for (const auto& channel : signal)
            block.emplace_back(channel.begin() + qint64(start), channel.begin() + qint64(end));
        const auto out = driver.Run(block);
        run.produced.push_back(qint32(out[0].size()));
        for (qint32 c = 0; c < channels; ++c)
            run.output[size_t(c)].insert(run.output[size_t(c)].end(), out[size_t(c)].begin(), out[size_t(c)].end());
    }
    return run;
}

/// A tenth of a second at full level, then a second of digital silence, then a second at full level.
std::vector<std::vector<double>> LoudQuietLoud(qint32 channels)
{
    std::vector<double> channel(4410, 1.0);
    channel.resize(4410 + 44100, 0.0);
    channel.resize(channel.size() + 44100, 1.0);
    return std::vector<std::vector<double>>(size_t(channels), channel);
}

} // namespace

TEST(AudioSkipper, LoudAudioPassesDelayedByOneWindow)
{
    std::vector<double> ramp(4096);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = 0.5 + double(i) * 1e-5;
    const auto run = RunSkipper({ramp, ramp}, 0);
    ASSERT_EQ(run.produced.front(), 1024 - 441);
    EXPECT_EQ(run.produced[1], 1024);
    ASSERT_EQ(run.output[0].size(), ramp.size() - 441);
    for (size_t i = 0; i < run.output[0].size(); ++i)
        ASSERT_EQ(run.output[1][i], ramp[i]) << i;
}

TEST(AudioSkipper, RemovesSilenceOnlyForOneOrTwoChannels)
{
    for (const qint32 channels : {1, 2, 6}) {
        SCOPED_TRACE(channels);
        const auto signal = LoudQuietLoud(channels);
        const auto run = RunSkipper(signal, 0);
        const size_t kept = run.output[0].size();
        if (channels == 6) {
            // Wider streams are never measured: they pass whole and unchanged.
            EXPECT_EQ(run.output, signal);
            continue;
        }
        // About 69 ms of the silence stay while the level falls; the rest goes, less the window still held.
        EXPECT_LT(kept, 4410u + 5000u + 44100u);
        EXPECT_GT(kept, 4410u + 2000u + 44100u - 1000u);
        for (qint32 c = 0; c < channels; ++c)
            EXPECT_EQ(run.output[size_t(c)], run.output[0]);
        // The loud start passes untouched up to the faded end of what was held when skipping began.
        for (size_t i = 0; i < 4000; ++i)
            ASSERT_EQ(run.output[0][i], 1.0) << i;
        // The output ends on the loud passage at full level.
        EXPECT_EQ(run.output[0].back(), 1.0);
    }
}

TEST(AudioSkipper, ShortSilenceStays)
{
    std::vector<double> channel(8192, 1.0);
    std::fill(channel.begin() + 4096, channel.begin() + 4096 + 1000, 0.0);
    const auto run = RunSkipper({channel, channel}, 0);
    EXPECT_EQ(run.output[0].size(), channel.size() - 441);
    EXPECT_TRUE(std::equal(run.output[0].begin(), run.output[0].end(), channel.begin()));
}

TEST(AudioSkipper, SlotsTakeTheStoredPresets)
{
    const auto signal = LoudQuietLoud(2);
    // "Skip Silences" removes the quiet passage; "Speed-Up 1.5" does not skip, and passes the audio undelayed.
    EXPECT_LT(RunSkipper(signal, 3, false).output[0].size(), signal[0].size() - 20000);
    EXPECT_EQ(RunSkipper(signal, 1, true).output, signal);
}

TEST(PlaybackSpeedConfig, FactoryPresetsAndCopies)
{
    auto& store = TAutoSetting_PlaybackSpeed::Instance();
    EXPECT_EQ(store.Entry(0).name, QStringLiteral("Speed-Up 1.5"));
    EXPECT_EQ(store.Entry(1).algorithm, 0);
    EXPECT_EQ(store.Entry(3).speedFactor, 1.5);
    EXPECT_TRUE(store.Entry(3).skipMode);
    EXPECT_EQ(store.Entry(2).levelThreshold, 0.1f);
    EXPECT_TRUE(store.Entry(4).name.isEmpty());
    const TPlaybackSpeedConfig outside = store.CopyForSelection(11);
    EXPECT_EQ(outside.ap_compare(TPlaybackSpeedConfig()), TAbstractPreset::kSame);
    TPlaybackSpeedConfig copy = store.CopyForSelection(4);
    EXPECT_EQ(copy.ap_compare(store.Entry(3)), TAbstractPreset::kSame);
    copy.speedFactor = std::nan("");
    EXPECT_EQ(copy.ap_compare(copy), TAbstractPreset::kDifferent);
}
