/*
 * Carries one deferred call to a named method and then disposes of itself. Start moves the carrier
 * to its target's thread, where Arm sets up a queued event or a timer. When that fires, a slot
 * hands the stored argument to Deliver, which calls the target and schedules the deletion.
 */
#include "qtx/tool/deferred/posted_call.h"

#include "qtx/tool/deferred/single_shot_timer.h"

#include <QThread>

TCallCarrier::TCallCarrier(QObject* target, const char* method) : m_target(target), m_method(method) {}

TCallCarrier::~TCallCarrier()
{
    delete m_timer.data();
}

void TCallCarrier::Arm(const char* slotName, int delayCode)
{
    if (delayCode == kDelayQueued) {
        TSingleShotTimer::CallLater(this, slotName, kDelayQueued);
    } else if (thread() == QThread::currentThread()) {
        m_timer = TSingleShotTimer::CallLater(this, slotName, delayCode);
    } else {
        // The calling thread may have no event loop, or end before the delay does.
        QMetaObject::invokeMethod(
            this, [=, this] { Arm(slotName, delayCode); }, Qt::QueuedConnection);
    }
}

void TCallCarrier::Deliver(QGenericArgument argument)
{
    // The direct call ends before the carrier is deleted, so the argument may be the carrier
    // itself, which as a QObject cannot be copied.
    if (m_target)
        QMetaObject::invokeMethod(m_target, m_method.constData(), Qt::DirectConnection, argument);
    deleteLater();
}

TPostedCallDriver::TPostedCallDriver(QObject* target, const char* method, const TPostedCall& call)
    : TCallCarrier(target, method), m_targetThread(target->thread()), m_call(call)
{
}

void TPostedCallDriver::Start(int delayCode)
{
    // Must precede Arm, which compares the carrier's thread with the current one to decide where
    // the timer starts.
    moveToThread(m_targetThread);
    Arm(delayCode == kDelayQueued ? "_DelayedExecAsap" : "_DelayedExec", delayCode);
}

void TPostedCallDriver::_DelayedExec()
{
    Deliver(Q_ARG(TPostedCall, m_call));
}

void TPostedCallDriver::_DelayedExecAsap()
{
    Deliver();
}

TAsynchroProcedure::TAsynchroProcedure(QObject* target, const char* method, QObject* object,
                                       const QList<QVariant>& arguments)
    : TCallCarrier(target, method), m_arguments(arguments), m_object(object)
{
}

void TAsynchroProcedure::_Exec()
{
    Deliver(Q_ARG(TAsynchroProcedure, *this));
}
