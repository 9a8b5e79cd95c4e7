/*
 * Checks the editing cycle for RIFF metadata: an editor is opened on a chunk buffer, hands out a
 * struct of fields, and builds a new buffer from the changed struct. Edit runs that cycle in
 * memory, and SaveAndReopen sends the result through a real WAV file, so tests can compare chunk
 * payloads before and after. ID3 frames and pictures are changed in the editor itself rather than
 * in the struct, and edits to ID3 or iXML are announced with a call such as SetId3v2Changed before
 * building. The remaining tests cover identifiers, key tables, the picture label and the cache of
 * default metadata.
 */
#include "audio/files/registry/audio_file_format.h"
#include "audio/files/registry/audio_file_format_config.h"
#include "audio/files/settings/pseudo_config.h"
#include "audio/formats/id3/id3_frame_bodies.h"
#include "audio/formats/id3/id3_frame_text.h"
#include "audio/formats/riff/bwf_fields.h"
#include "audio/formats/riff/chunk_lookups.h"
#include "audio/formats/riff/riff_chunk_list.h"
#include "audio/formats/wav/wave_file_info.h"
#include "audio/formats/wav/wave_reader.h"
#include "audio/formats/wav/wave_writer.h"
#include "audio/metadata/default_metadata.h"
#include "audio/metadata/metadata_variables.h"
#include "audio/metadata/picture_label.h"
#include "audio/metadata/riff_info_keys.h"
#include "audio/metadata/riff_metadata_contents.h"
#include "audio/metadata/umid_countries.h"
#include "audio/values/sample_pattern.h"
#include "base/file_names/file_name.h"
#include "base/files/file.h"
#include "base/streams/tagged_stream.h"
#include "support/environment.h"
#include "support/tools.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QScrollArea>

#include <functional>

#include <gtest/gtest.h>

namespace {

/// Builds a buffer from an editor opened on `buffer` after `edit` changed its fields.
struct TEdited {
    QByteArray built;
    // Handed to the editor when it is opened. After building it holds the edited switches, so a
    // test can compare it with the switches stored in the buffer.
    TMetaDataProcessFlags switches;
};

// Takes the buffer by value, so the caller's bytes stay the same whatever the editor does with its
// own. The callback gets the editor as well as the fields, because ID3 frames and the change marks
// are reached through the editor.
TEdited Edit(QByteArray buffer, const std::function<void(TRiffMetaDataContents&, TRiffMetaDataFields&)>& edit,
             int sections = kMetaDataAllSections)
{
    TEdited result;
    TRiffMetaDataContents contents(buffer, result.switches, sections);
    // Changes to this struct take effect when it is passed to BuildMetaData below.
    TRiffMetaDataFields fields = contents.Fields();
    edit(contents, fields);
    result.built = contents.BuildMetaData(fields);
    return result;
}

// For a "LIST" chunk the list type, such as "INFO", must be given too; other chunks leave it null.
QByteArray Chunk(const char* id, const QByteArray& payload, const char* listType = nullptr)
{
    return MakeRiffChunk(payload, id, listType);
}

/// Writes a short WAV file whose header carries the chunks of the buffer that belong into a file, and reads its
/// metadata back.
QByteArray SaveAndReopen(const QString& path, const QByteArray& buffer)
{
    TRiffChunkSet chunks;
    ForEachRiffChunk(buffer, [&](int64_t, const char* header, int32_t size, const char* payload) {
        const QByteArray id(header, 4);
        // The switches and the ID3v1 block are not stored as header chunks, so they are left out.
        // For the others, an odd payload is copied together with its pad byte: 5 bytes become 6.
        // This relies on the buffer holding that pad byte.
        if (id != kMetaDataProcessChunkId && id != kId3v1ChunkId)
            chunks.chunks.push_back({size, ReadLittleEndian32(header), 0, 1, QByteArray(payload, size + (size & 1))});
        return true;
    });
    TSamplePattern pattern = kDefaultSamplePattern;
    pattern.sampleRate = 48000;
    const TWaveHeaderResult header = WriteWaveHeader(path, chunks, pattern, 4800);
    // Four bytes for each of 4800 frames make 19200 bytes, a tenth of a second at 48000 Hz.
    const QByteArray samples(4800 * 4, '\x11');
    TWaveFileInfo info;
    // FinishWaveFile receives the info object, so the position from the header has to be in it
    // beforehand.
    info.dataSizePosition = header.dataSizePosition;
    {
        TFile file(path, kFileReadWrite);
        // The position is that of the 32-bit data size, and the samples start right after those 4
        // bytes.
        file.Seek(header.dataSizePosition + 4);
        file.Write(samples.constData(), samples.size());
        EXPECT_TRUE(FinishWaveFile(info, file, samples.size(), 48000, {}));
        // The file has to be complete and closed before it is read back by path below.
        EXPECT_TRUE(file.Close());
    }
    // A fresh object makes sure that the returned metadata comes from the file and not from the
    // values used for writing.
    TWaveFileInfo back;
    ReadWaveInfo(back, path);
    return back.metadata;
}

// Reads a fixed-width field without its zero fill. The payload must reach at least to offset plus
// width, since nothing here checks its length.
QByteArray FixedOf(const QByteArray& payload, const TFixedField& field)
{
    return FixedTextToByteArray(payload.constData() + field.offset, field.width);
}

// Gives the same image on each call, which lets a test build the expected picture body a second
// time and compare it byte for byte.
QByteArray PngBytes()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// One row of the field test: an edit made on an empty buffer, the chunk it must produce, and a
// check of that chunk's payload.
struct TFieldCase {
    const char* name;
    const char* chunk; ///< Where the edit must land.
    std::function<void(TRiffMetaDataContents&, TRiffMetaDataFields&)> edit;
    // Gets the payload without the 8-byte chunk header, before the buffer has gone through a file.
    std::function<void(const QByteArray& payload)> check;
};

} // namespace

