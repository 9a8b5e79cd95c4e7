#pragma once

#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <mutex>

/// The block through which the commands of other threads and the run loop of one queue take turns: while any command
/// is open the loop runs no block, and a command opens only between two blocks. It also holds the queue's status and
/// lets the loop sleep. Its mutex is never held while an element runs. Never used by the device's real-time thread.
class TAudioQueueHandshake {
public:
    explicit TAudioQueueHandshake(bool announceDropOuts) : m_announceDropOuts(announceDropOuts) {}
    Q_DISABLE_COPY_MOVE(TAudioQueueHandshake)

    void SetLogPrefix(QByteArray prefix) { m_logPrefix = std::move(prefix); }

    /// Command side: opens a command, waiting while a block runs.
    void startCommand();
    /// Loop side: opens a command on the loop's behalf, without waiting.
    void startCommandNoWait();
    void endCommand();
    void notifyNewStatus(qint32 status);
    void kickEventLoop();

    /// Loop: false when one block may run now (a block is then in progress), true when events come first.
    bool waitForNextBlock();
    /// Loop: marks the block as over and wakes a waiting command.
    void endBlock();
    /// Loop: the same after a failure, when a block may or may not have been running.
    void endBlockIfInProgress() { endBlock(); }
    /// Loop: rests until a command opens or the loop is kicked.
    void enterSuspendStateAndWaitForBreak();
    void waitForSuspendStateEntered();
    bool waitForSuspendStateEntered(int milliseconds);

    /// Read without the lock by the loop and by queries.
    qint32 status() const { return m_status.load(std::memory_order_acquire); }
    qint32 commandCount() const { return m_commandCount.load(std::memory_order_acquire); }
    bool announceDropOuts() const { return m_announceDropOuts; }
    bool isSuspended() const;

private:
    bool streaming() const;

    mutable std::mutex m_mutex;
    std::condition_variable m_condition;
    alignas(64) std::atomic<qint32> m_status = 0;
    alignas(64) std::atomic<qint32> m_commandCount = 0;
    alignas(64) bool m_blockInProgress = false;
    alignas(64) bool m_suspended = false;
    alignas(64) bool m_kicked = false;
    const bool m_announceDropOuts;
    QByteArray m_logPrefix;
};

/// Opens a command for its lifetime; on the playback queue the outermost one tells the device layer that a gap in
/// the stream may follow.
class TAudioQueueCommandScope {
public:
    explicit TAudioQueueCommandScope(TAudioQueueHandshake& handshake);
    ~TAudioQueueCommandScope();
    Q_DISABLE_COPY_MOVE(TAudioQueueCommandScope)

    /// Ends the command early; the drop-out notice still waits for the destructor.
    void end();

private:
    TAudioQueueHandshake& m_handshake;
    bool m_ended = false;
    bool m_announced = false;
};

/// Tells the device layer's streaming side whether a gap in the stream is to be tolerated.
void PostDropOutPotential(bool potential);
