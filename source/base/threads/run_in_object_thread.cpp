/*
 * Carries a function to an object's thread and brings its result back through a blocking Qt call.
 */
#include "base/threads/run_in_object_thread.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

QVariant RunInObjectThread(QObject* object, std::function<QVariant()> function)
{
    if (QThread::currentThread() == object->thread())
        return function();
    QVariant result;
    // Capturing `result` by reference relies on the blocking connection, which keeps this frame
    // alive until the call has run.
    QMetaObject::invokeMethod(
        object, [&result, call = std::move(function)] { result = call(); }, Qt::BlockingQueuedConnection);
    return result;
}
