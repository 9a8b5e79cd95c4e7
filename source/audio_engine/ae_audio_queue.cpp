/*
 * Builds the element chain of an audio queue, works out its passes and latencies, starts its
 * thread and lets the chain be changed or torn down later. Set-up makes the elements, inserts them
 * in chain order, plans the passes and computes the timing before the loop starts. After that,
 * rearrangeQueue and cleanupPlugins open a command on the handshake before they touch m_Elements.
 * Events travel through rings: PostCommand feeds this queue's own ring, while a linked queue also
 * hands its event ring to the playback queue. The position history and the bus map are small
 * tables that are searched by key.
 */
#include "audio_engine/ae_audio_queue.h"

#include "audio_engine/ae_abstract_plugin.h"
#include "audio_engine/ae_audio_engine.h"
#include "audio_engine/ae_plugin_reference.h"
#include "base/logging/async_logger.h"
#include "base/logging/monitored_channels.h"
#include "base/threads/call_stack_tag_scope.h"
#include "base/threads/event_pumping.h"
#include "base/threads/main_thread.h"
#include "qtx/application/log/product_log_categories.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

/// The main thread's producer id; thread ids of our own threads start at 1.
constexpr qint64 kMainThreadProducerId = -1;

// Maps 0 to 7 onto Qt's priorities. Qt has fewer usable steps, so 5 and 6 both give
// HighestPriority; a value outside the range gives NormalPriority instead of reading past the
// table.
QThread::Priority QtPriorityOf(TThreadPriority priority)
{
    static const QThread::Priority table[] = {
        QThread::IdlePriority, QThread::LowestPriority,  QThread::LowPriority,     QThread::NormalPriority,
        QThread::HighPriority, QThread::HighestPriority, QThread::HighestPriority, QThread::TimeCriticalPriority};
    return priority >= 0 && priority <= 7 ? table[priority] : QThread::NormalPriority;
}

} // namespace

// Gives the id under which a thread's ring is filed in m_CommandRings, so a thread must get the
// same answer each time it asks.
qint64 CurrentProducerId()
{
    if (IsMainThread())
        return kMainThreadProducerId;
    // The cast yields null for a thread that is not a TThread, for example one that Qt merely
    // adopted; such a thread falls through to its native id below.
    if (const auto* thread = dynamic_cast<const TThread*>(QThread::currentThread()))
        return thread->UniqueId();
    return qint64(quintptr(QThread::currentThreadId()));
}

TAudioQueueThread::TAudioQueueThread(const TAudioQueueContext& context, const QByteArray& name,
                                     const TMetaPassInfo* metaPass, qint32 metaPassIndex)
    : TThread(name), m_Context(context), m_Handshake(context.IsDevicePlayback())
{
    m_Process.bufferMode = 1;
    m_Process.queueFlags = m_Context.FlagBytes();
    // Queued calls and slots of a QThread object run in the thread the object belongs to, not in
    // the one it starts. Moving it here makes the queued rearrangement in queueRequest run on the
    // main thread even if the queue was constructed elsewhere.
    if (QCoreApplication* application = QCoreApplication::instance())
        moveToThread(application->thread());
    if (metaPass)
        m_MetaPass = *metaPass;
    m_MetaPassIndex = metaPassIndex;
    if (m_Context.realTime)
        m_Process.deviceBuffers.SetSize(64, 192000, EBufferClear::None);
    if (m_Context.realTime && !m_Context.rendering) {
        m_TimingChannel = MakeRef<TTimeValueMonitoredChannel>(LogCategoryAudioStreamingTiming(), "Playback Queue", 100);
        if (gAsyncLogger)
            gAsyncLogger->AddChannel(m_TimingChannel);
    }
    if (m_Context.rendering)
        m_LifeTime.Start();
    m_Handshake.SetLogPrefix(logPrefix());
}

