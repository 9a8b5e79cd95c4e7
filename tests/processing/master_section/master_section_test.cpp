/*
 * Drives the master section together with a real playback queue, but runs the audio on the test's
 * own thread so that results are exact and repeatable. The fixture creates engine and section anew
 * for each test; tests then change slots, gains or modes through the section and look either at
 * the order of the queue's elements or at samples pushed through them. Later tests cover the
 * monitoring point, the end of the queue before the section, and the wet/dry combiner, which is
 * fed directly because the chain helpers leave playback elements out.
 */
#include "audio_engine/ae_audio_engine.h"
#include "audio_engine/ae_audio_queue.h"
#include "audio_engine/ae_audio_queue_block.h"
#include "audio_engine/ae_audio_queue_context.h"
#include "audio_engine/ae_builtin_keys.h"
#include "audio_engine/elements/wet_dry_combiner_plugin.h"
#include "base/threads/event_pumping.h"
#include "plugins/builtin/pi_dither.h"
#include "plugins/builtin/pi_master_volume.h"
#include "plugins/builtin/pi_resampler.h"
#include "plugins/registry/pi_builtin_registration.h"
#include "processing/master_section/ms_master_section.h"
#include "qtx/application/application.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>

namespace {

const TPluginKey& DitherKey()
{
    return BuiltInKey(EBuiltInKey::DitherNoiseShaping);
}

/// The playback elements at the ends of the chain and the smart bypass, which stream the document to the device.
bool IsPlaybackElement(const TPluginNode& node)
{
    // Elements are recognised by key, wherever they stand in the queue. A playback element missing
    // from this list would be counted by Chain() and run by RunChain().
    return node.element->key == BuiltInKey(EBuiltInKey::PlaybackSource) ||
           node.element->key == BuiltInKey(EBuiltInKey::LiveSource) ||
           node.element->key == BuiltInKey(EBuiltInKey::AudioSkipper) ||
           node.element->key == BuiltInKey(EBuiltInKey::TimeStretch) ||
           node.element->key == BuiltInKey(EBuiltInKey::PostInputDispatcher) ||
           node.element->key == BuiltInKey(EBuiltInKey::WetDryCombiner) ||
           node.element->key == BuiltInKey(EBuiltInKey::PlaybackOutput);
}

class MasterSectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The processors must be registered before the section is created, since it lays out its
        // resampler, master level and dither at once.
        TAudioEngine::create();
        QObject::disconnect(TApplication::GetInstance(), &TApplication::signalWarnUser, nullptr, nullptr);
        RegisterMasterSectionVolume();
        RegisterBuiltInProcessors();
        TMasterSection::createInstance();
        section = TMasterSection::instance();
        ASSERT_NE(section, nullptr);
        ASSERT_NE(section->playbackQueue(), nullptr);
    }

    void TearDown() override
    {
        // Ending the queues also ends the section, hence the null instance, and the engine has to
        // exist until that is done.
        TAudioEngine::Instance()->shutdownAudioQueues();
        EXPECT_EQ(TMasterSection::instance(), nullptr);
        TAudioEngine::destroy();
    }

    // Gives the section's own elements and the inserted plug-ins in processing order. The pointers
    // are borrowed from the queue and become stale when an element is removed.
    std::vector<TPluginReference*> Chain() const
    {
        std::vector<TPluginReference*> chain;
        for (const TPluginNode& node : section->playbackQueue()->elements())
            if (!IsPlaybackElement(node))
                chain.push_back(node.element);
        return chain;
    }

    /// Runs blocks through the active elements of the playback chain, as the queue would, on this thread while the
    /// queue rests suspended.
    std::vector<std::vector<double>> RunChain(const std::vector<std::vector<double>>& input)
    {
        // Preparation happens once per test, on the first call, and reaches only elements active
        // at that moment. Anything switched on or inserted later would run unprepared, so tests
        // set up the chain before they run it.
        if (!prepared) {
            context.realTime = true;
            for (const TPluginNode& node : section->playbackQueue()->elements())
                if (!node.element->hardwiredBypass && !IsPlaybackElement(node))
                    node.element->element->ap_dispatch(qint32(EPluginCommand::PrepareProcessingPass), &context, 0,
                                                       nullptr);
            prepared = true;
        }
        // Takes the frame count from the first channel, so there must be at least one channel, all
        // of equal length and with no more than the 4096 frames the block holds.
        const qint32 channels = qint32(input.size());
        const qint32 frames = qint32(input[0].size());
        TAudioQueueBlock block(44100, 4096, channels, 1);
        block.frames = frames;
        for (qint32 c = 0; c < channels; ++c)
            std::copy(input[size_t(c)].begin(), input[size_t(c)].end(), block.inputBuffers[c]);
        // Each element works on the block left by the one before and returns its new frame count.
        // With the resampler active the count changes on the way, so the output can be longer or
        // shorter than the input.
        for (const TPluginNode& node : section->playbackQueue()->elements())
            if (!node.element->hardwiredBypass && !IsPlaybackElement(node))
                block.frames = TPluginReference::processBlock(node.element, &block);
        std::vector<std::vector<double>> output;
        for (qint32 c = 0; c < channels; ++c)
            output.emplace_back(block.inputBuffers[c], block.inputBuffers[c] + block.frames);
        return output;
    }

    TMasterSection* section = nullptr;
    // A member and not a local, because its address is handed to the elements during preparation
    // and has to stay valid for later runs.
    TAudioQueueContext context;
    bool prepared = false;
};