TEST(RiffMetaDataContents, EachFieldLandsInItsChunkAndSurvivesASave)
{
    const TFieldCase cases[] = {
        {"INFO in Latin-1", "LIST",
         [](auto&, auto& f) {
             f.info["INAM"] = QString::fromUtf8("Caf\xC3\xA9");
             // This key has no title in the key table and is not written, so the parsed map below
             // has one entry.
             f.info["IDIT"] = "not shown";
         },
         [](const QByteArray& info) {
             TInfoMap map;
             ParseInfoListData(info, map);
             EXPECT_EQ(map.size(), 1u);
             EXPECT_EQ(map["INAM"], "Caf\xC3\xA9");
             // In Latin-1 the name takes 4 bytes. The stored size of 5 counts the closing zero,
             // and one more zero pads the entry to an even length, which makes 4 + 4 + 6 = 14
             // bytes.
             EXPECT_TRUE(info.contains(QByteArray("INAM\x05\0\0\0Caf\xE9\0\0", 14)));
         }},
        {"INFO beyond Latin-1", "LIST", [](auto&, auto& f) { f.info["ICMT"] = QString(QChar(0x03A9)); },
         [](const QByteArray& info) { EXPECT_TRUE(info.contains(QByteArray("\xEF\xBB\xBF\xCE\xA9\0", 6))); }},
        {"bext description", "bext", [](auto&, auto& f) { f.description = "Take <1> & 2"; },
         [](const QByteArray& bext) {
             EXPECT_EQ(FixedOf(bext, kBextDescription), "Take <1> & 2");
             // Without a request for loudness the chunk stays at version 1, and its five 16-bit
             // loudness fields remain zero.
             EXPECT_EQ(bext[kBextVersion], 1);
             EXPECT_TRUE(IsZeroBlock(bext.constData() + kBextLoudnessValue, 10));
             // The edit set no date, yet a full one of 10 characters is written.
             EXPECT_EQ(FixedOf(bext, kBextOriginationDate).size(), 10);
         }},
        {"bext USID", "bext",
         [](auto&, auto& f) {
             f.usidFormat = true;
             f.originatorReference = "DE-ABC-123456789012-101112-123456789";
         },
         [](const QByteArray& bext) {
             // The hyphens are for reading only. Without them the parts have 2 + 3 + 12 + 6 + 9 =
             // 32 characters, exactly the width of the field.
             EXPECT_EQ(FixedOf(bext, kBextOriginatorReference), "DEABC123456789012101112123456789");
         }},
        {"bext UMID and history", "bext",
         [](auto&, auto& f) {
             f.umid = "060a2b34";
             f.codingHistory = "A=PCM,F=48000\r\n";
             f.timeReference = 48000;
         },
         [](const QByteArray& bext) {
             // Eight hex digits fill 4 bytes, and the other 60 of the 64-byte UMID are zero.
             EXPECT_EQ(bext.mid(kBextUmid, 4), QByteArray("\x06\x0a\x2b\x34"));
             EXPECT_TRUE(IsZeroBlock(bext.constData() + kBextUmid + 4, 60));
             EXPECT_EQ(GetBextCodingHistory(bext), "A=PCM,F=48000\r\n");
             EXPECT_EQ(ReadLittleEndian32(bext.constData() + kBextTimeReferenceLow), 48000u);
         }},
        {"bext loudness asked for", "bext",
         [](auto&, auto& f) {
             f.description = "loud";
             f.switches.computeLoudness = true;
         },
         [](const QByteArray& bext) {
             EXPECT_EQ(bext[kBextVersion], 2);
             // These bytes are 0x7FFF in little-endian order, which the bext standard uses for a
             // loudness value that is not set.
             EXPECT_EQ(bext.mid(kBextLoudnessValue, 2), QByteArray("\xFF\x7F"));
         }},
        {"cart", "cart",
         [](auto&, auto& f) {
             f.cartTitle = "Spot";
             f.cartUrl = "https://example.org/spot";
             f.cartTags = "one\ntwo";
             f.levelReference = "32768";
         },
         [](const QByteArray& cart) {
             EXPECT_EQ(cart.left(4), "0101");
             EXPECT_EQ(FixedOf(cart, kCartTitle), "Spot");
             EXPECT_EQ(FixedOf(cart, {1024, 1024}), "https://example.org/spot");
             // Line feeds typed into the tag text are stored as CR LF.
             EXPECT_EQ(GetCartTagText(cart), "one\r\ntwo");
             EXPECT_EQ(ReadLittleEndian32(cart.constData() + kCartLevelReference), 32768u);
         }},
        {"aXML", "axml", [](auto&, auto& f) { f.axml = "  <ebuCore/>\n"; },
         [](const QByteArray& axml) { EXPECT_EQ(axml, "<ebuCore/>"); }},
        {"ID3v2 lyrics", "id3 ",
         [](auto& c, auto& f) {
             f.lyrics = "la la";
             c.SetId3v2Changed();
         },
         [](const QByteArray& tag) {
             const TId3v2Tag back(tag);
             // A failed ASSERT leaves this lambda alone. The loop over the cases still goes on to
             // save and compare the chunk.
             ASSERT_TRUE(back.CommentFrames.contains("USLT"));
             EXPECT_EQ(Id3FrameText("USLT", back.CommentFrames.value("USLT")), "la la");
         }},
        {"ID3v2 text frame and picture", "id3 ",
         [](auto& c, auto&) {
             c.Id3Tag().KnownFrames.replace("TIT2", MakeId3FrameBody("TIT2", {}, "Song"));
             c.Id3Tag().Pictures.append(MakeId3PictureBody("image/png", 3, "cover", PngBytes()));
             c.SetId3v2Changed();
         },
         [](const QByteArray& tag) {
             const TId3v2Tag back(tag);
             EXPECT_EQ(Id3FrameText("TIT2", back.KnownFrames.value("TIT2")), "Song");
             ASSERT_EQ(back.Pictures.size(), 1);
             // Compares the whole body, so the MIME type, picture type, description and image data
             // must all survive.
             EXPECT_EQ(back.Pictures[0], MakeId3PictureBody("image/png", 3, "cover", PngBytes()));
         }},
    };
    const TScratchFolder folder;
    // Each case starts from an empty buffer and overwrites the same file, so nothing carries over
    // from the case before.
    for (const TFieldCase& test : cases) {
        SCOPED_TRACE(test.name);
        const QByteArray built = Edit({}, test.edit).built;
        // A LIST chunk is found by its list type as well as its id.
        const char* listType = QByteArray(test.chunk) == "LIST" ? "INFO" : nullptr;
        const QByteArray payload = FindRiffChunk(built, test.chunk, listType);
        ASSERT_FALSE(payload.isEmpty());
        test.check(payload);
        const QByteArray reopened = SaveAndReopen(folder.Path("fields.wav"), built);
        // The header writer keeps the pad byte of an odd payload as part of it.
        QByteArray padded = payload;
        if (padded.size() & 1)
            padded.append('\0');
        EXPECT_EQ(FindRiffChunk(reopened, test.chunk, listType), padded);
    }
}

