/*
 * Holds the parts of the value pool that do not depend on the value type: its logging and the
 * requests for a refill. A requester shares its target with the calls it has queued, so a call
 * that arrives after the requester is gone finds an empty function and does nothing.
 */
#include "audio/values/pools/value_pool.h"

#include "base/core/exception.h"
#include "base/logging/log.h"

#include <QCoreApplication>

namespace LockFree::ValuePool {

void LogEvent(const char* event, const QByteArray& poolName)
{
    qCInfo(LogCategoryMemory) << event << poolName;
}

struct TRefillRequester::TTarget {
    std::mutex mutex;
    std::function<void()> refill;

    void Run()
    {
        // Held for the whole refill, so the refill function must not call Cancel itself: the mutex
        // is not recursive.
        const std::lock_guard lock(mutex);
        try {
            if (refill)
                refill();
        } catch (const TException&) {
            // Nobody waits for the batch, and the error has been logged; the takers will create their own values.
        }
    }
};

TRefillRequester::TRefillRequester(std::function<void()> refill) : m_target(std::make_shared<TTarget>())
{
    m_target->refill = std::move(refill);
}

void TRefillRequester::Post() const
{
    // Without an application object the request is dropped. The call is queued even when posted
    // from the main thread, so a refill does not run inside the take that asked for it.
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            application, [target = m_target] { target->Run(); }, Qt::QueuedConnection);
}

void TRefillRequester::Cancel()
{
    const std::lock_guard lock(m_target->mutex);
    m_target->refill = nullptr;
}

} // namespace LockFree::ValuePool
