/*
 * Lets commands and the run loop of a queue exclude each other with one mutex, one condition
 * variable and a few flags. The loop asks waitForNextBlock for permission, runs a block and calls
 * endBlock; a command raises the count, waits for that block to end and lowers the count in
 * endCommand. Kicks and status changes wake the loop so that it looks again.
 * TAudioQueueCommandScope wraps a command and adds the drop-out notice.
 */
#include "audio_engine/ae_audio_queue_handshake.h"

#include "audio_engine/ae_audio_queue_status.h"
#include "audio_io/devices/kovio_facade.h"
#include "audio_io/devices/streaming_events.h"
#include "qtx/application/log/product_log_categories.h"

#include <chrono>

#define HANDSHAKE_LOG(...)                                                                                             \
    do {                                                                                                               \
        if (LogCategoryAudioQueue().isInfoEnabled())                                                                   \
            qCInfo(LogCategoryAudioQueue).noquote() << m_logPrefix << QString::asprintf(__VA_ARGS__);                  \
    } while (false)

bool TAudioQueueHandshake::streaming() const
{
    // A relaxed read is enough because waitForNextBlock calls this with the mutex held, and the
    // status is written under the same mutex.
    const qint32 current = m_status.load(std::memory_order_relaxed);
    return current == MediaStreaming || current == LiveStreaming;
}

bool TAudioQueueHandshake::isSuspended() const
{
    // Tells whether the loop is resting, which is separate from the queue status Suspended.
    std::lock_guard lock(m_mutex);
    return m_suspended;
}

void TAudioQueueHandshake::startCommand()
{
    HANDSHAKE_LOG("WANT START command");
    std::unique_lock lock(m_mutex);
    // The count rises before the wait, so the loop cannot begin another block while this command
    // waits. Calling this from the loop during its own block would wait forever.
    const qint32 count = ++m_commandCount;
    HANDSHAKE_LOG("START command %d", count);
    m_condition.wait(lock, [this] { return !m_blockInProgress; });
}

void TAudioQueueHandshake::startCommandNoWait()
{
    {
        std::lock_guard lock(m_mutex);
        const qint32 count = ++m_commandCount;
        HANDSHAKE_LOG("START command %d", count);
    }
    m_condition.notify_all();
}

void TAudioQueueHandshake::endCommand()
{
    bool last = false;
    {
        std::lock_guard lock(m_mutex);
        const qint32 count = --m_commandCount;
        // Commands may overlap; only the one that brings the count to zero wakes the loop.
        last = count == 0;
        HANDSHAKE_LOG("END command %d", count);
    }
    if (last)
        m_condition.notify_all();
}

void TAudioQueueHandshake::notifyNewStatus(qint32 status)
{
    {
        std::lock_guard lock(m_mutex);
        HANDSHAKE_LOG("notifyNewStatus");
        m_status.store(status, std::memory_order_release);
    }
    m_condition.notify_all();
}

void TAudioQueueHandshake::kickEventLoop()
{
    {
        std::lock_guard lock(m_mutex);
        HANDSHAKE_LOG("kickEventLoop");
        m_kicked = true;
    }
    m_condition.notify_all();
}

bool TAudioQueueHandshake::waitForNextBlock()
{
    std::unique_lock lock(m_mutex);
    // A kick comes before everything else and is used up here, so several kicks before one call
    // count once.
    if (m_kicked) {
        m_kicked = false;
        return true;
    }
    if (m_commandCount == 0 && streaming()) {
        m_blockInProgress = true;
        return false;
    }
    // The loop sleeps until this state differs. Only open or not open counts, so going from one
    // command to two does not wake it. If the status turns to MediaStreaming while a command is
    // open, the result is true, and the caller has to ask again before a block may run.
    const bool commandsOpen = m_commandCount != 0;
    const qint32 status = m_status;
    for (;;) {
        m_condition.wait(lock);
        if (m_kicked) {
            m_kicked = false;
            return true;
        }
        if ((m_commandCount != 0) == commandsOpen && m_status == status)
            continue;
        if (m_commandCount != 0 || !streaming())
            return true;
        m_blockInProgress = true;
        return false;
    }
}

void TAudioQueueHandshake::endBlock()
{
    {
        std::lock_guard lock(m_mutex);
        m_blockInProgress = false;
    }
    m_condition.notify_all();
}

void TAudioQueueHandshake::enterSuspendStateAndWaitForBreak()
{
    {
        std::lock_guard lock(m_mutex);
        HANDSHAKE_LOG("WANT enterSuspendStateAndWaitForBreak");
        m_suspended = true;
    }
    m_condition.notify_all();
    std::unique_lock lock(m_mutex);
    // The condition is tested before sleeping, so a kick that arrived earlier, even before the
    // loop came here, ends the rest at once.
    m_condition.wait(lock, [this] { return m_kicked || m_commandCount != 0; });
    m_suspended = false;
    m_kicked = false;
    HANDSHAKE_LOG("OUT of enterSuspendStateAndWaitForBreak");
}

void TAudioQueueHandshake::waitForSuspendStateEntered()
{
    std::unique_lock lock(m_mutex);
    m_condition.wait(lock, [this] { return m_suspended; });
    HANDSHAKE_LOG("waitForSuspendStateEntered ENTERED");
}

bool TAudioQueueHandshake::waitForSuspendStateEntered(int milliseconds)
{
    std::unique_lock lock(m_mutex);
    // False means the time ran out and the loop was still not resting.
    if (!m_condition.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_suspended; }))
        return false;
    HANDSHAKE_LOG("waitForSuspendStateEntered ENTERED");
    return true;
}

void PostDropOutPotential(bool potential)
{
    if (TKovioFacade* facade = TKovioFacade::Instance())
        facade->postToStreamingThread(TInplaceAny(TEventDropOutPotential{potential}));
}

TAudioQueueCommandScope::TAudioQueueCommandScope(TAudioQueueHandshake& handshake) : m_handshake(handshake)
{
    m_handshake.startCommand();
    // The notice goes out only from the outermost command of a queue that announces drop-outs, and
    // m_announced makes the destructor withdraw it.
    if (m_handshake.announceDropOuts() && m_handshake.commandCount() == 1) {
        PostDropOutPotential(true);
        m_announced = true;
    }
}

TAudioQueueCommandScope::~TAudioQueueCommandScope()
{
    // Does nothing if end() was already called, so the count drops only once; the notice is
    // withdrawn after the command has closed.
    end();
    if (m_announced)
        PostDropOutPotential(false);
}

void TAudioQueueCommandScope::end()
{
    if (m_ended)
        return;
    m_ended = true;
    m_handshake.endCommand();
}
