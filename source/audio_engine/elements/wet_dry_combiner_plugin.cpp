/*
 * Compares the processed signal of a queue with the unprocessed one and outputs either of them, or
 * the processed one scaled by a gain. Preparation shapes the dry ring and lends it, with its reset
 * flag, to the playback source; ap_process measures both signals block by block once that flag is
 * nonzero and smart bypass is active. The blocks only gather energies and peaks, and
 * ComputeLoudnessCorrection has to be called to turn them into new gains. The recursive lock
 * guards the measurement and the gains, while mode, correction kind, manual gain and the active
 * state are atomics. When a run ends, the ring is withdrawn from the source.
 */
#include "audio_engine/elements/wet_dry_combiner_plugin.h"

#include "audio_engine/ae_audio_queue_block.h"
#include "audio_engine/ae_audio_queue_context.h"
#include "audio_engine/ae_audio_queue_interface.h"
#include "audio_engine/ae_builtin_keys.h"
#include "audio_engine/ae_engine_error.h"
#include "audio_engine/ae_plugin_reference.h"
#include "audio_engine/elements/playback_source_plugin.h"
#include "audio_io/connections/audio_device_mediator.h"
#include "audio_io/playback/playback_control.h"
#include "base/settings/auto_setting.h"
#include "documents/audio_object.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kGainLimit = 8.0;
/// Device queues keep this many frames of the dry signal.
constexpr int kDeviceRingFrames = 192000;

// Holds the combiner constructed last; the pointer does not own it.
std::atomic<TWetDryCombinerPlugin*> gCurrent = nullptr;

qint32 gTimeResolution = 2;
qint32 gCorrection = TWetDryCombinerPlugin::kRmsMatch;
float gGain = 1.0f;
qint32 gLastBypassMode = 1;

/// The settings of smart bypass, which the combiner takes at construction and gives back at destruction.
class TAutoSetting_SmartBypassPlugin : public TAutoSetting {
public:
    TAutoSetting_SmartBypassPlugin() : TAutoSetting(200, "SmartBypassPlugin", ESettingKind::Chunk) {}

    void ReadFromStream(TTaggedInputStream& stream) override
    {
        // The defaults are set before the fields are read, so values from before the load do not
        // serve as the starting point.
        gTimeResolution = 2;
        gCorrection = TWetDryCombinerPlugin::kRmsMatch;
        gGain = 1.0f;
        gLastBypassMode = 1;
        stream.Field(gTimeResolution, "TimeRes");
        stream.Field(gCorrection, "corr");
        stream.Field(gGain, "Gain");
        stream.Field(gLastBypassMode, "LastBypassMode");
    }

    void WriteToStream(TTaggedOutputStream& stream) override
    {
        stream.Field(gTimeResolution, "TimeRes");
        stream.Field(gCorrection, "corr");
        stream.Field(gGain, "Gain");
        stream.Field(gLastBypassMode, "LastBypassMode");
    }
};
TAutoSetting_SmartBypassPlugin gSmartBypassSetting;

TPluginReference* Create(const TPluginNodeGerm&, IAudioQueue* queue, quint64 serial)
{
    return (new TWetDryCombinerPlugin(queue, serial))->Reference();
}

const bool kRegistered = [] {
    RegisterQueueElementKind(TWetDryCombinerPlugin::Key(), &Create);
    return true;
}();

// A block without output buffers is processed in place, so nothing needs copying. Channels that
// share one buffer are skipped, because memcpy must not be given overlapping memory.
void CopyInput(const TAudioQueueBlock& block, qint32 channels, qint32 frames)
{
    if (!block.outputBuffers)
        return;
    for (qint32 c = 0; c < channels; ++c)
        if (block.outputBuffers[c] != block.inputBuffers[c])
            std::memcpy(block.outputBuffers[c], block.inputBuffers[c], size_t(frames) * sizeof(double));
}

/// One frame's energy into the smoothed energy, and its largest squared sample into the peak.
void Accumulate(double sum, double largest, double coefficient, double& energy, double& peak)
{
    // An exponential average: the nearer the coefficient is to 1, the slower the energy follows.
    // With coefficient 0.75, old energy 4 and a new sum of 8, the result is 8 * 0.25 + 4 * 0.75 =
    // 5.
    energy = sum * (1 - coefficient) + energy * coefficient;
    peak = std::max(peak, largest);
}

} // namespace

const TPluginKey& TWetDryCombinerPlugin::Key()
{
    return BuiltInKey(EBuiltInKey::WetDryCombiner);
}