TEST_F(MasterSectionTest, LaysOutItsOwnElementsOnce)
{
    const std::vector<TPluginNode>& nodes = section->playbackQueue()->elements();
    // At least two nodes are needed for front and back to be different elements.
    ASSERT_GE(nodes.size(), 2u);
    EXPECT_EQ(nodes.front().element->key, BuiltInKey(EBuiltInKey::PlaybackSource));
    EXPECT_EQ(nodes.back().element->key, BuiltInKey(EBuiltInKey::PlaybackOutput));
    const auto chain = Chain();
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[0], section->resamplerElement());
    EXPECT_EQ(chain[1], section->masterVolumeElement());
    EXPECT_EQ(chain[2], section->internalDitherElement());
    EXPECT_TRUE(section->resamplerElement()->hardwiredBypass);
    EXPECT_TRUE(section->masterVolumeElement()->builtIn);
    EXPECT_FALSE(section->internalDitherOn());
    // A second call must keep the existing section, or pointers held elsewhere would dangle.
    TMasterSection::createInstance();
    EXPECT_EQ(TMasterSection::instance(), section);
    // The section is registered as the user interface of its own elements and is found through
    // their serial number.
    EXPECT_EQ(TAbstractPluginUi::FindForElement(section->masterVolumeElement()->serial), section);
}

TEST_F(MasterSectionTest, NeutralChainPassesSamplesBitExact)
{
    // Values such as 1e-12 and a number with 15 decimals would not survive a pass through float or
    // a quantizer. The comparison is exact, and the second run shows that no state built up in the
    // first one.
    const std::vector<std::vector<double>> in{{0.30001, -0.123456789012345, 1e-12, -1.0},
                                              {0.999999999999, 0.5, -0.25, 0.0}};
    EXPECT_EQ(RunChain(in), in);
    EXPECT_EQ(RunChain(in), in);
}

TEST_F(MasterSectionTest, MasterLevelChangesTheSamples)
{
    QSignalSpy gains(section, &TMasterSection::signalGainChange);
    section->changeAllChannelGains(20.0);
    // The change is limited to +10 dB: 10^(10/20) is 3.1623, where 20 dB would have given 10.
    EXPECT_EQ(section->channelGain(0), float(3.1622776601683795));
    section->changeAllChannelGains(-200.0);
    // The lower limit is -96 dB, as 10^(-96/20) is 1.585e-5. Channel 5 is read to show that
    // channels beyond the stereo pair follow too.
    EXPECT_EQ(section->channelGain(5), float(1.584893192461113e-05));
    section->resetChannelGains();
    section->changeAllChannelGains(6.0);
    section->changeAllChannelGains(-6.0);
    // Raising and lowering by the same amount must land on exactly 1, or the chain would no longer
    // be neutral.
    EXPECT_EQ(section->channelGain(0), 1.0f);
    // Four changes and one reset make five signals, limited changes included.
    EXPECT_EQ(gains.count(), 5);

    // The first run settles the element at gain 1. The change to 0.5 is then spread over the next
    // block: four frames, steps of 0.125, so 0.875, 0.75, 0.625 and 0.5.
    RunChain({{1, 1}, {1, 1}});
    section->setChannelGain(0, 0.5f);
    EXPECT_EQ(RunChain({{1, 1, 1, 1}, {1, 1, 1, 1}})[0], (std::vector<double>{0.875, 0.75, 0.625, 0.5}));
    // The ramp is over, so the new gain holds from the first frame. The second channel is
    // unchanged because gains are kept per channel.
    const auto steady = RunChain({{0.2, -0.4}, {0.2, -0.4}});
    EXPECT_EQ(steady[0], (std::vector<double>{0.1, -0.2}));
    EXPECT_EQ(steady[1], (std::vector<double>{0.2, -0.4}));
}

