/*
 * Exercises the tagged streams in their Raw, Binary and Xml encodings, from single bytes to
 * damaged documents. A hand-computed binary document, kFixture, fixes the layout and is used again
 * for defaults, the other byte order and broken links. The generic function Fields both writes and
 * reads a record, so both sides use the same tags in the same order, which Raw depends on. The
 * damage tests go mostly through IsAccepted, which also checks that a refused document leaves the
 * record untouched.
 */
#include "base/core/exception.h"
#include "base/streams/byte_writer.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "base/streams/window_state_record.h"
#include "support/printers.h"

#include <QDateTime>
#include <QRect>
#include <QVariant>
#include <QtEndian>

#include <gtest/gtest.h>
#include <random>
#include <zlib.h>

namespace {

using enum ETaggedEncoding;

/// Puts the right size and checksum on a document, so that only its structure can give it away.
QByteArray Sealed(QByteArray bytes, EByteOrder order = EByteOrder::Little)
{
    // The header has 12 bytes: a mark of 4, the checksum at 4 and the total size at 8. The
    // checksum covers what follows the header, so the document must have at least those 12 bytes.
    TByteWriter fields(order);
    fields.WriteU32(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData() + 12), bytes.size() - 12)));
    fields.WriteU32(uint32_t(bytes.size()));
    return bytes.replace(4, 8, fields.Bytes());
}

// Links are offsets from the start of the document, and 0 means none. A node begins with the link
// to its next sibling, then has single bytes for the type, the value's offset and the name's
// offset within the node: "Ver" at 56 has its name at 56 + 8 and its value at 56 + 12. A chunk
// continues with its parent, first child and last child, which are 28, 100 and 132 for "Win2".
const QByteArray kFixture = Sealed(
    QByteArray::fromHex("4c450000 00000000 00000000 476c6f62616c4f626a6563747300 0000"   //   0: header, "GlobalObjects"
                        "00000000 00001400 00000000 38000000 48000000 526f6f7400 000000" //  28: "Root"
                        "48000000 040c0800 56657200 07000000"                            //  56: "Ver" = 7
                        "00000000 00001400 1c000000 64000000 84000000 57696e3200 000000" //  72: "Win2"
                        "74000000 010c0800 61000000 01 000000"                           // 100: "a" = true
                        "84000000 020e0800 6162636400 00 feff"   // 116: "abcd" = -2, aligned to 2
                        "00000000 00100c00 00000000 65000000")); // 132: "e", an empty block

// 70000 doesn't fit into 16 bits, so an enumeration stored too narrowly would come back changed.
enum class EShape { Line, Curve = 70000 };

struct TRecord {
    bool flag = false;
    int8_t tiny = 0;
    int16_t small = 0;
    unsigned mask = 0;
    qint64 position = 0;
    float gain = 0;
    double rate = 0;
    EShape shape = EShape::Line;
    QString title;
    TWString wide;
    QByteArray nothing, shortBlock, longBlock;
    QStringList list;
    QRect rect;
    QSize size;
    QPoint point;
    QDateTime time;
    TWindowStateRecord window;

    bool operator==(const TRecord&) const = default;
};

// Accepts input and output streams, and for writing the record may be const. Changing the order on
// one side alone would break Raw, which stores no tags. The tags "n" and "b" are repeated on
// purpose: the index has to tell their values apart.
void Fields(auto& stream, auto& record)
{
    stream.Field(record.flag, "Flag:f");
    stream.Field(record.tiny, "n", -1);
    stream.Field(record.small, "n", 12);
    stream.Field(record.mask, "mask");
    stream.Field(record.position, "pos");
    // The chunk stays open until the end of this if statement, so the title belongs to the outer
    // level again. When reading, a missing chunk skips the three fields.
    if (const auto chunk = stream.Chunk("Inner:in", 3)) {
        stream.Field(record.gain, "g");
        stream.Field(record.rate, "r");
        stream.Field(record.shape, "shape");
    }
    stream.Field(record.title, "tit");
    stream.Field(record.wide, "wide");
    stream.Field(record.nothing, "b");
    stream.Field(record.shortBlock, "b", 1);
    stream.Field(record.longBlock, "b", 2);
    stream.Field(record.list, "list");
    stream.Field(record.rect, "rect");
    stream.Field(record.size, "size");
    stream.Field(record.point, "point");
    stream.Field(record.time, "time");
    stream.Field(record.window, "geo");
}