TAudioQueueThread::~TAudioQueueThread()
{
    // Gives back the one that setupPluginsAndLaunchThread added to the engine's count. The flag
    // remembers whether it was added, so a queue whose set-up failed before that point subtracts
    // nothing.
    if (m_CountsLiveInput)
        if (TAudioEngine* engine = TAudioEngine::Instance())
            engine->changeLiveQueueCount(-1);
    if (m_Context.rendering && m_LifeTime.IsRunning() && LogCategoryBenchmark().isInfoEnabled())
        qCInfo(LogCategoryBenchmark).noquote()
            << "audio thread ID" << queueId() << "duration:" << m_LifeTime.Elapsed() << "s";
    // The loop must be over before the members it uses go.
    wait();
    // Elements that a failed or never-run loop left behind.
    for (const TPluginNode& node : m_Elements)
        delete node.element->element;
}

QByteArray TAudioQueueThread::logPrefix() const
{
    // The engine is asked at each call, so the prefix can turn from RQ to PQ once the engine names
    // this queue as its playback queue.
    const TAudioEngine* engine = TAudioEngine::Instance();
    const bool playback = engine && engine->playbackQueueId() == queueId();
    return (playback ? "PQ" : "RQ") + QByteArray::number(queueId());
}

void TAudioQueueThread::registerCommandRing(qint64 producerId, std::shared_ptr<TCommandRing> ring)
{
    // The table stays sorted by producer id, which the binary search relies on. A second ring for
    // a known id replaces the first, so there is one entry at most for each producer.
    auto it = std::lower_bound(m_CommandRings.begin(), m_CommandRings.end(), producerId,
                               [](const auto& entry, qint64 id) { return entry.first < id; });
    if (it != m_CommandRings.end() && it->first == producerId)
        it->second = std::move(ring);
    else
        m_CommandRings.insert(it, {producerId, std::move(ring)});
}

void TAudioQueueThread::PostCommand(TInplaceAny&& command)
{
    // Before set-up there is no owner ring, and the command is dropped without notice.
    if (!m_OwnerRing)
        return;
    // Push first, then wake: a loop woken before the push could find the ring empty and go back to
    // rest with the command still to come.
    m_OwnerRing->push(std::move(command));
    kickEventLoop();
}

