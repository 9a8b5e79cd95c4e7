/*
 * Changes the length and pitch of streaming audio with the Rubber Band library. The parameter
 * class keeps the factors and modes behind an indexed interface; the element owns one such set and
 * builds its stretcher from it when a media-streaming run is prepared. A block is then narrowed to
 * float, gathered in a FIFO, fed to the stretcher in the amounts it asks for and read back in
 * fixed chunks. Insertion must come before prepare, which reads the rate and channel count stored
 * there. Blocks pass unchanged unless the latest prepare ran to its end.
 */
#include "plugins/builtin/pi_time_stretch.h"

#include "audio_engine/ae_audio_queue_block.h"
#include "audio_engine/ae_audio_queue_context.h"
#include "audio_engine/ae_audio_queue_interface.h"
#include "audio_engine/ae_builtin_keys.h"
#include "audio_engine/ae_engine_error.h"
#include "audio_engine/ae_plugin_reference.h"

#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr qint32 kMediaStreaming = 2;
constexpr qint32 kLiveStreaming = 3;
constexpr qint32 kPrepareFailed = 1002;
constexpr qint32 kBlockTooSmall = -1009;

struct TParameterRow {
    const char* key;
    const char* name;
    EParameterType type;
    double minimum;
    double maximum;
    const char* unit;
};

// The rows stand in the order of EParameter, because the methods index the table with the
// parameter number. The limits are only reported through GetParameterInfo; SetValue does not clamp
// to them.
const TParameterRow kRows[TTimeStretchOpcodes::kCount] = {
    {"TimeFactor", "Time Factor", EParameterType::Double, -0.25, 4.0, "%"},
    {"PitchFactor", "Pitch Factor", EParameterType::Double, -0.25, 4.0, "%"},
    {"Formants", "Preserve Formants", EParameterType::Real, 0, 1, ""},
    {"Engine", "Engine", EParameterType::Integer, 0, 2, ""},
    {"Mode", "Mode", EParameterType::Integer, 0, 3, ""},
    {"DiracMode", "ZTX Mode", EParameterType::Real, 0, 1, ""},
    {"Quality", "Quality Mode", EParameterType::Real, 0, 2, ""},
    {"ZPlaneAlgo", "ZPlane Algorithm", EParameterType::Real, 0, 4, ""},
    {"ZPlaneAccuracy", "ZPlane Accuracy", EParameterType::Real, 0, 2, ""},
};

// The result is a reference, so the null key for variants other than 0 and 1 lives in a static
// object that outlives the call.
const TPluginKey& KeyForVariant(qint32 variant)
{
    static const TPluginKey none = TPluginKey::Null();
    if (variant == 0)
        return BuiltInKey(EBuiltInKey::TimeStretch);
    if (variant == 1)
        return BuiltInKey(EBuiltInKey::PitchCorrection);
    return none;
}

/// The stretch engine's options for an algorithm number: 0 multi-purpose, 1 fast preview, 3 monophonic material,
/// 4 speech.
RubberBand::RubberBandStretcher::Options OptionsForAlgorithm(qint32 algorithm, bool formants)
{
    using S = RubberBand::RubberBandStretcher;
    // Real-time mode accepts input piece by piece without a study pass beforehand, which streaming
    // needs. Threading is off, so the work stays on the calling thread. The options are bit flags
    // that the switch adds to this base; number 2 and unknown numbers take the default case.
    S::Options options = S::OptionProcessRealTime | S::OptionThreadingNever | S::OptionEngineFaster;
    switch (algorithm) {
    case 1: options |= S::OptionWindowShort | S::OptionPitchHighSpeed; break;
    case 3: options |= S::OptionChannelsApart | S::OptionPitchHighQuality; break;
    case 4: options |= S::OptionWindowShort | S::OptionTransientsSmooth | S::OptionPitchHighConsistency; break;
    default: options |= S::OptionPitchHighConsistency; break;
    }
    if (formants)
        options |= S::OptionFormantPreserved;
    return options;
}

/// Gives float buffers the shape, keeping what they hold; added frames become silence.
void Grow(TChannelBuffers<float>& buffers, qint32 channels, qint32 frames)
{
    // Buffers that are large enough stay as they are, so ap_process can call this for each block
    // and seldom allocates. With 2 channels of 2048 frames, a request for 1024 frames changes
    // nothing, while one for 3000 enlarges them to 3000.
    if (buffers.ChannelCount() == channels && buffers.FrameCount() >= frames)
        return;
    buffers.SetSize(channels, std::max(frames, buffers.ChannelCount() == channels ? buffers.FrameCount() : 0),
                    EBufferClear::Added);
}

} // namespace

// Parameters

