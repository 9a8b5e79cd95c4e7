/*
 * Checks the Layer II decoder, from its length and table calculations up to whole streams made by
 * ffmpeg and twolame. decodeStream plays the part of a file reader: it tops up the decoder's input
 * buffer, keeps its counters in step, and collects samples until a call returns no more. Those
 * samples are then compared with ffmpeg's decoding of the same stream, or with a second run on a
 * damaged or shortened copy. Tests that need an encoder are skipped if it isn't installed.
 */
#include "components/dsp/layer2/layer2_decoder.h"
#include "support/tools.h"
#include "test_signals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Quillmark::Mp2;

namespace {

TMp2FrameHeader header(int id, int layer, int bitrate_index, int rate, int padding, int mode = 0)
{
    TMp2FrameHeader h;
    h.ID = id;
    h.layer = layer;
    h.bitrate_index = bitrate_index;
    h.sampling_frequency = rate;
    h.padding_bit = padding;
    h.mode = mode;
    return h;
}

struct Decoded {
    std::vector<int16_t> samples;
    // Holds the return value of each call, including the final 0 or -1 that ended the loop.
    std::vector<int> frameResults;
};

/// Feeds a stream to a decoder as a file reader does, and gathers what comes out.
Decoded decodeStream(const QByteArray& stream)
{
    Decoded result;
    TMp2Decoder* decoder = NewMp2Decoder();
    EXPECT_NE(decoder, nullptr);
    qsizetype read = 0;
    // Room for the largest frame: 1152 samples * 2 channels * 2 bytes.
    std::vector<uint8_t> frame(4608);
    for (;;) {
        const int32_t take = std::min<int32_t>(decoder->inputFree, int32_t(stream.size() - read));
        std::memcpy(decoder->input.get() + decoder->inputFill, stream.constData() + read, size_t(take));
        read += take;
        decoder->inputFill += take;
        // Both counters belong to the shared state. The free space must be derived from the fill
        // after each copy, since the decoder changes the fill as it uses up input and the next
        // round reads as much as is free.
        decoder->inputFree = decoder->inputSize - decoder->inputFill;
        // Set before decoding, so that the call which gets the last bytes already knows that no
        // more will follow.
        decoder->endOfInput = read == stream.size();
        int32_t bytes = 0;
        const int32_t samples = Mp2DecodeFrame(decoder, frame.data(), 4608, &bytes);
        result.frameResults.push_back(samples);
        if (samples <= 0)
            break;
        const auto* values = reinterpret_cast<const int16_t*>(frame.data());
        // The return value counts samples per channel, whereas the byte count covers all channels,
        // so the latter gives the number of values.
        result.samples.insert(result.samples.end(), values, values + bytes / 2);
    }
    // First releases what the decoder holds, then the object itself.
    Mp2DecoderFree(decoder);
    delete decoder;
    return result;
}

} // namespace

TEST(Layer2Format, FrameLengthsAndAllocationTables)
{
    struct Case {
        TMp2FrameHeader h;
        int length;
    };
    const Case lengths[] = {
        {header(1, 2, 8, 0, 0), 417},   {header(1, 2, 8, 0, 1), 418},  {header(1, 2, 14, 1, 0), 1152},
        {header(1, 2, 14, 2, 1), 1729}, {header(1, 1, 12, 0, 0), 416}, {header(1, 1, 14, 2, 1), 676},
        {header(0, 2, 14, 2, 1), 1441}, {header(0, 2, 1, 1, 0), 48},
    };
    for (const Case& c : lengths)
        EXPECT_EQ(mp2FrameLength(c.h), c.length) << c.h.layer << " " << c.h.bitrate_index;

    struct Table {
        TMp2FrameHeader h;
        int number;
    };
    // The bit rate per channel decides together with the sampling rate. At 44100 Hz, 128 kbit/s in
    // stereo is 64 per channel and gives table 0, while 192 in stereo or 160 in mono gives table
    // 1. The low sampling rates share table 4.
    const Table tables[] = {
        {header(1, 2, 8, 0, 0), 0}, {header(1, 2, 10, 0, 0), 1}, {header(1, 2, 2, 1, 0, 3), 2},
        {header(1, 2, 4, 2, 0), 3}, {header(1, 2, 14, 1, 0), 0}, {header(1, 2, 9, 0, 0, 3), 1},
        {header(0, 2, 8, 1, 0), 4},
    };
    for (const Table& t : tables)
        EXPECT_EQ(mp2AllocTableNumber(t.h), t.number) << t.h.bitrate_index;

    TMp2AllocTable table;
    // The return value is the number of subbands in use. Entry 0 of a subband tells how many bits
    // its allocation field has, and it is 0 from the limit on, here at subband 30.
    EXPECT_EQ(mp2ExpandAllocTable(4, table), 30);
    EXPECT_EQ(table.entries[3][0].bits, 4);
    EXPECT_EQ(table.entries[4][0].bits, 3);
    EXPECT_EQ(table.entries[29][0].bits, 2);
    EXPECT_EQ(table.entries[30][0].bits, 0);
    EXPECT_EQ(mp2ExpandAllocTable(0, table), 27);
    // With 3 steps, three samples have 27 combinations and share one code of 5 bits, so group is
    // 1. With 65535 steps each of the three has its own 16 bits, so group is 3.
    EXPECT_EQ(table.entries[0][1].steps, 3);
    EXPECT_EQ(table.entries[0][1].bits, 5);
    EXPECT_EQ(table.entries[0][1].group, 1);
    EXPECT_EQ(table.entries[0][15].steps, 65535);
    EXPECT_EQ(table.entries[0][15].bits, 16);
    EXPECT_EQ(table.entries[0][15].group, 3);
}

