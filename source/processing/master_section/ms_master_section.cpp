/*
 * Builds the real-time playback queue with its fixed elements and keeps the master section's own
 * record of gains, mix, internal dither, resampling and channel layout. A change goes out by
 * cloning an element's parameter block, setting the value in the clone, dispatching it and
 * deleting the clone. Changes reported by elements come back through aui_parametersChanged and
 * update the same members. The element pointers are valid only while the queue holds its elements;
 * they are cleared when it releases them, so methods must test them before use.
 */
#include "processing/master_section/ms_master_section.h"

#include "app/sonarix_application.h"
#include "audio/values/channels/channel_layouts.h"
#include "audio/values/channels/speakers.h"
#include "audio_engine/ae_audio_engine.h"
#include "audio_engine/ae_audio_queue.h"
#include "audio_engine/ae_builtin_keys.h"
#include "audio_engine/ae_playback_queue_thread.h"
#include "base/logging/log.h"
#include "plugins/builtin/pi_dither.h"
#include "plugins/builtin/pi_master_volume.h"
#include "plugins/builtin/pi_resampler.h"
#include "qtx/application/log/product_log_categories.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>

#include <algorithm>
#include <cmath>

namespace {

// A QPointer becomes null by itself once the section is deleted, so instance() then gives null and
// not a dangling address.
QPointer<TMasterSection>& InstancePointer()
{
    static QPointer<TMasterSection> pointer;
    return pointer;
}

constexpr double kMinimumGain = 1.584893192461113e-05; // -96 dB
constexpr double kMaximumGain = 3.1622776601683795;    // +10 dB

// A missing element answers 0, which a caller cannot tell from an element that answers 0 itself.
qint32 Dispatch(TPluginReference* element, EPluginCommand command, void* data = nullptr, qint32 value = 0)
{
    return element ? element->element->ap_dispatch(qint32(command), data, value, nullptr) : 0;
}

} // namespace

TMasterSection::TMasterSection()
{
    // Gains are linear factors, so 1.0 is 0 dB.
    m_gains.fill(1.0f);
    // In both maps 255 marks a place without an entry; rebuildMaps refills them with the same
    // value.
    m_speakerMap.fill(255);
    m_mirrorMap.fill(255);
}

TMasterSection::~TMasterSection()
{
    if (LogCategoryQuitting().isInfoEnabled())
        qCInfo(LogCategoryQuitting) << "~TMasterSection";
    // The registration is cleared only if it still names this section, so that a different one
    // registered since is left in place.
    if (TAbstractPluginUi::MasterSectionUi() == this)
        TAbstractPluginUi::SetMasterSectionUi(nullptr);
}

void TMasterSection::createInstance()
{
    if (InstancePointer())
        return;
    auto* section = new TMasterSection;
    // Set before the engine and the queue come into play, so that code they call can already reach
    // the section through instance().
    InstancePointer() = section;
    TAbstractPluginUi::SetMasterSectionUi(section);
    if (TAudioEngine* engine = TAudioEngine::Instance())
        engine->installMasterSection(section);
    // The engine knows the section by now, and it is given the queue only after the fixed elements
    // are in place.
    section->setupPlaybackQueue();
    if (TAudioEngine* engine = TAudioEngine::Instance())
        engine->setPlaybackQueue(section->m_playbackQueue);
}

TMasterSection* TMasterSection::instance()
{
    return InstancePointer().data();
}

bool TMasterSection::quitting() const
{
    const TApplication* application = TApplication::GetInstance();
    return application && application->IsIrreversiblyQuitting();
}

// Goes through the elements in queue order, so the result can serve as the anchor in front of
// which a new element is inserted. Null if the queue is missing or no element has that stage.
TPluginReference* TMasterSection::firstElementOfClass(int stage) const
{
    if (!m_playbackQueue)
        return nullptr;
    for (const TPluginNode& node : m_playbackQueue->elements())
        if (node.stage == stage)
            return node.element;
    return nullptr;
}

