#include "base/events/deferred_call_queue.h"

void TDeferredCallQueue::EndBatch()
{
    if (m_depth == 0 || --m_depth > 0)
        return;

    // A call may open and end a batch of its own.
    for (const auto& [identity, call] : std::exchange(m_calls, {}))
        call();
}

void TDeferredCallQueue::Post(qint64 key, const QByteArray& name, std::function<void()> call)
{
    if (IsBatching())
        m_calls.try_emplace({key, name.toStdString()}, std::move(call));
    else
        call();
}