TEST(Layer2Decoder, RefusesWhatIsNoFrame)
{
    TMp2Decoder* decoder = NewMp2Decoder();
    ASSERT_NE(decoder, nullptr);
    std::vector<uint8_t> output(4608);
    // Starts at 7 to show that the call sets the count to 0 even when it fails.
    int32_t bytes = 7;
    EXPECT_EQ(Mp2DecodeFrame(decoder, output.data(), 4608, &bytes), -1);
    EXPECT_EQ(bytes, 0);
    // The exact comparison holds because the entry is cos(pi / 4) rounded to nine decimals.
    EXPECT_EQ(decoder->synthesisMatrix[0][0], 0.707106781);

    const uint8_t tag[] = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0};
    std::memcpy(decoder->input.get(), tag, sizeof tag);
    decoder->inputFill = sizeof tag;
    decoder->inputFree = decoder->inputSize - decoder->inputFill;
    // A tag without a frame behind it gives 0, since more input could still bring one. Once the
    // end of input is set, the same bytes give -1. In both cases they stay in the buffer.
    EXPECT_EQ(Mp2DecodeFrame(decoder, output.data(), 4608, &bytes), 0);
    decoder->endOfInput = 1;
    EXPECT_EQ(Mp2DecodeFrame(decoder, output.data(), 4608, &bytes), -1);
    EXPECT_EQ(decoder->inputFill, int32_t(sizeof tag));

    // A Layer III header stays where it is.
    const uint8_t layer3[] = {0xFF, 0xFB, 0x90, 0x00};
    std::memcpy(decoder->input.get(), layer3, sizeof layer3);
    decoder->inputFill = sizeof layer3;
    decoder->inputFree = decoder->inputSize - decoder->inputFill;
    EXPECT_EQ(Mp2DecodeFrame(decoder, output.data(), 4608, &bytes), -1);
    EXPECT_EQ(decoder->inputFill, 4);
    Mp2DecoderFree(decoder);
    delete decoder;
}

namespace {

/// The largest difference, in steps of 16 bits, between our decoding of a stream and that of the other decoder.
int differenceFromReference(const QByteArray& stream, int channels)
{
    const TToolResult reference =
        RunTool("ffmpeg", QString("-v error -f mp3 -c:a mp2float -i - -f f32le -").split(' '), stream);
    EXPECT_EQ(reference.exitCode, 0) << reference.errors.data();
    const Decoded ours = decodeStream(stream);
    const auto* theirs = reinterpret_cast<const float*>(reference.output.constData());
    const size_t count = size_t(reference.output.size() / 4);
    // The stream must end with -1; a 0 would mean that the decoder still waits for input.
    EXPECT_EQ(ours.frameResults.back(), -1);
    // Its reader may take a first frame for junk, and then starts a frame later with a silent filter; the two agree
    // once the filter has forgotten what came before.
    EXPECT_GE(ours.samples.size(), count);
    EXPECT_LE(ours.samples.size() - count, size_t(1152 * channels));
    const size_t skipped = ours.samples.size() - count;
    const size_t settled = skipped ? size_t(1152 * channels) : 0;
    // If nothing is left to compare, a huge difference is returned, so an empty result can't pass
    // as a perfect match.
    int worst = count <= settled ? 99999 : 0;
    for (size_t i = settled; i < count; ++i) {
        // Converts to 16-bit steps by rounding to the nearest and clamping, as a float output can
        // go beyond full scale.
        const double expected = std::clamp(std::floor(double(theirs[i]) * 32768 + 0.5), -32768.0, 32767.0);
        // Both outputs are aligned at their ends, so the skip applies to our samples only.
        worst = std::max(worst, int(std::abs(ours.samples[skipped + i] - expected)));
    }
    return worst;
}

QByteArray testSignal(int rate, int channels, int frames)
{
    const auto tone = Sine<float>(size_t(frames), 997.0 / rate, 0.5);
    const auto noise = Noise<float>(size_t(frames), 0.3);
    QByteArray pcm(qsizetype(frames) * channels * 2, 0);
    auto* out = reinterpret_cast<int16_t*>(pcm.data());
    for (int i = 0; i < frames; ++i) {
        // Channel 0 gets the tone and a second channel gets noise, so swapped or mixed channels
        // would stand out.
        for (int c = 0; c < channels; ++c)
            out[i * channels + c] = int16_t(std::lround(32767 * (c == 0 ? tone[i] : noise[i])));
    }
    return pcm;
}

} // namespace

