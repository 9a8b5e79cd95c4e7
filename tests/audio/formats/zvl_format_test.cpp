/*
 * Tests the ZVL decoder without sample files, by means of an encoder written here. EncodeStream
 * turns samples into a bit stream, MakeFile puts the 68-byte header and the chunks around it, and
 * ReadFile runs the result through the module's functions and returns plain integers to compare.
 * The encoder has to keep the same sample history and the same changing Rice parameter as the
 * decoder, because the stream holds nothing but differences from a prediction; a change on one
 * side needs the same change on the other. Since it borrows the decoder's TZvlRiceWindow, that
 * class has a test of its own with worked-out values.
 */
#include "audio/files/registry/built_in_formats.h"
#include "audio/files/registry/fio_plugin.h"
#include "audio/formats/zvl/zvl_decoder.h"
#include "audio/formats/zvl/zvl_format.h"
#include "base/files/file.h"
#include "support/environment.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Index 0 must deliver the one format of this module and index 1 must report that there are no
// more.
FIO_TPluginInfo ZvlModule()
{
    FIO_TPluginInfo record;
    EXPECT_EQ(Zvl_InitPlugin(0, &GetFioHostInfo(), &record), 1);
    EXPECT_EQ(Zvl_InitPlugin(1, &GetFioHostInfo(), &record), 0);
    return record;
}

/// Writes fields least significant bit first, as the decoder reads them.
struct TBitWriter {
    std::vector<uint8_t> bytes;
    // Position of the next bit, counted from the start of the stream; bit / 8 gives the byte and
    // bit % 8 the place in it.
    int64_t bit = 0;

    // A field may cross bytes. Put(5, 3) at position 6 sets bit 6, leaves bit 7 clear and sets bit
    // 0 of the next byte. New bytes start as zero, so clear bits just move the position on.
    void Put(uint32_t value, int n)
    {
        for (int i = 0; i < n; ++i, ++bit) {
            if (bit / 8 >= int64_t(bytes.size()))
                bytes.push_back(0);
            if ((value >> i) & 1)
                bytes[size_t(bit / 8)] |= uint8_t(1 << (bit % 8));
        }
    }
    // Writes the quotient as that many zero bits, a one to end them, the k low bits, and for
    // signed values a sign bit. With k = 8, -300 has the magnitude 300 = 1 * 256 + 44, giving 0,
    // 1, 44 in eight bits and a 1 for the sign, 11 bits in all.
    void Rice(int32_t value, int k, bool isSigned)
    {
        // Negating in 64 bits keeps the lowest int32 value from overflowing.
        const uint32_t magnitude = isSigned && value < 0 ? uint32_t(-int64_t(value)) : uint32_t(value);
        for (uint32_t q = magnitude >> k; q > 0; --q)
            Put(0, 1);
        Put(1, 1);
        Put(magnitude & ((1u << k) - 1), k);
        if (isSigned)
            Put(value < 0, 1);
    }
    // Moves up to the next byte boundary: 13 becomes 16, and 16 stays. The bits skipped are zero.
    void Align() { bit = (bit + 7) / 8 * 8; }
};

/// How one block is coded; the test's encoder mirrors the decoder's history to find the residuals.
struct TBlockCoding {
    int mode = 1;   ///< One of 0, 1, 2, 3, 11.
    int method = 1; ///< 0 zero, 1 Rice, 2 adaptive Rice, 3 raw.
    // Codes the second channel as its difference from the first.
    bool difference = false;
    // Drops the low eight bits before coding, which is lossless if the samples are multiples of
    // 256.
    bool shift = false;
};

constexpr int kRice = 8;
// Width of a raw residual in two's complement, which limits it to -67108864 up to 67108863.
constexpr int kRawWidth = 27;

// What the predictors remember of one signal: the last four values, newest first, and the
// correction term of mode 2.
struct TRow {
    int32_t h[4] = {};
    int32_t e = 0;
    // The comma operator works from left to right, so the oldest value is overwritten first. In
    // the opposite order the new value would fill all four places.
    void Push(int32_t v) { h[3] = h[2], h[2] = h[1], h[1] = h[0], h[0] = v; }
};

