#include "audio_engine/ae_abstract_plugin.h"
#include "audio_engine/ae_audio_engine.h"
#include "audio_engine/ae_audio_queue_block.h"
#include "audio_engine/ae_plugin_reference.h"
#include "meters/abstract_meter.h"
#include "meters/audio_meter_manager.h"
#include "meters/meter_process_thread.h"
#include <QMutexLocker>
#include <atomic>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Keeps the peak of what it was fed and counts the blocks and their lengths.
class TPeakMeter : public TAbstractMeter {
public:
    TPeakMeter(TAudioMeterManager* manager, TAbstractMeterPane* pane)
        : TAbstractMeter("LevelMeter", manager, true, pane)
    {
    }
    void ProcessAudio(const double* const* data, qint32 offset, qint32 frames, TStreamTimestamp timestamp) override
    {
        QMutexLocker lock(&dataLock);
        if (!data) {
            ends++;
            return;
        }
        for (int c = 0; c < int(channels.size()); ++c)
            for (qint32 i = 0; i < frames; ++i)
                peak = std::max(peak.load(), std::abs(data[c][offset + i]));
        lastFrames = frames;
        firstPosition = timestamp.first;
        blocks++;
        updatePending = 3;
    }
    double UpdateDisplay(qint64, qint64, qint32) override
    {
        ++updates;
        return signature;
    }
    void Reset(bool) override
    {
        QMutexLocker lock(&dataLock);
        TakeOverStreamDescription();
        resets++;
    }
    void DiscardPending() override {}
    bool IsLevelTypeMeter() override { return true; }
    EModeMonitoring TakenMode() const { return mode; }

    std::atomic<double> peak = 0.0;
    std::atomic<int> blocks = 0, ends = 0, resets = 0, lastFrames = 0;
    std::atomic<qint64> firstPosition = -1;
    int updates = 0;
    double signature = 0.0;
};

// A pane that counts what the tick asks of it.
class TCountingPane : public TAbstractMeterPane {
public:
    void RequestRepaint() override { ++repaints; }
    void OnIdle() override { ++idles; }
    int repaints = 0, idles = 0;
};

// Plays a 1 kHz sine at half scale, as the playback source delivers a document.
class TSineSource : public TAbstractPlugin {
public:
    static const TPluginKey& Key()
    {
        static const TPluginKey key("Test: Sine", QStringLiteral("Sine"), 0);
        return key;
    }
    TSineSource() : TAbstractPlugin(Key(), nullptr, 0, -1, NextSerial()) {}
    qint32 ap_insertInQueue(qint32* rate, qint32* count, TSpeakerMap*) override
    {
        outputSampleRate = *rate;
        inputChannels = outputChannels = *count;
        return 0;
    }
    qint32 ap_process(TAudioQueueBlock* block) override
    {
        for (qint32 c = 0; c < outputChannels; ++c)
            for (qint32 i = 0; i < block->frames; ++i)
                block->inputBuffers[c][i] = 0.5 * std::sin(2 * M_PI * 1000 * double(m_frame + i) / 44100.0);
        m_frame += block->frames;
        block->feedMeterManager = true;
        return block->frames;
    }
    void ap_setParameter(TOpcodesReference*) override {}
    void ap_getParameter(TOpcodesReference*) override {}

private:
    qint64 m_frame = 0;
};

