/*
 * Checks how ID3v1 blocks and ID3v2 tags become HTML text, named variables and single answers. The
 * two helpers assemble the input bytes in memory, so no audio file is needed. The describing
 * functions then write into a string passed by the caller and, when given a map, also store values
 * under keys wrapped in "@".
 */
#include "audio/formats/id3/id3_frame_bodies.h"
#include "audio/formats/id3/id3_tag_writer.h"
#include "audio/metadata/id3_metadata_text.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

QByteArray Id3v1Block(const QByteArray& title, int genre)
{
    // Three bytes of "TAG" plus 125 zeros give the 128 bytes of an ID3v1 block. The title replaces
    // as many bytes as it is long, which keeps the later fields in place.
    QByteArray block = "TAG" + QByteArray(125, '\0');
    block.replace(3, int(title.size()), title);
    block[127] = char(genre);
    return block;
}

QByteArray TagOf(std::initializer_list<std::tuple<const char*, QString, QString>> frames,
                 const QList<QByteArray>& pictures = {})
{
    TId3FrameMap map;
    for (const auto& [id, description, value] : frames)
        map.insert(id, MakeId3FrameBody(id, description, value));
    return BuildId3v2Tag(map, pictures);
}

TEST(Id3MetaText, DescribesVersionOneBlocks)
{
    QString text;
    // Genre 255 with blank fields counts as no content, as does an empty array, so the text stays
    // empty.
    Id3v1ToMetaText(Id3v1Block({}, 255), text);
    Id3v1ToMetaText({}, text);
    EXPECT_TRUE(text.isEmpty());

    TMetaDataVariables variables;
    Id3v1ToMetaText(Id3v1Block({}, 17), text, &variables);
    EXPECT_TRUE(text.startsWith("<b>ID3v1</b><br>"));
    // One break ends the heading and six end the field lines, so blank fields get lines too.
    EXPECT_EQ(text.count("<br>"), 7);
    EXPECT_TRUE(text.endsWith(": Rock<br>"));
    EXPECT_EQ(variables.value("@Id3v1_Genre@"), "Rock");
    EXPECT_TRUE(variables.contains("@Id3v1_Title@"));

    text.clear();
    Id3v1ToMetaText(Id3v1Block("a<b", 200), text);
    // The ID3v1 text keeps "<" as it is, while the ID3v2 text below escapes it.
    EXPECT_TRUE(text.contains(": a<b<br>"));
    EXPECT_TRUE(text.endsWith(": <br><br>"));
    EXPECT_EQ(Id3v1GenreName(67), "Psychadelic");
    EXPECT_EQ(Id3v1GenreName(147), "SynthPop");
    // The names end at 147, so 148 yields an empty string.
    EXPECT_TRUE(Id3v1GenreName(148).isEmpty());
}

TEST(Id3MetaText, DescribesVersionTwoTagsInListOrder)
{
    QString text;
    QPixmap picture(1, 1);
    Id3v2ToMetaText(TagOf({{"TALB", "", "Album"}, {"TIT2", "", "x<y"}, {"TXXX", "MOOD", "calm"}}), text, &picture);
    EXPECT_TRUE(text.startsWith("<b>ID3v2</b><br>"));
    const int title = int(text.indexOf("x&lt;y")), album = int(text.indexOf("Album")), mood = int(text.indexOf("MOOD"));
    EXPECT_GE(title, 0);
    EXPECT_LT(title, album);
    EXPECT_LT(album, mood);
    // The tag holds no picture, so the caller's 1x1 pixmap is left alone.
    EXPECT_EQ(picture.size(), QSize(1, 1));

    QImage image(5, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    TMetaDataVariables variables;
    text.clear();
    Id3v2ToMetaText(TagOf({{"TIT2", "", "Song"}, {"TALB", "", ""}},
                          {MakeId3PictureBody("image/png", 3, {}, png), MakeId3PictureBody("image/png", 4, {}, "x")}),
                    text, &picture, &variables);
    // With a map passed, the values go there and the text gets just the heading.
    EXPECT_EQ(text, "<b>ID3v2</b><br>");
    EXPECT_EQ(variables.value("@Id3v2_TIT2@"), "Song");
    EXPECT_FALSE(variables.contains("@Id3v2_TALB@"));
    EXPECT_EQ(picture.size(), QSize(5, 2));
}

TEST(Id3MetaText, AnswersSingleValues)
{
    const QByteArray tag = TagOf({{"TSRC", "", "USRC17607839"}, {"TPE1", "", "Band"}, {"COMM", "", "note"}});
    EXPECT_EQ(GetIsrcFromId3(tag), "USRC17607839");
    EXPECT_TRUE(GetIsrcFromId3(TagOf({{"TIT2", "", "x"}})).isEmpty());
    EXPECT_EQ(GetCdTextFromId3(tag, "composer"), "Band");
    EXPECT_EQ(GetCdTextFromId3(tag, "message"), "note");
    // The ISRC in this tag is reached through GetIsrcFromId3, not under the name "isrc".
    EXPECT_TRUE(GetCdTextFromId3(tag, "isrc").isEmpty());
}

} // namespace
