/*
 * Checks that the display settings of the wave editor survive being written to a tagged binary
 * stream and read back. Written and ReadInto wrap a record's ap_writeContents and ap_readContents,
 * with a chunk tag that must match on both sides. Some tests build the stream by hand to pin down
 * individual keys and an older layout. The remaining tests cover comparing configurations and a
 * window memento that carries both kinds of settings.
 */
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "wave/editor/loudness_display_config.h"
#include "wave/editor/spectrum_display_config.h"
#include "wave/editor/wave_view_memento.h"

#include <gtest/gtest.h>

namespace {

template <class Record>
QByteArray Written(const Record& record, const char* tag = "pre")
{
    TTaggedOutputStream out(ETaggedEncoding::Binary, "test");
    record.ap_writeContents(out, 0, tag);
    return out.ToByteArray();
}

// Passes on the result of ap_readContents, which is false when the stream has no chunk with the
// given tag. Reading under "pre" what was written under "xyz" exercises that path.
template <class Record>
bool ReadInto(Record& record, const QByteArray& bytes, const char* tag = "pre")
{
    TTaggedInputStream in(ETaggedEncoding::Binary, bytes);
    return record.ap_readContents(in, 0, tag);
}

} // namespace

TEST(LoudnessDisplayConfig, WithoutAStoredDefaultStartsFromTheBuiltInValues)
{
    int result = -1;
    // With no stored default the constructor reports 0 through result; starting from -1 proves
    // that it was written.
    const TLoudnessDisplayConfig config(2, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(config, TLoudnessDisplayConfig());
    EXPECT_EQ(config.refAxisLevel, -23);
    EXPECT_EQ(config.colorTP, QColor(254, 209, 224));
    EXPECT_EQ(config.thicknessI, 3);
}

TEST(LoudnessDisplayConfig, RoundTripsItsFieldsWithAlphaAndTheCrossedInertiaKeys)
{
    TLoudnessDisplayConfig config;
    // The alpha of 40 is not opaque, so losing it on the way through the stream would show.
    config.colorM = QColor(10, 20, 30, 40);
    config.momentaryInertia = 7;
    config.shortTermInertia = 12;
    config.showTruePeakHotPointsOnly = false;
    config.lowerAxisLevel = -40;
    TLoudnessDisplayConfig read;
    ASSERT_TRUE(ReadInto(read, Written(config)));
    EXPECT_EQ(read, config);
    EXPECT_EQ(read.colorM.alpha(), 40);

    // The momentary inertia is the one under "sti".
    TTaggedOutputStream out(ETaggedEncoding::Binary, "test");
    {
        // The chunk is closed when this object leaves the inner scope, so the braces make sure it
        // is complete before ToByteArray is called.
        const auto chunk = out.Chunk("pre");
        out.WriteInt32(5, "sti");
    }
    TLoudnessDisplayConfig keys;
    // Set to false before reading, so that a read which resets absent fields to their defaults
    // would be noticed.
    keys.showTruePeakHotPointsOnly = false;
    ASSERT_TRUE(ReadInto(keys, out.ToByteArray()));
    EXPECT_EQ(keys.momentaryInertia, 5);
    EXPECT_EQ(keys.shortTermInertia, 10);
    EXPECT_FALSE(keys.showTruePeakHotPointsOnly) << "a missing \"tpo\" keeps the value";

    TLoudnessDisplayConfig other = config;
    // The value 8 differs from the 7 in config. It makes the comparison report a difference, and
    // it must still be there after the failed read.
    other.momentaryInertia = 8;
    EXPECT_EQ(other.ap_compare(config), TAbstractPreset::kDifferent);
    EXPECT_FALSE(ReadInto(other, Written(config, "xyz"))) << "a missing chunk";
    EXPECT_EQ(other.momentaryInertia, 8);
}

TEST(SpectrumDisplayConfig, RoundTripsAndFallsBackToTheBuiltInColourPoints)
{
    TSpectrumDisplayConfig changed;
    changed.fftWindow = 7;
    changed.minDb = -90;
    changed.selectionOpacity = 0.5;
    changed.colorPoints = {{0.0, QColor(1, 2, 3, 4)}};
    // Starts from the changed values, so a field that the read skips would keep its old value and
    // fail the comparison with the defaults.
    TSpectrumDisplayConfig read = changed;
    ASSERT_TRUE(ReadInto(read, Written(TSpectrumDisplayConfig())));
    EXPECT_FALSE(read.IsDifferent(TSpectrumDisplayConfig())) << "16-bit blues compare equal after a round trip";
    EXPECT_EQ(read.fftWindow, 3);

    ASSERT_TRUE(ReadInto(read, Written(changed)));
    EXPECT_FALSE(read.IsDifferent(changed));

    TSpectrumDisplayConfig empty;
    empty.colorPoints.clear();
    // An empty colour list does not come back empty: reading it yields the four built-in points,
    // from white through two blues to black.
    ASSERT_TRUE(ReadInto(read, Written(empty)));
    ASSERT_EQ(read.colorPoints.size(), 4);
    EXPECT_EQ(read.colorPoints[0].second, QColor(Qt::white));
    EXPECT_EQ(read.colorPoints[1].second, QColor(0x00, 0xBB, 0xFF));
    EXPECT_EQ(read.colorPoints[2].second, QColor(0x00, 0x33, 0x85));
    EXPECT_EQ(read.colorPoints[3].second, QColor(Qt::black));

    // The older list form: "Siz" and items "E".
    TTaggedOutputStream old(ETaggedEncoding::Binary, "test");
    {
        const auto chunk = old.Chunk("pre");
        // Nested inside "pre". The two objects are destroyed in reverse order, which closes the
        // inner chunk first.
        const auto points = old.Chunk("cpt");
        old.WriteInt32(2, "Siz");
        for (int i = 0; i < 2; ++i) {
            // Lives for one pass of the loop, so each item is closed before the next one begins.
            const auto item = old.Chunk("E", i);
            old.WriteDouble(i, "pos");
            // The colour is packed as alpha, red, green, blue: 0xFF102030 reads back as the opaque
            // colour 0x10, 0x20, 0x30.
            old.WriteInt32(int32_t(0xFF102030), "col");
        }
    }
    ASSERT_TRUE(ReadInto(read, old.ToByteArray()));
    ASSERT_EQ(read.colorPoints.size(), 2);
    EXPECT_EQ(read.colorPoints[1].first, 1.0);
    EXPECT_EQ(read.colorPoints[1].second, QColor(0x10, 0x20, 0x30));

    TSpectrumDisplayConfig untouched = changed;
    EXPECT_FALSE(ReadInto(untouched, Written(changed, "xyz")));
    EXPECT_FALSE(untouched.IsDifferent(changed));
}

TEST(SpectrumDisplayConfig, TheChangeLevelSaysWhetherTheSpectrumMustBeRebuilt)
{
    const TSpectrumDisplayConfig base;
    TSpectrumDisplayConfig other = base;
    EXPECT_EQ(TSpectrumDisplayConfig::GetChangeLevel(base, other), 0);
    other.selectionOpacity = 0.3;
    EXPECT_EQ(TSpectrumDisplayConfig::GetChangeLevel(base, other), 2);
    // The opacity still differs at this point, so the result of 4 shows that the higher level wins
    // over the 2 from the opacity.
    other.fftWindow = 1;
    EXPECT_EQ(TSpectrumDisplayConfig::GetChangeLevel(base, other), 4);
}

TEST(WaveViewMemento, KeepsTheDisplaySettingsOfTheWindow)
{
    TWaveViewMemento memento;
    // The flags say that the memento carries these settings. Each config also gets one value
    // changed, because a config equal to the default is dropped on writing.
    memento.hasSpectrumConfig = memento.hasLoudnessConfig = true;
    memento.spectrumConfig.fftSize = 8192;
    memento.loudnessConfig.upperAxisLevel = -10;
    TTaggedOutputStream out(ETaggedEncoding::Binary, "test");
    memento.Write(out, "wvm");
    TWaveViewMemento read;
    TTaggedInputStream in(ETaggedEncoding::Binary, out.ToByteArray());
    ASSERT_TRUE(read.Read(in, "wvm"));
    EXPECT_TRUE(read.hasSpectrumConfig);
    EXPECT_EQ(read.spectrumConfig.fftSize, 8192);
    EXPECT_EQ(read.loudnessConfig.upperAxisLevel, -10);

    // Settings equal to the default are not kept.
    TWaveViewMemento plain;
    // The flag is set but the config keeps its default values, so the flag must come back false.
    plain.hasSpectrumConfig = true;
    TTaggedOutputStream plainOut(ETaggedEncoding::Binary, "test");
    plain.Write(plainOut, "wvm");
    TTaggedInputStream plainIn(ETaggedEncoding::Binary, plainOut.ToByteArray());
    TWaveViewMemento plainRead;
    ASSERT_TRUE(plainRead.Read(plainIn, "wvm"));
    EXPECT_FALSE(plainRead.hasSpectrumConfig);
}
