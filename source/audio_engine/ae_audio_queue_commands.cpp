/*
 * Runs the start, suspend and destroy actions of an audio queue and moves a run of several passes
 * from one pass to the next. executeAction is the entry: it moves to the main thread, opens a
 * handshake command so that no block runs meanwhile, and calls the method for the action. The
 * start and suspend methods walk m_Elements, dispatch commands to the elements and publish the new
 * status through the handshake. When streaming ends, finishStreaming finalizes the elements and
 * lets updatePassCount choose the next action on the main thread. m_PassIndex, m_PassCount and
 * m_Error carry state between these steps.
 */
#include "audio_engine/ae_abstract_plugin.h"
#include "audio_engine/ae_audio_engine.h"
#include "audio_engine/ae_audio_queue.h"
#include "audio_engine/ae_main_thread_call.h"
#include "audio_engine/ae_plugin_reference.h"
#include "audio_io/devices/kovio_facade.h"
#include "base/threads/main_thread.h"
#include "meters/meter_process_thread.h"
#include "qtx/application/log/product_log_categories.h"

#include <QCoreApplication>
#include <QPointer>

#include <cmath>

namespace {

// Callers that check the answer take zero as success, except for SkipRemainingPasses, where a
// nonzero answer lets the queue jump ahead. Exceptions thrown by the element pass through to the
// caller.
qint32 Dispatch(const TPluginNode& node, EPluginCommand command, void* data = nullptr, qint32 value = 0)
{
    return node.element->element->ap_dispatch(qint32(command), data, value, nullptr);
}

void LogFatal(int line)
{
    qCInfo(LogCategoryAudioQueue).noquote()
        << "Fatal" << QStringLiteral("%1 (%2)").arg(QLatin1String(__FILE__)).arg(line);
}

/// Keeps the context's action at a value while an action runs.
class TActionScope {
public:
    // The old action is saved before it is overwritten, and the destructor restores it on every
    // way out, early returns included. The context must outlive the scope.
    TActionScope(TAudioQueueContext& context, qint32 action) : m_context(context), m_saved(context.action)
    {
        context.action = action;
    }
    ~TActionScope() { m_context.action = m_saved; }
    Q_DISABLE_COPY_MOVE(TActionScope)

private:
    TAudioQueueContext& m_context;
    const qint32 m_saved;
};

} // namespace

void TAudioQueueThread::notifyNewStatus(EAudioQueueStatus newStatus)
{
    const qint32 old = m_Handshake.status();
    // An unchanged status ends here, so nothing is logged and no thread waiting on the handshake
    // is woken.
    if (newStatus == old)
        return;
    if (LogCategoryAudioQueue().isInfoEnabled())
        qCInfo(LogCategoryAudioQueue, "%s New Status: %s (old: %s)", logPrefix().constData(),
               AudioQueueStatusName(newStatus), AudioQueueStatusName(old));
    m_Handshake.notifyNewStatus(newStatus);
}

void TAudioQueueThread::emitStatusSignals()
{
    const qint32 current = m_Handshake.status();
    // m_ReportedStatus is the status last signalled, kept apart from the handshake's own. Several
    // changes between two calls therefore give one round of signals, and a change that was undone
    // gives none.
    if (current == m_ReportedStatus)
        return;
    m_ReportedStatus = current;
    emit signalMonitorNeedsUpdate();
    if (isDevicePlayback())
        emit signalNewStatus(EAudioQueueStatus(current));
}

// An exempt node is not held back by its pass number. Only the playback output among such nodes
// can still end a walk, by the rules in stopsWalk and prepareAudioQueueStreaming.
bool TAudioQueueThread::isExempt(const TPluginNode& node) const
{
    return node.stage == 6 && m_Context.realTime && m_Context.rendering && (m_Context.flag6 || !m_Context.linked);
}

// Tells a walk to end before this node. A normal node ends it while its pass is still ahead: with
// m_PassIndex 0, a node of pass 1 stops the walk. An exempt playback output ends it too, except in
// a suspend on the last pass, so with three passes it is reached only when m_PassIndex is 2.
bool TAudioQueueThread::stopsWalk(const TPluginNode& node, bool inSuspend) const
{
    if (isExempt(node)) {
        if (!(node.element->key == PlaybackOutputKey()))
            return false;
        return !(inSuspend && m_PassIndex + 1 == m_PassCount);
    }
    return m_PassIndex < node.pass;
}