TTimeStretchOpcodes::TTimeStretchOpcodes(qint32 variant) : TAbstractOpcodes(kCount)
{
    SetKey(KeyForVariant(variant));
    SetValue(TimeFactor, 1.0);
    SetValue(PitchFactor, 1.0);
    SetValue(Formants, 0.0);
    SetValue(Engine, 0.0);
    // Clone picks the key from this value again, so the mode has to hold the variant.
    SetValue(Mode, variant);
    SetValue(ZtxMode, 0.0);
    SetValue(Quality, 1.0);
    SetValue(Algorithm, 0.0);
    SetValue(Accuracy, 0.0);
}

// The values travel through GetValue and SetValue, so cloning clears the changed marks of this
// object and sets those of the copy, although the method is const.
TOpcodesReference* TTimeStretchOpcodes::Clone() const
{
    auto* copy = new TTimeStretchOpcodes(*this);
    copy->SetKey(KeyForVariant(mode));
    copy->CopyValuesFrom(const_cast<TTimeStretchOpcodes*>(this)->Reference());
    return copy->Reference();
}

void TTimeStretchOpcodes::CopyValuesFrom(const TOpcodesReference* source)
{
    if (!source || !source->block)
        return;
    // A source with more parameters does no harm, since SetValue ignores indexes outside its
    // range; with fewer, the remaining values stay as they were.
    for (qint32 i = 0; i < source->count; ++i)
        SetValue(i, source->block->GetValue(i));
}

QString TTimeStretchOpcodes::GetDisplayName(qint32 index) const
{
    return IsParameterActive(index) ? QString::fromLatin1(kRows[index].name) : QString();
}

const char* TTimeStretchOpcodes::GetKeyName(qint32 index) const
{
    return IsParameterActive(index) ? kRows[index].key : nullptr;
}

void TTimeStretchOpcodes::GetParameterInfo(qint32 index, TParameterInfo* info) const
{
    if (!info || !IsParameterActive(index))
        return;
    const TParameterRow& row = kRows[index];
    info->type = row.type;
    info->minimum = row.minimum;
    info->maximum = row.maximum;
    // The float constant widened to double is not exactly 0.001, so an equality test against 0.001
    // fails.
    info->step = index <= PitchFactor ? double(0.001f) : 1.0;
    info->unit = row.unit;
}

double TTimeStretchOpcodes::GetValue(qint32 index)
{
    if (!IsParameterActive(index))
        return 0.0;
    // Reading a value also clears its changed mark, so even a caller that only looks at it uses
    // the mark up.
    SetChanged(index, false);
    switch (index) {
    case TimeFactor: return timeFactor;
    case PitchFactor: return pitchFactor;
    case Formants: return preserveFormants ? 1.0 : 0.0;
    case Engine: return engine;
    case Mode: return mode;
    case ZtxMode: return ztxMode;
    case Quality: return qualityMode;
    case Algorithm: return algorithm;
    default: return accuracy;
    }
}

void TTimeStretchOpcodes::SetValue(qint32 index, double value)
{
    if (!IsParameterActive(index))
        return;
    SetChanged(index, true);
    switch (index) {
    case TimeFactor: timeFactor = value; break;
    case PitchFactor: pitchFactor = value; break;
    case Formants: preserveFormants = value != 0.0; break;
    case Engine: engine = qint32(value); break;
    case Mode: mode = qint32(value); break;
    // Converting a negative double straight to an unsigned type is undefined in C++. By way of
    // qint64 it wraps instead: -1.0 becomes 4294967295.
    case ZtxMode: ztxMode = quint32(qint64(value)); break;
    case Quality: qualityMode = quint32(qint64(value)); break;
    case Algorithm: algorithm = qint32(value); break;
    default: accuracy = qint32(value); break;
    }
}

// Element

TTimeStretchPlugin::TTimeStretchPlugin(IAudioQueue* ownerQueue, qint32 variant, const TOpcodesReference* initial,
                                       quint64 serial)
    : TAbstractPlugin(KeyForVariant(variant), ownerQueue, 0, -1, serial), m_opcodes(new TTimeStretchOpcodes(variant))
{
    kind = EPluginKind::Processor;
    parameters = m_opcodes;
    if (initial)
        m_opcodes->CopyValuesFrom(initial);
}

// Defined here because the unique_ptr of the header can delete the stretcher only where its type
// is complete. The links to the parameters are cleared before the delete, so that they do not
// point to a dead object while the base destructor runs.
TTimeStretchPlugin::~TTimeStretchPlugin()
{
    DestroyStretcher();
    parameters = nullptr;
    reference.parameterLink = nullptr;
    delete m_opcodes;
}

TPluginReference* TTimeStretchPlugin::CreateTimeStretch(IAudioQueue* queue, TOpcodesReference* initial, quint64 serial)
{
    return (new TTimeStretchPlugin(queue, 0, initial, serial))->Reference();
}