/// The stream of the samples (interleaved), coded block by block with the codings in turn.
std::vector<uint8_t> EncodeStream(const std::vector<int32_t>& samples, int channels, int blockLength,
                                  const std::vector<TBlockCoding>& codings)
{
    TBitWriter out;
    // Row 0 follows the first channel, row 1 the second and row 2 their difference. They live
    // outside the loop because the history continues from block to block.
    TRow rows[3];
    const int64_t frames = int64_t(samples.size()) / channels;
    int block = 0;
    for (int64_t start = 0; start < frames; start += blockLength, ++block) {
        const TBlockCoding& coding = codings[size_t(block) % codings.size()];
        // Each block starts on a whole byte.
        out.Align();
        out.Put(0, 1);
        out.Put(coding.difference, 1);
        out.Put(coding.shift, 1);
        // The Rice parameters and their windows start afresh in each block, unlike the sample
        // history.
        int k[2] = {kRice, kRice};
        TZvlRiceWindow windows[2];
        // Each channel announces its mode, its method and, where the method has one, its
        // parameter. The parameters have Rice codes of their own: 27 with k = 4 is 0, 1 and 11 in
        // four bits.
        for (int c = 0; c < channels; ++c) {
            out.Rice(coding.mode, 5, false);
            out.Rice(coding.method, 3, false);
            if (coding.method == 1 || coding.method == 2)
                out.Rice(kRice, 4, false);
            else if (coding.method == 3)
                out.Rice(kRawWidth, 4, false);
        }
        // The correction term of mode 2 does not carry over between blocks.
        for (TRow& row : rows)
            row.e = 0;
        // The last block can be shorter than the rest; the decoder knows this from the frame count
        // in the file header.
        const int64_t end = std::min<int64_t>(frames, start + blockLength);
        for (int64_t f = start; f < end; ++f) {
            const int32_t out0 = samples[size_t(f * channels)];
            const int32_t out1 = channels > 1 ? samples[size_t(f * channels + 1)] : 0;
            // The second channel's value is always taken relative to the unshifted first channel;
            // any shift comes afterwards.
            const int32_t coded[2] = {out0, coding.difference ? out1 - out0 : out1};
            for (int c = 0; c < channels; ++c) {
                if (coding.method == 0)
                    continue;
                TRow& row = rows[c == 0 ? 0 : coding.difference ? 2 : 1];
                const int32_t v = coding.shift ? coded[c] >> 8 : coded[c];
                int32_t prediction = 0;
                switch (coding.mode) {
                case 1: prediction = row.h[0]; break;
                case 2: prediction = row.h[0] + row.e; break;
                case 3: prediction = 2 * row.h[0] - row.h[1]; break;
                // This division rounds toward zero, so a sum of -3 gives -1 where a right shift
                // would give -2. Such a difference from the decoder would change the residual.
                case 11: prediction = (row.h[0] + row.h[1]) / 2; break;
                default: break;
                }
                const int32_t r = v - prediction;
                // Half of the last residual corrects the next prediction. If 100 was predicted and
                // 110 came, the residual is 10, and the next prediction is 110 + 5 = 115.
                if (coding.mode == 2)
                    row.e = r / 2;
                if (coding.method == 3)
                    out.Put(uint32_t(r), kRawWidth);
                else
                    out.Rice(r, k[c], true);
                // The parameter changes after the residual is written, because the decoder can
                // only adapt to a residual it has already read.
                if (coding.method == 2)
                    k[c] = windows[c].Adapt(r);
            }
            // The history takes what the decoder will output, and for method 0 that is silence in
            // both channels whatever the input was.
            const int32_t c0 = coding.method == 0 ? 0 : out0;
            const int32_t c1 = coding.method == 0 ? (coding.difference ? c0 : 0) : out1;
            rows[0].Push(coding.shift ? c0 >> 8 : c0);
            rows[1].Push(coding.shift ? c1 >> 8 : c1);
            // All three rows advance in each frame, including the one this block does not use,
            // since the next block may switch the difference on or off.
            rows[2].Push(coding.shift ? (c1 - c0) >> 8 : c1 - c0);
        }
    }
    return out.bytes;
}

struct TZvlFile {
    int channels = 1;
    int bits = 16;
    int blockLength = 100;
    int64_t frames = 0;
    std::vector<uint8_t> stream;
    QByteArray chunksBefore; ///< Whole chunks between the header and the data chunk.
    QByteArray trailing;
};