// The values sit at the edges of their types: a mask with its highest bit set, 1e-300, which a
// float cannot hold, a character that takes two UTF-16 units, blocks of 255 and 256 bytes on
// either side of what one byte can count, and an empty entry in the middle of the list.
const TRecord kRecord{true,
                      -5,
                      -300,
                      0xF0000001,
                      -1,
                      0.1f,
                      1e-300,
                      EShape::Curve,
                      "Caf\u00e9",
                      u"\U0001F3B5",
                      {},
                      QByteArray(255, 'x'),
                      QByteArray(256, '\0'),
                      {"one", "", "three"},
                      {1, -2, 30, 40},
                      {5, 6},
                      {7, 8},
                      QDateTime::fromSecsSinceEpoch(1700000000),
                      {13, 2, QUuid("{67c8770b-44f1-410a-ab9a-f9b5446f13ee}"), "state"}};

QByteArray Document(ETaggedEncoding encoding)
{
    TTaggedOutputStream stream(encoding, "Test");
    Fields(stream, kRecord);
    return stream.ToByteArray();
}

/// Reads all there is to read; the sanitizers watch.
bool IsAccepted(ETaggedEncoding encoding, const QByteArray& bytes, bool checkHeader = true)
{
    // A QByteArray of its own keeps a zero behind its end, which would hide an overrun by one
    // byte. The vector holds exactly the document's bytes. As fromRawData() does not copy them, it
    // has to outlive the stream.
    const std::vector<char> exact(bytes.begin(), bytes.end());
    TTaggedInputStream stream(encoding, QByteArray::fromRawData(exact.data(), bytes.size()), EOnDamage::Invalidate,
                              checkHeader);
    TRecord record;
    Fields(stream, record);
    if (!stream.IsValid()) {
        // Nothing may have been read from a refused document, not even its root name.
        EXPECT_TRUE(record == TRecord() && stream.RootName().isEmpty());
    }
    return stream.IsValid();
}

} // namespace

TEST(TaggedStream, WritesTheHandComputedBytes)
{
    TTaggedOutputStream stream(Binary, "GlobalObjects");
    EXPECT_TRUE(stream.IsEmpty());
    stream.WriteInt32(7, "Version:Ver");
    stream.OpenChunk("Win", 2);
    stream.WriteBool(true, "a");
    stream.CloseChunk();
    // Slashes and spaces around the name are ignored. This opens the earlier "Win" 2 again, so the
    // fixture has one such node with the values of both visits.
    stream.OpenChunk("/ Win /", 2);
    stream.WriteInt16(-2, "abcd");
    stream.WriteBytes(nullptr, 0, "e");
    // A null string writes no node at all, unlike the empty block before it.
    stream.WriteString(nullptr, "never");
    // Asking for the bytes closes the chunk that is still open and finishes the document, so the
    // value written below is ignored.
    EXPECT_EQ(stream.ToByteArray(), kFixture);

    stream.WriteInt32(1, "late");
    EXPECT_EQ(stream.ToByteArray(), kFixture);
}

TEST(TaggedStream, RawHasOnlyTheValues)
{
    TTaggedOutputStream stream(Raw, "R");
    stream.OpenChunk("chunk");
    stream.WriteBytes("12345", 5, "b");
    stream.WriteString("ab", "s");
    stream.WriteInt16(1, "n");
    // There are no names and no padding: the length 5 takes four bytes from offset 14, directly
    // behind "R" and its terminator. Opening the chunk leaves no trace.
    EXPECT_EQ(stream.ToByteArray(),
              Sealed(QByteArray::fromHex("4c450000 0000000000000000 5200 050000003132333435 616200 0100")));
}

TEST(TaggedStream, XmlHasItsFixedLayout)
{
    TTaggedOutputStream stream(Xml, "GlobalObjects");
    stream.WriteInt64(-1, "Version:Ver");
    stream.OpenChunk("Win", 2);
    stream.WriteString("abc", "tit");
    stream.WriteQString("\u00e9", "tit", 1);
    stream.WriteWideString(u"w", "wide");
    stream.WriteFloat(1, "f");
    stream.CloseChunk();
    // Xml uses the long form of "Version:Ver", where Binary has the short one, and appends an
    // index other than 0 with a dash. Integers are written unsigned, which turns -1 into 2 to the
    // power of 64 minus 1. The float 1 is stored as its bytes 00 00 80 3f in Base64.
    EXPECT_EQ(stream.ToByteArray(), "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n"
                                    "<GlobalObjects>\r\n"
                                    "\t<Version>18446744073709551615</Version>\r\n"
                                    "\t<Win-2>\r\n"
                                    "\t\t<tit>abc</tit>\r\n"
                                    "\t\t<tit-1><![CDATA[\u00e9]]></tit-1>\r\n"
                                    "\t\t<wide><![CDATA[w]]></wide>\r\n"
                                    "\t\t<f>AACAPw==</f>\r\n"
                                    "\t</Win-2>\r\n"
                                    "</GlobalObjects>\r\n");
}

