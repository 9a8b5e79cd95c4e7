/*
 * Streams a two-channel signal through a gain stage in short blocks and checks its delay and its
 * separate gain curve for each channel. The calls go in order: channel count, create, reset,
 * gains, then process for each run. State carries over from one run to the next, until a second
 * reset clears it.
 */
#include "components/spectral/spectral_gain_online.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Quillmark;
using namespace Quillmark::Spectral;

TEST(SpectralGainOnline, DelaysByOneWindowAndScalesEachChannelByItsCurve)
{
    SpectralGainOnline gain;
    EXPECT_EQ(gain.setChannelCount(1, 2), DSP::kAlgoOk);
    EXPECT_EQ(gain.getChannelCount(), 2);
    ASSERT_FALSE(gain.create());
    gain.reset();
    EXPECT_EQ(gain.getLatency(), 1024);

    std::vector<float> unity(513, 1.0f), silence(513, 0.0f);
    const float* curves[] = {unity.data(), silence.data()};
    // This has to follow reset, which would set the curves back to 1.
    gain.setGains(curves);

    const int length = 8000;
    std::vector<float> input(length), left(length), right(length);
    for (int i = 0; i < length; ++i)
        input[i] = 0.5f * float(std::sin(0.03 * i)) + 0.25f * float(std::sin(0.9 * i));
    left = input;
    right = input;
    float* channels[] = {left.data(), right.data()};
    // Runs of odd lengths, processed in place.
    for (int start = 0; start < length;) {
        // 8000 = 24 * 333 + 8, so the last run has 8 samples.
        const int run = std::min(333, length - start);
        float* at[] = {channels[0] + start, channels[1] + start};
        gain.process(at, at, run);
        start += run;
    }
    for (int i = 0; i < 1024; ++i)
        ASSERT_NEAR(left[i], 0.0f, 1e-6f) << i;
    // The first window after the start overlaps the silence before it.
    for (int i = 2048; i < length; ++i) {
        ASSERT_NEAR(left[i], input[i - 1024], 1e-4f) << i;
        ASSERT_NEAR(right[i], 0.0f, 1e-6f) << i;
    }

    // A reset silences the history and sets the gains back to 1.
    gain.reset();
    std::vector<float> block(4096, 0.0f);
    for (int i = 0; i < 4096; ++i)
        block[i] = input[i];
    std::vector<float> second = block;
    float* both[] = {block.data(), second.data()};
    gain.process(both, both, 4096);
    // This channel was silenced before the reset, so getting its input back shows that the gains
    // are 1 again.
    for (int i = 2048; i < 4096; ++i)
        ASSERT_NEAR(second[i], input[i - 1024], 1e-4f) << i;
    EXPECT_FALSE(gain.destroy());
}
