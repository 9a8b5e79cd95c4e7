/*
 * Checks the MP3 module's tag handling on files that ffmpeg makes. The properties read from such a
 * file carry its tags as chunks in a metadata block, and the tests take that block along three
 * paths: edited by key in memory, written back into an existing file, and handed to the encoder.
 * The results are compared byte by byte with the source or read again with ffprobe, so a mistake
 * shared by the module's reader and writer would still show.
 */
#include "audio/files/registry/fio_plugin.h"
#include "audio/formats/id3/id3_frame_scan.h"
#include "audio/formats/module_streamer.h"
#include "audio/formats/mp3/mp3_format.h"
#include "audio/formats/mp3/mp3_tag_update.h"
#include "audio/formats/mp3/mp3_tags.h"
#include "audio/formats/riff/chunk_lookups.h"
#include "base/files/file.h"
#include "support/environment.h"
#include "support/tools.h"

#include <QHash>

#include <gtest/gtest.h>

#include <vector>

namespace {

FIO_TPluginInfo Mp3Module()
{
    FIO_TPluginInfo record;
    EXPECT_EQ(Mp3_InitPlugin(0, &GetFioHostInfo(), &record), 1);
    return record;
}

/// An MP3 file with an ID3v2 tag and an ID3v1 block, made by another program.
QString MakeTaggedMp3(const TScratchFolder& folder, const QString& name)
{
    const QString path = folder.Path(name);
    const TToolResult made = RunTool("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=1",
                                                "-c:a", "libmp3lame", "-metadata", "title=Old Title", "-metadata",
                                                "artist=Someone", "-write_id3v1", "1", "-y", path});
    EXPECT_EQ(made.exitCode, 0) << made.errors.data();
    return path;
}

TFIO_FileProperties PropertiesOf(const QString& path)
{
    const FIO_TPluginInfo module = Mp3Module();
    TFIO_FileProperties properties;
    TFile file(TFileName(path), kFileRead | kFileShareDefault);
    const TFIO_ReadRequest request;
    EXPECT_EQ(module.GetFileProperties(&file, &properties, &request), 0);
    return properties;
}

// Asks ffprobe for one tag of the container. The output options drop the section lines and the
// key, so only the value is left, and a missing tag gives an empty string.
QString Probe(const QString& path, const char* tag)
{
    return QString::fromUtf8(RunTool("ffprobe", {"-v", "error", "-show_entries", QString("format_tags=") + tag, "-of",
                                                 "default=nw=1:nk=1", path})
                                 .output.trimmed());
}

QString Value(TFIO_FileProperties& properties, const char* key)
{
    // The start value tells a call that returns 0 without storing anything from one that stores an
    // empty text.
    QString value = "unset";
    EXPECT_EQ(Mp3MetadataSettings(0, &properties, EFioAttributeAction::GetValue, key, &value), 0) << key;
    return value;
}

