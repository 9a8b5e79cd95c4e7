/*
 * Checks the Ensoniq Paris module by sending generated samples through its encoder and decoder,
 * and by feeding the decoder headers and blocks built by hand. The sizes below rest on one layout:
 * a 2048-byte header, then for 24-bit audio blocks of ten frames with 32 bytes per channel, which
 * is ten 3-byte samples and two spare bytes. Encoding runs from InitEncoding over Encode calls to
 * EndEncoding, and the last Encode call is marked by a null count pointer.
 */
#include "audio/files/objects/audio_file.h"
#include "audio/files/registry/fio_plugin.h"
#include "audio/formats/module_streamer.h"
#include "audio/formats/paris/paris_format.h"
#include "base/core/exception.h"
#include "base/files/file.h"
#include "support/environment.h"
#include "support/tools.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

FIO_TPluginInfo ParisModule()
{
    FIO_TPluginInfo record;
    EXPECT_EQ(Paf_InitPlugin(0, &GetFioHostInfo(), &record), 1);
    // Index 1 returns 0 because the plugin offers a single module.
    EXPECT_EQ(Paf_InitPlugin(1, &GetFioHostInfo(), &record), 0);
    return record;
}

/// Interleaved 24-bit values, in the low three bytes of 32-bit words as the encoder takes them.
std::vector<int32_t> Ramp(int channels, int frames)
{
    // The values run from -4194304 to at most 4194302, so they fit in 24 signed bits. Channel 1
    // lies 104729 above channel 0 in the same frame, until the remainder wraps, so swapped
    // channels would be noticed.
    std::vector<int32_t> samples;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            samples.push_back((f * 7919 + c * 104729) % 8388607 - 4194304);
    return samples;
}

/// Writes the samples through the module in calls of `chunk` frames; the file's bytes.
QByteArray EncodeThroughModule(const QString& path, int channels, const std::vector<int32_t>& samples, int chunk)
{
    const FIO_TPluginInfo module = ParisModule();
    TFIO_FileProperties properties;
    properties.channels = channels;
    properties.sampleRate = 48000;
    properties.bits = 24;
    TFileStreamer stream(path);
    QString error;
    void* encoder = module.InitEncoding(&stream, &properties, &error, &stream);
    EXPECT_TRUE(encoder);
    const int frames = int(samples.size()) / channels;
    int start = 0;
    // With 1003 frames and a chunk of 25, each call takes two whole blocks, 20 frames, and the
    // next one starts with the five left over. At frame 980 only 23 remain, so that call is the
    // last and takes them all.
    while (start < frames) {
        const int n = std::min(chunk, frames - start);
        const bool last = start + n == frames;
        int32_t taken = 0;
        EXPECT_EQ(module.Encode(encoder, samples.data() + size_t(start) * channels, n, last ? nullptr : &taken, nullptr,
                                &error),
                  0);
        start += last ? n : taken;
        // When a chunk is too small for a block, taken stays 0 and start would not move, so the
        // loop would run for ever. The rest goes out in one final call instead.
        if (!last && taken == 0) {
            // Fewer than ten frames wait for the final call.
            EXPECT_EQ(module.Encode(encoder, samples.data() + size_t(start) * channels, frames - start, nullptr,
                                    nullptr, &error),
                      0);
            start = frames;
        }
    }
    int64_t bytes = 0;
    EXPECT_EQ(module.EndEncoding(encoder, frames, &bytes, &error), 0);
    // The stream must be closed before the file is loaded, since QFile may still hold written
    // bytes in its buffer.
    stream.CloseFile();
    const QByteArray file = TFile::LoadBytes(TFileName(path));
    EXPECT_EQ(bytes, file.size());
    return file;
}

// What one decoding run yields. If the result is not 0 the samples stay empty; largestCall is the
// most frames that a single Decode call returned.
struct TDecoded {
    int32_t result = -1;
    TFIO_FileProperties properties;
    std::vector<int32_t> samples;
    int32_t largestCall = 0;
};

