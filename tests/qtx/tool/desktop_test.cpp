/*
 * These tests cover the desktop side: launching a file browser or default program, choosing
 * temporary and companion folders, finding missing files, touch bar popovers and autostart
 * entries. Launches go to a stub script that logs its arguments, and questions to the user are
 * answered from a prepared list. Several tests change settings shared by the whole process, so
 * they save the old values first and put them back at the end.
 */
#include "base/file_names/file_name_list.h"
#include "qtx/application/application.h"
#include "qtx/commands/action_descriptor.h"
#include "qtx/tool/desktop/app_folders.h"
#include "qtx/tool/desktop/login_items.h"
#include "qtx/tool/desktop/missing_file.h"
#include "qtx/tool/desktop/shell_launch.h"
#include "qtx/tool/desktop/touch_bar.h"
#include "support/environment.h"
#include "support/framework/modal_answers.h"
#include "support/printers.h"
#include "support/waiting.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

/// Puts an xdg-open that notes its arguments in front of the desktop's.
class Reveal : public testing::Test {
protected:
    void SetUp() override
    {
        // The script writes one argument per line to a side file and then renames it. The log thus
        // appears complete, and a reader that waits for it to exist cannot catch it half written.
        m_opener = m_scratch.Write("bin/xdg-open",
                                   "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.new\"; mv \"$0.new\" \"$0.log\"\n");
        // The owner needs read permission as well as execute permission, because the shell named
        // in the first line has to read the script.
        QFile::setPermissions(m_opener, QFile::ReadOwner | QFile::ExeOwner);
        qputenv("PATH", m_scratch.Path("bin").toLocal8Bit() + ':' + m_searchPath);
    }
    void TearDown() override
    {
        qputenv("PATH", m_searchPath);
        // The browser setting is shared, so it is reset here to keep one test's choice from
        // reaching the next.
        AlternativeFileBrowser() = {};
    }

    // Waits for the launched script and returns its arguments. Removing the log makes the next
    // call wait for a new launch instead of reading the old one. Empty arguments would be dropped
    // together with the empty part after the last line break.
    QStringList TakeArguments()
    {
        EXPECT_TRUE(WaitUntil([this] { return QFile::exists(m_opener + ".log"); }));
        const QString lines = m_scratch.Read("bin/xdg-open.log");
        QFile::remove(m_opener + ".log");
        return lines.split(u'\n', Qt::SkipEmptyParts);
    }

    // Read when the fixture is constructed, before SetUp changes PATH, so TearDown can restore the
    // real value.
    const QByteArray m_searchPath = qgetenv("PATH");
    const TScratchFolder m_scratch;
    QString m_opener;
};

TEST_F(Reveal, OpensTheNearestExistingFolder)
{
    const QString file = m_scratch.Write("takes/a.wav", "");
    // The browser is enabled but does not exist, so the launch has to fall back to xdg-open.
    AlternativeFileBrowser() = {.enabled = true, .application = m_scratch.Path("no such browser")};
    // A file, a folder and a file in a missing folder all lead to "takes"; for the last one the
    // search climbs past "gone".
    for (const QString& path : {file, m_scratch.Path("takes"), m_scratch.Path("takes/gone/b.wav")}) {
        EXPECT_TRUE(RevealInShell(path));
        EXPECT_EQ(TakeArguments(), QStringList{m_scratch.Path("takes")});
    }
    EXPECT_FALSE(RevealInShell(TFileName()));
    EXPECT_FALSE(OpenWithDefaultApplication(m_scratch.Path("takes")));
}

TEST_F(Reveal, PathStaysOneArgumentOfTheAlternativeBrowser)
{
    // The name holds a quote, spaces, shell syntax and a %1 of its own. It stays whole only if the
    // template is split before the path is inserted, and if the inserted text is not expanded
    // again.
    const QString file = m_scratch.Write("a \" --evil $(x) %1.wav", "");
    AlternativeFileBrowser() = {true, m_opener, "-n \"two words\" --select=%1"};
    EXPECT_TRUE(RevealInShell(file));
    EXPECT_EQ(TakeArguments(), (QStringList{file, "-n", "two words", "--select=" + file}));

    // Without a %1 the template adds nothing, and the path is the only argument.
    AlternativeFileBrowser().argumentTemplate = "-n";
    EXPECT_TRUE(RevealInShell(file));
    EXPECT_EQ(TakeArguments(), QStringList{file});
}

TEST_F(Reveal, TextIsWrittenToATemporaryFile)
{
    AlternativeFileBrowser() = {true, m_opener};
    // The title tries to climb out of the temporary folder; the checks below expect just
    // "report.txt" to remain of it. Each line of the text ends in a carriage return and a line
    // feed, the last one included.
    ShowTextInExternalApplication(QStringList{"é", "b"}, "../report", kRevealText);
    // With value(0) an empty argument list gives an empty name, so the open fails and is reported
    // instead of an index going out of range.
    QFile file(TakeArguments().value(0));
    ASSERT_TRUE(file.open(QFile::ReadOnly));
    EXPECT_EQ(file.readAll(), "é\r\nb\r\n");
    EXPECT_TRUE(file.fileName().endsWith("report.txt"));
    EXPECT_FALSE(file.fileName().contains("/../"));
}

