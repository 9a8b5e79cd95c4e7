/*
 * Runs audio queues built from the test elements through start, stop, failure, cancellation and
 * removal. Most tests take a queue from the engine, launch it with a three-element chain and drive
 * it by numbered actions; the queue then works on its own thread while the test pumps application
 * events and waits. Settings() is the state shared with the elements: a test sets it before the
 * queue starts and reads counters and flags back from it. A queue can disappear by itself, so
 * tests that outlast theirs look it up by id, or hold a guarded pointer, instead of using a plain
 * one.
 */
#include "audio_engine/ae_audio_engine.h"
#include "audio_engine/ae_audio_queue.h"
#include "audio_io/devices/mock_device.h"
#include "base/threads/event_pumping.h"
#include "qtx/application/application.h"
#include "test_elements.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>

namespace {

/// Plays the sink's ring in device blocks into the ports of a simulated device, one step at a time, and keeps what
/// it played. The last block of a stream may be short.
class TSteppedDevice {
public:
    static constexpr qint32 kBlock = 256;

    TSteppedDevice()
    {
        device.createPorts(0, 2);
        // Step writes by index up to kBlock - 1, so each port buffer needs its full size before
        // the first step.
        for (qint32 c = 0; c < 2; ++c)
            device.port(1, c)->buffer().setSize(0, kBlock);
    }

    /// One device block; false once the queue is gone and its ring is empty.
    bool Step(const std::function<bool()>& queueAlive)
    {
        // Declared outside the loop because its value on leaving is the number of complete frames,
        // which is what Play needs.
        qint32 frames = 0;
        for (; frames < kBlock; ++frames)
            for (qint32 c = 0; c < 2; ++c) {
                double sample = 0;
                while (!TDeviceSink::Ring().pop(sample)) {
                    if (!queueAlive() && !TDeviceSink::Ring().pop(sample)) {
                        // Only whole frames are played, so a block that ends early adds just the
                        // frames finished before this one.
                        Play(frames);
                        return false;
                    }
                    // The main thread has to keep handling events while the ring is empty, because
                    // queues also run work there.
                    ProcessApplicationEvents();
                }
                device.port(1, c)->buffer().sampleData()[frames] = sample;
            }
        Play(frames);
        return true;
    }

    TMockKovioDevice device;
    // Interleaved: channel c of frame n is at 2 * n + c.
    std::vector<double> played;

private:
    // Reads the samples back from the port buffers, so the record shows what the ports held rather
    // than what the ring gave. With no frames it adds nothing.
    void Play(qint32 frames)
    {
        for (qint32 i = 0; i < frames; ++i)
            for (qint32 c = 0; c < 2; ++c)
                played.push_back(device.port(1, c)->buffer().sampleData()[i]);
    }
};

class AudioQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings outlive a test, so switches left by the previous one are put back here. The
        // block counter is not reset, which is why tests compare it with an earlier reading.
        Settings().totalFrames = -1;
        Settings().throwInProcess = false;
        Settings().throwInPrepare = false;
        Settings().runFailed = false;
        TAudioEngine::create();
        engine = TAudioEngine::Instance();
        // A report reaches the user as a warning box, which a test must not open.
        QObject::disconnect(TApplication::GetInstance(), &TApplication::signalWarnUser, nullptr, nullptr);
    }
    void TearDown() override
    {
        // Some tests leave their queue streaming, so the queues must go while the engine still
        // exists.
        engine->shutdownAudioQueues();
        TAudioEngine::destroy();
    }

    // Returns a launched but still suspended queue. A failed setup is recorded without ending the
    // test, and the pointer is returned either way. The caller must not delete the queue.
    TAudioQueueThread* MakeQueue(bool rendering, const QVector<TPluginNodeGerm>& germs)
    {
        TAudioQueueContext context;
        context.rendering = rendering;
        TAudioQueueThread* queue = engine->createAudioQueue(context);
        EXPECT_TRUE(queue->setupPluginsAndLaunchThread(germs, 3));
        return queue;
    }

    // The order is the path of the samples: source, gain, sink.
    static QVector<TPluginNodeGerm> Chain()
    {
        return {{TRampSource::Key()}, {TGainProcessor::Key()}, {TDeviceSink::Key(), nullptr, 6}};
    }

    // Returns at once if the condition already holds. There is no time limit, so it must be a
    // condition the queue is sure to bring about.
    void WaitUntil(const std::function<bool()>& condition)
    {
        while (!condition())
            ProcessApplicationEvents();
    }

    TAudioEngine* engine = nullptr;
};

