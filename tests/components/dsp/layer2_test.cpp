#include "components/dsp/layer2/layer2_decoder.h"
#include "support/tools.h"
#include "test_signals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Quillmark::Mp2;

namespace {

TMp2FrameHeader header(int id, int layer, int bitrateIndex, int rate, int padding, int mode = 0)
{
    TMp2FrameHeader h;
    h.ID = id;
    h.layer = layer;
    h.bitrateIndex = bitrateIndex;
    h.samplingFrequency = rate;
    h.paddingBit = padding;
    h.mode = mode;
    return h;
}

struct Decoded {
    std::vector<int16_t> samples;
    std::vector<int> frameResults;
};

/// Feeds a stream to a decoder as a file reader does, and gathers what comes out.
Decoded decodeStream(const QByteArray& stream)
{
    Decoded result;
    TMp2Decoder* decoder = NewMp2Decoder();
    EXPECT_NE(decoder, nullptr);
    qsizetype read = 0;
    std::vector<uint8_t> frame(4608);
    for (;;) {
        const int32_t take = std::min<int32_t>(decoder->inputFree, int32_t(stream.size() - read));
        std::memcpy(decoder->input.get() + decoder->inputFill, stream.constData() + read, size_t(take));
        read += take;
        decoder->inputFill += take;
        decoder->inputFree = decoder->inputSize - decoder->inputFill;
        decoder->endOfInput = read == stream.size();
        int32_t bytes = 0;
        const int32_t samples = Mp2DecodeFrame(decoder, frame.data(), 4608, &bytes);
        result.frameResults.push_back(samples);
        if (samples <= 0)
            break;
        const auto* values = reinterpret_cast<const int16_t*>(frame.data());
        result.samples.insert(result.samples.end(), values, values + bytes / 2);
    }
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
        EXPECT_EQ(mp2FrameLength(c.h), c.length) << c.h.layer << " " << c.h.bitrateIndex;

    struct Table {
        TMp2FrameHeader h;
        int number;
    };
    const Table tables[] = {
        {header(1, 2, 8, 0, 0), 0}, {header(1, 2, 10, 0, 0), 1}, {header(1, 2, 2, 1, 0, 3), 2},
        {header(1, 2, 4, 2, 0), 3}, {header(1, 2, 14, 1, 0), 0}, {header(1, 2, 9, 0, 0, 3), 1},
        {header(0, 2, 8, 1, 0), 4},
    };
    for (const Table& t : tables)
        EXPECT_EQ(mp2AllocTableNumber(t.h), t.number) << t.h.bitrateIndex;

    TMp2AllocTable table;
    EXPECT_EQ(mp2ExpandAllocTable(4, table), 30);
    EXPECT_EQ(table.entries[3][0].bits, 4);
    EXPECT_EQ(table.entries[4][0].bits, 3);
    EXPECT_EQ(table.entries[29][0].bits, 2);
    EXPECT_EQ(table.entries[30][0].bits, 0);
    EXPECT_EQ(mp2ExpandAllocTable(0, table), 27);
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
    int32_t bytes = 7;
    EXPECT_EQ(Mp2DecodeFrame(decoder, output.data(), 4608, &bytes), -1);
    EXPECT_EQ(bytes, 0);
    EXPECT_EQ(decoder->synthesisMatrix[0][0], 0.707106781);

    const uint8_t tag[] = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0};
    std::memcpy(decoder->input.get(), tag, sizeof tag);
    decoder->inputFill = sizeof tag;
    decoder->inputFree = decoder->inputSize - decoder->inputFill;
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

TEST(Layer2Decoder, AgreesWithAnotherDecoderOnAnotherEncodersStream)
{
    const int rate = 44100;
    const int frames = 1152 * 20;
    std::vector<float> interleaved(size_t(frames) * 2);
    const auto left = Sine<float>(frames, 997.0 / rate, 0.5);
    const auto right = Noise<float>(frames, 0.3);
    for (int i = 0; i < frames; ++i) {
        interleaved[2 * i] = left[i];
        interleaved[2 * i + 1] = right[i];
    }
    const QByteArray pcm(reinterpret_cast<const char*>(interleaved.data()), qsizetype(interleaved.size() * 4));
    for (const QString& mode : {QString("stereo"), QString("joint_stereo")}) {
        const TToolResult encoded =
            RunTool("ffmpeg",
                    QString("-v error -f f32le -ar 44100 -ac 2 -i - -c:a mp2 -b:a 192k -joint_stereo %1 -f mp2 -")
                        .arg(mode == "joint_stereo" ? 1 : 0)
                        .split(' '),
                    pcm);
        if (encoded.exitCode == -1)
            GTEST_SKIP() << "ffmpeg is not installed";
        ASSERT_EQ(encoded.exitCode, 0) << encoded.errors.data();
        const TToolResult reference =
            RunTool("ffmpeg", QString("-v error -f mp3 -c:a mp2float -i - -f f32le -").split(' '), encoded.output);
        ASSERT_EQ(reference.exitCode, 0) << reference.errors.data();

        const Decoded ours = decodeStream(encoded.output);
        const auto* theirs = reinterpret_cast<const float*>(reference.output.constData());
        const size_t count = size_t(reference.output.size() / 4);
        ASSERT_EQ(ours.samples.size(), count);
        EXPECT_EQ(ours.frameResults.back(), -1);
        int worst = 0;
        for (size_t i = 0; i < count; ++i) {
            const double expected = std::clamp(std::floor(double(theirs[i]) * 32768 + 0.5), -32768.0, 32767.0);
            worst = std::max(worst, int(std::abs(ours.samples[i] - expected)));
        }
        EXPECT_LE(worst, 1) << mode.toStdString();
    }
}
