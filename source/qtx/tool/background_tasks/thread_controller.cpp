/*
 * Lets a worker be paused, slowed and cancelled from outside, and limits how many queued tasks run
 * at once. The registry sets events on the controller, and the worker obeys them when it next
 * calls CheckPoint. Queued tasks wait in one process-wide queue; a task's destructor gives its
 * place back and starts the next.
 */
#include "qtx/tool/background_tasks/thread_controller.h"

#include "base/core/object_lifetime.h"
#include "qtx/application/gui_application.h"
#include "qtx/tool/background_tasks/thread_controller_model.h"

#include <QCoreApplication>

#include <deque>
#include <mutex>

namespace {

constexpr int kMaxRunningThreadTasks = 3;
constexpr qint64 kRelaxedQuietMs = 1000;

qint64 NowMs()
{
    return ProcessClockNanoseconds() / 1'000'000;
}

// The mutex guards the waiting list. The running count is atomic because destructors lower it and
// RunningThreadTaskCount reads it without the mutex.
struct TThreadTaskQueue {
    std::recursive_mutex mutex;
    std::deque<TThreadTask*> waiting;
    std::atomic<int> running = 0;
};

TThreadTaskQueue& TaskQueue()
{
    static TThreadTaskQueue queue;
    return queue;
}

} // namespace

TAbstractThreadController::TAbstractThreadController(QObject* owner, const QString& name, bool attention,
                                                     bool reportOnFinish)
    : m_reportOnFinish(reportOnFinish), m_displayName(name), m_baseName(name), m_owner(owner), m_attention(attention)
{
    // A new task starts in the running state; with the event unset, its first CheckPoint would
    // block.
    m_runEvent.Set(true);
    if (QCoreApplication* application = QCoreApplication::instance())
        moveToThread(application->thread());
}

TAbstractThreadController::~TAbstractThreadController() = default;

QString TAbstractThreadController::GetName() const
{
    const QMutexLocker lock(&m_nameMutex);
    return m_displayName;
}

void TAbstractThreadController::SetNameDetail(const QString& detail)
{
    if (detail.isEmpty())
        return;
    {
        const QMutexLocker lock(&m_nameMutex);
        m_displayName = m_baseName + " (" + detail + ")";
    }
    // Sent after the name mutex is released, because a directly connected listener that calls
    // GetName would otherwise deadlock.
    emit signalNewName();
}

void TAbstractThreadController::AttachThread(TThread* worker)
{
    m_worker = worker;
    if (!worker)
        return;
    m_taskSessionId = TTaskSessionId(worker->UniqueId());
    m_priority =
        worker->priority() != QThread::InheritPriority && worker->priority() < QThread::NormalPriority ? kLow : kNormal;
    if (auto* application = TGuiApplication::GetInstance())
        if (TThreadControllerModel* registry = application->GetThreadControllerModel())
            QObject::connect(worker, &QObject::destroyed, registry, &TThreadControllerModel::OnWorkerDestroyed,
                             Qt::DirectConnection);
}

// A relaxed task waits until the user has been quiet for 1000 ms. With the last activity at 5000
// and the clock at 5400, it waits up to 600 ms and then looks again, since newer activity moves
// the deadline. Cancelling ends the wait at once.
void TAbstractThreadController::CheckPoint()
{
    m_runEvent.Wait();
    while (m_priority == kRelaxed) {
        const qint64 now = NowMs();
        const auto* application = TGuiApplication::GetInstance();
        const qint64 deadline = (application ? application->GetLastActivityTime() : 0) + kRelaxedQuietMs;
        if (now >= deadline || m_cancelEvent.WaitFor(deadline - now))
            return;
    }
}

TAbstractThreadControllerPtr MakeThreadControllerPtr(TAbstractThreadController* controller)
{
    return TAbstractThreadControllerPtr(controller, DeleteLaterDeleter());
}

TThreadTask::TThreadTask() : TThread("Task Test")
{
    SetDeleteWhenFinished(true);
}

TThreadTask::~TThreadTask()
{
    // Only tasks that the queue started count as running.
    if (m_fromQueue)
        --TaskQueue().running;
    StartQueuedThreadTask();
    m_controller.reset();
}

void TThreadTask::Enqueue(TThreadTask* task)
{
    {
        const std::lock_guard lock(TaskQueue().mutex);
        TaskQueue().waiting.push_back(task);
    }
    StartQueuedThreadTask();
}

// Starts at most one task per call. Of four tasks queued together, three start and the fourth
// waits until a destructor lowers the count to 2.
void StartQueuedThreadTask()
{
    TThreadTaskQueue& queue = TaskQueue();
    const std::lock_guard lock(queue.mutex);
    if (queue.waiting.empty() || queue.running >= kMaxRunningThreadTasks)
        return;
    TThreadTask* task = queue.waiting.front();
    queue.waiting.pop_front();
    ++queue.running;
    task->m_fromQueue = true;
    // Made before Start, so the worker finds its controller in place.
    task->m_controller = task->CreateController();
    task->SetPriorityKind(EThreadPriority::Normal);
    task->Start(EThreadPriority::Normal);
}

int RunningThreadTaskCount()
{
    return TaskQueue().running;
}

int QueuedThreadTaskCount()
{
    const std::lock_guard lock(TaskQueue().mutex);
    return int(TaskQueue().waiting.size());
}
