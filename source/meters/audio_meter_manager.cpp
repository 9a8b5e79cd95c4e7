/*
 * Takes audio from its sources, cuts it into chunks in pooled buffers and passes them to the
 * registered meters, and drives their display from a timer. FeedAudio posts jobs to the meter
 * thread or runs them at once; ProcessJob adopts the format a job carries, then serves the
 * block-aligned meters through AccumulateBlock and the direct meters with the chunk as it is.
 * SetStreamFormat is the one place that changes the format, sizes the accumulator and resets the
 * meters. The meter lists, the accumulator and the calls to ProcessAudio are guarded by m_lock,
 * which is recursive because these methods call each other while holding it.
 */
#include "meters/audio_meter_manager.h"
#include "audio/values/channels/channel_layouts.h"
#include "audio_engine/ae_audio_engine.h"
#include "audio_engine/ae_audio_queue.h"
#include "audio_io/playback/playback_control.h"
#include "base/settings/auto_setting.h"
#include "base/threads/master_timer.h"
#include "meters/meter_process_thread.h"
#include "qtx/application/gui_application.h"
#include <algorithm>
#include <cstring>

namespace {

TAudioMeterManager* gManager = nullptr;

// Lives from the loading of the settings to their saving, and stores nothing.
TAutoSetting gAudioMeterManagerSetting(
    200, "AudioMeterManager", [] { TAudioMeterManager::Create(); }, [] { TAudioMeterManager::DestroyInstance(); });

// Frames per block of the block-aligned meters: the rate ÷ 25, rounded up to a multiple of 16.
qint32 AutomaticBlockLength(qint32 sampleRate)
{
    // 44100 ÷ 25 is 1764, which rounds up to 1776 frames; 48000 gives 1920, already a multiple of
    // 16.
    return (sampleRate / 25 + 15) / 16 * 16;
}

// The engine's processing block length, which bounds the chunks that travel to the meter thread.
constexpr qint32 kEngineBlockFrames = 2048;

} // namespace

TAudioMeterManager* TAudioMeterManager::Instance()
{
    return gManager;
}

void TAudioMeterManager::Create()
{
    if (!gManager)
        gManager = new TAudioMeterManager(0);
}

void TAudioMeterManager::DestroyInstance()
{
    // The global is nulled before the delete starts, so Instance() returns null while the
    // destructor runs.
    delete std::exchange(gManager, nullptr);
}

TAudioMeterManager::TAudioMeterManager(qint32 positionSource)
    : m_format(kDefaultSamplePattern), m_positionSource(positionSource)
{
    // Keeps Channels() in line with Format() from the start, before any source has set a format.
    BuildMeterChannels(m_channels, m_format);
    if (TGuiApplication* application = TGuiApplication::GetInstance())
        m_timerSubscription =
            application->GetMasterTimer().Every40ms().observeWith(this, &TAudioMeterManager::OnDisplayTimer);
}

TAudioMeterManager::~TAudioMeterManager() = default;

template <class Visit>
void TAudioMeterManager::ForEachMeter(Visit visit)
{
    for (TAbstractMeter* meter : m_blockMeters)
        visit(meter);
    for (TAbstractMeter* meter : m_directMeters)
        visit(meter);
}

void TAudioMeterManager::Register(TAbstractMeter* meter, bool direct)
{
    QMutexLocker lock(&m_lock);
    std::vector<TAbstractMeter*>& list = direct ? m_directMeters : m_blockMeters;
    const bool wasEmpty = list.empty();
    list.push_back(meter);
    // SetStreamFormat sizes the accumulator only while a block-aligned meter is registered, so the
    // first one must be in the list before this call. The call resets the meters of both lists,
    // not just the new one.
    if (wasEmpty) {
        const TSamplePattern format = m_format;
        SetStreamFormat(&format, m_mode, true);
    }
}

// Audio reaches the meters only under m_lock, so no ProcessAudio call from another thread is under
// way while the meter is taken out. The meter itself is not deleted.
void TAudioMeterManager::Unregister(TAbstractMeter* meter)
{
    QMutexLocker lock(&m_lock);
    for (std::vector<TAbstractMeter*>* list : {&m_blockMeters, &m_directMeters})
        if (auto it = std::find(list->begin(), list->end(), meter); it != list->end()) {
            list->erase(it);
            return;
        }
}