TPluginReference* TTimeStretchPlugin::CreatePitchCorrection(IAudioQueue* queue, TOpcodesReference* initial,
                                                            quint64 serial)
{
    return (new TTimeStretchPlugin(queue, 1, initial, serial))->Reference();
}

TOpcodesReference* TTimeStretchPlugin::CreateTimeStretchOpcodes()
{
    return (new TTimeStretchOpcodes(0))->Reference();
}

TOpcodesReference* TTimeStretchPlugin::CreatePitchCorrectionOpcodes()
{
    return (new TTimeStretchOpcodes(1))->Reference();
}

double TTimeStretchPlugin::MinimumCombinedFactor(double timeFactor, double pitchFactor)
{
    auto fold = [](double factor) { return factor > 1.0 ? 1.0 / factor : factor; };
    return double(qint64(fold(timeFactor) * fold(pitchFactor) * 100.0)) / 100.0;
}

// The rate and channel count are stored but not altered for the caller: stretching changes the
// number of frames, not the format.
qint32 TTimeStretchPlugin::ap_insertInQueue(qint32* sampleRate, qint32* channelCount, TSpeakerMap*)
{
    outputSampleRate = *sampleRate;
    inputChannels = outputChannels = *channelCount;
    return 0;
}

void TTimeStretchPlugin::DestroyStretcher()
{
    m_stretcher.reset();
}

qint32 TTimeStretchPlugin::ap_prepareProcessing(TAudioQueueContext* context)
{
    // Cleared first and set again only at the end, so that each early return, with or without an
    // error, leaves ap_process copying its input.
    m_prepared = false;
    if (!context || context->action != kMediaStreaming)
        return 0;
    TTimeStretchOpcodes& opcodes = *m_opcodes;
    if (const qint32 slot = context->speedProcessing; slot != 0) {
        config = TAutoSetting_PlaybackSpeed::Instance().CopyForSelection(slot);
        if (!config.doTimeStretch || config.speedFactor == 1.0)
            return 0;
        // The preset overwrites the element's own parameters. At speed 1.25 the time factor is
        // 0.8, so 10 seconds last 8; the pitch factor is 1.0 with constant pitch, or else 1.25,
        // which raises the pitch along with the speed as on a faster tape.
        opcodes.pitchFactor = config.keepConstantPitch ? 1.0 : config.speedFactor;
        opcodes.timeFactor = 1.0 / config.speedFactor;
        opcodes.engine = 0;
        opcodes.algorithm = config.algorithm;
        opcodes.accuracy = 0;
        context->speed = config.speedFactor;
    }
    DestroyStretcher();
    m_effectiveTimeFactor = opcodes.timeFactor;
    const qint32 rate = outputSampleRate;
    const qint32 channels = inputChannels;
    if (rate < 8000)
        return kPrepareFailed;
    if (opcodes.engine == 0) {
        const double minimum = MinimumCombinedFactor(opcodes.timeFactor, opcodes.pitchFactor);
        if (minimum <= 0.0 || rate > 384000 || channels < 1 || channels > 48 || opcodes.timeFactor <= 0.0 ||
            opcodes.pitchFactor <= 0.0)
            return kPrepareFailed;
        m_stretcher = std::make_unique<RubberBand::RubberBandStretcher>(
            size_t(rate), size_t(channels), OptionsForAlgorithm(opcodes.algorithm, opcodes.preserveFormants),
            opcodes.timeFactor, opcodes.pitchFactor);
        // Rubber Band wants this limit before the first call of process.
        m_stretcher->setMaxProcessSize(kStretchBlock * 2);
    }
    m_blockSize = std::max(maxBlockFrames, kStretchBlock);
    Grow(m_scratch, channels, m_blockSize);
    // ap_process and FeedStretcher write one pointer per channel into these arrays without
    // resizing them, so they must be sized to the channel count here.
    m_outputs.assign(size_t(channels), nullptr);
    m_fifoPointers.assign(size_t(channels), nullptr);
    m_stretchedPointers.assign(size_t(channels), nullptr);
    if (m_stretcher) {
        Grow(m_fifo, channels, kStretchBlock * 4);
        m_fifoFill = 0;
        Grow(m_stretched, channels, kStretchBlock);
    }
    m_prepared = true;
    m_framesIn = m_framesOut = 0;
    return 0;
}

// The start record must be the queue's context, as the cast is unchecked. Preparing again replaces
// the stretcher and empties the FIFO, so no audio from before the restart is heard.
qint32 TTimeStretchPlugin::ap_resetCounters(void* startRecord)
{
    TAbstractPlugin::ap_resetCounters(startRecord);
    return ap_prepareProcessing(static_cast<TAudioQueueContext*>(startRecord));
}

