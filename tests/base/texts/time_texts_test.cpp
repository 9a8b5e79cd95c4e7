/*
 * Compares the texts made from sample positions and frequencies with literal expectations. Times
 * are given in seconds and multiplied by the sample rate, because the formatter takes samples.
 * Drop-frame timecode is checked against an independent count of frames, and a context full of
 * zeros must still give a text.
 */
#include "base/texts/frequency_texts.h"

#include "support/printers.h"

#include <gtest/gtest.h>

namespace {

using namespace TimeFlags;

constexpr double kRate = 48000;
constexpr TTimeFlags kPal = kTimecode | FrameRate(EFrameRate::Fps25);
constexpr TTimeFlags kNtsc = kTimecode | FrameRate(EFrameRate::Fps29_97);

TEST(TimeTexts, EveryMode)
{
    // Rounding comes before the split into fields: 59.9996 s becomes 60000 ms and so "1 mn". In
    // timecode the rest is counted in frames: 3661.52 s at 25 frames is 1 h 1 min 1 s and 0.52 *
    // 25 = 13 frames.
    const struct {
        double seconds;
        TTimeFlags flags;
        const char* text;
        TNumberFormat format = 0;
    } cases[] = {
        {0, kClockToMilliseconds, "0 s"},
        {0, kClock | kHours, "0 h"},
        {-65.4, kClockToSeconds, "-1 mn 5 s"},
        {65.4, kClockToSeconds | kColonStyle, "+1:05", NumberFormat::kPlusSign},
        {65.4, kClockToSeconds | kMarksStyle, "1'05\""},
        {65.4, kClockToSeconds | kMarksStyle | kNoSecondsMark, "1' 05", NumberFormat::kBlanksBetweenMarks},
        {3605, kClockToSeconds, "1 h 0 mn 5 s"},
        {3605, kClockToSeconds | kCompact, "1h 5s", NumberFormat::kKeepGaps},
        {3605, kClock | kMinutes | kSeconds, "60 mn 5 s"},
        {1.02, kClockToMilliseconds, "00 h 00 mn 01 s 020 ms", NumberFormat::kShowZeroFields},
        {59.9996, kClockToMilliseconds, "1 mn"},
        {0.0015, kClockToMicroseconds, "1 ms 500 µs"},
        {1.25, kClockToSeconds | kSamples, "1 s 12000 smp"},
        {-1, kSamples | kUnits, "-48000 smp"},
        {3661.52, kPal, "01:01:01.13"},
        {3661.52, kPal | kColonBeforeFrames | kNoHours | kUnpadded, "61:1:13"},
        {60.04, kPal | kCompact, "01:00.01"},
        {60.05, kPal | kCompact | kUnits | kQuarterFrames, "01mn 01fr 1qf"},
        {0, kPal | kCompact, "00"},
        {2.01, kPal | kAbsoluteFrames | kHundredthFrames, "50.25"},
        {3599.6, kPal | kNoFrames, "01:00:00"},
        {1.5, kTimecode | FrameRate(EFrameRate::DvdAudio), "00:00:01.0600"},
        {1800 * 1.001 / 30, kNtsc, "00:01:00.00"},
        {0, kMusical | kMusicalPosition, "1"},
        {0, kMusical | kMusicalPosition | kTicks, "1:1.000"},
        {0.75, kMusical | kMusicalPosition | kTicks, "1:2.240"},
        {-2.5, kMusical | kMusicalPosition, "-1:1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeToQString(c.flags, {kRate}, c.format, c.seconds * kRate), QString(c.text));
}

TEST(TimeTexts, DropFrameTimecodeAgreesWithAFrameCounter)
{
    const TTimeContext context{.sampleRate = kRate, .options = TTimeContext::kDropFrame};
    int frame = 0;
    // Walks through the labels of 21 minutes at 30 a second, while frame counts only the labels
    // that exist.
    for (int label = 0; label < 21 * 60 * 30; ++label) {
        const int minutes = label / 1800;
        // Labels 0 and 1 are left out at the start of each minute, except every tenth. Label 1802,
        // "00:01:00.02", therefore belongs to frame 1800.
        if (minutes % 10 != 0 && label % 1800 < 2)
            continue;
        // One frame lasts 48000 * 1001 / 30000 = 1601.6 samples, so most positions are not whole
        // samples and the formatter must still find the right frame.
        ASSERT_EQ(TimeToQString(kNtsc, context, 0, frame++ * kRate * 1001 / 30000),
                  QString::asprintf("00:%02d:%02d.%02d", minutes, label / 30 % 60, label % 30));
    }
    // An hour has 108000 - 54 * 2 = 107892 frames. Thirty of them also show that hours do not wrap
    // at 24.
    EXPECT_EQ(TimeToQString(kNtsc, context, 0, 30 * 107892 * kRate * 1001 / 30000), "30:00:00.00");
}

TEST(TimeTexts, ADamagedContextStillGivesAText)
{
    // With a sample rate of zero, 44100 samples are still expected to read as one second.
    const TTimeContext context{0, 0, 0, {0, 0, 0, 0}};
    EXPECT_EQ(TimeToQString(kTimecode, context, 0, 44100), "00:00:01.00");
    EXPECT_EQ(TimeToQString(kMusical | kTicks, context, 0, 44100), "0:0.0");
}

TEST(FrequencyTexts, HertzNotesAndPeriods)
{
    const auto text = [](TTimeFlags kind, double hertz, TNumberFormat format = 0) {
        return FrequencyToQString(kind, {kRate}, format, hertz, 440);
    };
    EXPECT_EQ(text(kHertz | kNoteName, 440.25, NumberFormat::Decimals(1)), "440.3 Hz");
    EXPECT_EQ(text(kNoteName, 440), "A 3");
    // 1200 * log2(445 / 440) is 19.6, which rounds to 20 cents.
    EXPECT_EQ(text(kNoteName, 445), "A 3 / +20 cents");
    EXPECT_EQ(text(kNoteName, 435, NumberFormat::kCompact), "A3-20cents");
    // This pitch and the next lie half a semitone below and above A 3. Both are written as plus 50
    // cents on the lower note.
    EXPECT_EQ(text(kNoteName, 427.474), "G# 3 / +50 cents");
    EXPECT_EQ(text(kNoteName, 452.893), "A 3 / +50 cents");
    // The octave number changes at C, so this B, ten semitones below A 3, already belongs to
    // octave 2.
    EXPECT_EQ(text(kNoteName, 246.942), "B 2");
    EXPECT_EQ(text(kClockToMilliseconds, 100), "10 ms");
}

} // namespace
