/*
 * Drives an audio queue on its own thread. Each turn of the loop first drains the command rings,
 * then runs a block, waits while suspended, or yields when the status is Nil. A block passes one
 * shared record, m_Process, through the elements in order, and the last result decides whether
 * streaming goes on, ends or stops after a failure. Commands are handled on the same thread
 * between blocks, so they change m_Process while no element is using it. Stopping after a failure,
 * cleaning up the elements and deleting the queue are handed to the main thread.
 */
#include "audio_engine/ae_abstract_plugin.h"
#include "audio_engine/ae_audio_engine.h"
#include "audio_engine/ae_audio_queue.h"
#include "audio_engine/ae_main_thread_call.h"
#include "audio_engine/ae_plugin_reference.h"
#include "audio_engine/ae_realtime_threads.h"
#include "audio_io/devices/streaming_events.h"
#include "audio_io/streaming/patch_bay.h"
#include "base/core/event_ids.h"
#include "base/logging/monitored_channels.h"
#include "base/threads/main_thread.h"
#include "qtx/application/log/product_log_categories.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

template <class T>
bool Holds(const TInplaceAny& value)
{
    return value.Type() == typeid(T);
}

} // namespace

int TAudioQueueThread::Execute()
{
    return runLoop();
}

// exitLoop takes the thread off the real-time list under the same realTime test, so that setting
// must not change while the loop runs.
void TAudioQueueThread::loopEntry()
{
    if (LogCategoryAudioQueue().isInfoEnabled())
        qCInfo(LogCategoryAudioQueue, "%s Enter New Audio Queue Loop", logPrefix().constData());
    if (m_Context.realTime) {
        if (TAudioEngine* engine = TAudioEngine::Instance())
            engine->realTimeBufferPool().PrepareThread();
        TPatchBay::Instance().Pool().PrepareThread();
        RealTimeThreads::Add(UniqueId());
        if (!m_Context.rendering)
            RealTimeThreads::SetPlaybackThreadId(UniqueId());
    }
    emit signalMonitorNeedsUpdate();
}

qint32 TAudioQueueThread::runLoop()
{
    loopEntry();
    try {
        for (;;) {
            if (m_Condemned)
                break;
            drainRings();
            // Tested again because the drain itself may have handled a condemnation; without this,
            // one more block would run on a condemned queue.
            if (m_Condemned)
                break;
            const qint32 current = m_Handshake.status();
            if (current == MediaStreaming || current == LiveStreaming) {
                // A true result means that no block is run this turn; the loop goes round and
                // looks at the rings and the condemnation again.
                if (!m_Handshake.waitForNextBlock())
                    runBlock();
            } else if (current == Suspended) {
                m_Handshake.enterSuspendStateAndWaitForBreak();
            } else {
                // Nil: nothing to wait for but the condemnation; give the processor back meanwhile.
                yieldCurrentThread();
            }
        }
        notifyNewStatus(Nil);
    } catch (const TAudioEngineError& error) {
        m_Error = error.code;
        ReportElementError(queueId(), error.key, error.code);
        // The throw may have skipped the endBlock call in runBlock, or may come from a command
        // handler with no block open, hence the conditional form.
        m_Handshake.endBlockIfInProgress();
    } catch (...) {
        // Whatever else escapes an element or a handler ends the queue the same way, so that nobody waits for it.
        qCInfo(LogCategoryAudioQueue).noquote()
            << "Fatal" << QStringLiteral("%1 (%2)").arg(QLatin1String(__FILE__)).arg(__LINE__);
        m_Error = PluginCrashed;
        ReportElementError(queueId(), TPluginKey(), PluginCrashed);
        m_Handshake.endBlockIfInProgress();
    }
    exitLoop();
    // The deletion is already posted at this point; the member can still be read because the
    // destructor waits for this thread.
    return m_Error;
}

void TAudioQueueThread::exitLoop()
{
    if (m_EventRing) {
        for (const TPluginNode& node : m_Elements)
            if (node.element->key == BroadcasterKey()) {
                node.element->element->ap_streamingStopped();
                break;
            }
    }
    // Waits for the cleanup, so that it is over before the deletion is posted. The main thread
    // must be processing events here, or both threads would wait for ever.
    RunOnMainThreadBlocking([this] { cleanupPlugins(); });
    if (m_Context.realTime)
        RealTimeThreads::Remove(UniqueId());
    // A queued call rather than a deferred delete, so that the waits that process events by hand see it too. The
    // destructor waits for this thread to end.
    PostToMainThread([this] { delete this; });
}

