/*
 * Checks that saving replaces a file completely or leaves the old one as it was. Most tests let
 * ForEachFileFault repeat three steps with faults injected: set up the folder, save, then compare
 * contents and folder listing according to whether the save succeeded. TSafeSave is opened or
 * given a path to write to, and changes the target at Commit; TFile::SaveFile does the whole in
 * one call. The rest covers targets that need other treatment, such as links, pipes, read-only
 * files and folders that accept no new file, and ends with the hooks that decide about backups.
 */
#include "base/files/safe_save.h"

#include "base/files/file_hooks.h"
#include "file_test_tools.h"

#include <QScopedValueRollback>

#include <csignal>
#include <future>

#include <sys/resource.h>

namespace {

// A null extension asks for no backup; with "~" the old file is kept under the same name plus
// ".bak".
void Save(const QString& path, const QByteArray& bytes, const char* backupExtension = nullptr)
{
    TFile::SaveFile(path, bytes.constData(), bytes.size(), backupExtension);
}

/// Refuses new files beside one target, as a folder without write access does, and passes on the rest.
class TClosedFolder final : public IFileFaultSource {
public:
    // Matches names that begin with a dot in this folder, so the target itself stays writable.
    // Installing the source returns the previous one, kept for passing on calls and for restoring
    // it.
    explicit TClosedFolder(QString folder) : m_hidden(folder + "/."), m_next(SetFileFaultSource(this)) {}
    ~TClosedFolder() { SetFileFaultSource(m_next); }