TWetDryCombinerPlugin* TWetDryCombinerPlugin::Current()
{
    return gCurrent.load();
}

TWetDryCombinerPlugin::TWetDryCombinerPlugin(IAudioQueue* queue, quint64 serial)
    : TAbstractPlugin(Key(), queue, 0, -1, serial)
{
    kind = EPluginKind::Processor;
    m_timeResolution = gTimeResolution;
    m_correction = gCorrection;
    m_manualGain = double(gGain);
    gCurrent.store(this);
}

TWetDryCombinerPlugin::~TWetDryCombinerPlugin()
{
    gTimeResolution = m_timeResolution;
    gCorrection = m_correction.load();
    gGain = float(m_manualGain.load());
    // A failed exchange overwrites its expected value, hence the local copy. The pointer is
    // cleared only if it still names this object, so a combiner constructed later stays reachable
    // through Current().
    TWetDryCombinerPlugin* self = this;
    gCurrent.compare_exchange_strong(self, nullptr);
}

qint32 TWetDryCombinerPlugin::ap_insertInQueue(qint32* sampleRate, qint32* channelCount, TSpeakerMap*)
{
    // The rate stored here sets the smoothing coefficient in resetMeasurement, and the channel
    // count shapes the dry ring, so both must be known before preparation.
    outputSampleRate = *sampleRate;
    inputChannels = outputChannels = *channelCount;
    return 0;
}

void TWetDryCombinerPlugin::resetMeasurement()
{
    const std::lock_guard lock(m_lock);
    m_peakCountdown = m_timeResolution / 2;
    const double n = double(m_timeResolution) * double(outputSampleRate);
    // After n frames an old energy still weighs 1/e, about 37 percent. At 2 seconds and 48000 Hz,
    // n is 96000; when the time or the rate is zero, 1024 frames are used to avoid dividing by
    // zero. The energies restart from zero, while the gains computed earlier stay in force.
    const double coefficient = std::exp(-1.0 / (n != 0 ? n : 1024.0));
    m_dryEnergy = m_wetEnergy = 0;
    m_dryCoefficient = m_wetCoefficient = coefficient;
    m_peakCountdown = m_timeResolution / 2;
}

qint32 TWetDryCombinerPlugin::ap_prepareProcessing(TAudioQueueContext* context)
{
    // While the flag is zero, ap_process copies its input and measures nothing, so a new run
    // begins as plain pass-through.
    m_ringReset = 0;
    if (!queue || !context)
        return OperationCancelled;
    const double speed = context->speed;
    m_speedIsOne = speed == 1.0;
    // A dry signal cannot be lined up with a wet one at another speed.
    if (!m_speedIsOne && m_mode.load() == kDry)
        m_mode.store(kWet);
    if (context->realTime) {
        // The ring is allocated here, never on the queue's blocks.
        const int channels = std::clamp(inputChannels, 1, 64);
        if (m_dryRing.ChannelCount() != channels || m_dryRing.Storage().Capacity() < kDeviceRingFrames)
            m_dryRing.Prepare(channels, kDeviceRingFrames);
        else
            m_dryRing.SetCapacity(kDeviceRingFrames);
    }
    TPlaybackSourcePlugin* source = TPlaybackSourcePlugin::Current();
    // Having no playback source is not an error: nothing is lent out, and the flag cleared above
    // keeps ap_process in pass-through.
    if (!source)
        return 0;
    if (context->spectrumMode == 2 && speed != 1.0 && speed != -1.0) {
        m_ringReset = 0;
        return SampleCountChanged;
    }
    resetMeasurement();
    // Lent only after the ring is shaped and the measurement reset. Both pointers refer to members
    // of this object, which keeps ownership, so they are valid only as long as the combiner lives.
    source->dryRing.exchange(&m_dryRing);
    source->dryRingReset.exchange(&m_ringReset);
    return 0;
}

qint32 TWetDryCombinerPlugin::ap_resetCounters(void* startRecord)
{
    // Resetting the counters repeats the whole preparation, so the measured energies start again
    // from zero too.
    TAbstractPlugin::ap_resetCounters(startRecord);
    return ap_prepareProcessing(static_cast<TAudioQueueContext*>(startRecord));
}

qint32 TWetDryCombinerPlugin::ap_afterProcessing(bool, bool)
{
    if (TPlaybackSourcePlugin* source = TPlaybackSourcePlugin::Current()) {
        // The exchanges clear the source's pointers only where they still refer to this combiner,
        // so a ring lent by another one stays in place. The expected values are locals because a
        // failed exchange writes to them.
        TChannelRing<double>* ring = &m_dryRing;
        source->dryRing.compare_exchange_strong(ring, nullptr);
        qint32* flag = &m_ringReset;
        source->dryRingReset.compare_exchange_strong(flag, nullptr);
    }
    return 0;
}

