/*
 * Tests how a sample pattern is stored, how a file type and depth choose its format word, and how
 * it is shown as text. Storage is checked from two sides: a whole pattern must come back equal
 * from each encoding, and hand-written chunks with only a few tags must still be read. The Pattern
 * helper builds the expected values, so a single comparison covers format, channels and rate.
 */
#include "audio/values/audio_texts.h"
#include "audio/values/sample_pattern.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "support/printers.h"

namespace {

TSamplePattern Pattern(uint32_t format, int channels, int rate = 44100)
{
    return {TSampleFormat(format), TChannelConfig::OfCount(channels), rate};
}

TEST(SamplePattern, SurvivesEveryEncoding)
{
    TSamplePattern pattern = Pattern(0x20106, 64, 96000);
    pattern.channels.interleaved = false;
    for (auto encoding : {ETaggedEncoding::Binary, ETaggedEncoding::Xml, ETaggedEncoding::Raw}) {
        TTaggedOutputStream output(encoding, "Test");
        pattern.Write(output, "pat", 2);
        pattern.channels.Write(output, "other", 1);

        TTaggedInputStream input(encoding, output.ToByteArray());
        TSamplePattern read;
        TChannelConfig other;
        EXPECT_TRUE(read.Read(input, "pat", 2) && other.Read(input, "other", 1));
        EXPECT_EQ(read, pattern);
        EXPECT_EQ(other, pattern.channels);
    }
}

TEST(SamplePattern, ReadsWhatOldVersionsWrote)
{
    const auto read = [](std::initializer_list<std::pair<const char*, int>> channelValues) {
        TTaggedOutputStream output(ETaggedEncoding::Binary, "Test");
        output.OpenChunk("pat");
        output.WriteBool(false, "int");
        output.OpenChunk("ch");
        for (auto [tag, value] : channelValues)
            output.WriteInt32(value, tag);

        TTaggedInputStream input(ETaggedEncoding::Binary, output.ToByteArray());
        // The target starts with a known format and rate, which shows what missing tags do: the
        // result still has kFormatFloat64, but its rate is 44100 instead of 8000.
        TSamplePattern pattern = Pattern(kFormatFloat64, 1, 8000);
        // Asking for an absent tag must fail without using up the input, as "pat" is read from the
        // same stream next.
        EXPECT_FALSE(pattern.Read(input, "missing"));
        EXPECT_TRUE(pattern.Read(input, "pat"));
        return pattern;
    };

    TSamplePattern expected = Pattern(kFormatFloat64, 6);
    expected.channels.interleaved = false;
    EXPECT_EQ(read({{"ch", 6}}), expected);
    EXPECT_EQ(read({{"ch", 6}, {"typ", 12}}).channels.layout, EChannelLayout::DvdAudio5_1);
    EXPECT_EQ(read({{"ch", 8}, {"typ", 10000}}).channels.layout, EChannelLayout(4002));
    // With "cla" 0 beside it, layout 1010 is not taken over for the six channels. Alone, in the
    // next check, it gives Stereo and needs no channel count.
    EXPECT_EQ(read({{"ch", 6}, {"lay", 1010}, {"cla", 0}}).channels.layout, EChannelLayout::Unclassified);
    EXPECT_EQ(read({{"lay", 1010}}).channels.layout, EChannelLayout::Stereo);
}

TEST(SamplePattern, FormatWords)
{
    using enum EFileType;
    const std::tuple<EFileType, int, uint32_t> cases[] = {
        {Au, 8, 0x2140},     {Aiff, 8, 0x2104},  {Wav, 8, 0x2108},   {Wave64, -64, 0x80111},
        {Aiff, 20, 0x10206}, {Aiff, 13, 0x8105}, {ALaw, 24, 0x2180}, {Flac, 24, 0x8105},
    };
    for (auto [type, depth, word] : cases)
        EXPECT_EQ(SelectSampleFormat(type, depth), word) << int(type) << " " << depth;

    // An index below zero is accepted and ends in the same word as index 10.
    for (auto [index, word] :
         {std::pair{0, 0x2180}, {3, 0x2108}, {5, 0x10206}, {9, 0x80112}, {10, 0x8106}, {-1, 0x8106}}) {
        TSamplePattern pattern;
        pattern.AssignFromSpecialFileConfig({8000, 2, ERawSampleFormat(index), false});
        EXPECT_EQ(pattern, Pattern(word, 2, 8000)) << index;
    }
    EXPECT_EQ(kFloatSamplePattern, Pattern(0x40111, 2));
    EXPECT_EQ(kMonoSamplePattern, Pattern(0x8105, 1));
}

TEST(SamplePattern, Texts)
{
    EXPECT_EQ(GetSampleFormatDescription(Pattern(kFormatALaw, 1), false), "alaw");
    // The mono pattern above is named by its coding alone, while the stereo one of the same format
    // shows channels and depth.
    EXPECT_EQ(GetSampleFormatDescription(Pattern(kFormatALaw, 2), false), "Stereo 8 bit");
    EXPECT_EQ(GetSampleFormatDescription(Pattern(kFormatFloat32, 1), true), "Mono 32 bit F");
    EXPECT_EQ(GetSampleFormatDescription(Pattern(kFormatInt32, 1), true), "Mono 32 bit");
    EXPECT_EQ(GetSampleFormatDescription(Pattern(0x80105, 6), false), "6 ch 64 bit float");
    EXPECT_EQ(GetSamplePatternSummary(kDefaultSamplePattern), "Stereo, 16 bit, 44.1 kHz");

    // Kilohertz have up to three decimals, no trailing zeros and no grouping, so 2822400 gives
    // 2822.4. Hertz are grouped in threes by spaces.
    const std::tuple<int, const char*, const char*> rates[] = {
        {0, "0 kHz", "0 Hz"},
        {800, "0.8 kHz", "800 Hz"},
        {1000, "1 kHz", "1 000 Hz"},
        {44056, "44.056 kHz", "44 056 Hz"},
        {22050, "22.05 kHz", "22 050 Hz"},
        {2822400, "2822.4 kHz", "2 822 400 Hz"},
    };
    for (auto [rate, kilohertz, hertz] : rates) {
        EXPECT_EQ(FormatSampleRate(rate, true), kilohertz);
        EXPECT_EQ(FormatSampleRate(rate, false), hertz);
    }
}

} // namespace
