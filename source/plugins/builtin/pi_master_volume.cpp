/*
 * Applies a gain to each channel and then mixes the result according to a mode, which can also
 * change the number of channels delivered. TMasterVolumeOpcodes stores gains and mode;
 * ap_setParameter copies them into the element under its mutex, and ap_process ramps towards the
 * new gains in a work buffer before mixFilter writes the output. Insertion must record the input
 * channels and speakers before it applies the parameters, since the output count follows from
 * both. During real-time rendering the element can also register itself as the current one and
 * start the timer of the master section's interface.
 */
#include "plugins/builtin/pi_master_volume.h"

#include "audio/values/channels/speakers.h"
#include "audio_engine/ae_audio_queue_block.h"
#include "audio_engine/ae_audio_queue_context.h"
#include "audio_engine/ae_audio_queue_interface.h"
#include "audio_engine/ae_builtin_keys.h"
#include "plugins/support/pi_abstract_plugin_ui.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <cstring>

std::atomic<TMasterVolumePlugin*> TMasterVolumePlugin::s_current = nullptr;

// Parameter block

TMasterVolumeOpcodes::TMasterVolumeOpcodes() : TAbstractOpcodes(2)
{
    SetKey(BuiltInKey(EBuiltInKey::MasterSectionVolume));
}

// Copies the base part alone; Clone fills in the gains and the mode afterwards.
TMasterVolumeOpcodes::TMasterVolumeOpcodes(const TMasterVolumeOpcodes& other) : TAbstractOpcodes(other) {}

bool TMasterVolumeOpcodes::IsEffective() const
{
    if (mode != 0)
        return true;
    // Bounded by both counts, so a count larger than the stored gains does not read past them.
    const size_t n = std::min<size_t>(gainCount, gains.size());
    return std::any_of(gains.begin(), gains.begin() + qsizetype(n), [](float gain) { return gain != 1.0f; });
}

TOpcodesReference* TMasterVolumeOpcodes::Clone() const
{
    auto* copy = new TMasterVolumeOpcodes(*this);
    copy->gainCount = gainCount;
    copy->gains.assign(kMaxChannels, 1.0f);
    copy->CopyValuesFrom(Reference());
    return copy->Reference();
}

void TMasterVolumeOpcodes::CopyValuesFrom(const TOpcodesReference* source)
{
    if (!source || !source->block)
        return;
    for (qint32 i = 0; i < source->count; ++i)
        SetValue(i, source->block->GetValue(i));
    // The gains do not travel as a value: GetValue(0) returns 0 and SetValue(0) just marks a
    // change. They are therefore copied directly when the source is of this type.
    const auto* other = dynamic_cast<const TMasterVolumeOpcodes*>(source->block);
    if (other && other != this) {
        gainCount = other->gainCount;
        gains = other->gains;
    }
}

QString TMasterVolumeOpcodes::GetDisplayName(qint32 index) const
{
    if (index == 0)
        return QCoreApplication::translate("Audio", "Master gain");
    if (index == 1)
        return QCoreApplication::translate("Audio", "Mix/Filter");
    return {};
}

const char* TMasterVolumeOpcodes::GetKeyName(qint32 index) const
{
    static const char* const kNames[] = {"gain", "Mix"};
    return index == 0 || index == 1 ? kNames[index] : nullptr;
}

void TMasterVolumeOpcodes::GetParameterInfo(qint32 index, TParameterInfo* info) const
{
    if (!info)
        return;
    if (index == 0) {
        *info = {EParameterType::Bytes, 0, 0, 0, "", 0, 0, 0};
    } else if (index == 1) {
        *info = {EParameterType::RealWithText, 0, 1.0, 0.01, "", 0, 0, 0};
    }
}

double TMasterVolumeOpcodes::GetValue(qint32 index)
{
    if (!IsValidIndex(index))
        return 0.0;
    SetChanged(index, false);
    // The mode is exchanged as hundredths, so mode 6 reads as 0.06. Parameter 0 is an array and
    // has no single value.
    return index == 1 ? mode / 100.0 : 0.0;
}