QByteArray MakeFile(const TZvlFile& zvl)
{
    QByteArray file(68, '\0');
    std::memcpy(file.data(), "ZVL ", 4);
    file[10] = char(zvl.bits);
    file[11] = char(zvl.channels);
    qToLittleEndian<int32_t>(44100, file.data() + 12);
    qToLittleEndian<int32_t>(zvl.blockLength, file.data() + 16);
    qToLittleEndian<int64_t>(zvl.frames, file.data() + 24);
    qToLittleEndian<uint32_t>(uint32_t(zvl.stream.size()), file.data() + 32);
    // Recognisable text in the last 12 header bytes, so a test can find them at the front of the
    // metadata block.
    file.replace(56, 12, "twelve bytes");
    file += zvl.chunksBefore;
    // The size in the data chunk stays zero; the length of the stream is given in the header at
    // byte 32.
    file += QByteArray("data\0\0\0\0", 8);
    file += QByteArray(reinterpret_cast<const char*>(zvl.stream.data()), int(zvl.stream.size()));
    // An odd stream gets a padding byte, which does not belong to the bytes that follow it.
    if (zvl.stream.size() % 2)
        file += '\0';
    file += zvl.trailing;
    return file;
}

struct TRead {
    int32_t result = -1;
    TFIO_FileProperties properties;
    std::vector<int32_t> samples;
    // Set when no decoder could be made or Decode returned a negative value; samples that arrived
    // before that are kept.
    bool failed = false;
};

/// Opens the file through the module and decodes it in requests of `request` frames.
TRead ReadFile(const QString& path, int32_t request)
{
    const FIO_TPluginInfo module = ZvlModule();
    TRead read;
    TFile file(TFileName(path), kFileRead | kFileShareDefault);
    const TFIO_ReadRequest ask;
    read.result = module.GetFileProperties(&file, &read.properties, &ask);
    if (read.result != 0)
        return read;
    void* decoder = module.InitDecoding(&file, &read.properties, EFioDecodeMode::File, &file);
    if (!decoder) {
        read.failed = true;
        return read;
    }
    const int width = read.properties.bits / 8;
    std::vector<char> block(size_t(request) * size_t(read.properties.channels) * size_t(width));
    for (;;) {
        // Reset to an impossible value before each call, so the check below proves that Decode
        // reports progress every time, even at the end.
        double progress = -1;
        const int32_t frames = module.Decode(decoder, block.data(), request, &progress, 0);
        EXPECT_GE(progress, 0.0);
        if (frames < 0)
            read.failed = true;
        if (frames <= 0)
            break;
        const auto* in = reinterpret_cast<const uint8_t*>(block.data());
        for (int i = 0; i < frames * read.properties.channels; ++i, in += width) {
            int32_t value = 0;
            // 8-bit output is unsigned with its centre at 128. Flipping the top bit makes it
            // signed: 0x00 becomes -128 and 0xFF becomes 127.
            if (width == 1)
                value = int8_t(in[0] ^ 0x80);
            else if (width == 2)
                value = int16_t(in[0] | in[1] << 8);
            else
                value = int32_t(uint32_t(in[0] | in[1] << 8 | in[2] << 16) << 8) >> 8;
            read.samples.push_back(value);
        }
    }
    // Ending must succeed after a failed decode as well.
    EXPECT_EQ(module.EndDecoding(decoder), 0);
    return read;
}

// Rounds to whole multiples of the given step, so that a shifted block loses nothing: 30000 with a
// step of 256 peaks at 117 * 256 = 29952. The channels differ in frequency, which makes swapped
// channels show.
std::vector<int32_t> Tone(int channels, int64_t frames, int32_t amplitude, int32_t multiple)
{
    std::vector<int32_t> samples;
    for (int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            const double phase = double(f) * (0.031 + 0.017 * c);
            samples.push_back(int32_t(std::lround(amplitude * std::sin(phase) / multiple)) * multiple);
        }
    return samples;
}

} // namespace

