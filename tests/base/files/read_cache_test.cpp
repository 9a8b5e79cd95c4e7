/*
 * Checks the caches between TFile and the disk, the buffers they share and the executor that runs
 * background tasks. A first read fills a cache; then a fault source blocks the disk for the test's
 * own thread, so a later read succeeds only from cached bytes, while background threads can still
 * fetch ahead. Results that depend on those threads are awaited with WaitUntil rather than checked
 * at once. The remaining tests use the pool and the executor directly.
 */
#include "base/files/caches/file_buffer_pool.h"
#include "base/files/caches/file_read_cache.h"
#include "base/logging/async_logger.h"
#include "base/logging/log_rules.h"
#include "base/threads/common_global.h"
#include "file_test_tools.h"
#include "support/waiting.h"

#include <QScopedValueRollback>

#include <random>
#include <thread>

namespace {

constexpr int kBlock = 65536;

class ReadCache : public testing::Test {
protected:
    // Read-ahead runs on this shared executor, which therefore needs threads before a test waits
    // for it.
    ReadCache() { TCommonGlobal::Instance().ReadExecutor().setupThreads(2); }

    // Turns a negative result into "failed", so that a refused read can be told from an empty one.
    // The callback hands out the same view whatever number it is given.
    static QByteArray Read(TFile& file, int64_t offset, int count, const TReadOptions& options)
    {
        TPooledFileBufferView view;
        const int delivered = file.readAligned(
            offset, [&](int) -> auto& { return view; }, count, options);
        return delivered < 0 ? "failed" : QByteArray(view.Data(), delivered);
    }

