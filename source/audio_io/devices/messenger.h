#pragma once

#include "audio_io/devices/device_interfaces.h"

#include <deque>
#include <mutex>

namespace Quillmark {

/// The queue through which the device manager posts its messages: any thread posts, the main thread delivers each
/// message to its receiver in the idle step. The device thread itself never posts.
class TMessenger {
public:
    void Post(IMessageReceiver* receiver, TMessage message);
    /// Delivers what is queued, oldest first, and what the receivers post meanwhile. Main thread.
    int DeliverAll();
    /// Forgets the messages of a receiver that goes away.
    void Forget(IMessageReceiver* receiver);
    int Pending();

private:
    struct TEntry {
        IMessageReceiver* receiver = nullptr;
        TMessage message;
    };

    std::mutex m_mutex;
    std::deque<TEntry> m_entries;
};

} // namespace Quillmark