TEST_F(MasterSectionTest, InternalDitherRequantizes)
{
    section->applySlotCommand(TMasterSection::kDitherSlot, "InternalDither");
    EXPECT_TRUE(section->internalDitherOn());
    EXPECT_EQ(section->slotElement(TMasterSection::kDitherSlot), section->internalDitherElement());
    auto* dither = static_cast<TDitherPlugin*>(section->internalDitherElement()->element);
    TDitherOpcodes off;
    // With 16 bits a step is 1/32768. 0.30001 is 9830.73 steps and becomes 9831; minus half a step
    // lies exactly between two values and becomes -1, not 0.
    off.values = {16, 0, 0, 1};
    off.SetMode(SelectAll);
    dither->ap_setParameter(off.Reference());
    EXPECT_EQ(RunChain({{0.30001}, {-0.5 / 32768}}),
              (std::vector<std::vector<double>>{{9831.0 / 32768}, {-1.0 / 32768}}));

    // A stored 0.7 reads as 0 and switches the internal dither off; the element follows the flag.
    TDitherOpcodes notice;
    notice.SetValue(TDitherOpcodes::Active, 0.7);
    notice.SetMode(TDitherOpcodes::Active);
    // This is the path of a change made in the plug-in's own window: the section receives the key
    // and the changed values and adjusts its flag and the element.
    section->aui_parametersChanged(DitherKey(), &notice);
    EXPECT_FALSE(section->internalDitherOn());
    EXPECT_EQ(dither->opcodes()->values[TDitherOpcodes::Active], 0);
    // The dither is already off here, and removing it again must not switch it back on.
    section->applySlotCommand(TMasterSection::kDitherSlot, "RemovePlugin");
    EXPECT_FALSE(section->internalDitherOn());
}

TEST_F(MasterSectionTest, ResamplingModes)
{
    QSignalSpy rates(section, &TMasterSection::signalSampleRateSettingChange);
    section->setResampling(EResampling::FixedRate, 96000);
    EXPECT_EQ(section->resamplingMode(), EResampling::FixedRate);
    EXPECT_FALSE(section->resamplerElement()->hardwiredBypass);
    auto* resampler = static_cast<TResamplerPlugin*>(section->resamplerElement()->element);
    EXPECT_EQ(resampler->opcodes()->rate, 96000);
    // The mode is already fixed, so a further call does not replace the rate of 96000 that the
    // element holds.
    section->setResampling(EResampling::FixedRate, 48000);
    EXPECT_EQ(resampler->opcodes()->rate, 96000);

    TResamplerOpcodes notice;
    // An output rate of 0 stands for no fixed rate, so the section changes to the preferred-rate
    // mode and announces 0.
    notice.SetValue(TResamplerOpcodes::OutSampleRate, 0);
    section->aui_parametersChanged(BuiltInKey(EBuiltInKey::Resampler), &notice);
    EXPECT_EQ(section->resamplingMode(), EResampling::PreferredRate);
    ASSERT_GE(rates.count(), 2);
    EXPECT_EQ(rates.last().at(1).toInt(), 0);

    // Removing the resampler slot leaves resampling on in the preferred-rate mode.
    EXPECT_EQ(section->removePlugin(TMasterSection::kResamplerSlot, true), 0);
    EXPECT_EQ(section->resamplingMode(), EResampling::PreferredRate);

    section->switchSlot(TMasterSection::kResamplerSlot, false);
    EXPECT_EQ(section->resamplingMode(), EResampling::Off);
    EXPECT_TRUE(section->resamplerElement()->hardwiredBypass);
    // Off is announced as -1, which keeps it distinct from the 0 of the preferred-rate mode.
    EXPECT_EQ(rates.last().at(1).toInt(), -1);

    // Switching the slot on takes the mode from the rate the element holds, and 0 leads to the
    // preferred rate.
    resampler->opcodes()->rate = 0;
    EXPECT_TRUE(section->switchSlot(TMasterSection::kResamplerSlot, true));
    EXPECT_EQ(section->resamplingMode(), EResampling::PreferredRate);
}

