/*
 * Posts samples to a consumer thread and checks what reaches the writer behind it: order, block
 * sizes, a full queue and a failure. The writer is called from the consumer's thread, so its state
 * is guarded by a mutex, and the tests read its records after Drain.
 */
#include "audio/files/writing/audio_consumer_thread.h"
#include "audio/values/sample_pattern.h"

#include <condition_variable>
#include <mutex>

namespace {

/// Keeps what it is given; it can be held at its first write, and told to fail.
class TRecordingWriter final : public IAudioBlockWriter {
public:
    // Blocks while hold is set, which keeps buffers in flight. Recording just the second channel
    // exposes a mix-up, as the first one holds zeros.
    bool WriteBlock(const double* const* channels, int frames) override
    {
        std::unique_lock lock(mutex);
        condition.wait(lock, [&] { return !hold; });
        sizes.push_back(frames);
        for (int i = 0; i < frames; ++i)
            samples.push_back(channels[1][i]);
        return !fail;
    }

    void Release()
    {
        const std::lock_guard lock(mutex);
        hold = false;
        condition.notify_all();
    }

    std::mutex mutex;
    std::condition_variable condition;
    bool hold = false;
    bool fail = false;
    std::vector<int> sizes;
    std::vector<double> samples;
};

TSamplePattern StereoAt(int rate)
{
    TSamplePattern pattern = kDefaultSamplePattern;
    pattern.sampleRate = rate;
    return pattern;
}

TEST(AudioConsumerThread, WritesWhatIsPostedInOrder)
{
    // The expected counts fit the rate divided by 4096, rounded down, with a minimum of 3: 44100 /
    // 4096 gives 10.
    EXPECT_EQ(TAudioConsumerThread::BufferCountFor(8000), 3);
    EXPECT_EQ(TAudioConsumerThread::BufferCountFor(12288), 3);
    EXPECT_EQ(TAudioConsumerThread::BufferCountFor(44100), 10);
    EXPECT_EQ(TAudioConsumerThread::BufferCountFor(48000), 11);

    std::vector<double> left(5000), right(5000);
    for (int i = 0; i < 5000; ++i)
        right[size_t(i)] = i;
    const double* channels[] = {left.data(), right.data()};

    TRecordingWriter writer;
    TAudioConsumerThread thread(&writer, StereoAt(44100));
    thread.Drain(); // nothing posted yet: returns at once
    TAudioConsumerThread posting(&writer, StereoAt(44100));
    EXPECT_TRUE(posting.Post(channels, 5000));
    posting.Drain();
    EXPECT_EQ(writer.sizes, (std::vector<int>{2048, 2048, 904}));
    EXPECT_EQ(writer.samples, right);
}

TEST(AudioConsumerThread, WouldBlockAndFailure)
{
    std::vector<double> zeros(3 * 2048);
    const double* channels[] = {zeros.data(), zeros.data()};
    TRecordingWriter writer;
    // Both flags are set before the thread exists, so no lock is needed here.
    writer.hold = true;
    writer.fail = true;
    TAudioConsumerThread thread(&writer, StereoAt(8000));
    ASSERT_EQ(thread.BufferCount(), 3);
    // Fills all three buffers of 2048 frames, so the next Post finds none free.
    EXPECT_TRUE(thread.Post(channels, 3 * 2048));
    uint8_t taken = 7;
    EXPECT_TRUE(thread.Post(channels, 100, &taken));
    EXPECT_EQ(taken, 0) << "every buffer is in flight";
    writer.Release();
    thread.Drain();
    EXPECT_TRUE(thread.HasFailed());
    EXPECT_EQ(writer.sizes.size(), 1u) << "nothing is written after a failure";
    EXPECT_FALSE(thread.Post(channels, 100));
}

} // namespace