TEST(TaggedStream, EveryTypeSurvivesEveryEncoding)
{
    const QVariant variant = QVariantMap{{"color", 3}, {"name", "x"}};
    const QMap<QString, QString> map{{"b", "2"}, {"a", "1"}};
    for (const ETaggedEncoding encoding : {Raw, Binary, Xml}) {
        SCOPED_TRACE(int(encoding));
        TTaggedOutputStream out(encoding, "Test");
        // Written and read first: in Raw, where nothing marks the start of a value, a byte too
        // many or too few here would shift all that follows.
        out.WriteQStringMap({}, "none");
        Fields(out, kRecord);
        out.WriteQVariant(variant, "var");
        out.WriteQStringMap(map, "map");

        TTaggedInputStream in(encoding, out.ToByteArray());
        EXPECT_EQ(in.RootName(), "Test");
        EXPECT_TRUE(in.ReadQStringMap("none").isEmpty());
        TRecord record;
        Fields(in, record);
        EXPECT_TRUE(record == kRecord);
        QVariant read;
        EXPECT_TRUE(in.ReadQVariant(read, "var"));
        EXPECT_TRUE(read == variant);
        EXPECT_TRUE(in.ReadQStringMap("map") == map);
    }
}

TEST(TaggedStream, MissingValuesLeaveTheDefaults)
{
    // One stream has no document, and the other has one without the record's tags. Neither counts
    // as damage, and the record must keep what it held before.
    TTaggedInputStream empty, other(Binary, kFixture);
    for (TTaggedInputStream* stream : {&empty, &other}) {
        TRecord record = kRecord;
        Fields(*stream, record);
        EXPECT_TRUE(stream->IsValid() && record == kRecord);
    }
    // A tag is found only if its kind fits too: a value cannot be entered, and a chunk read as a
    // number gives the default. The 32-bit "Ver", however, may be read as 64 bits.
    EXPECT_FALSE(other.EnterChunk("Ver"));
    EXPECT_EQ(other.ReadInt32(5, "Win", 2), 5);
    EXPECT_EQ(other.ReadInt64(5, "Ver"), 7);
}

TEST(TaggedStream, AnyTextSurvivesXml)
{
    // The critical texts contain "]]>", which would end a CDATA section early, or look like markup
    // themselves. Line ends and outer spaces have to survive as well.
    for (const QString text : {"a\tb\r\nc\n", "1 < 2 > 0 &amp;", "<b>bold</b>", "]]></t>", "<![CDATA[x]]>",
                               "]]><![CDATA[", "]]", "]]>\r\n</", " padded "}) {
        TTaggedOutputStream out(Xml, "Test");
        out.WriteQString(text, "t");
        out.WriteWideString(text, "w");
        out.WriteInt32(1, "after");
        TTaggedInputStream in(Xml, out.ToByteArray());
        EXPECT_EQ(in.ReadQString({}, "t"), text);
        EXPECT_EQ(in.ReadWideString(u"", "w").ToQString(), text);
        // Shows that the reader found the true end of both texts and did not stop inside one of
        // them.
        EXPECT_EQ(in.ReadInt32(0, "after"), 1);
    }
}

TEST(TaggedStream, ReadsHandWrittenXml)
{
    // The stray end tag and the comment before the root are skipped. Two elements named "A" are
    // read as one chunk, so "x" and "y" are both found in it.
    TTaggedInputStream in(Xml, QByteArray("</stray><!-- note --><Doc><n> +12px</n><bad>abc</bad><s-12>a\tb&lt;</s-12>"
                                          "<A><x>1</x><none></none></A><A><y>2</y></A><b>QUI=</b><cmp>1 > 0</cmp>"
                                          "<c> <![CDATA[inner]]> </c></Doc>"));
    EXPECT_EQ(in.ReadInt32(5, "n"), 12);
    // Text that is no number gives 0, not the default, because the value does exist.
    EXPECT_EQ(in.ReadInt32(5, "bad"), 0);
    // Outside CDATA a tab is dropped, and "&lt;" is handed over undecoded.
    EXPECT_EQ(in.ReadString("", "s", 12), "ab&lt;");
    EXPECT_EQ(in.GetValueSize("b"), 2u);
    // A float needs 4 bytes and this value has 2, so the default is returned.
    EXPECT_EQ(in.ReadFloat(3, "b"), 3);
    EXPECT_EQ(in.ReadString("", "cmp"), "1 > 0");
    EXPECT_EQ(in.ReadString("", "c"), "inner");
    ASSERT_TRUE(in.EnterChunk("A"));
    EXPECT_EQ(in.ReadInt32(0, "x") + in.ReadInt32(0, "y"), 3);
    EXPECT_EQ(in.ReadString("default", "none"), "default");
}

