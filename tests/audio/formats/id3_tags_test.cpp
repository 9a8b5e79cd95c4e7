/*
 * Checks reading, decoding, sorting, building and merging of ID3v2 tags, byte by byte. The small
 * helpers at the top assemble frames and tags by hand, so the scan tests compare the reader
 * against known bytes and not against the project's own writer. The middle tests decode frame
 * bodies and sort whole tags into containers; the writer tests then build tags and read them back.
 * Last, a fixture sets ffmpeg and ffprobe as independent writer and reader. Frame size form has to
 * match the tag version in hand-made input: plain for 2.3, synchsafe for 2.4.
 */
#include "audio/formats/id3/id3_frame_bodies.h"
#include "audio/formats/id3/id3_frame_scan.h"
#include "audio/formats/id3/id3_frame_text.h"
#include "audio/formats/id3/id3_tag.h"
#include "audio/formats/id3/id3_tag_writer.h"
#include "audio/formats/riff/chunk_lookups.h"
#include "audio/formats/riff/riff_chunk_list.h"
#include "support/environment.h"
#include "support/log_capture.h"
#include "support/tools.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>

#include <random>

#include <gtest/gtest.h>

namespace {

// Takes ints so that values above 0x7F need no cast at the call; each is cut to its low eight
// bits.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values)
        bytes.append(char(value));
    return bytes;
}

// Seven bits go in each byte and the top bit stays clear: 200 is 1 * 128 + 72, so it becomes 00 00
// 01 48. Bits above the lowest 28 are lost.
QByteArray Synchsafe(int size)
{
    return Bytes({(size >> 21) & 0x7F, (size >> 14) & 0x7F, (size >> 7) & 0x7F, size & 0x7F});
}

// The size counts the body without the ten header bytes. A 200-byte body is written as 00 00 00
// C8, or as 00 00 01 48 when synchsafe is set. The flags go into the second flag byte, where
// version 2.4 keeps its format flags.
QByteArray Frame(const QByteArray& id, const QByteArray& body, int flags = 0, bool synchsafe = false)
{
    const int size = int(body.size());
    const QByteArray sizeBytes =
        synchsafe ? Synchsafe(size)
                  : Bytes({(size >> 24) & 0xFF, (size >> 16) & 0xFF, (size >> 8) & 0xFF, size & 0xFF});
    return id + sizeBytes + Bytes({0, flags}) + body;
}

// The tag size is synchsafe in every version and leaves out the ten-byte header. The frames go in
// as given, so the caller picks the size form that fits the version.
QByteArray Tag(int version, const QByteArray& frames, int flags = 0)
{
    return "ID3" + Bytes({version, 0, flags}) + Synchsafe(int(frames.size())) + frames;
}

// A leading 0 selects Latin-1 and a trailing 0 ends the text: "A" gives 00 41 00. The same bytes
// also serve as the encoding and description part of TXXX and WXXX bodies, with the value
// appended.
QByteArray Latin1Text(const QByteArray& text)
{
    return QByteArray(1, '\0') + text + QByteArray(1, '\0');
}

// Width and height differ, so a decoded size of 4 by 3 also shows that the two were not swapped.
QByteArray PngImage()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

TEST(Id3Scan, FindsTagsAndSkipsVersionOneBlocks)
{
    // A version 1 block is 128 bytes: the three letters and 125 more.
    const QByteArray v1 = "TAG" + QByteArray(125, 'x');
    EXPECT_TRUE(FindId3v2Tags(v1).isEmpty());
    const QByteArray tag = Tag(3, Frame("TIT2", Latin1Text("A")));
    const QList<QByteArray> found = FindId3v2Tags(tag + v1);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0], tag);

    // A tag at the start and one at the end both count; the later frame of an id iterates first.
    const QByteArray second = Tag(4, Frame("TIT2", Latin1Text("B"), 0, true));
    // The filler between the tags must not end the search, or only the title "A" would be found.
    const TId3FrameMap frames = ExtractId3Frames(tag + QByteArray(100, 'a') + second);
    EXPECT_EQ(frames.values("TIT2"), QList<QByteArray>({Latin1Text("B"), Latin1Text("A")}));
    // Collecting joins the tags and drops the bytes before and between them.
    EXPECT_EQ(CollectId3v2Tags("junk" + tag + "more" + second), tag + second);
}

