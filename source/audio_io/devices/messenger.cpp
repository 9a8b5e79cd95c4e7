/*
 * Keeps posted messages in one queue behind a mutex and empties it from the front, so that
 * receivers hear them in posting order.
 */
#include "audio_io/devices/messenger.h"

#include <algorithm>

namespace Quillmark {

void TMessenger::Post(IMessageReceiver* receiver, TMessage message)
{
    std::lock_guard lock(m_mutex);
    m_entries.push_back({receiver, std::move(message)});
}

int TMessenger::DeliverAll()
{
    int delivered = 0;
    for (;;) {
        TEntry entry;
        {
            std::lock_guard lock(m_mutex);
            if (m_entries.empty())
                return delivered;
            // The entry leaves the queue first and notify runs without the lock, so a receiver can
            // post or forget messages from inside notify.
            entry = std::move(m_entries.front());
            m_entries.pop_front();
        }
        if (entry.receiver)
            entry.receiver->notify(entry.message);
        ++delivered;
    }
}

void TMessenger::Forget(IMessageReceiver* receiver)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [receiver](const TEntry& entry) { return entry.receiver == receiver; });
}

int TMessenger::Pending()
{
    std::lock_guard lock(m_mutex);
    return int(m_entries.size());
}

} // namespace Quillmark
