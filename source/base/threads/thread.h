#pragma once

#include <QByteArray>
#include <QThread>

#include <atomic>
#include <climits>
#include <functional>

class TInplaceAny;
struct TCallStackTags;

enum class EThreadPriority {
    Idle = 0,
    Lowest = 1,
    Low = 2,
    Normal = 3,
    High = 4,
    Highest = 5,
    RealTime = 6,
    TimeCritical = 7
};

QThread::Priority ToQtPriority(EThreadPriority priority);

enum class EThreadEvent { Started = 0, Finished = 1 };

/// Base of the program's own threads: named, findable by id, and safe from exceptions that escape the work.
/// A subclass overrides Execute; an owner without a subclass calls SetBody.
///
/// The destructor waits for the thread but does not stop it. A subclass whose Execute uses its own members must stop
/// the thread and wait() in its own destructor, before they are gone.
class TThread : public QThread {
public:
    /// Called on the new thread, before and after the work.
    using TObserver = std::function<void(TThread& thread, EThreadEvent event)>;

    explicit TThread(const QByteArray& name, TObserver observer = {}, QObject* parent = nullptr);
    ~TThread() override;

    /// The thread with this id if it has been started and still exists, or null. The caller must know that nobody
    /// destroys it meanwhile.
    static TThread* FindById(qint64 uniqueId);

    qint64 UniqueId() const { return m_uniqueId; }
    const QByteArray& Name() const { return m_name; }

    /// Null until the thread runs.
    Qt::HANDLE NativeThreadId() const { return m_nativeThreadId; }

    /// Null unless the thread is running. Only that thread may use it.
    TCallStackTags* PerThreadRecord() const { return m_perThreadRecord; }

    /// Sets the work of the default Execute and, with a target, moves this object to that thread. Before the start.
    void SetBody(QThread* target, std::function<void()> body);

    EThreadPriority PriorityKind() const { return m_priorityKind; }
    void SetPriorityKind(EThreadPriority priority) { m_priorityKind = priority; }
    void SetWaitOnDestroy(bool wait) { m_waitOnDestroy = wait; }

    /// The object then deletes itself, on the thread that it lives in, after the work has ended.
    void SetDeleteWhenFinished(bool on) { m_deleteWhenFinished = on; }

    /// Starts the thread at its priority kind. A system that refuses the priority runs it at the normal one.
    void Start();
    void Start(EThreadPriority priority);

    bool HasStarted() const { return m_started; }
    virtual void WaitUntilStarted();

    /// QThread::wait, in a form from which the thread sanitizer learns that the thread's work is over.
    bool wait(unsigned long milliseconds = ULONG_MAX);

    /// The work polls this request. Waking a thread that sleeps is up to whoever makes it.
    void RequestStop() { m_stopRequested = true; }
    void ClearStopRequest() { m_stopRequested = false; }
    bool IsStopRequested() const { return m_stopRequested; }

    /// Hands a command to a thread that has a queue for them, and wakes it. Other threads ignore it.
    virtual void PostCommand(TInplaceAny&& command);

    /// Makes this object stand for the calling thread.
    void RegisterCurrentThread();

protected:
    void run() override;

    /// The work of the thread.
    virtual int Execute();

private:
    const qint64 m_uniqueId;
    const QByteArray m_name;
    const TObserver m_observer;
    std::function<void()> m_body;
    EThreadPriority m_priorityKind = EThreadPriority::Normal;
    bool m_waitOnDestroy = true;
    std::atomic<TCallStackTags*> m_perThreadRecord = nullptr;
    std::atomic<Qt::HANDLE> m_nativeThreadId = nullptr;
    std::atomic<bool> m_started = false;
    std::atomic<bool> m_deleteWhenFinished = false;
    std::atomic<bool> m_stopRequested = false;
};

/// A thread that calls one plain function.
class TWorkThread final : public TThread {
public:
    using TFunction = qint64 (*)(void* context, void* argument);

    TWorkThread(TFunction function, void* context, void* argument);
    ~TWorkThread() override;
};