TDecoded DecodeThroughModule(const QString& path, int32_t request)
{
    const FIO_TPluginInfo module = ParisModule();
    TDecoded decoded;
    TFile file(TFileName(path), kFileRead | kFileShareDefault);
    const TFIO_ReadRequest ask;
    decoded.result = module.GetFileProperties(&file, &decoded.properties, &ask);
    if (decoded.result != 0)
        return decoded;
    void* decoder = module.InitDecoding(&file, &decoded.properties, EFioDecodeMode::File, &file);
    // Six bytes a frame are enough for two channels of three bytes, the widest layout these tests
    // decode.
    std::vector<char> buffer(size_t(request) * 6);
    for (;;) {
        double progress = 0;
        const int32_t frames = module.Decode(decoder, buffer.data(), request, &progress, 0);
        // Zero and negative results both end the loop, so a decoding error shows up only as
        // missing samples.
        if (frames <= 0)
            break;
        decoded.largestCall = std::max(decoded.largestCall, frames);
        const auto* in = reinterpret_cast<const uint8_t*>(buffer.data());
        // The decoder delivers packed 3-byte samples, low byte first. Shifting left by 8 puts the
        // sign into bit 31, and shifting back spreads it: FF FF FF becomes 0xFFFFFF00 and then -1.
        for (int i = 0; i < frames * decoded.properties.channels; ++i, in += 3)
            decoded.samples.push_back(int32_t(uint32_t(in[0] | in[1] << 8 | in[2] << 16) << 8) >> 8);
    }
    module.EndDecoding(decoder);
    return decoded;
}

// Builds a whole header: the magic, five 32-bit words from offset 4 on, and zeros up to 2048
// bytes. The version comes last in the arguments but first in the file. The magic decides the byte
// order of these words, while littleSamples speaks for the sample data alone, so the two can
// differ.
QByteArray Header(const char* magic, uint32_t littleSamples, uint32_t rate, uint32_t format, uint32_t channels,
                  uint32_t version = 0)
{
    QByteArray header(2048, '\0');
    auto* bytes = reinterpret_cast<uchar*>(header.data());
    const bool big = std::memcmp(magic, " paf", 4) == 0;
    std::memcpy(bytes, magic, 4);
    const uint32_t fields[5] = {version, littleSamples, rate, format, channels};
    for (int i = 0; i < 5; ++i)
        big ? qToBigEndian(fields[i], bytes + 4 + 4 * i) : qToLittleEndian(fields[i], bytes + 4 + 4 * i);
    return header;
}

} // namespace

TEST(ParisFormat, TwentyFourBitFilesRoundTripWithEveryLastSample)
{
    const TScratchFolder folder;
    for (const int channels : {1, 2}) {
        // 1003 frames: the last block holds three frames and seven silent slots.
        const std::vector<int32_t> samples = Ramp(channels, 1003);
        const QString path = folder.Path("take.paf");
        const QByteArray file = EncodeThroughModule(path, channels, samples, 25);
        // 1003 frames need 101 blocks: 2048 + 3232 = 5280 bytes for mono and 2048 + 6464 = 8512
        // for stereo.
        ASSERT_EQ(file.size(), 2048 + 101 * channels * 32);
        EXPECT_EQ(file.left(4), "fap ");
        // Offset 16 is the format word, where 1 means 24-bit blocks.
        EXPECT_EQ(qFromLittleEndian<uint32_t>(file.constData() + 16), 1u);
        // A request of 7 cuts through the ten-frame blocks, and one of 4096 goes beyond what a
        // single call returns.
        for (const int32_t request : {7, 4096}) {
            const TDecoded decoded = DecodeThroughModule(path, request);
            ASSERT_EQ(decoded.result, 0);
            // The length is counted in whole blocks, so the seven padded slots come back as
            // frames.
            EXPECT_EQ(decoded.properties.exactLength, 1010);
            // Both limits equal 4096 bytes of blocks: 128 mono blocks of 32 bytes or 64 stereo
            // blocks of 64.
            EXPECT_LE(decoded.largestCall, channels == 1 ? 1280 : 640);
            ASSERT_EQ(decoded.samples.size(), size_t(1010 * channels));
            EXPECT_TRUE(std::equal(samples.begin(), samples.end(), decoded.samples.begin())) << channels;
            EXPECT_TRUE(std::all_of(decoded.samples.begin() + ptrdiff_t(samples.size()), decoded.samples.end(),
                                    [](int32_t v) { return v == 0; }));
        }
        // Another program reads the same samples.
        const QString wave = folder.Path("take.wav");
        ASSERT_EQ(RunTool("sndfile-convert", {"-pcm24", path, wave}).exitCode, 0);
        const QByteArray theirs = TFile::LoadBytes(TFileName(wave));
        ASSERT_GE(theirs.size(), int(samples.size()) * 3);
        // The samples are located from the end of the file, so the size of the WAVE header does
        // not matter. The converter sees 1010 frames as well.
        const auto* data = reinterpret_cast<const uint8_t*>(theirs.constData() + theirs.size() - 1010 * channels * 3);
        for (size_t i = 0; i < samples.size(); ++i, data += 3)
            ASSERT_EQ(int32_t(uint32_t(data[0] | data[1] << 8 | data[2] << 16) << 8) >> 8, samples[i]) << i;
    }
}