TEST(TaggedStream, RepeatedNamesAreReadInTurnInShortAndLongChunks)
{
    // The large number makes the chunk long enough for a slow search to be felt, and 0 leaves
    // "twice" with no other nodes between its two values.
    for (const int others : {0, 20000}) {
        TTaggedOutputStream out(Binary, "Test");
        out.WriteInt32(1, "twice");
        for (int visit = 0; visit < 2; ++visit) {
            for (int i = 0; i < others; ++i) {
                // On the second visit this opens the chunk of the first one again, so each "E"
                // ends up with two values "v", told apart by their index.
                const auto chunk = out.Chunk("E", i);
                out.WriteInt32(i, "v", visit);
            }
        }
        out.WriteInt32(2, "twice");

        TTaggedInputStream in(Binary, out.ToByteArray());
        // Each call goes on behind the last hit and starts over after the final one, which gives
        // 1, 2, 1.
        for (const int expected : {1, 2, 1})
            EXPECT_EQ(in.ReadInt32(0, "twice"), expected);
        // Reading backwards means that the chunk wanted is not simply the next one. Both values
        // equal i, hence the sum 2 * i.
        for (int i = others - 1; i >= 0; --i) {
            const auto chunk = in.Chunk("E", i);
            ASSERT_EQ(in.ReadInt32(-1, "v") + in.ReadInt32(-1, "v", 1), 2 * i);
        }
        // The turn of "twice" is unaffected by the many lookups in between: 1 came last, so 2 is
        // due.
        EXPECT_EQ(in.ReadInt32(0, "twice"), 2);
        EXPECT_FALSE(in.HasTag("E", others));
    }
}

TEST(TaggedStream, ScopesReturnFromPathsAndLongNamesFit)
{
    // 300 is more than a single byte can count, for the name as well as for the block.
    const QByteArray longTag(300, 't');
    for (const ETaggedEncoding encoding : {Binary, Xml}) {
        TTaggedOutputStream out(encoding, "Test");
        // The path opens two levels, and leaving the scope has to close both. Otherwise "top"
        // would be written into "x".
        if (const auto chunk = out.Chunk("/x/y", 3))
            out.WriteBytes(QByteArray(300, 'b'), longTag);
        out.WriteInt32(2, "top");

        TTaggedInputStream in(encoding, out.ToByteArray());
        // "x" exists and "missing" does not. The failed attempt must not leave the stream inside
        // "x", or "top" would not be found.
        EXPECT_FALSE(in.Chunk("x/missing"));
        EXPECT_EQ(in.ReadInt32(0, "top"), 2);
        ASSERT_TRUE(in.EnterChunk("/x/y", 3));
        EXPECT_EQ(in.GetValueSize(longTag), 300u);
    }
}

TEST(TaggedStream, OldTextsAreWindows1252)
{
    TTaggedOutputStream out(Binary, "Test");
    // The byte 0x80 is the euro sign in Windows-1252. The space after it is needed because the
    // compiler would take a 5 that follows directly as part of the escape.
    out.WriteString("\x80 5", "nam");
    out.WriteString("old", "tit");
    out.WriteQString("new", "ti8");
    TTaggedInputStream in(Binary, out.ToByteArray());
    bool legacy = false;
    EXPECT_EQ(in.ReadQStringWithLegacyFallback({}, "nam", "na8", 0, &legacy), "\u20ac 5");
    EXPECT_TRUE(legacy);
    // Both forms exist here, and the newer one takes precedence over the old text.
    EXPECT_EQ(in.ReadQStringWithLegacyFallback({}, "tit", "ti8", 0, &legacy), "new");
    EXPECT_FALSE(legacy);
    EXPECT_EQ(in.ReadQStringWithLegacyFallback("\u97f3", "P", "P8"), "\u97f3");
}