bool TAudioQueueThread::setupPluginsAndLaunchThread(const QVector<TPluginNodeGerm>& germs, TThreadPriority priority)
{
    if (LogCategoryAudioQueue().isInfoEnabled()) {
        qCInfo(LogCategoryAudioQueue, "%s ===============================", logPrefix().constData());
        qCInfo(LogCategoryAudioQueue, "%s TAudioQueueThread::setupPluginsAndLaunchThread", logPrefix().constData());
    }
    // Room for the expected producers is taken up front, so that registering up to that many rings
    // does not reallocate the table.
    m_CommandRings.reserve(isDevicePlayback() ? 10 : 1);
    auto ownerRing = TCommandRing::Create(21);
    // This pointer only borrows the ring; the shared pointer moved into m_CommandRings below keeps
    // it alive. The owner's entry must therefore stay in the table for as long as PostCommand may
    // be called.
    m_OwnerRing = ownerRing.get();
    m_OwnerId = CurrentProducerId();
    registerCommandRing(m_OwnerId, std::move(ownerRing));
    try {
        if (m_Context.linked) {
            // TODO(audio_io): size the event ring from the device's rate and buffer size (about 200 ms of blocks).
            m_EventRing = TCommandRing::Create(9);
            // The command goes into the playback queue's owner ring, which allows a single
            // producer. Set-up of a linked queue must therefore run on the thread that set up the
            // playback queue.
            if (TAudioQueueThread* playback =
                    TAudioEngine::Instance() ? TAudioEngine::Instance()->playbackQueue() : nullptr) {
                playback->PostCommand(TInplaceAny(TEventRegisterEventQueue{queueId(), m_EventRing}));
            }
        }
        // A rendering queue gives up when an element cannot be made, since its result would lack
        // that element's processing. Device playback leaves the element out and carries on.
        const bool abortMode = !isDevicePlayback();
        for (const TPluginNodeGerm& germ : germs) {
            // TODO(plugins): skip a resampler germ of a rendering queue whose starting block asks for rate 0.
            TScopedTag<kCreatingPluginWithDefaultPreset_tag> defaultPreset(germ.startingBlock == nullptr);
            TPluginReference* reference = CreatePluginReference(germ, this, TAbstractPlugin::NextSerial());
            if (reference)
                m_Elements.push_back({reference, germ.stage, 0});
            else if (abortMode)
                throw TAudioEngineError{PluginNotLoaded, germ.key};
        }
        // The order matters from here on: subclasses may alter the new chain first, insertion
        // settles the formats, and the passes and latencies are then asked of elements that know
        // their format.
        afterElementsCreated();
        insertElements();
        planPasses();
        notifyNewStatus(Suspended);
        // On device playback insertElements can record an error without throwing. The timing is
        // then left uncomputed, yet set-up goes on and the thread is still started.
        if (m_Error == 0) {
            computeLatencies();
            computeTailAndOffsets();
        }
        if (LogCategoryAudioQueue().isInfoEnabled())
            qCInfo(LogCategoryAudioQueue, "%s instantiate queue plugins", logPrefix().constData());
        // At least 64 channels are allocated even when fewer are in use, and this happens before
        // the loop exists, so no block can be running on the buffers while they change size.
        const qint32 channels = qMax(m_Process.channelCapacity, 64);
        m_Process.channelCapacity = channels;
        m_Process.channelCount = channels;
        m_Process.SizeBuffers(channels, 16384, EBufferClear::Added);
        m_Process.frameCapacity = 16384;
        m_Process.maxBlockFrames = 16384;
    } catch (const TAudioEngineError& error) {
        // Elements made before the failure are deleted here, and a linked queue also withdraws the
        // event ring it registered above.
        cleanupPlugins();
        m_Error = error.code;
        ReportElementError(queueId(), error.key, error.code, 0, 0);
        return false;
    }
    m_CountsLiveInput = m_Context.rendering && std::any_of(m_Elements.begin(), m_Elements.end(), [](const auto& n) {
                            return n.element->key == LiveSourceKey();
                        });
    if (m_CountsLiveInput)
        if (TAudioEngine* engine = TAudioEngine::Instance())
            engine->changeLiveQueueCount(1);
    SetPriorityKind(EThreadPriority(qBound(0, priority, 7)));
    start(QtPriorityOf(priority));
    // Catches a thread that never started: no loop would be there to enter the suspended state
    // awaited below. One that has already finished counts as started.
    if (!isRunning() && !isFinished())
        return false;
    if (m_Context.rendering) {
        // A rendering start waits in short steps and handles application events in between, so the
        // application stays responsive and work posted to this thread can still be done. Device
        // playback simply blocks until the loop rests.
        while (!m_Handshake.waitForSuspendStateEntered(1))
            ProcessApplicationEvents("bool TAudioQueueThread::setupPluginsAndLaunchThread(const "
                                     "QVector<TPluginNodeGerm> &, TThreadPriority)");
    } else {
        m_Handshake.waitForSuspendStateEntered();
    }
    return true;
}

void TAudioQueueThread::insertElements()
{
    // One format record is passed by address along the chain, so whatever an element writes into
    // it is what the next element is offered. Insertion must therefore follow chain order.
    TPluginFormat format;
    format.speakerMap = TSpeakerMap{ESpeaker::L, ESpeaker::R};
    const bool abortMode = !isDevicePlayback();
    for (auto it = m_Elements.begin(); it != m_Elements.end(); ++it) {
        TPluginReference* reference = it->element;
        if (reference->hardwiredBypass)
            continue;
        const qint32 code = reference->element->ap_dispatch(qint32(EPluginCommand::InsertInQueue), &format, 0, nullptr);
        if (code == 0)
            continue;
        // These two codes end the set-up of a rendering queue with their own error. On device
        // playback, and for other codes, the element is taken out and PluginNotLoaded is recorded.
        if ((code == MontageNotCdRate || code == CdNeedsStereo) && abortMode)
            throw TAudioEngineError{EAudioEngineError(code), reference->key};
        m_Error = PluginNotLoaded;
        if (isDevicePlayback())
            ReportElementError(queueId(), reference->key, PluginNotLoaded, 44100, 2);
        // Erasing drops only the node; the reference was copied out before and is still needed to
        // close and delete the element. The iterator is invalid afterwards, which is why the walk
        // ends with this branch.
        m_Elements.erase(it);
        reference->element->ap_dispatch(qint32(EPluginCommand::CloseEditor), nullptr, 0, nullptr);
        delete reference->element;
        return;
    }
}