// The queue must exist, since it is used here without a test. If the element cannot be made, the
// queue stays as it is and null is returned.
TPluginReference* TMasterSection::insertBuiltIn(const TPluginKey& key, TPluginReference* before, int stage)
{
    TPluginNodeGerm germ;
    germ.key = key;
    germ.stage = stage;
    TPluginReference* element = CreatePluginReference(germ, m_playbackQueue, TAbstractPlugin::NextSerial());
    if (!element)
        return nullptr;
    const TElementInsertRequest request{before, stage, element};
    m_playbackQueue->rearrangeQueue(&request);
    return element;
}

// The order of the steps matters, because each insertion needs an anchor that is already in the
// queue: first the fixed elements, then the dither before stage 6, then the master volume before
// stage 4, and last the resampler before the master volume. Without an engine nothing is built and
// the element pointers are not set.
void TMasterSection::setupPlaybackQueue()
{
    TAudioEngine* engine = TAudioEngine::Instance();
    if (!engine)
        return;
    TAudioQueueContext context;
    context.realTime = true;
    m_playbackQueue = engine->createAudioQueue(context);
    // The elements go before the queue does; nothing may reach them from then on.
    connect(m_playbackQueue, &TAudioQueueThread::signalElementsReleased, this, &TMasterSection::forgetPlaybackQueue);
    connect(m_playbackQueue, &QObject::destroyed, this, &TMasterSection::forgetPlaybackQueue);
    // The number is the stage, from 0 on the input side to 6 at the output. Stages 2, 3 and 5 are
    // absent here and are taken by the resampler, the master volume and the internal dither
    // inserted below.
    const std::pair<EBuiltInKey, int> system[] = {
        {EBuiltInKey::PlaybackSource, 0}, {EBuiltInKey::LiveSource, 0},          {EBuiltInKey::AudioSkipper, 0},
        {EBuiltInKey::TimeStretch, 0},    {EBuiltInKey::PostInputDispatcher, 0}, {EBuiltInKey::SpectrumRecombiner, 4},
        {EBuiltInKey::WetDryCombiner, 6}, {EBuiltInKey::ArcPatchBay, 6},         {EBuiltInKey::PlaybackOutput, 6}};
    QVector<TPluginNodeGerm> germs;
    for (const auto& [which, stage] : system) {
        TPluginNodeGerm germ;
        germ.key = BuiltInKey(which);
        germ.stage = stage;
        germs.append(germ);
    }
    m_playbackQueue->setupPluginsAndLaunchThread(germs, 6);

    m_internalDither = insertBuiltIn(BuiltInKey(EBuiltInKey::DitherNoiseShaping), firstElementOfClass(6), 5);
    if (m_internalDither) {
        m_internalDither->builtIn = true;
        // Sends the off state to the new element, so that it agrees with m_internalDitherOn from
        // the start.
        setInternalDither(false);
    }
    // If stage 4 is empty, the dither at stage 5 is the anchor, which still puts the volume ahead
    // of it.
    TPluginReference* volumeAnchor = firstElementOfClass(4);
    m_masterVolume =
        insertBuiltIn(BuiltInKey(EBuiltInKey::MasterSectionVolume), volumeAnchor ? volumeAnchor : m_internalDither, 3);
    if (m_masterVolume) {
        m_masterVolume->builtIn = true;
        // Stereo is the starting point until aui_setChannelConfiguration brings another setup. The
        // count has to be set before applyGains, which sends only that many gains.
        m_channelCount = 2;
        m_channelLayout = TSpeakerMap{ESpeaker::L, ESpeaker::R};
        m_sampleRate = Dispatch(m_masterVolume, EPluginCommand::GetSampleRate);
        applyGains();
        RegisterForElement(m_masterVolume->serial);
        m_masterVolume->element->peakMetering = true;
    }
    // Has to follow the setting of count and layout, from which the maps are derived.
    rebuildMaps();
    // TODO(audio_engine): hand the post-input dispatcher the master volume element once the dispatcher exists.
    auto find = [this](EBuiltInKey which) -> TPluginReference* {
        // The search goes by key and not by stage, since several of the fixed elements share stage
        // 0 or 6.
        for (const TPluginNode& node : m_playbackQueue->elements())
            if (node.element->key == BuiltInKey(which))
                return node.element;
        return nullptr;
    };
    m_playbackSource = find(EBuiltInKey::PlaybackSource);
    m_audioSkipper = find(EBuiltInKey::AudioSkipper);
    m_timeStretch = find(EBuiltInKey::TimeStretch);
    for (TPluginReference* element : {m_audioSkipper, m_timeStretch})
        if (element)
            Dispatch(element, EPluginCommand::SetHardwiredBypass, nullptr, 1);
    m_liveSource = find(EBuiltInKey::LiveSource);
    m_wetDryCombiner = find(EBuiltInKey::WetDryCombiner);
    m_patchBay = find(EBuiltInKey::ArcPatchBay);
    m_playbackOutput = find(EBuiltInKey::PlaybackOutput);

    // The resampler starts off: it is in the queue, but hardwired-bypassed.
    TPluginNodeGerm germ;
    germ.key = BuiltInKey(EBuiltInKey::Resampler);
    germ.stage = 2;
    m_resampler = CreatePluginReference(germ, m_playbackQueue, TAbstractPlugin::NextSerial());
    if (m_resampler) {
        m_resampler->builtIn = true;
        // The flag is set before the element enters the running queue. insertBuiltIn would insert
        // it first, which is why that method is not used for the resampler.
        m_resampler->hardwiredBypass = true;
        const TElementInsertRequest request{m_masterVolume, 2, m_resampler};
        m_playbackQueue->rearrangeQueue(&request);
    }
    if (auto* application = TSonarixApplication::GetInstance())
        connect(application, &TSonarixApplication::signalAudioConnectionsConfig, this,
                &TMasterSection::audioConnectionsChanged);
}