TEST(TaggedStream, ReadsTheOtherByteOrder)
{
    QByteArray bytes = kFixture;
    bytes[0] = 'B';
    // These are the words of the fixture that are not 0: links between nodes and the value of
    // "Ver". Zeros read the same in both orders, and type and offsets within a node are single
    // bytes. The 16-bit value at 130 is turned separately below.
    for (const int word : {36, 40, 44, 56, 68, 80, 84, 88, 100, 116})
        std::reverse(bytes.begin() + word, bytes.begin() + word + 4);
    std::reverse(bytes.begin() + 130, bytes.begin() + 132);
    bytes = Sealed(bytes, EByteOrder::Big);

    // Twice, because reading must leave the caller's bytes alone.
    for (int pass = 0; pass < 2; ++pass) {
        TTaggedInputStream in(Binary, bytes);
        EXPECT_EQ(in.ReadInt32(0, "Ver"), 7);
        ASSERT_TRUE(in.EnterChunk("Win", 2));
        EXPECT_EQ(in.ReadInt16(0, "abcd"), -2);
    }
}

TEST(TaggedStreamDamage, BadStructureIsRefusedDespiteAGoodChecksum)
{
    const struct {
        // Offsets refer to kFixture. For example, 72 is the sibling link of "Win2", and 132 is
        // already its last child, so that node would be reached twice. The size at 140 belongs to
        // the empty block at the end, where a single byte is already too long.
        const char* fault;
        int offset;
        uint32_t word;
    } cases[] = {
        {"sibling is itself", 56, 56},
        {"child is the root", 84, 28},
        {"link beyond the end", 56, 0xFFFFFFFC},
        {"unaligned link", 56, 74},
        {"wrong parent", 80, 72},
        {"node in two chunks", 72, 132},
        {"value too long", 140, 1},
        {"value size wraps", 140, 0xFFFFFFF0},
        {"name without end", 144, 0x65656565},
        {"name in the header", 60, 0xC04},
        {"root is a value", 32, 0x00080C04},
    };
    for (const auto& [fault, offset, word] : cases) {
        QByteArray bytes = kFixture;
        // Overwrites one word, after which Sealed makes checksum and size fit again, so the
        // refusal has to come from the check of the structure.
        qToLittleEndian(word, bytes.data() + offset);
        EXPECT_FALSE(IsAccepted(Binary, Sealed(bytes))) << fault;
    }
    // As with the patterns, depth in the input must not turn into unlimited recursion.
    EXPECT_FALSE(IsAccepted(Xml, "<a>" + QByteArray("<b>").repeated(100000) + "1</b>"));
    EXPECT_FALSE(IsAccepted(Xml, "no elements"));
    EXPECT_THROW(TTaggedInputStream(Binary, QByteArray("short")), TException);
}

TEST(TaggedStreamDamage, AHugeCountAllocatesNothingHuge)
{
    TTaggedOutputStream out(Binary, "Test");
    out.OpenChunk("list");
    out.WriteInt32(INT32_MAX, "num");
    QStringList list;
    // The count claims over two billion entries and none follows. The list may grow only by what
    // is really there.
    TTaggedInputStream(Binary, out.ToByteArray()).ReadQStringList(list, "list");
    EXPECT_LT(list.size(), 100);
}

TEST(TaggedStreamDamage, EveryTruncationAndFlippedBitIsNoticed)
{
    for (const ETaggedEncoding encoding : {Raw, Binary, Xml}) {
        const QByteArray whole = Document(encoding);
        for (int i = 0; i < whole.size(); ++i) {
            // The result doesn't matter here. Without the header check the parser itself gets to
            // see each shortened document.
            IsAccepted(encoding, whole.left(i), false);
            // Xml carries no checksum, so a shortened or altered text may still be accepted.
            if (encoding == Xml)
                continue;
            QByteArray flipped = whole;
            // The shift binds more tightly than the exclusive or, so this flips exactly one bit,
            // and a different one from byte to byte.
            flipped[i] = char(whole[i] ^ 1 << i % 8);
            ASSERT_FALSE(IsAccepted(encoding, whole.left(i))) << i;
            // The byte at offset 3 lies in front of the checksum and the size and is not examined,
            // so a change there goes unnoticed.
            ASSERT_EQ(IsAccepted(encoding, flipped), i == 3) << i;
        }
    }
}

TEST(TaggedStreamDamage, MutationsBehindTheChecksumAreReadSafely)
{
    std::mt19937 random(1);
    for (const ETaggedEncoding encoding : {Raw, Binary, Xml}) {
        const QByteArray whole = Document(encoding);
        for (int round = 0; round < 3000; ++round) {
            QByteArray bytes = whole;
            // Makes one to four changes. Odd rounds put in random bytes, even ones copy bytes from
            // elsewhere in the document, which are more likely to form plausible offsets and
            // lengths.
            for (int changes = 1 + round % 4; changes > 0; --changes)
                bytes[int(random() % bytes.size())] = round % 2 ? char(random()) : whole[int(random() % whole.size())];
            IsAccepted(encoding, bytes, false);
        }
    }
}