TEST(Id3Scan, RefusesBadHeadersCleanly)
{
    TLogCapture log;
    // A header that declares zero bytes is refused silently, unlike the truncated one below. The
    // size pointer may be null.
    const QByteArray empty = "ID3" + Bytes({3, 0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(IsId3v2Header(empty.constData(), nullptr, int(empty.size())));
    EXPECT_TRUE(log.Take().isEmpty());

    // The header promises 100 bytes but only 40 follow.
    const QByteArray truncated = "ID3" + Bytes({3, 0, 0, 0, 0, 0, 100}) + QByteArray(40, 'x');
    EXPECT_FALSE(IsId3v2Header(truncated.constData(), nullptr, int(truncated.size())));
    EXPECT_TRUE(log.Take().join('\n').contains("Badly formatted ID3v2 Metadata. Information is ignored"));

    int size = 0;
    // The reported size includes the header: 10 + 5 = 15. With 9 bytes available not even the
    // header fits, so the same data is refused.
    const QByteArray whole = "ID3" + Bytes({3, 0, 0, 0, 0, 0, 5}) + QByteArray(5, 'x');
    EXPECT_TRUE(IsId3v2Header(whole.constData(), &size, int(whole.size())));
    EXPECT_EQ(size, 15);
    EXPECT_FALSE(IsId3v2Header(whole.constData(), &size, 9));
}

TEST(Id3Scan, ReadsFrameSizesByVersion)
{
    // Long enough for the largest of the three readings; each tag takes just the length it should
    // be read with. In the first, reading 383 instead of 255 would run past the end of the tag.
    const QByteArray body(383, 'b');
    // Version 2.4: 00 00 01 7F is synchsafe 255, 00 00 00 80 is plain 128; version 2.3 reads 00 00 01 7F as 383.
    const QByteArray v24 = Tag(4, "TIT2" + Bytes({0, 0, 1, 0x7F, 0, 0}) + body.left(255));
    EXPECT_EQ(ExtractId3Frames(v24).value("TIT2").size(), 255);
    // 0x80 has its top bit set, which a synchsafe byte cannot have, so the plain reading applies
    // even in version 2.4.
    const QByteArray plain = Tag(4, "TIT2" + Bytes({0, 0, 0, 0x80, 0, 0}) + body.left(128));
    EXPECT_EQ(ExtractId3Frames(plain).value("TIT2").size(), 128);
    const QByteArray v23 = Tag(3, "TIT2" + Bytes({0, 0, 1, 0x7F, 0, 0}) + body);
    EXPECT_EQ(ExtractId3Frames(v23).value("TIT2").size(), 383);
}

TEST(Id3Scan, UndoesUnsynchronisationAndLengthIndicators)
{
    // One zero is dropped after each FF, even at the very end; the second zero in FF 00 00 is data
    // and stays.
    EXPECT_EQ(RemoveId3Unsynchronisation(Bytes({0xFF, 0, 0, 1, 0xFF, 0})), Bytes({0xFF, 0, 1, 0xFF}));
    // Flag 0x01 puts a four-byte length before the body. It says 2 here while three bytes follow,
    // and all three are expected: the field is skipped, not used to cut the body.
    const QByteArray indicated = Tag(4, Frame("TIT2", Bytes({0, 0, 0, 2}) + Latin1Text("X"), 0x01, true));
    EXPECT_EQ(ExtractId3Frames(indicated).value("TIT2"), Latin1Text("X"));
    // Flag 0x02 marks a single frame as unsynchronised, so FF 00 E0 comes back as FF E0.
    const QByteArray synced = Tag(4, Frame("PRIV", Bytes({0xFF, 0, 0xE0}), 0x02, true));
    EXPECT_EQ(ExtractId3Frames(synced).value("PRIV"), Bytes({0xFF, 0xE0}));
    // A whole version 2.3 tag in one pass: FF 00 00 gives FF 00.
    const QByteArray v23 = Tag(3, "PRIV" + Bytes({0, 0, 0, 3, 0, 0, 0xFF, 0, 0, 7}), 0x80);
    EXPECT_EQ(ExtractId3Frames(v23).value("PRIV"), Bytes({0xFF, 0, 7}));
}

TEST(Id3Scan, StopsATagAtPaddingOrDamage)
{
    TLogCapture log;
    const QByteArray title = Frame("TIT2", Latin1Text("A"));
    // Zero bytes where an id should be count as padding and end the tag, so the album after them
    // is not found.
    EXPECT_EQ(ExtractId3Frames(Tag(3, title + QByteArray(20, '\0') + Frame("TALB", Latin1Text("B")))).size(), 1);
    // A lower-case id ends the scan in the same way. Neither case is worth a log message.
    EXPECT_EQ(ExtractId3Frames(Tag(3, title + Frame("tit2", Latin1Text("B")))).size(), 1);
    EXPECT_TRUE(log.Take().isEmpty());

    // Declares 50 bytes where 10 remain. The title read before it must survive.
    const QByteArray overrun = "TALB" + Bytes({0, 0, 0, 50, 0, 0}) + QByteArray(10, 'x');
    EXPECT_EQ(ExtractId3Frames(Tag(3, title + overrun)).size(), 1);
    // The same damage is read twice on purpose: the count below expects a single message for both
    // reads.
    EXPECT_EQ(ExtractId3Frames(Tag(3, title + overrun)).size(), 1);
    const QStringList messages = log.Take();
    EXPECT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
    // The size 80 00 00 01 would be negative in a signed 32-bit integer, so a bare "too large"
    // comparison could let it through.
    const QByteArray topBit = "TALB" + Bytes({0x80, 0, 0, 1, 0, 0}) + QByteArray(10, 'x');
    EXPECT_EQ(ExtractId3Frames(Tag(3, title + topBit)).size(), 1);

    // An extended header fails the frame-id test.
    EXPECT_TRUE(ExtractId3Frames(Tag(3, Bytes({0, 0, 0, 6, 0, 0, 0, 0, 0, 0}) + title, 0x40)).isEmpty());
}

TEST(Id3Scan, ConvertsVersionTwoPointTwoFrames)
{
    EXPECT_EQ(ConvertId3v22FrameId("TRK"), "TRCK");
    EXPECT_EQ(ConvertId3v22FrameId("PIC"), "APIC");
    EXPECT_TRUE(ConvertId3v22FrameId("XYZ").isEmpty());

    // Version 2.2 frames have a three-letter id, a three-byte size and no flags, hence a builder
    // apart from Frame.
    auto frame22 = [](const QByteArray& id, const QByteArray& body) {
        const int size = int(body.size());
        return id + Bytes({(size >> 16) & 0xFF, (size >> 8) & 0xFF, size & 0xFF}) + body;
    };
    // The bytes are encoding, three-letter image format, picture type 3, an empty description and
    // the data.
    const QByteArray picture = Bytes({0}) + "JPG" + Bytes({3, 0}) + "data";
    const QByteArray bitmap = Bytes({0}) + "BMP" + Bytes({3, 0}) + "data";
    const QByteArray tag =
        Tag(2, frame22("TT2", Latin1Text("Song")) + frame22("XYZ", "skip") + frame22("PIC", picture) +
                   frame22("PIC", bitmap) + frame22("TP1", Latin1Text("Me")));
    // The unknown XYZ frame is skipped by its size, and the frames after it are still read.
    const TId3FrameMap frames = ExtractId3Frames(tag);
    EXPECT_EQ(frames.value("TIT2"), Latin1Text("Song"));
    EXPECT_EQ(frames.value("TPE1"), Latin1Text("Me"));
    const QList<QByteArray> pictures = frames.values("APIC");
    ASSERT_EQ(pictures.size(), 2);
    // The later frame comes first, so index 1 is the JPG. Its format becomes a zero-terminated
    // MIME type, with type and description kept behind it.
    EXPECT_EQ(pictures[1], Bytes({0}) + "image/jpeg" + Bytes({0, 3, 0}) + "data");
    // BMP yields an empty MIME type: the second zero is its terminator, followed by type 3 and the
    // empty description.
    EXPECT_EQ(pictures[0], Bytes({0, 0, 3, 0}) + "data");
}

TEST(Id3Text, DecodesTheFourEncodings)
{
    // The euro sign is U+20AC, so both bytes of the UTF-16 unit are nonzero and a swapped byte
    // order shows up.
    const QString title = QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC");
    // The marked strings start with their byte order mark; the bare ones have none, to test the
    // order assumed without it.
    QByteArray little("\xFF\xFE", 2), big("\xFE\xFF", 2), bare, bareLittle;
    for (const QChar c : title) {
        little += Bytes({c.unicode() & 0xFF, c.unicode() >> 8});
        big += Bytes({c.unicode() >> 8, c.unicode() & 0xFF});
        bare += Bytes({c.unicode() >> 8, c.unicode() & 0xFF});
        bareLittle += Bytes({c.unicode() & 0xFF, c.unicode() >> 8});
    }
    // The first byte picks the encoding: 0 Latin-1, 1 UTF-16 with a mark, 2 big-endian UTF-16, 3
    // UTF-8. Encoding 1 without a mark is read as little-endian. A missing terminator is accepted,
    // text after the first terminator is ignored, and the unknown encoding 4 gives empty text.
    const struct {
        QByteArray body;
        QString text;
    } cases[] = {
        {Latin1Text("Title"), "Title"},
        {Bytes({3}) + title.toUtf8() + Bytes({0}), title},
        {Bytes({1}) + little + Bytes({0, 0}), title},
        {Bytes({1}) + big, title},
        {Bytes({2}) + bare + Bytes({0, 0}), title},
        {Bytes({1}) + bareLittle, title},
        {Latin1Text("First") + "Second" + Bytes({0}), "First"},
        {Bytes({4}) + "text", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Id3FrameText("TPE1", c.body), c.text) << c.body.toHex().data();
}

TEST(Id3Text, SplitsDescriptionsAndReadsRatings)
{
    // A marker value, set again further down, to tell "set to empty" from "not written".
    QString description = "untouched";
    EXPECT_EQ(Id3FrameText("TXXX", Latin1Text("KEY") + "value", &description), "value");
    EXPECT_EQ(description, "KEY");
    // In UTF-16 the description ends at the first 00 00 at an even distance.
    const QByteArray wide = Bytes({1, 0xFF, 0xFE, 'A', 0, 0, 0, 0xFF, 0xFE, 'B', 0x01, 0, 0});
    EXPECT_EQ(Id3FrameText("TXXX", wide, &description), QString(QChar(0x0142)));
    EXPECT_EQ(description, "A");
    // Comments carry a three-letter language before the description, which is empty here and must
    // replace the earlier "A".
    EXPECT_EQ(Id3FrameText("COMM", Bytes({0}) + "eng" + Bytes({0}) + "Said", &description), "Said");
    EXPECT_EQ(description, "");
    // Plain URL frames have no encoding byte, so the text starts at once; the trailing zeros are
    // cut off.
    EXPECT_EQ(Id3FrameText("WOAR", QByteArray("http://x") + QByteArray(3, '\0')), "http://x");
    // WXXX does have an encoding byte and a description; the URL follows them.
    EXPECT_EQ(Id3FrameText("WXXX", Latin1Text("home") + "http://y", &description), "http://y");
    EXPECT_EQ(description, "home");

    // The body is an owner text, a zero, the rating byte and a four-byte counter. The 0 to 255
    // byte is shown on a scale to 10. Byte 0 means no rating and gives empty text, while byte 1 is
    // the lowest real rating and gives "0".
    for (const auto& [rating, text] : {std::pair{0, ""}, {1, "0"}, {13, "1"}, {128, "5"}, {255, "10"}})
        EXPECT_EQ(Id3FrameText("POPM", Bytes({'a', 0, rating}) + Bytes({0, 0, 0, 0})), text) << rating;

    description = "untouched";
    // A three-letter id or an empty body gives empty text and leaves the description as it was.
    EXPECT_TRUE(Id3FrameText("TIT", Latin1Text("x"), &description).isEmpty());
    EXPECT_TRUE(Id3FrameText("TXXX", {}, &description).isEmpty());
    EXPECT_EQ(description, "untouched");
}

TEST(Id3Text, DecodesPicturesAndToleratesTruncation)
{
    const QByteArray png = PngImage();
    int type = 0;
    QString description;
    QByteArray mime, image;
    // The MIME type ends with one zero although encoding 1 is UTF-16; just the description uses
    // the wide form and its two-byte terminator. The image bytes begin right after that.
    QPixmap pixmap = DecodeId3Picture(Bytes({1}) + "image/png" + Bytes({0, 3, 0xFF, 0xFE, 'd', 0, 0, 0}) + png, type,
                                      description, mime, &image);
    EXPECT_EQ(type, 3);
    EXPECT_EQ(description, "d");
    EXPECT_EQ(mime, "image/png");
    EXPECT_EQ(image, png);
    EXPECT_EQ(pixmap.size(), QSize(4, 3));

    // Every shorter prefix cuts the body somewhere else, including inside the MIME type, the
    // description and the PNG data. No result is checked; the calls just have to return.
    const QByteArray whole = MakeId3PictureBody("image/png", 3, "d", png);
    for (int length = 0; length < whole.size(); ++length)
        DecodeId3Picture(whole.left(length), type, description, mime, &image);
}

TEST(Id3Tag, SortsFramesIntoItsContainers)
{
    // An empty tag is still filled with blank entries, so code that looks up a frame finds a key
    // for it. COMM has its blank entry in the comment container instead.
    const TId3v2Tag empty{QByteArray()};
    EXPECT_EQ(empty.KnownFrames.size(), 48);
    EXPECT_FALSE(empty.KnownFrames.contains("COMM"));
    EXPECT_EQ(empty.CommentFrames.values("COMM"), QList<QByteArray>({QByteArray()}));
    EXPECT_TRUE(empty.OtherFrames.isEmpty());
    EXPECT_TRUE(empty.Pictures.isEmpty());

    // The length is given because the text holds a zero, which would end a plain literal at "d".
    const QByteArray described = Bytes({0}) + "eng" + QByteArray("d\0one", 5);
    const QByteArray second = Bytes({0}) + "eng" + Bytes({0}) + "two";
    const QByteArray third = Bytes({0}) + "eng" + Bytes({0}) + "three";
    const QByteArray txxxA = Latin1Text("A") + "1", txxxB = Latin1Text("B") + "2";
    const TId3v2Tag tag(Tag(3, Frame("TXXX", txxxA) + Frame("TXXX", txxxB) + Frame("COMM", described) +
                                   Frame("COMM", second) + Frame("COMM", third) + Frame("PRIV", "p") +
                                   Frame("TDRC", Latin1Text("2020")) + Frame("USLT", second) + Frame("APIC", "pic1") +
                                   Frame("APIC", "pic2")));
    // Repeated frames come back in file order, with the blank entry ahead of them.
    EXPECT_EQ(tag.KnownFrames.values("TXXX"), QList<QByteArray>({QByteArray(), txxxA, txxxB}));
    // The first comment with an empty description is the main one and goes to CommentFrames. The
    // described comment and the further undescribed one stay in KnownFrames.
    EXPECT_EQ(tag.KnownFrames.values("COMM"), QList<QByteArray>({described, third}));
    EXPECT_EQ(tag.CommentFrames.values("COMM"), QList<QByteArray>({second}));
    EXPECT_EQ(tag.CommentFrames.values("USLT"), QList<QByteArray>({second}));
    EXPECT_EQ(tag.OtherFrames.value("PRIV"), "p");
    // TDRC is not among the known frames, so it is carried along with PRIV.
    EXPECT_EQ(tag.OtherFrames.value("TDRC"), Latin1Text("2020"));
    EXPECT_EQ(tag.Pictures, QList<QByteArray>({"pic1", "pic2"}));

    // A second comment with identical bytes is dropped, where a differing one would move to
    // KnownFrames.
    const TId3v2Tag twins(Tag(3, Frame("COMM", second) + Frame("COMM", second)));
    EXPECT_EQ(twins.CommentFrames.values("COMM").size(), 1);
    EXPECT_FALSE(twins.KnownFrames.contains("COMM"));
}

TEST(Id3Tag, TablesVariablesAndFixedFields)
{
    const TVariableList variables = Id3v2Variables();
    ASSERT_EQ(variables.size(), 49);
    EXPECT_EQ(variables.first(), qMakePair(QString("Id3v2_COMM"), QString("Comments")));
    // Just the two user-defined frames lack a fixed label, since their meaning lies in their own
    // description.
    for (const auto& [key, label] : variables)
        EXPECT_EQ(label.isEmpty(), key == "Id3v2_TXXX" || key == "Id3v2_WXXX") << key.toStdString();
    EXPECT_EQ(Id3v1Variables().size(), 6);
    EXPECT_EQ(Id3SpecialFrameIds().size(), 51);
    EXPECT_EQ(Id3FrameOrder().size(), 21);

    // Eight characters and 22 zeros fill the 30-byte field; both the zeros and the spaces around
    // the word must go.
    const QByteArray field = QByteArray("  word  ") + QByteArray(22, '\0');
    EXPECT_EQ(TrimmedFixedTextToByteArray(field.constData(), 30), "word");
    // The cut to four characters comes before the trimming: " 1999" becomes " 199" and then "199".
    EXPECT_EQ(TrimmedFixedTextToString(" 1999", 4), "199");
    char fixed[30];
    // Text that fills the field leaves no room for a terminator, so the result must be read with
    // its length.
    StringToFixedText(QString(40, 'x'), fixed, 30);
    EXPECT_EQ(QByteArray(fixed, 30), QByteArray(30, 'x'));

    // Plain alphabetical order would put TALB first, so this pair shows that a separate ranking is
    // used.
    EXPECT_TRUE(Id3FrameIdLess("TIT2", "TALB"));
    EXPECT_TRUE(Id3FrameIdLess("POPM", "TXXX"));
    EXPECT_FALSE(Id3FrameIdLess("TXXX", "POPM"));
    EXPECT_TRUE(Id3FrameIdLess("TSSE", "WOAR"));
}

TEST(Id3Bodies, BuildsFrameBodies)
{
    const QString acute = QString::fromUtf8("Caf\xC3\xA9");
    // UTF-16 text gets a mark, little-endian units and a two-byte terminator.
    EXPECT_EQ(EncodeId3Text("AB", 1), Bytes({0xFF, 0xFE, 'A', 0, 'B', 0, 0, 0}));
    EXPECT_EQ(EncodeId3Text("AB", 0), QByteArray("AB\0", 3));
    // Empty text still has its terminator.
    EXPECT_EQ(EncodeId3Text("", 0), Bytes({0}));
    EXPECT_EQ(MakeId3FrameBody("TIT2", {}, "Song"), Latin1Text("Song"));
    // The accented letter exists in Latin-1, yet the body is expected in UTF-16.
    EXPECT_EQ(MakeId3FrameBody("TIT2", {}, acute), Bytes({1}) + EncodeId3Text(acute, 1));
    // The description and the value each have a terminator; 11 is ten characters plus that zero.
    EXPECT_EQ(MakeId3FrameBody("TXXX", "REPLAYGAIN_TRACK_PEAK", "000.000000"),
              Latin1Text("REPLAYGAIN_TRACK_PEAK") + QByteArray("000.000000\0", 11));
    EXPECT_EQ(MakeId3FrameBody("WOAR", {}, "http://x"), QByteArray("http://x\0", 9));

    // The body is an empty owner text, the rating byte and a four-byte counter. 7 * 25.5 is 178.5,
    // stored as 178 or 0xB2. Values outside 0 to 10 are clamped, text that is no number counts as
    // 0, and an empty value gives an empty body. The last argument receives the value after
    // clamping.
    const struct {
        QString value;
        QByteArray body;
        QString shown;
    } ratings[] = {{"7", Bytes({0, 0xB2, 0, 0, 0, 0}), "7"},
                   {"12", Bytes({0, 0xFF, 0, 0, 0, 0}), "10"},
                   {"-3", Bytes({0, 0, 0, 0, 0, 0}), "0"},
                   {"many", Bytes({0, 0, 0, 0, 0, 0}), "0"},
                   {"", {}, ""}};
    for (const auto& r : ratings) {
        QString shown;
        EXPECT_EQ(MakeId3FrameBody("POPM", {}, r.value, &shown), r.body) << r.value.toStdString();
        EXPECT_EQ(shown, r.shown);
    }
    // A comment of blanks and line breaks alone counts as empty.
    EXPECT_TRUE(MakeId3CommentBody({}, " \n \r\n ").isEmpty());
    // CR LF is stored as a single LF; the language is "eng" and the description empty.
    EXPECT_EQ(MakeId3CommentBody({}, "a\r\nb"), Bytes({0}) + "eng" + Bytes({0}) + QByteArray("a\nb\0", 4));
}

TEST(Id3Writer, WritesVersionTwoPointThreeTags)
{
    TId3FrameMap frames;
    frames.insert("TIT2", Bytes({0, 'A', 0}));
    // The tag size is 0x0D, or 13: ten bytes of frame header and three of body.
    EXPECT_EQ(BuildId3v2Tag(frames, {}),
              Bytes({'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0x0D, 'T', 'I', 'T', '2', 0, 0, 0, 3, 0, 0, 0, 'A', 0}));

    TId3FrameMap large;
    // 200 bytes is past 127, where the plain and synchsafe forms begin to differ.
    large.insert("PRIV", QByteArray(200, 'p'));
    const QByteArray tag = BuildId3v2Tag(large, {});
    // The tag size is synchsafe: 210 is 1 * 128 + 82, so 01 52. The frame size, at offset 14
    // behind the tag header and the id, stays plain: C8.
    EXPECT_EQ(tag.mid(6, 4), Bytes({0, 0, 1, 0x52}));
    EXPECT_EQ(tag.mid(14, 4), Bytes({0, 0, 0, 0xC8}));

    // Text with no characters, a zero rating and an empty body hold nothing to keep. With no frame
    // left there is no tag at all, not even a header.
    TId3FrameMap blanks;
    blanks.insert("TALB", Bytes({0, 0}));
    blanks.insert("POPM", Bytes({0, 0, 0, 0, 0, 0}));
    blanks.insert("PRIV", {});
    EXPECT_TRUE(BuildId3v2Tag(blanks, {}).isEmpty());

    TId3FrameMap ordered;
    ordered.insert("COMM", MakeId3CommentBody({}, "c"));
    ordered.insert("TALB", Latin1Text("album"));
    // Offset 10 is the first frame id; the picture goes ahead of the text frames.
    EXPECT_EQ(BuildId3v2Tag(ordered, {"picture"}).mid(10, 4), "APIC");
}

TEST(Id3Writer, RoundTripsTheModel)
{
    const QByteArray png = PngImage();
    // The literal is split because a hex escape has no length limit and would take in the "be" of
    // "ber".
    const QString unicode = QString::fromUtf8("\xC3\x9C"
                                              "ber \xE2\x82\xAC");
    TId3v2Tag tag;
    tag.KnownFrames.insert("TIT2", MakeId3FrameBody("TIT2", {}, unicode));
    tag.KnownFrames.insert("TXXX", MakeId3FrameBody("TXXX", "REPLAYGAIN_TRACK_GAIN", "-1.50 dB"));
    tag.KnownFrames.insert("POPM", MakeId3FrameBody("POPM", {}, "8"));
    tag.CommentFrames.insert("COMM", MakeId3CommentBody({}, "Main comment"));
    tag.CommentFrames.insert("USLT", MakeId3CommentBody({}, "la la"));
    tag.OtherFrames.insert("PRIV", "private");
    tag.Pictures.append(MakeId3PictureBody("image/png", 3, {}, png));

    // Goes through bytes and back, so the writer's frame sizes and the reader's sorting into
    // containers must agree.
    const TId3v2Tag back(tag.ToBytes());
    EXPECT_EQ(Id3FrameText("TIT2", back.KnownFrames.value("TIT2")), unicode);
    QString description;
    // The blank entry stands first among the TXXX values, so the real frame is the last one.
    EXPECT_EQ(Id3FrameText("TXXX", back.KnownFrames.values("TXXX").last(), &description), "-1.50 dB");
    EXPECT_EQ(description, "REPLAYGAIN_TRACK_GAIN");
    EXPECT_EQ(Id3FrameText("POPM", back.KnownFrames.value("POPM")), "8");
    EXPECT_EQ(Id3FrameText("COMM", back.CommentFrames.value("COMM")), "Main comment");
    EXPECT_EQ(Id3FrameText("USLT", back.CommentFrames.value("USLT")), "la la");
    EXPECT_EQ(back.OtherFrames.value("PRIV"), "private");
    EXPECT_EQ(back.Pictures, tag.Pictures);
    // Writing the parsed tag again gives the same bytes, so neither the blank entries nor the
    // frame order drift between saves.
    EXPECT_EQ(back.ToBytes(), tag.ToBytes());
}

TEST(Id3Writer, MergesTagsByTheTemplateRule)
{
    // Lyrics need a language and a description before the text, so USLT uses the comment builder
    // and the other ids the plain one.
    auto make = [](std::initializer_list<std::pair<const char*, QString>> texts, QList<QByteArray> pictures = {}) {
        TId3FrameMap frames;
        for (const auto& [id, text] : texts) {
            frames.insert(id, QByteArray(id) == "USLT" ? MakeId3CommentBody({}, text) : MakeId3FrameBody(id, {}, text));
        }
        return BuildId3v2Tag(frames, pictures);
    };
    auto title = [](const QByteArray& tag) { return Id3FrameText("TIT2", ExtractId3Frames(tag).value("TIT2")); };

    QByteArray target = make({{"TIT2", "Old"}}, {"picture"});
    const QByteArray before = target;
    // The first argument is changed in place and the result tells whether it changed. Plain
    // template text does not overwrite an existing title, so an empty, a differing and an equal
    // template all leave the target alone.
    EXPECT_FALSE(MergeId3Tags(target, {}));
    EXPECT_FALSE(MergeId3Tags(target, make({{"TIT2", "New"}})));
    EXPECT_FALSE(MergeId3Tags(target, make({{"TIT2", "Old"}})));
    EXPECT_EQ(target, before);

    // The marker #Source# stands for the target's own text: "Old" turns the template into "Old
    // (live)". The target already has a picture, so the template's one is ignored.
    EXPECT_TRUE(MergeId3Tags(target, make({{"TIT2", "#Source# (live)"}}, {"other picture"})));
    EXPECT_EQ(title(target), "Old (live)");
    EXPECT_EQ(ExtractId3Frames(target).values("APIC"), QList<QByteArray>({"picture"}));
    EXPECT_EQ(target.mid(10, 4), "APIC");

    // The marker #Remove# deletes the frame instead of storing the text.
    EXPECT_TRUE(MergeId3Tags(target, make({{"TIT2", "#Remove#"}})));
    EXPECT_FALSE(ExtractId3Frames(target).contains("TIT2"));

    // Where the target lacks a frame or a picture, the template's is taken over.
    QByteArray bare = make({{"TALB", "Album"}});
    EXPECT_TRUE(MergeId3Tags(bare, make({{"USLT", "words"}}, {"picture"})));
    const TId3FrameMap merged = ExtractId3Frames(bare);
    EXPECT_EQ(merged.value("USLT"), Bytes({0}) + "eng" + Bytes({0}) + QByteArray("words\0", 6));
    EXPECT_EQ(merged.values("APIC"), QList<QByteArray>({"picture"}));
}

TEST(Id3Writer, SetsATextFrameInTheChunkList)
{
    // The unrelated chunk is there to prove that setting and removing the tag leaves its
    // neighbours alone.
    QByteArray chunks = MakeRiffChunk("x", "bext");
    SetId3TextFrameInChunks({}, chunks, "TIT2", "Named");
    EXPECT_EQ(Id3FrameText("TIT2", ExtractId3Frames(FindRiffChunk(chunks, "id3 ")).value("TIT2")), "Named");
    // Clearing the only frame leaves the tag empty, and the whole chunk is removed with it.
    SetId3TextFrameInChunks(FindRiffChunk(chunks, "id3 "), chunks, "TIT2", "");
    EXPECT_TRUE(FindRiffChunk(chunks, "id3 ").isEmpty());
    EXPECT_EQ(FindRiffChunk(chunks, "bext"), "x");
}

TEST(Id3Writer, ChunkLookupsReadTheTag)
{
    TId3FrameMap frames;
    frames.insert("TRCK", MakeId3FrameBody("TRCK", {}, "3/12"));
    frames.insert("TSRC", MakeId3FrameBody("TSRC", {}, "USRC17607839"));
    const QByteArray chunks = MakeRiffChunk(BuildId3v2Tag(frames, {}), "id3 ");
    // Just the number before the slash counts; the total of 12 is dropped.
    EXPECT_EQ(GetTrackNumberFromChunks(chunks), 3);
    EXPECT_EQ(GetIsrcFromChunks(chunks), "USRC17607839");
}

TEST(Id3Writer, RandomBytesAreRefusedCleanly)
{
    // The fixed seed repeats the same byte strings in each run, so a failure can be reproduced.
    std::mt19937 random(12);
    // The start data is awkward already: the picture claims a four-byte length field but has three
    // bytes, and the comment ends after half of a UTF-16 mark.
    const QByteArray valid = Tag(4, Frame("TIT2", Latin1Text("Title"), 0, true) + Frame("APIC", "xyz", 0x03, true) +
                                        Frame("COMM", Bytes({1, 'e', 'n', 'g', 0xFF}), 0, true));
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes = valid;
        for (int flips = 0; flips < 4; ++flips)
            bytes[int(random() % bytes.size())] = char(random());
        // The + 1 lets the cut leave anything from no bytes to the full length.
        bytes.truncate(int(random() % (bytes.size() + 1)));
        const TId3v2Tag tag(bytes);
        for (auto it = tag.KnownFrames.cbegin(); it != tag.KnownFrames.cend(); ++it)
            Id3FrameText(it.key(), it.value());
        // Works on a copy, since merging changes its target. The loop checks no values; reading,
        // merging and writing just have to finish.
        QByteArray target = bytes;
        MergeId3Tags(target, valid);
        tag.ToBytes();
    }
}

// Makes short MP3 files with ffmpeg in a scratch folder of its own. Tests pass extra arguments to
// Encode, which land after the sine input and before the audio codec, so a further "-i" becomes
// input 1. The counter gives each call a new file name. A failed run is reported with EXPECT,
// because ASSERT cannot be used in a function that returns a value.
class Id3Interchange : public testing::Test {
protected:
    QString Encode(const QStringList& extra)
    {
        const QString path = folder.Path(QString("made%1.mp3").arg(++count));
        QStringList arguments = {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=0.2"};
        arguments << extra << "-c:a"
                  << "libmp3lame"
                  << "-y" << path;
        const TToolResult made = RunTool("ffmpeg", arguments);
        EXPECT_EQ(made.exitCode, 0) << made.errors.data();
        return path;
    }

    TScratchFolder folder;
    int count = 0;
};

TEST_F(Id3Interchange, ReadsTheTagsThatFfmpegWrites)
{
    const QString png = folder.Write("cover.png", PngImage());
    for (const char* version : {"3", "4"}) {
        // The picture stream is copied, not encoded again, so its bytes can be compared with
        // PngImage below.
        const QString path = Encode({"-i",
                                     png,
                                     "-map",
                                     "0:a",
                                     "-map",
                                     "1:v",
                                     "-c:v",
                                     "copy",
                                     "-id3v2_version",
                                     version,
                                     "-metadata",
                                     "title=Caf\u00e9 \u20ac",
                                     "-metadata",
                                     "artist=Band",
                                     "-metadata",
                                     "track=3/12",
                                     "-metadata",
                                     "comment=Said",
                                     "-metadata:s:v",
                                     "comment=Cover (front)"});
        // The tag is at the start of the file, so the first 64 KiB hold all of it.
        const TId3v2Tag tag(folder.Read(QFileInfo(path).fileName()).left(1 << 16));
        EXPECT_EQ(Id3FrameText("TIT2", tag.KnownFrames.value("TIT2")), QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC"))
            << version;
        EXPECT_EQ(Id3FrameText("TPE1", tag.KnownFrames.value("TPE1")), "Band");
        EXPECT_EQ(Id3FrameText("TRCK", tag.KnownFrames.value("TRCK")), "3/12");
        // ffmpeg keeps a comment in a TXXX frame that it describes as such.
        QStringList described;
        for (const QByteArray& body : tag.KnownFrames.values("TXXX")) {
            QString description;
            const QString text = Id3FrameText("TXXX", body, &description);
            described << description + "=" + text;
        }
        EXPECT_TRUE(described.contains("comment=Said")) << described.join(',').toStdString();
        // Stops the test here, because the next lines index the first picture.
        ASSERT_EQ(tag.Pictures.size(), 1);
        int type = 0;
        QString description;
        QByteArray mime, image;
        DecodeId3Picture(tag.Pictures[0], type, description, mime, &image);
        // ffmpeg turns the stream comment "Cover (front)" into picture type 3.
        EXPECT_EQ(type, 3);
        EXPECT_EQ(mime, "image/png");
        EXPECT_EQ(image, PngImage());
    }
}

TEST_F(Id3Interchange, FfprobeReadsTheTagsThatWeWrite)
{
    // Version 0 keeps ffmpeg from writing its own ID3v2 tag, so the tag put in front of the audio
    // below is the only one that ffprobe can report.
    const QString plain = Encode({"-id3v2_version", "0", "-write_xing", "0"});
    TId3v2Tag tag;
    tag.KnownFrames.insert("TIT2", MakeId3FrameBody("TIT2", {},
                                                    QString::fromUtf8("\xC3\x9C"
                                                                      "ber")));
    tag.KnownFrames.insert("TPE1", MakeId3FrameBody("TPE1", {}, "Band"));
    tag.KnownFrames.insert("TALB", MakeId3FrameBody("TALB", {}, "Album"));
    tag.KnownFrames.insert("TXXX", MakeId3FrameBody("TXXX", "MOOD", "calm"));
    tag.CommentFrames.insert("COMM", MakeId3CommentBody({}, "Main"));
    tag.Pictures.append(MakeId3PictureBody("image/png", 3, {}, PngImage()));
    const QString path = folder.Write("ours.mp3", tag.ToBytes() + folder.Read(QFileInfo(plain).fileName()));

    const TToolResult probe = RunTool("ffprobe", {"-v", "error", "-show_format", "-show_streams", "-of", "json", path});
    ASSERT_EQ(probe.exitCode, 0) << probe.errors.data();
    const QJsonObject json = QJsonDocument::fromJson(probe.output).object();
    const QJsonObject tags = json["format"].toObject()["tags"].toObject();
    EXPECT_EQ(tags["title"].toString(), QString::fromUtf8("\xC3\x9C"
                                                          "ber"));
    EXPECT_EQ(tags["artist"].toString(), "Band");
    EXPECT_EQ(tags["album"].toString(), "Album");
    // ffprobe lists a user-defined text frame under its description.
    EXPECT_EQ(tags["MOOD"].toString(), "calm");
    EXPECT_EQ(tags["comment"].toString(), "Main");
    // An attached picture shows up as a stream of its own beside the audio, so the streams are
    // searched for the PNG codec.
    bool picture = false;
    for (const QJsonValue stream : json["streams"].toArray())
        picture |= stream.toObject()["codec_name"].toString() == "png";
    EXPECT_TRUE(picture);
}

} // namespace
