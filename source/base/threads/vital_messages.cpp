/*
 * Carries work from any thread to the main thread, in the order of posting. Post appends the
 * message to a locked queue and then posts an event to the application object. That event is only
 * a wake-up: HandleEvent answers it with ExecuteAll, which drains whatever is queued, so a later
 * event may find nothing left. The lock count and the executing flag have no mutex, which is why
 * PostUnlock sends an event instead of changing the count itself.
 */
#include "base/threads/vital_messages.h"

#include "base/logging/log.h"
#include "base/threads/main_thread.h"
#include "base/threads/wait_event.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <deque>
#include <limits>
#include <mutex>

namespace {

class TMessageQueue {
public:
    void Append(TAbstractMainThreadVitalMessage* message)
    {
        const std::lock_guard lock(m_mutex);
        m_messages.push_back(message);
    }

    TAbstractMainThreadVitalMessage* TakeFirst()
    {
        const std::lock_guard lock(m_mutex);
        if (m_messages.empty())
            return nullptr;
        TAbstractMainThreadVitalMessage* const message = m_messages.front();
        m_messages.pop_front();
        return message;
    }

private:
    std::mutex m_mutex;
    std::deque<TAbstractMainThreadVitalMessage*> m_messages;
};

TMessageQueue gQueue;

// Main thread only.
int gLockCount = 0;
bool gExecuting = false;

template <class TEvent>
void PostToApplication(int priority)
{
    // Without an application object no event goes out, and the message stays queued until
    // something calls ExecuteAll.
    if (QCoreApplication* const application = QCoreApplication::instance())
        QCoreApplication::postEvent(application, new TEvent, priority);
}

} // namespace

void TMainThreadVitalMessages::Send(TAbstractMainThreadVitalMessage* message, int eventPriority)
{
    // On the main thread the message skips the queue, so it runs ahead of those already waiting
    // and even while the queue is locked.
    if (IsMainThread())
        Execute(message);
    else
        Post(message, eventPriority);
}

void TMainThreadVitalMessages::Post(TAbstractMainThreadVitalMessage* message, int eventPriority)
{
    // Queued before the event is posted, so that the handler is sure to find it.
    gQueue.Append(message);
    PostToApplication<EvExecuteMainThreadVitalMessages>(eventPriority);
}

void TMainThreadVitalMessages::Execute(TAbstractMainThreadVitalMessage* message)
{
    const auto finish = qScopeGuard([message] {
        // A sender that owns the message may destroy it as soon as the event is set.
        const bool isOurs = message->m_deleteAfterProcessing;
        if (message->m_doneEvent)
            message->m_doneEvent->Set(true);
        if (isOurs)
            delete message;
    });

    const char* const typeName = typeid(*message).name();
    qCInfo(LogCategoryFlow) << "Will Process" << typeName;
    message->Process();
    qCInfo(LogCategoryFlow) << "Finished Processed" << typeName;
}

void TMainThreadVitalMessages::ExecuteAll()
{
    // Process may get back here through a nested event loop or a wait for a worker. Returning lets
    // the current message finish before the next one begins.
    if (gExecuting)
        return;
    const QScopedValueRollback executing(gExecuting, true);
    // Tested before each message: if the first of three calls Lock, the other two stay queued
    // until the unlock event.
    while (gLockCount == 0) {
        TAbstractMainThreadVitalMessage* const message = gQueue.TakeFirst();
        if (!message)
            break;
        Execute(message);
    }
}

void TMainThreadVitalMessages::Lock()
{
    ++gLockCount;
}

void TMainThreadVitalMessages::PostUnlock()
{
    PostToApplication<EvDecreaseMainThreadVitalMessageLock>(std::numeric_limits<int>::max());
}

bool TMainThreadVitalMessages::HandleEvent(const QEvent& event)
{
    if (event.type() == EvDecreaseMainThreadVitalMessageLock::EventType()) {
        // After two locks the first unlock leaves the count at 1 and ExecuteAll does nothing yet.
        // A count below zero would keep its loop from running.
        if (gLockCount > 0)
            --gLockCount;
        else
            LOG_NO_GO_ZONE() << "unlocked without a lock";
    } else if (event.type() != EvExecuteMainThreadVitalMessages::EventType()) {
        return false;
    }
    ExecuteAll();
    return true;
}

QEvent::Type EvExecuteMainThreadVitalMessages::EventType()
{
    static const auto type = static_cast<Type>(registerEventType());
    return type;
}

QEvent::Type EvDecreaseMainThreadVitalMessageLock::EventType()
{
    static const auto type = static_cast<Type>(registerEventType());
    return type;
}