TEST_F(MasterSectionTest, PluginsGoBeforeTheNextOccupiedSlotOfTheirPane)
{
    // Slots are filled out of order on purpose, so the queue order must follow slot numbers and
    // not the order of insertion.
    TPluginReference* seven =
        section->insertPlugin(7, DitherKey(), nullptr, nullptr, 0, -1, false, true, false, false, false, false);
    TPluginReference* twelve = section->insertPluginByName(12, DitherKey().Key());
    TPluginReference* five = section->insertPluginByName(5, DitherKey().Key());
    TPluginReference* seventeen = section->insertPluginByName(17, DitherKey().Key());
    ASSERT_TRUE(seven && twelve && five && seventeen);
    // Slots 5, 7 and 12 run before the resampler, while slot 17 belongs to the pane behind the
    // master level and ahead of the internal dither.
    EXPECT_EQ(Chain(), (std::vector<TPluginReference*>{five, seven, twelve, section->resamplerElement(),
                                                       section->masterVolumeElement(), seventeen,
                                                       section->internalDitherElement()}));
    EXPECT_EQ(section->slotOfElement(twelve), 12);
    EXPECT_EQ(section->slotOfElement(section->resamplerElement()), TMasterSection::kResamplerSlot);
    // A token names either an element by its serial or a slot by its number. Without either the
    // answer is -1.
    EXPECT_EQ(section->slotOfTabToken({twelve->serial, -1}), 12);
    EXPECT_EQ(section->slotOfTabToken({0, 21}), 21);
    EXPECT_EQ(section->slotOfTabToken({0, -1}), -1);
    EXPECT_EQ(section->insertPluginByName(3, "[no such plug-in/1]"), nullptr);

    // Slot 5 to 9 passes slot 7: the element moves in the queue behind it.
    EXPECT_TRUE(section->movePlugin(5, 9, false));
    EXPECT_EQ(section->slotPlugin(9), five);
    EXPECT_EQ(Chain()[0], seven);
    EXPECT_EQ(Chain()[1], five);
    // Slot 2 holds no plug-in, so there is nothing to move and the call reports false.
    EXPECT_FALSE(section->movePlugin(2, 18, false));

    // The result tells three cases apart: 1 for a removed plug-in, 0 for the resampler slot, whose
    // element stays, and -1 for a slot such as 30.
    EXPECT_EQ(section->removePlugin(7, true), 1);
    EXPECT_EQ(section->slotPlugin(7), nullptr);
    EXPECT_EQ(Chain().front(), five);
    EXPECT_EQ(section->removePlugin(30, true), -1);
    section->removeAllPlugins(true);
    EXPECT_EQ(Chain().size(), 3u);
}

TEST_F(MasterSectionTest, SoloAndBypass)
{
    for (int slot : {2, 4, 6})
        section->insertPluginByName(slot, DitherKey().Key());
    // Slot 6 is bypassed before the solo starts, so that ending the solo can be seen to restore
    // earlier states: slot 2 plays again and slot 6 stays bypassed.
    section->setSlotBypass(6, true, false);
    section->setSoloSlot(4, true);
    EXPECT_EQ(section->soloSlot(), 4);
    EXPECT_TRUE(section->slotBypassed(2));
    EXPECT_FALSE(section->slotBypassed(4));
    section->setSoloSlot(4, false);
    EXPECT_FALSE(section->slotBypassed(2));
    EXPECT_TRUE(section->slotBypassed(6));

    section->setSoloSlot(4, true);
    section->setSlotBypass(2, false, true);
    EXPECT_EQ(section->soloSlot(), -1) << "two active plug-ins end the solo";

    section->bypassAllEffects(true);
    for (int slot : {2, 4, 6})
        EXPECT_TRUE(section->slotBypassed(slot));
    // Unlike the end of a solo, this does not bring back the earlier states: slot 6 had its own
    // bypass and is active afterwards.
    section->bypassAllEffects(false);
    EXPECT_FALSE(section->slotBypassed(6));
}