// A null format keeps the current one but still rebuilds the channel list and resets the meters. A
// blockLength of 0 or less selects the automatic length.
void TAudioMeterManager::SetStreamFormat(const TSamplePattern* format, EModeMonitoring mode, bool repaint,
                                         qint32 blockLength)
{
    QMutexLocker lock(&m_lock);
    // A call made for a mode that is no longer current is dropped, so a late source can't reset
    // the meters of the new mode.
    if (mode != m_mode)
        return;
    bool changed = false;
    if (format) {
        TSamplePattern taken = *format;
        // The layout and mask must follow the reduced count, or they would describe channels that
        // are no longer there.
        if (taken.channels.count > m_maxChannels) {
            taken.channels.count = m_maxChannels;
            taken.channels.layout =
                m_maxChannels > 64 ? EChannelLayout::None : GetDefaultLayoutForChannelCount(m_maxChannels);
            taken.channels.mask = PositionMaskOfLayout(taken.channels.layout);
            taken.channels.interleaved = false;
        }
        // Must be compared before m_format is overwritten. A new sample rate alone doesn't count:
        // the flag tells the pane that its channel grouping may need another size.
        changed = taken.channels.count != m_format.channels.count || taken.channels.layout != m_format.channels.layout;
        m_format = taken;
    }
    BuildMeterChannels(m_channels, m_format);
    const auto resetMeter = [&](TAbstractMeter* meter) {
        meter->DiscardPending();
        QMutexLocker reset(&meter->resetLock);
        if (changed)
            meter->formatChanged = true;
        // Reset reads the format, mode and channel list back from the manager, so all three must
        // be final by now.
        meter->Reset(repaint);
    };
    if (!m_blockMeters.empty()) {
        if (blockLength <= 0)
            blockLength = AutomaticBlockLength(m_format.sampleRate);
        const qint32 count = m_format.channels.count;
        const bool hasStorage = m_accumulator.Capacity() > 0;
        // Storage that already fits is kept as it is. With the same channel count, going from 1920
        // to 1776 frames only shortens the block, while 3840 frames need SetSize when the capacity
        // is 1920.
        if (hasStorage && m_accumulator.ChannelCount() == count && m_accumulator.FrameCount() == blockLength) {
        } else if (hasStorage && m_accumulator.ChannelCount() == count && blockLength <= m_accumulator.Capacity()) {
            m_accumulator.SetFrameCount(blockLength, false);
        } else {
            m_accumulator.SetSize(count, blockLength);
        }
        // Frames gathered under the old format are dropped here; otherwise the next block would
        // mix two streams.
        m_fill = 0;
        m_totalFrames = 0;
        for (TAbstractMeter* meter : m_blockMeters)
            resetMeter(meter);
    }
    for (TAbstractMeter* meter : m_directMeters)
        resetMeter(meter);
}