TEST(RiffMetaDataContents, KnownTagsShowInFfprobe)
{
    // Writes the file for its side effect, ignores the metadata read back, and returns the tags
    // that ffprobe reports. The tool must be available where the test runs.
    const auto probe = [](const QString& path, const QByteArray& buffer) {
        SaveAndReopen(path, buffer);
        const TToolResult result = RunTool("ffprobe", {"-v", "error", "-show_format", "-of", "json", path});
        EXPECT_EQ(result.exitCode, 0) << result.errors.data();
        return QJsonDocument::fromJson(result.output).object()["format"].toObject()["tags"].toObject();
    };
    const TScratchFolder folder;
    const QJsonObject riff = probe(folder.Path("riff.wav"), Edit({}, [](auto&, auto& f) {
                                                                f.info["INAM"] = "Round trip";
                                                                f.info["IART"] = "Band";
                                                                f.description = "Described";
                                                                f.originator = "Studio";
                                                            }).built);
    EXPECT_EQ(riff["title"].toString(), "Round trip");
    EXPECT_EQ(riff["artist"].toString(), "Band");
    // The comment comes from the bext description and "encoded_by" from its originator, so this
    // probe covers two chunks at once.
    EXPECT_EQ(riff["comment"].toString(), "Described");
    EXPECT_EQ(riff["encoded_by"].toString(), "Studio");
    // The ID3 tag goes into a file of its own, so the album cannot come from the INFO or bext
    // values above.
    const QJsonObject id3 =
        probe(folder.Path("id3.wav"), Edit({}, [](auto& c, auto&) {
                                          c.Id3Tag().KnownFrames.replace("TALB", MakeId3FrameBody("TALB", {}, "Album"));
                                          c.SetId3v2Changed();
                                      }).built);
    EXPECT_EQ(id3["album"].toString(), "Album");
}

