/*
 * Creates the timer on the calling thread or, if that is not the target's and runs no event loop,
 * posts the request to the target's thread. The timer finds the slot by name. On its first tick it
 * stops, emits its signal and deletes itself.
 */
#include "qtx/tool/deferred/single_shot_timer.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>

namespace {

constexpr int kCoarseFromMs = 2000;

bool TimersRunOnThisThread()
{
    // The main thread counts even before its loop starts, while the level is still 0.
    const QThread* thread = QThread::currentThread();
    return thread->loopLevel() > 0 || (qApp && thread == qApp->thread());
}

} // namespace

TSingleShotTimer* TSingleShotTimer::CallLater(QObject* target, const char* slotName, int delayCode)
{
    if (!target)
        return nullptr;
    if (delayCode == kDelayQueued) {
        QMetaObject::invokeMethod(target, slotName, Qt::QueuedConnection);
        return nullptr;
    }
    if (target->thread() != QThread::currentThread() && !TimersRunOnThisThread()) {
        const auto arm = [target, name = QByteArray(slotName), delayCode] { CallLater(target, name, delayCode); };
        QMetaObject::invokeMethod(target, arm, Qt::QueuedConnection);
        return nullptr;
    }
    return new TSingleShotTimer(target, slotName, GetDelayInterval(delayCode));
}

TSingleShotTimer::TSingleShotTimer(QObject* target, const char* slotName, int intervalMs)
    : QObject(QAbstractEventDispatcher::instance())
{
    // Builds by hand what SLOT() would give: "update" becomes "1update()".
    const QByteArray slot = QByteArray::number(QSLOT_CODE) + slotName + "()";
    connect(this, SIGNAL(signalTimeOut()), target, slot.constData());
    m_timerId = startTimer(intervalMs, intervalMs >= kCoarseFromMs ? Qt::CoarseTimer : Qt::PreciseTimer);
}

TSingleShotTimer::~TSingleShotTimer()
{
    Stop();
}

void TSingleShotTimer::Stop()
{
    if (m_timerId != 0)
        killTimer(std::exchange(m_timerId, 0));
}

void TSingleShotTimer::timerEvent(QTimerEvent*)
{
    // Qt timers repeat, so a slot that runs its own event loop could otherwise be called again.
    Stop();

    // A slot that arms its delay again deletes this timer first.
    const QPointer<TSingleShotTimer> self(this);
    emit signalTimeOut();
    delete self.data();
}