void TAudioMeterManager::FeedAudio(const double* const* channels, qint32 offset, qint32 frames, qint32 channelCount,
                                   quint64 channelMask, TStreamTimestamp timestamp, bool partial,
                                   const TSamplePattern* format, qint32 direct)
{
    // The end of a selection is handled on the calling thread. Frames short of a full block are
    // analysed first, so with 1776-frame blocks and 500 gathered the meters get those 500 and then
    // the null call that ends the stream.
    if (!channels && m_mode == EModeMonitoring::AudioSelection) {
        {
            QMutexLocker lock(&m_lock);
            if (!m_blockMeters.empty()) {
                const qint32 pending = m_fill;
                if (pending != 0) {
                    m_totalFrames += pending;
                    for (TAbstractMeter* meter : m_blockMeters)
                        meter->ProcessAudio(m_accumulator.Channels(), 0, pending, m_accumulatorTimestamp);
                }
                for (TAbstractMeter* meter : m_blockMeters)
                    meter->ProcessAudio(nullptr, 0, 0, {0, 0});
            }
        }
        QMutexLocker lock(&m_lock);
        if (!m_channels.empty())
            for (TAbstractMeter* meter : m_directMeters)
                meter->ProcessAudio(nullptr, 0, 0, {0, 0});
        return;
    }
    const TSamplePattern& f = format ? *format : m_format;
    if (frames == 0 || !channels)
        return;
    TAudioEngine* engine = TAudioEngine::Instance();
    if (!engine)
        return;
    TAudioBufferPool& pool = engine->realTimeBufferPool();
    const qint32 chunkLimit = std::min(kEngineBlockFrames, pool.FrameCount());
    // With a limit of 2048, 5000 frames travel as chunks of 2048, 2048 and 904, each with its own
    // buffer and timestamp.
    for (qint32 done = 0; done < frames;) {
        const qint32 n = std::min(frames - done, chunkLimit);
        TRef<TPooledAudioBuffer> buffer = pool.TakeBuffer(f.channels.count);
        // When the pool has no buffer, the rest of this feed is given up instead of waiting, which
        // would hold up the source; chunks already handed on stay valid.
        if (!buffer)
            return;
        // Fold mode 0 fits the source to the buffer: surplus channels are left out and missing
        // ones are filled with silence.
        MixChannels(0, channelCount, channels, offset + done, n, buffer->ChannelCount(), kReplaceGain,
                    buffer->Channels(), 0);
        // The job carries its own copy of the format, because the caller's pattern may be gone or
        // m_format changed by the time the meter thread runs it.
        TMeterJob job{this, std::move(buffer), n, channelMask, timestamp, partial, f};
        if (direct == 1) {
            ProcessJob(job);
        } else if (TMeterProcessThread* thread = TMeterProcessThread::Instance()) {
            TMeterTask task([job = std::move(job)]() mutable { job.manager->ProcessJob(job); });
            thread->Post(task);
            // A task that the full ring refused is destroyed here and gives its buffer back.
        }
        // Advances even when the ring refused the chunk, so later chunks keep their true
        // positions.
        timestamp.first += n;
        timestamp.second += n;
        done += n;
    }
}

void TAudioMeterManager::ProcessJob(TMeterJob& job)
{
    // A format change travels with the audio and takes effect exactly at the first chunk that has
    // it, after the earlier chunks were analysed in the old one.
    if (m_format.sampleRate != job.format.sampleRate || m_format.channels.count != job.format.channels.count ||
        m_format.channels.layout != job.format.channels.layout)
        SetStreamFormat(&job.format, m_mode, true);
    // AccumulateBlock copies as many channels as the accumulator has, so a buffer with another
    // count must not get through.
    if (!job.buffer || job.buffer->ChannelCount() != m_format.channels.count)
        return;
    AccumulateBlock(job.buffer->Channels(), job.frames, job.timestamp.first, job.timestamp.second, job.partial);
    QMutexLocker lock(&m_lock);
    if (!m_channels.empty())
        for (TAbstractMeter* meter : m_directMeters)
            meter->ProcessAudio(job.buffer->Channels(), 0, job.frames, job.timestamp);
}