TEST(RiffMetaDataContents, UntouchedBuffersGiveBackWhatTheyHold)
{
    // Nothing to write but non-default switches; foreign chunks are not reproduced.
    EXPECT_TRUE(Edit({}, [](auto&, auto&) {}).built.isEmpty());
    QByteArray bext = NewBextFixedPart();
    // The slashes here and the dots in the time differ from the form the editor writes for a new
    // date, "2020-01-02". Finding them again shows that untouched text is not reformatted.
    WriteFixedText(bext.data() + kBextOriginationDate.offset, 10, "2019/05/04");
    WriteFixedText(bext.data() + kBextOriginationTime.offset, 8, "10.11.12");
    WriteFixedText(bext.data(), 256, "kept");
    const QByteArray ixml = "<?xml version=\"1.0\"?>\r\n\r\n<BWFXML>\n</BWFXML>";
    QByteArray md5;
    for (int i = 0; i < 16; ++i)
        md5.append(char(i));
    const QByteArray id3v1 = QByteArray("TAG").append(QByteArray(125, '\0'));
    const QByteArray buffer = Chunk("smpl", QByteArray(36, '\0')) +
                              Chunk("LIST", QByteArray("INAM\x02\0\0\0x\0", 10), "INFO") +
                              Chunk("bext", MakeBextChunkData(bext, {})) + Chunk("iXML", ixml) + Chunk("aXML", "<a/>") +
                              Chunk("MD5 ", md5) + Chunk("id31", id3v1);
    const TEdited edited = Edit(buffer, [](auto&, auto&) {});
    EXPECT_TRUE(FindRiffChunk(edited.built, "smpl").isEmpty());
    EXPECT_EQ(FindRiffChunk(edited.built, "LIST", "INFO"), FindRiffChunk(buffer, "LIST", "INFO"));
    const QByteArray rebuilt = FindRiffChunk(edited.built, "bext");
    EXPECT_EQ(FixedOf(rebuilt, kBextOriginationDate), "2019/05/04");
    EXPECT_EQ(FixedOf(rebuilt, kBextOriginationTime), "10.11.12");
    EXPECT_EQ(FindRiffChunk(edited.built, "iXML"), ixml);
    // The chunk was read as "aXML" and is written under the lower-case id.
    EXPECT_EQ(FindRiffChunk(edited.built, "axml"), "<a/>");
    EXPECT_TRUE(FindRiffChunk(edited.built, "aXML").isEmpty());
    EXPECT_EQ(FindRiffChunk(edited.built, "MD5 "), md5);
    EXPECT_EQ(FindRiffChunk(edited.built, "id31"), id3v1);
    // Switches at their defaults are not stored.
    EXPECT_TRUE(FindRiffChunk(edited.built, "$mp$").isEmpty());

    QByteArray again = buffer;
    TMetaDataProcessFlags switches;
    TRiffMetaDataContents contents(again, switches, kMetaDataAllSections);
    const TRiffMetaDataFields fields = contents.Fields();
    // The bytes run from 0 to 15, and the text starts with the last one, hence "0f0e" in front and
    // "0100" at the end.
    EXPECT_TRUE(fields.storedMd5.startsWith("0f0e"));
    EXPECT_TRUE(fields.storedMd5.endsWith("0100"));
    // The text for editing has CR LF line ends and no blank lines. The unedited chunk checked
    // above still keeps its original bytes.
    EXPECT_EQ(fields.ixmlRest, "<?xml version=\"1.0\"?>\r\n<BWFXML>\r\n</BWFXML>");
    EXPECT_EQ(fields.id3Genre, 0);

    // Editing only the ID3v1 fields leaves the ID3v2 tag as it was, and the other way round.
    TId3v2Tag tag(QByteArray{});
    tag.KnownFrames.replace("TIT2", MakeId3FrameBody("TIT2", {}, "Song"));
    tag.CommentFrames.replace("USLT", MakeId3CommentBody({}, "first"));
    const QByteArray id3 = Chunk("ID3 ", tag.ToBytes()) + Chunk("id31", id3v1);
    const QByteArray v1 = Edit(id3, [](auto& c, auto& f) {
                              f.id3Title = "Title";
                              c.SetId3v1Changed();
                          }).built;
    // The tag was read from "ID3 " and comes back under "id3 " with the same bytes.
    EXPECT_EQ(FindRiffChunk(v1, "id3 "), tag.ToBytes());
    EXPECT_EQ(FindRiffChunk(v1, "id31").mid(3, 5), "Title");
    const QByteArray v2 = Edit(id3, [](auto& c, auto& f) {
                              EXPECT_EQ(f.lyrics, "first");
                              f.lyrics = "second";
                              c.SetId3v2Changed();
                          }).built;
    EXPECT_EQ(FindRiffChunk(v2, "id31"), id3v1);
    EXPECT_EQ(Id3FrameText("USLT", TId3v2Tag(FindRiffChunk(v2, "id3 ")).CommentFrames.value("USLT")), "second");

    // Changing only the date rewrites it and keeps the loaded time text.
    const QByteArray dated =
        Edit(buffer, [](auto&, auto& f) { f.originationDateTime.setDate(QDate(2020, 1, 2)); }).built;
    EXPECT_EQ(FixedOf(FindRiffChunk(dated, "bext"), kBextOriginationDate), "2020-01-02");
    // Date and time are judged separately: the new date is written with hyphens, while "10.11.12"
    // is kept as loaded.
    EXPECT_EQ(FixedOf(FindRiffChunk(dated, "bext"), kBextOriginationTime), "10.11.12");
}

