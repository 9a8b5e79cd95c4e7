#include "audio_engine/ae_main_thread_call.h"

#include "base/threads/main_thread.h"

#include <QCoreApplication>
#include <QObject>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

/// One call handed to the main thread. The hand-over goes through our own lock, so that what the caller prepared is
/// visibly ordered before the call runs, and the call's end before the caller goes on.
struct TMainThreadCall {
    std::function<void()> function;
    bool blocking = false;
    bool done = false;
    std::mutex mutex;
    std::condition_variable finished;
};

/// Lives in the main thread and runs the calls that other threads queue for it.
class TMainThreadCalls : public QObject {
    Q_OBJECT

public:
    static TMainThreadCalls& Instance()
    {
        static TMainThreadCalls* calls = [] {
            auto* object = new TMainThreadCalls();
            if (QCoreApplication* application = QCoreApplication::instance())
                object->moveToThread(application->thread());
            return object;
        }();
        return *calls;
    }

    void Queue(TMainThreadCall* call)
    {
        {
            std::lock_guard lock(m_mutex);
            m_calls.push_back(call);
        }
        QMetaObject::invokeMethod(this, "drain", Qt::QueuedConnection);
    }

    Q_INVOKABLE void drain()
    {
        for (;;) {
            TMainThreadCall* call = nullptr;
            {
                std::lock_guard lock(m_mutex);
                if (m_calls.empty())
                    return;
                call = m_calls.front();
                m_calls.pop_front();
            }
            call->function();
            if (!call->blocking) {
                delete call;
                continue;
            }
            // Notified under the lock: the caller's record is gone as soon as the caller sees it done.
            std::lock_guard lock(call->mutex);
            call->done = true;
            call->finished.notify_all();
        }
    }

private:
    std::mutex m_mutex;
    std::deque<TMainThreadCall*> m_calls;
};

} // namespace

void RunOnMainThreadBlocking(const std::function<void()>& function)
{
    if (IsMainThread() || !QCoreApplication::instance()) {
        function();
        return;
    }
    TMainThreadCall call;
    call.function = function;
    call.blocking = true;
    TMainThreadCalls::Instance().Queue(&call);
    std::unique_lock lock(call.mutex);
    call.finished.wait(lock, [&] { return call.done; });
}

void PostToMainThread(std::function<void()> function)
{
    auto* call = new TMainThreadCall();
    call->function = std::move(function);
    TMainThreadCalls::Instance().Queue(call);
}

#include "ae_main_thread_call.moc"
