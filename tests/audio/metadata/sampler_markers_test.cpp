/*
 * Checks the conversion between sampler loops and wave markers in both directions.
 * ApplySamplerMetaData turns each loop into a start and an end marker and puts the unity note on
 * the wave; MakeSamplerMetaDataFromMarkers reads them back, optionally for a region and at another
 * scale.
 */
#include "audio/markers/index/quick_markers.h"
#include "audio/markers/marker.h"
#include "audio/metadata/sampler_markers.h"
#include "wave/document/wave.h"

#include <gtest/gtest.h>

namespace {

TRef<TWave> NewWave()
{
    return TRef<TWave>(new TWave(kDefaultSamplePattern, false, "Loops"));
}

TEST(SamplerMarkers, LoopMarkersBecomeSamplerValuesAndBack)
{
    const TRef<TWave> wave = NewWave();
    // Nothing to report gives null, not an object with default values.
    EXPECT_EQ(MakeSamplerMetaDataFromMarkers(*wave, nullptr, 1.0), nullptr);

    TSamplerMetaData file;
    file.unityNote = 64;
    file.loops[0] = {.startName = "in", .endName = "out", .start = 1000, .end = 2000, .loopFlag = 1, .playCount = 2};
    ApplySamplerMetaData(*wave, std::make_shared<TSamplerMetaData>(file), 0);
    ASSERT_EQ(wave->GetMarkers().Count(), 2);
    // The play count goes in as 2, is held as 3 in the end marker, and is read back as 3.
    EXPECT_EQ(wave->GetMarkers().At(1).Data().extra, 3);

    const TSamplerMetaDataPtr whole = MakeSamplerMetaDataFromMarkers(*wave, nullptr, 1.0);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->unityNote, 64);
    EXPECT_EQ(whole->loops[0].start, 1000);
    EXPECT_EQ(whole->loops[0].end, 2000);
    EXPECT_EQ(whole->loops[0].playCount, 3);
    EXPECT_EQ(whole->loops[0].endName, "out");

    const std::pair<int64_t, int64_t> region{500, 2500};
    // Positions are taken from the region start and then scaled: (1000 - 500) * 0.5 = 250 and
    // (2000 - 500) * 0.5 = 750.
    const TSamplerMetaDataPtr scaled = MakeSamplerMetaDataFromMarkers(*wave, &region, 0.5);
    EXPECT_EQ(scaled->loops[0].start, 250);
    EXPECT_EQ(scaled->loops[0].end, 750);

    // A wave that has loop markers keeps them, and takes only the values.
    file.loops[0].start = 5;
    ApplySamplerMetaData(*wave, std::make_shared<TSamplerMetaData>(file), 0);
    EXPECT_EQ(wave->GetMarkers().Count(), 2);

    SetSamplerUnityNote(*wave, {48, 10});
    EXPECT_EQ(MakeSamplerMetaDataFromMarkers(*wave, nullptr, 1.0)->unityNote, 48);
}

TEST(SamplerMarkers, AnOffsetMovesTheLoopsBack)
{
    const TRef<TWave> wave = NewWave();
    TSamplerMetaData file;
    file.loops[0] = {.start = 100, .end = 300};
    file.loops[1] = {.start = 1000, .end = 1200};
    // The offset is subtracted: 100 - 200 is negative, so that loop is dropped with both its
    // markers, while 1000 - 200 gives 800.
    ApplySamplerMetaData(*wave, std::make_shared<TSamplerMetaData>(file), 200);
    ASSERT_EQ(wave->GetMarkers().Count(), 2); // the first loop would start before the wave
    EXPECT_EQ(wave->GetMarkers().At(0).Position(), 800);
}

} // namespace
