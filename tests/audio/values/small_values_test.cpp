/*
 * Covers four helpers that do not depend on each other: relaying time formats between suppliers,
 * filling fade shape lists, allocating channel arrays and reading stored flags. The tests look
 * mainly at repeated and failed calls, which must not leave doubled, partial or stale results.
 */
#include "audio/values/audio_helpers.h"
#include "audio/values/fade_shape.h"
#include "audio/values/metadata_process_flags.h"
#include "audio/values/time_format_supplier.h"
#include "base/streams/tagged_stream.h"

namespace {

struct TSupplier final : TAbstractTimeFormatSupplier {
    bool GetTimeFormat(TTimeFlags&, TTimeContext&) override { return false; }
    QString LengthToText(int64_t) override { return {}; }
    QString PositionToText(int64_t, bool) override { return {}; }
};

TEST(TimeFormatSupplier, ADisplayHearsARelayedChangeOnce)
{
    TSupplier workspace;
    TSupplier dialog;
    dialog.RelayTimeFormatOf(workspace);
    dialog.RelayTimeFormatOf(workspace);

    QObject display;
    std::vector<TTimeFlags> shown;
    dialog.AttachTimeDisplay(&display, TimeFlags::kSamples, {},
                             [&](TTimeFlags format, const TTimeContext&) { shown.push_back(format); });
    emit workspace.TimeFormatNotifier().signalNewTimeFormat(TimeFlags::kTimecode, {});
    // The first entry comes from attaching the display and the second from the workspace. Although
    // the relay was set up twice, the new format arrives once.
    EXPECT_EQ(shown, (std::vector<TTimeFlags>{TimeFlags::kSamples, TimeFlags::kTimecode}));
    EXPECT_EQ(dialog.CurrentTimeFormat(), 961u);
}

TEST(FadeShapes, AreAppendedWithTheirValues)
{
    QComboBox combo;
    FillFadeOutShapeCombo(&combo);
    // The second fill must append to the first, so index 9 is the last crossfade shape.
    FillCrossfadeShapeCombo(&combo);
    ASSERT_EQ(combo.count(), 10);
    EXPECT_EQ(combo.itemText(9), "Square-Root");
    EXPECT_EQ(combo.itemData(9), int(EFadeShape::SquareRoot));
    EXPECT_FALSE(combo.itemIcon(9).isNull());
}

TEST(AudioHelpers, ChannelArraysAreAllOrNothing)
{
    TChannelBuffers<double> arrays;
    ASSERT_TRUE(AllocateChannelArrays(arrays, 2, 16384));
    EXPECT_EQ(arrays.FrameCount(), 16384);
    // A failed request also drops the two channels held from the call before.
    EXPECT_FALSE(AllocateChannelArrays(arrays, -1, 10));
    EXPECT_EQ(arrays.ChannelCount(), 0);
    EXPECT_EQ(std::bit_cast<uint64_t>(kLevelFloorGain), 0x3E45798EE2308C2Fu);
}

TEST(MetaDataProcessFlags, OnlyAWholeDocumentOfTheRightKindIsRead)
{
    const TMetaDataProcessFlags written{.generateMd5 = true, .generateCartMarkers = false};
    const QByteArray bytes = written.ToByteArray("Flags", ETaggedEncoding::Binary);

    TMetaDataProcessFlags read;
    EXPECT_FALSE(read.FromByteArray(bytes, "Other", ETaggedEncoding::Binary));
    EXPECT_FALSE(read.FromByteArray(bytes.chopped(4), "Flags", ETaggedEncoding::Binary));
    // Both failed reads must leave the flags at their defaults, with nothing taken from the
    // shortened data.
    EXPECT_EQ(read, TMetaDataProcessFlags());
    EXPECT_TRUE(read.FromByteArray(bytes, "Flags", ETaggedEncoding::Binary));
    EXPECT_EQ(read, written);
}

} // namespace