void TAudioMeterManager::AccumulateBlock(const double* const* channels, qint32 frames, qint64 first, qint64 second,
                                         bool partial)
{
    QMutexLocker lock(&m_lock);
    if (m_blockMeters.empty())
        return;
    if (!channels) {
        const qint32 pending = m_fill;
        if (pending != 0) {
            m_totalFrames += pending;
            for (TAbstractMeter* meter : m_blockMeters)
                meter->ProcessAudio(m_accumulator.Channels(), 0, pending, m_accumulatorTimestamp);
        }
        for (TAbstractMeter* meter : m_blockMeters)
            meter->ProcessAudio(nullptr, 0, 0, {0, 0});
        return;
    }
    const qint32 blockLength = m_accumulator.FrameCount();
    if (blockLength <= 0)
        return;
    qint32 done = 0;
    qint32 remaining = frames;
    // With 1776-frame blocks and 1000 frames gathered, a chunk of 2048 first adds 776 and
    // completes a block; the other 1272 start the next one, stamped 776 frames after the chunk's
    // start.
    while (remaining > 0) {
        if (m_fill == 0)
            m_accumulatorTimestamp = {first, second};
        const qint32 n = std::min(blockLength - m_fill, remaining);
        double* const* target = m_accumulator.Channels();
        for (int c = 0; c < m_accumulator.ChannelCount(); ++c)
            std::memcpy(target[c] + m_fill, channels[c] + done, sizeof(double) * size_t(n));
        m_fill += n;
        bool completed = false;
        if (m_fill == blockLength) {
            m_totalFrames += blockLength;
            if (!m_channels.empty())
                for (TAbstractMeter* meter : m_blockMeters)
                    meter->ProcessAudio(m_accumulator.Channels(), 0, blockLength, m_accumulatorTimestamp);
            m_fill = 0;
            // Shows an unfinished block early. m_fill stays, so the meters get these frames again
            // from the block's start as it grows, and m_totalFrames doesn't count them yet.
            completed = true;
        } else if (partial && !m_channels.empty()) {
            for (TAbstractMeter* meter : m_blockMeters)
                meter->ProcessAudio(m_accumulator.Channels(), 0, m_fill, m_accumulatorTimestamp);
        }
        done += n;
        first += n;
        second += n;
        remaining -= n;
        if (!completed)
            break;
    }
}

// With kReplaceGain the first pass overwrites the target; with another gain it adds, so the target
// must already hold valid samples.
void MixChannels(qint32 foldMode, qint32 sourceCount, const double* const* source, qint32 sourceOffset, qint32 frames,
                 qint32 targetCount, double gain, double* const* target, qint32 targetOffset)
{
    if (frames <= 0 || sourceCount <= 0 || targetCount <= 0)
        return;
    // 2^53 is exact in a double, so comparing for equality is reliable.
    const bool copy = gain == kReplaceGain;
    const auto apply = [&](int from, int to, bool add) {
        const double* s = source[from] + sourceOffset;
        double* t = target[to] + targetOffset;
        if (copy && !add) {
            if (s != t)
                std::memcpy(t, s, sizeof(double) * size_t(frames));
        } else if (gain == 1.0 || copy) {
            for (qint32 i = 0; i < frames; ++i)
                t[i] += s[i];
        } else {
            for (qint32 i = 0; i < frames; ++i)
                t[i] += s[i] * gain;
        }
    };
    if (sourceCount >= targetCount) {
        // The straight pass has to come first because in copy mode it would wipe out folded
        // channels. Folding 6 channels to 2 adds 2 and 4 to target 0, and 3 and 5 to target 1.
        for (int c = 0; c < targetCount; ++c)
            apply(c, c, false);
        if (foldMode == 1)
            for (int c = targetCount; c < sourceCount; ++c)
                apply(c, c % targetCount, true);
        return;
    }
    // A nonzero fold mode repeats the source: 2 channels spread over 5 as 0, 1, 0, 1, 0.
    for (int c = 0; c < targetCount; ++c) {
        if (foldMode != 0)
            apply(c % sourceCount, c, false);
        else if (c < sourceCount)
            apply(c, c, false);
        else
            std::memset(target[c] + targetOffset, 0, sizeof(double) * size_t(frames));
    }
}

void TAudioMeterManager::SetMonitoringMode(QObject* owner, EModeMonitoring mode, bool quiet)
{
    Q_UNUSED(owner);
    // TODO(meters): leaving Audio Input closes the record window while it is hidden.
    {
        QMutexLocker lock(&m_lock);
        if (mode != m_mode) {
            if (mode == EModeMonitoring::Freeze) {
                // The meters freeze while Mode() still returns the old mode, which is then kept
                // for ModeBeforeFreeze().
                ForEachMeter([](TAbstractMeter* meter) { meter->Freeze(); });
                m_modeBeforeFreeze = m_mode;
                m_mode = EModeMonitoring::Freeze;
            } else {
                // Must be set before SetStreamFormat, which ignores a mode other than the current
                // one.
                m_mode = mode;
                if (!quiet) {
                    // TODO(meters): take the format of the active audio-file document for Edit Cursor and Audio
                    // Selection, and the record window's format for Audio Input, then analyse the edit cursor.
                    const TSamplePattern format = m_format;
                    SetStreamFormat(&format, mode, true);
                }
            }
        }
    }
    // Also runs when the mode was already set, so choosing the same mode again resets the meters;
    // quiet becomes their repaint argument.
    SetStreamFormat(nullptr, mode, quiet);
    // TODO(meters): analyse the audio selection with a pass over the active document when the mode is Audio
    // Selection.
}