void TAudioQueueThread::planPasses()
{
    // TODO(processing): hand meta-pass elements their record before they are asked for their passes.
    bool rest = false;
    for (TPluginNode& node : m_Elements) {
        if (node.element->hardwiredBypass)
            continue;
        // An element belongs to the last pass known so far, counted from 0. If the first element
        // asks for 3 passes, it gets pass 0, m_PassCount goes from 1 to 3, and the elements behind
        // it get pass 2.
        node.pass = rest ? m_PassCount : m_PassCount - 1;
        if (rest)
            continue;
        const int kind = node.element->key.Kind();
        if (!(kind & 8) && kind != 2)
            continue;
        const qint32 passes =
            node.element->element->ap_dispatch(qint32(EPluginCommand::GetPassCount), nullptr, 0, nullptr);
        // The added passes share one with the existing count, hence the minus one; an answer of 0
        // or 1 changes nothing.
        if (passes >= 2)
            m_PassCount += passes - 1;
    }
}

void TAudioQueueThread::cleanupPlugins()
{
    // Held until the function returns, so the loop does not walk the chain while its elements are
    // being deleted.
    TAudioQueueCommandScope command(m_Handshake);
    if (LogCategoryAudioQueue().isInfoEnabled())
        qCInfo(LogCategoryAudioQueue, "%s TAudioQueueThread::cleanupPlugins", logPrefix().constData());
    for (const TPluginNode& node : m_Elements) {
        TAbstractPlugin* element = node.element->element;
        // A bypassed element was skipped by insertElements, so it is not told that it has been
        // removed. The others hear of the removal before their editor closes and before they are
        // deleted.
        if (!node.element->hardwiredBypass)
            element->ap_dispatch(qint32(EPluginCommand::RemovedFromQueue), nullptr, 0, nullptr);
        element->ap_dispatch(qint32(EPluginCommand::CloseEditor), nullptr, 0, nullptr);
        delete element;
    }
    // Emptied before the signal goes out, so listeners find no dangling nodes and the destructor
    // does not delete the elements a second time.
    m_Elements.clear();
    emit signalElementsReleased();
    if (m_EventRing)
        if (TAudioQueueThread* playback =
                TAudioEngine::Instance() ? TAudioEngine::Instance()->playbackQueue() : nullptr)
            playback->PostCommand(TInplaceAny(TEventUnregisterEventQueue{queueId()}));
}

void TAudioQueueThread::computeLatencies()
{
    m_OutputDelay = 0;
    m_Latency = 0;
    m_LatencyBeforeOutput = 0;
    bool outputPart = false;
    for (const TPluginNode& node : m_Elements) {
        if (node.element->hardwiredBypass)
            continue;
        TAbstractPlugin* element = node.element->element;
        // Once an element of a stage above 5 has been met, this stays true for the rest of the
        // chain and m_LatencyBeforeOutput no longer changes.
        outputPart = outputPart || node.stage > 5;
        double ratio = 1.0;
        element->ap_dispatch(qint32(EPluginCommand::GetTimeRatio), &ratio, 0, nullptr);
        // Latency gathered so far is converted to the frame count behind this element before the
        // element's own is added. With 1000 frames gathered, a ratio of 2 and a latency of 64, the
        // sum becomes 500 + 64 = 564. A ratio of 0 or less is ignored, which also avoids dividing
        // by zero.
        if (ratio > 0 && ratio != 1.0) {
            m_Latency = qint32(m_Latency / ratio);
            if (!outputPart)
                m_LatencyBeforeOutput = qint32(m_LatencyBeforeOutput / ratio);
        }
        m_OutputDelay += element->ap_dispatch(qint32(EPluginCommand::GetOutputDelay), nullptr, 0, nullptr);
        const qint32 latency = element->ap_dispatch(qint32(EPluginCommand::GetLatency), nullptr, 0, nullptr);
        m_Latency += latency;
        if (!outputPart)
            m_LatencyBeforeOutput += latency;
    }
}

