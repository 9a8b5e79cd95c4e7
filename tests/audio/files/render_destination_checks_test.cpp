/*
 * Checks the tests made on render targets before anything is written: duplicate names, files in
 * use, files that already exist and files that have to be deleted. Each test places files in a
 * scratch folder, sets the mode in the shared request and prepares the answers to the message
 * boxes it expects. It then compares the return value, the texts shown and the error flag of the
 * current thread. The mode decides whether existing files lead to a question, pass silently or are
 * collected in the request. Two message texts are compared in full at the end.
 */
#include "audio/files/objects/audio_file.h"
#include "audio/files/opening/open_audio_file.h"
#include "audio/files/output/render_destination_checks.h"
#include "audio/files/registry/fio_registry.h"
#include "base/file_names/file_name_list.h"
#include "base/files/file_types.h"
#include "base/threads/call_stack_tags.h"
#include "qtx/application/application.h"
#include "support/environment.h"
#include "support/framework/modal_answers.h"
#include "support/tools.h"

#include <QDir>
#include <QFile>

namespace {

class RenderDestinationChecks : public testing::Test {
protected:
    // The flag belongs to the thread and outlives a test, so it is cleared here; otherwise an
    // error shown by an earlier test would be seen by ErrorShown.
    void SetUp() override { TCallStackTags::ForCurrentThread().errorShown = false; }

    // Turns names relative to the scratch folder into full paths and keeps their order. No file is
    // created, so a name exists on disk only if the test made it.
    TFileNameList Names(const QStringList& names) const
    {
        TFileNameList list;
        for (const QString& name : names)
            list.Append(TFileName(m_folder.Path(name)));
        return list;
    }

    // Puts a small file in place, since these tests need it to exist and not to hold playable
    // audio.
    QString Existing(const QString& name) const { return m_folder.Write(name, "RIFF"); }

    static bool ErrorShown() { return TCallStackTags::ForCurrentThread().errorShown; }

