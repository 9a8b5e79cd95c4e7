/*
 * Pins down how samples are turned into bytes and back, for the format words that the tests list.
 * Encode and Decode push one channel through the converters, and their results are compared with
 * fixed bytes, with what SoX decodes, or with the input itself. Both helpers fill their target
 * with a marker first, so a converter that writes nothing is noticed. Multi-channel layouts,
 * offsets, null input and the sum and difference of two channels are checked directly on the
 * library calls.
 */
#include "components/dsp/conversion/sample_conversion.h"
#include "components/dsp/conversion/sample_format.h"
#include "components/dsp/conversion/sum_difference.h"

#include "components/dsp/buffers/channel_buffers.h"
#include "support/printers.h"
#include "support/tools.h"
#include "test_signals.h"

#include <gtest/gtest.h>

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

QByteArray Encode(const std::vector<double>& samples, uint32_t format)
{
    // The filler '?' is the byte 3f. Where a format writes nothing, as 0x4105 does in the table of
    // exact bytes, that value is what remains.
    QByteArray bytes(samples.size() * BytesPerSample(format), '?');
    const double* channel = samples.data();
    ConvertAudioSamples(&channel, kAllChannels, 0, 1, samples.size(), bytes.data(), 0, format);
    return bytes;
}

std::vector<double> Decode(const QByteArray& bytes, uint32_t format)
{
    // The 7 marks samples that the reader leaves alone; it lies outside the range of the integer
    // formats.
    std::vector<double> samples(bytes.size() / BytesPerSample(format), 7);
    double* channel = samples.data();
    ReadAudioSamples(bytes.data(), 0, 1, kAllChannels, samples.size(), &channel, 0, kAllChannels, format);
    return samples;
}

} // namespace

TEST(SampleFormat, DerivesWordsAndSizes)
{
    EXPECT_EQ(GetSampleFormatFromDescription(8, true, false), 0x2104u);
    EXPECT_EQ(GetSampleFormatFromDescription(8, false, true), 0x2108u);
    EXPECT_EQ(GetSampleFormatFromDescription(20, true, false), 0x10206u);
    EXPECT_EQ(GetSampleFormatFromDescription(-64, false, false), 0x80111u);
    // A width of 13 bits has no word of its own and gives 0x8105, the same format that the word 0
    // stands for on the next line.
    EXPECT_EQ(GetSampleFormatFromDescription(13, true, false), 0x8105u);
    EXPECT_EQ(TSampleFormat(0), TSampleFormat(0x8105));
    EXPECT_EQ(TSampleFormat(0xFFFFFFFF).size, 16);
    EXPECT_EQ(TSampleFormat(0xFFFFFFFE).size, 8);
    EXPECT_EQ(TSampleFormat(0x105).size, 0);
}