// Connected both to the release of the elements and to the end of the queue, so it must bear being
// run twice. Only pointers and the monitoring slot are reset; gains, mix and resampling mode keep
// their values.
void TMasterSection::forgetPlaybackQueue()
{
    m_playbackQueue = nullptr;
    m_slots.fill(nullptr);
    for (TPluginReference** element :
         {&m_resampler, &m_internalDither, &m_masterVolume, &m_playbackSource, &m_liveSource, &m_audioSkipper,
          &m_timeStretch, &m_wetDryCombiner, &m_patchBay, &m_playbackOutput})
        *element = nullptr;
    m_monitoringSlot = -1;
}

// The mode travels as the command's value; the callers in this class pass the index of the one
// parameter they changed. The block stays the caller's to delete.
void TMasterSection::applyParameters(TPluginReference* element, TAbstractOpcodes* block, int mode)
{
    if (!element || !block)
        return;
    Dispatch(element, EPluginCommand::SetParameters, block->Reference(), mode);
    block->SetMode(SelectChanged);
}

void TMasterSection::setInternalDither(bool on)
{
    // Recorded before the element is tested, so the choice is kept even while there is no dither
    // element.
    m_internalDitherOn = on;
    if (!m_internalDither)
        return;
    // The cast relies on m_internalDither having been created from the DitherNoiseShaping key.
    auto* dither = static_cast<TDitherPlugin*>(m_internalDither->element);
    // The element's own block is not written here; the change goes into a clone and reaches the
    // element through the command.
    TOpcodesReference* block = dither->opcodes()->Clone();
    block->block->SetValue(TDitherOpcodes::Active, on ? 1.0 : 0.0);
    applyParameters(m_internalDither, block->block, TDitherOpcodes::Active);
    delete block->block;
}

// Master level

void TMasterSection::applyGains()
{
    if (!m_masterVolume)
        return;
    auto* volume = static_cast<TMasterVolumePlugin*>(m_masterVolume->element);
    TOpcodesReference* block = volume->opcodes()->Clone();
    // Only the channels in use are sent. A count of 0 or less sends none.
    block->block->SetData(0, m_gains.data(), std::max(m_channelCount, 0));
    applyParameters(m_masterVolume, block->block, 0);
    delete block->block;
    if (!quitting())
        emit signalGainChange();
}

// The gain is a linear factor and not a level in dB, and it is not clamped, unlike in
// changeAllChannelGains.
void TMasterSection::setAllChannelGains(double gain)
{
    m_gains.fill(float(gain));
    applyGains();
}

