/*
 * Drops quiet passages by measuring a smoothed level for every frame and sending the frame either
 * into a delay or, while skipping, into a ring of dropped frames. The delay holds back its newest
 * window so that a join can still be shaped: the held tail is faded down when a skip begins, and
 * the latest dropped frames are faded up over it when sound returns. ap_prepareProcessing sets the
 * window, thresholds and buffers that ap_process relies on; if it declines the stream, blocks pass
 * through. An active block may return fewer frames than it received.
 */
#include "plugins/builtin/pi_audio_skipper.h"

#include "audio_engine/ae_audio_queue_block.h"
#include "audio_engine/ae_audio_queue_context.h"
#include "audio_engine/ae_audio_queue_interface.h"
#include "audio_engine/ae_builtin_keys.h"
#include "audio_engine/ae_plugin_reference.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr qint32 kMediaStreaming = 2;

/// Gives the buffers the shape without clearing; allocates only when the shape grows past what they hold.
void SizeBuffers(TChannelBuffers<double>& buffers, qint32 channels, qint32 frames)
{
    // The frame count must match exactly even when memory is reused, because ap_process takes it
    // as the fill at which the delay is flushed.
    if (buffers.ChannelCount() == channels && buffers.Capacity() >= frames) {
        if (buffers.FrameCount() != frames)
            buffers.SetLength(frames);
        return;
    }
    buffers.SetSize(channels, frames);
}

} // namespace

const TPluginKey& TAudioSkipperPlugin::Key()
{
    return BuiltInKey(EBuiltInKey::AudioSkipper);
}

TPluginReference* TAudioSkipperPlugin::Create(IAudioQueue* queue)
{
    return (new TAudioSkipperPlugin(queue, TAbstractPlugin::NextSerial()))->Reference();
}

void TAudioSkipperPlugin::Register()
{
    RegisterQueueElementKind(Key(), [](const TPluginNodeGerm&, IAudioQueue* queue, quint64 serial) {
        return (new TAudioSkipperPlugin(queue, serial))->Reference();
    });
}

TAudioSkipperPlugin::TAudioSkipperPlugin(IAudioQueue* queue, quint64 serial)
    : TAbstractPlugin(Key(), queue, 0, -1, serial)
{
    kind = EPluginKind::Processor;
}

qint32 TAudioSkipperPlugin::ap_insertInQueue(qint32* sampleRate, qint32* channelCount, TSpeakerMap*)
{
    outputSampleRate = *sampleRate;
    inputChannels = outputChannels = *channelCount;
    return 0;
}

qint32 TAudioSkipperPlugin::ap_prepareProcessing(TAudioQueueContext* context)
{
    // Cleared first, so that each early return below leaves the element passing blocks through.
    m_active = false;
    if (!context || context->action != kMediaStreaming)
        return 0;
    const qint32 slot = context->speedProcessing;
    if (slot != 0) {
        config = TAutoSetting_PlaybackSpeed::Instance().CopyForSelection(slot);
        if (!config.skipMode)
            return 0;
    }
    // Only one or two channels are measured and stored; wider streams pass unchanged, whatever the slot.
    if (inputChannels < 1 || inputChannels > 2)
        return 0;
    const qint32 rate = outputSampleRate;
    m_channels = inputChannels;
    m_produced = 0;
    m_active = true;
    m_skipping = false;
    m_envelope = 1.0;
    // One-pole smoothing: with 44100 Hz and 10 ms the exponent is -1/441, so the distance to a new
    // level shrinks to about 37 % after 441 frames.
    m_coefficient = std::exp(-1.0 / (double(rate) * double(config.levelTimeMs) / 1000.0));
    // At least one frame, since FadeOutHeld divides by the window.
    m_window = std::max(rate / 100, 1);
    if (m_skipped.ChannelCount() != m_channels || m_skipped.Capacity() != m_window)
        m_skipped.Prepare(m_channels, m_window);
    else
        m_skipped.Clear();
    m_highThreshold = config.levelThreshold;
    // Between the two limits the current state is kept, so a level hovering near one of them does
    // not toggle the skip.
    m_lowThreshold = config.levelThreshold * 0.5f;
    const qint32 blockFrames = context->blockSize > 0 ? context->blockSize : 4096;
    SizeBuffers(m_delay, m_channels, blockFrames + m_window);
    // Every pass starts with an empty delay: what a previous pass held belongs to another position or format.
    m_stored = 0;
    m_flushCount = 0;
    return 0;
}