TEST_F(AudioQueueTest, BlocksReachTheSteppedDeviceSampleExactAndTheQueueEndsWithItsStream)
{
    constexpr qint64 kFrames = 10000; // not a multiple of either block size
    Settings().totalFrames = kFrames;
    TAudioQueueThread* queue = MakeQueue(true, Chain());
    // Taken now because the queue is gone when its stream ends, and the pointer can't be asked
    // after that.
    const qint64 id = queue->queueId();
    // Launching the thread does not start the stream; action 1 does.
    EXPECT_EQ(queue->status(), Suspended);
    EXPECT_TRUE(engine->executeQueueAction(id, 1));

    TSteppedDevice device;
    // Since 10000 = 39 * 256 + 16, the last step plays 16 frames and returns false.
    while (device.Step([&] { return engine->findQueue(id) != nullptr; })) {
    }

    ASSERT_EQ(qint64(device.played.size()), 2 * kFrames);
    for (qint64 n = 0; n < kFrames; ++n) {
        // Exact comparison works because dividing by 2048, a power of two, loses no bits for these
        // values. The right channel carries the negated ramp, so swapped channels would show.
        ASSERT_EQ(device.played[size_t(2 * n)], double(n) / 2048) << n;
        ASSERT_EQ(device.played[size_t(2 * n + 1)], -double(n) / 2048) << n;
    }
}

TEST_F(AudioQueueTest, AnExceptionInAnElementEndsTheQueueAndIsReported)
{
    // The spy must be made after SetUp, whose disconnect removes the signal's receivers, and
    // before the start, so that no report is missed.
    QSignalSpy warnings(TApplication::GetInstance(), &TApplication::signalWarnUser);
    Settings().throwInProcess = true;
    TAudioQueueThread* queue = MakeQueue(true, Chain());
    const qint64 id = queue->queueId();
    engine->executeQueueAction(id, 1);
    WaitUntil([&] { return !engine->findQueue(id); });
    // A separate wait, so the test does not depend on whether the report or the removal comes
    // first.
    WaitUntil([&] { return warnings.count() > 0; });
    EXPECT_TRUE(warnings.at(0).at(0).toString().contains("A serious error has occurred inside the plug-in"));
}

TEST_F(AudioQueueTest, AnExceptionWhilePreparingLeavesTheQueueSuspendedWithItsError)
{
    Settings().throwInPrepare = true;
    TAudioQueueThread* queue = MakeQueue(true, Chain());
    // The exception comes back as a plain false, and the queue survives it, so its pointer stays
    // usable for the checks below.
    EXPECT_FALSE(engine->executeQueueAction(queue->queueId(), 1));
    EXPECT_EQ(queue->status(), Suspended);
    EXPECT_EQ(queue->error(), PluginCrashed);
    // Passing false removes the queue before the call returns: the list is empty without any
    // events being pumped.
    EXPECT_EQ(engine->resumeOrKillQueue(queue->queueId(), false), 0);
    EXPECT_TRUE(engine->queues().empty());
}

TEST_F(AudioQueueTest, CommandsOpenOnlyBetweenBlocksAndStartStopAndDestroyAreClean)
{
    TAudioQueueThread* queue = MakeQueue(true, Chain());
    const qint64 id = queue->queueId();
    // Several runs show that a stopped queue can be started again.
    for (int run = 0; run < 3; ++run) {
        ASSERT_TRUE(engine->executeQueueAction(id, 1));
        for (int i = 0; i < 50; ++i) {
            // Waiting for a fresh block makes sure the thread is at work when the scope below asks
            // for entry.
            const qint64 before = Settings().blocks;
            WaitUntil([&] { return Settings().blocks > before; });
            // Held to the end of this turn and then released; the next turn needs the thread to go
            // on, or its wait for another block would not end.
            TAudioQueueCommandScope command(queue->handshake());
            EXPECT_FALSE(Settings().inBlock);
        }
        ASSERT_TRUE(engine->executeQueueAction(id, 3));
        EXPECT_EQ(queue->status(), Suspended);
    }
    // Action 4 removes the queue, so from here on only the id may be used.
    EXPECT_TRUE(engine->executeQueueAction(id, 4));
    EXPECT_FALSE(engine->findQueue(id));
}