qint32 TTimeStretchPlugin::InputNeed() const
{
    // The stretcher may ask for 0 frames. The minimum of 1 makes each round of the feeding loop
    // use up input; with 0 the loop would go on even with an empty FIFO.
    return std::max<qint32>(qint32(m_stretcher->getSamplesRequired()), 1);
}

void TTimeStretchPlugin::FeedStretcher(qint32 need)
{
    const qint32 channels = inputChannels;
    for (qint32 c = 0; c < channels; ++c)
        m_fifoPointers[size_t(c)] = m_fifo[c];
    // The last argument says that more input follows.
    m_stretcher->process(m_fifoPointers.data(), size_t(need), false);
    // Source and target can overlap, which memmove allows and memcpy does not. With 700 frames
    // held and 512 used, the last 188 move to the front.
    for (qint32 c = 0; c < channels; ++c)
        std::memmove(m_fifo[c], m_fifo[c] + need, size_t(m_fifoFill - need) * sizeof(float));
    m_fifoFill -= need;
}

qint32 TTimeStretchPlugin::ap_process(TAudioQueueBlock* block)
{
    const qint32 frames = block->frames;
    const qint32 channels = inputChannels;
    if (!m_prepared) {
        if (block->outputBuffers)
            for (qint32 c = 0; c < channels; ++c)
                if (block->outputBuffers[c] != block->inputBuffers[c])
                    std::memcpy(block->outputBuffers[c], block->inputBuffers[c], size_t(frames) * sizeof(double));
        return frames;
    }
    Grow(m_scratch, channels, frames);
    for (qint32 c = 0; c < channels; ++c)
        if (const double* input = block->inputBuffers[c])
            for (qint32 i = 0; i < frames; ++i)
                m_scratch[c][i] = float(input[i]);
    if (!m_stretcher) {
        block->frames = 0;
        return 0;
    }
    // The frames left from earlier blocks must survive the growth, because the new ones are
    // appended behind them.
    Grow(m_fifo, channels, m_fifoFill + frames);
    for (qint32 c = 0; c < channels; ++c)
        std::memcpy(m_fifo[c] + m_fifoFill, m_scratch[c], size_t(frames) * sizeof(float));
    m_fifoFill += frames;
    m_framesIn += frames;

    for (qint32 need = InputNeed(); m_fifoFill >= need; need = InputNeed())
        FeedStretcher(need);
    qint32 produced = 0;
    for (qint32 c = 0; c < channels; ++c)
        m_stretchedPointers[size_t(c)] = m_stretched[c];
    // Only whole chunks are taken. With 1300 frames available, two chunks give 1024 and 276 wait
    // in the stretcher for a later block, so a call may well return 0 frames.
    while (m_stretcher->available() >= kStretchBlock) {
        m_stretcher->retrieve(m_stretchedPointers.data(), size_t(kStretchBlock));
        const qint32 total = produced + kStretchBlock;
        if (total > block->frameCapacity) {
            // In this buffer mode the block is not enlarged, and output beyond its capacity ends
            // the call with an error.
            if (block->bufferMode == 0)
                return kBlockTooSmall;
            block->SizeBuffers(std::max(channels, block->channelCapacity), total, EBufferClear::None);
            block->frameCapacity = total;
        }
        for (qint32 c = 0; c < channels; ++c) {
            // Without separate output buffers the result overwrites the input, which is possible
            // because the input was copied to the FIFO before.
            double* const* target = block->outputBuffers ? block->outputBuffers : block->inputBuffers;
            m_outputs[size_t(c)] = target[c] + produced;
            for (qint32 i = 0; i < kStretchBlock; ++i)
                m_outputs[size_t(c)][i] = double(m_stretched[c][i]);
        }
        m_framesOut += kStretchBlock;
        produced = total;
    }
    block->frames = produced;
    return produced;
}

qint32 TTimeStretchPlugin::ap_finalizeProcessingPass(qint32, qint32)
{
    if (!m_stretcher)
        return 0;
    if (queue) {
        TAudioQueueContext* context = nullptr;
        queue->queueRequest(EAudioQueueRequest::GetContext, &context);
        if (context && context->action == kLiveStreaming)
            return 0;
    }
    // TODO(audio_engine): drain trunc(frames in x effective time factor) - frames out frames through the queue's
    // request that streams an element's extra output through the rest of the chain, once the queue offers it.
    return 0;
}

qint32 TTimeStretchPlugin::ap_afterProcessing(bool, bool)
{
    DestroyStretcher();
    return 0;
}

qint32 TTimeStretchPlugin::ap_removedFromQueue()
{
    DestroyStretcher();
    return 0;
}

// The inverse of the time factor, so 0.8 gives 1.25; a factor of 0 gives 1.0 instead of a division
// by zero.
double TTimeStretchPlugin::ap_getTimeRatio()
{
    return m_opcodes && m_opcodes->timeFactor != 0.0 ? 1.0 / m_opcodes->timeFactor : 1.0;
}
