/*
 * Hands a function to the main thread as a message and blocks the calling thread until it has run,
 * carrying an exception back across the threads.
 */
#include "wave/document/saving/main_thread_step.h"

#include "base/threads/main_thread.h"
#include "base/threads/vital_messages.h"
#include "base/threads/wait_event.h"

#include <exception>

namespace {

class TMainThreadStep final : public TAbstractMainThreadVitalMessage {
public:
    explicit TMainThreadStep(std::function<void()> step)
        : TAbstractMainThreadVitalMessage(false), m_step(std::move(step))
    {
    }
    void Process() override
    {
        try {
            m_step();
        } catch (...) {
            error = std::current_exception();
        }
    }
    std::exception_ptr error;

private:
    std::function<void()> m_step;
};

} // namespace

void RunOnMainThread(std::function<void()> step)
{
    if (IsMainThread()) {
        step();
        return;
    }
    // Both objects live in this stack frame, so the function must not return before the event is
    // set: the main thread uses them until then.
    TWaitEvent done;
    TMainThreadStep message(std::move(step));
    message.SetDoneEvent(&done);
    TMainThreadVitalMessages::Send(&message);
    done.Wait();
    if (message.error)
        std::rethrow_exception(message.error);
}
