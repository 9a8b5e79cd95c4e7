/*
 * The tests build wave format blocks byte by byte and check three steps: whether a block is
 * accepted for direct use, how it turns into a sample pattern, and how a pattern turns back into a
 * block. The first step is stricter than the second, so a block may be refused in one test and
 * converted in the next. The last test joins both directions by reading a block it has just
 * produced.
 */
#include "audio/formats/riff/riff_chunk_list.h"
#include "audio/formats/wav/wave_file_info.h"
#include "audio/formats/wav/wave_format.h"
#include "audio/values/channels/channel_layouts.h"
#include "base/core/exception.h"
#include "base/file_names/file_name.h"

#include <gtest/gtest.h>

namespace {

// Lays out a block of 20 bytes, or 40 for the extensible tag 0xFFFE. The byte rate and block size
// stay 0, so no test here may depend on them. The value at offset 18 has a meaning of its own for
// each tag: valid bits for 0xFFFE, the layer for 0x50.
QByteArray Block(uint16_t tag, int channels, int bits, uint32_t mask = 0, uint8_t guidTag = 1, uint16_t extra = 0)
{
    QByteArray block(tag == 0xFFFE ? 40 : 20, '\0');
    WriteLittleEndian16(block.data(), tag);
    WriteLittleEndian16(block.data() + 2, uint16_t(channels));
    WriteLittleEndian32(block.data() + 4, 44100);
    WriteLittleEndian16(block.data() + 14, uint16_t(bits));
    WriteLittleEndian16(block.data() + 18, extra);
    if (tag == 0xFFFE) {
        // An extensible block has 22 bytes after the first 18, which gives the 40. The real format
        // tag is the first byte of the GUID; the remaining bytes are fixed.
        WriteLittleEndian16(block.data() + 16, 22);
        WriteLittleEndian32(block.data() + 20, mask);
        const uint8_t guid[16] = {guidTag, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
        std::memcpy(block.data() + 24, guid, 16);
    }
    return block;
}

TEST(WaveFormat, SupportedBlocks)
{
    struct {
        QByteArray block;
        bool supported;
    } rows[] = {
        {Block(1, 2, 16), true},          {Block(1, 2, 12), false},        {Block(1, 2, 28), false},
        {Block(3, 2, 64), true},          {Block(3, 2, 16), false},        {Block(7, 1, 8), true},
        {Block(0x55, 2, 0), false},       {Block(0xFFFE, 2, 24, 3), true}, {Block(0xFFFE, 2, 24, 3, 9), false},
        {QByteArray("\x01\0", 2), false},
    };
    for (const auto& row : rows) {
        // Starting at -1 makes the check below meaningful: for a refused block the call must
        // itself write 0, as an untouched value would count as non-zero.
        int bits = -1;
        EXPECT_EQ(IsSupportedWaveFormat(row.block, &bits), row.supported) << row.block.toHex().data();
        EXPECT_EQ(bits != 0, row.supported);
    }
}

TEST(WaveFormat, BlocksBecomePatterns)
{
    // A mask of 0 in a row means that the mask is not compared. 12 and 28 bits, refused above, are
    // widened here to 16 and 32, and 20 valid bits in a 24-bit container stay 24. Six channels
    // without a mask get the lowest six bits, 0x3F.
    struct {
        QByteArray block;
        uint32_t word;
        int channels;
        uint64_t mask;
        EFileType encoding;
    } rows[] = {
        {Block(1, 2, 12), kFormatInt16, 2, 3, EFileType::Wav},
        {Block(1, 2, 28), kFormatInt32, 2, 3, EFileType::Wav},
        {Block(0xFFFE, 2, 24, 3, 1, 20), kFormatInt24, 2, 3, EFileType::Wav},
        {Block(0xFFFE, 6, 16, 0), kFormatInt16, 6, 0x3F, EFileType::Wav},
        {Block(0xFFFE, 24, 32, 3, 3), kFormatFloat32, 24, 0, EFileType::Wav},
        {Block(0x50, 2, 0, 0, 0, 2), kFormatInt16, 2, 3, EFileType::Mp2},
        {Block(6, 1, 8), kFormatALaw, 1, 1, EFileType::ALaw},
    };
    for (const auto& row : rows) {
        TWaveFileInfo info;
        WaveFormatToSamplePattern(row.block, info, TFileName("x.wav"));
        EXPECT_EQ(info.pattern.sampleFormat.format, row.word) << row.block.toHex().data();
        EXPECT_EQ(info.pattern.channels.count, row.channels);
        if (row.mask)
            EXPECT_EQ(info.pattern.channels.mask, row.mask);
        EXPECT_EQ(info.encodingType, row.encoding);
    }
    // The mask of 3 names two speakers for 24 channels, so it cannot describe them, and the layout
    // is chosen by the channel count.
    TWaveFileInfo info;
    WaveFormatToSamplePattern(Block(0xFFFE, 24, 32, 3, 3), info, TFileName("x.wav"));
    EXPECT_EQ(info.pattern.channels.layout, EChannelLayout::Surround22_2);
    // These must throw: layer 3 under the tag that gave Mp2 for layer 2, a sample width of 0 bits,
    // and 65 channels.
    for (const QByteArray& bad : {Block(0x50, 2, 0, 0, 0, 3), Block(1, 2, 0), Block(1, 65, 16)})
        EXPECT_THROW(WaveFormatToSamplePattern(bad, info, TFileName("x.wav")), TException);
}

// The block grows with what it has to express: 16 bytes for stereo integers, 18 for floats, 40
// once a speaker layout must be stored.
TEST(WaveFormat, PatternsBecomeBlocks)
{
    TSamplePattern pattern = kDefaultSamplePattern;
    pattern.sampleFormat = TSampleFormat(kFormatInt24);
    QByteArray block = SamplePatternToWaveFormat(pattern, false);
    ASSERT_EQ(block.size(), 16);
    EXPECT_EQ(int(block[0]), 1);
    // Offset 12 holds the bytes in a frame, 2 channels * 3 bytes = 6.
    EXPECT_EQ(int(block[12]), 6);

    pattern.sampleFormat = TSampleFormat(kFormatFloat32);
    block = SamplePatternToWaveFormat(pattern, false);
    ASSERT_EQ(block.size(), 18);
    EXPECT_EQ(int(block[0]), 3);
    // The two bytes that floats add hold the size of an extension, which is empty here.
    EXPECT_EQ(int(block[16]), 0);

    // The float format from the step above stays set, so the round trip has to recover it through
    // the GUID along with the layout.
    pattern.channels = TChannelConfig::OfLayout(EChannelLayout::Surround5_1);
    block = SamplePatternToWaveFormat(pattern, false);
    ASSERT_EQ(block.size(), 40);
    EXPECT_EQ(ReadLittleEndian32(block.constData() + 20), WaveMaskOfLayout(EChannelLayout::Surround5_1));
    TWaveFileInfo info;
    WaveFormatToSamplePattern(block, info, TFileName("x.wav"));
    EXPECT_EQ(info.pattern.channels.layout, EChannelLayout::Surround5_1);
    EXPECT_EQ(info.pattern.sampleFormat.format, kFormatFloat32);
}

} // namespace
