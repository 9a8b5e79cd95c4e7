/*
 * These tests send audio through the module that stores samples as lines of numbers. One helper
 * encodes planar floats and returns the text, the other writes a text to disk, decodes it and
 * returns properties, samples and frame count. Feeding the first into the second gives a round
 * trip, while hand-written texts probe the header rules, the separators and malformed input.
 */
#include "audio/files/registry/fio_plugin.h"
#include "audio/formats/module_streamer.h"
#include "audio/formats/text/text_format.h"
#include "base/files/file.h"
#include "support/environment.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

FIO_TPluginInfo TextModule()
{
    FIO_TPluginInfo record;
    EXPECT_EQ(Ascii_InitPlugin(0, &GetFioHostInfo(), &record), 1);
    EXPECT_EQ(Ascii_InitPlugin(1, &GetFioHostInfo(), &record), 0);
    return record;
}

// Encode gets one pointer for each channel here, not interleaved samples. The frame count is taken
// from the first plane, so every plane must be at least that long.
QByteArray Write(const TScratchFolder& folder, int bits, const std::vector<std::vector<float>>& planes)
{
    const FIO_TPluginInfo module = TextModule();
    // The inner block ends the stream's life before the file is loaded again by its path.
    const QString path = folder.Path("out.txt");
    {
        TFileStreamer stream(path);
        TFIO_FileProperties properties;
        properties.channels = int(planes.size());
        properties.sampleRate = 44100;
        properties.bits = bits;
        QString error;
        void* encoder = module.InitEncoding(&stream, &properties, &error, &stream);
        EXPECT_TRUE(encoder);
        std::vector<const float*> pointers;
        for (const auto& plane : planes)
            pointers.push_back(plane.data());
        int32_t taken = 0;
        EXPECT_EQ(module.Encode(encoder, pointers.data(), int32_t(planes[0].size()), &taken, nullptr, &error), 0);
        int64_t bytes = 0;
        EXPECT_EQ(module.EndEncoding(encoder, int64_t(planes[0].size()), &bytes, &error), 0);
        EXPECT_GT(bytes, 0);
    }
    return TFile::LoadBytes(TFileName(path));
}

struct TRead {
    TFIO_FileProperties properties;
    QByteArray samples;
    int frames = 0;
};

// A text the module refuses comes back with no frames and no samples, so a caller can treat it
// like a text without audio.
TRead Read(const TScratchFolder& folder, const QByteArray& text)
{
    const FIO_TPluginInfo module = TextModule();
    const QString path = folder.Write("in.txt", text);
    TFile file(TFileName(path), kFileRead | kFileShareDefault);
    TRead read;
    const TFIO_ReadRequest request;
    if (module.GetFileProperties(&file, &read.properties, &request) != 0)
        return read;
    void* decoder = module.InitDecoding(&file, &read.properties, EFioDecodeMode::File, &file);
    // The bit count is negative for floats, hence the absolute value. Two channels of 16 bits take
    // 2 * 16 / 8 = 4 bytes.
    const int frameBytes = read.properties.channels * std::abs(read.properties.bits) / 8;
    QByteArray block(1000 * frameBytes, '\0');
    double progress = 0;
    for (;;) {
        const int32_t got = module.Decode(decoder, block.data(), 1000, &progress, INT32_MAX);
        EXPECT_GE(got, 0);
        if (got <= 0)
            break;
        read.frames += got;
        read.samples.append(block.constData(), got * frameBytes);
    }
    module.EndDecoding(decoder);
    return read;
}

// Copies the bytes instead of casting the pointer, which avoids any question of alignment; an odd
// last byte is dropped.
std::vector<int16_t> Shorts(const QByteArray& bytes)
{
    std::vector<int16_t> values(size_t(bytes.size() / 2));
    std::memcpy(values.data(), bytes.constData(), values.size() * 2);
    return values;
}

TEST(TextFormat, WrittenValuesAndHeader)
{
    const TScratchFolder folder;
    EXPECT_EQ(Write(folder, 16, {{0.5f, 1.0f}, {-0.5f, -1.0f}}),
              "BITSPERSAMPLE:\t16\r\nCHANNELS:\t2\r\nSAMPLERATE:\t44100\r\n16384\t-16384\r\n32767\t-32768\r\n");
    EXPECT_TRUE(Write(folder, 8, {{1.0f, -1.0f}}).endsWith("127\r\n-128\r\n"));
    EXPECT_TRUE(Write(folder, 24, {{0.5f}}).endsWith("4194304\r\n"));
    // Floats are written unscaled. The tiny negative value comes out as a plain 0, without sign or
    // exponent; the reader would split an exponent into two numbers.
    EXPECT_TRUE(Write(folder, -32, {{0.5f, 0.0f, -1e-10f, -0.25f, 1.0f}})
                    .endsWith("SAMPLERATE:\t44100\r\n0.5\r\n0\r\n0\r\n-0.25\r\n1\r\n"));
}