void TAudioQueueThread::computeTailAndOffsets()
{
    // Uses the sums left by computeLatencies, so that must run first. When both are 0 the elements
    // are sent no timing at all.
    const qint32 total = m_OutputDelay + m_Latency;
    if (total == 0)
        return;
    // The product of all ratios is needed before the second walk, because each element is told its
    // cumulative ratio relative to the whole chain.
    double whole = 1.0;
    for (const TPluginNode& node : m_Elements) {
        if (node.element->hardwiredBypass)
            continue;
        double ratio = 1.0;
        node.element->element->ap_dispatch(qint32(EPluginCommand::GetTimeRatio), &ratio, 0, nullptr);
        if (ratio > 0)
            whole *= ratio;
    }
    qint32 accumulated = 0;
    double cumulative = 1.0;
    for (const TPluginNode& node : m_Elements) {
        TAbstractPlugin* element = node.element->element;
        double ratio = 1.0;
        element->ap_dispatch(qint32(EPluginCommand::GetTimeRatio), &ratio, 0, nullptr);
        if (ratio > 0 && ratio != 1.0)
            accumulated = qint32(accumulated / ratio);
        // Keeps the remaining latency from going negative. Latencies of 100 and 100 followed by a
        // ratio of 4 give a total of 50; the second element's 100 is cut to 50, so it is told 0
        // remaining rather than -50.
        accumulated = qMin(accumulated, total);
        cumulative *= ratio;
        TPluginTiming timing{total, total - accumulated, cumulative / whole, cumulative, m_BlockSize};
        element->ap_dispatch(qint32(EPluginCommand::SetTiming), &timing, 0, nullptr);
        // Added after SetTiming, so an element's own latency still counts as remaining for itself.
        // Latencies of 100 and 50 give a total of 150: the first element is told 150, the second
        // 50.
        accumulated += element->ap_dispatch(qint32(EPluginCommand::GetLatency), nullptr, 0, nullptr);
    }
}

qint32 TAudioQueueThread::elementSampleRate(qint32 stage) const
{
    // Overwritten at each match, as the walk does not stop early: matching resamplers at 48000 and
    // then 44100 answer 44100.
    qint32 rate = 0;
    for (const TPluginNode& node : m_Elements)
        if (!node.element->hardwiredBypass && node.element->key == ResamplerKey() &&
            (stage == 7 || node.stage == stage))
            rate = node.element->element->outputSampleRate;
    return rate;
}

// Names keep the chain's order, and an element that occurs twice is listed twice.
QStringList TAudioQueueThread::elementNameList() const
{
    QStringList names;
    for (const TPluginNode& node : m_Elements)
        if (!node.element->hardwiredBypass && !node.element->key.Name().startsWith(QLatin1String("Sys:")))
            names.append(node.element->key.Name());
    return names;
}

TQueueMonitorSnapshot TAudioQueueThread::monitorSnapshot() const
{
    // The rows copy plain values and keep no pointer to an element, so a snapshot can be kept and
    // compared with a later one after the chain has changed.
    TQueueMonitorSnapshot snapshot;
    snapshot.status = status();
    for (const TPluginNode& node : m_Elements) {
        const TAbstractPlugin& element = *node.element->element;
        snapshot.rows.append(
            {node.element->key,
             !node.element->hardwiredBypass,
             element.inserted,
             element.prepared,
             element.peakMetering,
             bool(element.monitorPoint),
             {element.inputChannels, element.outputChannels, element.inputSampleRate, element.outputSampleRate}});
    }
    return snapshot;
}

