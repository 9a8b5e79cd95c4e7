/*
 * Checks the row geometry of the wave display and two kinds of state kept for it, all without
 * opening a window. The zoning tests use one helper to lay out channels between a top and a bottom
 * row, then ask the result for rows, channel masks and hit zones. The memento tests write display
 * settings to a tagged stream and read them back from its bytes. The cache tests repeat one check
 * with changing arguments, so their order matters: an answer depends on the keys that earlier
 * calls left behind.
 */
#include "audio/values/channels/channel_layout.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "wave/editor/wave_scene_cache.h"
#include "wave/editor/wave_scene_memento.h"
#include "wave/editor/wave_zoning.h"

#include <gtest/gtest.h>

namespace {

// The edges and the layout are set before layoutChannels(), which divides the rows between top and
// bottom among the channels that the flags leave visible. The right edge is fixed at 400, which
// the hit-zone test counts on.
TWaveZoning Zoning(int top, int bottom, const TChannelFlags& flags, EChannelLayout layout, int margin = 5)
{
    TWaveZoning zoning;
    zoning.layoutId = int(layout);
    zoning.right = 400;
    zoning.top = top;
    zoning.bottom = bottom;
    zoning.layoutChannels(flags, margin);
    return zoning;
}

} // namespace

TEST(WaveZoning, LaysOutTwoChannelsAndAnswersTheirRows)
{
    const TWaveZoning z = Zoning(20, 321, makeChannelFlags(2), EChannelLayout::Stereo);
    // 301 rows over two channels leave 150 whole rows each. The margin of 5 at both ends leaves
    // 140 of them, so the quarter lines are 35 rows apart: 25 + 35 = 60, 25 + 70 = 95, 25 + 105 =
    // 130.
    EXPECT_EQ(z.channelHeight, 150);
    const TChannelArea& a = z.areas[0];
    EXPECT_EQ(a.bottom, 170);
    EXPECT_EQ(a.innerTop, 25);
    EXPECT_EQ(a.innerHeight, 140);
    EXPECT_EQ(a.quarterY, 60);
    EXPECT_EQ(a.middleY, 95);
    EXPECT_EQ(a.threeQuarterY, 130);
    EXPECT_EQ(a.innerBottom, 164);
    EXPECT_EQ(z.findChannelIndex({10, 170}, false), 0);
    EXPECT_EQ(z.findChannelIndex({10, 171}, false), 1);
    EXPECT_EQ(z.findChannelIndex({10, 320}, false), 1);
    EXPECT_EQ(z.findChannelIndex({10, 321}, false), -1);
    EXPECT_EQ(z.findChannelIndex({10, 900}, true), 1);
    // The row of an area's bottom belongs to no channel for a click.
    EXPECT_EQ(z.channelMaskAt({10, 170}, 1, false, 0), ~uint64_t(0));
    // Stereo, not exact: upper left 1, lower left 3, upper right 3, lower right 2.
    EXPECT_EQ(z.channelMaskAt({10, 30}, 1, false, 0), 1u);
    EXPECT_EQ(z.channelMaskAt({10, 150}, 1, false, 0), 3u);
    EXPECT_EQ(z.channelMaskAt({10, 180}, 1, false, 0), 3u);
    EXPECT_EQ(z.channelMaskAt({10, 300}, 1, false, 0), 2u);
    EXPECT_EQ(z.channelMaskAt({10, 300}, 1, true, 0), 2u);
    // A stereo pair meets in its middle.
    EXPECT_EQ(z.yMiddleWaveArea({10, 40}, false), 170);
    // Each half of the pair answers with its own side of the border: the left channel with its
    // bottom row 170, the right one with the row after it.
    EXPECT_EQ(z.yMiddleWaveArea({10, 200}, false), 171);
}