template <class Condition>
bool WaitFor(Condition condition)
{
    for (int i = 0; i < 5000 && !condition(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return condition();
}

} // namespace

TEST(MeterTask, KeepsSmallCallablesInPlaceAndLargeOnesOnTheHeapAndMovesThem)
{
    int runs = 0;
    TMeterTask small([&runs] { ++runs; });
    struct TLarge {
        char padding[200];
        int* runs;
        void operator()() const { ++*runs; }
    };
    TMeterTask large(TLarge{{}, &runs});
    TMeterTask moved = std::move(large);
    EXPECT_TRUE(large.IsEmpty());
    small();
    moved();
    EXPECT_EQ(runs, 2);
    TMeterTask empty;
    EXPECT_THROW(empty(), std::bad_function_call);
}

TEST(MeterProcessThread, AFullRingRefusesTheTaskAndLeavesItWithTheCaller)
{
    TMeterProcessThread thread; // not started: nothing is taken
    for (quint32 i = 0; i < TMeterProcessThread::kCapacity; ++i) {
        TMeterTask task([] {});
        ASSERT_TRUE(thread.Post(task));
    }
    int runs = 0;
    TMeterTask refused([&runs] { ++runs; });
    EXPECT_FALSE(thread.Post(refused));
    ASSERT_FALSE(refused.IsEmpty());
    refused();
    EXPECT_EQ(runs, 1);
    // Each cell taken is free for the next lap.
    TMeterTask taken;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(thread.TryTake(taken));
    for (int i = 0; i < 3; ++i) {
        TMeterTask task([] {});
        EXPECT_TRUE(thread.Post(task));
    }
    TMeterTask last([] {});
    EXPECT_FALSE(thread.Post(last));
}

TEST(MeterProcessThread, RunsEveryTaskOnceAndStopsWithTasksWaiting)
{
    std::atomic<int> runs = 0;
    {
        TMeterProcessThread thread;
        thread.StartAndWait();
        int posted = 0;
        for (int i = 0; i < 1000; ++i) {
            TMeterTask task([&runs] { ++runs; });
            if (thread.Post(task))
                ++posted;
            else
                std::this_thread::yield();
        }
        ASSERT_TRUE(WaitFor([&] { return runs == posted; }));
        TMeterTask waiting([&runs] { ++runs; });
        thread.Post(waiting);
    }
    EXPECT_GE(runs.load(), 1);
}

TEST(MeterBase, ChannelListsFromAMaskAndFromAStereoLayout)
{
    TMeterChannels list;
    BuildMeterChannelsFromMask(list, 0b1011);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "#1");
    EXPECT_EQ(list[1].name, "#2");
    EXPECT_EQ(list[2].name, "#4");
    EXPECT_TRUE(list[0].paired && list[1].paired && !list[2].paired);
    EXPECT_EQ(list[0].pairNumber, 0);
    EXPECT_EQ(list[1].pairNumber, 0);
    EXPECT_EQ(list[2].pairNumber, -1);
    EXPECT_EQ(list[2].group, 1);
    EXPECT_EQ(list[2].side, 1);

    BuildMeterChannels(list, kDefaultSamplePattern);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].group, 0);
    EXPECT_EQ(list[1].group, 0);
    EXPECT_EQ(list[0].side, 0);
    EXPECT_EQ(list[1].side, 1);
    EXPECT_EQ(list[1].pairNumber, 0);
    EXPECT_FALSE(list[0].name.isEmpty());
}

TEST(MeterBase, AChangeCostsOneRepaintRequestThenThreeQuietUpdates)
{
    TAudioMeterManager manager(1);
    TCountingPane pane;
    pane.SetReady(true);
    TPeakMeter meter(&manager, &pane);
    meter.updatePending = 3;
    meter.signature = 5.0;
    meter.Tick(0, 0, 40);
    EXPECT_EQ(pane.repaints, 1);
    for (int i = 0; i < 4; ++i)
        meter.Tick(0, 0, 40);
    EXPECT_EQ(pane.repaints, 1);
    EXPECT_EQ(pane.idles, 1);
    // Idle now: no more display updates until data arrives.
    const int updates = meter.updates;
    meter.Tick(0, 0, 40);
    EXPECT_EQ(meter.updates, updates);
    meter.signature = TAbstractMeter::kChangedSignature;
    meter.updatePending = 3;
    meter.Tick(0, 0, 40);
    meter.Tick(0, 0, 40);
    EXPECT_EQ(pane.repaints, 3);
}

TEST(MeterManager, APlayedSineReachesTheMeterThreadInBlocksOfFortyMilliseconds)
{
    TAudioEngine engine;
    TMeterProcessThread::Create();
    {
        TAudioMeterManager manager(0);
        manager.SetMonitoringMode(nullptr, EModeMonitoring::Playback, true);
        TAbstractMeterPane pane;
        TPeakMeter meter(&manager, &pane);
        manager.Register(&meter, false);
        EXPECT_EQ(manager.BlockLength(), 1776);

        // A device thread feeds 512-frame blocks of a sine at half scale.
        std::thread device([&] {
            std::vector<double> left(512), right(512);
            const double* channels[2] = {left.data(), right.data()};
            for (int block = 0; block < 4; ++block) {
                for (int i = 0; i < 512; ++i)
                    left[i] = right[i] = 0.5 * std::sin(2 * M_PI * 1000 * (block * 512 + i) / 44100.0);
                manager.FeedAudio(channels, 0, 512, 2, ~quint64(0), {block * 512, block * 512}, false,
                                  &kFloatSamplePattern, 0);
            }
        });
        device.join();
        ASSERT_TRUE(WaitFor([&] { return meter.blocks == 1; }));
        EXPECT_EQ(meter.lastFrames, 1776);
        EXPECT_EQ(meter.firstPosition, 0);
        EXPECT_NEAR(meter.peak, 0.5, 0.001);
        EXPECT_EQ(manager.TotalFrames(), 1776);
        manager.Unregister(&meter);
        TMeterProcessThread::Destroy();
    }
    EXPECT_EQ(TMeterProcessThread::Instance(), nullptr);
}