TEST(ZvlFormat, TheRecordAndTheRegistryKnowTheFormat)
{
    const FIO_TPluginInfo module = ZvlModule();
    EXPECT_EQ(module.flags, 0x3081u);
    EXPECT_EQ(module.name, "Verdane (ZVL)");
    EXPECT_EQ(module.description, "Lossless Compressed Audio Format");
    EXPECT_FALSE(module.InitEncoding);
    // The content decides, not the extension: the right four bytes are accepted as wav, and a
    // wrong fourth byte is refused in spite of zvl.
    EXPECT_NE(module.Probe(static_cast<IFile*>(nullptr), "ZVL \x01", 5, "wav"), 0);
    EXPECT_EQ(module.Probe(static_cast<IFile*>(nullptr), "ZVLX", 4, "zvl"), 0);
    TFIO_FileProperties properties;
    for (const auto& [bits, flags] : {std::pair{8, 0x3083u}, {16, 0x3083u}, {24, 0x3083u}, {32, 0x3003u}}) {
        properties.bits = bits;
        EXPECT_EQ(module.GetFlags(&properties), flags) << bits;
    }
    // An unsupported channel count is answered with 0 and replaced by one that works, so asking
    // again with the corrected value gives 1.
    int32_t channels = 6;
    EXPECT_EQ(module.EncoderCan(nullptr, &channels), 0);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(module.EncoderCan(nullptr, &channels), 1);
    const std::vector<TFioInitFunction> builtIn = GetBuiltInFormats();
    // The format must stay last in the list of built-in ones.
    EXPECT_EQ(builtIn.back(), &Zvl_InitPlugin);
}

TEST(ZvlFormat, FilesDecodeToTheirSamplesHoweverTheyAreRequested)
{
    const TScratchFolder folder;
    struct TCase {
        int channels, bits;
        int32_t amplitude, multiple;
        std::vector<TBlockCoding> codings;
    };
    // The codings rotate over the eleven blocks of a file, so histories are handed from one mode
    // and method to another. The shifted codings belong to the row whose samples are multiples of
    // 256.
    const std::vector<TCase> cases = {
        {1, 16, 20000, 1, {{1, 1}, {2, 2}, {3, 3}, {11, 1}, {0, 1}}},
        {2, 24, 4000000, 1, {{1, 3, true}, {2, 1, false}, {3, 2, true}, {11, 3, false}}},
        {2, 16, 30000, 256, {{1, 1, true, true}, {2, 3, false, true}, {3, 1, true}}},
        {1, 8, 127, 1, {{1, 3}, {0, 2}}},
    };
    for (const TCase& c : cases) {
        TZvlFile zvl;
        zvl.channels = c.channels;
        zvl.bits = c.bits;
        zvl.frames = 1050; // The last block is short.
        std::vector<int32_t> samples = Tone(c.channels, zvl.frames, c.amplitude, c.multiple);
        // The tone stays within 127, so the lowest 8-bit value, -128, is put in by hand.
        if (c.bits == 8)
            samples[0] = -128, samples[1] = 127;
        zvl.stream = EncodeStream(samples, c.channels, zvl.blockLength, c.codings);
        const QString path = folder.Write("tone.zvl", MakeFile(zvl));
        // Request sizes of a single frame, one that does not divide the block length of 100, and
        // one larger than the whole file must all give the same samples.
        for (const int32_t request : {1, 77, 4096}) {
            const TRead read = ReadFile(path, request);
            ASSERT_EQ(read.result, 0);
            EXPECT_FALSE(read.failed);
            EXPECT_EQ(read.properties.channels, c.channels);
            EXPECT_EQ(read.properties.sampleRate, 44100);
            EXPECT_EQ(read.properties.exactLength, 1050);
            EXPECT_EQ(read.samples, samples) << c.channels << ' ' << c.bits << ' ' << request;
        }
    }
}

TEST(ZvlFormat, SilentBlocksAndTheDifferenceRow)
{
    // Method 0 reads no residual: channel 0 is silent, and with the difference row channel 1 repeats it.
    const TScratchFolder folder;
    TZvlFile zvl;
    zvl.channels = 2;
    zvl.frames = 250;
    const std::vector<int32_t> silence(500, 0);
    zvl.stream = EncodeStream(silence, 2, zvl.blockLength, {{1, 0, true}, {3, 0, false}});
    // Each of the three blocks needs 3 flag bits and 10 bits per channel, 23 in all, so the stream
    // takes 9 bytes.
    EXPECT_LE(zvl.stream.size(), 12u);
    const QString path = folder.Write("quiet.zvl", MakeFile(zvl));
    const TRead read = ReadFile(path, 64);
    EXPECT_FALSE(read.failed);
    EXPECT_EQ(read.samples, silence);
}

