#include "base/threads/call_stack_tags.h"

#include <QThread>

TCallStackTags& TCallStackTags::ForCurrentThread()
{
    if (IsMainThread()) {
        // Never destroyed: static destructors still close files and open tags.
        static auto* const mainRecord = new TCallStackTags;
        return *mainRecord;
    }
    thread_local TCallStackTags record;
    return record;
}

TCallStackTags::TCallStackTags() : threadId(QThread::currentThreadId()), isMainThread(IsMainThread()) {}

TCallStackTags::~TCallStackTags()
{
    ResetOperation();
}

void TCallStackTags::EnterOperation()
{
    if (operationDepth == 0)
        ResetOperation();
    ++operationDepth;
}

void TCallStackTags::LeaveOperation()
{
    if (--operationDepth == 0)
        ResetOperation();
}

void TCallStackTags::ResetOperation()
{
    while (!deferredReleases.isEmpty()) {
        // Taken out before it dies, because its destructor may start another operation.
        const TInplaceAny released = std::move(deferredReleases.last());
        deferredReleases.removeLast();
    }
    operationAborted = false;
}