TEST_F(MasterSectionTest, ClosingGapsTowardsTheStart)
{
    for (int slot : {1, 3, 4})
        section->insertPluginByName(slot, DitherKey().Key());
    const auto before = Chain();
    QSignalSpy ends(section, &TMasterSection::signalEndReorderSlots);
    // Slots 1, 3 and 4 move to 0, 1 and 2. Their relative order stays the same, so the queue must
    // not be rearranged and one end signal covers the whole move.
    EXPECT_TRUE(section->closeGaps(5, 0));
    EXPECT_NE(section->slotPlugin(0), nullptr);
    EXPECT_NE(section->slotPlugin(1), nullptr);
    EXPECT_NE(section->slotPlugin(2), nullptr);
    EXPECT_EQ(section->slotPlugin(3), nullptr);
    ASSERT_EQ(ends.count(), 1);
    EXPECT_EQ(ends.at(0).at(1).toInt(), 4);
    EXPECT_EQ(Chain(), before);
}

TEST_F(MasterSectionTest, ChannelConfigurationCarriesGainsAndResetsMix)
{
    section->setChannelGain(0, 0.25f);
    section->setChannelGain(1, 0.5f);
    TMasterVolumeOpcodes mix;
    // The stored mix is a fraction, and the section reports it in percent: 0.4 becomes 40.
    mix.SetValue(1, 0.4);
    mix.SetMode(1);
    section->aui_parametersChanged(BuiltInKey(EBuiltInKey::MasterSectionVolume), &mix);
    EXPECT_EQ(section->mix(), 40);
    QSignalSpy mixes(section, &TMasterSection::signalMixChange);
    section->aui_setChannelConfiguration(48000, 6, TSpeakerMap{});
    // The four added channels take the gain of channel 0, which is 0.25, while channel 1 keeps its
    // own 0.5.
    for (int c = 2; c < 6; ++c)
        EXPECT_EQ(section->channelGain(c), 0.25f);
    EXPECT_EQ(section->channelGain(1), 0.5f);
    EXPECT_EQ(section->mix(), 0);
    // The new layout puts the mix back to 0, and that reset is announced once.
    EXPECT_EQ(mixes.count(), 1);
    EXPECT_EQ(section->channelCount(), 6);
    section->aui_setChannelConfiguration(48000, 2, TSpeakerMap{ESpeaker::L, ESpeaker::R});
    EXPECT_EQ(section->channelGain(1), 0.5f);
    // The mirror map gives each channel its opposite side, so left and right point at each other,
    // and 255 marks a channel without a partner.
    EXPECT_EQ(section->mirrorMap()[0], 1);
    EXPECT_EQ(section->mirrorMap()[1], 0);
    EXPECT_EQ(section->mirrorMap()[2], 255);
}

} // namespace

namespace {

TEST_F(MasterSectionTest, MonitoringPointMovesTheMeterTap)
{
    TPluginReference* element = section->insertPluginByName(2, DitherKey().Key());
    ASSERT_NE(element, nullptr);
    section->setMonitoringPoint(2, true);
    EXPECT_EQ(section->monitoringSlot(), 2);
    EXPECT_TRUE(element->element->monitorPoint);
    section->setMonitoringPoint(-1, false);
    EXPECT_EQ(section->monitoringSlot(), -1);
    EXPECT_FALSE(element->element->monitorPoint);

    section->setMonitoringPoint(2, true);
    // Called directly, as the queue would do when streaming starts. Later runs leave the point
    // alone, as the second half shows.
    section->_liveStreamingStarted();
    EXPECT_EQ(section->monitoringSlot(), -1) << "the first live run resets the point";
    section->setMonitoringPoint(2, true);
    section->_liveStreamingStarted();
    EXPECT_EQ(section->monitoringSlot(), 2);
}

} // namespace

