/*
 * Checks how folders are deleted, walked, copied and scanned on a small tree that is built anew
 * for each test. The functions under test are given patterns and flags, and the outcome is
 * compared as a sorted list of names, either from the disk or from the lists a scanner has filled.
 * Symbolic links, hidden names, a read-only file and names differing in case are the awkward
 * parts. Folder links can lead out of the tree or back into it, so the tests also show which
 * functions follow them and which stop there.
 */
#include "base/file_names/file_name_helpers.h"
#include "base/file_names/file_name_list.h"
#include "base/files/file_info.h"
#include "base/files/folder_scanner.h"
#include "base/files/folder_walk.h"
#include "file_test_tools.h"

namespace {

// Each file contains its own relative name, so its size is the length of that name: "t/a.wav" has
// 7 bytes. Tests that sum or compare sizes depend on this.
class Folder : public testing::Test {
protected:
    Folder()
    {
        for (const char* name : {"t/a.wav", "t/B.txt", "t/.c.wav", "t/sub/d.WAV", "t/sub/deep/e", "outside/keep.wav"})
            m_folder.Write(name, name);
    }

    // One link leads out of the tree. The other is resolved from t/sub, where it lies, so ".." is
    // t itself and following it blindly would never end.
    void AddLinks() const
    {
        QFile::link(m_folder.Path("outside"), m_tree + "/sub/out");
        QFile::link("..", m_tree + "/sub/up");
    }

    // Drops the folders and sorts, as the order in which a disk lists its entries is not fixed.
    // Capitals sort before small letters here.
    static QString Names(const TFileNameList& list)
    {
        QStringList names;
        for (const TFileName& name : list)
            names.append(name.GetFileName());
        names.sort();
        return names.join(' ');
    }

    QString Collect(const char* patterns, bool recurse) const
    {
        TFileNameList list;
        TFolderScanner::CollectFiles(list, m_tree, recurse, patterns);
        return Names(list);
    }