    const TScratchFolder m_folder;
    const QByteArray m_bytes = MakePattern(20 * kBlock + 100);
    // Declared after the folder and the bytes, because its initialiser writes the one into the
    // other.
    const QString m_path = m_folder.Write("a", m_bytes);
};

/// Lets only other threads read the disk, so that whatever this one gets has come from a cache.
class TCachedReadsOnly final : public IFileFaultSource {
public:
    // The thread id is already set when the source is installed, as members are initialised before
    // the constructor body runs. The destructor installs no source instead of the previous one, so
    // this must not be nested in another.
    TCachedReadsOnly() { SetFileFaultSource(this); }
    ~TCachedReadsOnly() { SetFileFaultSource(nullptr); }
    int GetFault(EFileOperation, const TFileName&) override { return std::this_thread::get_id() == m_thread ? EIO : 0; }

private:
    const std::thread::id m_thread = std::this_thread::get_id();
};

TEST_F(ReadCache, ABlockReadCrossesBlocksAndStopsAtTheEnd)
{
    TFile file(m_path, kFileRead | kFilePassiveCache);
    // The file ends 100 bytes into block 20. Reading 500 there delivers 100, and reading at block
    // 30 delivers 0 and still counts as success.
    const struct {
        int offset, count, expected;
    } cases[] = {
        {kBlock - 5, 10, 10}, {7, 3 * kBlock, 3 * kBlock}, {20 * kBlock, 500, 100}, {30 * kBlock, 5, 0}, {0, 1, 1}};
    for (const auto& test : cases) {
        QByteArray bytes(test.count, 0);
        int count = -1;
        EXPECT_TRUE(file.ReadCached(test.offset, bytes.data(), test.count, true, &count));
        ASSERT_EQ(count, test.expected);
        EXPECT_TRUE(bytes.left(count) == m_bytes.mid(test.offset, count)) << test.offset;
    }

    const TCachedReadsOnly noDisk;
    char byte = 0;
    // Offset 100 lies in block 0, which the last case has just read. Block 5 was not touched, so
    // without the disk it cannot be had.
    EXPECT_TRUE(file.ReadCached(100, &byte, 1, false));
    EXPECT_FALSE(file.ReadCached(5 * kBlock, &byte, 1, false));
}

TEST_F(ReadCache, PassiveReadsAreAssembledFromNeighbours)
{
    TFile file(m_path, kFileRead | kFileReadCache);
    const TReadOptions passive{.cache = {kPassiveCacheContext, 600'000}};
    // Leaves the ranges 200 to 399, 0 to 199 and 500 to 699 in the cache, with a gap from 400 to
    // 499.
    for (const int offset : {200, 0, 500})
        Read(file, offset, 200, passive);

    const TCachedReadsOnly noDisk;
    // 300 to 599 runs across the gap and fails. 100 to 299 is joined from two neighbours, although
    // no single entry covers it, as the empty range from GetCachedRange shows.
    EXPECT_EQ(Read(file, 300, 300, passive), "failed");
    EXPECT_EQ(file.GetCachedRange(100, 299), TByteRange());
    EXPECT_EQ(Read(file, 100, 200, passive), m_bytes.mid(100, 200));
    EXPECT_EQ(file.GetCachedRange(510, 520), (TByteRange{500, 699}));
}

TEST_F(ReadCache, TheNextRangeIsFetchedInTheReadingDirection)
{
    for (const bool backward : {false, true}) {
        TFile file(m_path, kFileRead | kFileReadCache);
        TReadOptions options{.cache = {kSeqCacheContext}, .backward = backward, .overlap = 16};
        Read(file, 5 * kBlock, kBlock, options);

        const TCachedReadsOnly noDisk;
        // Both neighbours share 16 bytes with block 5. Forward, the next range starts at 393216 -
        // 16 = 393200; backward, it starts at 262144 + 16 = 262160 and ends 16 bytes into block 5.
        const int next = backward ? 4 * kBlock + 16 : 6 * kBlock - 16;
        // Set only after the first read, which has to start the read-ahead. The repeated attempts
        // below must not start more.
        options.noReadAhead = true;
        EXPECT_TRUE(WaitUntil([&] { return Read(file, next, kBlock, options) == m_bytes.mid(next, kBlock); }));
        EXPECT_EQ(Read(file, next + 9, 20, options), m_bytes.mid(next + 9, 20));
        // Reads at a given offset leave the file position alone.
        EXPECT_EQ(file.GetPosition(), 0);
    }
}

TEST_F(ReadCache, NoCacheServesBytesFromBeforeAWrite)
{
    TFile file(m_path, kFileReadCache | kFilePassiveCache);
    // The second round is the important one: by then both caches hold "one", and the write must
    // make them give it up.
    for (const char* text : {"one", "two"}) {
        file.Seek(0);
        file.Write(text, 3);
        char cached[4] = {};
        file.ReadCached(0, cached, 3, true, nullptr, {kPassiveCacheContext, 600'000});
        EXPECT_STREQ(cached, text);
        EXPECT_EQ(Read(file, 0, 3, {.cache = {kSeqCacheContext}}), text);
    }
}

TEST_F(ReadCache, ManyThreadsReadTheRightBytes)
{
    // The cache has room for four blocks while the readers cover far more, so entries are dropped
    // during the reads.
    TFile file(m_path, kFileRead | kFileReadCache, 4 * kBlock);
    {
        std::vector<std::jthread> readers;
        for (int seed = 0; seed < 4; ++seed) {
            readers.emplace_back([&, seed] {
                std::mt19937 random(seed);
                TPooledFileBufferView view;
                for (int round = 0; round < 1500; ++round) {
                    // Seeds 0 and 1 walk forward and wrap after 330 steps; 2 and 3 jump about. Odd
                    // seeds use the sequential context, even ones the passive.
                    const int offset = (seed < 2 ? round : random()) % 330 * kFileAlignment;
                    const TReadOptions options{.cache = {seed % 2 ? kSeqCacheContext : kPassiveCacheContext, 1}};
                    const int count = file.readAligned(
                        offset, [&](int) -> auto& { return view; }, 4096, options);
                    // Near the end mid returns just the bytes that are left, so short reads are
                    // checked as well.
                    ASSERT_TRUE(QByteArray(view.Data(), count) == m_bytes.mid(offset, 4096)) << offset;
                }
            });
        }
    }
    // Closing with the mutex held must not wait for a read-ahead that wants it.
    const auto lock = file.Lock();
    Read(file, 0, kBlock, {.cache = {kSeqCacheContext}});
    EXPECT_TRUE(file.Close(true));
}

TEST_F(ReadCache, MemoryIsGivenUpInTheBackground)
{
    TFile file(m_path, kFileRead);
    TFileReadCache cache(file, 4 * kBlock);
    // The view is 10 bytes long but sits on a 64 kB buffer. The sequential cache goes over its
    // limit only because it counts whole buffers: four of them are exactly 4 * kBlock.
    const TPooledFileBufferView view(ReuseOrAllocNoThrow(kBlock), 10);
    for (const int64_t first : {0, 10, 20, 30, 0, 40})
        cache.AddSequential({view, {first, first + 9}}, 0);
    cache.AddPassive(view, {0, 9}, 0, 0);
    cache.AddPassive(view, {10, 19}, 600'000, 0);

    EXPECT_TRUE(WaitUntil([&] {
        cache.requests.Wake();
        // Of the passive entries, the one added with 0 must go and the other stay, which leaves
        // its 10 bytes.
        return !cache.seqCache.IsOverLimit() && cache.randomCache.GetTotalBytes() == 10;
    }));
    std::vector<int64_t> kept;
    const auto entries = cache.seqCache.TakeSnapshot();
    for (const TPrefetchedRange& entry : *entries)
        kept.push_back(entry.range.first);
    // The four latest additions remain, oldest first. 0 keeps its place from being added a second
    // time; 10 was not renewed and is gone.
    EXPECT_EQ(kept, (std::vector<int64_t>{20, 30, 0, 40}));
}

TEST(FileBufferPool, ReusesBuffersAndCopiesOnWrite)
{
    TFileBufferPool pool;
    pool.quietSystemAllocations = true;
    // Sizes are rounded up to a step of the pool: 0 gives 32768 and 32769 gives 65536. Above
    // 4194304 the size is taken as asked.
    for (const auto& [asked, given] :
         {std::pair(0, 32768), {32769, 65536}, {262144, 262144}, {4194304, 4194304}, {4194305, 4194305}}) {
        const TPooledFileBuffer buffer = pool.reuseOrAlloc(asked);
        EXPECT_EQ(buffer.GetSize(), given);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.GetData()) % 64, 0u);
    }

    pool.Reserve(3, TFileBufferPool::k64kB);
    // The buffer is returned at the end of this statement. 40000 and 50000 both round to 65536, so
    // the next request gets the same memory.
    const void* const address = pool.reuseOrAlloc(40000).GetData();
    TPooledFileBuffer first = pool.reuseOrAlloc(50000);
    EXPECT_EQ(first.GetData(), address);

    std::memcpy(first.GetWritableData(), "abc", 3);
    TPooledFileBufferView second(first, 1, 2);
    // The view shares the buffer with first, so asking for writable data has to copy it: first
    // keeps "abc" and the view sees "Bc".
    second.WritableData()[0] = 'B';
    EXPECT_EQ(QByteArray(first.GetData(), 3), "abc");
    EXPECT_EQ(QByteArray(second.Data(), 2), "Bc");
}

TEST(FileBufferPool, ShowsTheBuffersInUse)
{
    struct TMonitor : TAsyncLogger {
        using TAsyncLogger::TAsyncLogger;
        int OnValueEntry(TAbstractLogChannel& channel, const TLogValue& value) override
        {
            // Keeps the latest value for each channel, reduced to its digits so that units and
            // separators do not matter.
            last[channel.Name()] = channel.MakeMonitorRecord(value).last.remove(QRegularExpression("\\D"));
            return -1;
        }
        QMap<QByteArray, QString> last;
    } monitor(6);
    // Declared after the monitor, so the former logger is back before the monitor is destroyed.
    const QScopedValueRollback<TAsyncLogger*> installed(gAsyncLogger, &monitor);
    TFileBufferPool pool;
    pool.setupLogChannels();
    ApplyLogRules({}, "Log.FileSystemRT", false);
    monitor.RefreshActiveFlags();

    std::array buffers = {pool.reuseOrAlloc(1), pool.reuseOrAlloc(1), pool.reuseOrAlloc(1)};
    buffers[0].Release();
    monitor.CollectEntries([](auto&) {});
    ApplyLogRules({}, {}, false);
    // Three buffers were taken and one released, which leaves two of 32768 bytes.
    EXPECT_EQ(monitor.last["File Buffer   32 kB"], "2");
    EXPECT_EQ(monitor.last["File Buffer Tot Size"], "65536");
}

// The counter is atomic because the test thread and the executor's thread both use it.
struct TTask : IPersistentTask {
    void Run() override { run(); }
    bool HasWork() const override { return remaining > 0; }

    std::function<void()> run;
    std::atomic<int> remaining = 0;
};

TEST(PersistentTaskExecutor, ServesTasksInTurnAndWaitsForOneThatIsRemoved)
{
    TTask a, b, idle;
    std::string order;
    // The letter is added before the counter drops, so once both counters are zero the string can
    // be read without a lock.
    a.run = [&] { order += 'a', --a.remaining; };
    b.run = [&] { order += 'b', --b.remaining; };
    a.remaining = b.remaining = 2;
    TAsyncPersistentTaskExecutor executor(nullptr, EThreadPriority::Normal, "test");
    for (TTask* task : {&idle, &a, &b})
        executor.AddTask(task, false);
    // The single thread starts after the tasks are queued and have work, which makes the order
    // repeatable. "baba" shows the turns alternating, and idle is passed over because it has no
    // work.
    executor.setupThreads(1);
    ASSERT_TRUE(WaitUntil([&] { return a.remaining + b.remaining == 0; }));
    EXPECT_EQ(order, "baba");

    std::atomic<int> started = 0, ended = 0;
    // Does not lower remaining, so the task keeps having work until it is removed. It is assigned
    // before remaining is raised, since the thread may run it at once.
    idle.run = [&] { ++started, QThread::msleep(20), ++ended; };
    idle.remaining = 1;
    executor.WakeOne();
    ASSERT_TRUE(WaitUntil([&] { return started > 0; }));
    executor.RemoveTask(&idle);
    // Equal counts mean that RemoveTask returned after the running call had ended and that no
    // other has begun.
    EXPECT_EQ(started, ended);
}

} // namespace