qint64 TAudioQueueThread::queueRequest(EAudioQueueRequest request, void* data, qint64 value)
{
    // What `data` must point to depends on the request. GetMetaPassInfo accepts null and then
    // copies nothing; GetContext needs a place for a pointer, and GetContextFlags needs room for
    // all the flag bytes.
    switch (request) {
    case EAudioQueueRequest::GetLatency: return m_Latency;
    case EAudioQueueRequest::GetLatencyBeforeOutput: return m_LatencyBeforeOutput;
    case EAudioQueueRequest::GetMetaPassInfo:
        if (data && data != &m_MetaPass)
            *static_cast<TMetaPassInfo*>(data) = m_MetaPass;
        return 0;
    // Hands out the queue's own context, not a copy: changes made through it act on the queue, and
    // the pointer ends with the queue.
    case EAudioQueueRequest::GetContext: *static_cast<TAudioQueueContext**>(data) = &m_Context; return 1;
    case EAudioQueueRequest::GetContextFlags: {
        const auto flags = m_Context.FlagBytes();
        std::copy(flags.begin(), flags.end(), static_cast<quint8*>(data));
        return 1;
    }
    case EAudioQueueRequest::ResetMonitorPoints: m_ElementStatePending = true; return 0;
    case EAudioQueueRequest::SetRequestFlag: m_RequestFlag = value != 0; return 1;
    case EAudioQueueRequest::GetRequestFlag: return m_RequestFlag ? 1 : 0;
    case EAudioQueueRequest::Rearrange:
        // An element asks from inside a command or from the queue thread; the rearrangement opens a command of its
        // own, so it runs on the main thread once the asking call has returned.
        QMetaObject::invokeMethod(
            this, [this] { rearrangeQueue(); }, Qt::QueuedConnection);
        return 1;
    default:
        // TODO(plugins): injected audio, restarts and request entries of hosted plug-ins.
        return 0;
    }
}

bool TAudioQueueThread::pushSpontaneousBlock(void* block)
{
    if (!m_EventRing)
        return false;
    // The ring has one producer, so this and pushDeletePipeline must be called from the same
    // thread. tryPush answers false instead of waiting when the ring is full; the loop then never
    // sees the block, and the caller still has to deal with it.
    TInplaceAny value(TEventSpontaneousAudioBlock{block});
    return m_EventRing->tryPush(value);
}

bool TAudioQueueThread::pushDeletePipeline(qint64 pipelineKey)
{
    if (!m_EventRing)
        return false;
    // Sharing the ring with the blocks keeps the order: blocks pushed earlier reach the reader
    // before this deletion.
    TInplaceAny value(TEventDeleteSpontaneousPipeline{pipelineKey});
    return m_EventRing->tryPush(value);
}

bool TAudioQueueThread::registerBusPointer(qint64 key, void* pointer)
{
    auto it = std::lower_bound(m_BusMap.begin(), m_BusMap.end(), key,
                               [](const auto& entry, qint64 k) { return entry.first < k; });
    // The first pointer registered for a key stays. Registering the same one again is accepted, a
    // different one is refused and changes nothing.
    if (it != m_BusMap.end() && it->first == key)
        return it->second == pointer;
    m_BusMap.insert(it, {key, pointer});
    return true;
}

void TAudioQueueThread::resizeHistory(qint32 capacity)
{
    // Resetting the counters is enough to forget the old entries, since findHistory looks at no
    // more than `count` of them. With `reuse` the old pairs stay behind as slots to overwrite.
    m_History.count = 0;
    m_History.writeIndex = 0;
    if (!m_History.reuse)
        m_History.pairs.clear();
    if (capacity != m_History.capacity) {
        // Reserving here is what lets appendHistory add entries later without allocating.
        m_History.pairs.reserve(size_t(qMax(capacity, 0)));
        if (m_History.pairs.size() > size_t(qMax(capacity, 0)))
            m_History.pairs.resize(size_t(qMax(capacity, 0)));
        m_History.capacity = capacity;
    }
}