TEST(AppFolders, TemporaryFolderAvoidsTheVolumesOfTheFiles)
{
    TApplication& application = *TApplication::GetInstance();
    const TScratchFolder scratch;
    // On Linux /dev/shm is normally a file system of its own, which gives the test a second
    // volume. If the folder can't be created, the test is skipped before any setting has changed.
    const QTemporaryDir otherVolume("/dev/shm/sonarix-XXXXXX");
    if (!otherVolume.isValid())
        GTEST_SKIP() << "no second volume";
    const TFileName saved[] = {application.GetTempFolder(0), application.GetTempFolder(1),
                               application.GetTempFolder(2)};
    application.SetTempFolder(0, scratch.Path());
    application.SetTempFolder(1, otherVolume.path());
    application.SetTempFolder(2, scratch.Path());
    const TFileName first = GetTemporaryFolder(0, false);
    const TFileName second = GetTemporaryFolder(1, false);
    QDir().mkpath(first);
    QDir().mkpath(second);

    const TFileName file = scratch.Path("a.wav");
    const TFileName otherFile = otherVolume.filePath("b.wav");
    // The file shares its volume with slots 0 and 2, so slot 1 is chosen. With files on both
    // volumes no slot avoids them all, and the first one is used, as it is for a relative name.
    EXPECT_EQ(GetTemporaryFolderFor(file), second);
    EXPECT_EQ(GetTemporaryFolderFor(file, &otherFile), first);
    EXPECT_EQ(GetTemporaryFolderFor("a.wav"), first);
    // The slots run from 0 to 2; an index past them gives an empty name.
    EXPECT_TRUE(GetTemporaryFolder(3, false).IsEmpty());
    for (int slot = 0; slot < 3; ++slot)
        application.SetTempFolder(slot, saved[slot]);
}

TEST(AppFolders, CompanionFilesStayInTheirTree)
{
    TApplication& application = *TApplication::GetInstance();
    const TScratchFolder scratch;
    const TFileName saved = application.GetCompanionPath();
    application.SetCompanionPath(scratch.Path());
    EXPECT_EQ(GetCompanionFileName("/home/me/a.gpk").ToQString(), scratch.Path("{home}/me/a.gpk"));
    // The path is resolved to /etc/a.gpk before its first folder is put in braces, so ".." can't
    // lead out of the companion tree.
    EXPECT_EQ(GetCompanionFileName("/home/../../etc/a.gpk").ToQString(), scratch.Path("{etc}/a.gpk"));
    application.SetCompanionPath(saved);
    EXPECT_TRUE(GetWindowConfigFile("Gain").ToQString().endsWith("/Cache/Window Config/Gain.dat"));
}

TEST(MissingFile, IsSearchedBeforeTheUserIsAsked)
{
    const TScratchFolder scratch;
    const TFileName moved = scratch.Write("second/a.wav", "");
    TFileNameList folders;
    folders.AppendQStringList({scratch.Path("first"), scratch.Path("second")});

    EMissingFileResult result = {};
    // A file that still exists is returned as it is. For the missing one below, its bare name is
    // tried in each folder, and the second folder has it.
    EXPECT_EQ(LocateMissingFile(nullptr, moved, &folders, &result), moved);
    EXPECT_EQ(result, EMissingFileResult::InPlace);
    EXPECT_EQ(LocateMissingFile(nullptr, "/gone/a.wav", &folders, &result), moved);
    EXPECT_EQ(result, EMissingFileResult::Elsewhere);
}

TEST(MissingFile, UserIsAskedUntilAFileIsPickedOrGivenUp)
{
    const TScratchFolder scratch;
    const TFileName moved = scratch.Write("new/other.wav", "");
    TFileNameList folders;
    folders.AppendQStringList({scratch.Path("old"), scratch.Path("new")});
    TModalAnswers user;
    // The first call uses four answers: retry, cancel the file dialog, retry again, pick a file.
    // Cancelling thus leads back to the question. The last answer, Ignore, is for the second call.
    user.Click(QMessageBox::Retry).Reject().Click(QMessageBox::Retry).ChooseFiles({moved}).Click(QMessageBox::Ignore);

    EMissingFileResult result = {};
    EXPECT_EQ(LocateMissingFile(nullptr, "/gone/<i>a.wav", &folders, &result), moved);
    EXPECT_EQ(result, EMissingFileResult::Elsewhere);
    // The folder of the picked file has moved to the front of the list, where the next search
    // looks first.
    EXPECT_EQ(folders.ToQStringList(), (QStringList{scratch.Path("new"), scratch.Path("old")}));
    EXPECT_TRUE(user.Texts()[0].contains("/gone/<i>a.wav"));

    // The folder list may be null; then there is nothing to search and the user is asked.
    EXPECT_TRUE(LocateMissingFile(nullptr, "/gone/a.wav", nullptr, &result).IsEmpty());
    EXPECT_EQ(result, EMissingFileResult::Ignored);
}