TEST(TextFormat, ReadingWhatWasWrittenAndWhatWasTyped)
{
    const TScratchFolder folder;
    std::vector<float> left, right;
    // The divisors are powers of two, so the 16-bit values are exact: left is 16 * (i - 1500),
    // right is 8 * (1500 - i). 3000 frames also take several Decode calls of 1000.
    for (int i = 0; i < 3000; ++i) {
        left.push_back(float(i - 1500) / 2048.0f);
        right.push_back(float(1500 - i) / 4096.0f);
    }
    TRead read = Read(folder, Write(folder, 16, {left, right}));
    EXPECT_EQ(read.properties.channels, 2);
    EXPECT_EQ(read.frames, 3000);
    const std::vector<int16_t> values = Shorts(read.samples);
    EXPECT_EQ(values[0], -24000);
    // Index 5999 is the right channel of frame 2999, so 8 * (1500 - 2999) = -11992.
    EXPECT_EQ(values[5999], int16_t(-1499 * 8));

    struct TCase {
        QByteArray text;
        std::vector<int16_t> samples;
        const char* what;
    };
    // Every text must end up as mono at 44100, the values used if no header line sets them.
    const TCase cases[] = {
        {"1 2 3", {1, 2, 3}, "no header: mono, and a number that ends the file counts"},
        {"channels:\t2\r\n5,6\n", {5, 6}, "a key in lower case sets nothing, and its line is skipped"},
        {"12;34\r\n; 56\r\n78\r\n", {12, 34, 78}, "a semicolon where a value begins skips the rest of its line"},
        {"", {}, "an empty file"},
    };
    for (const TCase& test : cases) {
        read = Read(folder, test.text);
        EXPECT_EQ(read.properties.channels, 1) << test.what;
        EXPECT_EQ(read.properties.sampleRate, 44100) << test.what;
        EXPECT_EQ(Shorts(read.samples), test.samples) << test.what;
    }

    read = Read(folder, "BITSPERSAMPLE:\t8\r\n-128\t127\t0\r\n");
    // 8-bit samples come out unsigned, shifted by 128. The explicit length is needed because the
    // first expected byte is zero and would end the string.
    EXPECT_EQ(read.samples, QByteArray("\x00\xFF\x80", 3));
    // The reader knows no exponents: 1e-5 ends at the letter and continues as a second number, -5.
    read = Read(folder, "BITSPERSAMPLE: -32\r\n1e-5\r\n0.25\r\n");
    std::vector<float> floats(size_t(read.frames));
    std::memcpy(floats.data(), read.samples.constData(), floats.size() * 4);
    EXPECT_EQ(floats, (std::vector<float>{1.0f, -5.0f, 0.25f}));
    read = Read(folder, QByteArray(1030, ' ') + "CHANNELS:\t2\r\n1\r\n");
    EXPECT_EQ(read.properties.channels, 1) << "a header after the first 1024 bytes is not seen";
    read = Read(folder, "CHANNELS:\t0\r\n1\r\n");
    EXPECT_EQ(read.frames, 0) << "no channel describes no audio";
}

// The characters are those the parser reacts to, plus e and X, so the texts come close to valid
// input. The fixed seed repeats them in every run.
TEST(TextFormat, ArbitraryBytesDecodeWithoutHarm)
{
    const TScratchFolder folder;
    QRandomGenerator random(11);
    for (int round = 0; round < 50; ++round) {
        QByteArray bytes(int(random.bounded(9000)), '\0');
        for (char& byte : bytes)
            byte = "0123456789+-.:\t\r\n ;eX"[random.bounded(21)];
        // Every second text gets a header with 1 to 8 channels, so lines and frames rarely agree.
        if (round % 2)
            bytes.prepend(QByteArray("CHANNELS:\t") + QByteArray::number(random.bounded(1, 9)) + "\r\n");
        const TRead read = Read(folder, bytes);
        // A value needs at least one character, so more frames than bytes would mean that samples
        // were invented.
        EXPECT_LE(read.frames, bytes.size());
    }
}

} // namespace