namespace {

TEST_F(MasterSectionTest, ResamplingKeepsThePitch)
{
    section->setResampling(EResampling::FixedRate, 48000);
    std::vector<double> output;
    // Counts samples across all blocks, so the sine continues without a jump at block borders; a
    // jump would add false zero crossings.
    qint64 n = 0;
    for (int block = 0; block < 40; ++block) {
        std::vector<double> in(1024);
        for (double& sample : in)
            sample = 0.5 * std::sin(2 * M_PI * 440.0 * double(n++) / 44100.0);
        const auto out = RunChain({in, in});
        output.insert(output.end(), out[0].begin(), out[0].end());
    }
    std::vector<double> crossings;
    // Skips the first tenth of a second, in which the resampler is still filling. Starting well
    // above 0 also keeps the index i - 1 valid.
    for (size_t i = 4801; i < output.size(); ++i)
        if (output[i - 1] < 0 && output[i] >= 0)
            crossings.push_back(double(i - 1) + output[i - 1] / (output[i - 1] - output[i]));
    // Interpolates the upward zero crossing between two samples: -0.01 followed by 0.03 puts it a
    // quarter of a sample after the first. The divisor cannot be 0, since the first sample is
    // below zero and the second is not.
    ASSERT_GT(crossings.size(), 100u);
    // N crossings enclose N - 1 periods. Their distance is in output samples, so it is the output
    // rate of 48000 that turns it into a frequency.
    const double frequency = 48000.0 * double(crossings.size() - 1) / (crossings.back() - crossings.front());
    EXPECT_NEAR(frequency, 440.0, 0.05);
}

} // namespace

namespace {

// At quit the playback queue ends before the master section, and a call that the queue had queued to the section
// can be delivered after the queue and its elements are gone.
TEST_F(MasterSectionTest, ACallQueuedToTheSectionOutlivesItsPlaybackQueue)
{
    TPluginReference* element = section->insertPluginByName(2, DitherKey().Key());
    ASSERT_NE(element, nullptr);
    section->setMonitoringPoint(2, true);
    TAudioQueueThread* queue = section->playbackQueue();
    // The queue ends asynchronously and needs the event loop to finish, so the loop pumps events
    // until the engine has no playback queue. The local pointer is not used after this.
    queue->executeAction(4);
    while (TAudioEngine::Instance()->playbackQueue())
        ProcessApplicationEvents(nullptr, 1, QEventLoop::ExcludeUserInputEvents);
    EXPECT_EQ(section->playbackQueue(), nullptr);
    EXPECT_EQ(section->slotElement(2), nullptr) << "no slot keeps an element of the ended queue";

    QSignalSpy layout(section, &TMasterSection::signalChannelLayoutChange);
    // The queued connection posts the call as an event, and the pumping on the next line delivers
    // it. The section then has no queue, yet it must still reset the monitoring point and announce
    // the layout once.
    QMetaObject::invokeMethod(section, "_liveStreamingStarted", Qt::QueuedConnection);
    ProcessApplicationEvents(nullptr, 1, QEventLoop::ExcludeUserInputEvents);
    EXPECT_EQ(section->monitoringSlot(), -1);
    EXPECT_EQ(layout.count(), 1);
}

} // namespace

