/*
 * Checks the engine's smaller parts without starting a stream: the ring between two threads, the
 * lookups kept by a queue, session numbering, live input lists, error texts and the list of
 * real-time threads. Queues and engines are plain local objects here, used only for their
 * bookkeeping. Second threads appear where the result depends on which thread calls.
 */
#include "audio_engine/ae_audio_engine.h"
#include "audio_engine/ae_audio_queue.h"
#include "audio_engine/ae_builtin_keys.h"
#include "audio_engine/ae_engine_error.h"
#include "audio_engine/ae_realtime_threads.h"
#include "audio_engine/ae_spsc_queue.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(CommandRing, HoldsOneValueLessThanItsCellsAndKeepsTheOrderAcrossTheWrap)
{
    // One cell stays free to tell a full ring from an empty one, so 21 cells hold 20 values. The
    // rounds start at cells 0, 20 and 19, and the later two cross the end of the storage.
    LockFree::TSpScBoundedQueue<TInplaceAny> ring(21);
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 20; ++i) {
            TInplaceAny value(i);
            ASSERT_TRUE(ring.tryPush(value));
        }
        TInplaceAny extra(99);
        EXPECT_FALSE(ring.tryPush(extra));
        // A refused push must leave the value with the caller, who can then try again.
        EXPECT_TRUE(extra.HasValue());
        TInplaceAny out;
        for (int i = 0; i < 20; ++i) {
            ASSERT_TRUE(ring.pop(out));
            EXPECT_EQ(out.Get<int>(), i);
        }
        EXPECT_FALSE(ring.pop(out));
    }
}

TEST(CommandRing, CarriesEveryValueFromOneThreadToAnother)
{
    // Eight cells hold seven values, so the producer keeps meeting a full ring. The test relies on
    // push waiting for room, unlike tryPush; a dropped value would break the sequence.
    LockFree::TSpScBoundedQueue<qint64> ring(8);
    constexpr qint64 kCount = 100000;
    std::thread producer([&] {
        for (qint64 i = 0; i < kCount; ++i)
            ring.push(qint64(i));
    });
    qint64 expected = 0;
    qint64 value = 0;
    // The expected value advances only after a successful pop, so a lost, repeated or reordered
    // value fails at once.
    while (expected < kCount)
        if (ring.pop(value))
            ASSERT_EQ(value, expected++);
    producer.join();
}

TEST(QueueHistory, FindsTheNewestPairAtOrBeforeTheKeyOrElseTheOldest)
{
    TAudioQueueThread queue(TAudioQueueContext(), "Rendering Audio Queue");
    // With no history there is no oldest pair to fall back on, and the answer is a pair of zeros.
    EXPECT_EQ(queue.findHistory(5), THistoryPair(0, 0));
    queue.resizeHistory(3);
    for (qint64 key : {10, 20, 30})
        queue.appendHistory(key, key * 2);
    // 25 lies between 20 and 30, so the pair of 20 is the newest that is not later.
    EXPECT_EQ(queue.findHistory(25), THistoryPair(20, 40));
    EXPECT_EQ(queue.findHistory(5), THistoryPair(10, 20));
    // The history holds three pairs, so the fourth pushes out the pair of 10, and a key before
    // them all now gets the pair of 20.
    queue.appendHistory(40, 80);
    EXPECT_EQ(queue.findHistory(5), THistoryPair(20, 40));
}

TEST(QueueBusMap, KeepsTheFirstPointerOfAKey)
{
    TAudioQueueThread queue(TAudioQueueContext(), "Rendering Audio Queue");
    int a = 0;
    int b = 0;
    EXPECT_TRUE(queue.registerBusPointer(5, &a));
    // Registering the same pointer again succeeds; only a different pointer for a taken key is
    // refused.
    EXPECT_TRUE(queue.registerBusPointer(5, &a));
    EXPECT_FALSE(queue.registerBusPointer(5, &b));
}

TEST(AudioEngine, PlaySessionsRunFromOneTo255AndWrapToOne)
{
    TAudioEngine engine;
    EXPECT_EQ(engine.renewPlaySession(), 1);
    // The first call gives 1 and this loop takes 2 to 254, so the next two calls show the last
    // number and the wrap. Zero is skipped.
    for (int i = 2; i < 255; ++i)
        engine.renewPlaySession();
    EXPECT_EQ(engine.renewPlaySession(), 255);
    EXPECT_EQ(engine.renewPlaySession(), 1);
    EXPECT_EQ(engine.queueLogTag(13), "RQ13");
    // The engine has no queue with this id, and an unknown id is answered with false.
    EXPECT_FALSE(engine.executeQueueAction(0, 1));
}

TEST(AudioEngine, LiveInputChannelsIntersectOnlyWhenTheyShareOne)
{
    using TChannels = QVarLengthArray<qint16, 64>;
    EXPECT_TRUE(LiveInputChannelsIntersect(TChannels{1, 2}, TChannels{2, 3}));
    EXPECT_FALSE(LiveInputChannelsIntersect(TChannels{1}, TChannels{}));
    TChannels many;
    // Gives the 20 even numbers from 0 to 38. 38 is the last of them, so finding it needs the
    // whole list to be searched.
    for (qint16 c = 0; c < 40; c += 2)
        many.append(c);
    EXPECT_TRUE(LiveInputChannelsIntersect(many, TChannels{5, 38}));
    EXPECT_FALSE(LiveInputChannelsIntersect(many, TChannels{5, 39, 41}));

    std::vector<TLiveInputRecord> list{{1, {}}, {4, {}}, {9, {}}};
    // Removal goes by key: 4 is taken out and 9 moves up to index 1, while the absent key 5
    // changes nothing.
    removeLiveInput(list, {4, {}});
    removeLiveInput(list, {5, {}});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].key, 9);
}

TEST(ElementErrors, TextsNameTheElementAsTheUserKnowsIt)
{
    EXPECT_EQ(ElementDisplayName(BuiltInKey(EBuiltInKey::PlaybackOutput)), "Master Section");
    EXPECT_EQ(ElementDisplayName(BuiltInKey(EBuiltInKey::LiveSource)), "Live Input");
    EXPECT_EQ(ElementDisplayName(BuiltInKey(EBuiltInKey::CdrRingBuffer)), "CD/DVD Writer");
    EXPECT_EQ(ComposeElementErrorText(PluginNotLoaded, "Master Section"),
              "Error reported by <b>Master Section</b>\n\nThe plug-in could not be loaded.");
    EXPECT_EQ(ComposeElementErrorText(PluginFailedToStart, "Echo"), "This plug-in has failed to start: Echo");
    // An error code without a text gives an empty string, not a heading with nothing under it.
    EXPECT_TRUE(ComposeElementErrorText(EAudioEngineError(1022), "Echo").isEmpty());
}

TEST(RealTimeThreads, AThreadIsListedOnceAndOnlyWhileItSaysSo)
{
    std::thread worker([] {
        EXPECT_FALSE(RealTimeThreads::IsCurrentThreadRealTime());
        EXPECT_TRUE(RealTimeThreads::Add(77));
        // Adding again succeeds but makes no second entry, so the single Remove below is enough.
        EXPECT_TRUE(RealTimeThreads::Add(77));
        EXPECT_TRUE(RealTimeThreads::IsCurrentThreadRealTime());
        RealTimeThreads::Remove(77);
        EXPECT_FALSE(RealTimeThreads::Contains(77));
    });
    worker.join();
    // Membership belongs to the thread that called Add, so the main thread was not listed by the
    // worker's calls.
    EXPECT_FALSE(RealTimeThreads::IsCurrentThreadRealTime());
}

} // namespace