EAudioQueueStatus TAudioQueueThread::executeAction(qint32 action, const TAudioQueueContext* newContext)
{
    // Off the main thread the call repeats itself there and blocks until it has a result, so the
    // caller must not hold anything the main thread needs. Without an application object the
    // action runs on the calling thread.
    if (!IsMainThread() && QCoreApplication::instance()) {
        EAudioQueueStatus result = Nil;
        const TAudioQueueContext copy = newContext ? *newContext : TAudioQueueContext();
        const bool hasContext = newContext != nullptr;
        RunOnMainThreadBlocking([&] { result = executeAction(action, hasContext ? &copy : nullptr); });
        return result;
    }
    m_Handshake.startCommand();
    // The count is 1 only for the outermost command, so nested calls do not announce the gap
    // again.
    const bool announced = m_Handshake.announceDropOuts() && m_Handshake.commandCount() == 1;
    if (announced)
        PostDropOutPotential(true);
    // An action can delete the queue, so members may be touched afterwards only while this guard
    // is still set.
    QPointer<TAudioQueueThread> guard(this);
    // Only the two start actions take over a new context; suspend and destroy keep working with
    // the one of the current run.
    if (newContext && (action == 1 || action == 2))
        m_Context = *newContext;
    switch (action) {
    case 1: startMediaStreaming(); break;
    case 2: startLiveStreaming(); break;
    case 3: suspend(); break;
    case 4: destroyQueue(); break;
    default: break;
    }
    // The result stays Nil after a destroy, or when the queue went away during another action.
    EAudioQueueStatus result = Nil;
    if (guard) {
        if (action != 4)
            result = status();
        m_Handshake.endCommand();
    }
    if (announced)
        PostDropOutPotential(false);
    return result;
}

void TAudioQueueThread::applyBlockSize()
{
    // Blocks never exceed 4096 frames. A device block of 512 gives 512 and one of 8192 gives 4096;
    // a queue that is not real time, a missing facade or a device size of 0 keeps 4096.
    m_BlockSize = 4096;
    if (m_Context.realTime)
        if (TKovioFacade* facade = TKovioFacade::Instance())
            if (const int deviceBlock = facade->processingBlockSize(); deviceBlock > 0)
                m_BlockSize = qMin(deviceBlock, 4096);
    m_Context.blockSize = m_BlockSize;
}

void TAudioQueueThread::startMediaStreaming()
{
    if (LogCategoryAudioQueue().isInfoEnabled())
        qCInfo(LogCategoryAudioQueue, "%s Action: StartMediaStreaming", logPrefix().constData());
    if (status() == MediaStreaming)
        return;
    TActionScope action(m_Context, 2);
    m_Context.speed = 1.0;
    applyBlockSize();
    bool renewed = false;
    if (m_Context.realTime && std::any_of(m_Elements.begin(), m_Elements.end(), [](const TPluginNode& n) {
            return !n.element->hardwiredBypass && n.element->key == PlaybackOutputKey();
        })) {
        // TODO(audio_io): post a fade-out first when the document is a montage that is playing.
        if (TAudioEngine* engine = TAudioEngine::Instance())
            engine->renewPlaySession();
        renewed = true;
    }
    m_Error = 0;
    m_ElementCounter = 0;
    m_Process.startValue = m_Context.startValue;
    m_Process.mutedChannels = m_Context.mutedChannels;
    m_Process.channelMode = m_Context.channelMode;
    m_Process.timeMetrics = m_Context.timeMetrics;
    m_Process.readMapSystem.reset();
    m_BusMapActive = m_Context.realTime;
    if (m_BusMapActive)
        m_BusMap.clear();
    beforeMediaStreaming();
    bool started = false;
    // Device playback that is already live skips the full preparation: its elements only reset
    // their counters. The first nonzero answer ends the attempt, and the status then stays
    // LiveStreaming.
    if (isDevicePlayback() && status() == LiveStreaming) {
        resizeHistory(m_History.capacity);
        started = true;
        for (const TPluginNode& node : m_Elements)
            if (!node.element->hardwiredBypass && Dispatch(node, EPluginCommand::ResetCounters, &m_Context) != 0) {
                started = false;
                break;
            }
        if (started) {
            notifyNewStatus(MediaStreaming);
            computeLatencies();
            computeTailAndOffsets();
            m_Process.switchedFromLive = true;
        }
    } else {
        started = prepareAudioQueueStreaming(false);
    }
    if (renewed) {
        // TODO(audio_io): note the rendering flag in the device layer's streaming record and release its block.
    }
    // A failed start sends no signals and does not kick the loop; executeAction reports it through
    // the status it returns.
    if (started) {
        emitStatusSignals();
        // TODO(processing): count the running render feeds of the master section.
        kickEventLoop();
    }
}