qint32 TAudioSkipperPlugin::ap_resetCounters(void* startRecord)
{
    TAbstractPlugin::ap_resetCounters(startRecord);
    return ap_prepareProcessing(static_cast<TAudioQueueContext*>(startRecord));
}

void TAudioSkipperPlugin::StoreFrame(const double* const* input, qint32 frame)
{
    for (qint32 c = 0; c < m_channels; ++c)
        m_delay[c][m_stored] = input[c][frame];
    ++m_stored;
}

// Needs at least m_window stored frames. The weight grows backwards in time: with a window of 4,
// the newest frame is scaled by 0.25 and the oldest of the four by 1.
void TAudioSkipperPlugin::FadeOutHeld()
{
    const float step = 1.0f / float(m_window);
    float weight = 0.0f;
    for (qint32 k = 1; k <= m_window; ++k) {
        weight += step;
        for (qint32 c = 0; c < m_channels; ++c)
            m_delay[c][m_stored - k] *= double(weight);
    }
}

// Adds the latest skipped frames onto the already faded tail with weights rising to 1 at the
// newest, so the sound that follows continues without a jump.
void TAudioSkipperPlugin::CrossfadeSkipped()
{
    m_skipped.Linearize();
    const qint32 m = m_skipped.Fill();
    for (qint32 c = 0; c < m_channels; ++c) {
        const double* skipped = m_skipped.Storage()[c];
        double* held = m_delay[c] + m_stored - m;
        for (qint32 j = 0; j < m; ++j)
            held[j] += skipped[j] * double(j + 1) / double(m);
    }
}

// Keeps the newest window back for a later fade and moves it to the front. The ranges can overlap,
// hence memmove.
qint32 TAudioSkipperPlugin::Flush(double* const* output, qint32 outputOffset)
{
    if (m_stored <= m_window)
        return 0;
    const qint32 count = m_stored - m_window;
    for (qint32 c = 0; c < m_channels; ++c) {
        std::memmove(output[c] + outputOffset, m_delay[c], size_t(count) * sizeof(double));
        std::memmove(m_delay[c], m_delay[c] + count, size_t(m_window) * sizeof(double));
    }
    m_stored = m_window;
    return count;
}

qint32 TAudioSkipperPlugin::ap_process(TAudioQueueBlock* block)
{
    const qint32 frames = block->frames;
    double* const* input = block->inputBuffers;
    double* const* output = block->outputBuffers ? block->outputBuffers : block->inputBuffers;
    if (!m_active) {
        if (block->outputBuffers)
            for (qint32 c = 0; c < inputChannels; ++c)
                if (output[c] != input[c])
                    std::memcpy(output[c], input[c], size_t(frames) * sizeof(double));
        return frames;
    }
    m_produced = 0;
    const qint32 capacity = m_delay.FrameCount();
    for (qint32 i = 0; i < frames; ++i) {
        double level = std::abs(input[0][i]);
        if (m_channels == 2)
            level += std::abs(input[1][i]);
        m_envelope = (1.0 - m_coefficient) * level + m_coefficient * m_envelope;
        bool store = true;
        if (m_stored >= m_window) {
            if (m_envelope > m_highThreshold) {
                if (m_skipping) {
                    m_skipping = false;
                    CrossfadeSkipped();
                }
            } else if (m_envelope < m_lowThreshold) {
                if (!m_skipping) {
                    m_skipping = true;
                    m_skipped.Clear();
                    FadeOutHeld();
                }
            }
            store = !m_skipping;
        }
        if (store)
            StoreFrame(input, i);
        else
            m_skipped.Write(input, i, 1, true);
        // A block starts with at most one window held, so after i + 1 frames at most i + 1 have
        // been written. Output that shares the input buffers therefore does not overwrite unread
        // frames.
        if (m_stored >= capacity || i == frames - 1)
            m_produced += Flush(output, m_produced);
    }
    // Zero or negative: a first loud block of 4096 frames with a window of 441 yields 3655 and
    // reports -441.
    if (queue)
        queue->addToCounter(m_produced - frames);
    return m_produced;
}