TEST_F(AudioQueueTest, ExecuteActionFromAWorkerThreadRunsOnTheMainThread)
{
    TAudioQueueThread* queue = MakeQueue(true, Chain());
    // Not atomic: the worker writes it before setting done, and it is read only after the join.
    EAudioQueueStatus status = Nil;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        status = queue->executeAction(1);
        done = true;
    });
    // The worker's call needs the main thread to handle events. Joining here straight away would
    // leave each thread waiting for the other.
    WaitUntil([&] { return done.load(); });
    worker.join();
    EXPECT_EQ(status, MediaStreaming);
}

/// A queue whose event handler fails on an event of its own, as a broken handler would.
class TThrowingQueue : public TAudioQueueThread {
public:
    using TAudioQueueThread::TAudioQueueThread;
    // An empty type of its own, so the command can't be mistaken for one the base class handles.
    struct TPoison {};

protected:
    // Throws only for the poison and passes other commands on, so the queue otherwise behaves
    // normally.
    qint32 handleCommand(TInplaceAny& command) override
    {
        if (command.GetIf<TPoison>())
            throw std::logic_error("handler");
        return TAudioQueueThread::handleCommand(command);
    }
};

TEST_F(AudioQueueTest, AnyExceptionOutOfTheLoopEndsTheQueueInOrderAndIsReported)
{
    QSignalSpy warnings(TApplication::GetInstance(), &TApplication::signalWarnUser);
    TAudioQueueContext context;
    context.rendering = true;
    // This queue is made with new, not by the engine, so its end is seen through the QPointer,
    // which turns null when the object is destroyed. The test must not delete it.
    QPointer<TAudioQueueThread> queue = new TThrowingQueue(context, "Rendering Audio Queue");
    ASSERT_TRUE(queue->setupPluginsAndLaunchThread(Chain(), 3));
    // Posted without a start, so the handler fails while the queue is still suspended.
    queue->PostCommand(TInplaceAny(TThrowingQueue::TPoison()));
    WaitUntil([&] { return queue.isNull(); });
    WaitUntil([&] { return warnings.count() > 0; });
}

TEST_F(AudioQueueTest, ACancelledRunEndsAsFailedAndTheQueueGoes)
{
    TAudioQueueThread* queue = MakeQueue(true, Chain());
    const qint64 id = queue->queueId();
    ASSERT_TRUE(engine->executeQueueAction(id, 1));
    // Unlike action 3, which leaves a suspended queue that can run again, cancelling also makes
    // the queue go away.
    queue->cancelProcessing();
    WaitUntil([&] { return !engine->findQueue(id); });
    EXPECT_TRUE(Settings().runFailed);
}

TEST_F(AudioQueueTest, TheMonitorSnapshotFollowsTheChainAndItsStatus)
{
    TAudioQueueThread* queue = MakeQueue(true, Chain());
    // Held by value, so it keeps the suspended state for the comparison after the start.
    const TQueueMonitorSnapshot suspended = queue->monitorSnapshot();
    ASSERT_EQ(suspended.rows.size(), 3);
    EXPECT_EQ(suspended.rows[1].key, TGainProcessor::Key());
    // Elements are inserted during setup but prepared only by the start, which is what separates
    // the two snapshots.
    EXPECT_TRUE(suspended.rows[1].inserted);
    EXPECT_FALSE(suspended.rows[1].prepared);
    EXPECT_EQ(suspended.rows[2].values[3], 44100);
    engine->executeQueueAction(queue->queueId(), 1);
    const TQueueMonitorSnapshot streaming = queue->monitorSnapshot();
    EXPECT_EQ(streaming.status, MediaStreaming);
    EXPECT_TRUE(streaming.rows[1].prepared);
    EXPECT_FALSE(streaming == suspended);
}

TEST_F(AudioQueueTest, FailingSetUpOfARenderingQueueLeavesNoElements)
{
    TAudioQueueContext context;
    context.rendering = true;
    TAudioQueueThread* queue = engine->createAudioQueue(context);
    // The first key is a known one and the second is not, so an element made before the failure
    // must not stay behind.
    EXPECT_FALSE(queue->setupPluginsAndLaunchThread({{TRampSource::Key()}, {TPluginKey("Test: none", "none", 2)}}, 3));
    EXPECT_EQ(queue->error(), PluginNotLoaded);
    EXPECT_TRUE(queue->elements().empty());
    // The setup failed, so the test disposes of the queue itself, before TearDown shuts down the
    // others.
    delete queue;
}

} // namespace