namespace {

/// Runs one block of the combiner with the wet input and the dry frames that the playback source would have copied.
std::vector<double> CombineBlock(TWetDryCombinerPlugin& combiner, const std::vector<double>& wet,
                                 const std::vector<double>& dry)
{
    // Both signals need the same length, because the frame count comes from the wet one and is
    // also used to read the dry one.
    const qint32 frames = qint32(wet.size());
    std::vector<double> left = dry;
    std::vector<double> right = dry;
    const double* dryChannels[] = {left.data(), right.data()};
    // The dry frames must be in the ring before the combiner runs, as it takes or inspects them
    // during processing.
    combiner.DryRing().Write(dryChannels, 0, frames, true);
    TAudioQueueBlock block(44100, 4096, 2, 1);
    block.frames = frames;
    for (int c = 0; c < 2; ++c)
        std::copy(wet.begin(), wet.end(), block.inputBuffers[c]);
    EXPECT_EQ(combiner.ap_process(&block), frames);
    // An element may work in place, in which case no output buffers are set and the result is in
    // the input buffers. Both channels carry the same signal, so the left one is enough.
    double* const* out = block.outputBuffers ? block.outputBuffers : block.inputBuffers;
    return std::vector<double>(out[0], out[0] + frames);
}

TEST_F(MasterSectionTest, SmartBypassPlaysDryWetOrLoudnessMatchedWet)
{
    TWetDryCombinerPlugin* combiner = TWetDryCombinerPlugin::Current();
    ASSERT_NE(combiner, nullptr) << "the playback chain holds the combiner";
    TAudioQueueContext context;
    context.realTime = true;
    ASSERT_EQ(combiner->ap_prepareProcessing(&context), 0);
    // The ring has to be prepared for two channels before CombineBlock writes to it; 8192 frames
    // leave ample room for blocks of 1024.
    combiner->DryRing().Prepare(2, 8192);
    combiner->DryRingReset() = 1;
    SetSmartBypassActive(combiner, true);

    // The plug-ins halved the signal: the dry signal is 0.5, the wet one 0.25.
    const std::vector<double> dry(1024, 0.5);
    const std::vector<double> wet(1024, 0.25);
    combiner->setMode(TWetDryCombinerPlugin::kDry);
    EXPECT_EQ(CombineBlock(*combiner, wet, dry), dry);
    EXPECT_EQ(combiner->DryRing().Fill(), 0) << "the dry mode takes its frames out of the ring";
    combiner->setMode(TWetDryCombinerPlugin::kWet);
    EXPECT_EQ(CombineBlock(*combiner, wet, dry), wet);
    EXPECT_EQ(combiner->DryRing().Fill(), 1024) << "the wet modes only look at the ring";
    // The wet mode left its 1024 frames in the ring, and they would be paired with the next block
    // if they stayed.
    combiner->DryRing().Clear();

    combiner->setCorrection(TWetDryCombinerPlugin::kRmsMatch);
    // The gain is the ratio of the two levels: 0.5 dry over 0.25 wet is 2.
    EXPECT_NEAR(combiner->rmsMatchGain(), 2.0, 1e-6);
    combiner->setMode(TWetDryCombinerPlugin::kWetCorrected);
    const std::vector<double> matched = CombineBlock(*combiner, wet, dry);
    // The last frame is compared, by which point the corrected gain has to be fully in effect.
    EXPECT_NEAR(matched.back(), 0.5, 1e-6) << "the wet signal at the dry one's loudness";
    combiner->DryRing().Clear();

    // An unmeasured wet signal leaves the gain at 1, and the gain never goes beyond 8.
    combiner->setTimeResolution(2);
    ComputeLoudnessCorrection(combiner);
    EXPECT_EQ(combiner->rmsMatchGain(), 1.0);
    // The levels 0.1 and 0.01 call for a gain of 10, which is cut to 8.
    CombineBlock(*combiner, std::vector<double>(1024, 0.01), std::vector<double>(1024, 0.1));
    ComputeLoudnessCorrection(combiner);
    EXPECT_EQ(combiner->rmsMatchGain(), 8.0);
    combiner->DryRing().Clear();

    combiner->setCorrection(TWetDryCombinerPlugin::kManualGain);
    combiner->setManualGainDecibels(0);
    EXPECT_EQ(combiner->manualGain(), 1.0);
    // Very low settings mean silence: the gain is exactly 0 and not the tiny factor that -200 dB
    // would give.
    combiner->setManualGainDecibels(-200);
    EXPECT_EQ(combiner->manualGain(), 0.0);
    // 10^(-6.0206/20) is 0.5, so this setting halves the signal.
    combiner->setManualGainDecibels(-6.0206);
    EXPECT_NEAR(combiner->manualGain(), 0.5, 1e-4);

    SetSmartBypassActive(combiner, false);
    combiner->setMode(TWetDryCombinerPlugin::kDry);
    EXPECT_EQ(CombineBlock(*combiner, wet, dry), wet) << "switched off, the combiner passes the wet signal";
}

TEST_F(MasterSectionTest, AnotherSpeedTurnsTheDryModeIntoTheWetOne)
{
    TWetDryCombinerPlugin* combiner = TWetDryCombinerPlugin::Current();
    ASSERT_NE(combiner, nullptr);
    combiner->setMode(TWetDryCombinerPlugin::kDry);
    TAudioQueueContext context;
    // The mode is changed while the combiner is being prepared, so it has to be set to dry before
    // that call for the test to show anything.
    context.speed = 0.5;
    ASSERT_EQ(combiner->ap_prepareProcessing(&context), 0);
    EXPECT_EQ(combiner->mode(), TWetDryCombinerPlugin::kWet);
}

} // namespace
