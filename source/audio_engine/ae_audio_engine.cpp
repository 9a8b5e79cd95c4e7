/*
 * Keeps the audio queues in a vector sorted by id and turns requests by id into actions on them. A
 * queue is registered on creation and leaves through its destroyed signal, so destroying one means
 * sending action 4 and then letting events run until its entry is gone. Play sessions are numbered
 * here and announced to the streaming thread and the real-time queues.
 */
#include "audio_engine/ae_audio_engine.h"

#include "audio_engine/ae_playback_queue_thread.h"

#include "audio_engine/ae_audio_queue.h"
#include "audio_engine/ae_main_thread_call.h"
#include "audio_io/devices/kovio_facade.h"
#include "audio_io/devices/streaming_events.h"
#include "base/settings/auto_setting.h"
#include "base/threads/event_pumping.h"
#include "qtx/application/log/product_log_categories.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

namespace {

TAudioEngine* gEngine = nullptr;
quint8 gPlaySession = 0;

const TAutoSetting kEngineSetting(200, "AAudioEngineGlobal", &TAudioEngine::create, &TAudioEngine::destroy);

// Finds the first entry whose projected key is not less than the key; the list must be ascending.
// The result may be the end or a larger key, so callers test for both.
template <class TList, class TKey, class TProjection>
auto LowerBound(TList& list, const TKey& key, TProjection project)
{
    return std::lower_bound(list.begin(), list.end(), key,
                            [&](const auto& entry, const TKey& value) { return project(entry) < value; });
}

} // namespace

TAudioEngine::TAudioEngine() : m_realTimeBufferPool("TAudioEngine::RealTimeBufferPool", 2048)
{
    qRegisterMetaType<EAudioQueueStatus>("EAudioQueueStatus");
    // The object that runs the queues' calls on this thread must exist before the first queue thread asks.
    PostToMainThread([] {});
    m_realTimeBufferPool.Reserve(800);
    // TODO(pxn): the pool of parameter-change vectors that hosted processors take, "TParameterValueVectorPool".
}

TAudioEngine::~TAudioEngine()
{
    delete m_masterSection;
}

TAudioEngine* TAudioEngine::Instance()
{
    return gEngine;
}

void TAudioEngine::create()
{
    if (!gEngine)
        gEngine = new TAudioEngine();
}

void TAudioEngine::destroy()
{
    delete gEngine;
    gEngine = nullptr;
}

TAudioQueueThread* TAudioEngine::findQueue(TThreadSessionId id) const
{
    const auto it = LowerBound(m_queues, id, [](const auto& entry) { return entry.first; });
    return it != m_queues.end() && it->first == id ? it->second : nullptr;
}

TAudioQueueThread* TAudioEngine::createAudioQueue(const TAudioQueueContext& context, const TMetaPassInfo* metaPass,
                                                  qint32 metaPassIndex)
{
    TAudioQueueThread* queue = nullptr;
    if (context.IsDevicePlayback())
        queue = new TPlaybackQueueThread(context);
    else
        queue = new TAudioQueueThread(context, "Rendering Audio Queue", metaPass, metaPassIndex);
    // The id is taken now because destroyed is emitted when the queue's own part is already
    // destructed and can no longer be asked for it.
    const TThreadSessionId id = queue->queueId();
    connect(queue, &TAudioQueueThread::signalMonitorNeedsUpdate, this,
            [this, id] { emit signalMonitorNeedsUpdate(id); });
    auto it = LowerBound(m_queues, id, [](const auto& entry) { return entry.first; });
    if (it != m_queues.end() && it->first == id)
        it->second = queue;
    else
        m_queues.insert(it, {id, queue});
    connect(queue, &QObject::destroyed, this, [this, id] { unregister(id); });
    return queue;
}

void TAudioEngine::unregister(TThreadSessionId id)
{
    const auto it = LowerBound(m_queues, id, [](const auto& entry) { return entry.first; });
    if (it != m_queues.end() && it->first == id)
        m_queues.erase(it);
    if (id == m_playbackQueueId)
        m_playbackQueue = nullptr;
}

void TAudioEngine::setPlaybackQueue(TAudioQueueThread* queue)
{
    m_playbackQueueId = queue ? queue->queueId() : 0;
    m_playbackQueue = queue ? findQueue(m_playbackQueueId) : nullptr;
}

void TAudioEngine::installMasterSection(QObject* masterSection)
{
    // Installing the same object again must not delete it. The exchange stores the new section
    // before the old one is deleted.
    if (m_masterSection != masterSection)
        delete std::exchange(m_masterSection, masterSection);
}

bool TAudioEngine::executeQueueAction(TThreadSessionId id, qint32 action, const TAudioQueueContext* argument)
{
    TAudioQueueThread* queue = findQueue(id);
    if (!queue)
        return false;
    switch (action) {
    case 1: return queue->executeAction(1, argument) == MediaStreaming;
    case 2: return queue->executeAction(2, argument) == LiveStreaming;
    case 3: return queue->executeAction(3, argument) == Suspended;
    case 4:
        if (id == m_playbackQueueId)
            return false;
        queue->executeAction(4);
        waitAudioQueueAlmostKilled(id);
        return true;
    default: return false;
    }
}