TEST(WaveZoning, FoldedChannelsAreTwentyRowsHigh)
{
    TChannelFlags flags = makeChannelFlags(3);
    flags[0] = kChannelFolded;
    const TWaveZoning z = Zoning(0, 200, flags, EChannelLayout::None);
    EXPECT_EQ(z.areas[0].height, 20);
    EXPECT_EQ(z.areas[0].innerHeight, 18);
    // The folded channel takes its fixed 20 rows first and the two others share the rest: (200 -
    // 20) / 2 = 90.
    EXPECT_EQ(z.channelHeight, 90);
    EXPECT_EQ(z.areas[2].bottom, 200);

    TChannelFlags hidden = makeChannelFlagsForMask(3, 0b101);
    const TWaveZoning h = Zoning(0, 200, hidden, EChannelLayout::None);
    EXPECT_EQ(h.AreaCount(), 2);
    // 255 marks a channel without an area. Channel 1 is hidden, so area 1 shows channel 2, and an
    // area index must not be used as a channel index.
    EXPECT_EQ(h.channelToArea.value(1), 255);
    EXPECT_EQ(h.areaToChannel.value(1), 2);
}

TEST(WaveZoning, MonoLowerHalfAddressesBothAndSpansMerge)
{
    const TWaveZoning mono = Zoning(0, 100, makeChannelFlags(1), EChannelLayout::Mono);
    EXPECT_EQ(mono.channelMaskAt({5, 80}, 1, false, 0), 3u);
    const TWaveZoning six = Zoning(0, 600, makeChannelFlags(6), EChannelLayout::Surround5_1);
    // Channels 0, 1, 4 and 5 form two runs of neighbours, and each run gives one span. The second
    // ends at 599, the last row before the bottom at 600.
    const auto spans = six.channelSpans(0b110011);
    ASSERT_EQ(spans.size(), 2);
    EXPECT_EQ(spans[0], std::make_pair(0, int(six.areas[1].bottom)));
    EXPECT_EQ(spans[1].second, 599);
    // Dropping two channels on the last area takes it and the one above.
    EXPECT_EQ(six.channelMaskAt({5, 590}, 2, false, 0), 0b110000u);
}

TEST(WaveZoning, ScaledCopyScalesGeometryButNotTheLabel)
{
    TWaveZoning z = Zoning(20, 321, makeChannelFlags(2), EChannelLayout::Stereo);
    z.labelLeft = 7;
    const TWaveZoning same = TWaveZoning::scaledCopy(z, 1.0);
    EXPECT_EQ(same.areas[0].innerTop, 25);
    const TWaveZoning twice = TWaveZoning::scaledCopy(z, 2.0);
    EXPECT_EQ(twice.areas[0].innerTop, 50);
    EXPECT_EQ(twice.startEdgeX, -2);
    EXPECT_EQ(twice.labelLeft, 7);
}

TEST(WaveZoning, HitZonesFollowTheBandsAndTheMiddle)
{
    TWaveZoning z = Zoning(20, 321, makeChannelFlags(2), EChannelLayout::Stereo);
    z.rulerHeight = 20;
    z.leftZoneWidth = 10;
    z.rightZoneWidth = 10;
    EXPECT_EQ(z.hitZone({50, 5}, false), TWaveZoning::kZoneTopBand);
    EXPECT_EQ(z.hitZone({5, 100}, false), TWaveZoning::kZoneLeftUpper);
    // The right zone covers the last 10 columns before 400, and row 250 is below the middle of 20
    // to 321, at about 170.
    EXPECT_EQ(z.hitZone({395, 250}, false), TWaveZoning::kZoneRightLower);
    EXPECT_EQ(z.hitZone({100, 100}, false), TWaveZoning::kZoneUpper);
    EXPECT_EQ(z.hitZone({100, 300}, false), TWaveZoning::kZoneLower);
}

