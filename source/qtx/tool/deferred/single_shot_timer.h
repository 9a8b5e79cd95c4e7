#pragma once

#include "qtx/tool/deferred/delay_code.h"

#include <QObject>

/// Calls one named slot once, later, and then deletes itself. Hold it in a QPointer; deleting it cancels the call.
class TSingleShotTimer : public QObject {
    Q_OBJECT

public:
    /// Has the slot (a bare name such as "update", without arguments) called in the target's thread.
    /// Any thread. Returns null when there is no timer that the caller could cancel: for a null target, for
    /// kDelayQueued, and on a worker without an event loop, whose timer runs in the target's thread instead.
    static TSingleShotTimer* CallLater(QObject* target, const char* slotName, int delayCode = kDelayQueued);

    ~TSingleShotTimer() override;

signals:
    void signalTimeOut();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    TSingleShotTimer(QObject* target, const char* slotName, int intervalMs);
    void Stop();

    int m_timerId = 0;
};