// A queue without an error is kept as it is, or kept after a restart that reaches MediaStreaming.
// Otherwise it is destroyed, except the playback queue, which stays although the answer is 0 for
// it too.
TThreadSessionId TAudioEngine::resumeOrKillQueue(TThreadSessionId id, bool restart)
{
    if (id == 0)
        return 0;
    TAudioQueueThread* queue = findQueue(id);
    if (queue && !queue->hasError()) {
        if (!restart)
            return id;
        if (queue->executeAction(1) == MediaStreaming)
            return id;
    }
    if (queue && id != m_playbackQueueId) {
        queue->executeAction(4);
        waitAudioQueueAlmostKilled(id);
    }
    return 0;
}

void TAudioEngine::waitAudioQueueAlmostKilled(TThreadSessionId id) const
{
    QElapsedTimer timer;
    timer.start();
    // The entry disappears when the destroyed signal reaches unregister, which needs events to run
    // here. User input is held back so that it cannot start new commands in the middle of the
    // wait.
    while (findQueue(id)) {
        if (timer.elapsed() > 3000) {
            LOG_NO_GO_ZONE_ONCE() << "waitAudioQueueAlmostKilled";
            return;
        }
        ProcessApplicationEvents("void TAudioEngine::waitAudioQueueAlmostKilled(TThreadSessionId) const", 1,
                                 QEventLoop::ExcludeUserInputEvents);
    }
}

void TAudioEngine::shutdownAudioQueues()
{
    // Iterates over a copy, since a queue that goes meanwhile erases its entry from m_queues; the
    // findQueue test keeps the pointer of a deleted queue from being used.
    const auto queues = m_queues;
    for (const auto& [id, queue] : queues)
        if (findQueue(id))
            queue->executeAction(4);
    // No time limit applies: the loop ends when the registry is empty. Deferred deletions are sent
    // explicitly, because a plain sendPostedEvents may hold them back until control returns to an
    // event loop.
    while (!m_queues.empty()) {
        QThread::msleep(1);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    delete std::exchange(m_masterSection, nullptr);
    m_playbackQueue = nullptr;
    m_playbackQueueId = 0;
}

quint8 TAudioEngine::renewPlaySession()
{
    // After 255 the 8-bit counter wraps to 0, which is replaced by 1, so 0 is never announced as a
    // session.
    if (++gPlaySession == 0)
        gPlaySession = 1;
    const quint8 session = gPlaySession;
    if (LogCategoryAudioStreamingState().isInfoEnabled())
        qCInfo(LogCategoryAudioStreamingState, "post TEventNewPlaySession %d (from renewPlaySession)", session);
    if (TKovioFacade* facade = TKovioFacade::Instance())
        facade->postToStreamingThread(TInplaceAny(TEventNewPlaySession{session}));
    for (const auto& [id, queue] : m_queues)
        if (queue->context().realTime)
            queue->PostCommand(TInplaceAny(TEventNewPlaySession{session}));
    return session;
}

QByteArray TAudioEngine::queueLogTag(TThreadSessionId id) const
{
    // Id 0 stands for no playback queue, so it gets RQ even while m_playbackQueueId is 0.
    return (id != 0 && id == m_playbackQueueId ? "PQ" : "RQ") + QByteArray::number(id);
}

void insertLiveInput(std::vector<TLiveInputRecord>& list, TLiveInputRecord record)
{
    const auto it = LowerBound(list, record.key, [](const TLiveInputRecord& entry) { return entry.key; });
    if (it == list.end() || it->key != record.key)
        list.insert(it, std::move(record));
}

void removeLiveInput(std::vector<TLiveInputRecord>& list, const TLiveInputRecord& record)
{
    const auto it = LowerBound(list, record.key, [](const TLiveInputRecord& entry) { return entry.key; });
    if (it != list.end() && it->key == record.key)
        list.erase(it);
}

bool LiveInputChannelsIntersect(const QVarLengthArray<qint16, 64>& a, const QVarLengthArray<qint16, 64>& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const qint16* aBegin = a.begin();
    const qint16* aEnd = a.end();
    const qint16* bBegin = b.begin();
    const qint16* bEnd = b.end();
    // A list of 16 or more is first cut by binary search to the range the other covers. With a = 0
    // to 31 and b = {4, 40}, a shrinks to 4 to 31; with b = {40} nothing is left.
    if (a.size() >= 16) {
        aBegin = std::lower_bound(aBegin, aEnd, b.front());
        aEnd = std::upper_bound(aBegin, aEnd, b.back());
        if (aBegin == aEnd)
            return false;
    }
    if (b.size() >= 16) {
        bBegin = std::lower_bound(bBegin, bEnd, a.front());
        bEnd = std::upper_bound(bBegin, bEnd, a.back());
    }
    // Both lists ascend, so the smaller head can have no partner further on and is skipped. For
    // {0, 1, 4} and {2, 4}, the heads 0, 1 and 2 are skipped and 4 matches.
    while (aBegin != aEnd && bBegin != bEnd) {
        if (*aBegin == *bBegin)
            return true;
        if (*aBegin < *bBegin)
            ++aBegin;
        else
            ++bBegin;
    }
    return false;
}
