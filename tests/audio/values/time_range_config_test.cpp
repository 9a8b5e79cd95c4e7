/*
 * Tests how a time range preset becomes a first and last frame of a wave, and how the preset is
 * stored, described and applied. Positions and lengths in a preset count frames at the preset's
 * own sample rate and are scaled to that of the wave. GetRange resolves the start and end modes
 * and gives an inclusive last frame, so an empty range ends before it starts. ApplyTimeRange makes
 * such a range the selection of the wave, together with the channels of the preset.
 */
#include "audio/markers/marker.h"
#include "audio/markers/marker_sequence.h"
#include "audio/values/time_range_config.h"
#include "audio/widgets/time/time_ruler_format.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "base/texts/base64.h"
#include "support/environment.h"
#include "wave/document/wave.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TRef<TWave> WaveOf(int64_t frames, int rate, int channels = 2)
{
    return TWave::CreateTemporary({}, 0, frames, channels, rate, 16);
}

// One preset and the range it must give. Custom positions and the specific length count frames at
// presetRate; frames, first and last count them at documentRate.
struct TRangeCase {
    const char* name;
    int startMode;
    int endMode;
    int presetRate;
    int documentRate;
    int64_t customStart;
    int64_t customEnd;
    int64_t specificLength;
    // Zero leaves rounding off; another value also sets roundDown.
    int roundDownLength;
    int startOffset;
    int64_t frames;
    int64_t first;
    int64_t last;
};

