// Whole runs of the application in other processes, and what they leave in the settings folder.

#include "base/files/file.h"
#include "qtx/application/other_instance.h"
#include "qtx/application/probe_application.h"
#include "support/environment.h"
#include "support/printers.h"
#include "support/waiting.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Every process started here gets m_root as its settings root. The runs of one test therefore find
// each other's files, while those of other tests and of this process stay out of reach.
class Runs : public testing::Test {
protected:
    static QString InSettings(const QString& name) { return "Quillmark/Sonarix Zenit 11/" + name; }

    QString RunOnce(const QStringList& steps) const { return TOtherInstance(steps, m_root.Path()).Finish(); }
    void WriteStartupFile(const QByteArray& keys) const
    {
        m_root.Write(InSettings("Startup.ini"), "[General]\n" + keys);
    }
    bool Has(const QString& name) const { return QFile::exists(m_root.Path(InSettings(name))); }

    TScratchFolder m_root;
};

TEST_F(Runs, OnlyACrashIsReportedAtTheNextStart)
{
    // Each run reports how the one before it ended. The crash in the third run shows up in the
    // fourth, and again in the fifth, because an abandoned start leaves the state as it found it.
    // The fifth run ends normally and removes the marker.
    EXPECT_EQ(RunOnce({"state"}), "after clean end");
    EXPECT_EQ(RunOnce({"state", "abandon"}), "after clean end");
    EXPECT_EQ(RunOnce({"state", "crash"}), "after clean end");
    EXPECT_EQ(RunOnce({"state", "abandon"}), "after crash");
    EXPECT_EQ(RunOnce({"state"}), "after crash");
    EXPECT_FALSE(Has("RunningOk"));
}

TEST_F(Runs, AnotherInstanceLeavesMarkerErrorLogAndTemporaryFilesAlone)
{
    WriteStartupFile("errorLogging=1\n");
    TOtherInstance first({"warn=first warning", "wait", "errors"}, m_root.Path());
    first.WaitUntilWaiting();
    const TFileName folder = TProbeApplication::Get().FindExistingFolder();
    // Built from the first 32 characters of the folder's own name. A file named like this must
    // survive while the first instance is running, and be gone after the run at the end, which has
    // the settings to itself.
    const TFileName tempFile(folder, folder.GetFileName().ToQString().left(32) + "_take.wav");
    ASSERT_TRUE(TFile::WriteText(tempFile, "audio", false));

    // The marker of the first instance is present, yet the second one must not take it for the
    // trace of a crash, nor report or move the first one's error log.
    EXPECT_EQ(RunOnce({"state", "warn=second warning", "errors"}), "after clean end");
    EXPECT_TRUE(Has("RunningOk"));
    EXPECT_TRUE(Has("Cache/error_log.txt"));
    EXPECT_TRUE(TFile::Exists(tempFile));

    // Finish lets the first instance go on to "errors", which reports the log and moves it from
    // Cache to Log.
    EXPECT_TRUE(first.Finish().contains("<b>current session</b>"));
    const QByteArray log = m_root.Read(InSettings("Log/error_log.txt"));
    EXPECT_TRUE(log.contains("first warning") && log.contains("(build 39)") && log.contains("*** SCREEN INFO ***"));
    EXPECT_FALSE(log.contains("second warning"));
    EXPECT_FALSE(Has("RunningOk") || Has("Cache/error_log.txt"));

    RunOnce({});
    EXPECT_FALSE(TFile::Exists(tempFile));
}

TEST_F(Runs, TheErrorLogOfAKilledRunIsReportedAtTheNextStart)
{
    WriteStartupFile("errorLogging=1\n");
    // A run without errors shows no box and leaves no log in either folder.
    EXPECT_EQ(RunOnce({"lastErrors", "errors"}), "");
    EXPECT_FALSE(Has("Log/error_log.txt") || Has("Cache/error_log.txt"));

    {
        // The log must be on disk while the instance is still waiting, since _exit saves nothing.
        // At the end of the block the destructor closes the input, and the instance goes on to
        // "crash".
        TOtherInstance killed({"warn=last words", "wait", "crash"}, m_root.Path());
        ASSERT_TRUE(WaitUntil([&] { return m_root.Read(InSettings("Cache/error_log.txt")).contains("last words"); }));
    }
    const QString notices = RunOnce({"lastErrors"});
    EXPECT_TRUE(notices.contains("<b>last session</b>") && notices.contains("Log/error_log.txt"));
    EXPECT_TRUE(m_root.Read(InSettings("Log/error_log.txt")).contains("last words"));
}

TEST_F(Runs, StartupKeysChooseLanguageAndReplacementCharacter)
{
    // The expected text is the locale with its opening quotation mark, then the replacement
    // character on a line of its own. A single usable character is taken as it is; "ab" is too
    // long and gives "_", and "/", which cannot occur in a file name, gives "X".
    constexpr std::pair<const char*, const char*> cases[] = {{"Language=14\nrepChar=ab", "en_US‘\n_"},
                                                             {"Language=59\nrepChar=-", "ja_JP『\n-"},
                                                             {"Language=58\nrepChar=/", "it_IT«\u00A0\nX"}};
    for (const auto& [keys, expected] : cases) {
        WriteStartupFile(keys);
        EXPECT_EQ(RunOnce({"language", "replacement"}), QString::fromUtf8(expected)) << keys;
    }
}

TEST_F(Runs, TheFirstStartOffersTheSettingsOfAnOlderVersion)
{
    // "Mine" is carried over, but "Launch" starts again at 0 and the installation gets an id of
    // its own: "old" would read as a null QUuid.
    m_root.Write("Quillmark/Older/Startup.ini", "[General]\nMine=kept\nInstall-ID=old\nLaunch=7\n");
    const QStringList lines =
        RunOnce({"import=Older", "setting=Mine", "setting=Launch", "setting=Install-ID"}).split(u'\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].contains("<u>Older</u>"));
    EXPECT_EQ(lines.mid(1, 2), QStringList({"kept", "0"}));
    EXPECT_FALSE(QUuid(lines[3]).isNull());

    // The output is the id alone, so the second start shows no box and keeps the id.
    EXPECT_EQ(RunOnce({"import=Older", "setting=Install-ID"}), lines[3]);
}

} // namespace