void TWetDryCombinerPlugin::measure(double* const* wet, qint32 frames)
{
    // Held for the whole block, so ComputeLoudnessCorrection cannot read or clear the values
    // halfway through the update.
    const std::lock_guard lock(m_lock);
    const qint32 channels = inputChannels;
    for (qint32 j = 0; j < frames; ++j) {
        double sum = 0;
        double largest = 0;
        for (qint32 c = 0; c < channels; ++c) {
            const double square = wet[c][j] * wet[c][j];
            // The energy adds up the channels, while the peak takes the loudest one. Samples of
            // 0.3 and 0.4 give a sum of 0.25 and a largest square of 0.16.
            sum += square;
            largest = std::max(largest, square);
        }
        Accumulate(sum, largest, m_wetCoefficient, m_wetEnergy, m_wetPeak);
    }
    // The dry frames are looked at, not taken: only the dry mode takes them out of the ring.
    const qint32 count = std::min(frames, m_dryRing.Fill());
    const qint32 capacity = m_dryRing.Capacity();
    // Starts at the oldest unread frame and wraps at the end of the ring: with a capacity of
    // 192000, index 191999 is followed by 0. If the ring holds 300 frames for a block of 512, only
    // those 300 enter the dry measurement.
    qint32 index = m_dryRing.ReadIndex();
    const TChannelBuffers<double>& storage = m_dryRing.Storage();
    for (qint32 j = 0; j < count; ++j) {
        double sum = 0;
        double largest = 0;
        for (qint32 c = 0; c < channels; ++c) {
            const double sample = storage[c][index];
            sum += sample * sample;
            largest = std::max(largest, sample * sample);
        }
        Accumulate(sum, largest, m_dryCoefficient, m_dryEnergy, m_dryPeak);
        if (++index == capacity)
            index = 0;
    }
}

// The caller must hold m_lock, since the two measured gains are plain doubles. A correction value
// outside the enumeration gets the RMS gain.
double TWetDryCombinerPlugin::selectedGain() const
{
    switch (m_correction.load()) {
    case kPeakMatch: return m_peakGain;
    case kManualGain: return m_manualGain.load();
    default: return m_rmsGain;
    }
}

qint32 TWetDryCombinerPlugin::ap_process(TAudioQueueBlock* block)
{
    // TODO(audio_engine): blocks that the post-input dispatcher flags replay its history ring.
    const qint32 frames = block->frames;
    double* const* out = block->outputBuffers ? block->outputBuffers : block->inputBuffers;
    // The channel counts must match because measure() indexes the ring's storage with the queue's
    // channel numbers.
    const bool measuring = m_active.load() && m_ringReset && inputChannels == m_dryRing.ChannelCount();
    if (!measuring) {
        CopyInput(*block, inputChannels, frames);
        return frames;
    }
    // Measuring comes before any output is written: in a block processed in place, the dry signal
    // or the gain would otherwise overwrite the wet samples first.
    measure(block->inputBuffers, frames);
    const qint32 mode = m_mode.load();
    if (mode == kDry) {
        CopyInput(*block, inputChannels, frames);
        // The wet copy is laid down first and the frames from the ring are written over it.
        m_dryRing.Read(out, 0, frames, false);
    } else {
        CopyInput(*block, inputChannels, frames);
        if (mode == kWetCorrected) {
            double gain = 1.0;
            {
                // The gain is fetched once, so the whole block uses a single value and the sample
                // loop runs without the lock.
                const std::lock_guard lock(m_lock);
                gain = selectedGain();
            }
            if (gain != 1.0)
                for (qint32 c = 0; c < inputChannels; ++c)
                    for (qint32 j = 0; j < frames; ++j)
                        out[c][j] *= gain;
        }
    }
    {
        const std::lock_guard lock(m_lock);
        m_peakCountdown -= frames;
        if (m_peakCountdown <= 0) {
            m_peakCountdown = m_timeResolution / 2;
            // The finished peaks are kept as the previous ones, which gives
            // ComputeLoudnessCorrection something to use when the new window has no wet peak yet.
            m_previousDryPeak = m_dryPeak;
            m_previousWetPeak = m_wetPeak;
            m_dryPeak = m_wetPeak = 0;
        }
    }
    return frames;
}