void TAudioMeterManager::Tick(qint64 first, qint64 second, qint32 elapsedMs)
{
    ForEachMeter([&](TAbstractMeter* meter) { meter->Tick(first, second, elapsedMs); });
}

void TAudioMeterManager::OnDisplayTimer()
{
    const qint32 bits = qint32(m_mode);
    // Playback and Audio Input tick all the time, Audio Selection and File Rendering while busy,
    // and the other modes once per RequestRefreshOnce. None never ticks.
    const bool active =
        (bits & (qint32(EModeMonitoring::Playback) | qint32(EModeMonitoring::AudioInput))) ||
        ((bits & (qint32(EModeMonitoring::AudioSelection) | qint32(EModeMonitoring::FileRendering))) && m_busy) ||
        (bits != 0 && m_refreshOnce);
    // TODO(meters): also tick in File Rendering while a file-output task exists.
    if (!active)
        return;
    TAudioEngine* engine = TAudioEngine::Instance();
    TAudioQueueThread* queue = engine ? engine->playbackQueue() : nullptr;
    const bool playing = queue && int(queue->status()) > 1;
    m_streaming = m_mode == EModeMonitoring::Playback ? playing : false;
    // TODO(meters): in Audio Input, stream while live input, the recorder or a montage runs.
    if (m_mode == EModeMonitoring::AudioInput)
        m_streaming = engine && queue && int(queue->status()) > 1;
    m_clearWhenIdle = false;
    m_followPosition = playing && m_mode == EModeMonitoring::Playback;
    qint64 first = 0;
    qint64 second = 0;
    if (m_followPosition && m_positionSource == 0) {
        TPlaybackControl* control = TPlaybackControl::Instance();
        qint64 stream = 0;
        const qint64 position = control ? GetCurrentPlayPosition(*control, &stream, 1) : -1;
        m_positionSeen = true;
        if (position < 0) {
            m_streaming = false;
            m_followPosition = false;
            m_clearWhenIdle = playing;
        } else {
            // Skips this tick but leaves m_refreshOnce and m_tickWatch alone, so a requested
            // refresh is still due.
            if (stream < 0)
                return;
            first = stream;
            second = position;
        }
    } else if (m_positionSource == 2) {
        // Later than any real stream position, yet at half the qint64 range, so adding a block
        // length can't overflow.
        first = second = (qint64(1) << 62) - 2;
    } else if (m_positionSeen) {
        // The first tick without a position starts the watch. Ticks in the next two seconds, about
        // 50 at 40 ms, then report no streaming and set m_clearWhenIdle.
        m_positionSeen = false;
        m_stopWatch.Start();
    } else if (m_stopWatch.IsRunning() && m_stopWatch.ElapsedNanoseconds() < 2'000'000'000) {
        m_streaming = false;
        m_clearWhenIdle = true;
        m_followPosition = false;
    }
    m_refreshOnce = false;
    const qint64 nanoseconds = m_tickWatch.IsRunning() ? m_tickWatch.ElapsedNanoseconds() : 0;
    qint32 elapsedMs = nanoseconds == 0 ? 1 : qint32(nanoseconds / 1'000'000);
    // The early return doesn't restart m_tickWatch, so the time adds up over several timer calls
    // until 500 ms are reached, and the meters tick about twice a second.
    if (m_busy) {
        if (elapsedMs <= 499)
            return;
        elapsedMs = 0;
    }
    Tick(first, second, elapsedMs);
    m_tickWatch.Start();
}