void TAudioQueueThread::startLiveStreaming()
{
    if (LogCategoryAudioQueue().isInfoEnabled())
        qCInfo(LogCategoryAudioQueue, "%s Action: StartLiveStreaming", logPrefix().constData());
    if (status() == LiveStreaming)
        return;
    // TODO(audio_io): do nothing while the device is not started.
    TActionScope action(m_Context, 3);
    m_Context.speed = 1.0;
    applyBlockSize();
    m_Error = 0;
    m_ElementCounter = 0;
    m_Process.mutedChannels = m_Context.mutedChannels;
    m_Process.channelMode = m_Context.channelMode;
    m_Process.readMapSystem.reset();
    m_BusMapActive = m_Context.realTime;
    if (m_BusMapActive)
        m_BusMap.clear();
    // Coming from media streaming, the elements are told to stop from the end of the chain back to
    // its start, before any of them is prepared again for the live run.
    if (status() == MediaStreaming) {
        // TODO(audio_io): fade out and renew the play session after the chain's latency.
        for (auto it = m_Elements.rbegin(); it != m_Elements.rend(); ++it)
            if (!it->element->hardwiredBypass)
                Dispatch(*it, EPluginCommand::StopMediaStreaming, &m_Context);
    }
    if (prepareAudioQueueStreaming(true)) {
        notifyNewStatus(LiveStreaming);
        emitStatusSignals();
        kickEventLoop();
        // The first live run moves the meters of the master section back to their default point.
        if (isDevicePlayback())
            if (TAudioEngine* engine = TAudioEngine::Instance(); engine && engine->masterSection())
                QMetaObject::invokeMethod(engine->masterSection(), "_liveStreamingStarted", Qt::QueuedConnection);
    }
}

void TAudioQueueThread::suspend()
{
    if (LogCategoryAudioQueue().isInfoEnabled())
        qCInfo(LogCategoryAudioQueue, "%s Action: Suspend", logPrefix().constData());
    if (status() == Suspended)
        return;
    m_Context.documentId = {};
    TActionScope action(m_Context, 1);
    if (TMeterProcessThread* meters = TMeterProcessThread::Instance()) {
        TMeterTask discarded;
        // Meter tasks still waiting are taken out and cleared until none is left, so that results
        // of the ended run are not processed later.
        while (meters->TryTake(discarded))
            discarded.Clear();
    }
    if (m_BusMapActive) {
        m_BusMapActive = false;
        m_BusMap.clear();
    }
    // Taken before the walk: an error that an element returns below changes m_Error but not this
    // flag. Its address goes to each element reached, so they share one variable.
    bool hadError = m_Error != 0;
    const bool lastPass = m_PassIndex == m_PassCount - 1;
    for (const TPluginNode& node : m_Elements) {
        if (node.element->hardwiredBypass)
            continue;
        if (stopsWalk(node, true))
            break;
        // An error answer is reported and the walk goes on, so later elements still get to end
        // their pass. An exception ends the walk, but the queue becomes Suspended either way.
        try {
            const qint32 answer = Dispatch(node, EPluginCommand::AfterProcessingPass, &hadError, lastPass);
            if (answer != 0) {
                ReportElementError(queueId(), node.element->key, EAudioEngineError(answer));
                m_Error = answer;
            }
        } catch (...) {
            LogFatal(__LINE__);
            m_Error = PluginCrashed;
            ReportElementError(queueId(), node.element->key, PluginCrashed);
            break;
        }
    }
    notifyNewStatus(Suspended);
    // TODO(audio_io): post a fade-out request when the chain holds an active playback output.
    m_Pending = 0;
    emitStatusSignals();
}