TEST(Mp3Tags, ReadFromAFileOfAnotherProgramAndEditedByKey)
{
    const TScratchFolder folder;
    TFIO_FileProperties properties = PropertiesOf(MakeTaggedMp3(folder, "a.mp3"));
    EXPECT_FALSE(GetId3ChunkData(properties.metadataBlock).isEmpty());
    EXPECT_EQ(FindRiffChunk(properties.metadataBlock, kId3v1ChunkId).size(), kId3v1Size);
    EXPECT_EQ(properties.blocks[0], "Old Title");
    EXPECT_EQ(properties.blocks[1], "Someone");
    EXPECT_EQ(Mp3MetadataSettings(0, &properties, EFioAttributeAction::IsEmpty, nullptr, nullptr), 0);
    EXPECT_EQ(Value(properties, "title"), "Old Title");
    EXPECT_EQ(Value(properties, "performer"), "Someone");
    QString value;
    // Keys are matched with their case: "title" was found above, while "Title" is refused with -1.
    EXPECT_EQ(Mp3MetadataSettings(0, &properties, EFioAttributeAction::GetValue, "Title", &value), -1);

    // A chunk that is no tag is planted here to show that SetValue rebuilds the block from the
    // tags alone.
    properties.metadataBlock.append(MakeRiffChunk("x", "LIST", "INFO"));
    // The title field of an ID3v1 block holds 30 bytes, so 31 letters come back as 30.
    value = QString(31, QChar('a'));
    EXPECT_EQ(Mp3MetadataSettings(0, &properties, EFioAttributeAction::SetValue, "title", &value), 0);
    EXPECT_EQ(Value(properties, "title"), QString(30, QChar('a')));
    EXPECT_TRUE(FindRiffChunk(properties.metadataBlock, "LIST", "INFO").isEmpty()) << "only the tags are kept";
    EXPECT_FALSE(GetId3ChunkData(properties.metadataBlock).isEmpty());
    EXPECT_EQ(Mp3MetadataSettings(0, &properties, EFioAttributeAction::Describe, nullptr, &value), 0);
    EXPECT_TRUE(value.contains("ID3v1"));
    QHash<QString, QString> variables;
    // For this action the last argument points to a hash of variables and not to a string, hence
    // the cast.
    EXPECT_EQ(
        Mp3MetadataSettings(0, &properties, EFioAttributeAction(5), nullptr, reinterpret_cast<QString*>(&variables)),
        0);
    EXPECT_EQ(variables.value("@Id3v1_Title@"), QString(30, QChar('a')));

    TFIO_FileProperties empty;
    EXPECT_EQ(Mp3MetadataSettings(0, &empty, EFioAttributeAction::IsEmpty, nullptr, nullptr), 1);
    EXPECT_EQ(Mp3MetadataSettings(0, &empty, EFioAttributeAction::Describe, nullptr, &value), 1);
    value = "kept";
    // The call succeeds here but leaves the caller's string as it was.
    EXPECT_EQ(Mp3MetadataSettings(0, &empty, EFioAttributeAction::GetValue, "genre", &value), 0);
    EXPECT_EQ(value, "kept") << "genre 255 has no name";
    QByteArray block = Id3v1BlockOf({});
    // Byte 127 is the last of the 128-byte ID3v1 block and holds the genre number; 12 stands for
    // "Other".
    block[127] = 12;
    SetRiffChunk(block, empty.metadataBlock, kId3v1ChunkId);
    EXPECT_EQ(Value(empty, "genre"), "Other");
    block[127] = 0;
    SetRiffChunk(block, empty.metadataBlock, kId3v1ChunkId);
    EXPECT_EQ(Mp3MetadataSettings(0, &empty, EFioAttributeAction::IsEmpty, nullptr, nullptr), 1)
        << "genre 0 without texts holds no value";
}