TEST(RiffMetaDataContents, EmptySectionsWriteNothing)
{
    // A bext with only a time reference and a date, a cart with only a level reference: neither is kept.
    QByteArray bext = NewBextFixedPart();
    WriteLittleEndian32(bext.data() + kBextTimeReferenceLow, 99);
    WriteFixedText(bext.data() + kBextOriginationDate.offset, 10, "2019-05-04");
    const QByteArray buffer = Chunk("bext", MakeBextChunkData(bext, {}));
    const QByteArray built = Edit(buffer, [](auto&, auto& f) { f.levelReference = "5"; }).built;
    EXPECT_TRUE(FindRiffChunk(built, "bext").isEmpty());
    EXPECT_TRUE(FindRiffChunk(built, "cart").isEmpty());

    // The USID format and the switches alone make no bext; the switches travel in "$mp$".
    const TEdited switched = Edit({}, [](auto&, auto& f) { f.switches.autoCreateUmid = true; });
    EXPECT_TRUE(FindRiffChunk(switched.built, "bext").isEmpty());
    TMetaDataProcessFlags read;
    // The root name and the binary encoding must match those used for writing, or the switches
    // cannot be read.
    ASSERT_TRUE(read.FromByteArray(FindRiffChunk(switched.built, "$mp$"), TMetaDataProcessFlags::kRootName,
                                   ETaggedEncoding::Binary));
    EXPECT_TRUE(read.autoCreateUmid);
    EXPECT_TRUE(switched.switches.autoCreateUmid);

    // Only the genre with the code 0 gives no ID3v1 tag; a year gives one with no genre.
    const QByteArray genre = Edit({}, [](auto& c, auto& f) {
                                 f.id3Genre = 0;
                                 c.SetId3v1Changed();
                             }).built;
    EXPECT_TRUE(FindRiffChunk(genre, "id31").isEmpty());
    const QByteArray year = FindRiffChunk(Edit({},
                                               [](auto& c, auto& f) {
                                                   f.id3Year = "1999";
                                                   c.SetId3v1Changed();
                                               })
                                              .built,
                                          "id31");
    ASSERT_EQ(year.size(), 128);
    // The year follows the 3-byte mark and three fields of 30 bytes: 3 + 90 = 93. The genre in the
    // last byte is 255, the value for none.
    EXPECT_EQ(year.mid(93, 4), "1999");
    EXPECT_EQ(uint8_t(year[127]), 255);

    // Clear-all leaves nothing but the switches that it keeps.
    QByteArray full = Chunk("LIST", QByteArray("INAM\x02\0\0\0x\0", 10), "INFO") + Chunk("MD5 ", QByteArray(16, '\1'));
    TMetaDataProcessFlags switches;
    TRiffMetaDataContents contents(full, switches, kMetaDataAllSections);
    // ClearAll returns the emptied fields, and these have to be passed to BuildMetaData. The
    // switches are at their defaults here, so not even a switch chunk remains.
    const TRiffMetaDataFields cleared = contents.ClearAll();
    EXPECT_TRUE(contents.ClearedSnapshot().isEmpty());
    EXPECT_TRUE(contents.BuildMetaData(cleared).isEmpty());
}