TEST(ZvlFormat, ChunksBeforeTheDataAndBytesBehindIt)
{
    const TScratchFolder folder;
    for (const bool withTrailing : {false, true}) {
        TZvlFile zvl;
        zvl.frames = 10;
        // The block header takes 19 bits and the ten raw residuals 270. These 289 bits fill 37
        // bytes, an odd number, as the next line requires.
        zvl.stream = EncodeStream(std::vector<int32_t>(10, 5), 1, 100, {{0, 3}});
        ASSERT_EQ(zvl.stream.size() % 2, 1u) << "the padding byte is covered";
        // The three-byte chunk is followed directly by the next one, so chunks before the data
        // carry no padding. Together they take 11 + 8 = 19 bytes.
        zvl.chunksBefore = QByteArray("abcd\x03\0\0\0xyz", 11) + QByteArray("efgh\0\0\0\0", 8);
        if (withTrailing)
            zvl.trailing = "tail";
        const QByteArray bytes = MakeFile(zvl);
        const QString path = folder.Write("chunks.zvl", bytes);
        const TRead read = ReadFile(path, 100);
        ASSERT_EQ(read.result, 0);
        EXPECT_EQ(read.properties.dataOffset, 68 + 19 + 8);
        EXPECT_EQ(read.properties.metadataBlock, bytes.mid(56, 12 + 19 + 8));
        // The trailing block starts after the padding byte, and is empty if nothing else follows.
        EXPECT_EQ(read.properties.blocks[0], withTrailing ? QByteArray("tail") : QByteArray());
        EXPECT_EQ(read.samples, std::vector<int32_t>(10, 5));
    }
}

TEST(ZvlFormat, TruncatedAndDamagedFilesAreRefusedOrEndEarly)
{
    const TScratchFolder folder;
    TZvlFile zvl;
    zvl.frames = 3000;
    const std::vector<int32_t> samples = Tone(1, zvl.frames, 20000, 1);
    zvl.stream = EncodeStream(samples, 1, 100, {{1, 1}});
    const QByteArray whole = MakeFile(zvl);
    // The header announces more data than the file has: the frames that are there come out, then a failure.
    const QString cut = folder.Write("cut.zvl", whole.left(whole.size() / 2));
    const TRead read = ReadFile(cut, 256);
    // Opening still succeeds, because the headers are complete; the shortage appears during
    // decoding.
    ASSERT_EQ(read.result, 0);
    EXPECT_TRUE(read.failed);
    ASSERT_GT(read.samples.size(), 1000u);
    ASSERT_LT(read.samples.size(), samples.size());
    EXPECT_TRUE(std::equal(read.samples.begin(), read.samples.end(), samples.begin()));

    // Headers that no decoder can follow, and chunk lists that lead nowhere.
    const auto damaged = [&](int offset, QByteArray bytes) {
        QByteArray file = whole;
        file.replace(offset, bytes.size(), bytes);
        return file;
    };
    // The damaged files below each break one field. F0 FF FF FF is -16 as a signed length, F0 FF
    // FF 7F is 2147483632, and 40 bytes are too few for the 68-byte header.
    QByteArray zeroBlock(4, '\0');
    const std::vector<QByteArray> files = {
        damaged(16, zeroBlock),                             // a block of no frames
        damaged(11, QByteArray(1, '\x05')),                 // five channels
        damaged(10, QByteArray(1, '\x0C')),                 // twelve bits
        damaged(68, QByteArray("abcd\xF0\xFF\xFF\xFF", 8)), // a chunk of negative length
        damaged(68, QByteArray("abcd\xF0\xFF\xFF\x7F", 8)), // a chunk beyond the end
        whole.left(40),
    };
    for (size_t i = 0; i < files.size(); ++i) {
        const QString path = folder.Write("bad.zvl", files[i]);
        EXPECT_EQ(ReadFile(path, 256).result, -1) << i;
    }
}

TEST(ZvlFormat, TheRiceParameterFollowsTheMeanOfTheLastThreeResiduals)
{
    struct TCase {
        std::vector<int32_t> residuals;
        int32_t k;
    };
    // The expected value is the whole part of the base-2 logarithm of the mean magnitude in the
    // first three rows: 1, 2, 3 have the mean 2 and give 1, 100 gives 6, and 7 gives 2. The last
    // row adds up to 3221225472, more than an int32 holds, and expects 29.
    for (const TCase& c : {TCase{{0, 1, 2, 3}, 1}, TCase{{100, -100, 100}, 6}, TCase{{-5, 7, 9}, 2},
                           TCase{{1 << 30, 1 << 30, 1 << 30}, 29}}) {
        TZvlRiceWindow window;
        window.Reset();
        int32_t k = 0;
        for (const int32_t r : c.residuals)
            k = window.Adapt(r);
        EXPECT_EQ(k, c.k);
    }
}