TEST(Mp3Tags, UpdatingInPlaceKeepsEveryAudioByte)
{
    const TScratchFolder folder;
    const QString path = MakeTaggedMp3(folder, "b.mp3");
    const QByteArray before = TFile::LoadBytes(TFileName(path));
    const QList<QByteArray> oldTags = FindId3v2Tags(before.left(65536));
    ASSERT_EQ(oldTags.size(), 1);
    // The audio is what lies between the front tag and the ID3v1 block at the end. It is the
    // reference for both updates below.
    const QByteArray audio = before.mid(oldTags[0].size(), before.size() - oldTags[0].size() - kId3v1Size);

    TFIO_FileProperties properties = PropertiesOf(path);
    QString title = "New Title";
    ASSERT_EQ(Mp3MetadataSettings(0, &properties, EFioAttributeAction::SetValue, "title", &title), 0);
    // The ID3v2 tag gives way to one of another size; only the ID3v1 block says the new title.
    QByteArray id3v2 = oldTags[0];
    // Two copies of the tag in a row double its size, so the audio must move back by the length of
    // one tag.
    id3v2.append(oldTags[0]);
    SetRiffChunk(id3v2, properties.metadataBlock, "id3 ");
    ASSERT_TRUE(UpdateMp3Tags(TFileName(path), properties.metadataBlock));
    const QByteArray after = TFile::LoadBytes(TFileName(path));
    EXPECT_EQ(after.left(id3v2.size()), id3v2);
    EXPECT_EQ(after.mid(id3v2.size(), audio.size()), audio);
    EXPECT_EQ(after.size(), id3v2.size() + audio.size() + kId3v1Size);
    // An ID3v1 block starts with the three letters TAG, so the title begins at byte 3; "New Title"
    // has nine letters.
    EXPECT_EQ(after.right(kId3v1Size).mid(3, 9), "New Title");
    // No temporary file may stay beside the updated one.
    EXPECT_EQ(QFile(path + ".tmp").exists(), false);

    // Without tags in the block the file is its audio alone.
    ASSERT_TRUE(UpdateMp3Tags(TFileName(path), {}));
    EXPECT_EQ(TFile::LoadBytes(TFileName(path)), audio);
    EXPECT_TRUE(Probe(path, "title").isEmpty());
    // Decoding to the null output makes ffmpeg read the whole stream, which shows that the bare
    // audio is still playable.
    const TToolResult decoded = RunTool("ffmpeg", {"-v", "error", "-i", path, "-f", "null", "-"});
    EXPECT_EQ(decoded.exitCode, 0);

    const QString text = folder.Write("notes.mp3", "just some text\n");
    // A file without MPEG audio must be refused and left untouched.
    EXPECT_FALSE(UpdateMp3Tags(TFileName(text), properties.metadataBlock));
    EXPECT_EQ(TFile::LoadBytes(TFileName(text)), "just some text\n");
    // An MPEG frame header and 96 filler bytes make 100 bytes, fewer than the 128 of an ID3v1
    // block. A look for the block at size minus 128 would start at -28, before the file.
    const QString tiny = folder.Write("tiny.mp3", QByteArray("\xFF\xFB\x90\x00", 4) + QByteArray(96, '\x11'));
    ASSERT_TRUE(UpdateMp3Tags(TFileName(tiny), {}));
    EXPECT_EQ(TFile::GetFileSize(TFileName(tiny)), 100) << "a short file without an ID3v1 block keeps every byte";
}

TEST(Mp3Tags, TheEncoderWritesBothTagsAroundTheAudio)
{
    const TScratchFolder folder;
    const FIO_TPluginInfo module = Mp3Module();
    const QString source = MakeTaggedMp3(folder, "c.mp3");
    TFIO_FileProperties tags = PropertiesOf(source);

    TFIO_FileProperties properties;
    properties.channels = 1;
    properties.sampleRate = 44100;
    // Only the channels and the rate are given; EnsureValid has to accept them before the encoder
    // is opened.
    ASSERT_EQ(module.EditEncoding(0, &properties, EFioEncodingAction::EnsureValid, nullptr), 0);
    properties.metadataBlock = tags.metadataBlock;
    const QString path = folder.Path("d.mp3");
    int64_t bytes = 0;
    {
        // The stream lives in its own scope, so its QFile is closed and flushed before the path is
        // measured and read below.
        TFileStreamer stream(path);
        QString error;
        void* encoder = module.InitEncoding(&stream, &properties, &error, &stream);
        ASSERT_TRUE(encoder);
        std::vector<float> silence(44100, 0.0f);
        int32_t taken = 0;
        EXPECT_EQ(module.Encode(encoder, silence.data(), 44100, &taken, nullptr, &error), 0);
        // A call without samples and without a count pointer ends the input; EndEncoding comes
        // after it and reports the file size.
        EXPECT_EQ(module.Encode(encoder, nullptr, 0, nullptr, nullptr, &error), 0);
        EXPECT_EQ(module.EndEncoding(encoder, 44100, &bytes, &error), 0);
    }
    EXPECT_EQ(bytes, TFile::GetFileSize(TFileName(path)));
    EXPECT_EQ(Probe(path, "title"), "Old Title");
    const QByteArray written = TFile::LoadBytes(TFileName(path));
    // Both tags must arrive byte for byte as they stood in the source's metadata block.
    EXPECT_TRUE(written.startsWith(GetId3ChunkData(tags.metadataBlock)));
    EXPECT_EQ(written.right(kId3v1Size), FindRiffChunk(tags.metadataBlock, kId3v1ChunkId));
}

} // namespace