TEST(RiffMetaDataContents, UserTextOfIxml)
{
    const QByteArray two = "<BWFXML>\n<USER>a</USER>\n<user>b &amp;lt;</user>\n</BWFXML>";
    QByteArray buffer = Chunk("iXML", two);
    TMetaDataProcessFlags switches;
    TRiffMetaDataContents contents(buffer, switches, kMetaDataAllSections);
    TRiffMetaDataFields fields = contents.Fields();
    // Both blocks are found whatever the case of their tag and are joined by a line break.
    // Entities are resolved once, so "&amp;lt;" becomes "&lt;" and not "<".
    EXPECT_EQ(fields.ixmlUserText, "a\nb &lt;");
    EXPECT_EQ(fields.ixmlRest, "<BWFXML>\r\n</BWFXML>");

    // Typed into a buffer without iXML: the skeleton with the escaped user block, which reads back as typed.
    const QByteArray built = Edit({}, [](auto& c, auto& f) {
                                 f.ixmlUserText = "a & b";
                                 // Marks the iXML text as edited, so that the skeleton with the
                                 // user block is built from it.
                                 c.SetIxmlEdited();
                             }).built;
    const QByteArray ixml = FindRiffChunk(built, "iXML");
    EXPECT_EQ(ixml, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BWFXML>\n\t<IXML_VERSION>1.52</IXML_VERSION>\n"
                    "<USER>\na &amp; b\n</USER>\n</BWFXML>");
    QByteArray back = built;
    TRiffMetaDataContents reread(back, switches, kMetaDataAllSections);
    // The line breaks that the writer puts around the user text are not part of what is read back.
    EXPECT_EQ(reread.Fields().ixmlUserText, "a & b");
}

TEST(RiffMetaDataContents, Identifiers)
{
    // An empty USID shows its five parts as underscores, 2, 3, 12, 6 and 9 of them, joined by
    // hyphens.
    EXPECT_EQ(BuildUsid(true, "", QTime(10, 11, 12), false, true), "__-___-____________-______-_________");
    const QString refreshed = BuildUsid(true, "", QTime(10, 11, 12), true, true);
    // A refresh turns 10:11:12 into 101112 and fills the last part with a number.
    EXPECT_TRUE(refreshed.startsWith("__-___-____________-101112-")) << refreshed.toStdString();
    // toLongLong also returns 0 for text that it cannot parse, so the search for an underscore is
    // needed to tell digits from an unfilled part.
    EXPECT_TRUE(refreshed.right(9).toLongLong() >= 0 && !refreshed.right(9).contains('_'));
    // Text made of nothing but separators and placeholders counts as empty, whereas free text
    // keeps its own hyphens and underscores.
    EXPECT_EQ(BuildUsid(false, "-_-", {}, false, false), "");
    EXPECT_EQ(BuildUsid(false, "free-text_", {}, false, false), "free-text_");
    EXPECT_TRUE(LooksLikeUsid("DEABC123456789012101112123456789"));
    EXPECT_FALSE(LooksLikeUsid("DEABC12345678901210111212345678"));
    // One character short of 32, so the last part is filled up with an underscore.
    EXPECT_EQ(SplitUsid("DEABC12345678901210111212345678"), "DE-ABC-123456789012-101112-12345678_");

    QByteArray umid;
    ASSERT_TRUE(ParseUmidFile("0x" + QByteArray(64, 'A'), umid));
    // 64 hex digits are a basic UMID of 32 bytes. It is extended to 64 bytes with zeros, and the
    // text uses lower-case digits.
    EXPECT_EQ(UmidText(umid), QString(64, 'a') + QString(64, '0'));
    ASSERT_TRUE(ParseUmidFile(QByteArray(32, '\x01'), umid));
    EXPECT_EQ(umid.size(), 64);
    // Raw input of 32 bytes is accepted, but 33 bytes fit neither a raw UMID nor hex text.
    EXPECT_FALSE(ParseUmidFile(QByteArray(33, '\x01'), umid));
    ASSERT_TRUE(ParseUmidFile(QByteArray(140, 'b'), umid));
    // Of 140 hex digits the first 128 are used, which fill the 64 bytes.
    EXPECT_EQ(UmidText(umid), QString(128, 'b'));
    EXPECT_EQ(UmidText(QByteArray(64, '\0')), "");
}