    int GetFault(EFileOperation operation, const TFileName& path) override
    {
        if (path.ToQString().startsWith(m_hidden))
            return EACCES;
        // Passing on the rest lets faults injected from outside still reach the save while this
        // object is installed.
        return m_next ? m_next->GetFault(operation, path) : 0;
    }

private:
    const QString m_hidden;
    IFileFaultSource* const m_next;
};

TEST(SafeSave, AFaultAtAnyStepLeavesTheOldFileAndItsBackup)
{
    for (const char* backupExtension : {static_cast<const char*>(nullptr), "~"}) {
        for (const bool lasting : {false, true}) {
            const TScratchFolder folder;
            // Save returns nothing and reports failure by throwing, hence the comma and true.
            const int faults = ForEachFileFault(
                {.lasting = lasting}, [&] { folder.Write("a.wav", "old"), folder.Write("a.wav.bak", "older"); },
                [&] { return Save(folder.Path("a.wav"), "new", backupExtension), true; },
                [&](bool saved) {
                    EXPECT_EQ(folder.Read("a.wav"), saved ? "new" : "old");
                    // The older backup may be replaced only by a save that succeeded and was asked
                    // for a backup.
                    EXPECT_EQ(folder.Read("a.wav.bak"), saved && backupExtension ? "old" : "older");
                    EXPECT_EQ(ListTree(folder.Path()), "a.wav a.wav.bak");
                });
            // Guards against a loop that injects next to nothing and so passes without checking
            // much.
            EXPECT_GE(faults, 7);
        }
    }
}

TEST(SafeSave, NoFaultOfWritingFlushingOrRenamingPassesForSuccess)
{
    const TScratchFolder folder;
    for (const auto operation :
         {EFileOperation::Write, EFileOperation::Close, EFileOperation::Flush, EFileOperation::Rename}) {
        // The target does not exist yet, so a failed save must leave the folder empty, with
        // neither a partial target nor a temporary file.
        const TScopedFileFault fault({.only = operation});
        EXPECT_NE(FailureOf([&] { Save(folder.Path("a"), "new"); }), "");
        EXPECT_EQ(ListTree(folder.Path()), "");
    }
}

TEST(SafeSave, ARealShortWriteIsAFailureThatNamesTheTarget)
{
    const TScratchFolder folder;
    const QString path = folder.Write("a.wav", "old");
    rlimit original;
    getrlimit(RLIMIT_FSIZE, &original);
    // Only the soft limit is lowered; with the hard limit unchanged it can be raised again below.
    const rlimit small{100000, original.rlim_max};
    // By default this signal would end the process. Ignored, it lets the write return an error
    // instead.
    const auto handler = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const QString message = FailureOf([&] { Save(path, MakePattern(150000)); });
    // Restored before the checks, so that the limit does not affect what the test program writes
    // afterwards.
    setrlimit(RLIMIT_FSIZE, &original);
    signal(SIGXFSZ, handler);

    // The brackets hold the bytes asked for and those written: 150000 wanted, 100000 within the
    // limit.
    EXPECT_TRUE(message.endsWith("\n\n(" + path + ") [150000/100000]")) << qPrintable(message);
    EXPECT_EQ(folder.Read("a.wav"), "old");
}

TEST(SafeSave, SeveralTargetsChangeTogetherOrNotAtAll)
{
    const TScratchFolder folder;
    // "markers" is new to the folder, so a run that succeeded leaves it behind and it must be
    // removed before the next.
    ForEachFileFault(
        {}, [&] { folder.Write("left", "L"), folder.Write("right", "R"), QFile::remove(folder.Path("markers")); },
        [&] {
            TSafeSave left(folder.Path("left")), markers(folder.Path("markers")), right(folder.Path("right"));
            const std::array saves = {&left, &markers, &right};
            for (TSafeSave* save : saves)
                save->Open(kFileParallelWrite).writeInCache("new", 3);
            TSafeSave::CommitTogether(saves);
            return true;
        },
        [&](bool saved) {
            // After a failure "markers" must not exist, and reading it adds nothing, which gives
            // "LR".
            EXPECT_EQ(folder.Read("left") + folder.Read("markers") + folder.Read("right"), saved ? "newnewnew" : "LR");
            EXPECT_EQ(ListTree(folder.Path()), saved ? "left markers right" : "left right");
        });
}

TEST(SafeSave, AWriteFailureThatTheWriterSwallowedStillPreventsTheCommit)
{
    const TScratchFolder folder;
    TSafeSave save(folder.Write("a", "old"));
    {
        const TScopedFileFault fault({.only = EFileOperation::Write});
        // FailureOf catches the exception and its result is dropped, as a careless writer would
        // do.
        FailureOf([&] { save.Open().Write("lost", 4); });
    }
    save.Open().Write("rest", 4);
    // The later write works, but the lost one is remembered. Commit refuses, and trying again does
    // not help.
    EXPECT_THROW(save.Commit(), TException);
    EXPECT_THROW(save.Commit(), TException);
    EXPECT_EQ(folder.Read("a"), "old");
}

TEST(SafeSave, KeepsLinksAndPermissionsAndLetsReadersFinish)
{
    const TScratchFolder folder;
    // In UTF-8 the name takes 120 * 2 + 4 = 244 bytes. With the usual limit of 255, little room is
    // left for a temporary name derived from it.
    const QString name = QString(120, QChar(0xE9)) + ".wav";
    const QString real = folder.Write("store/" + name, "old");
    SetMode(real, 0640);
    QFile::link("store/" + name, folder.Path("link"));
    // Opened before the save, so it must go on reading the old content after the name has passed
    // to the new file.
    TFile reader(real, kFileRead);

    TSafeSave save(folder.Path("link"), {.backup = folder.Path("link.bak")});
    // Writes through a separate object at the given path instead of calling Open; Commit must
    // accept that too.
    TFile(save.GetWritePath(), kFileCreate).Write("new", 3);
    save.Commit();

    EXPECT_TRUE(QFileInfo(folder.Path("link")).isSymLink());
    EXPECT_EQ(folder.Read("store/" + name), "new");
    EXPECT_EQ(folder.Read("link.bak"), "old");
    EXPECT_EQ(ModeOf(real), 0640u);
    char seen[4] = {};
    reader.Read(seen, 3);
    EXPECT_STREQ(seen, "old");

    Save(folder.Path("fresh"), "x");
    // A target that did not exist gets the mode of an ordinarily created file.
    EXPECT_EQ(ModeOf(folder.Path("fresh")), ModeOf(folder.Write("plain", "x")));
}

TEST(SafeSave, RefusesWhatCannotBeReplaced)
{
    const TScratchFolder folder;
    SetMode(folder.Write("locked", "old"), 0444);
    folder.Write("folder/x", "");
    // A link to itself, which can never be resolved.
    QFile::link("loop", folder.Path("loop"));

    for (const char* name : {"locked", "folder", "loop", "missing/a"})
        EXPECT_TRUE(FailureOf([&] { Save(folder.Path(name), "new"); }).contains("could not be created")) << name;
    // With a backup requested, a missing target fails at the renaming, as there is no old file to
    // move.
    EXPECT_TRUE(FailureOf([&] { Save(folder.Path("absent"), "new", "~"); }).contains("could not be renamed"));
    EXPECT_EQ(folder.Read("locked"), "old");
    EXPECT_EQ(ListTree(folder.Path()), "folder folder/x locked loop");
}

TEST(SafeSave, WritesInPlaceWhereTheFolderTakesNoNewFile)
{
    const TScratchFolder folder;
    // The old text is longer than the new one on purpose: an in-place write that did not shorten
    // the file would leave "new and long", and after a fault the full old text must be back.
    ForEachFileFault(
        {}, [&] { folder.Write("a", "old and long"); },
        [&] {
            // Lives inside the action, so setting up and checking are not affected by it.
            const TClosedFolder closed(folder.Path());
            TSafeSave save(folder.Path("a"));
            EXPECT_TRUE(save.WritesInPlace());
            save.Open().Write("new", 3);
            save.Commit();
            return true;
        },
        [&](bool saved) { EXPECT_EQ(folder.Read("a"), saved ? "new" : "old and long"); });
}

TEST(SafeSave, FeedsAPipeInsteadOfReplacingIt)
{
    const TScratchFolder folder;
    ASSERT_EQ(mkfifo(qPrintable(folder.Path("pipe")), 0600), 0);
    // Opening a pipe blocks until the other end is open too, so the reader needs a thread of its
    // own.
    auto received = std::async(std::launch::async, [&] { return folder.Read("pipe"); });
    Save(folder.Path("pipe"), "new");
    EXPECT_EQ(received.get(), "new");
    EXPECT_FALSE(TFile::Exists(folder.Path("pipe")));
}

TEST(PrepareOverwrite, FollowsTheDecisionOfTheApplication)
{
    // Static because the hooks are plain function pointers, which cannot capture local variables.
    static EBackupDecision decision;
    static QString shown;
    const QScopedValueRollback ask(
        BackupDecisionHook, +[](const TFileName&, unsigned, int) { return decision; });
    const QScopedValueRollback show(
        ShowErrorHook, +[](const QString& text, const QString&) { shown = text; });
    const TScratchFolder folder;
    const QString path = folder.Write("a", "old");
    const auto prepare = [&](bool copy) { return TFile::PrepareOverwrite(path, true, {.mode = 2}, "~", copy); };

    decision = EBackupDecision::Cancel;
    EXPECT_FALSE(prepare(false));
    // With kNever the answer Cancel has no effect, and overwriting may go ahead.
    EXPECT_TRUE(TFile::PrepareOverwrite(path, true, {.mode = TBackupPolicy::kNever}, "~"));

    decision = EBackupDecision::MakeBackup;
    for (const auto& [operation, text] : {std::pair(EFileOperation::Open, "This file cannot be overwritten"),
                                          std::pair(EFileOperation::Rename, "The backup file could not be created")}) {
        const TScopedFileFault fault({.only = operation});
        // A failure is reported through the error hook and as false, not by an exception, and the
        // folder is left as it was.
        EXPECT_FALSE(prepare(false));
        EXPECT_TRUE(shown.startsWith(text));
        EXPECT_EQ(ListTree(folder.Path()), "a");
    }
    // With copy the original stays beside its backup. Without it the original itself becomes the
    // backup, replacing the one just made, and "a" is gone until it is written anew.
    EXPECT_TRUE(prepare(true));
    EXPECT_EQ(ListTree(folder.Path()), "a a.bak");
    EXPECT_TRUE(prepare(false));
    EXPECT_EQ(ListTree(folder.Path()), "a.bak");
}

} // namespace
