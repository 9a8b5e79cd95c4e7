/*
 * Tests file operations on real files in scratch folders: renaming, copying, removing, querying,
 * time stamps and the choice of free names. Most tests write a small tree, run one operation and
 * then compare the folder listing, contents or mode, so that leftovers show up too. Some simulate
 * failing file calls to see that data survives. Several expectations rest on Linux, such as /proc
 * and permission modes.
 */
#include "base/files/file_info.h"
#include "file_test_tools.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QTemporaryDir>

namespace {

TEST(FileSystem, RenameKeepsTheSpellingAndAdmitsFailure)
{
    const TScratchFolder folder;
    const QString accented = QString::fromUtf8("caf\xC3\xA9.wav");
    EXPECT_TRUE(TFile::Rename(folder.Write("a", "x"), folder.Path(accented), true, true));
    EXPECT_EQ(ListTree(folder.Path()), accented);
    // The folder "DIR" does not exist, and differs from "dir" on a case-sensitive file system, so
    // the move must fail.
    EXPECT_FALSE(TFile::Rename(folder.Write("dir/b", "x"), folder.Path("DIR/b"), true, false));
    // Renaming a path to itself succeeds without looking for the file.
    EXPECT_TRUE(TFile::Rename(folder.Path("none"), folder.Path("none"), true, true));

    // The first component says nothing about the volume.
    EXPECT_TRUE(TFile::Rename(folder.Path("dir/b"), "/proc/self/root" + folder.Path("b"), true, true));
    EXPECT_TRUE(
        FailureOf([&] { TFile::Rename(folder.Path("b"), "/proc/b", true, true); }).contains("different volume"));
}

TEST(FileSystem, CopyNeverHarmsSourceOrDestination)
{
    const TScratchFolder folder;
    const QByteArray bytes = MakePattern(2'500'000);
    const QString source = folder.Write("source", bytes);
    SetMode(source, 0750);
    // The old destination is written afresh as preparation. Whether the copy succeeds or not, the
    // destination must hold either all new or all old bytes, and no temporary file may stay
    // behind.
    ForEachFileFault(
        {}, [&] { folder.Write("copy", "old"); }, [&] { return TFile::Copy(source, folder.Path("copy"), true, false); },
        [&](bool copied) {
            EXPECT_TRUE(folder.Read("copy") == (copied ? bytes : "old"));
            EXPECT_EQ(ListTree(folder.Path()), "copy source");
        });
    // The copy takes over the permissions of the source as well.
    EXPECT_EQ(ModeOf(folder.Path("copy")), 0750u);

    QFile::link(source, folder.Path("link"));
    // Three spellings of one file, the last through a link. Opening it for writing as its own
    // destination would lose the contents, so the copy must be refused.
    for (const char* sameFile : {"source", "./source", "link"})
        EXPECT_FALSE(TFile::Copy(folder.Path(sameFile), source, true, false));
    EXPECT_EQ(FailureOf([&] { TFile::Copy(folder.Path("none"), source, true, true); }),
              "An error occurred. The file could not be copied.");
    EXPECT_TRUE(folder.Read("source") == bytes);
}

TEST(FileSystem, RemoveTakesLinksNotTheirTargets)
{
    const TScratchFolder folder;
    const QString path = folder.Write("a", "x");
    // Read-only, so that the mode check at the end reveals whether removing the link changed its
    // target.
    SetMode(path, 0444);
    QFile::link(path, folder.Path("link"));
    QFile::link("nowhere", folder.Path("dangling"));
    {
        const TScopedFileFault fault({.lasting = true});
        EXPECT_FALSE(TFile::Remove(path, false, true));
        EXPECT_THROW(TFile::Remove(folder.Path("link"), true, true), TException);
    }
    // The dangling link has no target, so a test for existence that follows links would miss it. A
    // path that isn't there counts as removed.
    for (const char* name : {"link", "dangling", "none"})
        EXPECT_TRUE(TFile::Remove(folder.Path(name), true));
    EXPECT_EQ(ListTree(folder.Path()), "a");
    EXPECT_EQ(ModeOf(path), 0444u);
}

TEST(FileSystem, AnswersQuestionsAboutPaths)
{
    const TScratchFolder folder;
    const QString file = folder.Write("Fx.pxn/Contents/Take.wav", "abc");
    // The folder Fx.pxn passes as a bundle, while the plain folder inside it does not.
    EXPECT_TRUE(TFile::Exists(folder.Path("Fx.pxn"), EPathKind::FileOrBundle));
    EXPECT_FALSE(TFile::Exists(folder.Path("Fx.pxn/Contents"), EPathKind::FileOrBundle));
    EXPECT_FALSE(TFile::Exists({}, EPathKind::Any));
    EXPECT_EQ(TFile::GetNameOnDisk(folder.Path("Fx.pxn/Contents/TAKE.WAV")), "Take.wav");
    // The result is the folder that contains the name, not the named one, in canonical form.
    EXPECT_EQ(FindFolderUpwards(folder.Path("Fx.pxn/Contents"), "Fx.pxn").ToQString(),
              QDir(folder.Path()).canonicalPath());
    EXPECT_TRUE(FindFolderUpwards(folder.Path(), "no such folder").IsEmpty());

    // The check creates missing folders and must not leave any trial file in them, as the listing
    // shows.
    EXPECT_TRUE(TFile::CheckFolderWritable(folder.Path("new/deep")));
    EXPECT_EQ(ListTree(folder.Path("new")), "deep");
    EXPECT_FALSE(TFile::CheckFolderWritable(file, true));

    bool known = false;
    // The path need not exist: three missing levels are climbed to reach an existing folder. With
    // four the search gives up, and known tells this 0 from a full disk.
    EXPECT_GT(TFile::GetFreeSpace(folder.Path("1/2/3"), nullptr, &known), 0u);
    EXPECT_TRUE(known);
    EXPECT_EQ(TFile::GetFreeSpace(folder.Path("1/2/3/4"), nullptr, &known), 0u);
    EXPECT_FALSE(known);
}

TEST(FileSystem, TimesCountFrom1601)
{
    const TScratchFolder folder;
    const QString path = folder.Write("a", "abc");
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(1'000'000'000'900);
    // The first of the three times can't be set here, which is reported as false.
    EXPECT_FALSE(TFile::SetTimes(path, &time, nullptr, nullptr));
    EXPECT_TRUE(TFile::SetTimes(path, nullptr, &time, nullptr));

    const TFileStamp stamp(path);
    // Counted in units of 100 ns: 11644473600 seconds from 1601 to 1970 plus 1000000000, times
    // 10^7. The extra 900 ms are dropped.
    EXPECT_EQ(stamp.lastWriteTime, 126444736000000000u);
    EXPECT_EQ(stamp.size, 3);
    EXPECT_EQ(TFile::Touch(path).toSecsSinceEpoch(), TFile::GetModificationTime(path).toSecsSinceEpoch());
    EXPECT_FALSE(TFileStamp(path) == stamp);
    // The stamp of a missing file equals an empty one, so comparing stamps needs no separate test
    // for existence.
    EXPECT_TRUE(TFileStamp(folder.Path("none")) == TFileStamp());
}

TEST(FileNaming, FindsFreeNames)
{
    const TScratchFolder folder;
    for (const char* name : {"x.$$$", "Take.wav", "Take - 3.wav", "Take - 1.wav", "v1.2.wav", "notes"})
        folder.Write(name, "");
    const auto numbered = [&](const char* name, bool always, std::vector<TFile::TReservedNameChecker> checkers = {}) {
        return TFile::MakeNumberedName(folder.Path(), name, " - ", "wav|aif", checkers, always).GetFileName();
    };

    EXPECT_EQ(GetTempName(folder.Path() + '/', "x").ToQString(), folder.Path("x_1.$$$"));
    // "notes" is a file and can't hold a temporary file, so the system's folder is used.
    EXPECT_EQ(GetTempName(folder.Path("notes/below")).GetParent().ToQString(), QDir::tempPath());
    // Only the last extension is split off, so the number goes after "v1.2".
    EXPECT_EQ(TFile::GetFreeName(folder.Path("v1.2.wav")).GetFileName(), "v1.2_1.wav");
    EXPECT_EQ(TFile::GetFreeName(folder.Path("notes")).GetFileName(), "notes_1");
    // The number already in the name is taken off first, then the lowest free one is chosen: 1 is
    // taken, 2 is not.
    EXPECT_EQ(numbered("Take - 3.wav", false), "Take - 2.wav");
    EXPECT_EQ(numbered("Mix.wav", false), "Mix.wav");
    // ".2" is not among the given extensions, so it belongs to the name and the number follows it.
    // With always set, even a free name gets a number.
    EXPECT_EQ(numbered("Mix v1.2", true), "Mix v1.2 - 1");
    // The checker rejects "Mix - 1.wav" although no such file exists.
    EXPECT_EQ(numbered("Mix.wav", true, {[](const TFileName& name) { return name.EndsWith("1.wav"); }}), "Mix - 2.wav");
}

TEST(FileNaming, DerivedNamesHashPathTimeAndSize)
{
    TFileStamp source;
    source.path = "/a/b.wav";
    source.lastWriteTime = 1;
    source.size = 2;
    const auto md5 = [](const char* extraHex) {
        return QString(
            QCryptographicHash::hash("/a/b.wav" + QByteArray::fromHex(extraHex), QCryptographicHash::Md5).toHex());
    };
    // The hash covers the path and the size 2 as eight bytes, lowest first. The second case puts
    // the time 1 in the same form before the size.
    EXPECT_EQ(TFile::MakeDerivedName({"/p", true, false, true, "gpk"}, source).ToQString(),
              "/p/b.wav-" + md5("0200000000000000") + ".gpk");
    EXPECT_EQ(TFile::MakeDerivedName({"/p"}, source, true).ToQString(),
              "/p/" + md5("01000000000000000200000000000000"));
    // A stamp without a path gives no name, rather than the hash of nothing.
    EXPECT_TRUE(TFile::MakeDerivedName({"/p"}, {}).IsEmpty());
}

} // namespace
