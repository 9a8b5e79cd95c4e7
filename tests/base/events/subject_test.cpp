/*
 * Tests the order and lifetime rules of subject notifications and of a queue that postpones calls.
 * The observers append marks to a string or add to a number, so a single comparison shows who ran
 * and in what order. Most observers alter the subject while it is notifying.
 */
#include "base/events/deferred_call_queue.h"
#include "base/events/subject.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Subject, ConnectionsMayComeAndGoDuringANotification)
{
    TSubject<void(char)> subject;
    std::string calls;
    TLatentSubjectConnection once, removed, late;
    once = subject.observeWith([&](char) {
        // The callable drops its own connection and then goes on using its captures, so it must
        // stay alive until it returns.
        once.ReleaseConnection();
        removed.ReleaseConnection();
        late = subject.observeWith([&](char) { calls += 'L'; });
        calls += 'O';
    });
    removed = subject.observeWith([&](char) { calls += 'R'; });
    auto lasting = subject.observeWith(&calls, &std::string::push_back);

    // The first round gives O1: R is removed before its turn, and L, added meanwhile, has to wait.
    // The second gives 2L and the third, without lasting, L.
    subject.Notify('1');
    subject.Notify('2');
    lasting.ReleaseConnection(); // has moved to the first place meanwhile
    // A second release must do nothing.
    lasting.ReleaseConnection();
    subject.Notify('3');
    EXPECT_EQ(calls, "O12LL");
}

TEST(Subject, ANestedNotificationLeavesTheOuterOneItsPlaces)
{
    TSubject<void(int)> subject;
    std::string calls;
    auto first = subject.observeWith([](int) {});
    const auto second = subject.observeWith([&](int depth) {
        // Were the list closed up during the inner round, third would move into a place the outer
        // loop has already passed. It must be called in both rounds, the inner first, hence 10.
        first.ReleaseConnection();
        if (depth == 0)
            subject.Notify(1);
    });
    const auto third = subject.observeWith([&](int depth) { calls += std::to_string(depth); });
    subject.Notify(0);
    EXPECT_EQ(calls, "10");
}

TEST(Subject, HandlesFollowAMoveAndSurviveTheSubject)
{
    int calls = 0;
    TSubject<void()> source;
    {
        // The handle disconnects at the end of its scope, so its 100 never shows up in the sum.
        const auto scoped = source.observeWith([&] { calls += 100; });
    }
    // Without Detach the temporary handle would disconnect at once.
    source.observeWith([&] { ++calls; }).Detach();

    auto subject = std::make_unique<TSubject<void()>>();
    const auto destroyer = source.observeWith([&] { subject.reset(); });
    const auto neverCalled = source.observeWith([&] { calls += 10; });
    *subject = std::move(source);
    EXPECT_TRUE(neverCalled.IsConnected());

    // The detached observer adds 1, then the second one destroys the subject in mid-round, so the
    // 10 is never added.
    subject->Notify();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(neverCalled.IsConnected());
}

TEST(DeferredCallQueue, RunsEachPosterOnceAfterTheOutermostBatch)
{
    TDeferredCallQueue queue;
    std::string calls;
    const auto post = [&](int key, const QByteArray& name, char mark) {
        queue.Post(key, name, [&calls, mark] { calls += mark; });
    };

    // Outside a batch the call runs immediately.
    post(9, "x", '0');
    queue.BeginBatch();
    queue.BeginBatch();
    post(2, QByteArray("\0b", 2), 'c'); // a UUID may hold zero bytes
    // Calls run sorted by key and then by name, and a repeated pair keeps its first call, so '!'
    // is dropped. Names must be compared beyond the zero byte, or these two would count as one.
    post(2, QByteArray("\0a", 2), 'b');
    post(1, "z", 'a');
    post(1, "z", '!');
    queue.EndBatch();
    EXPECT_EQ(calls, "0");
    queue.EndBatch();
    EXPECT_EQ(calls, "0abc");
}

} // namespace
