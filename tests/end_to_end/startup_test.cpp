#include "support/environment.h"
#include "support/tools.h"

#include <QDir>
#include <QProcess>
#include <QSettings>

#include <gtest/gtest.h>

#include <signal.h>

namespace {

constexpr int kRunMs = 60000;

/// A program run with empty folders of its own for settings, cache, runtime and temporary files.
class StartupTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"config", "cache", "tmp", "runtime"})
            QDir().mkpath(m_root.Path(name));
        QFile::setPermissions(m_root.Path("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    /// `fromPath` starts the program by its bare name, found through PATH.
    std::unique_ptr<QProcess> Start(const QStringList& arguments, bool fromPath = false)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", m_root.Path("config"));
        environment.insert("XDG_CACHE_HOME", m_root.Path("cache"));
        environment.insert("TMPDIR", m_root.Path("tmp"));
        environment.insert("XDG_RUNTIME_DIR", m_root.Path("runtime"));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        const QString program = BuiltProgram("sonarix");
        if (fromPath)
            environment.insert("PATH", QFileInfo(program).path() + ":" + environment.value("PATH"));
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(m_root.Path());
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->setReadChannel(QProcess::StandardError);
        if (fromPath)
            process->start("/bin/sh", QStringList({"-c", "exec sonarix \"$@\"", "sh"}) + arguments);
        else
            process->start(program, arguments);
        EXPECT_TRUE(process->waitForStarted(kRunMs));
        return process;
    }

    /// A windowed instance that opens with its default layout, so that no start-up question waits for the user.
    std::unique_ptr<QProcess> StartFirst() { return Start({"--resetDefLay"}); }

    /// The exit code; -1000 when the program crashed or did not end in time.
    int Run(const QStringList& arguments, bool fromPath = false)
    {
        const std::unique_ptr<QProcess> process = Start(arguments, fromPath);
        return Finish(*process);
    }

    static int Finish(QProcess& process)
    {
        if (!process.waitForFinished(kRunMs)) {
            process.kill();
            process.waitForFinished();
            return -1000;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1000;
    }

    /// Relative to the settings folder of the program.
    QString Settings(const QString& name = {}) const
    {
        return QDir(m_root.Path("config/Quillmark/Sonarix Zenit 11")).filePath(name);
    }

    bool HasSetting(const QString& name) const { return QFileInfo::exists(Settings(name)); }

    /// Has the program write its command-line and start-up traces to its error output.
    void EnableTraces() const
    {
        QSettings startup(Settings("Startup.ini"), QSettings::IniFormat);
        startup.setValue("logging", true);
        startup.setValue("logWindow", false);
        startup.setValue("logExternal", true);
        startup.setValue("LogRules", "Log.CommandLine;Log.Startup");
    }

    /// Waits until the running instance has started its event loop and listens for others.
    static bool WaitForOutput(QProcess& process, const QByteArray& text, QByteArray& output)
    {
        while (!output.contains(text)) {
            if (!process.waitForReadyRead(kRunMs))
                return false;
            output += process.readAllStandardError();
        }
        return true;
    }

    TScratchFolder m_root;
};

TEST_F(StartupTest, QuitLeavesTheSettingsFiles)
{
    EXPECT_EQ(Run({"--quit"}), 0);
    EXPECT_TRUE(HasSetting("Startup.ini"));
    EXPECT_TRUE(HasSetting("Preferences/General.dat"));
    EXPECT_FALSE(HasSetting("RunningOk"));
}

TEST_F(StartupTest, OneShotRunWritesNoGeneralSettings)
{
    EXPECT_EQ(Run({"--oneShot", "--quit"}), 0);
    EXPECT_TRUE(HasSetting("Startup.ini"));
    EXPECT_FALSE(HasSetting("Preferences/General.dat"));
}

TEST_F(StartupTest, ACommandLineErrorEndsWithFailure)
{
    const std::unique_ptr<QProcess> process = Start({"--noSuchSwitch"});
    EXPECT_EQ(Finish(*process), 1);
    EXPECT_TRUE(process->readAllStandardError().contains("noSuchSwitch"));
    // The refused start is no crash for the next one.
    EXPECT_FALSE(HasSetting("RunningOk"));
}

TEST_F(StartupTest, ASecondProcessHandsItsFilesToTheFirst)
{
    ASSERT_EQ(Run({"--quit"}), 0);
    EnableTraces();
    const std::unique_ptr<QProcess> first = StartFirst();
    QByteArray output;
    ASSERT_TRUE(WaitForOutput(*first, "_processPendingCommandLine", output));

    // A relative name, with a quotation mark in it, arrives whole and absolute; the program's own name, given
    // without a path, is never taken for a file.
    const QString file = m_root.Write("b \"take\".wav", {});
    EXPECT_EQ(Run({QFileInfo(file).fileName()}, true), 0);
    ASSERT_TRUE(WaitForOutput(*first, "_onAllCommandLineTaglessParameterFound", output));
    const QByteArray quoted = QDir(m_root.Path()).filePath("b \\\"take\\\".wav").toUtf8();
    EXPECT_TRUE(output.contains("Corvino Context: false (\"" + quoted + "\")\n")) << output.constData();

    EXPECT_EQ(Run({"--quit"}), 0);
    EXPECT_EQ(Finish(*first), 0);
    EXPECT_FALSE(HasSetting("RunningOk"));
}

TEST_F(StartupTest, AStatusRequestWithoutServiceSaysSo)
{
    EXPECT_EQ(Run({"--serviceStatus", "status/now.txt"}), 0);
    EXPECT_EQ(m_root.Read("status/now.txt").trimmed(), "Status: no instance of Sonarix Zenit is running");
    EXPECT_FALSE(HasSetting("Preferences/General.dat"));
}

TEST_F(StartupTest, AnAutomaticServiceWithoutStartCommandsEndsAtOnce)
{
    ASSERT_EQ(Run({"--quit"}), 0);
    EXPECT_EQ(Run({"--serviceAuto"}), 255);
    QFile commands(Settings("Preferences/WatchFolderStartCommand.txt"));
    ASSERT_TRUE(commands.open(QIODevice::WriteOnly));
    commands.write("  \n\n");
    commands.close();
    EXPECT_EQ(Run({"--serviceAuto"}), 255);
    EXPECT_FALSE(HasSetting("RunningOk"));
}

TEST_F(StartupTest, TheStartAfterAKillNoticesIt)
{
    ASSERT_EQ(Run({"--quit"}), 0);
    EnableTraces();
    const std::unique_ptr<QProcess> first = StartFirst();
    QByteArray output;
    ASSERT_TRUE(WaitForOutput(*first, "_processPendingCommandLine", output));
    EXPECT_FALSE(output.contains("did not end normally"));

    // Another process of another mode that comes and goes meanwhile takes nothing of the first one's away.
    EXPECT_EQ(Run({"--oneShot", "--quit"}), 0);
    EXPECT_TRUE(HasSetting("RunningOk"));

    ::kill(pid_t(first->processId()), SIGKILL);
    first->waitForFinished(kRunMs);
    EXPECT_TRUE(HasSetting("RunningOk"));

    const std::unique_ptr<QProcess> next = Start({"--quit"});
    EXPECT_EQ(Finish(*next), 0);
    EXPECT_TRUE(next->readAllStandardError().contains("The previous run did not end normally"));
    EXPECT_FALSE(HasSetting("RunningOk"));
}

TEST_F(StartupTest, AFirstStartWithAnAudioFileOpensItAndQuitsCleanly)
{
    ASSERT_EQ(Run({"--quit"}), 0);
    EnableTraces();
    const QString file = m_root.Path("tone.wav");
    const TToolResult made =
        RunTool("sox", {"-D", "-n", "-r", "44100", "-c", "2", "-b", "16", file, "synth", "1", "sine", "440"});
    ASSERT_EQ(made.exitCode, 0) << made.errors.data();

    // The file named on the command line is taken in by the first instance, which then quits at a request.
    const std::unique_ptr<QProcess> first = Start({"--resetDefLay", file});
    QByteArray output;
    ASSERT_TRUE(WaitForOutput(*first, "_processPendingCommandLine", output)) << output.constData();
    EXPECT_EQ(Run({"--quit"}), 0);
    EXPECT_EQ(Finish(*first), 0) << output.constData();
    EXPECT_FALSE(HasSetting("RunningOk"));
    EXPECT_EQ(RunTool("soxi", {"-D", file}).output.trimmed(), "1.000000") << "the file is left as it was";
}

} // namespace
