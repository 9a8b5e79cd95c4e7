/*
 * Drives a single gain element directly, with no queue and no audio thread. Blocks go through
 * TPluginReference::processBlock, which yields a frame count or an error code and is where mute
 * fades and frame counters show; commands go through ap_dispatch, which lets exceptions out to the
 * caller. The element has to be inserted with a format before it processes. The throw switches in
 * Settings() are shared with other tests, so each test puts them back.
 */
#include "audio_engine/ae_abstract_plugin.h"
#include "audio_engine/ae_audio_queue_block.h"
#include "test_elements.h"

#include <gtest/gtest.h>

namespace {

// A stereo block filled with 2.0 and an element already inserted with the same format. The gain
// halves its input, so a sample after processing equals the fade gain applied to it.
struct TBlockFixture {
    explicit TBlockFixture(qint32 frames) : block(44100, frames, 2, 1)
    {
        qint32 rate = 44100;
        qint32 channels = 2;
        gain.ap_insertInQueue(&rate, &channels, nullptr);
        for (qint32 c = 0; c < 2; ++c)
            for (qint32 i = 0; i < frames; ++i)
                block.inputBuffers[c][i] = 2.0;
    }
    TAudioQueueBlock block;
    // Has no queue. As a member it is complete before the constructor body inserts it.
    TGainProcessor gain{nullptr, TAbstractPlugin::NextSerial()};
};

TEST(ElementBlock, MuteFadesOutOverOneBlockThenSilencesAndFadesInAgain)
{
    // Five frames give fade gains of 1, 0.75, 0.5, 0.25 and 0, so the middle frame must be exactly
    // one half.
    TBlockFixture fixture(5);
    TAbstractPlugin& gain = fixture.gain;
    double* left = fixture.block.inputBuffers[0];
    gain.muteRequested = true;
    EXPECT_EQ(TPluginReference::processBlock(gain.Reference(), &fixture.block), 5);
    // Halved to 1.0, then ramped from full gain down to silence.
    EXPECT_DOUBLE_EQ(left[0], 1.0);
    EXPECT_DOUBLE_EQ(left[2], double(0.5f));
    EXPECT_DOUBLE_EQ(left[4], 0.0);
    EXPECT_TRUE(gain.muteApplied);

    // Processing writes into the input buffer, so the samples have to be filled in again before
    // each block.
    std::fill(left, left + 5, 2.0);
    TPluginReference::processBlock(gain.Reference(), &fixture.block);
    EXPECT_EQ(std::count(left, left + 5, 0.0), 5);

    std::fill(left, left + 5, 2.0);
    // The request takes effect with the next block, which fades from 0 to 1 and only then leaves
    // muteApplied false.
    gain.muteRequested = false;
    TPluginReference::processBlock(gain.Reference(), &fixture.block);
    EXPECT_DOUBLE_EQ(left[0], 0.0);
    EXPECT_DOUBLE_EQ(left[4], 1.0);
    EXPECT_FALSE(gain.muteApplied);
    // Three blocks of five frames: the silenced block counts as well.
    EXPECT_EQ(gain.framesIn, 15);
}

TEST(ElementBlock, AOneFrameBlockThatMutesKeepsItsSampleAndAnExceptionGivesTheCrashCode)
{
    // With one frame a ramp has no distance between its first and last sample. The sample stays at
    // full gain, yet the mute counts as applied, so silence starts with the next block.
    TBlockFixture fixture(1);
    fixture.gain.muteRequested = true;
    TPluginReference::processBlock(fixture.gain.Reference(), &fixture.block);
    EXPECT_DOUBLE_EQ(fixture.block.inputBuffers[0][0], 1.0);
    EXPECT_TRUE(fixture.gain.muteApplied);

    Settings().throwInProcess = true;
    // The exception does not leave processBlock but comes back as a negative code, which can't be
    // taken for a frame count.
    EXPECT_EQ(TPluginReference::processBlock(fixture.gain.Reference(), &fixture.block), -1011);
    Settings().throwInProcess = false;
    // Still the one frame of the first block, as the failed block adds nothing.
    EXPECT_EQ(fixture.gain.framesOut, 1);
}

TEST(ElementCommands, InsertPrepareAndAfterProcessingKeepTheirFlags)
{
    TGainProcessor gain(nullptr, TAbstractPlugin::NextSerial());
    TPluginFormat format;
    format.sampleRate = 48000;
    format.channelCount = 1;
    EXPECT_EQ(gain.ap_dispatch(qint32(EPluginCommand::InsertInQueue), &format, 0, nullptr), 0);
    EXPECT_TRUE(gain.inserted);
    EXPECT_EQ(gain.ap_dispatch(qint32(EPluginCommand::GetSampleRate), nullptr, 0, nullptr), 48000);
    EXPECT_EQ(gain.ap_dispatch(qint32(EPluginCommand::GetOutputChannels), nullptr, 0, nullptr), 1);

    // Ending a pass that was not prepared, and preparing twice in a row, both return 0, so callers
    // need not track the state themselves.
    EXPECT_EQ(gain.ap_dispatch(qint32(EPluginCommand::AfterProcessingPass), nullptr, 1, nullptr), 0);
    EXPECT_EQ(gain.ap_dispatch(qint32(EPluginCommand::PrepareProcessingPass), nullptr, 0, nullptr), 0);
    EXPECT_EQ(gain.ap_dispatch(qint32(EPluginCommand::PrepareProcessingPass), nullptr, 0, nullptr), 0);
    EXPECT_TRUE(gain.prepared);
    gain.ap_dispatch(qint32(EPluginCommand::AfterProcessingPass), nullptr, 1, nullptr);
    EXPECT_FALSE(gain.prepared);

    Settings().throwInPrepare = true;
    // Unlike processBlock, the dispatcher does not turn the exception into a code, so its caller
    // has to catch it.
    EXPECT_THROW(gain.ap_dispatch(qint32(EPluginCommand::PrepareProcessingPass), nullptr, 0, nullptr),
                 std::runtime_error);
    Settings().throwInPrepare = false;

    double ratio = 1.0;
    gain.ap_dispatch(qint32(EPluginCommand::SetHardwiredBypass), nullptr, 1, nullptr);
    EXPECT_EQ(gain.ap_dispatch(qint32(EPluginCommand::GetTimeRatio), &ratio, 0, nullptr), 0);
    EXPECT_EQ(gain.ap_dispatch(qint32(99), nullptr, 0, nullptr), 0);
}

TEST(ElementCommands, SetTimingSizesThePeakRingForTwoSecondsAndCollectPeaksReadsUpToTheLimit)
{
    // The using declaration makes storePeakRecord callable from the test, which can then place
    // records without processing audio.
    struct TMetered : TGainProcessor {
        using TGainProcessor::storePeakRecord;
        using TGainProcessor::TGainProcessor;
    } gain(nullptr, TAbstractPlugin::NextSerial());
    TPluginFormat format;
    gain.ap_dispatch(qint32(EPluginCommand::InsertInQueue), &format, 0, nullptr);
    gain.peakMetering = true;
    TPluginTiming timing;
    timing.blockFrames = 512;
    gain.ap_dispatch(qint32(EPluginCommand::SetTiming), &timing, 0, nullptr);
    // At 44100 frames a second, two seconds are about 172.3 blocks of 512, so 183 records cover
    // them with some to spare.
    EXPECT_EQ(gain.peakCapacity, 183);

    for (qint64 position : {100, 200, 300}) {
        TPeakRecord record;
        record.position = position;
        // Negative on purpose: the collected peak must be the magnitude.
        record.peak[0] = -double(position) / 1000;
        gain.storePeakRecord(record);
    }
    // The sevens show whether the call writes its results even when it finds no record.
    double peaks[2] = {7, 7};
    // Lies before the first record, so nothing is collected and the peaks are set to zero.
    qint64 limit = 50;
    EXPECT_EQ(gain.ap_dispatch(qint32(EPluginCommand::CollectPeaks), peaks, 2, &limit), 0);
    EXPECT_EQ(peaks[0], 0);
    // Takes the records at 100 and 200 and gives the larger peak, 0.2. The record at 300 stays for
    // a later call.
    limit = 200;
    EXPECT_EQ(gain.ap_dispatch(qint32(EPluginCommand::CollectPeaks), peaks, 2, &limit), 1);
    EXPECT_DOUBLE_EQ(peaks[0], 0.2);
    EXPECT_EQ(gain.peakCount, 1);
}

TEST(ElementCommands, SerialsAreUniqueAndWeakPointersExpireWithTheElement)
{
    std::weak_ptr<TAbstractPlugin> weak;
    quint64 first = 0;
    {
        TGainProcessor a(nullptr, TAbstractPlugin::NextSerial());
        TGainProcessor b(nullptr, TAbstractPlugin::NextSerial());
        EXPECT_NE(a.reference.serial, b.reference.serial);
        first = a.reference.serial;
        // The element lives on the stack, and holding this pointer must not keep it alive past the
        // closing brace.
        weak = a.self;
        EXPECT_FALSE(weak.expired());
    }
    // Numbering starts at 1, so zero does not occur as a serial.
    EXPECT_GE(first, 1u);
    EXPECT_TRUE(weak.expired());
}

} // namespace

namespace {

TEST(ElementCommands, AParameterHistoryIsTheElementsOwnOnceAskedFor)
{
    TGainProcessor gain(nullptr, TAbstractPlugin::NextSerial());
    // Index -1 reaches the same history as index 0, while index 1 has another one.
    TParameterHistory* history = gain.parameterHistory(-1);
    ASSERT_NE(history, nullptr);
    // Asking must not hand out the shared empty history, since that one is not this element's own.
    EXPECT_NE(history, TParameterHistory::SharedEmpty());
    EXPECT_EQ(history->useCount, 1);
    EXPECT_EQ(gain.parameterHistory(0), history);
    EXPECT_NE(gain.parameterHistory(1), history);
}

} // namespace