    TScratchFolder m_folder;
    // GoogleTest makes a new fixture for each test, so the mode and the collected files start from
    // their defaults every time.
    TDestinationCheckRequest m_request;
};

TEST_F(RenderDestinationChecks, NewFilesPassInEveryModeWithoutAQuestion)
{
    for (const EDestinationCheckMode mode :
         {EDestinationCheckMode::Ask, EDestinationCheckMode::Silent, EDestinationCheckMode::Collect}) {
        m_request.m_mode = mode;
        TModalAnswers user;
        // An empty list has nothing to object to and passes.
        EXPECT_TRUE(CheckRenderDestinationFiles(m_request, {}));
        // A folder that does not exist yet is made by the writer; the check leaves it alone.
        EXPECT_TRUE(CheckRenderDestinationFiles(m_request, Names({"a.wav", "missing/b.wav"})));
        EXPECT_TRUE(user.Texts().isEmpty());
    }
    // The same request went through all three modes, ending with Collect, and new files must leave
    // nothing in it.
    EXPECT_TRUE(m_request.m_filesToOverwrite.isEmpty());
    EXPECT_FALSE(QDir(m_folder.Path("missing")).exists());
}

TEST_F(RenderDestinationChecks, ANameUsedTwiceIsReportedWithTheSecondSpellingAndTheNamingOrigin)
{
    TModalAnswers user;
    user.Click(QMessageBox::Ok);
    // The two equal names are not neighbours, so the check has to compare more than adjacent
    // entries. The last argument adds the sentence that tells where the names came from.
    EXPECT_FALSE(CheckRenderDestinationFiles(m_request, Names({"take.wav", "other.wav", "take.wav"}), {},
                                             EDestinationNaming::Clips));
    ASSERT_EQ(user.Texts().size(), 1);
    EXPECT_TRUE(user.Texts()[0].startsWith("The following destination file name is used twice"));
    EXPECT_TRUE(user.Texts()[0].contains(QDir::toNativeSeparators(m_folder.Path("take.wav"))));
    EXPECT_TRUE(user.Texts()[0].contains("The destination file names are the clip names."));
    EXPECT_TRUE(ErrorShown());
}

TEST_F(RenderDestinationChecks, SilentModeFailsWithoutAMessage)
{
    m_request.m_mode = EDestinationCheckMode::Silent;
    TModalAnswers user;
    // A duplicate still fails in silent mode; just the message and the error flag are left out. An
    // existing file, by contrast, passes below.
    EXPECT_FALSE(CheckRenderDestinationFiles(m_request, Names({"a.wav", "a.wav"})));
    Existing("old.wav");
    EXPECT_TRUE(CheckRenderDestinationFiles(m_request, Names({"old.wav"})));
    EXPECT_TRUE(user.Texts().isEmpty());
    EXPECT_FALSE(ErrorShown());
}

TEST_F(RenderDestinationChecks, AFileThatIsBeingWrittenIsReportedEvenInSilentMode)
{
    const TFileName target(m_folder.Path("busy.wav"));
    TApplication* application = TApplication::GetInstance();
    // Registers the path as open for writing without creating a file, so the refusal comes from
    // the application's record and not from the disk.
    application->NotifyOpenedFile(target, kFileWrite);
    m_request.m_mode = EDestinationCheckMode::Silent;
    {
        TModalAnswers user;
        user.Click(QMessageBox::Ok);
        EXPECT_FALSE(CheckRenderDestinationFile(m_request, target));
        ASSERT_EQ(user.Texts().size(), 1);
        EXPECT_TRUE(user.Texts()[0].contains("is currently being written"));
    }
    // The application object outlives the test, so the entry is taken back with the same name and
    // mode. This also shows that the refusal ends with the writing.
    application->NotifyClosedFile(target, kFileWrite);
    // Although a message was shown, the flag stays unset in this case.
    EXPECT_FALSE(ErrorShown());
    EXPECT_TRUE(CheckRenderDestinationFile(m_request, target));
}

TEST_F(RenderDestinationChecks, TheSourceFileThatIsOpenCannotBeADestination)
{
    // Plugins are registered for the whole process, so they are set up only if no earlier test has
    // done it.
    if (GetFioPlugins().empty())
        InitFioPlugins();
    const QString source = m_folder.Path("source.wav");
    ASSERT_EQ(RunTool("sox", {"-D", "-n", "-r", "44100", "-c", "1", "-b", "16", source, "synth", "0.1", "sine", "440"})
                  .exitCode,
              0);
    // The pointer has to live until both checks are done, because the refusal depends on the file
    // being open.
    const std::shared_ptr<TAudioFile> open = OpenAudioFile(TFileName(source), {});
    ASSERT_TRUE(open);
    TModalAnswers user;
    user.Click(QMessageBox::Ok).Click(QMessageBox::Ok);
    EXPECT_FALSE(CheckRenderDestinationFiles(m_request, Names({"new.wav", "source.wav"})));
    // The text passed in replaces the standard opening of the message.
    EXPECT_FALSE(CheckRenderDestinationFile(m_request, TFileName(source), "The CD track file is open."));
    ASSERT_EQ(user.Texts().size(), 2);
    EXPECT_TRUE(user.Texts()[0].startsWith("The following file is already opened in"));
    EXPECT_TRUE(user.Texts()[1].startsWith("The CD track file is open."));
    EXPECT_TRUE(ErrorShown());
}

TEST_F(RenderDestinationChecks, ExistingFilesAreAskedForOnceAndRefusingStops)
{
    Existing("one.wav");
    {
        TModalAnswers user;
        user.Click(QMessageBox::Ok);
        // Only the existing name is counted, so the text is in the singular even though two names
        // were given.
        EXPECT_TRUE(CheckRenderDestinationFiles(m_request, Names({"one.wav", "new.wav"})));
        ASSERT_EQ(user.Texts().size(), 1);
        EXPECT_TRUE(user.Texts()[0].startsWith("The following file already exists. It will be overwritten."));
    }
    Existing("two.wav");
    {
        TModalAnswers user;
        user.Click(QMessageBox::Cancel);
        // The plural also shows that one.wav survived the consent above: without the delete
        // argument the check leaves the file in place.
        EXPECT_FALSE(CheckRenderDestinationFiles(m_request, Names({"one.wav", "two.wav"})));
        ASSERT_EQ(user.Texts().size(), 1);
        EXPECT_TRUE(user.Texts()[0].startsWith("The following files already exist. They will be overwritten."));
        // Cancelling sets the flag just as an error message does.
        EXPECT_TRUE(ErrorShown());
    }
    EXPECT_TRUE(QFile::exists(m_folder.Path("one.wav")));
}

TEST_F(RenderDestinationChecks, TheQuestionListsSixteenFilesAndThenAnEllipsis)
{
    QStringList names;
    // Seventeen files, f00 to f16, are one more than the list shows, so f15 is the last name and
    // the ellipsis stands for f16.
    for (int i = 0; i < 17; ++i) {
        names << QString("f%1.wav").arg(i, 2, 10, QChar('0'));
        Existing(names.back());
    }
    TModalAnswers user;
    user.Click(QMessageBox::Ok);
    EXPECT_TRUE(CheckRenderDestinationFiles(m_request, Names(names)));
    ASSERT_EQ(user.Texts().size(), 1);
    const QString& text = user.Texts()[0];
    EXPECT_TRUE(text.contains("f15.wav"));
    EXPECT_FALSE(text.contains("f16.wav"));
    EXPECT_TRUE(text.contains(QChar(0x2026)));
}

TEST_F(RenderDestinationChecks, CollectModeGathersTheExistingFilesWithoutAsking)
{
    Existing("a.wav");
    Existing("b.wav");
    m_request.m_mode = EDestinationCheckMode::Collect;
    TModalAnswers user;
    EXPECT_TRUE(CheckRenderDestinationFiles(m_request, Names({"a.wav", "c.wav", "b.wav"})));
    EXPECT_TRUE(user.Texts().isEmpty());
    // c.wav does not exist and is left out. The result is a set, so the order of the names plays
    // no part.
    EXPECT_EQ(m_request.m_filesToOverwrite,
              QSet<TFileName>({TFileName(m_folder.Path("a.wav")), TFileName(m_folder.Path("b.wav"))}));
}

TEST_F(RenderDestinationChecks, ExistingFilesAreDeletedAfterConsent)
{
    Existing("old.wav");
    TModalAnswers user;
    user.Click(QMessageBox::Ok);
    // The final argument asks for deletion, which happens inside the check once the question is
    // answered with Ok.
    EXPECT_TRUE(CheckRenderDestinationFiles(m_request, Names({"old.wav"}), {}, EDestinationNaming::None, true));
    EXPECT_FALSE(QFile::exists(m_folder.Path("old.wav")));
}

TEST_F(RenderDestinationChecks, AnExistingFileInAReadOnlyFolderThatCannotBeDeletedStopsTheCheck)
{
    const QString locked = Existing("locked/old.wav");
    const QString folder = QFileInfo(locked).path();
    // Deleting a file needs write permission for its folder, not for the file, so the folder is
    // what gets locked.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    // Some users, such as root, are not bound by these permissions. A trial file finds out, and
    // the test is skipped where the deletion would succeed.
    if (QFile probe(folder + "/probe"); probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        GTEST_SKIP() << "this user may write into read-only folders";
    }
    {
        TModalAnswers user;
        // The first answer accepts the overwriting, the second closes the message about the failed
        // deletion.
        user.Click(QMessageBox::Ok).Click(QMessageBox::Ok);
        EXPECT_FALSE(
            CheckRenderDestinationFiles(m_request, Names({"locked/old.wav"}), {}, EDestinationNaming::None, true));
        ASSERT_EQ(user.Texts().size(), 2);
        EXPECT_TRUE(user.Texts()[1].contains("The file could not be deleted."));
    }
    // Write permission is given back so that the scratch folder can be cleared away afterwards.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(QFile::exists(locked));
}

TEST(RenderDestinationMessages, NameTheFileAndTheChannelCount)
{
    const TFileName file("/audio/take.wav");
    // The application name stays a placeholder in the returned text, so the comparison does not
    // depend on the product's name.
    EXPECT_EQ(FormatUnrecognizedAudioFormatMessage(file),
              "This audio format is not recognized by $APP_NAME$. The file can not be opened.\n\n(/audio/take.wav)");
    EXPECT_EQ(FormatTooManyChannelsMessage(file, 300),
              "This audio file has too many channels (300) to be opened by $APP_NAME$.\n\n(/audio/take.wav)");
}

} // namespace