void TMasterVolumeOpcodes::SetValue(qint32 index, double value)
{
    if (!IsValidIndex(index))
        return;
    SetChanged(index, true);
    if (index == 1)
        mode = RoundHalfAway(value * 100.0);
}

void TMasterVolumeOpcodes::SetData(qint32 index, const void* data, qint32 count)
{
    if (!IsValidIndex(index))
        return;
    SetChanged(index, true);
    if (index != 0 || !data)
        return;
    // The count is in floats, not bytes. With a count of 0 the gains become empty, and GetData
    // then answers 1.0 for each channel.
    const qint32 n = std::clamp(count, 0, kMaxChannels);
    gains.assign(size_t(n), 1.0f);
    std::memcpy(gains.data(), data, sizeof(float) * size_t(n));
    gainCount = quint32(n);
}

void TMasterVolumeOpcodes::GetData(qint32 index, void* buffer, qint32 count)
{
    if (!IsValidIndex(index) || !buffer)
        return;
    SetChanged(index, false);
    if (index == 1) {
        const char* text = ModeText(mode);
        const size_t length = std::strlen(text);
        if (count > 0) {
            const size_t n = std::min(length, size_t(count) - 1);
            std::memcpy(buffer, text, n);
            static_cast<char*>(buffer)[n] = '\0';
        }
        return;
    }
    auto* out = static_cast<float*>(buffer);
    // Stored gains repeat when more are asked for: 0.5 and 0.8 fill six channels as 0.5, 0.8, 0.5,
    // 0.8, 0.5, 0.8.
    for (qint32 k = 0; k < count; ++k)
        out[k] = gains.empty() ? 1.0f : gains[size_t(k) % gains.size()];
}

// Describes the gain array as elements of 4 bytes, the size of a float. The mode has no binary
// data, so it returns 0 and leaves the outputs untouched.
qint32 TMasterVolumeOpcodes::GetDataSize(qint32 index, qint32* count, qint32* size)
{
    if (index != 0 || !count || !size)
        return 0;
    *count = qint32(gainCount);
    *size = 4;
    return 1;
}

const char* TMasterVolumeOpcodes::ModeText(qint32 mode)
{
    switch (mode) {
    case 1: return " MONO ";
    case 2: return " LEFT ";
    case 3: return " RIGHT ";
    case 4: return " MID ";
    case 5: return " SIDE ";
    case 6: return "STEREO";
    case 11: return " MONO INV ";
    default: return "  OFF  ";
    }
}

// Element

TMasterVolumePlugin::TMasterVolumePlugin(IAudioQueue* ownerQueue, const TOpcodesReference* initial, quint64 serial)
    : TAbstractPlugin(BuiltInKey(EBuiltInKey::MasterSectionVolume), ownerQueue, 0, -1, serial),
      m_opcodes(new TMasterVolumeOpcodes)
{
    parameters = m_opcodes;
    if (initial)
        m_opcodes->CopyValuesFrom(initial);
}

TMasterVolumePlugin::~TMasterVolumePlugin()
{
    // The exchange writes the stored pointer into its first argument when it fails, hence the
    // local copy. It clears the registration only if this element still holds it, so another one's
    // stays.
    TMasterVolumePlugin* self = this;
    s_current.compare_exchange_strong(self, nullptr);
    // The reference's link lives in the parameter block, which goes now.
    parameters = nullptr;
    reference.parameterLink = nullptr;
    delete m_opcodes;
}

TPluginReference* TMasterVolumePlugin::Create(IAudioQueue* queue, TOpcodesReference* initial, quint64 serial)
{
    return (new TMasterVolumePlugin(queue, initial, serial))->Reference();
}

TOpcodesReference* TMasterVolumePlugin::CreateOpcodes()
{
    return (new TMasterVolumeOpcodes)->Reference();
}