TEST(ParisFormat, EncodingTakesWholeBlocksUntilTheFinalCall)
{
    const TScratchFolder folder;
    const FIO_TPluginInfo module = ParisModule();
    TFIO_FileProperties properties;
    properties.channels = 1;
    properties.sampleRate = 44100;
    properties.bits = 24;
    TFileStreamer stream(folder.Path("a.paf"));
    void* encoder = module.InitEncoding(&stream, &properties, nullptr, &stream);
    ASSERT_TRUE(encoder);
    const std::vector<int32_t> samples = Ramp(1, 25);
    int32_t taken = 0;
    EXPECT_EQ(module.Encode(encoder, samples.data(), 25, &taken, nullptr, nullptr), 0);
    // Two whole blocks are taken from the 25 frames; the other five stay with the caller.
    EXPECT_EQ(taken, 20);
    // The final call may bring no frames. The input then ends on a block edge and nothing is
    // padded, which leaves two mono blocks, 64 bytes.
    EXPECT_EQ(module.Encode(encoder, samples.data() + 20, 0, nullptr, nullptr, nullptr), 0);
    int64_t bytes = 0;
    EXPECT_EQ(module.EndEncoding(encoder, 20, &bytes, nullptr), 0);
    EXPECT_EQ(bytes, 2048 + 64);
}

TEST(ParisFormat, HeadersInEitherByteOrderAndTheRefusedOnes)
{
    const TScratchFolder folder;
    const FIO_TPluginInfo module = ParisModule();
    EXPECT_EQ(module.flags, 0x483u);
    struct TCase {
        QByteArray header;
        int dataBytes;
        int channels, bits;
        int64_t frames;
        bool bigEndianSamples;
    };
    // The rows mix the byte order of the header with that of the samples. The frames follow from
    // the data size: 400 bytes of 16-bit stereo are 100 frames, and 64000 bytes of 24-bit stereo
    // are 1000 blocks of 64, so 10000 frames. The last row has a format word of 0x10000 and still
    // counts as 16-bit.
    const std::vector<TCase> cases = {
        {Header("fap ", 1, 44100, 0, 2), 400, 2, 16, 100, false},
        {Header(" paf", 0, 44100, 0, 1), 400, 1, 16, 200, true},
        {Header(" paf", 1, 48000, 1, 2), 64000, 2, 24, 10000, false},
        {Header("fap ", 0, 48000, 1, 1), 64000, 1, 24, 20000, true},
        {Header("fap ", 1, 8000, 0x10000, 1), 10, 1, 16, 5, false},
    };
    for (const TCase& c : cases) {
        const QString path = folder.Write("h.paf", c.header + QByteArray(c.dataBytes, '\0'));
        // Four bytes and an empty extension are passed, so the magic alone must be enough.
        EXPECT_NE(module.Probe(static_cast<IFile*>(nullptr), c.header.constData(), 4, ""), 0);
        TFile file(TFileName(path), kFileRead | kFileShareDefault);
        TFIO_FileProperties properties;
        ASSERT_EQ(module.GetFileProperties(&file, &properties, nullptr), 0);
        EXPECT_EQ(properties.channels, c.channels);
        EXPECT_EQ(properties.bits, c.bits);
        EXPECT_EQ(properties.exactLength, c.frames);
        EXPECT_EQ(properties.dataOffset, 2048);
        EXPECT_EQ(bool(properties.flags & kFioBigEndian), c.bigEndianSamples);
        EXPECT_EQ(module.GetFlags(&properties), c.bits == 16 ? 0x4A3u : 0x483u);
    }
    // Each header has one wrong field: version 1, three channels, a rate of 0, and format 2. The
    // module must throw for them, not return a code.
    for (const QByteArray& bad : {Header("fap ", 1, 44100, 0, 2, 1), Header("fap ", 1, 44100, 0, 3),
                                  Header(" paf", 1, 0, 0, 2), Header("fap ", 1, 44100, 2, 2)}) {
        const QString path = folder.Write("bad.paf", bad);
        TFile file(TFileName(path), kFileRead | kFileShareDefault);
        TFIO_FileProperties properties;
        try {
            module.GetFileProperties(&file, &properties, nullptr);
            ADD_FAILURE() << "accepted";
        } catch (const TException& e) {
            EXPECT_TRUE(e.message.contains("special Ensoniq Paris file format")) << e.message.toStdString();
        }
    }
    // The five words end at byte 24 and are all present in these 100 bytes, yet a header shorter
    // than 2048 is refused, with -1 and without an exception.
    const QString shortFile = folder.Write("short.paf", Header("fap ", 1, 44100, 0, 2).left(100));
    TFile file(TFileName(shortFile), kFileRead | kFileShareDefault);
    TFIO_FileProperties properties;
    EXPECT_EQ(module.GetFileProperties(&file, &properties, nullptr), -1);
}

