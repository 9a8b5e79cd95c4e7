/*
 * Checks the functions that work on a list of RIFF chunks held as plain bytes, each chunk being an
 * id, a little-endian size, the payload and a pad byte after an odd size. The tests build lists,
 * search and change them, and compare exact bytes. The later ones cover the payloads inside: INFO
 * texts, bext and cart data, and the processing flags.
 */
#include "audio/formats/riff/riff_chunk_list.h"
#include "base/streams/tagged_stream.h"

#include <gtest/gtest.h>

namespace {

QByteArray Chunk(const char* id, const QByteArray& payload, const char* listType = nullptr)
{
    return MakeRiffChunk(payload, id, listType);
}

TEST(RiffChunkList, MakesChunksWithPadBytes)
{
    // The size field says 3 and leaves out the pad byte: 4 + 4 + 3 + 1 = 12 bytes. For a LIST the
    // type counts as payload, so the size below is 4 + 3 = 7.
    const QByteArray plain = Chunk("abcd", "xyz");
    EXPECT_EQ(plain, QByteArray("abcd\x03\0\0\0xyz\0", 12));
    const QByteArray list = Chunk("LIST", "xyz", "INFO");
    EXPECT_EQ(list, QByteArray("LIST\x07\0\0\0INFOxyz\0", 16));
}

TEST(RiffChunkList, FindsChunksAndRejectsDamagedLists)
{
    // The adtl list stands first, so a search that ignored the list type would return "labl".
    const QByteArray list = Chunk("LIST", "labl", "adtl") + Chunk("LIST", "text", "INFO") + Chunk("bext", "b");
    EXPECT_EQ(FindRiffChunk(list, "LIST", "INFO"), "text");
    EXPECT_EQ(FindRiffChunk(list, "bext"), "b");
    EXPECT_TRUE(FindRiffChunk(list, "cart").isEmpty());

    // An id with an unprintable byte, or a size of 64 with 12 bytes left, ends the search, so the
    // sound bext chunk behind it is not found.
    EXPECT_TRUE(FindRiffChunk(QByteArray("\x01xyz\x02\0\0\0ab", 10) + Chunk("bext", "b"), "bext").isEmpty());
    EXPECT_TRUE(FindRiffChunk(QByteArray("abcd\x40\0\0\0ab", 10) + Chunk("bext", "b"), "bext").isEmpty());

    // A chunk that claims more than the list holds ends every walk there.
    QByteArray cut = Chunk("abcd", "12") + QByteArray("bext\xFF\0\0\0b", 9);
    EXPECT_TRUE(FindRiffChunk(cut, "bext").isEmpty());
    EXPECT_TRUE(FindRiffChunkText(cut, "bext").isEmpty());
    // Setting a chunk still works on a damaged list; the new one ends up last.
    SetRiffChunk("new", cut, "bext");
    EXPECT_TRUE(cut.endsWith(Chunk("bext", "new")));
}

TEST(RiffChunkList, SetReplacesRemovesAndAppends)
{
    QByteArray list;
    SetRiffChunk("one", list, "abcd");
    EXPECT_EQ(list, Chunk("abcd", "one"));

    list = Chunk("aaaa", "1") + Chunk("id3 ", "old") + Chunk("bbbb", "2") + Chunk("aaaa", "3");
    // "ID3 " replaces "id3 " where it stood, so the two spellings count as one id, and the new
    // spelling is kept.
    SetRiffChunk("tag", list, "ID3 ");
    EXPECT_EQ(list, Chunk("aaaa", "1") + Chunk("ID3 ", "tag") + Chunk("bbbb", "2") + Chunk("aaaa", "3"));
    // An empty payload removes the chunk, here both that carry the id.
    SetRiffChunk({}, list, "aaaa");
    EXPECT_EQ(list, Chunk("ID3 ", "tag") + Chunk("bbbb", "2") + Chunk("aaaa", "3"));
}

TEST(RiffChunkList, InfoTextsRoundTrip)
{
    const TInfoMap map = {{"INAM", "Sixsix"}, {"IART", ""}, {"ICMT", "\xE2\x82\xAC uro"}};
    const QByteArray data = MakeInfoListData(map);
    // Entries come out sorted by id. This text is not ASCII, so it gets a UTF-8 mark: 3 bytes of
    // mark, 7 of text and a closing zero make 11. The plain title has no mark, 6 + 1 = 7 bytes,
    // and one pad byte.
    EXPECT_TRUE(data.startsWith(QByteArray("ICMT\x0B\0\0\0\xEF\xBB\xBF", 11)));
    EXPECT_TRUE(data.endsWith(QByteArray("INAM\x07\0\0\0Sixsix\0\0", 16)));
    EXPECT_FALSE(data.contains("IART"));

    TInfoMap back;
    // Without the mark the bytes are read as a one-byte encoding, so E9 becomes é.
    ParseInfoListData(data + QByteArray("ISFT\x04\0\0\0\xE9t\xE9\0", 12), back);
    EXPECT_EQ(back.at("INAM"), "Sixsix");
    EXPECT_EQ(back.at("ICMT"), "\xE2\x82\xAC uro");
    EXPECT_EQ(back.at("ISFT"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(back.count("IART"), 0u);
}

TEST(RiffChunkList, BextTimeReferenceAndHistory)
{
    QByteArray list;
    // A time of 0 is what a missing chunk already means, so nothing is added and the result is
    // false.
    EXPECT_FALSE(SetBextTimeReference(list, 0));
    EXPECT_TRUE(list.isEmpty());
    // The time is split into two 32-bit halves: 1 in the high one and 0x23456789 in the low one.
    EXPECT_TRUE(SetBextTimeReference(list, 0x123456789));
    const QByteArray bext = FindRiffChunk(list, "bext");
    ASSERT_EQ(bext.size(), kBextFixedSize);
    EXPECT_EQ(ReadLittleEndian32(bext.constData() + kBextTimeReferenceLow), 0x23456789u);
    EXPECT_EQ(ReadLittleEndian32(bext.constData() + kBextTimeReferenceHigh), 1u);
    EXPECT_EQ(uint8_t(bext[kBextVersion]), 2);
    const QByteArray before = list;
    EXPECT_FALSE(SetBextTimeReference(list, 0x123456789));
    EXPECT_EQ(list, before);

    const QByteArray withHistory = MakeBextChunkData(bext, "A=PCM,F=48000");
    // The history has 13 characters and is stored with one more byte, which reading it takes off
    // again.
    EXPECT_EQ(withHistory.size(), kBextFixedSize + 14);
    EXPECT_EQ(GetBextCodingHistory(withHistory), "A=PCM,F=48000");
    EXPECT_EQ(GetCartTagText(MakeCartChunkData({}, "tags")), "tags");
}

TEST(RiffChunkList, EditableMetaDataAndMaps)
{
    const QByteArray a = Chunk("LIST", "INAMx", "INFO") + Chunk("ID32", "tag") + Chunk("pgmk", "1");
    // The order differs from the first list, ID32 and "id3 " count as the same tag, and pgmk is
    // not compared, so both lists are equal.
    const QByteArray b = Chunk("id3 ", "tag") + Chunk("LIST", "INAMx", "INFO");
    const TEditableMetaData chunks = GetEditableMetaDataChunks(a);
    // There is an entry for each editable kind, present or not.
    ASSERT_EQ(chunks.size(), 8u);
    EXPECT_EQ(chunks.front().first, "INFO");
    EXPECT_EQ(chunks.back().first, "id3");
    EXPECT_TRUE(EqualEditableMetaData(a, b));
    EXPECT_FALSE(EqualEditableMetaData(a, b + Chunk("bext", "x")));

    TChunkMap map;
    AddRiffChunkToMap(map, Chunk("LIST", "x", "INFO"), {});
    AddRiffChunksToMap(map, {Chunk("LIST", "y", "INFO")}, "Markers");
    // Without a prefix the list type joins the key; with one, the key is the prefix, the index and
    // the id.
    EXPECT_EQ(map.count("LISTINFO"), 1u);
    EXPECT_EQ(map.count("Markers0LIST"), 1u);
}

TEST(RiffChunkList, MetaDataProcessChunk)
{
    EXPECT_EQ(ReadMetaDataProcessChunk({}), TMetaDataProcessFlags());
    TMetaDataProcessFlags flags;
    flags.generateMd5 = true;
    flags.generateCartMarkers = false;
    QByteArray list;
    SetRiffChunk(flags.ToByteArray(TMetaDataProcessFlags::kRootName, ETaggedEncoding::Binary), list,
                 kMetaDataProcessChunkId);
    EXPECT_EQ(ReadMetaDataProcessChunk(list), flags);
    // One changed byte near the end spoils the stored flags, and the reader falls back to the
    // defaults.
    list[list.size() - 3] = char(list[list.size() - 3] ^ 0x55);
    EXPECT_EQ(ReadMetaDataProcessChunk(list), TMetaDataProcessFlags());
}

} // namespace