TEST(RiffMetaDataContents, KeyTablesAndVariables)
{
    EXPECT_EQ(GetRiffInfoKeys().size(), 21);
    EXPECT_EQ(GetRiffInfoKeyIndex().value("INAM"), 0);
    // With 21 keys counted from 0, the last index is 20.
    EXPECT_EQ(GetRiffInfoKeyIndex().value("IMED"), 20);
    EXPECT_EQ(GetRiffInfoTitle("IDIT"), "");
    EXPECT_EQ(GetRiffInfoTitle("ISFT"), "Originator software");
    const TMetaDataVariableList info = GetRiffInfoVariables();
    EXPECT_EQ(info.first(), qMakePair(QString("Riff_Info_INAM"), QString("Name")));
    EXPECT_EQ(info.last(), qMakePair(QString("Riff_Info_IMED"), QString("Dimension")));
    const TMetaDataVariableList bwf = GetBwfVariables();
    // Stops here if the size is wrong, because the next line reads index 3.
    ASSERT_EQ(bwf.size(), 12);
    EXPECT_EQ(bwf[3], qMakePair(QString("Bwf_UMID"), QString("UMID")));
    EXPECT_EQ(bwf.last().first, "Bwf_MaxTruePeak");
    EXPECT_EQ(GetCartVariables().size(), 16);
    EXPECT_EQ(GetExtraVariables(), (TMetaDataVariableList{{"Extra_MD5", "MD5"}}));

    const QStringList& countries = GetUmidCountries();
    EXPECT_EQ(countries.size(), 249);
    EXPECT_EQ(countries.first(), "AFG:Afghanistan");
    // Names are spelled in plain ASCII, as here and in "Curacao" or "Cote d'Ivoire" below.
    EXPECT_EQ(countries[1], "ALA:Aland Islands");
    EXPECT_EQ(countries.last(), "ZWE:Zimbabwe");
    for (const char* country : {"CUW:Curacao", "CIV:Cote d'Ivoire", "SSD:South Sudan", "SXM:Sint Maarten (Dutch part)",
                                "BES:Bonaire, Sint Eustatius and Saba"})
        EXPECT_TRUE(countries.contains(country)) << country;
}