TEST(SampleConversion, WritesTheExactBytes)
{
    // Full scale is clamped: 1 becomes 7fff and -1 becomes 8000 in 16 bits, while the float format
    // keeps 2 as it is. At 16 bits -1.5 steps become -1, so the fraction is cut towards zero. The
    // 20-bit words differ: -1e-6 is about half a step and becomes 0 in 0x10105 and 0x10206, but -1
    // step, f0ffff, in 0x10205.
    const struct {
        uint32_t format;
        std::vector<double> samples;
        const char* bytes;
    } cases[] = {
        {0x8105, {1, -1, 0.99999 / 32768, -1.5 / 32768, kNan, -kInfinity}, "ff7f 0080 0000 ffff 0000 0080"},
        {0x8106, {0.5}, "4000"},
        {0x20105, {0.99999, -2}, "acff7f 000080"},
        {0x20106, {0.99999}, "7fffac"},
        {0x20505, {-0.5}, "0000c0ff"},
        {0x20605, {-0.5, 1}, "000000c0 00ffff7f"},
        {0x10105, {-0.5, -1e-6}, "00000c 000000"},
        {0x10205, {1, -1e-6}, "f0ff7f f0ffff"},
        {0x10206, {1, -1e-6}, "7ffff0 000000"},
        {0x40105, {1, -1}, "ffffff7f 00000080"},
        {0x40112, {2}, "40000000"},
        {0x80111, {-1}, "000000000000f0bf"},
        {0x2104, {1, -1, -0.001}, "7f 80 ff"},
        {0x2108, {1, -1, 0}, "ff 00 80"},
        {0x2140, {1, -1, 0}, "80 02 ff"},
        {0x2180, {1, -1, 0}, "aa 2a d5"},
        {0x4105, {1}, "3f3f"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(Encode(row.samples, row.format).toHex(), QByteArray(row.bytes).replace(' ', "")) << row.format;

    // The float path ends at 2^31 - 128, the largest float below 2^31, while the double path above
    // reaches 7fffffff for the same input.
    const float fullScale = 1;
    const float* channel = &fullScale;
    int32_t word = 0;
    ConvertFloatAudioSamples(&channel, 0, 0, 1, 1, &word, 0, kFormatInt32);
    EXPECT_EQ(word, 2147483520);
}

TEST(SampleConversion, DecodesLikeSox)
{
    const struct {
        uint32_t format;
        const char* options;
    } cases[] = {{0x2140, "-e mu-law -b 8"},      {0x2180, "-e a-law -b 8"},       {0x2104, "-e signed -b 8"},
                 {0x2108, "-e unsigned -b 8"},    {0x8105, "-e signed -b 16 -L"},  {0x8106, "-e signed -b 16 -B"},
                 {0x20105, "-e signed -b 24 -L"}, {0x20106, "-e signed -b 24 -B"}, {0x40106, "-e signed -b 32 -B"}};
    // 768 divides by 1, 2, 3 and 4, so no format is left with part of a sample. Since 37 is odd,
    // each run of 256 bytes holds every byte value once, which covers all codes of the 8-bit
    // formats.
    QByteArray bytes;
    for (int i = 0; i < 768; ++i)
        bytes += char(i * 37);
    for (const auto& row : cases) {
        const QString command = QString("-t raw -r 8000 -c 1 %1 - -t raw -e float -b 64 -L -").arg(row.options);
        const TToolResult sox = RunTool("sox", command.split(' '), bytes);
        ASSERT_EQ(sox.exitCode, 0) << sox.errors.data();
        EXPECT_EQ(Decode(bytes, row.format), Decode(sox.output, kFormatFloat64)) << row.options;
    }
}

TEST(SampleConversion, CompandedCodesSurviveARoundTrip)
{
    for (int code = 0; code < 256; ++code) {
        const QByteArray byte(1, char(code));
        // The code must come back for all 256 A-law bytes. In µ-law 0 is written as ff, so 7F, the
        // other zero, returns as ff.
        EXPECT_EQ(Encode(Decode(byte, kFormatALaw), kFormatALaw), byte);
        // µ-law avoids one code and has two for zero.
        if (code != 0x00 && code != 0x7F)
            EXPECT_EQ(Encode(Decode(byte, kFormatMuLaw), kFormatMuLaw), byte);
    }
}

TEST(SampleConversion, InterleavesWithOffsetsInEveryFormat)
{
    // 37 is no multiple of 2, 4 or 8, so a loop that works on groups of frames is left with a
    // remainder.
    constexpr int kFrames = 37;
    for (uint32_t format : {0x8105, 0x8106, 0x10105, 0x10205, 0x10206, 0x20105, 0x20106, 0x20505, 0x20605, 0x40105,
                            0x40111, 0x40112, 0x80111, 0x80112}) {
        for (int channels : {1, 2, 5}) {
            SCOPED_TRACE(testing::Message() << std::hex << format << ' ' << channels);
            TChannelBuffers<float> source(channels, kFrames + 2);
            for (int channel = 0; channel < channels; ++channel) {
                // The values are whole multiples of 1/32768 and stay between -21004 and 17638
                // steps. They fit 16 bits exactly and so survive each listed format without
                // rounding, which is why the comparisons below need no tolerance.
                for (int i = 0; i < source.FrameCount(); ++i)
                    source[channel][i] = (i * 701 - channel * 3001 - 9000) / 32768.f;
            }
            std::vector<uint8_t> bytes((kFrames + 3) * channels * BytesPerSample(format));
            // Source offset 2, byte offset 3 and read offset 1 all differ, so mixing them up
            // shifts the samples and fails.
            ConvertFloatAudioSamples(source.Channels(), kAllChannels, 2, channels, kFrames, bytes.data(), 3, format);

            const int last = channels - 1;
            TChannelBuffers<double> all(channels, kFrames + 1);
            TChannelBuffers<float> one(1, kFrames);
            ReadAudioSamples(bytes.data(), 3, channels, kAllChannels, kFrames, all.Channels(), 1, kAllChannels, format);
            // Picks the last interleaved channel and stores it in channel 0 of the destination, so
            // source and destination channel are chosen separately.
            ReadFloatAudioSamples(bytes.data(), 3, channels, last, kFrames, one.Channels(), 0, 0, format);
            for (int channel = 0; channel < channels; ++channel)
                EXPECT_TRUE(std::equal(all[channel] + 1, all[channel] + 1 + kFrames, source[channel] + 2));
            EXPECT_TRUE(std::equal(one[0], one[0] + kFrames, source[last] + 2));
            // The position counts whole frames and the sample is taken from channel 0: 2 * 701 -
            // 9000 = -7598 for each channel count.
            EXPECT_EQ(SampleAsInt16(bytes.data(), channels, 3, format), source[0][2] * 32768);
        }
    }
}

TEST(SampleConversion, ReadsDamagedOrMissingInputAsNumbers)
{
    for (uint32_t format : {kFormatFloat32, kFormatFloat64}) {
        // After both conversions NaN has become 0 and the infinities 1 and -1, while the finite 3
        // is not clamped.
        EXPECT_EQ(Decode(Encode({kNan, kInfinity, -kInfinity, 3}, format), format), (std::vector<double>{0, 1, -1, 3}));
    }
    // Only the low 20 bits count. f40000 becomes 40000, which is 262144 / 524288 = 0.5, and the
    // stray upper four bits are ignored.
    EXPECT_EQ(Decode(QByteArray::fromHex("0000f4"), 0x10105).front(), 0.5);

    double samples[] = {7, 7, 7};
    double* channel = samples;
    // Null input reads as silence. Two frames are written from offset 1 on, so the first 7 has to
    // stay.
    ReadAudioSamples(nullptr, 0, 2, 1, 2, &channel, 1, 0, kFormatInt16);
    EXPECT_EQ(std::vector<double>(samples, samples + 3), (std::vector<double>{7, 0, 0}));
    EXPECT_EQ(SampleAsInt16(nullptr, 1, 0, kFormatInt16), 0);
}

TEST(SumDifference, ScalesByMode)
{
    using namespace Quillmark::DSP;
    const double left = 1, right = 0.5;
    const double* source[] = {&left, &right};
    // The first entry spells out its type because the list's element type is deduced from it. Mode
    // 2 gives 1 + 0.5 and 1 - 0.5, and mode 3 gives half of each.
    for (auto [mode, expected] : {std::pair{2, std::pair{1.5, 0.5}}, {3, {0.75, 0.25}}, {4, {0, 0}}}) {
        std::pair<double, double> result;
        double* destination[] = {&result.first, &result.second};
        convertToSumDifference(source, 1, destination, ESumDifferenceMode(mode));
        EXPECT_EQ(result, expected);
    }
}