void TWetDryCombinerPlugin::setCorrection(qint32 correction)
{
    m_correction.store(correction);
    // Computing at once means that choosing a kind also refreshes both gains and starts a new peak
    // window.
    ComputeLoudnessCorrection(this);
}

void TWetDryCombinerPlugin::setManualGainDecibels(double decibels)
{
    // The factor is ln(10) / 20, which turns decibels into an amplitude: -20 gives 0.1 and 6 gives
    // about 1.995. At 0 the gain stays exactly 1.0, for which ap_process skips the multiplication.
    double gain = 1.0;
    if (decibels <= -144.0)
        gain = 0;
    else if (decibels != 0)
        gain = std::exp(decibels * 0.11512925464970229);
    m_manualGain.store(gain);
}

void TWetDryCombinerPlugin::setTimeResolution(qint32 seconds)
{
    {
        const std::lock_guard lock(m_lock);
        // Negative times become 0, for which resetMeasurement falls back to its fixed length.
        m_timeResolution = std::max(seconds, 0);
    }
    resetMeasurement();
}

qint32 TWetDryCombinerPlugin::timeResolution() const
{
    const std::lock_guard lock(m_lock);
    return m_timeResolution;
}

double TWetDryCombinerPlugin::rmsMatchGain() const
{
    const std::lock_guard lock(m_lock);
    return m_rmsGain;
}

double TWetDryCombinerPlugin::peakMatchGain() const
{
    const std::lock_guard lock(m_lock);
    return m_peakGain;
}

void ComputeLoudnessCorrection(TWetDryCombinerPlugin* combiner)
{
    if (!combiner)
        return;
    const std::lock_guard lock(combiner->m_lock);
    double rms = 1.0;
    // Both values are squared amplitudes, so their roots are divided to get an amplitude gain: dry
    // 0.04 and wet 0.01 give 0.2 / 0.1 = 2. A silent wet signal keeps 1.0 instead of dividing by
    // zero.
    if (combiner->m_wetEnergy != 0)
        rms = std::sqrt(combiner->m_dryEnergy) / std::sqrt(combiner->m_wetEnergy);
    double peak = 1.0;
    if (combiner->m_wetPeak != 0)
        peak = std::sqrt(combiner->m_dryPeak) / std::sqrt(combiner->m_wetPeak);
    else if (combiner->m_previousWetPeak != 0)
        peak = std::sqrt(combiner->m_previousDryPeak) / std::sqrt(combiner->m_previousWetPeak);
    // The limit keeps a nearly silent wet signal from being raised without bound: a ratio of 10
    // becomes 8.
    combiner->m_rmsGain = double(float(std::min(rms, kGainLimit)));
    combiner->m_peakGain = double(float(std::min(peak, kGainLimit)));
    // Each call closes the peak window, so a second call before the next block works with the
    // peaks saved here.
    combiner->m_previousDryPeak = combiner->m_dryPeak;
    combiner->m_previousWetPeak = combiner->m_wetPeak;
    combiner->m_dryPeak = combiner->m_wetPeak = 0;
}

void SetSmartBypassActive(TWetDryCombinerPlugin* combiner, bool on)
{
    if (!combiner)
        return;
    if (on) {
        TPlaybackControl* control = TPlaybackControl::Instance();
        TAudioDeviceMediator* mediator = TAudioDeviceMediator::Existing();
        TAudioObject* playing = control && mediator && mediator->isPlaying() ? control->document.get() : nullptr;
        if (playing) {
            {
                // The lock is released before the restart, because preparing the new queue takes
                // it in resetMeasurement, possibly on another thread.
                const std::lock_guard lock(combiner->m_lock);
                combiner->m_active.store(1);
            }
            // The queue is built again with the combiner measuring from its first block.
            playing->RestartPlaybackAfter({});
        } else {
            // With no document playing, playback is stopped before the active state is set, so
            // measuring starts with the next run.
            StopPlayback();
            const std::lock_guard lock(combiner->m_lock);
            combiner->m_active.store(1);
        }
        return;
    }
    const std::lock_guard lock(combiner->m_lock);
    if (TPlaybackSourcePlugin* source = TPlaybackSourcePlugin::Current())
        source->dryRing.store(nullptr);
    // Without a source nothing feeds the ring either; off stays off.
    combiner->m_active.store(0);
}

qint32 LastSmartBypassMode()
{
    return gLastBypassMode;
}

void SetLastSmartBypassMode(qint32 mode)
{
    // Kept in the variable that the setting object writes, so the mode outlives the combiner.
    gLastBypassMode = mode;
}