TEST(WaveSceneMemento, RoundTripsInBothForms)
{
    for (const ETaggedEncoding encoding : {ETaggedEncoding::Binary, ETaggedEncoding::Xml}) {
        TWaveSceneMemento written;
        written.verticalZoom = 2.5;
        written.visibleRange[0] = 1234567890123;
        written.visibleRange[1] = 1234567899999;
        written.displayType = 3;
        // The length is given because the zero in the middle would otherwise end the string.
        written.channelFlags = TChannelFlags("\x01\x00\x02", 3);
        written.editIndicators = false;
        written.timeRulerFormat.unit = TTimeRulerFormat::kUnitTimecode;
        written.timeRulerFormat.offset = -44100;
        TTaggedOutputStream out(encoding, "test");
        written.Write(out, "wsm");
        TTaggedInputStream in(encoding, out.ToByteArray());
        TWaveSceneMemento read;
        ASSERT_TRUE(read.Read(in, false, "wsm"));
        EXPECT_EQ(read.verticalZoom, 2.5);
        EXPECT_EQ(read.visibleRange[0], written.visibleRange[0]);
        EXPECT_EQ(read.visibleRange[1], written.visibleRange[1]);
        EXPECT_EQ(read.displayType, 3);
        EXPECT_EQ(read.channelFlags, written.channelFlags);
        EXPECT_FALSE(read.editIndicators);
        EXPECT_EQ(read.timeRulerFormat, written.timeRulerFormat);
        EXPECT_FALSE(read.Read(in, false, "nothing"));
    }
}

TEST(WaveSceneMemento, UnknownDisplayTypesReadAsWaveformAndNoFlagsStayEmpty)
{
    TTaggedOutputStream out(ETaggedEncoding::Binary, "test");
    {
        // The chunk object lives only in this block, so it is gone before ToByteArray() collects
        // the bytes.
        const auto chunk = out.Chunk("wsm");
        out.WriteInt32(7, "dis");
    }
    TTaggedInputStream in(ETaggedEncoding::Binary, out.ToByteArray());
    TWaveSceneMemento read;
    // The preset 2 shows that the unknown 7 is replaced by 0 and does not just leave the old value
    // standing.
    read.displayType = 2;
    ASSERT_TRUE(read.Read(in, true, "wsm"));
    EXPECT_EQ(read.displayType, 0);
    EXPECT_TRUE(read.channelFlags.isEmpty());
    EXPECT_FALSE(read.editIndicators); // the overview's default
}

TEST(WaveSceneCache, RedrawsOnlyWhenAKeyChanges)
{
    TWaveSceneCache cache;
    auto check = [&cache](QSize size, int64_t first, int64_t selLast, bool spectral = false, int type = 0) {
        return cache.checkForWave(false, TWaveSceneCache::kSceneFormat, size, first, first + 999, 0, selLast, 1.0, 0,
                                  1.25, 3, type, 0, spectral);
    };
    EXPECT_TRUE(check({801, 300}, 0, -1).redraw);
    // 801 * 1.25 = 1001.25 becomes 1002 for a wave, while the clip below gets 1001 from the same
    // size and scale.
    EXPECT_EQ(cache.width, 1002);
    EXPECT_EQ(cache.height, 375);
    EXPECT_FALSE(check({801, 300}, 0, -1).redraw);
    EXPECT_TRUE(check({801, 300}, 10, -1).redraw);
    EXPECT_TRUE(check({801, 300}, 10, 50).redraw);
    // The check before this one found the same keys unchanged, so only the dirty mark can cause
    // the next redraw.
    cache.setDirty();
    EXPECT_TRUE(check({801, 300}, 10, 50).redraw);
    const TSceneCacheCheck empty = check({0, 300}, 10, 50);
    EXPECT_FALSE(empty.valid);

    TWaveSceneCache clip;
    clip.checkForClip(false, TWaveSceneCache::kSceneFormat, {801, 300}, 1.25);
    EXPECT_EQ(clip.width, 1001);
}

TEST(WaveSceneCache, SelectionChangesDoNotRepaintASpectralEdit)
{
    TWaveSceneCache cache;
    auto check = [&cache](int64_t selLast) {
        return cache.checkForWave(false, TWaveSceneCache::kSceneFormat, {100, 100}, 0, 999, 0, selLast, 1.0, 0, 1.0, 3,
                                  1, 0, true);
    };
    check(10);
    EXPECT_FALSE(check(20).redraw);
}
