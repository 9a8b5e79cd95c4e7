#pragma once

#include "base/threads/thread.h"
#include "base/threads/wait_event.h"
#include "base/time/remaining_time_estimator.h"
#include "base/time/stopwatch.h"

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>

using TTaskSessionId = quint64;

/// The user's handle on a long-running worker: the worker calls CheckPoint between slices of work, and the task
/// registry suspends, resumes, re-prioritises and cancels it. Lives in the main thread whatever thread creates it;
/// shared between its creator, its worker and the registry, and deleted later in the main thread.
class TAbstractThreadController : public QObject {
    Q_OBJECT

public:
    enum EPriority { kRelaxed = 0, kLow = 1, kNormal = 2 };
    enum EStateCode { kStateNotRefreshed = 1, kStateRunning = 4, kStateSuspended = 32, kStateCancelled = 131072 };

    TAbstractThreadController(QObject* owner, const QString& name, bool attention, bool reportOnFinish);
    ~TAbstractThreadController() override;

    virtual QString GetName() const;
    /// The share done, 0 to 1.
    virtual double GetProgress() const = 0;
    /// Waits while the task is suspended, and at relaxed priority while the user is busy. Worker thread only.
    virtual void CheckPoint();
    virtual bool IsBusy() const { return false; }
    virtual void OnFinished() { m_finished = true; }
    virtual void OnCancel() {}

    void AttachThread(TThread* worker);
    /// Shows "base name (detail)"; any thread.
    void SetNameDetail(const QString& detail);

    bool IsCancelled() { return m_cancelEvent.IsSet(); }
    bool IsRunning() { return m_runEvent.IsSet(); }
    int GetPriority() const { return m_priority; }
    void SetPriority(int level) { m_priority = level; }
    TTaskSessionId GetTaskSessionId() const { return m_taskSessionId; }
    QObject* GetOwner() const { return m_owner; }
    QThread* GetWorkerThread() const { return m_worker; }
    bool HasAttention() const { return m_attention; }
    bool ReportsOnFinish() const { return m_reportOnFinish; }
    bool IsFinished() const { return m_finished; }
    int GetFinishMessageKind() const { return m_finishMessageKind; }
    const QString& GetFinishMessage() const { return m_finishMessage; }
    double GetLastProgress() const { return m_lastProgress; }
    int GetStateCode() const { return m_stateCode; }

    // Changed by the registry under its lock.
    TWaitEvent& RunEvent() { return m_runEvent; }
    TWaitEvent& CancelEvent() { return m_cancelEvent; }
    TStopwatch& Stopwatch() { return m_stopwatch; }
    TRemainingTimeEstimator& Estimator() { return m_estimator; }
    void SetFinishMessage(int kind, const QString& text)
    {
        m_finishMessageKind = kind;
        m_finishMessage = text;
    }
    void SetRefreshed(double progress, int stateCode)
    {
        m_lastProgress = progress;
        m_stateCode = stateCode;
    }
    void DropWorker() { m_worker = nullptr; }

signals:
    void signalNewName();

private:
    TWaitEvent m_runEvent;
    TWaitEvent m_cancelEvent;
    QPointer<QThread> m_worker;
    TTaskSessionId m_taskSessionId = 0;
    TRemainingTimeEstimator m_estimator;
    TStopwatch m_stopwatch{EStopwatchUnit::Nanoseconds};
    const bool m_reportOnFinish;
    bool m_finished = false;
    mutable QMutex m_nameMutex;
    QString m_displayName;
    const QString m_baseName;
    double m_lastProgress = 0;
    int m_stateCode = kStateNotRefreshed;
    std::atomic<int> m_priority = kNormal;
    int m_finishMessageKind = 0;
    QString m_finishMessage;
    const QPointer<QObject> m_owner;
    const bool m_attention;
};

using TAbstractThreadControllerPtr = std::shared_ptr<TAbstractThreadController>;
Q_DECLARE_METATYPE(TAbstractThreadControllerPtr)

/// Wraps a new controller so that the last owner has it deleted in the main thread.
TAbstractThreadControllerPtr MakeThreadControllerPtr(TAbstractThreadController* controller);

/// A worker started through one global queue, so that at most three of them run at once, in the order queued. The
/// thread object deletes itself when its work has ended.
class TThreadTask : public TThread {
public:
    TThreadTask();
    ~TThreadTask() override;

    /// Creates, registers and attaches the task's controller.
    virtual TAbstractThreadControllerPtr CreateController() = 0;

    TAbstractThreadController* GetController() const { return m_controller.get(); }

    /// Appends a task to the queue and starts it when fewer than three run. Any thread.
    static void Enqueue(TThreadTask* task);

private:
    friend void StartQueuedThreadTask();
    TAbstractThreadControllerPtr m_controller;
    bool m_fromQueue = false;
};

/// Starts the next queued thread task when fewer than three run.
void StartQueuedThreadTask();
/// How many thread tasks run and wait.
int RunningThreadTaskCount();
int QueuedThreadTaskCount();