bool TAudioQueueThread::prepareAudioQueueStreaming(bool live)
{
    if (LogCategoryAudioQueue().isInfoEnabled()) {
        qCInfo(LogCategoryAudioQueue, "%s prepareAudioQueueStreaming pass #%d out of %d", logPrefix().constData(),
               m_PassIndex + 1, m_PassCount);
        qCInfo(LogCategoryAudioQueue, "%s ----------------------------------------------", logPrefix().constData());
    }
    m_Error = 0;
    const TPluginNode* failed = nullptr;
    const TPluginNode* last = lastActive(m_Elements);
    for (const TPluginNode& node : m_Elements) {
        if (node.element->hardwiredBypass)
            continue;
        // An exempt playback output is prepared in pass 0 only and stops the walk in later passes.
        // This pairs with stopsWalk, which lets suspend reach it only in the last pass, so it
        // stays prepared in between.
        if (isExempt(node) ? node.element->key == PlaybackOutputKey() && m_PassIndex != 0 : node.pass > m_PassIndex)
            break;
        // Latencies and offsets are computed just before the last active element prepares, and
        // once more after the walk, when that element is prepared too.
        if (&node == last) {
            computeLatencies();
            computeTailAndOffsets();
        }
        try {
            const qint32 result = Dispatch(node, EPluginCommand::PrepareProcessingPass, &m_Context);
            if (result == 0)
                continue;
            ReportElementError(queueId(), node.element->key, EAudioEngineError(result));
            m_Error = result;
        } catch (...) {
            LogFatal(__LINE__);
            m_Error = PluginCrashed;
            ReportElementError(queueId(), node.element->key, PluginCrashed);
        }
        // The first failure suspends the queue and ends the walk; the failed node marks where the
        // cleanup below has to stop.
        notifyNewStatus(Suspended);
        failed = &node;
        break;
    }
    if (m_Error == 0 && m_Context.realTime) {
        // The history covers two seconds of blocks plus 10 spare entries. At 48000 Hz with 512
        // frames, 96000 / 512 = 187.5 is rounded up to 188, giving 198. Without a known rate,
        // 88200 frames stand for two seconds at 44100 Hz.
        const qint32 rate = last ? last->element->element->outputSampleRate : 0;
        const double twoSeconds = rate > 0 ? 2.0 * rate : 88200.0;
        resizeHistory(qMax(0, qint32(std::ceil(twoSeconds / m_BlockSize)) + 10));
    }
    if (m_Error != 0) {
        // Undoes the preparation of the elements before the failed one, skipping those not marked
        // prepared. The value 1 stands in the place where suspend passes its last-pass flag.
        for (const TPluginNode& node : m_Elements) {
            if (&node == failed)
                break;
            if (!node.element->hardwiredBypass && node.element->element->prepared)
                Dispatch(node, EPluginCommand::AfterProcessingPass, nullptr, 1);
        }
        // This error is cleared from m_Error but the start still fails, so callers must go by the
        // return value and not by m_Error.
        if (m_Error == SampleRateChangeNeeded) {
            qCInfo(LogCategorySampleRate)
                << "EAudioEngineError::SampleRateChangeNeeded from TAudioQueueThread::prepareAudioQueueStreaming";
            m_Error = 0;
        }
        return false;
    }
    // TODO(audio_io): tell the device mediator that a processing pass was prepared.
    notifyNewStatus(live ? LiveStreaming : MediaStreaming);
    computeLatencies();
    computeTailAndOffsets();
    m_Process.chainComplete = true;
    return true;
}

