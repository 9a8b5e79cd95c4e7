#include "components/spectral/spectral_magic_wand.h"
#include "components/spectral/spectral_snap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace Quillmark;
using namespace Quillmark::Spectral;

namespace {

SmallColumnMatrix zeroMatrix(uint32_t columns, uint32_t rows)
{
    SmallColumnMatrix m;
    m.setShape(columns, rows);
    m.create();
    return m;
}

std::vector<float> tone(uint32_t length, double bin)
{
    std::vector<float> signal(length);
    for (uint32_t i = 0; i < length; ++i)
        signal[i] = 0.5f * float(std::sin(2 * std::numbers::pi * bin * i / 1024));
    return signal;
}

size_t count(const SmallColumnMatrix& m, float value)
{
    return size_t(std::count(m.data.data(), m.data.data() + m.elementCount(), value));
}

} // namespace

TEST(SpectralMagicWand, GrowsTheRegionWithinTheTolerancesOfTheSeed)
{
    SpectralMagicWand wand;
    EXPECT_EQ(wand.getParameters().windowLength, 1024);
    EXPECT_EQ(wand.getParameters().hop, 256);
    EXPECT_EQ(wand.getParameters().window, 2);
    EXPECT_EQ(wand.getParameters().seedSearchRadius, 1);
    EXPECT_EQ(wand.getParameters().kernelRadius, 5);
    EXPECT_EQ(wand.getParameters().threshold, 0.1f);
    EXPECT_EQ(wand.signalLength, 441000);

    const uint32_t length = 8192;
    const std::vector<float> input = tone(length, 64.3);
    wand.setSignalLength(int32_t(length));
    wand.getParameters().seedSearchRadius = 0;
    ASSERT_FALSE(wand.create());
    EXPECT_EQ(wand.getContextLength(99), 1024);
    const uint32_t frames = stftFrameCount(length, 1024, 256);
    SmallColumnMatrix mask = zeroMatrix(frames, 513);
    DSP::Data::NoDisplayProgress none;

    // No tolerance: the seed alone, widened by the part of the kernel above the threshold (13 cells).
    MagicWandSeed seed{10, 64, 0.0f, 0.0f};
    wand.process(input.data(), length, &seed, &mask, none);
    EXPECT_EQ(count(wand.region, 1.0f), 1u);
    EXPECT_EQ(wand.region.at(10, 64), 1.0f);
    EXPECT_EQ(count(mask, 1.0f), 13u);
    EXPECT_EQ(count(mask, 1.0f) + count(mask, 0.0f), mask.elementCount());

    // Only steps in frequency: the seed's frame and nothing else.
    seed.frequencyTolerance = 1000.0f;
    wand.process(input.data(), length, &seed, &mask, none);
    EXPECT_EQ(count(wand.region, 1.0f), 513u);
    for (uint32_t b = 0; b < 513; ++b)
        ASSERT_EQ(wand.region.at(10, b), 1.0f);
    EXPECT_FALSE(wand.destroy());

    // A search radius moves the seed to the quietest cell around it.
    SpectralMagicWand searching;
    searching.setSignalLength(int32_t(length));
    ASSERT_FALSE(searching.create());
    seed = {10, 64, 0.0f, 0.0f};
    searching.process(input.data(), length, &seed, &mask, none);
    ASSERT_EQ(count(searching.region, 1.0f), 1u);
    EXPECT_EQ(searching.region.at(10, 64), 0.0f); // the peak of the tone is the loudest cell
    EXPECT_FALSE(searching.destroy());
}

TEST(SpectralSnap, ReportsFluxPeaksAndContrastMinima)
{
    SpectralSnap snap;
    EXPECT_EQ(snap.getParameters().windowLength, 1024);
    EXPECT_EQ(snap.getParameters().hop, 256);
    EXPECT_EQ(snap.getParameters().window, 2);
    EXPECT_EQ(snap.signalLength, 441000);
    const uint32_t length = 6000;
    snap.setSignalLength(int32_t(length));
    ASSERT_FALSE(snap.create());
    DSP::Data::NoDisplayProgress none;
    std::vector<SnapFrame> result{SnapFrame{99, {1}}};

    std::vector<float> silence(length, 0.0f);
    snap.process(silence.data(), 1200, &result, none); // two frames
    EXPECT_TRUE(result.empty());

    const uint32_t frames = stftFrameCount(length, 1024, 256);
    snap.process(silence.data(), length, &result, none);
    ASSERT_EQ(result.size(), frames - 2);
    for (uint32_t i = 0; i < result.size(); ++i) {
        EXPECT_EQ(result[i].frame, int32_t(i + 1));
        EXPECT_TRUE(result[i].bins.empty());
    }

    // A tone that starts in the middle: the flux peaks where the frames reach its start.
    std::vector<float> onset = tone(length, 100.5);
    std::fill(onset.begin(), onset.begin() + 3000, 0.0f);
    snap.process(onset.data(), length, &result, none);
    // The silent frames before it form a plateau of zero flux, and count as peaks with no bins.
    bool atOnset = false;
    for (const SnapFrame& target : result) {
        if (target.frame < 7)
            EXPECT_TRUE(target.bins.empty());
        atOnset = atOnset || (target.frame >= 8 && target.frame <= 11 && !target.bins.empty());
        for (uint32_t bin : target.bins) {
            EXPECT_GT(bin, 1u);
            EXPECT_LT(bin, 511u);
        }
    }
    EXPECT_TRUE(atOnset);
    EXPECT_FALSE(snap.destroy());
}
