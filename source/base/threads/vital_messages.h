#pragma once

#include <QEvent>

class TWaitEvent;

/// Something that the main thread must do for a worker, in order and without fail.
class TAbstractMainThreadVitalMessage {
public:
    /// The usual message is made with new and deleted once it is processed. Any other stays its sender's.
    explicit TAbstractMainThreadVitalMessage(bool deleteAfterProcessing = true)
        : m_deleteAfterProcessing(deleteAfterProcessing)
    {
    }
    virtual ~TAbstractMainThreadVitalMessage() = default;

    /// The event is set after processing, even when that throws, so that the sender can wait for the result.
    void SetDoneEvent(TWaitEvent* doneEvent) { m_doneEvent = doneEvent; }

    virtual void Process() = 0;

private:
    friend class TMainThreadVitalMessages;

    TWaitEvent* m_doneEvent = nullptr;
    bool m_deleteAfterProcessing;
};

/// The one queue of vital messages. The event loop serves it, and so must every place where the main thread waits for
/// a worker, by calling ExecuteAll: the worker may be waiting for its message.
class TMainThreadVitalMessages {
public:
    TMainThreadVitalMessages() = delete;

    /// Processes the message at once on the main thread, and posts it from any other.
    static void Send(TAbstractMainThreadVitalMessage* message, int eventPriority = Qt::HighEventPriority);

    /// Queues the message. Any thread.
    static void Post(TAbstractMainThreadVitalMessage* message, int eventPriority = Qt::HighEventPriority);

    /// Main thread.
    static void Execute(TAbstractMainThreadVitalMessage* message);

    /// Processes the queue unless it is held back or being processed already. Main thread.
    static void ExecuteAll();

    /// Holds the queue back until the matching PostUnlock has taken effect. Main thread.
    static void Lock();

    /// Any thread.
    static void PostUnlock();

    /// The application object passes its custom events here. True when the event was one of the two below.
    static bool HandleEvent(const QEvent& event);
};

class EvExecuteMainThreadVitalMessages final : public QEvent {
public:
    EvExecuteMainThreadVitalMessages() : QEvent(EventType()) {}

    static Type EventType();
};

class EvDecreaseMainThreadVitalMessageLock final : public QEvent {
public:
    EvDecreaseMainThreadVitalMessageLock() : QEvent(EventType()) {}

    static Type EventType();
};