TEST(ParisFormat, BigEndianBlocksAreReadWithTheirGroupsReversed)
{
    const TScratchFolder folder;
    // One mono block whose 4-byte groups are stored reversed.
    QByteArray block(32, '\0');
    const std::vector<int32_t> samples = Ramp(1, 10);
    // Sample j first goes to bytes 3j to 3j + 2, low byte first, as in a little-endian block;
    // bytes 30 and 31 stay zero.
    for (int j = 0; j < 10; ++j)
        for (int b = 0; b < 3; ++b)
            block[3 * j + b] = char(uint32_t(samples[size_t(j)]) >> (8 * b));
    // The groups do not line up with the samples: the first holds sample 0 and the low byte of
    // sample 1. A decoder that swapped each 3-byte sample on its own would fail here.
    for (int group = 0; group < 32; group += 4)
        std::reverse(block.begin() + group, block.begin() + group + 4);
    const QString path = folder.Write("big.paf", Header(" paf", 0, 48000, 1, 1) + block);
    const TDecoded decoded = DecodeThroughModule(path, 100);
    EXPECT_EQ(decoded.samples, samples);
}

TEST(ParisFormat, TheAudioFileLayerWritesAndReadsHeaders)
{
    const TScratchFolder folder;
    TSamplePattern pattern;
    pattern.channels.SetCount(2, false);
    pattern.sampleRate = 44100;
    pattern.sampleFormat = TSampleFormat(kFormatInt16);
    const QString path = folder.Path("layer.paf");
    int64_t count = 100;
    {
        TFile out(TFileName(path), kFileWrite | kFileCreate);
        Paf_WriteHeader(out, pattern, count);
    }
    // The argument goes in as a frame count and comes back as the file size: 2048 + 100 frames × 2
    // channels × 2 bytes = 2448.
    EXPECT_EQ(count, 2448);
    TFile in(TFileName(path), kFileRead | kFileShareDefault);
    TAudioFile file;
    Paf_ReadHeader(file, in, nullptr, 100);
    EXPECT_EQ(file.length, 100);
    EXPECT_EQ(file.dataOffset, 2048);
    EXPECT_EQ(file.pattern.channels.count, 2);
    EXPECT_EQ(file.pattern.sampleFormat.format, kFormatInt16);
    EXPECT_EQ(file.format.fileType, EFileType::Paris);
}

TEST(ParisFormat, AFileThatEndsInsideABlockReadsSilenceForTheMissingBytes)
{
    const TScratchFolder folder;
    const std::vector<int32_t> samples = Ramp(2, 10);
    const QByteArray whole = EncodeThroughModule(folder.Path("whole.paf"), 2, samples, 10);
    // 47 of the block's 64 bytes: all of channel 0 and five samples of channel 1; 47 × 10 ÷ 64 = 7 frames.
    const QString path = folder.Write("cut.paf", whole.left(2048 + 47));
    const TDecoded decoded = DecodeThroughModule(path, 100);
    ASSERT_EQ(decoded.samples.size(), 14u);
    // Channel 0 fills the first 32 bytes of the block, so it is complete. Frames 5 and 6 of
    // channel 1 would start at byte 32 + 15 = 47, where the file ends, and read as 0.
    for (int f = 0; f < 7; ++f) {
        EXPECT_EQ(decoded.samples[size_t(2 * f)], samples[size_t(2 * f)]);
        EXPECT_EQ(decoded.samples[size_t(2 * f + 1)], f < 5 ? samples[size_t(2 * f + 1)] : 0) << f;
    }
}