TEST(Layer2Decoder, AgreesWithAnotherDecoderOnOtherEncodersStreams)
{
    struct Case {
        QString program;
        QString arguments;
        int rate;
        int channels;
    };
    const Case cases[] = {
        {"ffmpeg", "-v error -f s16le -ar 44100 -ac 2 -i - -c:a mp2 -b:a 192k -joint_stereo 0 -f mp2 -", 44100, 2},
        {"ffmpeg", "-v error -f s16le -ar 44100 -ac 2 -i - -c:a mp2 -b:a 128k -joint_stereo 1 -f mp2 -", 44100, 2},
        {"twolame", "-r -s 48000 -N 1 -m m -b 64 -p --quiet - -", 48000, 1},
        {"twolame", "-r -s 32000 -N 2 -m d -b 192 --quiet - -", 32000, 2},
        {"twolame", "-r -s 44100 -N 2 -m j -b 96 -p -d --quiet - -", 44100, 2},
        {"twolame", "-r -s 24000 -N 2 -m j -b 64 -d --quiet - -", 24000, 2},
        {"twolame", "-r -s 16000 -N 1 -m m -b 32 --quiet - -", 16000, 1},
    };
    for (const Case& c : cases) {
        const TToolResult encoded =
            RunTool(c.program, c.arguments.split(' '), testSignal(c.rate, c.channels, 1152 * 20));
        // An exit code of -1 stands for a program that couldn't be started. The skip leaves the
        // whole test, so the remaining cases don't run either.
        if (encoded.exitCode == -1)
            GTEST_SKIP() << c.program.toStdString() << " is not installed";
        ASSERT_EQ(encoded.exitCode, 0) << encoded.errors.data();
        // One step is allowed because the two decoders may round differently.
        EXPECT_LE(differenceFromReference(encoded.output, c.channels), 1) << c.arguments.toStdString();
    }
}

TEST(Layer2Decoder, IgnoresAWrongCheckWordAndStopsAtTheEndOfACutFrame)
{
    const TToolResult encoded = RunTool("twolame", QString("-r -s 48000 -N 1 -m m -b 64 -p --quiet - -").split(' '),
                                        testSignal(48000, 1, 1152 * 5));
    if (encoded.exitCode == -1)
        GTEST_SKIP() << "twolame is not installed";
    ASSERT_EQ(encoded.exitCode, 0);
    const Decoded intact = decodeStream(encoded.output);
    EXPECT_EQ(intact.frameResults, (std::vector<int>{1152, 1152, 1152, 1152, 1152, -1}));

    QByteArray damaged = encoded.output;
    damaged[4] = char(damaged[4] ^ 0x5A); // the check word of the first frame
    EXPECT_EQ(decodeStream(damaged).samples, intact.samples);

    // The last frame loses its second half: it decodes from what is there, and nothing beyond the data is read.
    const int frameLength = 192; // 144000 * 64 / 48000
    // Four whole frames and half of the fifth: 4 * 192 + 96 = 864 bytes.
    const QByteArray cut = encoded.output.left(4 * frameLength + frameLength / 2);
    const Decoded shortened = decodeStream(cut);
    // The cut frame still counts as a full one of 1152 samples. Just the four before it are
    // compared with the intact stream.
    ASSERT_EQ(shortened.samples.size(), size_t(5 * 1152));
    EXPECT_TRUE(std::equal(intact.samples.begin(), intact.samples.begin() + 4 * 1152, shortened.samples.begin()));
}
