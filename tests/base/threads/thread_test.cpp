/*
 * Covers the life of a thread from start to destruction, and the tools that threads use: wait
 * events, the polling thread and the call stack tags. Results are mostly written to plain
 * variables by another thread and read after a join, a wait or a stop, so those calls are what
 * makes the reads valid. The tag tests run mainly on one thread and depend on the order in which
 * scopes open and close.
 */
#include "base/threads/call_stack_tags.h"
#include "base/threads/common_global.h"
#include "base/threads/polling_thread.h"
#include "base/threads/wait_event.h"
#include "support/printers.h"
#include "support/waiting.h"

#include <gtest/gtest.h>

TEST(Thread, IsNamedRegisteredAndSurvivesAnException)
{
    std::vector<EThreadEvent> events;
    QByteArray recordName;
    qint64 id = 0;
    {
        TThread thread("Worker", [&](TThread&, EThreadEvent event) { events.push_back(event); });
        thread.SetBody(nullptr, [&] {
            recordName = TCallStackTags::ForCurrentThread().name;
            EXPECT_FALSE(IsMainThread());
            // Not derived from std::exception, so catching only that type would not be enough. The
            // Finished event must follow all the same.
            throw 5;
        });
        id = thread.UniqueId();
        EXPECT_EQ(TThread::FindById(id), nullptr);
        thread.Start(EThreadPriority::TimeCritical);
        // The id can be looked up only once the thread has started, so the test waits here first.
        thread.WaitUntilStarted();
        EXPECT_EQ(TThread::FindById(id), &thread);
    }
    // Leaving the block waited for the thread and removed its id, so the events can now be read
    // without a lock.
    EXPECT_EQ(TThread::FindById(id), nullptr);
    EXPECT_EQ(events, std::vector({EThreadEvent::Started, EThreadEvent::Finished}));
    EXPECT_EQ(recordName, "Worker");
}

TEST(Thread, WaitingMakesItsResultsVisible)
{
    for (int i = 0; i < 50; ++i) {
        int result = 0;
        TWorkThread thread([](void* context, void*) -> qint64 { return *static_cast<int*>(context) = 1; }, &result,
                           nullptr);
        thread.Start();
        // In even rounds the thread has already finished when wait is called. Even then wait has
        // to make the plain write to result visible here.
        while (i % 2 == 0 && !thread.isFinished())
            std::this_thread::yield();
        thread.wait();
        EXPECT_EQ(result, 1);
    }
}

TEST(Thread, CanDeleteItself)
{
    // QPointer turns null when the object is deleted, so the deletion can be observed without
    // touching freed memory.
    const QPointer<TThread> thread = new TThread("Brief");
    // Must come before Start, since a thread without a body may be finished at once.
    thread->SetDeleteWhenFinished(true);
    thread->Start();
    EXPECT_TRUE(WaitUntil([&] { return thread.isNull(); }));
}

TEST(Thread, TheMainThreadHasAnObjectAndARecord)
{
    TThread& main = TCommonGlobal::Instance().MainThreadObject();
    EXPECT_EQ(TThread::FindById(main.UniqueId()), &main);
    EXPECT_EQ(TCallStackTags::ForCurrentThread().name, "MainThread");
    EXPECT_TRUE(TCallStackTags::ForCurrentThread().isMainThread);
}

TEST(WaitEvent, ResetsByItselfOnlyWhenAskedTo)
{
    for (const bool autoReset : {false, true}) {
        TWaitEvent event(autoReset, autoReset);
        EXPECT_FALSE(event.WaitFor(1));
        // Declared after the event and so joined before the event is destroyed, in case Set is
        // still running when the wait returns.
        const std::jthread setter([&] { event.Set(true); });
        // The longest possible wait must not overflow into a deadline that has already passed.
        EXPECT_TRUE(event.WaitFor(std::numeric_limits<qint64>::max()));
        // A wait of zero only asks for the state: still set without automatic reset, already
        // cleared with it.
        EXPECT_EQ(event.WaitFor(0), !autoReset);
    }
}

TEST(PollingThread, CallsInOrderUntilItIsStopped)
{
    std::string calls;
    TWaitEvent twoRounds;
    TPollingThread thread(1);
    thread.AddCallback([&] { calls += 'a'; });
    thread.AddCallback([&] {
        calls += 'b';
        // Each round adds two letters, so four letters mean two complete rounds.
        twoRounds.Set(calls.size() >= 4);
    });
    thread.Start(EThreadPriority::Low);
    twoRounds.Wait();
    thread.Stop();
    // More rounds may have run before the stop, so only the beginning is certain.
    EXPECT_TRUE(calls.starts_with("abab"));

    // The interval is an hour. The destructor has to break off the pause, or the test would hang
    // here.
    TPollingThread sleeper(3'600'000);
    sleeper.Start();
    sleeper.WaitUntilStarted();
}

TEST(CallStackTags, TheInnermostScopeOfThisThreadIsFound)
{
    const qint64 id = TTypeId::Of<kRecordDialog_tag>();
    TScopedTag<kRecordDialog_tag> outer;
    {
        const TScopedTag<kRecordDialog_tag> inner;
        // Made with false, this scope does not count, so the search still finds the one before it.
        const TScopedTag<kRecordDialog_tag> inert(false);
        EXPECT_EQ(FindCallStackTag(id), &inner);
        std::jthread([&] { EXPECT_EQ(FindCallStackTag(id), nullptr); });
    }
    EXPECT_EQ(FindCallStackTag(id), &outer);

    const TScopedTag<kCancelledOperation_tag> later;
    // Released out of order, from beneath a newer scope, which must stay active.
    outer.Release();
    EXPECT_FALSE(IsCallStackTagActive<kRecordDialog_tag>());
    EXPECT_TRUE(IsCallStackTagActive<kCancelledOperation_tag>());
}

TEST(CallStackTags, ThreadLocalTagsAreCounted)
{
    const qint64 id = TTypeId::Of<kNowFramelessMouseEditing_tag>();
    TThreadLocalTagHolder holder(id);
    holder.Release();
    holder.Acquire();
    holder.Acquire();
    holder.Release();
    // Two acquires and one release leave one hold, so the tag is still active until the next
    // release.
    EXPECT_TRUE(IsThreadLocalTagActive(id));
    holder.Release();
    EXPECT_FALSE(IsThreadLocalTagActive(id));
}

TEST(CallStackTags, TheOutermostOperationReleasesWhatWasDeferred)
{
    TCallStackTags& record = TCallStackTags::ForCurrentThread();
    std::string released;
    {
        const TEngineOperationScope outer;
        for (const char name : std::string("abcdef")) {
            const TEngineOperationScope inner;
            record.deferredReleases.append(
                TInplaceAny(std::shared_ptr<void>(nullptr, [&, name](void*) { released += name; })));
            record.operationAborted = true;
        }
        // Six inner scopes have ended by now, and none of them may release anything.
        EXPECT_EQ(released, "");
    }
    // The outermost scope releases in reverse order, last added first, and clears the abort mark
    // as well.
    EXPECT_EQ(released, "fedcba");
    EXPECT_FALSE(record.operationAborted);
}
