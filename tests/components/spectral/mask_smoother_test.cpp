/*
 * Runs a mask smoother over small synthetic matrices and compares the results with values worked
 * out by hand. Each test sets dimensions and parameters, calls create, then process, and ends with
 * destroy; a create or destroy that converts to true counts as a failure. Besides the destination,
 * the tests read the intermediate matrices morphed and warped, so these must keep their contents
 * after process returns.
 */
#include "components/spectral/mask_smoother.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Quillmark;
using namespace Quillmark::Spectral;
using DSP::Data::SmallColumnMatrix;

namespace {

SmallColumnMatrix filled(uint32_t columns, uint32_t rows, float value)
{
    SmallColumnMatrix m;
    m.setShape(columns, rows);
    m.create();
    std::fill_n(m.data.data(), m.elementCount(), value);
    return m;
}

} // namespace

TEST(MaskSmoother, ReportsItsContextAndBlursWithoutWarp)
{
    MaskSmoother smoother;
    EXPECT_EQ(smoother.radius, 128);
    EXPECT_EQ(smoother.morphology, 1);
    EXPECT_TRUE(smoother.logFrequency);
    EXPECT_EQ(smoother.columns, 128u);
    EXPECT_EQ(smoother.rows, 128u);

    // The starting value -1 cannot pass for a result, so the zeros below show that both extents
    // were written.
    int32_t columns = -1, rows = -1;
    smoother.getContextExtent(0.5f, 0.5f, columns, rows);
    EXPECT_EQ(columns, 0);
    EXPECT_EQ(rows, 0);
    // Here the extent is the amount times the radius, as a whole number: 0.1 * 128 = 12.8 gives
    // 13, and 0.25 * 128 gives 32.
    smoother.setParameters({128, 0, false});
    smoother.getContextExtent(0.1f, 0.25f, columns, rows);
    EXPECT_EQ(columns, 13);
    EXPECT_EQ(rows, 32);

    smoother.setParameters({8, 0, false});
    smoother.setDimensions(20, 30);
    ASSERT_FALSE(smoother.create());
    SmallColumnMatrix source = filled(20, 30, 0.0f), destination = filled(20, 30, 0.0f);
    source.at(7, 9) = 1.0f;
    source.at(12, 20) = 0.5f;
    // Amounts of zero must copy the mask exactly, hence the comparison without a tolerance.
    smoother.process(&source, &destination, 0.0f, 0.0f);
    for (size_t i = 0; i < source.elementCount(); ++i)
        ASSERT_EQ(destination.data.data()[i], source.data.data()[i]);

    // A blur keeps the sum of an interior selection and spreads it symmetrically.
    smoother.process(&source, &destination, 0.25f, 0.25f);
    float sum = 0;
    for (size_t i = 0; i < destination.elementCount(); ++i)
        sum += destination.data.data()[i];
    EXPECT_NEAR(sum, 1.5f, 1e-4f);
    // The other selected cell is 5 columns and 11 rows away, too far to upset the symmetry around
    // this one.
    EXPECT_FLOAT_EQ(destination.at(6, 9), destination.at(8, 9));
    EXPECT_FLOAT_EQ(destination.at(7, 8), destination.at(7, 10));
    EXPECT_LT(destination.at(7, 9), 1.0f);
    EXPECT_FALSE(smoother.destroy());
}

TEST(MaskSmoother, ErodesAndDilatesBeforeTheBlur)
{
    MaskSmoother smoother;
    smoother.setDimensions(20, 20);
    smoother.setParameters({16, 1, false}); // morphology with radius 16 / 8 = 2
    ASSERT_FALSE(smoother.create());
    SmallColumnMatrix ones = filled(20, 20, 1.0f), destination = filled(20, 20, 0.0f);
    smoother.process(&ones, &destination, 0.5f, 0.5f); // kt = kf = 1
    for (uint32_t c = 0; c < 20; ++c) {
        for (uint32_t r = 0; r < 20; ++r) {
            // An amount of 0.5 erodes by one cell, and what lies outside the matrix counts as 0,
            // so the outermost ring is lost.
            const bool edge = c == 0 || c == 19 || r == 0 || r == 19;
            ASSERT_EQ(smoother.morphed.at(c, r), edge ? 0.0f : 1.0f) << c << "," << r;
        }
    }

    smoother.setParameters({16, 2, false});
    SmallColumnMatrix single = filled(20, 20, 0.0f);
    single.at(10, 10) = 1.0f;
    smoother.process(&single, &destination, 1.0f, 0.5f); // kt = 2, kf = 1
    for (uint32_t c = 0; c < 20; ++c) {
        for (uint32_t r = 0; r < 20; ++r) {
            // The cell at (10, 10) grows by kt along the columns, to 8..12, and by kf along the
            // rows, to 9..11.
            const bool near = c >= 8 && c <= 12 && r >= 9 && r <= 11;
            ASSERT_EQ(smoother.morphed.at(c, r), near ? 1.0f : 0.0f) << c << "," << r;
        }
    }
    EXPECT_FALSE(smoother.destroy());
}

TEST(MaskSmoother, WarpsTheLowerHalfOfTheBinsOverThreeQuartersOfTheRows)
{
    MaskSmoother smoother;
    smoother.setDimensions(2, 513);
    smoother.setParameters({8, 0, true});
    ASSERT_FALSE(smoother.create());
    SmallColumnMatrix source = filled(2, 513, 0.0f), destination = filled(2, 513, 0.0f);
    for (uint32_t r = 0; r < 513; ++r)
        source.at(0, r) = source.at(1, r) = float(r);
    smoother.process(&source, &destination, 0.0f, 0.0f);
    // The last row is 512, so 384 is three quarters of the way up and 256 is half.
    EXPECT_NEAR(smoother.scale.unmap(384.0f), 256.0f, 0.01f);
    EXPECT_NEAR(smoother.warped.at(0, 512), 512.0f, 1e-3f);
    // A linear ramp survives warping and unwarping by linear interpolation.
    for (uint32_t r = 0; r < 513; ++r)
        ASSERT_NEAR(destination.at(1, r), float(r), 0.05f) << r;
    EXPECT_FALSE(smoother.destroy());
}