void TMasterSection::changeAllChannelGains(double dB)
{
    // A relative step: +6 dB multiplies each gain by about 1.995, so differences between channels
    // survive until one of them meets a limit.
    const double factor = std::pow(10.0, dB / 20.0);
    for (float& gain : m_gains) {
        // The lower limit also lifts a gain of 0 to -96 dB, so a silent channel can be raised
        // again by further steps.
        double changed = std::clamp(gain * factor, kMinimumGain, kMaximumGain);
        // Steps up and back down leave rounding remains; 0.9999999, for example, is set back to
        // exactly 1.0.
        if (std::abs(changed - 1.0) < 1e-6)
            changed = 1.0;
        gain = float(changed);
    }
    applyGains();
}

void TMasterSection::setChannelGain(int channel, float gain)
{
    // A negative channel stands for all channels. A channel at or above the limit changes nothing,
    // although the gains are still sent.
    if (channel < 0)
        m_gains.fill(gain);
    else if (channel < kMaxChannels)
        m_gains[size_t(channel)] = gain;
    applyGains();
}

void TMasterSection::resetChannelGains()
{
    m_gains.fill(1.0f);
    applyGains();
}

// The mix is a percentage and goes out as a fraction, 35 as 0.35. While the application quits, or
// without a volume element, it is only remembered, with no signal.
void TMasterSection::setMix(int mix)
{
    m_mix = mix;
    if (quitting() || !m_masterVolume)
        return;
    auto* volume = static_cast<TMasterVolumePlugin*>(m_masterVolume->element);
    TOpcodesReference* block = volume->opcodes()->Clone();
    block->block->SetValue(1, mix / 100.0);
    applyParameters(m_masterVolume, block->block, 1);
    delete block->block;
    emit signalMixChange();
}

float TMasterSection::channelGain(int channel) const
{
    return channel >= 0 && channel < kMaxChannels ? m_gains[size_t(channel)] : 0.0f;
}

// Resampling

void TMasterSection::setResampling(EResampling mode, int rate)
{
    if (mode == m_resamplingMode || quitting())
        return;
    const int target = mode == EResampling::PreferredRate ? 0 : rate;
    // The signal reports -1 for Off, 0 for the preferred rate and the rate itself for a fixed one.
    // FixedRate with 48000 sends and reports 48000; Off with 48000 sends no target and reports -1.
    const int reported = mode == EResampling::Off ? -1 : target;
    auto setTarget = [&] {
        if (!m_resampler || mode == EResampling::Off)
            return;
        auto* resampler = static_cast<TResamplerPlugin*>(m_resampler->element);
        TOpcodesReference* block = resampler->opcodes()->Clone();
        block->block->SetValue(TResamplerOpcodes::OutSampleRate, target);
        applyParameters(m_resampler, block->block, TResamplerOpcodes::OutSampleRate);
        delete block->block;
    };
    // Whether the resampler runs is read from its bypass flag. It is switched only if that differs
    // from the wish, so going from the preferred rate to a fixed one just sends a new target.
    const bool active = m_resampler && !m_resampler->hardwiredBypass;
    m_resamplingMode = mode;
    if (active != (mode != EResampling::Off)) {
        // The target goes first, so that a resampler being switched on does not start with its
        // earlier rate.
        setTarget();
        switchElement(m_resampler, mode != EResampling::Off);
    } else {
        setTarget();
    }
    // aui_parametersChanged writes the same member according to the bypass flag at that moment.
    // Setting it once more makes the requested mode the one that stays.
    m_resamplingMode = mode;
    emit signalSampleRateSettingChange(mode, reported);
    emit signalDataChange(-1);
}

int TMasterSection::establishedPlaybackSampleRate() const
{
    if (m_playbackOutput)
        return Dispatch(m_playbackOutput, EPluginCommand::GetSampleRate);
    // Static, so the warning is logged once per run however often the rate is asked for.
    static bool warned = false;
    if (!warned) {
        warned = true;
        qCWarning(LogCategoryAudioQueue) << "establishedPlaybackSampleRate: no playback output element" << __LINE__;
    }
    return 44100;
}