qint32 TMasterVolumePlugin::ap_insertInQueue(qint32* sampleRate, qint32* channelCount, TSpeakerMap* speakerMap)
{
    m_inputSpeakers = *speakerMap;
    outputSampleRate = *sampleRate;
    inputChannels = *channelCount;
    // Starts equal to the input, so that checkOutputChannels, reached through ap_setParameter
    // below, compares against this stream and not an earlier one.
    outputChannels = *channelCount;
    m_targetGains.assign(TMasterVolumeOpcodes::kMaxChannels, 1.0f);
    // The stored parameters decide the mode, and with it the channels that this insertion delivers.
    m_opcodes->SetMode(SelectAll);
    ap_setParameter(m_opcodes->Reference());
    // The master section follows the channels that reach its faders.
    if (TAbstractPluginUi* ui = TAbstractPluginUi::FindForElement(reference.serial))
        ui->aui_setChannelConfiguration(*sampleRate, inputChannels, m_inputSpeakers);
    *channelCount = outputChannels;
    // The speaker map is replaced only when the count changes; a six-channel stream in mode 6
    // leaves as left and right.
    if (outputChannels != inputChannels)
        *speakerMap = outputChannels == 2 ? TSpeakerMap{ESpeaker::L, ESpeaker::R} : TSpeakerMap{ESpeaker::Mono};
    return 0;
}

// Mode 0 keeps the input count, mode 6 delivers two channels and the others one. Switching a
// stereo stream from 0 to 2 thus changes the count from 2 to 1, and an inserted element asks the
// queue to rearrange.
void TMasterVolumePlugin::checkOutputChannels()
{
    qint32 wanted = inputChannels;
    if (m_mode == 6)
        wanted = 2;
    else if (m_mode != 0)
        wanted = 1;
    if (wanted == outputChannels)
        return;
    outputChannels = wanted;
    // During an insertion the queue takes the new count from the insertion itself.
    if (inserted && queue) {
        reinsertRequested = true;
        queue->queueRequest(EAudioQueueRequest::Rearrange);
    }
}

void TMasterVolumePlugin::ap_setParameter(TOpcodesReference* reference)
{
    if (!reference || !reference->block)
        return;
    TAbstractOpcodes* block = reference->block;
    if (block->IsSelected(0)) {
        QMutexLocker lock(&m_parameterMutex);
        // At least two gains are taken, so a mono stream still keeps a left and right pair. The
        // remaining entries stay at 1.0.
        const qint32 size = std::max({2, inputChannels, outputChannels});
        m_targetGains.assign(size_t(std::max(size, TMasterVolumeOpcodes::kMaxChannels)), 1.0f);
        block->GetData(0, m_targetGains.data(), size);
        // The element's own block is not written back to itself, as during insertion, when it is
        // the source.
        if (block != m_opcodes)
            m_opcodes->SetData(0, m_targetGains.data(), size);
    }
    if (block->IsSelected(1)) {
        QMutexLocker lock(&m_parameterMutex);
        m_mode = RoundHalfAway(block->GetValue(1) * 100.0);
        m_opcodes->SetValue(1, m_mode / 100.0);
    }
    // Runs after the mutex has been released, so the request to the queue is made without holding
    // it.
    checkOutputChannels();
}

void TMasterVolumePlugin::ap_getParameter(TOpcodesReference* reference)
{
    if (!reference || !reference->block)
        return;
    TAbstractOpcodes* block = reference->block;
    QMutexLocker lock(&m_parameterMutex);
    if (block->IsSelectedForReadBack(0)) {
        // Returns at least a pair where that many are stored, matching the minimum that
        // ap_setParameter takes.
        const qint32 count = std::min<qint32>(qint32(m_targetGains.size()), std::max(inputChannels, 2));
        block->SetData(0, m_targetGains.data(), count);
    }
    if (block->IsSelectedForReadBack(1))
        block->SetValue(1, m_mode / 100.0);
}

// Reuses the buffer while the channel count matches and the frames fit. Otherwise it asks for
// extra frames, so that slightly longer blocks later need no new allocation.
void TMasterVolumePlugin::sizeWorkBuffers(qint32 channels, qint32 frames)
{
    if (m_work.ChannelCount() == channels && frames <= m_work.Capacity()) {
        m_work.SetFrameCount(frames, false);
    } else {
        m_work.SetSize(channels, frames + m_extraFrames);
    }
    m_workFrames = frames;
}

