/*
 * Runs a small buffer through the pass driver with a callback that records its calls and doubles
 * the samples, then checks the blocks, the margins and the progress reports. The callback's End
 * result decides whether the driver starts over, so one call of the driver covers two full passes.
 * A second part uses no callback and an output of half the size to pin down truncation, and then a
 * progress function that cancels.
 */
#include "processing/passes/buffer_passes.h"

#include <QString>

#include <vector>

namespace {

/// Records the calls it gets; the first pass asks for another, the second doubles the samples.
struct TRecorder {
    std::vector<std::pair<EBlockCall, int>> calls;
    int passes = 0;

    static int32_t Function(void* context, const TProcessInput& input, TProcessBlock& output, EBlockCall call)
    {
        auto& self = *static_cast<TRecorder*>(context);
        self.calls.emplace_back(call, input.frames);
        if (call == EBlockCall::End)
            return ++self.passes == 1 ? kBlockNextPass : kBlockDone;
        // Both passes double, yet the result is 2 and not 4 times the source, because the second
        // pass reads the source again and not the first pass's output.
        for (int i = 0; i < input.frames; ++i)
            output.Channels()[0][i] = 2 * input.channels[0][i];
        output.frames = input.frames;
        return kBlockTake;
    }
};

TEST(BufferPasses, MarginsPassesAndCapacity)
{
    std::vector<double> samples(100);
    for (int i = 0; i < 100; ++i)
        samples[size_t(i)] = i + 1;
    const double* input[] = {samples.data()};
    TProcessBlock output(1, 200);
    TRecorder recorder;
    int reports = 0;
    const ProgressFunction progress = [&](void*, double fraction, int64_t, int64_t) {
        EXPECT_LE(fraction, 1.0);
        ++reports;
        return true;
    };
    ASSERT_TRUE(ProcessBufferInPasses(nullptr, "Test", input, 1, 100, output, 10, &TRecorder::Function, &recorder,
                                      &progress, nullptr));
    EXPECT_EQ(recorder.passes, 2);
    const std::vector<std::pair<EBlockCall, int>> onePass = {{EBlockCall::Input, 120}, {EBlockCall::End, 0}};
    EXPECT_EQ(recorder.calls.size(), 4u);
    EXPECT_EQ(std::vector(recorder.calls.begin(), recorder.calls.begin() + 2), onePass);
    EXPECT_EQ(output.frames, 120) << "the output starts again with each pass";
    EXPECT_EQ(output.Channels()[0][9], 0.0);
    // With a margin of 10, source sample 0 (value 1) lands at index 10 as 2, and sample 99 (value
    // 100) at 109 as 200.
    EXPECT_EQ(output.Channels()[0][10], 2.0);
    EXPECT_EQ(output.Channels()[0][109], 200.0);
    EXPECT_EQ(output.Channels()[0][110], 0.0);
    EXPECT_EQ(reports, 2);

    // What does not fit is dropped without a failure; a cancel fails.
    TProcessBlock small(1, 50);
    EXPECT_TRUE(ProcessBufferInPasses(nullptr, "Copy", input, 1, 100, small, 0, nullptr, nullptr, &progress, nullptr));
    EXPECT_EQ(small.frames, 50);
    EXPECT_EQ(small.Channels()[0][49], 50.0);
    const ProgressFunction cancel = [](void*, double, int64_t, int64_t) { return false; };
    EXPECT_FALSE(ProcessBufferInPasses(nullptr, "Copy", input, 1, 100, small, 0, nullptr, nullptr, &cancel, nullptr));
    EXPECT_EQ(PassText("Gain", 2), "Gain (pass #2)");
    EXPECT_EQ(PassText("Gain", 1), "Gain");
}

} // namespace