// Notifications

void TMasterSection::customEvent(QEvent* event)
{
    // This event announces a changed chain and is turned into signalDataChange. It ends here and
    // is not passed to the base class; other events are.
    if (event->type() == QEvent::Type(MasterSectionChainEventType())) {
        event->accept();
        if (!quitting())
            emit signalDataChange(-1);
        return;
    }
    TAbstractPluginUi::customEvent(event);
}

// The way back from the elements to the members. For gains, mix and the dither switch only values
// marked as selected in the block are taken, so the rest of a partly filled block cannot overwrite
// them.
void TMasterSection::aui_parametersChanged(const TPluginKey& key, TAbstractOpcodes* block)
{
    if (!block)
        return;
    if (key == BuiltInKey(EBuiltInKey::MasterSectionVolume)) {
        auto* volume = dynamic_cast<TMasterVolumeOpcodes*>(block);
        if (volume && block->IsSelected(0)) {
            // Limited both by the channels in use and by what the block holds, so the copy does
            // not read past the block's gains.
            const size_t count = std::min<size_t>(size_t(std::max(m_channelCount, 0)), volume->gains.size());
            std::copy_n(volume->gains.begin(), count, m_gains.begin());
            // In mono the second gain follows the first, so channelGain gives the same for
            // channels 0 and 1.
            if (m_channelCount == 1)
                m_gains[1] = m_gains[0];
        }
        if (block->IsSelected(1))
            m_mix = RoundHalfAway(block->GetValue(1) * 100.0);
    } else if (key == BuiltInKey(EBuiltInKey::DitherNoiseShaping)) {
        if (block->Count() <= 3)
            return;
        if (block->IsSelected(TDitherOpcodes::Active))
            m_internalDitherOn = qint32(block->GetValue(TDitherOpcodes::Active)) != 0;
        // Also runs when the switch was not among the selected values; the element then gets the
        // remembered state again.
        setInternalDither(m_internalDitherOn);
    } else if (key == BuiltInKey(EBuiltInKey::Resampler)) {
        int rate = -1;
        // The bypass decides before the block does: a bypassed resampler counts as Off whatever
        // rate it holds. Otherwise 0 means the preferred rate, and 48000, for example, a fixed
        // one.
        if (!m_resampler || m_resampler->hardwiredBypass) {
            m_resamplingMode = EResampling::Off;
        } else {
            rate = qint32(block->GetValue(TResamplerOpcodes::OutSampleRate));
            m_resamplingMode = rate != 0 ? EResampling::FixedRate : EResampling::PreferredRate;
        }
        if (!quitting())
            emit signalSampleRateSettingChange(m_resamplingMode, rate);
    }
}

void TMasterSection::_liveStreamingStarted()
{
    // Only the step from 0 to 1 resets the monitoring point; a further start while one is counted
    // leaves it alone.
    if (++m_liveStreamingCount == 1)
        resetMonitoringPoint();
}

void TMasterSection::clearMeterData()
{
    m_meterData[0].fill(0.0);
}

void TMasterSection::aui_startTimer()
{
    // Cleared before the timer is requested, so that the meters do not begin with values of the
    // previous run.
    clearMeterData();
    if (!quitting())
        emit signalTimerRequest(true);
}

void TMasterSection::aui_stopTimer()
{
    if (!quitting())
        emit signalTimerRequest(false);
}

void TMasterSection::onChannelChange()
{
    // TODO(processing): the master section window rebuilds its faders and meters for the new channel count.
}

// Derives both maps from the channel count and layout, so it has to run after each change of
// these. m_speakerMap gives the speaker of a channel, m_mirrorMap the channel that carries the
// partner speaker. For a layout of L and R that are partners, channel 0 maps to 1 and channel 1 to
// 0.
void TMasterSection::rebuildMaps()
{
    m_speakerMap.fill(255);
    m_mirrorMap.fill(255);
    const int count = std::clamp(m_channelCount, 0, kMaxChannels);
    for (int c = 0; c < count; ++c)
        m_speakerMap[size_t(c)] = quint8(m_channelLayout[c]);
    for (int c = 0; c < count; ++c) {
        const ESpeaker partner = GetSpeakerPartner(ESpeaker(m_speakerMap[size_t(c)]));
        if (partner == ESpeaker::None)
            continue;
        // The first channel with the partner speaker wins. If no channel has it, the place stays
        // 255.
        for (int k = 0; k < count; ++k)
            if (m_speakerMap[size_t(k)] == quint8(partner)) {
                m_mirrorMap[size_t(c)] = quint8(k);
                break;
            }
    }
}

