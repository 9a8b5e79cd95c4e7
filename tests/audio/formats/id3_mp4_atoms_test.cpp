/*
 * Checks the conversion between ID3 tags and MP4 atoms in both directions. One test builds a tag
 * in memory and compares the resulting atom list; the other turns raw atom values into an "id3 "
 * chunk and reads the frames back out of it. The reading side goes through the same frame scan and
 * text decoding for each case, so a case fails if either the conversion or the decoding is off.
 */
#include "audio/formats/id3/id3_frame_bodies.h"
#include "audio/formats/id3/id3_frame_scan.h"
#include "audio/formats/id3/id3_frame_text.h"
#include "audio/formats/id3/id3_mp4_atoms.h"
#include "audio/formats/id3/id3_tag.h"
#include "audio/formats/riff/riff_chunk_list.h"

#include <gtest/gtest.h>

namespace {

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values)
        bytes.append(char(value));
    return bytes;
}

// The text of the first frame of the id in the chunk's tag.
QString FrameText(const QByteArray& chunk, const QByteArray& id)
{
    // Relies on values() listing the newest entry first, so last() is the frame met first. A
    // missing frame gives a null string, which compares equal to "", so an expected "" also covers
    // "no frame written".
    const QList<QByteArray> bodies = ExtractId3Frames(FindRiffChunk(chunk, "id3 ")).values(id);
    return bodies.isEmpty() ? QString() : Id3FrameText(id, bodies.last());
}

TEST(Id3Mp4Atoms, TurnsTagsIntoAtoms)
{
    EXPECT_EQ(Id3FrameIdToMp4Atom("TIT2"), "\xA9nam");
    EXPECT_TRUE(Id3FrameIdToMp4Atom("TDRC").isEmpty());

    const QByteArray png = Bytes({0x89}) + "PNG" + Bytes({13, 10, 26, 10});
    TId3v2Tag tag{QByteArray()};
    tag.KnownFrames.insert("TIT2", MakeId3FrameBody("TIT2", {}, "Song"));
    tag.KnownFrames.insert("TRCK", MakeId3FrameBody("TRCK", {}, "3/12"));
    tag.OtherFrames.insert("TDRC", MakeId3FrameBody("TDRC", {}, "2020"));
    tag.Pictures.append(MakeId3PictureBody("image/png", 3, {}, png));
    tag.KnownFrames.insert("TCMP", MakeId3FrameBody("TCMP", {}, "0"));
    // Five frames go in but four atoms come out, because TDRC has no atom. The order checked below
    // is not insertion order, and the picture comes last.
    const TMp4AtomList atoms = Id3ToMp4Atoms(tag);
    ASSERT_EQ(atoms.size(), 4);
    EXPECT_EQ(atoms[0], qMakePair(QByteArray("cpil"), QByteArray("1")));
    EXPECT_EQ(atoms[1], qMakePair(QByteArray("trkn"), QByteArray("3/12")));
    EXPECT_EQ(atoms[2], qMakePair(QByteArray("\xA9nam"), QByteArray("Song")));
    EXPECT_EQ(atoms[3], qMakePair(QByteArray("covr"), png));
}

TEST(Id3Mp4Atoms, TurnsAtomsIntoATagChunk)
{
    // Numbers are big-endian 16-bit: in trkn, bytes 2-3 hold 3 and bytes 4-5 hold 12, giving
    // "3/12", while a total of 0 drops the slash. Values of an unexpected length give no text,
    // text stops at the first NUL, and CR or CRLF becomes one LF. The "cmt" literal is split
    // because c would otherwise be read as part of the hex escape.
    const struct {
        QByteArray atom;
        QByteArray value;
        QByteArray frame;
        QString text;
    } cases[] = {
        {"trkn", Bytes({0, 0, 0, 3, 0, 12, 0, 0}), "TRCK", "3/12"},
        {"trkn", Bytes({0, 0, 0, 3, 0, 0, 0, 0}), "TRCK", "3"},
        {"trkn", Bytes({0, 0, 0, 3}), "TRCK", ""},
        {"disk", Bytes({0, 0, 0, 1, 0, 2}), "TPOS", "1/2"},
        {"tmpo", Bytes({0, 0x78}), "TBPM", "120"},
        {"tmpo", Bytes({0, 0x78, 0}), "TBPM", ""},
        {"cpil", Bytes({1}), "TCMP", "yes"},
        {"cpil", Bytes({0}), "TCMP", ""},
        {"\xA9lyr", "a\rb", "USLT", "a\nb"},
        {"\xA9lyr", "a\r\nb", "USLT", "a\nb"},
        {"\xA9"
         "cmt",
         "note", "COMM", "note"},
        {"\xA9nam", QByteArray("Title\0junk", 10), "TIT2", "Title"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrameText(Mp4AtomsToId3Chunk({{c.atom, c.value}}), c.frame), c.text) << c.atom.toHex().data();

    // A covr value brings no MIME type here, so it has to come from the leading image bytes.
    const QByteArray jpeg = Bytes({0xFF, 0xD8, 0xFF, 0xE0, 1, 2});
    const QByteArray png = Bytes({0x89}) + "PNG" + Bytes({13, 10});
    const QByteArray chunk = Mp4AtomsToId3Chunk({{"covr", png}, {"covr", jpeg}});
    const TId3v2Tag tag(FindRiffChunk(chunk, "id3 "));
    ASSERT_EQ(tag.Pictures.size(), 2);
    for (const auto& [body, mime, image] :
         {std::tuple{tag.Pictures[0], "image/png", png}, std::tuple{tag.Pictures[1], "image/jpeg", jpeg}}) {
        // The starting values differ from the expected ones, so the checks fail if decoding leaves
        // them unset.
        int type = -1;
        QString description = "x";
        QByteArray foundMime, found;
        DecodeId3Picture(body, type, description, foundMime, &found);
        EXPECT_EQ(type, 0);
        EXPECT_TRUE(description.isEmpty());
        EXPECT_EQ(foundMime, mime);
        EXPECT_EQ(found, image);
    }
    // An unknown atom and a known one with an empty value both yield nothing, and then no chunk is
    // made at all.
    EXPECT_TRUE(Mp4AtomsToId3Chunk({{"xyzw", "value"}, {"\xA9nam", {}}}).isEmpty());
}

} // namespace