qint32 TMasterVolumePlugin::ap_prepareProcessing(TAudioQueueContext* context)
{
    const bool realTime = context && context->realTime;
    if (realTime)
        sizeWorkBuffers(TMasterVolumeOpcodes::kMaxChannels, 8192);
    // The real-time flag already includes the null test, so the context is read here only when
    // there is one.
    const bool registers = realTime && context->rendering && (context->flag6 || !context->linked);
    m_registered = registers;
    if (registers) {
        peakMetering = true;
        s_current.store(this, std::memory_order_release);
        // Queued, so the timer starts in the interface's own thread and the caller does not wait
        // for it.
        if (TAbstractPluginUi* ui = TAbstractPluginUi::MasterSectionUi())
            QMetaObject::invokeMethod(
                ui, [ui] { ui->aui_startTimer(); }, Qt::QueuedConnection);
    } else {
        TMasterVolumePlugin* self = this;
        s_current.compare_exchange_strong(self, nullptr);
    }
    QMutexLocker lock(&m_parameterMutex);
    m_currentGains.assign(TMasterVolumeOpcodes::kMaxChannels, 1.0f);
    const size_t n = std::min<size_t>(m_targetGains.size(), TMasterVolumeOpcodes::kMaxChannels);
    // Starts at the target gains, so the first block plays at the set level instead of ramping up
    // or down to it.
    std::copy_n(m_targetGains.begin(), n, m_currentGains.begin());
    return 0;
}

qint32 TMasterVolumePlugin::ap_afterProcessing(bool, bool)
{
    // An element that did not register must not stop the timer, which may be serving another one.
    if (!m_registered)
        return 0;
    m_registered = false;
    TMasterVolumePlugin* self = this;
    s_current.compare_exchange_strong(self, nullptr);
    if (TAbstractPluginUi* ui = TAbstractPluginUi::MasterSectionUi())
        QMetaObject::invokeMethod(
            ui, [ui] { ui->aui_stopTimer(); }, Qt::QueuedConnection);
    return 0;
}

qint32 TMasterVolumePlugin::ap_process(TAudioQueueBlock* block)
{
    const qint32 frames = block->frames;
    if (m_work.ChannelCount() != inputChannels || frames > m_work.Capacity() || m_work.ChannelCount() == 0)
        sizeWorkBuffers(std::max(inputChannels, 1), frames);
    else if (frames != m_workFrames)
        sizeWorkBuffers(inputChannels, frames);
    if (bypassed)
        return frames;
    QMutexLocker lock(&m_parameterMutex);
    // Covers a block that arrives before ap_prepareProcessing has filled the gains.
    if (m_currentGains.size() < TMasterVolumeOpcodes::kMaxChannels)
        m_currentGains.resize(TMasterVolumeOpcodes::kMaxChannels, 1.0f);
    double* const* in = block->inputBuffers;
    double* const* out = block->outputBuffers ? block->outputBuffers : block->inputBuffers;
    for (qint32 c = 0; c < inputChannels; ++c) {
        const float target = size_t(c) < m_targetGains.size() ? m_targetGains[size_t(c)] : 1.0f;
        float& current = m_currentGains[size_t(c)];
        // An empty block takes over the target at once; the ramp below would divide by zero.
        if (frames <= 0) {
            current = target;
            continue;
        }
        // Gains go into the work buffer because the output may be the input itself, and mixing
        // needs each source channel intact.
        double* work = m_work[c];
        if (target != current) {
            // Spreads a change over the block to avoid a click: from 1.0 to 0.5 in four frames
            // gives 0.875, 0.75, 0.625 and 0.5.
            const float step = (target - current) / float(frames);
            float gain = current;
            for (qint32 j = 0; j < frames; ++j) {
                gain += step;
                work[j] = double(gain) * in[c][j];
            }
            // Set to the exact target, so rounding in the summed steps does not carry over and the
            // next block takes a constant path.
            current = target;
        } else if (target != 1.0f) {
            for (qint32 j = 0; j < frames; ++j)
                work[j] = in[c][j] * double(target);
        } else {
            std::memcpy(work, in[c], sizeof(double) * size_t(frames));
        }
    }
    if (frames > 0)
        mixFilter(out, frames);
    return frames;
}

