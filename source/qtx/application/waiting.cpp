/*
 * Blocks the caller while a nested event loop polls a condition from a timer. WaitsUntil repeats
 * RunPass until two passes in a row see no failure; the other two functions supply conditions
 * built on CanQuit.
 */
#include "qtx/application/waiting.h"

#include "qtx/application/application.h"
#include "qtx/documents/document.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

/// Ends once the condition has held for longer than `stableMs`. True when it never failed on the way.
bool RunPass(int stableMs, int tickMs, const std::function<bool()>& condition)
{
    // Deletions already posted take effect before the first check.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    bool clean = true;
    QElapsedTimer sinceFailure;
    QEventLoop loop;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (!condition()) {
            sinceFailure.start();
            clean = false;
        } else if (sinceFailure.elapsed() > stableMs) {
            loop.quit();
        }
    });
    sinceFailure.start();
    timer.start(tickMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return clean;
}

} // namespace

void WaitsUntil(int periodMs, const std::function<bool()>& condition)
{
    // With a period of 400, a pass checks each 50 ms and needs more than 200 ms without a failure;
    // one failure sets the count back to 0.
    for (int cleanPasses = 0; cleanPasses < 2;)
        cleanPasses = RunPass(periodMs / 2, periodMs / 8, condition) ? cleanPasses + 1 : 0;
}

void WaitsUntilNotUsed(TDocument* document, int periodMs)
{
    // Turns null if the document is deleted while the loop runs.
    const QPointer<TDocument> guard(document);
    WaitsUntil(periodMs / 2, [guard] {
        return TApplication::GetInstance()->CanQuit(false) &&
               !(guard && guard->CheckNotBeingProcessed(false, TDocument::kOperationClose));
    });
}

void WaitsUntilAllTasksFinished(int periodMs)
{
    WaitsUntil(periodMs, [] { return TApplication::GetInstance()->CanQuit(false); });
}
