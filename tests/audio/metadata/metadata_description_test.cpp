/*
 * Checks how a buffer of RIFF chunks is described as HTML or as named variables, and how sampler
 * settings are written as chunks and read back. The tests build chunks in memory, join them and
 * hand them to GetReadableMetaData. A null map asks for text, and a map collects the values
 * instead.
 */
#include "audio/formats/riff/bwf_fields.h"
#include "audio/formats/riff/riff_chunk_list.h"
#include "audio/metadata/metadata_lines.h"
#include "audio/metadata/readable_metadata.h"
#include "audio/metadata/sampler_metadata.h"
#include "base/strings/tag_string_list.h"

#include <gtest/gtest.h>

namespace {

QByteArray Info(const TInfoMap& map)
{
    return MakeRiffChunk(MakeInfoListData(map), "LIST", "INFO");
}

// Inserts label and value unescaped, so a caller must pass the value in its escaped form, such as
// "A &lt; B".
QString Line(const QString& label, const QString& value)
{
    return "<font color=" + MetaDataLabelColorName() + ">" + label + "</font>: " + value + "<br>";
}

TEST(MetaDataDescription, DescribesInfoInBothModes)
{
    QString text;
    TMetaDataVariables items;
    EXPECT_FALSE(GetReadableMetaData({}, 44100, text, nullptr, &items));
    EXPECT_TRUE(text.isEmpty());

    const QByteArray chunks = Info({{"IART", "Band"}, {"INAM", "A < B"}, {"IXYZ", "odd"}});
    EXPECT_TRUE(GetReadableMetaData(chunks, 44100, text, nullptr, nullptr));
    EXPECT_TRUE(text.startsWith("<b>INFO</b><br>" + Line("Name", "A &lt; B")));
    EXPECT_TRUE(text.contains(Line("Artist", "Band")));
    // The map sorts IART before INAM, yet the name comes first in the text, so the order is not
    // that of the keys.
    EXPECT_LT(text.indexOf("Name"), text.indexOf("Artist"));

    GetReadableMetaData(chunks, 44100, text, nullptr, &items);
    // Variables hold the raw value; the escaping belongs to the HTML text. An unknown key such as
    // IXYZ still gets its variable.
    EXPECT_EQ(items.value("@Riff_Info_INAM@"), "A < B");
    EXPECT_EQ(items.value("@Riff_Info_IXYZ@"), "odd");
}

TEST(MetaDataDescription, DescribesBextCartAndMd5)
{
    QByteArray bext = NewBextFixedPart();
    WriteFixedText(bext.data() + kBextOriginationDate.offset, 10, "2024-01-02");
    // One non-zero byte is enough for the UMID to be reported, as 128 hex digits for its 64 bytes.
    bext[kBextUmid] = 1;
    // The field counts hundredths, so 750 reads as "+7.5 LU".
    WriteLittleEndian16(bext.data() + kBextLoudnessRange, 750);
    QByteArray cart = DefaultCartData();
    QByteArray md5(16, '\0');
    // The MD5 text runs from the last byte to the first: a 1 in byte 0 shows up as the final "01"
    // after 30 zeros.
    md5[0] = 1;
    const QByteArray chunks = MakeRiffChunk(MakeBextChunkData(bext, "line 1\r\nline 2"), "bext") +
                              MakeRiffChunk(MakeCartChunkData(cart, "only tags"), "cart") + MakeRiffChunk(md5, "MD5 ") +
                              MakeRiffChunk("", "axml") + MakeRiffChunk("<x/>", "aXML");
    TMetaDataVariables items;
    QString ignored;
    GetReadableMetaData(chunks, 48000, ignored, nullptr, &items);
    // The origination time is blank, which leaves two spaces after the date.
    EXPECT_EQ(items.value("@Bwf_DateTime@"), "2024-01-02  ");
    EXPECT_EQ(items.value("@Bwf_UMID@").size(), 128);
    EXPECT_EQ(items.value("@Bwf_LRA@"), "+7.5 LU");
    EXPECT_FALSE(items.contains("@Bwf_Loudness@"));
    EXPECT_FALSE(items.value("@Bwf_TimeRef@").isEmpty());
    EXPECT_FALSE(items.contains("@Cart_Comment@")); // dates alone do not make a cart worth showing
    EXPECT_EQ(items.value("@Extra_MD5@"), QString(30, '0') + "01");
    EXPECT_EQ(items.value("@aXML@"), "<x/>");

    QString text;
    GetReadableMetaData(chunks, 48000, text, nullptr, nullptr);
    EXPECT_TRUE(text.contains("line 1<br>line 2"));
    EXPECT_FALSE(text.contains("CART"));
    EXPECT_TRUE(text.contains("<b>MD5</b><br>" + QString(30, '0') + "01<br>"));

    // The fixed part of a bext chunk takes 602 bytes. With 600 left, the date and time are no
    // longer reported, but the time reference still is.
    QByteArray shortBext = MakeRiffChunk(MakeBextChunkData(bext, {}).left(600), "bext");
    TMetaDataVariables shortItems;
    GetReadableMetaData(shortBext, 48000, ignored, nullptr, &shortItems);
    EXPECT_FALSE(shortItems.contains("@Bwf_DateTime@"));
    EXPECT_TRUE(shortItems.contains("@Bwf_TimeRef@"));
}

TEST(MetaDataDescription, LinesAndTags)
{
    EXPECT_EQ(MakeMetaDataVariableKey("Bwf_", "USID"), "@Bwf_USID@");
    EXPECT_EQ(MakeMetaDataVariableKey("Bwf_", nullptr), "@Bwf_@");
    QString text;
    AddMetaDataLine(text, "L", "", "#000000", "@k@");
    EXPECT_TRUE(text.isEmpty());
    AddMetaDataLine(text, "L", "a<&\nb", "#000000", "@k@");
    // Escaping has to come before the newline turns into a break, or the "<" of "<br>" would be
    // escaped as well.
    EXPECT_EQ(text, "<font color=#000000>L</font>: a&lt;&amp;<br>b<br>");
    TMetaDataVariables items;
    AddMetaDataLine(text, "L", "first", "#000000", "@k@", &items);
    AddMetaDataLine(text, "L", "second", "#000000", "@k@", &items);
    // A repeated key overwrites the earlier value.
    EXPECT_EQ(items.value("@k@"), "second");

    const TTagDescriptor table[] = {{"title", "s", "Title"}, {"-", "", ""}, {"artist", "s", "Artist"}, {"", "", ""}};
    TTagStringList tags;
    tags.Set(u"extra", u"x");
    tags.Set(u"artist", u"Band");
    QString described;
    EXPECT_TRUE(DescribeTagStrings(table, tags, described));
    // Tags listed in the table come first, even though "extra" was set before "artist".
    EXPECT_LT(described.indexOf("Artist"), described.indexOf("extra"));
    TTagStringList onlyEmpty;
    onlyEmpty.Set(u"title", u"");
    QString none;
    // A tag with an empty value does not count as something described.
    EXPECT_FALSE(DescribeTagStrings(table, onlyEmpty, none));
}

TEST(MetaDataDescription, SamplerChunksRoundTrip)
{
    TSamplerMetaData value;
    value.unityNote = 60;
    value.fineTune = -30;
    value.loops[1].start = 1000;
    value.loops[1].end = 2000;
    value.loops[1].playCount = -1;
    // A sample rate of 0 falls back to 44100, which gives a sample period of 1000000000 / 44100 =
    // 22675 nanoseconds.
    const std::vector<QByteArray> chunks = MakeSamplerChunks(&value, 0);
    ASSERT_EQ(chunks.size(), 2u);
    // Skips the id and size, 8 bytes together. What remains is 36 fixed bytes plus 24 for one
    // loop, hence 60.
    const QByteArray smpl = chunks[0].mid(8);
    ASSERT_EQ(smpl.size(), 60);
    EXPECT_EQ(ReadLittleEndian32(smpl.constData() + 8), 1000000000u / 44100);
    // The chunk has no negative tuning, so note 60 at -30 cents becomes note 59 at +70 cents. The
    // second chunk holds the same pair as 0x3B and 0x46.
    EXPECT_EQ(uint8_t(smpl[12]), 59);
    EXPECT_EQ(ReadLittleEndian32(smpl.constData() + 28), 1u);
    // The end is exclusive in memory and inclusive in the chunk, so 2000 is stored as 1999. A play
    // count of -1 is stored as 0, meaning endless.
    EXPECT_EQ(ReadLittleEndian32(smpl.constData() + 48), 1999u);
    EXPECT_EQ(ReadLittleEndian32(smpl.constData() + 56), 0u);
    EXPECT_EQ(chunks[1].mid(8, 2), QByteArray("\x3B\x46", 2));

    const TSamplerMetaDataPtr back = ReadSamplerChunk(nullptr, smpl);
    EXPECT_EQ(back->unityNote, 60);
    EXPECT_EQ(back->fineTune, -30);
    // Just the filled loop was written, so the values set in loops[1] come back in loops[0].
    EXPECT_EQ(back->loops[0].start, 1000);
    EXPECT_EQ(back->loops[0].end, 2000);
    EXPECT_EQ(back->loops[0].playCount, -1);
    // Twenty bytes are too few for the fixed part, and the value passed in is returned instead.
    EXPECT_EQ(ReadSamplerChunk(back, smpl.left(20)), back);
    EXPECT_TRUE(MakeSamplerChunks(nullptr, 48000).empty());
}

} // namespace