TEST(RiffMetaDataContents, FrameRowsAndPictures)
{
    TId3v2Tag tag(QByteArray{});
    tag.KnownFrames.replace("TIT2", MakeId3FrameBody("TIT2", {}, "Song"));
    const QList<TId3FrameRow> rows = Id3FrameRows(tag);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first().id, "TIT2");
    EXPECT_EQ(rows.first().idText, "TIT2 (i)");
    EXPECT_EQ(rows.first().value, "Song");
    EXPECT_FALSE(rows.first().nameEditable);
    const auto user = std::find_if(rows.begin(), rows.end(), [](const TId3FrameRow& row) { return row.id == "TXXX"; });
    ASSERT_NE(user, rows.end());
    // The tag holds just TIT2, so this row is offered without a stored frame. Its name can be
    // edited because a TXXX frame carries its own description.
    EXPECT_TRUE(user->nameEditable);
    EXPECT_TRUE(std::none_of(rows.begin(), rows.end(), [](const TId3FrameRow& row) { return row.id == "COMM"; }));

    int type = -1;
    QString description;
    QByteArray mime;
    // The extension is matched without regard to case.
    const QByteArray png = MakePictureFromFile("cover.PNG", PngBytes(), 3, "front");
    EXPECT_FALSE(DecodeId3Picture(png, type, description, mime).isNull());
    EXPECT_EQ(mime, "image/png");
    EXPECT_EQ(type, 3);
    DecodeId3Picture(MakePictureFromFile("cover.jpg", PngBytes(), 3, "front"), type, description, mime);
    // The MIME type follows the file name and not the content: the same PNG bytes named ".jpg" are
    // labelled as JPEG.
    EXPECT_EQ(mime, "image/jpeg");
    EXPECT_TRUE(MakePictureFromFile("cover.png", "not an image", 3, "").isEmpty());

    QByteArray buffer;
    TMetaDataProcessFlags switches;
    TRiffMetaDataContents contents(buffer, switches, kMetaDataAllSections);
    EXPECT_EQ(contents.InsertPicture(-1, "a"), 0);
    EXPECT_EQ(contents.InsertPicture(0, "c"), 1);
    // The index names the picture to insert after, and the result is the new position. Inserting
    // after 0 puts "b" at 1 and moves "c" to 2.
    EXPECT_EQ(contents.InsertPicture(0, "b"), 1);
    EXPECT_EQ(contents.Id3Tag().Pictures, (QList<QByteArray>{"a", "b", "c"}));
    // With three pictures the valid indices are 0 to 2, so 3 is refused.
    EXPECT_FALSE(contents.ReplacePicture(3, "x"));
    EXPECT_TRUE(contents.ReplacePicture(2, "x"));
    // Inserting and replacing mark the tag as changed themselves, with no call to SetId3v2Changed.
    EXPECT_TRUE(contents.Id3v2Changed());
}

TEST(PictureLabel, FitsLargePicturesIntoItsArea)
{
    QScrollArea area;
    area.resize(400, 300);
    auto* label = new TPictureLabel(&area);
    // The scroll area takes ownership of the label, so the test does not delete it.
    area.setWidget(label);
    QPixmap large(3000, 3000);
    large.fill(Qt::red);
    label->SetPicture(large, true, &area);
    // The height is the tighter limit: 3000 pixels shrink to 300, and the width follows to keep
    // the shape. Smaller pictures are not enlarged, as the next check shows.
    EXPECT_EQ(label->pixmap(Qt::ReturnByValue).size(), QSize(300, 300));
    QPixmap small(100, 100);
    small.fill(Qt::blue);
    label->SetPicture(small, true, &area);
    EXPECT_EQ(label->pixmap(Qt::ReturnByValue).size(), QSize(100, 100));
    label->SetPicture(large, false, &area);
    // Without fitting, the label grows to the full size of the picture.
    EXPECT_EQ(label->size(), QSize(3000, 3000));
    EXPECT_EQ(label->sizeHint(), QSize(-1, -1));
}

TEST(DefaultMetaData, EachFileTypeHasItsOwnDefault)
{
    // Saves the bytes as the default preset of one file type. The type goes into the
    // configuration, which is what keeps the WAV and AIFF defaults apart.
    const auto store = [](EFileType type, const QByteArray& metadata) {
        TAudioFileFormatConfig setting(TAudioFileFormat(type, type));
        TPseudoConfig preset(&setting, TPseudoConfig::kAttributeBlock);
        preset.SetLocation();
        preset.data = metadata;
        return preset.SaveDefault();
    };
    const QByteArray wav = Chunk("LIST", QByteArray("INAM\x02\0\0\0w\0", 10), "INFO");
    const QByteArray aiff = Chunk("LIST", QByteArray("INAM\x02\0\0\0a\0", 10), "INFO");
    // The cache may have been filled by an earlier test in the same process, so it is emptied
    // before the first lookup.
    ClearDefaultMetaDataCache();
    EXPECT_TRUE(GetDefaultMetaData(EFileType::Wav).isEmpty());
    ASSERT_TRUE(store(EFileType::Wav, wav));
    ASSERT_TRUE(store(EFileType::Aiff, aiff));
    EXPECT_TRUE(GetDefaultMetaData(EFileType::Wav).isEmpty()) << "kept until the cache is cleared";
    ClearDefaultMetaDataCache();
    EXPECT_EQ(GetDefaultMetaData(EFileType::Wav), wav);
    EXPECT_EQ(GetDefaultMetaData(EFileType::Aiff), aiff);
    // Saving empty metadata takes the default back to nothing once the cache is cleared.
    ASSERT_TRUE(store(EFileType::Wav, {}));
    ClearDefaultMetaDataCache();
    EXPECT_TRUE(GetDefaultMetaData(EFileType::Wav).isEmpty());
}
