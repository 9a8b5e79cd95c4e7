/*
 * Tests the writer and reader for binary data and the memory streams. What the writer produces is
 * first compared with known bytes and then read back in the same order. The remaining tests deal
 * with the limits: reads beyond the end, sizes that overflow, growth in fixed steps and lines
 * longer than allowed.
 */
#include "base/streams/byte_reader.h"
#include "base/streams/byte_writer.h"
#include "base/streams/memory_stream.h"
#include "support/printers.h"

#include <gtest/gtest.h>

TEST(ByteStreams, NumbersHaveTheirKnownBytesInBothOrders)
{
    const std::pair<EByteOrder, const char*> cases[] = {
        {EByteOrder::Little, "3412 feffff 78563412 0807060504030201 0000803f 00000000000004c0"},
        {EByteOrder::Big, "1234 fffffe 12345678 0102030405060708 3f800000 c004000000000000"},
    };
    for (const auto& [order, hex] : cases) {
        TByteWriter writer(order);
        writer.WriteU16(0x1234);
        writer.WriteI24(-2);
        // A placeholder at offset 5, behind the 2 and 3 bytes before it. PatchU32 fills it in once
        // the following number has been written, and must not move the write position.
        writer.WriteU32(0);
        writer.WriteU64(0x0102030405060708);
        writer.PatchU32(5, 0x12345678);
        writer.WriteFloat(1);
        writer.WriteDouble(-2.5);
        EXPECT_EQ(writer.Bytes(), QByteArray::fromHex(hex));

        TByteReader reader(writer.Bytes(), order);
        EXPECT_EQ(reader.ReadU16(), 0x1234);
        // The three bytes have to be extended by their sign; otherwise 0xfffffe would come back as
        // 16777214.
        EXPECT_EQ(reader.ReadI24(), -2);
        EXPECT_EQ(reader.ReadU32(), 0x12345678u);
        EXPECT_EQ(reader.ReadU64(), 0x0102030405060708u);
        EXPECT_EQ(reader.ReadFloat(), 1);
        EXPECT_EQ(reader.ReadDouble(), -2.5);
        EXPECT_TRUE(reader.Ok() && reader.AtEnd());
    }
}

TEST(ByteStreams, TextsAndPadding)
{
    TByteWriter writer;
    writer.WriteText("fmt ");
    writer.WriteFixedText("ab", 3);
    writer.WriteFixedText("cdef", 2);
    writer.Align(4);
    writer.WriteTerminatedText("gh");
    // The length is given because the text contains zeros. "ab" is padded to 3 bytes, "cdef" is
    // cut to 2 without a terminator, and Align fills up from 9 to 12.
    EXPECT_EQ(writer.Bytes(), QByteArray("fmt ab\0cd\0\0\0gh\0", 15));

    TByteReader reader(writer.Bytes());
    // A mismatch neither moves the reader nor makes it fail, so several marks can be tried in
    // turn.
    EXPECT_FALSE(reader.SkipIf("data"));
    EXPECT_TRUE(reader.SkipIf("fmt "));
    EXPECT_EQ(reader.ReadFixedText(3), "ab");
    EXPECT_EQ(reader.ReadFixedText(2), "cd");
    reader.Align(4);
    EXPECT_EQ(reader.ReadTerminatedText(), "gh");
    // The data ends at 15 and the next multiple of 4 is 16. Missing padding at the very end is no
    // error.
    reader.Align(4);
    EXPECT_TRUE(reader.Ok() && reader.AtEnd());
}

TEST(ByteStreams, WhatDoesNotFitFailsTheReaderForGood)
{
    // Each case asks for more than the 3 bytes left after the first skip. Two of them would slip
    // through a careless check: 1 + UINT64_MAX wraps to 0, and so does 4 times 2 to the power of
    // 62.
    void (*const overruns[])(TByteReader&) = {
        [](TByteReader& reader) { EXPECT_EQ(reader.ReadU32(), 0u); },
        [](TByteReader& reader) { EXPECT_FALSE(reader.Skip(UINT64_MAX)); },
        [](TByteReader& reader) { EXPECT_FALSE(reader.Seek(5)); },
        [](TByteReader& reader) { EXPECT_FALSE(reader.Require(uint64_t(1) << 62, 4)); },
        [](TByteReader& reader) { EXPECT_FALSE(reader.ReadBlock(4).Ok()); },
        [](TByteReader& reader) { EXPECT_TRUE(reader.ReadTerminatedText().isEmpty()); },
    };
    for (const auto overrun : overruns) {
        TByteReader reader("abcd", 4);
        reader.Skip(1);
        overrun(reader);
        // A failure is permanent: even going back to the start is refused, and further reads give
        // 0.
        EXPECT_FALSE(reader.Seek(0));
        EXPECT_EQ(reader.ReadU8(), 0);
        EXPECT_TRUE(reader.AtEnd());
    }

    TByteReader outer("abcd", 4);
    TByteReader block = outer.ReadBlock(2);
    EXPECT_EQ(block.ReadU24(), 0u);
    // The block fails on its own, and the outer reader goes on right behind the two bytes it
    // handed out.
    EXPECT_EQ(outer.ReadU8(), 'c');
}

TEST(MemoryStream, GrowsByItsStepAndAppendsWholeBlocks)
{
    TOutputMemoryStream stream(2048);
    EXPECT_EQ(stream.Write("abc", 3), 3u);
    // The new block starts at the next multiple of the step, so the 3 bytes written before are
    // first filled up to 2048. The "x" then goes to the start of that block.
    EXPECT_EQ(stream.AppendZeroed(2048), 2048u);
    stream.WriteText("x");
    stream.Seek(1);
    // Writing further back replaces a byte in place and doesn't shorten the stream.
    stream.WriteText("B");
    EXPECT_EQ(stream.ToByteArray(), QByteArray("aBc").leftJustified(2048, 0) + QByteArray("x").leftJustified(2048, 0));
}

TEST(MemoryStream, LinesEndAtAnyTerminatorTheLimitOrTheEnd)
{
    TInputMemoryStream stream("ab\r\nc\rd\nefg", 11);
    TAString line;
    bool end = false;
    // The pair "\r\n" counts as one line end. With the limit 1, "efg" is split, and its rest comes
    // with the next call.
    for (const auto& [limit, expected] : {std::pair{9, "ab"}, {9, "c"}, {9, "d"}, {1, "e"}, {9, "fg"}}) {
        EXPECT_FALSE(end);
        stream.ReadLine(line, limit, &end);
        EXPECT_EQ(line, expected);
    }
    EXPECT_TRUE(end);

    const char16_t units[] = u"\u00e9t\u00e9\r\nlong";
    TInputMemoryStream wide(units, sizeof units);
    TWString wideLine;
    wide.ReadWideLine(wideLine, 100, nullptr);
    EXPECT_EQ(wideLine, u"\u00e9t\u00e9");
    char16_t room[3];
    // Only two characters and the terminator fit, yet the rest of the string is consumed too: the
    // result equals the size of the whole stream.
    EXPECT_EQ(wide.ReadWideCString(room, 3), sizeof units);
    EXPECT_EQ(TWString(room), u"lo");
}