void TMasterSection::aui_setChannelConfiguration(int sampleRate, int channelCount, const TSpeakerMap& layout)
{
    TSpeakerMap given = layout;
    // A layout that does not fit the count is replaced by the default one for that count, because
    // rebuildMaps reads one speaker for each channel.
    if (given.GetCount() != channelCount)
        given = GetLayoutSpeakerMap(GetDefaultLayoutForChannelCount(std::clamp(channelCount, 1, kMaxChannels)));
    QMutexLocker lock(&m_mutex);
    const int previousCount = m_channelCount;
    // Has to be worked out before the base class is given the new configuration, as the old values
    // are compared here.
    const bool layoutChanged = channelCount != previousCount || !(given == m_channelLayout);
    TAbstractPluginUi::aui_setChannelConfiguration(sampleRate, channelCount, given);
    if (channelCount > previousCount) {
        // Added channels take the gain of the first: from 2 to 6 channels, 2 to 5 are filled. The
        // lower bound of 1 keeps channel 0 as the source when there was no channel before.
        for (int c = std::max(previousCount, 1); c < std::min(channelCount, kMaxChannels); ++c)
            m_gains[size_t(c)] = m_gains[0];
        // Sent directly and not through applyGains, which would also emit signalGainChange.
        if (m_masterVolume) {
            auto* volume = static_cast<TMasterVolumePlugin*>(m_masterVolume->element);
            TOpcodesReference* block = volume->opcodes()->Clone();
            block->block->SetData(0, m_gains.data(), std::max(channelCount, previousCount));
            applyParameters(m_masterVolume, block->block, 0);
            delete block->block;
        }
    }
    rebuildMaps();
    // The mix applies to at most two channels and returns to 0 beyond that. A mix that is already
    // 0 causes neither a command nor a signal.
    if (channelCount > 2 && m_mix != 0 && !quitting()) {
        m_mix = 0;
        if (m_masterVolume) {
            auto* volume = static_cast<TMasterVolumePlugin*>(m_masterVolume->element);
            TOpcodesReference* block = volume->opcodes()->Clone();
            block->block->SetValue(1, 0.0);
            applyParameters(m_masterVolume, block->block, 1);
            delete block->block;
        }
        // On another thread the signal is queued to the section's own thread. On that thread
        // itself it is emitted at once, while the mutex is still held.
        QMetaObject::invokeMethod(
            this, [this] { emit signalMixChange(); }, Qt::AutoConnection);
    }
    clearMeterData();
    if (layoutChanged && !quitting())
        QMetaObject::invokeMethod(
            this, [this] { emit signalChannelLayoutChange(false); }, Qt::AutoConnection);
}

void TMasterSection::audioConnectionsChanged()
{
    // Only the preferred rate depends on the audio connections; a fixed rate stays as it is.
    if (m_resamplingMode == EResampling::PreferredRate && m_resampler) {
        auto* resampler = static_cast<TResamplerPlugin*>(m_resampler->element);
        TOpcodesReference* block = resampler->opcodes()->Clone();
        // The value does not change, as 0 still stands for the preferred rate. Sending it again
        // tells the resampler that this rate may now be another one.
        block->block->SetValue(TResamplerOpcodes::OutSampleRate, 0);
        applyParameters(m_resampler, block->block, TResamplerOpcodes::OutSampleRate);
        delete block->block;
        emit signalSampleRateSettingChange(EResampling::PreferredRate, 0);
        emit signalDataChange(-1);
    }
    // TODO(audio_io): drop the extra output buses that the audio connections no longer have.
    if (m_playbackQueue)
        m_playbackQueue->rearrangeQueue();
}
