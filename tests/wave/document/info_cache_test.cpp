/*
 * Checks the cache of audio file facts: what is gathered from a file, when a stored record is
 * reused, and what FileInfoCache.dat in the same folder holds. sox supplies real audio, and each
 * test works in its own scratch folder. FlushAudioFileInfoCache has to run before a test can read
 * the written cache back as a tagged stream.
 */
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "support/environment.h"
#include "support/tools.h"
#include "wave/document/audio_file_info_cache.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {

// The length of 0.05 s at 8000 Hz gives the 400 frames that the first test expects.
QString MakeTone(const TScratchFolder& folder, const QString& name)
{
    const QString path = folder.Path(name);
    const TToolResult made =
        RunTool("sox", {"-D", "-n", "-r", "8000", "-c", "2", "-b", "24", path, "synth", "0.05", "sine", "440"});
    EXPECT_EQ(made.exitCode, 0) << made.errors.data();
    return path;
}

// Shifts the modification time and leaves the content alone. Qt can set the time only on an open
// file.
void Touch(const QString& path, qint64 deltaMs)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QDateTime time = QFileInfo(path).lastModified();
    ASSERT_TRUE(file.setFileTime(time.addMSecs(deltaMs), QFileDevice::FileModificationTime));
}

TEST(AudioFileInfoCache, GathersStoresAndWritesTheFolder)
{
    const TScratchFolder folder;
    const QString path = MakeTone(folder, "take.wav");
    const TAudioStreamInfo info = GetAudioFileInfo(QFileInfo(path));
    ASSERT_TRUE(info.Get() && info.Get()->IsFilledIn());
    EXPECT_EQ(info.Get()->sampleRate, 8000);
    EXPECT_EQ(info.Get()->channels, 2);
    EXPECT_EQ(info.Get()->frames, 400);
    EXPECT_EQ(info.Get()->bitDepth, 24);
    EXPECT_EQ(info.Get()->title, "take.wav");
    EXPECT_EQ(GetAudioFileInfo(QFileInfo(path)).Get(), info.Get()) << "the stored record, shared";

    FlushAudioFileInfoCache(true);
    const QString cacheFile = folder.Path("FileInfoCache.dat");
    ASSERT_TRUE(QFile::exists(cacheFile));
    TTaggedInputStream stream(ETaggedEncoding::Binary, TFileName(cacheFile));
    EXPECT_EQ(stream.RootName(), "FileInfoReg");
    ASSERT_TRUE(stream.EnterChunk("sta"));
    EXPECT_EQ(stream.ReadInt32(0, "cnt"), 1);

    // A single millisecond has to be enough to make the stored record stale.
    Touch(path, 1);
    EXPECT_NE(GetAudioFileInfo(QFileInfo(path)).Get(), info.Get()) << "a changed file is gathered again";
}

TEST(AudioFileInfoCache, FilesThatAreNotGathered)
{
    const TScratchFolder folder;
    folder.Write("empty.wav", {});
    EXPECT_FALSE(GetAudioFileInfo(QFileInfo(folder.Path("empty.wav"))).Get()->IsFilledIn());
    const QString raw = folder.Path("take.raw");
    // The content is valid audio, so it can only be the name that keeps the file from being
    // gathered.
    QFile::copy(MakeTone(folder, "source.wav"), raw);
    EXPECT_FALSE(GetAudioFileInfo(QFileInfo(raw)).Get()->IsFilledIn()) << "raw files are never opened";
    folder.Write("notes.wav", "not audio at all");
    // Unlike the empty file, one with unreadable content gets a record that is marked unknown.
    EXPECT_TRUE(GetAudioFileInfo(QFileInfo(folder.Path("notes.wav"))).Get()->unknown);
}

TEST(AudioFileInfoCache, ReadsTheOldLayoutAndTellsCaseApart)
{
    const TScratchFolder folder;
    const QString path = MakeTone(folder, "Take.wav");
    // The names differ only in case, so this needs a file system that keeps the two apart.
    MakeTone(folder, "take.wav");
    const qint64 time = QFileInfo(path).lastModified().toMSecsSinceEpoch();
    TTaggedOutputStream stream(ETaggedEncoding::Binary, "FileInfoReg");
    stream.OpenChunk("cfg");
    stream.WriteInt32(2, "Siz");
    {
        const auto item = stream.Chunk("E", 0);
        stream.WriteQString("Take.wav", "tit");
        // The entry carries the file's real modification time, so it counts as current.
        stream.WriteInt64(time, "tm");
        // Gathering would not produce this type text, so finding it later proves that the record
        // came from the cache file.
        stream.WriteQString("Written before", "typ");
        stream.WriteInt32(44100, "st");
    }
    {
        const auto item = stream.Chunk("E", 1);
        // No such file is in the folder, so this entry has to vanish at the next write.
        stream.WriteQString("gone.wav", "tit");
        stream.WriteInt32(44100, "st");
    }
    stream.CloseChunk();
    stream.Finish();
    ASSERT_TRUE(stream.saveAs(TFileName(folder.Path("FileInfoCache.dat"))));

    EXPECT_EQ(GetAudioFileInfo(QFileInfo(path)).Get()->type, "Written before");
    EXPECT_EQ(GetAudioFileInfo(QFileInfo(folder.Path("take.wav"))).Get()->sampleRate, 8000) << "another file";

    FlushAudioFileInfoCache(true);
    TTaggedInputStream written(ETaggedEncoding::Binary, TFileName(folder.Path("FileInfoCache.dat")));
    ASSERT_TRUE(written.EnterChunk("sta")) << "the next write uses the new layout";
    // Take.wav and take.wav remain.
    EXPECT_EQ(written.ReadInt32(0, "cnt"), 2) << "without the deleted file";
}

} // namespace
