/*
 * Checks the log of files that an instance keeps, and what the next start does with a log that was
 * left behind. The fixture starts the log before each test and ends it afterwards. Two tests end
 * it early, put a prepared log in its place and start it again. The process id in that log decides
 * the outcome: files of an ended process are cleaned up, those of a running one are left alone.
 */
#include "audio/files/log/audio_file_log.h"
#include "base/files/file.h"
#include "base/streams/tagged_output_stream.h"
#include "support/environment.h"

#include <unistd.h>

namespace {

class AudioFileLog : public testing::Test {
protected:
    AudioFileLog() { TAudioFileLog::InitAudioFileLog(); }
    // A test may have ended the log already, so ending it twice has to work.
    ~AudioFileLog() override { TAudioFileLog::EndAudioFileLog(); }

    /// A log as another process wrote it.
    static void WriteLog(const TFileName& file, int64_t pid, const std::vector<TAudioFileLogEntry>& entries,
                         const char* chunk = "sta")
    {
        // The layout must match what the log reads at its start: the process id, then a chunk with
        // the count and one indexed element for each entry.
        TTaggedOutputStream stream(ETaggedEncoding::Binary, "AudioFileLogEntry");
        stream.WriteInt64(pid, "pid");
        const auto list = stream.Chunk(chunk);
        stream.WriteInt32(int32_t(entries.size()), "Siz");
        for (int i = 0; i < int(entries.size()); ++i) {
            const auto element = stream.Chunk("E", i);
            stream.WriteInt32(entries[size_t(i)].state, "con");
            stream.WriteWideString(entries[size_t(i)].fileName, "fn");
            stream.WriteBool(entries[size_t(i)].deleteOnClose, "dcl");
        }
        ASSERT_TRUE(stream.saveAs(file));
    }

    static std::vector<QString> Names()
    {
        std::vector<QString> names;
        for (const TAudioFileLogEntry& entry : TAudioFileLog::Entries())
            names.push_back(entry.fileName.GetFileName().ToQString());
        return names;
    }

    const TScratchFolder m_folder;
};

TEST_F(AudioFileLog, EntriesAndTheFileEvents)
{
    // Passing true also enters the two companion files, gpk and mpk. Registering the same name
    // again adds no second entry.
    TAudioFileLog::Register(TFileName(m_folder.Path("render.WAV")), true);
    TAudioFileLog::Register(TFileName(m_folder.Path("render.WAV")), false);
    EXPECT_EQ(Names(), (std::vector<QString>{"render.gpk", "render.mpk", "render.WAV"}));
    EXPECT_TRUE(TFile::Exists(TAudioFileLog::LogFileName()));

    const TFileName marked(m_folder.Write("marked.raw", "abc"));
    const TFileName kept(m_folder.Write("kept.raw", "abc"));
    TAudioFileLog::MarkDeleteOnClose(marked, false);
    TAudioFileLog::Register(kept, false);
    // Opening and closing the file is the event that makes the log act on its mark.
    TFile(marked, kFileRead).Close();
    TFile(kept, kFileRead).Close();
    EXPECT_FALSE(TFile::Exists(marked)) << "a marked file goes when it is closed";
    EXPECT_TRUE(TFile::Exists(kept));
    TFile::Remove(kept, false);
    EXPECT_EQ(Names(), (std::vector<QString>{"render.gpk", "render.mpk", "render.WAV"}));

    TAudioFileLog::Unregister(TFileName(m_folder.Path("render.WAV")), false);
    EXPECT_EQ(Names().size(), 2u);
}

TEST_F(AudioFileLog, TheNextStartCleansUpAfterACrash)
{
    const TFileName marked(m_folder.Write("a.raw", "a"));
    const TFileName unmarked(m_folder.Write("b.raw", "b"));
    const TFileName lost(m_folder.Write("c.raw", "c"));
    // Ends the fixture's log, so that the next start meets the prepared file like one from a
    // crashed run.
    TAudioFileLog::EndAudioFileLog();
    // A process that has ended; the old chunk name is read too.
    WriteLog(TAudioFileLog::LogFileName(), 999999999,
             {{1, marked, {}, true}, {1, unmarked, {}, false}, {0, lost, {}, false}}, "cfg");
    // The id 999999999 lies above the process ids that Unix systems hand out, so its owner counts
    // as ended.
    TAudioFileLog::InitAudioFileLog();
    EXPECT_FALSE(TFile::Exists(marked));
    EXPECT_TRUE(TFile::Exists(unmarked));
    // The entry with state 0 is carried over; those with state 1 go, a.raw together with its file,
    // b.raw without.
    EXPECT_EQ(Names(), std::vector<QString>{"c.raw"});
    EXPECT_FALSE(TFile::Exists(TAudioFileLog::LogFileName()));
}

TEST_F(AudioFileLog, TheFilesOfARunningInstanceAreLeftAlone)
{
    const TFileName theirs(m_folder.Write("theirs.raw", "t"));
    TAudioFileLog::EndAudioFileLog();
    const TFileName standard = TAudioFileLog::LogFileName();
    // The parent process is surely alive during the test and has another id than this one.
    WriteLog(standard, ::getppid(), {{1, theirs, {}, true}});
    TAudioFileLog::InitAudioFileLog();
    EXPECT_TRUE(TFile::Exists(theirs));
    EXPECT_TRUE(TFile::Exists(standard));
    EXPECT_NE(TAudioFileLog::LogFileName(), standard) << "this instance keeps a log of its own";
    TAudioFileLog::Register(TFileName(m_folder.Path("ours.raw")), true);
    EXPECT_TRUE(TFile::Exists(TAudioFileLog::LogFileName()));
    TAudioFileLog::EndAudioFileLog();
    EXPECT_TRUE(TFile::Exists(standard));
    // No instance in this test owns this log, so it is removed by hand before the next start can
    // find it.
    TFile::Remove(standard, false);
}

} // namespace
