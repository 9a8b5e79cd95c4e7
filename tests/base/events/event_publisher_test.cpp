/*
 * Tests how a publisher delivers events to observers by code, and what happens when observers
 * interfere with a running delivery. Recorders store what they receive and may then run a reaction
 * that removes subscriptions, destroys objects or throws. The length of each recorder's list then
 * shows who was reached.
 */
#include "base/events/event_publisher.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <functional>

namespace {

enum class ETestEvent { Moved = 7, Renamed = 8 };

struct TRecorder : TEventObserver {
    void onObservedEvent(const TObservedEvent& event) override
    {
        // Stored before the reaction runs, so an event counts even if the reaction throws.
        events.push_back(event);
        if (reaction)
            reaction();
    }

    std::vector<TObservedEvent> events;
    std::function<void()> reaction;
};

TEST(EventPublisher, DeliversByCodeExceptToSkippedAndDisabledObservers)
{
    TEventPublisher publisher("Test");
    TRecorder moved, everything;
    TEventSubscription* subscription = publisher.AddVirtualSubscription(nullptr, ETestEvent::Moved, &moved);
    publisher.AddAllEventsSubscription(nullptr, &everything);

    publisher.PublishEvent(ETestEvent::Moved, 1LL << 40, 0.5, &moved, "text", nullptr, 3);
    ASSERT_EQ(moved.events.size(), 1u);
    // The reference is valid only until the list grows, so it is read before further events are
    // published.
    const TObservedEvent& event = moved.events[0];
    EXPECT_TRUE(event.Is(ETestEvent::Moved) && event.value == 1LL << 40 && event.realValue == 0.5);
    EXPECT_TRUE(event.data == &moved && event.variant == "text" && event.publisher == &publisher && event.extra == 3);

    // The recorder for everything gets the first event, this one and the next, which skips moved:
    // 3 in all. The last event reaches nobody, as moved is disabled and the other one is skipped.
    publisher.PublishEvent(ETestEvent::Renamed);
    publisher.PublishEvent(ETestEvent::Moved, 0, 0, nullptr, {}, &moved);
    subscription->SetEnabled(false);
    publisher.PublishEvent(ETestEvent::Moved, 0, 0, nullptr, {}, &everything);
    EXPECT_EQ(moved.events.size(), 1u);
    EXPECT_EQ(everything.events.size(), 3u);

    EXPECT_EQ(publisher.RemoveObserver(&moved, ETestEvent::Renamed), 0);
    // A disabled subscription still counts as one and is removed.
    EXPECT_EQ(publisher.RemoveObserver(&moved), 1);
    EXPECT_FALSE(publisher.HasSubscription(&moved, ETestEvent::Moved));
}

TEST(EventPublisher, ObserversMayChangeTheSubscriptionsDuringADelivery)
{
    TEventPublisher publisher;
    TRecorder first, last, late;
    auto doomed = std::make_unique<TRecorder>();
    TSubscriptionSet set;
    publisher.AddVirtualSubscription(&set, 1, &first);
    // The second, equal subscription is released by the first one's reaction before its turn
    // comes, so the observer sees the event once.
    publisher.AddVirtualSubscription(&set, 1, &first);
    publisher.AddVirtualSubscription(nullptr, 1, doomed.get());
    publisher.AddVirtualSubscription(nullptr, 1, &last);
    // Within one delivery this drops the running subscription, destroys an observer still waiting
    // for its turn, and adds a new one. The loop must survive all three, still reach last, and
    // leave late out until the next event.
    first.reaction = [&] {
        set.Release();
        doomed.reset();
        publisher.AddVirtualSubscription(nullptr, 1, &late);
    };

    publisher.PublishEvent(1);
    EXPECT_EQ(first.events.size(), 1u);
    EXPECT_EQ(last.events.size(), 1u);
    EXPECT_TRUE(late.events.empty());
}

TEST(EventPublisher, AThrowOrThePublishersDeathEndsTheDelivery)
{
    auto publisher = std::make_unique<TEventPublisher>();
    TRecorder first, second;
    TSubscriptionSet set;
    publisher->AddVirtualSubscription(&set, 1, &first);
    publisher->AddVirtualSubscription(&set, 1, &second);

    // The exception does not leave PublishEvent, but it ends the delivery before second is
    // reached.
    first.reaction = [] { throw 1; };
    publisher->PublishEvent(1);
    // The publisher dies inside its own call, so PublishEvent must not touch its members after the
    // reaction returns. The set outlives it and has to be emptied.
    first.reaction = [&] { publisher.reset(); };
    publisher->PublishEvent(1);
    EXPECT_TRUE(second.events.empty());
    EXPECT_TRUE(set.IsEmpty());
}

TEST(EventPublisher, ReportsSubscriptionsThatShouldHaveBeenRemoved)
{
    // Static, because the message handler captures nothing; cleared so that a repeated run starts
    // empty.
    static QStringList messages;
    messages.clear();
    TRecorder observer;
    const auto previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { messages << text; });
    {
        TEventPublisher publisher("Montage");
        // Both subscriptions are left over when the publisher dies, but only code 5, added with
        // false, is reported.
        publisher.AddVirtualSubscription(nullptr, 4, &observer, true);
        publisher.AddVirtualSubscription(nullptr, 5, &observer, false);
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(messages, QStringList({"TEventPublisher name: \"Montage\"", "\"5\""}));
}

} // namespace