TEST(TouchBar, PopoverFollowsItsCommands)
{
    static const TActionDescriptor left = {.key = "ActLeft",
                                           .alternativesGroup = "Side",
                                           .text = "Left",
                                           .flags = EActionFlag::TouchBarDefault | EActionFlag::Checkable};
    static const TActionDescriptor right = {
        .key = "ActRight", .alternativesGroup = "Side", .icon = "folder", .flags = EActionFlag::TouchBarItem};
    static const TActionDescriptor plain = {.key = "ActPlain"};
    QAction leftAction;
    QAction twinAction;
    auto rightAction = std::make_unique<QAction>();
    leftAction.setCheckable(true);
    TTouchBarRegistry* registry = GetTouchBarRegistry("Wave");
    RegisterTouchBarAction(registry, &leftAction, left);
    // A second action under the same key adds no entry, and the plain descriptor, which has no
    // touch bar flag, leaves the registry unchanged.
    RegisterTouchBarAction(registry, &twinAction, left);
    RegisterTouchBarAction(registry, rightAction.get(), right);
    RegisterTouchBarAction(registry, &twinAction, plain);
    EXPECT_EQ(registry->allowedIdentifiers, QByteArrayList{"Side"});
    EXPECT_EQ(registry->popovers["Side"], (QByteArrayList{"ActLeft", "ActRight"}));

    QObject owner;
    const ViewTouchBarDelegate bar("Wave");
    EXPECT_EQ(bar.makeItemForIdentifier("ActPlain", &owner), nullptr);
    const QAction* popover = bar.makeItemForIdentifier("Side", &owner);
    // The popover's children carry the command's key as object name. Triggering one is passed on
    // to the action registered first, which toggles because it is checkable.
    popover->findChild<QAction*>("ActLeft")->trigger();
    EXPECT_TRUE(leftAction.isChecked());
    EXPECT_TRUE(popover->icon().isNull());
    // The popover takes over the icon of the command triggered last. Left has none, Right has one.
    rightAction->trigger();
    EXPECT_FALSE(popover->icon().isNull());

    leftAction.setEnabled(false);
    EXPECT_TRUE(popover->isEnabled());
    // A destroyed action no longer counts, and the one left for the group is disabled, so the
    // popover is disabled too. The enabled twin does not change this.
    rightAction.reset();
    EXPECT_FALSE(popover->isEnabled());
}

} // namespace

TEST(LoginItems, AreAutostartEntriesAddedOnceAndRemovedByTheirProgram)
{
    TScratchFolder folder;
    // Spaces, quotes and a dollar sign need escaping in a desktop entry, so the program is
    // recognised again only if writing and reading agree on it.
    const QString program = folder.Write("my \"tool\" $1.sh", "#!/bin/sh\n");
    const QString other = folder.Write("other", "#!/bin/sh\n");
    EXPECT_FALSE(IsLoginItem(program));
    SetLoginItem(program, true);
    SetLoginItem(program, true);
    EXPECT_TRUE(IsLoginItem(program));
    EXPECT_FALSE(IsLoginItem(other));
    const QDir autostart(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/autostart");
    // This counts every entry in the folder, so the test relies on an autostart folder that is
    // empty at the start.
    EXPECT_EQ(autostart.entryList({"*.desktop"}, QDir::Files).size(), 1) << "adding twice leaves one entry";

    SetLoginItem(other, false);
    EXPECT_TRUE(IsLoginItem(program)) << "removing a program that is not registered changes nothing";
    SetLoginItem(program, false);
    EXPECT_FALSE(IsLoginItem(program));
    EXPECT_TRUE(autostart.entryList({"*.desktop"}, QDir::Files).isEmpty());
}

TEST(LoginItems, TheProgramOfAPathIsThePathInComposedForm)
{
    TScratchFolder folder;
    // Here the accent is a separate combining character after the "e". The composed form expected
    // below has a single character for both.
    const QString decomposed = folder.Path(QString::fromUtf8("cafe\xcc\x81"));
    EXPECT_EQ(GetBundleExecutablePath("/no/such/tool"), "/no/such/tool");
    // Opening for writing creates the file, and the temporary object closes it again at the end of
    // the statement.
    QFile(decomposed).open(QIODevice::WriteOnly);
    EXPECT_EQ(GetBundleExecutablePath(decomposed), decomposed.normalized(QString::NormalizationForm_C));
}