// Empties the rings in table order. When a command has changed the table, the scan starts again at
// the first ring, because index and size no longer fit; commands left in the interrupted ring are
// popped when the new scan reaches it.
void TAudioQueueThread::drainRings()
{
    bool restart = true;
    while (restart) {
        restart = false;
        for (size_t i = 0; i < m_CommandRings.size() && !restart; ++i) {
            // The table may change under the handler; keep the ring alive while it is drained.
            const std::shared_ptr<TCommandRing> ring = m_CommandRings[i].second;
            TInplaceAny value;
            while (ring->pop(value)) {
                if (handleCommand(value) == 1) {
                    restart = true;
                    break;
                }
            }
        }
    }
}

// Returns 1 when the ring table may have changed, which makes drainRings start over, and 0
// otherwise. A command of a type not listed here is dropped without notice.
qint32 TAudioQueueThread::handleCommand(TInplaceAny& command)
{
    if (Holds<EventId::CondemnThread_tag>(command)) {
        m_Condemned = true;
    } else if (Holds<EventId::CancelProcessing_tag>(command)) {
        // Only leaves a mark; evaluateBlock turns it into an error result after a block.
        m_Cancelled = true;
    } else if (Holds<EventId::FinishProcessingWithSuccess_tag>(command)) {
        finishStreaming(true);
    } else if (Holds<EventId::BuildPortIndexCache_tag>(command)) {
        TPatchBay::Instance().BuildPortIndexCache();
    } else if (Holds<EventId::PrepareThreadObjectPool_tag>(command)) {
        // TODO(audio_io): prepare this thread's stock of the device layer's object pool.
    } else if (const auto* add = command.GetIf<TEventRegisterEventQueue>()) {
        registerCommandRing(add->key, add->ring);
        return 1;
    } else if (const auto* remove = command.GetIf<TEventUnregisterEventQueue>()) {
        const auto it = std::find_if(m_CommandRings.begin(), m_CommandRings.end(),
                                     [&](const auto& entry) { return entry.first == remove->key; });
        if (it != m_CommandRings.end())
            m_CommandRings.erase(it);
        // Also returned when the key was not found; that costs one more scan and nothing else.
        return 1;
    } else if (auto* update = command.GetIf<TEventUpdateReadMapSystem>()) {
        m_Process.readMapSystem = std::move(update->system);
    } else if (const auto* session = command.GetIf<TEventNewPlaySession>()) {
        m_HoldFlag = session->session != 0;
        m_PlaySession = session->session;
    } else if (const auto* mask = command.GetIf<TEventUpdateMutedChannelMask>()) {
        m_Process.mutedChannels = mask->mask;
        m_Process.channelMode = mask->channelMode;
    } else if (const auto* stop = command.GetIf<TEventStopPosition>()) {
        m_Process.stopPosition = stop->position;
    } else if (const auto* metrics = command.GetIf<TPxnTimeMetrics>()) {
        m_Process.timeMetrics = *metrics;
    }
    // TODO(processing): take new spectrum settings and restart playback when they switch on or off.
    return 0;
}

// Prepares the shared record, runs the elements until one returns 0 or less, closes the block and
// passes the last result to evaluateBlock.
void TAudioQueueThread::runBlock()
{
    m_StreamingTime.Start();
    if (m_BusMapActive)
        m_BusMap.clear();
    TAudioQueueBlock& block = m_Process;
    const qint32 current = m_Handshake.status();
    block.status = current;
    block.live = current == LiveStreaming ? 1 : 0;
    block.queueFlags[1] = current == LiveStreaming ? 1 : 0;
    block.requestOptions = m_Context.requestOptions;
    block.firstBlockFlag = false;
    block.streamFlag = true;
    block.meteringSuspended = false;
    block.peaksPosted = false;
    block.feedMeterManager = false;
    block.blockPosition = -1;
    block.previousChainComplete = block.chainComplete;
    // When the previous pass got through the whole chain, the counter restarts at 0 and the
    // position is unknown again.
    if (block.chainComplete) {
        block.frameCounter = 0;
        block.chainPosition = -1;
        // TODO(audio_io): reset the device layer's output stream mark.
    }
    // With a block size of 1024, a capacity of 2048 requests 1024 frames, while a capacity of 512
    // leaves the earlier request as it was.
    if (block.frameCapacity >= m_BlockSize) {
        block.requestedFrames = m_BlockSize;
        if (block.bufferMode == 1)
            block.frames = m_BlockSize;
    }
    if (const TPluginNode* first = firstActive(m_Elements))
        block.sampleRate = first->element->element->outputSampleRate;
    // Reads and clears the flag in one step, so a request that arrives during the loop is kept for
    // the next block.
    if (m_ElementStatePending.exchange(false))
        for (const TPluginNode& node : m_Elements)
            node.element->element->monitorPoint = node.element->element->defaultMonitorPoint;
    if (m_TimingChannel && m_TimingChannel->IsActive())
        m_TimingChannel->AddEntry({std::chrono::nanoseconds(m_StreamingTime.ElapsedNanoseconds())});
    const qint64 now = ProcessClockNanoseconds();
    block.markTime = now;
    block.lastTime = now;
    block.markCarry = 0;
    block.markValid = true;
    block.markStarted = true;

    // If every element is bypassed, or there are none, this value stays and evaluateBlock takes it
    // as a successful end of the stream.
    qint32 result = -1;
    bool complete = true;
    m_FailedKey = TPluginKey();
    for (const TPluginNode& node : m_Elements) {
        // An element of a later pass ends the block early. With m_PassIndex 0, a node of pass 1
        // gives result 0, which evaluateBlock treats as neither an end nor a failure.
        if (!isExempt(node) && node.pass > m_PassIndex) {
            result = 0;
            complete = false;
            break;
        }
        if (node.element->hardwiredBypass)
            continue;
        result = TPluginReference::processBlock(node.element, &block);
        // Zero ends just this block, -1 and -2 end the stream, and -1000 or less is a negated
        // error code, such as -1011 for PluginCrashed. The key is kept for the report.
        if (result <= 0) {
            if (result <= -1000)
                m_FailedKey = node.element->key;
            complete = false;
            break;
        }
    }
    if (complete && result > 0)
        block.chainComplete = true;
    // Must come before the evaluation, which may wait for the main thread while that issues
    // commands through the same handshake.
    m_Handshake.endBlock();
    evaluateBlock(result);
}

