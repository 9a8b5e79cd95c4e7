/*
 * Nested event processing: either a fixed number of passes over the pending events, or a local
 * loop that a timer ends and that can be repeated until a condition holds.
 */
#include "base/threads/event_pumping.h"

#include "base/logging/log_scope.h"

#include <QCoreApplication>
#include <QTimer>

void ProcessApplicationEvents(const char* label, int count, QEventLoop::ProcessEventsFlags flags)
{
    const TLogScope scope(LogCategoryFlow(),
                          QStringLiteral("ProcessApplicationEvents %1").arg(QString::fromUtf8(label)),
                          label != nullptr);
    for (int i = 0; i < count; ++i)
        QCoreApplication::processEvents(flags);
}

void RunEventLoopFor(int milliseconds, QEventLoop::ProcessEventsFlags flags)
{
    // Qt picks a precise timer below two seconds and a coarse one from there on.
    QEventLoop loop;
    // A negative time counts as 0; the loop still runs until the timer has fired.
    QTimer::singleShot(qMax(milliseconds, 0), &loop, &QEventLoop::quit);
    loop.exec(flags);
}

void RunEventLoopUntil(const std::function<bool()>& condition, int milliseconds, QEventLoop::ProcessEventsFlags flags)
{
    // The condition is tested before the first spell and then only between spells, so with 200 ms
    // a change can go unnoticed for about that long.
    while (!condition())
        RunEventLoopFor(milliseconds, flags);
}