void TAudioQueueThread::finishStreaming(bool finalize)
{
    if (finalize && !isDevicePlayback()) {
        const TPluginNode* first = firstActive(m_Elements);
        const TPluginNode* current = first;
        // The latest error replaces an earlier one, but a cancellation by the user is kept and
        // nothing more is reported over it. The walk continues in both cases.
        auto check = [&](qint32 answer) {
            if (answer != 0 && m_Error != CancelledByUser) {
                ReportElementError(queueId(), current->element->key, EAudioEngineError(answer));
                m_Error = answer;
            }
        };
        try {
            if (first) {
                // The first element is called twice: it finalizes its source before the others
                // run, and finalizes its own processing after them.
                check(Dispatch(*first, EPluginCommand::FinalizeSourcePass));
                for (const TPluginNode& node : m_Elements) {
                    // Comparing addresses skips the nodes ahead of the first active one; this
                    // relies on m_Elements storing its nodes contiguously.
                    if (&node == first || (&node < first) || node.element->hardwiredBypass)
                        continue;
                    if (stopsWalk(node, false))
                        break;
                    current = &node;
                    check(Dispatch(node, EPluginCommand::FinalizeProcessingPass));
                }
                current = first;
                check(Dispatch(*first, EPluginCommand::FinalizeProcessingPass));
            }
        } catch (...) {
            LogFatal(__LINE__);
            m_Error = PluginCrashed;
            if (current)
                ReportElementError(queueId(), current->element->key, PluginCrashed);
        }
    }
    // This command keeps the loop from running a block until updatePassCount has finished, and is
    // closed there. The current block must already be over, because updatePassCount waits for that
    // while this thread is blocked.
    m_Handshake.startCommandNoWait();
    RunOnMainThreadBlocking([this, finalize] { updatePassCount(this, finalize); });
}

void TAudioQueueThread::updatePassCount(TAudioQueueThread* queue, bool success)
{
    QPointer<TAudioQueueThread> guard(queue);
    queue->m_Handshake.startCommand();
    const bool announced = queue->m_Handshake.announceDropOuts() && queue->m_Handshake.commandCount() == 1;
    if (announced)
        PostDropOutPotential(true);
    if (queue->isDevicePlayback()) {
        // Device playback has no further passes: after a success it falls back to live streaming,
        // otherwise it suspends.
        queue->executeAction(success ? 2 : 3);
    } else if (success) {
        queue->executeAction(3);
        // At the border between finished and later passes, the element before it may ask to skip.
        // With four passes, m_PassIndex 0 and a next element of pass 3, the index becomes 2, and
        // the increment below starts pass 3.
        if (queue->m_PassIndex < queue->m_PassCount - 2) {
            const auto& elements = queue->m_Elements;
            for (size_t i = 0; i + 1 < elements.size(); ++i) {
                if (queue->isExempt(elements[i]) || elements[i].pass > queue->m_PassIndex)
                    break;
                if (elements[i + 1].pass > queue->m_PassIndex &&
                    Dispatch(elements[i], EPluginCommand::SkipRemainingPasses) != 0) {
                    queue->m_PassIndex = elements[i + 1].pass - 1;
                    break;
                }
            }
        }
        if (queue->m_PassIndex < queue->m_PassCount - 1) {
            ++queue->m_PassIndex;
            // A pass that does not reach MediaStreaming destroys the queue, unless the queue is
            // already gone.
            if (queue->executeAction(1) != MediaStreaming && guard)
                queue->executeAction(4);
            if (guard && LogCategoryAudioQueue().isInfoEnabled())
                qCInfo(LogCategoryAudioQueue, "%s updatePassCount pass #%d out of %d", queue->logPrefix().constData(),
                       queue->m_PassIndex + 1, queue->m_PassCount);
        } else {
            queue->executeAction(4);
        }
    } else {
        // A stop without a recorded error counts as cancelled by the user. It is set before the
        // suspend, so the elements are told that the run failed.
        if (queue->m_Error == 0)
            queue->m_Error = CancelledByUser;
        queue->executeAction(3);
        if (guard)
            queue->executeAction(4);
    }
    if (guard) {
        // One call closes the command opened above, the other the one finishStreaming opened. With
        // one missing, the count would never return to zero and the loop would run no more blocks.
        queue->m_Handshake.endCommand();
        queue->m_Handshake.endCommand();
    }
    if (announced)
        PostDropOutPotential(false);
}