void TAudioQueueThread::evaluateBlock(qint32 result)
{
    // While something is pending, this block's result is not acted on; a cancellation mark stays
    // set for a later block.
    if (m_Pending.load(std::memory_order_acquire) != 0) {
        kickEventLoop();
        return;
    }
    // Overrides whatever the block returned, so a cancelled queue takes the failure branch with
    // m_Error 1001; ReportElementError shows nothing for that code.
    if (m_Cancelled)
        result = -CancelledByUser;
    if (result == -1 || result == -2) {
        endOfStream(result == -1);
    } else if (result <= -1000) {
        m_Error = -result;
        // The element's own guard could not say so on this thread; the report goes to the main thread.
        if (!m_FailedKey.IsNull())
            ReportElementError(queueId(), m_FailedKey, EAudioEngineError(-result));
        // Opens a command that stopAfterFailure closes on the main thread.
        m_Handshake.startCommandNoWait();
        RunOnMainThreadBlocking([this] { stopAfterFailure(); });
    }
}

void TAudioQueueThread::endOfStream(bool success)
{
    finishStreaming(success);
}

// Returns before anything is cancelled: the queue thread has to pop the command and finish a block
// first.
void TAudioQueueThread::cancelProcessing()
{
    // TODO(audio_io): ask the device layer for a fade-out when an active broadcaster feeds it.
    if (!IsMainThread()) {
        PostToMainThread([this] { cancelProcessing(); });
        return;
    }
    PostCommand(TInplaceAny(EventId::CancelProcessing_tag()));
}

void TAudioQueueThread::destroyQueue()
{
    if (LogCategoryAudioQueue().isInfoEnabled())
        qCInfo(LogCategoryAudioQueue, "%s Action: DestroyQueue", logPrefix().constData());
    if (!IsMainThread()) {
        // The queue may be gone by then; the engine knows.
        PostToMainThread([id = queueId()] {
            if (TAudioEngine* engine = TAudioEngine::Instance())
                if (TAudioQueueThread* queue = engine->findQueue(id))
                    queue->destroyQueue();
        });
        return;
    }
    // Does not delete the queue itself. The condemnation makes the loop leave, and exitLoop then
    // posts the deletion.
    TAudioQueueCommandScope command(m_Handshake);
    executeAction(3);
    m_Condemned = true;
    kickEventLoop();
}

void TAudioQueueThread::stopAfterFailure()
{
    // The actions may destroy the queue, so members are touched after them only while this guard
    // is set.
    QPointer<TAudioQueueThread> guard(this);
    m_Handshake.startCommand();
    // Kept in a local, so that the matching PostDropOutPotential(false) is sent even if the queue
    // is gone by then.
    const bool announced = m_Handshake.announceDropOuts() && m_Handshake.commandCount() == 1;
    if (announced)
        PostDropOutPotential(true);
    executeAction(3);
    if (guard && !isDevicePlayback())
        executeAction(4);
    if (guard) {
        // Two ends for two starts: the one above and the startCommandNoWait in evaluateBlock.
        m_Handshake.endCommand();
        m_Handshake.endCommand();
    }
    if (announced)
        PostDropOutPotential(false);
}