// Reads the gained channels from the work buffer and writes the output. The caller holds the
// parameter mutex, so the mode cannot change midway.
void TMasterVolumePlugin::mixFilter(double* const* out, qint32 frames)
{
    const qint32 n = inputChannels;
    const qint32 outCount = outputChannels;
    const size_t bytes = sizeof(double) * size_t(frames);
    auto copyThrough = [&] {
        for (qint32 k = 0; k < outCount && k < n; ++k)
            std::memcpy(out[k], m_work[k], bytes);
    };
    if (m_mode == 0 || n == 1) {
        copyThrough();
        return;
    }
    if (n == 2) {
        const double* l = m_work[0];
        const double* r = m_work[1];
        double* o = out[0];
        // With left 0.8 and right 0.4, modes 1 and 4 give 0.6 and mode 5 gives 0.2. Mode 11 takes
        // the difference without halving, 0.4, so it can reach twice the input level. Mode 6 falls
        // to the default, as the stream is already stereo.
        switch (m_mode) {
        case 1:
        case 4:
            for (qint32 j = 0; j < frames; ++j)
                o[j] = (l[j] + r[j]) * 0.5;
            break;
        case 2: std::memcpy(o, l, bytes); break;
        case 3: std::memcpy(o, r, bytes); break;
        case 5:
            for (qint32 j = 0; j < frames; ++j)
                o[j] = (l[j] - r[j]) * 0.5;
            break;
        case 11:
            for (qint32 j = 0; j < frames; ++j)
                o[j] = l[j] - r[j];
            break;
        default: copyThrough(); return;
        }
        if (outCount == 2)
            std::memcpy(out[1], o, bytes);
        return;
    }
    if (m_mode == 1) {
        double* o = out[0];
        std::memcpy(o, m_work[0], bytes);
        for (qint32 k = 1; k < n; ++k)
            for (qint32 j = 0; j < frames; ++j)
                o[j] += m_work[k][j];
        // Averages instead of summing: six channels at 0.6 come out at 0.6, not 3.6.
        const double factor = 1.0 / n;
        if (factor != 1.0)
            for (qint32 j = 0; j < frames; ++j)
                o[j] *= factor;
        if (outCount == 2)
            std::memcpy(out[1], o, bytes);
        for (qint32 k = 2; k < outCount; ++k)
            std::memset(out[k], 0, bytes);
        return;
    }
    if (m_mode == 6) {
        foldDownToStereo(out, frames);
        return;
    }
    copyThrough();
}

// Averages the channels of each side; a speaker that belongs to both sides feeds both. With two
// left channels and two shared ones, the left output has four contributors and is scaled by 0.25.
// Both outputs must exist, which mode 6 ensures by asking for two channels.
void TMasterVolumePlugin::foldDownToStereo(double* const* out, qint32 frames)
{
    const size_t bytes = sizeof(double) * size_t(frames);
    int contributors[2] = {0, 0};
    for (qint32 k = 0; k < inputChannels; ++k) {
        const ESpeakerSide side = GetSpeakerSide(m_inputSpeakers[k]);
        for (int o = 0; o < 2; ++o) {
            const bool feeds = side == ESpeakerSide::Both || (o == 0 && side == ESpeakerSide::Left) ||
                               (o == 1 && side == ESpeakerSide::Right);
            if (!feeds)
                continue;
            // The first contributor overwrites and later ones add, so the outputs need no clearing
            // beforehand.
            if (contributors[o]++ == 0)
                std::memcpy(out[o], m_work[k], bytes);
            else
                for (qint32 j = 0; j < frames; ++j)
                    out[o][j] += m_work[k][j];
        }
    }
    for (int o = 0; o < 2 && o < outputChannels; ++o) {
        // A side that no speaker feeds was not written above and would keep old samples; it also
        // has no count to divide by.
        if (contributors[o] == 0) {
            std::memset(out[o], 0, bytes);
            continue;
        }
        const double factor = 1.0 / contributors[o];
        if (factor != 1.0)
            for (qint32 j = 0; j < frames; ++j)
                out[o][j] *= factor;
    }
    for (qint32 k = 2; k < outputChannels; ++k)
        std::memset(out[k], 0, bytes);
}