TEST(MeterManager, ModesSwitchFreezeKeepsThePreviousModeAndOtherModesIgnoreTheirFormats)
{
    TAudioMeterManager manager(1);
    TAbstractMeterPane pane;
    TPeakMeter meter(&manager, &pane);
    manager.Register(&meter, true);
    manager.SetMonitoringMode(nullptr, EModeMonitoring::Playback, false);
    EXPECT_EQ(meter.TakenMode(), EModeMonitoring::Playback);
    manager.SetMonitoringMode(nullptr, EModeMonitoring::Freeze, false);
    EXPECT_EQ(manager.Mode(), EModeMonitoring::Freeze);
    EXPECT_EQ(manager.ModeBeforeFreeze(), EModeMonitoring::Playback);

    manager.SetMonitoringMode(nullptr, EModeMonitoring::FileRendering, false);
    TSamplePattern mono = kMonoSamplePattern;
    manager.SetStreamFormat(&mono, EModeMonitoring::Playback, true);
    EXPECT_EQ(manager.Format().channels.count, 2);
    manager.SetStreamFormat(&mono, EModeMonitoring::FileRendering, true);
    EXPECT_EQ(manager.Format().channels.count, 1);
    EXPECT_TRUE(meter.formatChanged);
    EXPECT_EQ(meter.TakenMode(), EModeMonitoring::FileRendering);
}

TEST(MeterManager, MixChannelsCopiesPadsAndFolds)
{
    double a[2] = {1, 2}, b[2] = {3, 4}, t0[2] = {9, 9}, t1[2] = {9, 9}, t2[2] = {9, 9};
    const double* source[2] = {a, b};
    double* target[3] = {t0, t1, t2};
    MixChannels(0, 2, source, 0, 2, 3, kReplaceGain, target, 0);
    EXPECT_EQ(t0[1], 2);
    EXPECT_EQ(t1[0], 3);
    EXPECT_EQ(t2[0], 0);
    MixChannels(1, 2, source, 0, 2, 1, kReplaceGain, target, 0);
    EXPECT_EQ(t0[0], 4);
    MixChannels(1, 1, source, 0, 2, 3, 0.5, target, 0);
    EXPECT_EQ(t2[1], 1);
}

TEST(MeterManager, TheEngineFeedsThePlayedBlocksToTheApplicationsMetersOnlyWhileTheyMonitorPlayback)
{
    TAudioEngine engine;
    TMeterProcessThread::Create();
    TAudioMeterManager::Create();
    TAudioMeterManager& manager = *TAudioMeterManager::Instance();
    TAbstractMeterPane pane;
    TPeakMeter meter(&manager, &pane);
    manager.Register(&meter, false);
    TAbstractPlugin::SetMonitoringOverride(1);

    TSineSource source;
    qint32 rate = 44100, count = 2;
    source.ap_insertInQueue(&rate, &count, nullptr);
    source.monitorPoint = true;
    TAudioQueueBlock block(44100, 512, 2, 1);
    block.queueFlags[0] = 1;
    const auto play = [&](int blocks) {
        std::thread device([&] {
            for (int i = 0; i < blocks; ++i) {
                block.feedMeterManager = false;
                TPluginReference::processBlock(source.Reference(), &block);
            }
        });
        device.join();
    };
    play(4);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(meter.blocks, 0); // nothing is monitored yet

    manager.SetMonitoringMode(nullptr, EModeMonitoring::Playback, true);
    play(8);
    ASSERT_TRUE(WaitFor([&] { return meter.blocks == 2; }));
    EXPECT_NEAR(meter.peak, 0.5, 0.001);
    EXPECT_EQ(meter.lastFrames, 1776);

    TAbstractPlugin::SetMonitoringOverride(-1);
    manager.Unregister(&meter);
    TMeterProcessThread::Destroy();
    TAudioMeterManager::DestroyInstance();
}