TEST(TimeRangeConfig, ResolvesRangesOnDocumentsOfOtherRates)
{
    using C = TTimeRangeConfig;
    // Scaling by 48000 / 44100 turns the custom positions 44100 and 88200 into 48000 and 96000,
    // and the last frame is one less, 95999. A length of 1000 at 48000 is 2000 frames at 96000, so
    // counted back from the end of 5000 it starts at 3000. With both ends relative there is
    // nothing to count from, and the range is empty. The offset of -500 stops at frame 0, and a
    // missing marker counts as frame 0 before its offset of 10 is added.
    const TRangeCase cases[] = {
        {"default is all", C::kModeZero, C::kModeEndOfFile, 44100, 44100, 0, 0, 0, 0, 0, 1000, 0, 999},
        {"cursor to cursor", C::kModeCursor, C::kModeCursor, 44100, 44100, 0, 0, 0, 0, 0, 1000, 0, -1},
        {"custom scaled", C::kModeCustom, C::kModeCustom, 44100, 48000, 44100, 88200, 0, 0, 0, 200000, 48000, 95999},
        {"from the start plus length", C::kModeZero, C::kModeLength, 48000, 96000, 0, 0, 1000, 0, 0, 5000, 0, 1999},
        {"back from the end", C::kModeLength, C::kModeEndOfFile, 48000, 96000, 0, 0, 1000, 0, 0, 5000, 3000, 4999},
        {"both relative", C::kModeLength, C::kModeLength, 44100, 44100, 0, 0, 1000, 0, 0, 5000, 0, -1},
        {"rounded down", C::kModeZero, C::kModeCustom, 44100, 44100, 0, 250, 0, 100, 0, 1000, 0, 199},
        {"rounded at another rate", C::kModeZero, C::kModeCustom, 22050, 44100, 0, 225, 0, 100, 0, 1000, 0, 399},
        {"offset below zero", C::kModeZero, C::kModeEndOfFile, 44100, 44100, 0, 0, 0, 0, -500, 1000, 0, 999},
        {"missing marker", C::kModeMarker, C::kModeEndOfFile, 44100, 44100, 0, 0, 0, 0, 10, 1000, 10, 999},
    };
    for (const TRangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TRef<TWave> wave = WaveOf(c.frames, c.documentRate);
        TTimeRangeConfig preset;
        preset.startMode = c.startMode;
        preset.endMode = c.endMode;
        preset.sampleRate = c.presetRate;
        preset.customStart = c.customStart;
        preset.customEnd = c.customEnd;
        preset.specificLength = c.specificLength;
        preset.roundDown = c.roundDownLength != 0;
        preset.roundDownLength = c.roundDownLength;
        preset.startOffset = c.startOffset;
        preset.startMarkerName = QStringLiteral("nowhere");
        // No case expects 7, so an output that GetRange leaves unset is noticed.
        int64_t first = 7;
        int64_t last = 7;
        preset.GetRange(*wave, first, last);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}

TEST(TimeRangeConfig, SelectionModesMarkersAndKeptLength)
{
    const TRef<TWave> wave = WaveOf(100000, 44100);
    wave->MutableMarkers().Insert(TMarkerRef(new TMarker(QStringLiteral("Intro"), {}, 5000, EMarkerType::kGeneric)));
    TTimeRangeConfig preset;
    preset.startMode = TTimeRangeConfig::kModeMarker;
    preset.startMarkerName = QStringLiteral("Intro");
    preset.endMode = TTimeRangeConfig::kModeLength;
    // The length then follows the selection of the wave instead of specificLength: 44100 frames
    // while there is none, 1000 frames once 1000 to 1999 is selected.
    preset.keepSelectionLength = true;
    int64_t first = 0;
    int64_t last = 0;
    preset.GetRange(*wave, first, last);
    EXPECT_EQ(first, 5000);
    EXPECT_EQ(last, 5000 + 44100 - 1) << "without a selection the kept length is one second";

    wave->SetSelectedRange(1000, 1999, 0, true);
    preset.GetRange(*wave, first, last);
    EXPECT_EQ(last - first + 1, 1000);

    // Start and end are crossed here, so the resolved start lies behind the end; GetRange must
    // swap them instead of giving an empty range.
    preset.startMode = TTimeRangeConfig::kModeSelectionEnd;
    preset.endMode = TTimeRangeConfig::kModeSelectionStart;
    preset.GetRange(*wave, first, last);
    EXPECT_EQ(first, 1000) << "the ends are put in order";
    EXPECT_EQ(last, 1999);
}

TEST(TimeRangeConfig, StoredFormReadsBackInEveryEncoding)
{
    TTimeRangeConfig written;
    written.startMode = TTimeRangeConfig::kModeCustom;
    written.endMode = TTimeRangeConfig::kModeLength;
    written.sampleRate = 48000;
    // Needs more than 32 bits, so a narrower stored form would lose it.
    written.customStart = 123456789012;
    written.specificLength = 4800;
    written.bottomFrequency = 100.5f;
    written.topFrequency = 9000.25f;
    written.roundDownLength = 77;
    written.roundDown = true;
    written.startOffset = -12;
    written.endOffset = 34;
    written.startMarkerName = QStringLiteral("A");
    written.endMarkerName = QStringLiteral("Ö");
    written.channelMask = 2;
    written.snapToZeroCrossing = true;
    written.keepSelectionLength = true;
    for (const ETaggedEncoding encoding : {ETaggedEncoding::Binary, ETaggedEncoding::Xml}) {
        TTaggedOutputStream out(encoding, "AudioRange");
        written.ap_writeContents(out, 0, "AudioRange");
        const QByteArray bytes = out.ToByteArray();
        TTaggedInputStream in(encoding, bytes);
        TTimeRangeConfig read;
        ASSERT_TRUE(read.ap_readContents(in, 0, "AudioRange"));
        // The two count as the same although keepSelectionLength is true in one and false in the
        // other, since the comparison leaves that flag out.
        EXPECT_EQ(read.ap_compare(written), TAbstractPreset::kSame);
        EXPECT_FLOAT_EQ(read.topFrequency, 9000.25f);
        EXPECT_FALSE(read.keepSelectionLength) << "working state is not stored";
    }
    TTimeRangeConfig other = written;
    other.keepSelectionLength = false;
    EXPECT_EQ(other.ap_compare(written), TAbstractPreset::kSame);
    // NaN is unequal to itself, so even a preset compared with itself counts as different.
    other.topFrequency = NAN;
    EXPECT_EQ(other.ap_compare(other), TAbstractPreset::kDifferent);
}

TEST(TimeRangeConfig, ReadsOlderAndShortForms)
{
    const float bottom = 250.0f;
    // The "flo" value is the Base64 form of raw floats. Only one is present here, so the bottom
    // frequency is read and the top one is 0.
    const TAString oneItem = Base64Encode(&bottom, sizeof bottom);
    const QByteArray xml = "<?xml version=\"1.0\"?><AudioRange><AudioRange><to>2</to><flo>" +
                           QByteArray(oneItem.c_str()) + "</flo><len>1</len></AudioRange></AudioRange>";
    TTaggedInputStream in(ETaggedEncoding::Xml, xml);
    TTimeRangeConfig read;
    ASSERT_TRUE(read.ap_readContents(in, 0, "AudioRange"));
    EXPECT_FLOAT_EQ(read.bottomFrequency, 250.0f);
    EXPECT_FLOAT_EQ(read.topFrequency, 0.0f);
    EXPECT_EQ(read.endMode, TTimeRangeConfig::kModeLength) << "an older length flag wins over the end mode";
    EXPECT_EQ(read.sampleRate, 44100) << "missing values keep the defaults";
}

TEST(TimeRangeConfig, SpectralRegionsAndDescription)
{
    const TRef<TWave> wave = WaveOf(1000, 22050);
    TTimeRangeConfig preset;
    preset.sampleRate = 22050;
    // The frequencies are put in order and cut at half the sample rate: 12000 and 4000 at 22050 Hz
    // give 4000 to 11025.
    preset.bottomFrequency = 12000;
    preset.topFrequency = 4000;
    // Bit 1 stands for the second channel, so regions[1] is filled and the other checked entries
    // stay at their defaults.
    preset.channelMask = 2;
    const auto regions = preset.GetSpectralRegions(*wave);
    EXPECT_EQ(regions[1], (TSpectralRegion{0, 999, 4000.0f, 11025.0f}));
    EXPECT_EQ(regions[0], TSpectralRegion{});
    EXPECT_EQ(regions[63], TSpectralRegion{});

    TTimeRulerFormat format;
    format.timeBase.sampleRate = 22050;
    EXPECT_TRUE(preset.GetDescription(*wave, format).contains(QLatin1String("All")));
    preset.startMode = preset.endMode = TTimeRangeConfig::kModeCursor;
    EXPECT_TRUE(preset.GetDescription(*wave, format).contains(QLatin1String("Invalid range!")));
    preset.startMode = TTimeRangeConfig::kModeCustom;
    preset.customStart = 100;
    preset.endMode = TTimeRangeConfig::kModeEndOfFile;
    EXPECT_TRUE(preset.GetDescription(*wave, format).startsWith(QLatin1String("From <font")));
}

TEST(TimeRangeConfig, ApplyingSelectsTheRangeAndChannels)
{
    const TRef<TWave> wave = WaveOf(96000, 96000);
    TTimeRangeConfig preset;
    preset.sampleRate = 48000;
    preset.startMode = preset.endMode = TTimeRangeConfig::kModeCustom;
    // 4800 and 9600 at 48000 are 9600 and 19200 on this wave, so the last selected frame is 19199.
    preset.customStart = 4800;
    preset.customEnd = 9600;
    preset.channelMask = 2;
    wave->SetSelectedRange(50000, 60000, 3, true);
    ApplyTimeRange(wave.get(), preset);
    EXPECT_EQ(wave->GetSelectedRange(), TFrameRange(9600, 19199));
    EXPECT_EQ(wave->GetSelectedChannels(), 2u);

    preset.customEnd = preset.customStart;
    ApplyTimeRange(wave.get(), preset);
    EXPECT_TRUE(wave->GetSelectedRange().IsEmpty()) << "an empty range clears the selection";
    ApplyTimeRange(nullptr, preset);
}

TEST(TimeRangeConfig, AppliesStoredPresetFiles)
{
    const TScratchFolder folder;
    const QString file = folder.Path(QStringLiteral("Tail.dat"));
    TTimeRangeConfig stored;
    // The end mode stays at its default, the end of the file, so a length of 100 selects the last
    // 100 of 1000 frames.
    stored.startMode = TTimeRangeConfig::kModeLength;
    stored.specificLength = 100;
    ASSERT_TRUE(stored.ap_writeFile(nullptr, TFileName(file), false, false));

    const TRef<TWave> wave = WaveOf(1000, 44100);
    ApplyTimeRangePresetFile(wave.get(), file, kLoadByCommand);
    EXPECT_EQ(wave->GetSelectedRange(), TFrameRange(900, 999));

    wave->SetSelectedRange(1, 2, 3, true);
    ApplyTimeRangePresetFile(wave.get(), folder.Path(QStringLiteral("Missing.dat")), kLoadByCommand);
    EXPECT_EQ(wave->GetSelectedRange(), TFrameRange(1, 2)) << "a file that does not open changes nothing";
}

} // namespace
