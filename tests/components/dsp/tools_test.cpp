/*
 * Checks a runner that performs its tasks one after another, matrices that keep their contents
 * when resized, and a scale bent through a pivot.
 */
#include "components/dsp/tools/log_scale.h"
#include "components/dsp/tools/multi_thread.h"
#include "components/dsp/tools/small_matrix.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace Quillmark::DSP;

namespace {

struct StubbornTool : Tool::BaseDynamicTool {
    // True means failure, so this tool refuses to be destroyed.
    bool destroy() override { return true; }
};

} // namespace

TEST(NoMultiThread, RunsTasksInOrderAndPassesOnTheToolsResults)
{
    Tool::NoMultiThread runner;
    // Without factories, create ends up calling an empty std::function.
    EXPECT_THROW(runner.create(), std::bad_function_call);

    std::vector<int> order;
    runner.setNumberOfTasks(3);
    runner.setToolFactory([] { return new StubbornTool; });
    runner.setTaskFactory([&](int made) {
        // The factory's parameter is gone once the task runs, so it is captured by value. The
        // results 0, 11 and 22 show that each task is made and run with the same index.
        return [&order, made](int index, Tool::BaseDynamicTool* tool, Data::IDisplayProgress&) {
            EXPECT_TRUE(tool->created);
            order.push_back(10 * made + index);
        };
    });
    ASSERT_FALSE(runner.create());
    Data::NoDisplayProgress progress;
    runner.run(progress);
    EXPECT_EQ(order, (std::vector{0, 11, 22}));
    // The tool's refusal is passed on, and the runner stays created.
    EXPECT_TRUE(runner.destroy());
    EXPECT_TRUE(runner.created);
}

TEST(SmallMatrices, ResizeKeepsTheCommonCorner)
{
    const auto resized = [](auto matrix, bool dataOnly) {
        EXPECT_TRUE(matrix.create());
        matrix.setShape(2, 3);
        matrix.dataOnly = dataOnly;
        EXPECT_FALSE(matrix.create());
        std::iota(matrix.data.data(), matrix.data.data() + 6, 1);
        matrix.resize(3, 2);
        return std::vector<int>(matrix.data.data(), matrix.data.data() + 6);
    };
    // Both shapes hold six elements, so the layout decides. Here 1 2 3 and 4 5 6 are cut to two
    // each and a pair of zeros follows. The next matrix pads 1 2 and 3 4 to three and drops 5 6.
    // With dataOnly the numbers stay where they are.
    EXPECT_EQ(resized(Data::SmallColumnMatrix(), false), (std::vector{1, 2, 4, 5, 0, 0}));
    EXPECT_EQ(resized(Data::SmallMatrix<double>(), false), (std::vector{1, 2, 0, 3, 4, 0}));
    EXPECT_EQ(resized(Data::SmallColumnMatrix(), true), (std::vector{1, 2, 3, 4, 5, 6}));
}

TEST(LogScale, MapsEndsAndPivotOntoAFallingRange)
{
    Tool::Scale::LogScale<double> scale;
    scale.setRanges({0, 100, 20}, {100, 1.5, 10});
    double values[] = {0, 20, 50, 100};
    scale.map(values, values, 4);
    EXPECT_EQ(values[0], 100);
    EXPECT_NEAR(values[1], 10, 1e-4);
    // A straight line would give 50.75 here; the pivot, which sends 20 to 10, pulls it down.
    EXPECT_NEAR(values[2], 5.255, 1e-3);
    EXPECT_EQ(values[3], 1.5);
    EXPECT_NEAR(scale.unmap(values[2]), 50, 1e-3);
}