void TAudioQueueThread::appendHistory(qint64 key, qint64 value)
{
    if (m_History.capacity <= 0)
        return;
    const size_t index = size_t(m_History.writeIndex);
    // Slots that already exist are overwritten; the vector grows only while the ring is filled for
    // the first time.
    if (index < m_History.pairs.size())
        m_History.pairs[index] = {key, value};
    else if (m_History.pairs.size() < m_History.pairs.capacity())
        m_History.pairs.push_back({key, value});
    else
        return; // never grow on the queue thread
    // With a capacity of 4 the index runs 0, 1, 2, 3 and back to 0, so a full history loses its
    // oldest entry first.
    m_History.writeIndex = m_History.writeIndex + 1 == m_History.capacity ? 0 : m_History.writeIndex + 1;
    if (m_History.count < m_History.capacity)
        ++m_History.count;
}

THistoryPair TAudioQueueThread::findHistory(qint64 key) const
{
    if (m_History.count == 0)
        return {0, 0};
    // Walks back from the newest entry to the first key not above the one sought, which is the
    // closest match only if keys were appended in rising order. With 10, 20 and 30 stored, 25
    // finds 20; 5 is older than everything and gets the oldest entry, 10.
    qint32 index = m_History.writeIndex;
    THistoryPair oldest{0, 0};
    for (qint32 i = 0; i < m_History.count; ++i) {
        index = index == 0 ? m_History.capacity - 1 : index - 1;
        oldest = m_History.pairs[size_t(index)];
        if (oldest.first <= key)
            return oldest;
    }
    return oldest;
}

bool TAudioQueueThread::carryFormat(TPluginReference* skip)
{
    TPluginFormat format;
    format.maxBlockFrames = 4096;
    format.speakerMap = TSpeakerMap{ESpeaker::L, ESpeaker::R};
    // The walk starts from what the source delivers now. Without an inserted source the format
    // keeps its initial rate and channel count.
    if (const TPluginNode* first = firstActive(m_Elements); first && first->element->element->inserted) {
        TAbstractPlugin* source = first->element->element;
        format.sampleRate = source->ap_dispatch(qint32(EPluginCommand::GetSampleRate), nullptr, 0, nullptr);
        format.channelCount = source->ap_dispatch(qint32(EPluginCommand::GetOutputChannels), nullptr, 0, nullptr);
        source->ap_dispatch(qint32(EPluginCommand::GetSpeakerMap), &format.speakerMap, 0, nullptr);
    }
    bool ok = true;
    for (const TPluginNode& node : m_Elements) {
        TPluginReference* reference = node.element;
        if (reference == skip || reference->hardwiredBypass)
            continue;
        const qint32 code =
            reference->element->ap_dispatch(qint32(EPluginCommand::ReconnectInQueue), &format, 0, nullptr);
        // Both 0 and 1008 count as acceptance. After a refusal the walk goes on, so one call
        // reports every element that refuses, with the format as it stands after that call.
        if (code != 0 && code != 1008) {
            ok = false;
            ReportElementError(queueId(), reference->key, EAudioEngineError(code), format.sampleRate,
                               format.channelCount);
        }
    }
    return ok;
}

TRearrangeResult TAudioQueueThread::rearrangeQueue(const TElementInsertRequest* request)
{
    TRearrangeResult result;
    // Opened before the insertion and held to the end, so the loop never runs a chain whose
    // formats or latencies are only half updated.
    TAudioQueueCommandScope command(m_Handshake);
    if (request)
        result.inserted = insertRequestedElement(*request, nullptr);
    qint32 sourceRate = 0;
    // Read after the insertion, so a new element at the front counts as the source. A rate of 0
    // means unknown, and no change is then reported.
    if (const TPluginNode* first = firstActive(m_Elements))
        sourceRate = first->element->element->outputSampleRate;
    result.ok = carryFormat();
    if (const TPluginNode* last = lastActive(m_Elements))
        result.sampleRateChanged = sourceRate != 0 && last->element->element->outputSampleRate != sourceRate;
    // Must follow carryFormat, as elements may answer other ratios and latencies once their format
    // has changed.
    computeLatencies();
    computeTailAndOffsets();
    return result;
}