    const TScratchFolder m_folder;
    // Must stay below m_folder, from which it is initialised.
    const QString m_tree = m_folder.Path("t");
};

TEST_F(Folder, DeletingSparesWhatDoesNotMatchOrIsProtected)
{
    // An empty pattern matches nothing, so even this recursive call leaves the tree complete.
    TFile::DeleteFiles(m_tree, nullptr, true, true, "", true, true);
    TFile::DeleteFiles(m_tree + "/*.*", nullptr, true, false, "*.txt; a.*", false, true);
    EXPECT_EQ(ListTree(m_tree), ".c.wav sub sub/d.WAV sub/deep sub/deep/e");

    SetMode(m_tree + "/sub/d.WAV", 0444);
    // The read-only file survives, and with it the folders that contain it, while sub/deep becomes
    // empty and goes. The next call differs in one flag and removes the rest, including t.
    TFile::DeleteFiles(m_tree, nullptr, true, true, "*", false, true);
    EXPECT_EQ(ListTree(m_tree), "sub sub/d.WAV");
    TFile::DeleteFiles(m_tree, nullptr, true, true, "*", true, true);
    EXPECT_FALSE(TFile::IsFolder(m_tree));
}

TEST_F(Folder, DeletingNeverGoesThroughALink)
{
    AddLinks();
    QDir().mkpath(m_folder.Path("outside/empty"));
    QFile::link(m_folder.Path("outside"), m_folder.Path("root"));
    // sub/out leads to the empty folder outside/empty, which must still be there at the end.
    EXPECT_FALSE(TFile::RemoveEmptyFolders(m_tree, nullptr, true));
    TFile::DeleteFiles(m_tree, nullptr, true, true, "*", true, true);
    // Here the starting folder is itself a link, written with a trailing slash. Both the link and
    // what it points to must remain.
    TFile::DeleteFiles(m_folder.Path("root/"), nullptr, true, true, "*", true, true);
    EXPECT_EQ(ListTree(m_folder.Path()), "outside outside/empty outside/keep.wav root");
}

TEST_F(Folder, ProgressCountsStopsAndCancels)
{
    TFolderWalkOptions options;
    options.mode = EFolderWalkMode::DeleteFilesAndFolders;
    options.removeFolder = options.recurse = options.processUnmatched = true;
    {
        // With a progress object, failures are counted and the walk goes on; without one, the same
        // fault throws. Five is the number of files in t, so its folders add nothing.
        const TScopedFileFault fault({.lasting = true});
        TFolderWalkProgress counting;
        EXPECT_TRUE(TFile::WalkFolder(m_tree, options, &counting));
        EXPECT_EQ(counting.failedCount, 5);
        EXPECT_THROW(TFile::WalkFolder(m_tree, options), TException);
    }

    TFolderWalkProgress cancelling;
    // Cancels as soon as something has been handled, so exactly one entry is counted.
    cancelling.callback = [](TFolderWalkProgress& progress) { progress.cancel = progress.handledCount > 0; };
    TFile::WalkFolder(m_tree, options, &cancelling);
    EXPECT_EQ(cancelling.handledCount, 1);

    TFolderWalkProgress stopping;
    // The stop folder is the parent of the new file, t/sub/safe, and its content must survive a
    // walk that deletes the rest.
    stopping.stopFolders = {QFileInfo(m_folder.Write("t/sub/safe/f", "x")).path()};
    EXPECT_TRUE(TFile::WalkFolder(m_tree, options, &stopping));
    EXPECT_EQ(m_folder.Read("t/sub/safe/f"), "x");
}

TEST_F(Folder, OnlyEmptyFoldersAndOwnTemporaryFilesAreRemoved)
{
    QDir().mkpath(m_folder.Path("outside/x/y"));
    m_folder.Write("outside/" + GetApplicationHash(false, nullptr) + "1.$$$", "");
    TFile::DeleteAppTempFiles(m_folder.Path("outside"));
    // With false the starting folder stays and just y inside it goes. With true, x goes too, but
    // "outside" still holds a file, so the result is false.
    EXPECT_TRUE(TFile::RemoveEmptyFolders(m_folder.Path("outside/x"), nullptr, false));
    EXPECT_EQ(ListTree(m_folder.Path("outside")), "keep.wav x");
    EXPECT_FALSE(TFile::RemoveEmptyFolders(m_folder.Path("outside"), nullptr, true));
    EXPECT_EQ(ListTree(m_folder.Path("outside")), "keep.wav");
}

TEST_F(Folder, CopyingEndsDespiteLoops)
{
    AddLinks();
    // The third argument decides whether the folder's own name is added below the target: "to/t"
    // here, no extra level in the second call. The linked folder is copied as a real one, and the
    // link back to t is not.
    TFile::CopyFolder(m_tree + '/', nullptr, true, m_folder.Path("to"), true, "*.wav", false, false);
    EXPECT_EQ(ListTree(m_folder.Path("to/t")), ".c.wav a.wav sub sub/d.WAV sub/out sub/out/keep.wav");

    // The target lies inside the source and must not be copied into itself. The pattern now
    // excludes: whatever is not *.wav is copied.
    TFile::CopyFolder(m_tree, nullptr, false, m_tree + "/sub/own", true, "*.wav", true, false);
    EXPECT_EQ(ListTree(m_tree + "/sub/own"), "B.txt sub sub/deep sub/deep/e");
}

TEST_F(Folder, ScannerMatchesPatternsAndFollowsLinksOnce)
{
    AddLinks();
    EXPECT_EQ(Collect("*.wav", false), ".c.wav a.wav");
    // Blanks, semicolons, commas and bars separate patterns, and empty ones are ignored. The
    // question mark stands for one character, so .c.wav and keep.wav do not match.
    EXPECT_EQ(Collect("*.txt; ?.wav,,|", true), "B.txt a.wav d.WAV");
    // "*.*" also matches "e", which has no dot. Nothing appears twice although sub/up leads back
    // to t.
    EXPECT_EQ(Collect("*.*", true), ".c.wav B.txt a.wav d.WAV e keep.wav");
    EXPECT_FALSE(TFolderScanner::FolderContainsMatchingFile(m_tree, "e", false));
    EXPECT_TRUE(TFolderScanner::FolderContainsMatchingFile(m_tree, "e", true));
    EXPECT_EQ(TFolderScanner::ListSubfolderNames(m_tree), QStringList{"sub"});
}

TEST_F(Folder, ScannerTakesPatternsFromTheNameAndSortsOutTheRest)
{
    TFileNameList accepted, rejected;
    // With no patterns passed, the last part of the path supplies them. Hidden files are skipped
    // before sorting, so .c.wav is in neither list.
    TFolderScanner scanner(m_tree + "/*.wav;e", nullptr, false, true);
    scanner.nameList = &accepted;
    scanner.rejectList = &rejected;
    scanner.skipHidden = scanner.recordDepth = true;
    scanner.Scan();

    EXPECT_EQ(Names(accepted), "a.wav d.WAV e");
    EXPECT_EQ(Names(rejected), "B.txt");
    // The key holds the depth below the start: 1 for a.wav, 3 for sub/deep/e.
    EXPECT_EQ(accepted.First()->key, 1);
    EXPECT_EQ(accepted.Last()->key, 3);
    EXPECT_EQ(scanner.totalBytes, 7 + 11 + 12);
}

TEST_F(Folder, ScannerListsOneLevel)
{
    m_folder.Write("t/flat/f", "");
    m_folder.Write("t/fx.pxn/Contents/g", "");
    TFolderScanner scanner(m_tree, "*", true, false);
    scanner.listFolders = scanner.bundlesAsFiles = scanner.skipHidden = true;
    scanner.Scan();
    scanner.found.SetCompareMode(TFoundFile::kByName);
    scanner.found.Sort();

    QStringList names;
    for (const TFoundFile& file : scanner.found)
        names.append(file.info.fileName() + (file.hasSubfolders ? "+" : ""));
    // Folders come first, then files, ignoring case. The plus marks a folder with subfolders;
    // fx.pxn has one but counts as a bundle and gets none.
    EXPECT_EQ(names.join(' '), "flat fx.pxn sub+ a.wav B.txt");
}

TEST_F(Folder, AStopEndsOnlyTheCurrentStartingFolder)
{
    struct TFirstOnly : TFolderScanner {
        using TFolderScanner::TFolderScanner;
        // Returning false ends the scan of the current starting folder, so one file is counted in
        // each of the two.
        bool OnFileFound(const TFileName&, const QFileInfo&, int) override { return false; }
    };
    TFileNameList folders;
    folders.Append(new TFileName(m_tree));
    folders.Append(new TFileName(m_folder.Path("outside")));
    TFirstOnly scanner(folders, "*", false, true);
    scanner.Scan();
    EXPECT_EQ(scanner.fileCount, 2);
}

TEST_F(Folder, TheIndexTellsNamesApartThatDifferInCase)
{
    SetMode(m_tree + "/.c.wav", 0444);
    m_folder.Write("t/A.wav", "");
    TFlexHashMap<TFileInfo> index;
    // Four files match; the folders make up the rest, since sub is found below although it does
    // not match the pattern.
    EXPECT_EQ(TFolderScanner::CollectFileInfos(index, m_tree, false, "*.wav", true), 6);

    const auto find = [&](const QString& name) {
        return index.Find(TFileInfo(m_tree + name, QFileInfo(m_tree + name)));
    };
    EXPECT_EQ(find("/a.wav")->size, 7);
    EXPECT_EQ(find("/A.wav")->size, 0);
    EXPECT_EQ(find("/.c.wav")->attributes, 0x03u);
    // A folder sorts before a file even when that file is empty; between files the size decides,
    // 11 against 7.
    EXPECT_LT(find("/sub")->obj_compare(*find("/A.wav"), TFileInfo::kBySize), 0);
    EXPECT_GT(find("/sub/d.WAV")->obj_compare(*find("/a.wav"), TFileInfo::kBySize), 0);
}

} // namespace
