/*
 * Tests the file browser from its window down to the models and tables behind it. The fixture
 * builds one bare browser on demand and drives it through Show(); the tests then compare the
 * history, the button menus and the root path of the file model, which must agree after a move.
 * The remaining tests use the URL model, the favourite folders, the type states and the path
 * completer without a browser. The favourite folders and the type states outlast a test, so those
 * tests restore or clear them at the end.
 */
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/application/application.h"
#include "qtx/documents/doc_factory.h"
#include "shell/filebrowser/favorite_folders_widget.h"
#include "shell/filebrowser/file_browser.h"
#include "shell/filebrowser/file_browser_completer.h"
#include "shell/filebrowser/file_browser_file_view.h"
#include "shell/filebrowser/file_browser_folders.h"
#include "shell/filebrowser/file_browser_type_states.h"
#include "shell/filebrowser/file_system_model.h"
#include "shell/filebrowser/path_tool_button.h"
#include "shell/filebrowser/url_model.h"
#include "support/environment.h"
#include "support/file_faults.h"
#include "wave/document/wave_factory.h"

#include <QDir>
#include <QFileSystemModel>
#include <QMenu>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QUrl>

namespace {

QStringList MakeFolders(const TScratchFolder& scratch, int count)
{
    QStringList folders;
    for (int i = 0; i < count; ++i) {
        const QString path = scratch.Path(QString("f%1").arg(i));
        QDir().mkpath(path);
        folders << path;
    }
    return folders;
}

/// A bare browser that has listed its folders.
class FileBrowserTest : public testing::Test {
protected:
    // Built at the first call and then kept, so the history adds up over a test. After
    // m_browser.reset() the next call builds a new browser, whose history starts empty.
    TFileBrowser* Browser()
    {
        if (!m_browser)
            m_browser = std::make_unique<TFileBrowser>(nullptr, nullptr, 1, TFileBrowser::kBare, kFileActionOpen);
        return m_browser.get();
    }
    void Show(const QString& path)
    {
        // The model knows a folder once it has been asked for it; the check of the path needs that.
        Browser()->m_fileModel->index(path);
        Browser()->_ShowDirectory(path);
    }

    // Declared before the browser and therefore destroyed after it, so the scratch folder outlives
    // the browser and its model.
    TScratchFolder m_scratch;
    std::unique_ptr<TFileBrowser> m_browser;
};

TEST_F(FileBrowserTest, TheHistoryKeepsSixteenFoldersAndDropsTheNewerOnesOnANewPath)
{
    const QStringList folders = MakeFolders(m_scratch, 17);
    for (const QString& folder : folders)
        Show(folder);
    // Seventeen folders were shown and sixteen fit, so f0 has dropped out and f1 to f16 remain.
    // The current index is that of the last entry, 15.
    EXPECT_EQ(Browser()->HistoryPaths(), folders.mid(1));
    EXPECT_EQ(Browser()->HistoryCurrent(), 15);

    m_browser.reset();
    Show(folders[0]);
    Show(folders[1]);
    Show(folders[2]);
    Show(folders[2]);
    EXPECT_EQ(Browser()->HistoryPaths().size(), 3) << "the last entry again adds nothing";
    QTest::keyClick(Browser()->m_fileView, Qt::Key_Backspace);
    EXPECT_EQ(Browser()->m_fileModel->rootPath(), folders[1]);
    // The history is now f0, f1, f2 with f1 current. Showing f3 cuts off f2, the entry ahead,
    // before f3 is appended, so index 2 is current and nothing is left to go forward to.
    Show(folders[3]);
    EXPECT_EQ(Browser()->HistoryPaths(), QStringList({folders[0], folders[1], folders[3]}));
    EXPECT_EQ(Browser()->HistoryCurrent(), 2);
    EXPECT_FALSE(Browser()->m_forwardEnabled);

    // Choosing the oldest entry of the Back menu makes it current.
    TPathToolButton* back = Browser()->m_backButton;
    // The menu lists the newest entry first, the reverse of HistoryPaths(), and includes the shown
    // folder. Its last action is therefore history index 0.
    EXPECT_EQ(back->m_paths, QStringList({folders[3], folders[1], folders[0]}));
    // Emitted by hand because the menu is not opened here; the actions are looked up afterwards,
    // once the handlers of the signal have run.
    emit back->Menu()->aboutToShow();
    back->Menu()->actions().last()->trigger();
    EXPECT_EQ(Browser()->HistoryCurrent(), 0);
    EXPECT_EQ(Browser()->m_fileModel->rootPath(), folders[0]);
    QTest::keyClick(Browser()->m_fileView, Qt::Key_Backspace);
    EXPECT_EQ(Browser()->m_fileModel->rootPath(), folders[0]) << "back at the oldest entry does nothing";
    // The jump through the menu moved the index and left the entries alone, so f1 is still ahead
    // of f0.
    QTest::keyClick(Browser()->m_fileView, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(Browser()->m_fileModel->rootPath(), folders[1]);
}

TEST_F(FileBrowserTest, ParentMenuAndInvalidPaths)
{
    const QStringList folders = MakeFolders(m_scratch, 1);
    Show(folders[0]);
    const QStringList parents = Browser()->m_parentButton->m_paths;
    EXPECT_EQ(parents.first(), folders[0] + "/");
    EXPECT_EQ(parents.last(), "/");
    Browser()->_ShowDirectory(m_scratch.Path("missing"));
    EXPECT_EQ(Browser()->HistoryPaths().size(), 1) << "a path the model cannot map changes nothing";
    // Called by name through the meta-object, which works as long as _NavigateToParent stays a
    // slot or an invokable method.
    QMetaObject::invokeMethod(Browser(), "_NavigateToParent");
    EXPECT_EQ(Browser()->m_fileModel->rootPath(), m_scratch.Path());
    EXPECT_EQ(GlobalFileBrowserFolder().ToQString(), m_scratch.Path()) << "every shown folder is the global one";
}

TEST_F(FileBrowserTest, ACreatedFolderLandsInTheShownFolder)
{
    Show(m_scratch.Path());
    EXPECT_TRUE(Browser()->CreateFolderInShownFolder("new:one"));
    EXPECT_TRUE(QFileInfo(m_scratch.Path("new_one")).isDir()) << "the name is made valid";
    EXPECT_FALSE(Browser()->CreateFolderInShownFolder("  "));

    // From here to the end of the test creating a folder fails, so the refusal below comes from
    // the file operation and not from the name.
    const TScopedFileFault fault({.only = EFileOperation::CreateFolder});
    QSignalSpy warned(TApplication::GetInstance(), &TApplication::signalWarnUser);
    EXPECT_FALSE(Browser()->CreateFolderInShownFolder("refused"));
    ASSERT_EQ(warned.count(), 1) << "a folder that could not be made is reported";
    EXPECT_TRUE(warned.first().at(0).toString().contains("refused"));
}

TEST_F(FileBrowserTest, LayoutStateWithACollapsedRegionListRestoresTheDefaults)
{
    const QByteArray saved = Browser()->SaveLayoutState();
    Browser()->m_ui->mainSplitter->setSizes({300, 500});
    Browser()->RestoreLayoutState(QByteArray());
    Browser()->RestoreLayoutState(saved);
    EXPECT_EQ(Browser()->m_ui->audioRegionSplitter->sizes().size(), 2);
}

TEST(UrlModel, AddsMovesAndRefusesFolders)
{
    const TScratchFolder scratch;
    const QStringList f = MakeFolders(scratch, 5);
    const auto url = [&](int i) { return QUrl::fromLocalFile(f[i]); };
    TUrlModel model;
    model.AddUrls({url(0), url(1)}, -1, false);
    // Row -1 appends, while row 1 puts the new folders in front of the second entry and keeps
    // their order: 0, 1 becomes 0, 2, 3, 4, 1.
    model.AddUrls({url(2), url(3), url(4)}, 1, false);
    EXPECT_EQ(model.Urls(), QList<QUrl>({url(0), url(2), url(3), url(4), url(1)}));
    model.AddUrls({QUrl::fromLocalFile(f[2] + "/")}, -1, false);
    EXPECT_EQ(model.rowCount(), 5) << "a listed folder is not added twice";
    // With true a listed folder is moved. Row 4 counts in the list before the move, 0, 2, 3, 4, 1,
    // so it means in front of 1; once 2 is taken out, that place is row 3.
    model.AddUrls({url(2)}, 4, true);
    EXPECT_EQ(model.Urls(), QList<QUrl>({url(0), url(3), url(4), url(2), url(1)}));
    scratch.Write("file.txt", "x");
    model.AddUrls({QUrl::fromLocalFile(scratch.Path("file.txt")), QUrl("https://example.org/")}, -1, false);
    EXPECT_EQ(model.rowCount(), 5) << "files and web addresses are ignored";
    // A local folder that does not exist is still listed, as a disabled entry named after the last
    // part of its path. It is the sixth, hence row 5.
    model.AddUrls({QUrl::fromLocalFile(scratch.Path("gone/away"))}, -1, false);
    const QModelIndex gone = model.index(5, 0);
    EXPECT_EQ(gone.data().toString(), "away");
    EXPECT_FALSE(model.itemFromIndex(gone)->isEnabled());
    std::unique_ptr<QMimeData> data(model.mimeData({model.index(0, 0)}));
    EXPECT_EQ(data->urls(), QList<QUrl>({url(0)}));
}

TEST(FavoriteFolders, StayTheSameInEveryListOfTheKindAndLiveInItsFactory)
{
    const TScratchFolder scratch;
    const QStringList f = MakeFolders(scratch, 2);
    TDocFactory* factory = WaveFactory();
    ASSERT_NE(factory, nullptr);
    const TFileNameList kept = factory->favouriteFolders;
    TFavoriteFoldersWidget first(nullptr, [&] { return f[0]; });
    TFavoriteFoldersWidget second(nullptr, [] { return QString(); });
    TFavoriteFoldersWidget other(nullptr, [] { return QString(); });
    // Both widgets get the same factory, and from then on a change in one must reach the other
    // without another Reload(). The third has no factory and takes no part.
    for (TFavoriteFoldersWidget* widget : {&first, &second}) {
        widget->m_factory = factory;
        widget->Reload();
    }
    const int before = first.UrlModel()->rowCount();
    first.AddFolder(QUrl::fromLocalFile(f[1]));
    first.AddFolder(QUrl::fromLocalFile(f[1]));
    EXPECT_EQ(first.UrlModel()->rowCount(), before + 1);
    EXPECT_EQ(second.UrlModel()->Urls(), first.UrlModel()->Urls());
    EXPECT_EQ(other.UrlModel()->rowCount(), 0) << "a list without the kind stays as it was";
    EXPECT_EQ(factory->favouriteFolders.Count(), before + 1);
    factory->favouriteFolders = kept;
}

TEST(FileBrowserTypeStates, RoundTripThroughTheSetting)
{
    ClearFileBrowserTypeStates();
    {
        TTaggedOutputStream out(ETaggedEncoding::Binary, "FileBrowser5");
        WriteFileBrowserTypeStates(out);
        out.Finish();
        TTaggedInputStream in(ETaggedEncoding::Binary, out.ToByteArray());
        EXPECT_FALSE(in.HasTag("mem")) << "an empty table writes only the document type";
    }
    // Asking for an unknown key creates its record. The keys arrive out of order, 64 first, so the
    // bisection below also needs the records to have been put in order.
    for (uint32_t key : {64u, 1u, 2u, 4u, 8u, 16u, 32u, 128u, 256u, 512u})
        FileBrowserTypeState(key);
    FileBrowserTypeState(2).fil = "wav";
    FileBrowserTypeState(256).aut = true;
    RememberedFileBrowserDocumentType() = 2;
    EXPECT_EQ(FileBrowserTypeState(256).flt, 256u) << "ten records are bisected";

    TTaggedOutputStream out(ETaggedEncoding::Binary, "FileBrowser5");
    WriteFileBrowserTypeStates(out);
    out.Finish();
    ClearFileBrowserTypeStates();
    // Differs from the 2 that was written, so the 2 found after reading must come from the stream.
    RememberedFileBrowserDocumentType() = 1;
    TTaggedInputStream in(ETaggedEncoding::Binary, out.ToByteArray());
    ReadFileBrowserTypeStates(in);
    EXPECT_EQ(FileBrowserTypeStateCount(), 10);
    EXPECT_EQ(FileBrowserTypeState(2).fil, "wav");
    EXPECT_TRUE(FileBrowserTypeState(256).aut);
    EXPECT_FALSE(FileBrowserTypeState(64).aut);
    EXPECT_EQ(RememberedFileBrowserDocumentType(), 2u);

    TFileBrowserTypeState state;
    state.fil = "kept";
    TTaggedInputStream empty;
    EXPECT_FALSE(state.Read(empty, "val", 0));
    EXPECT_EQ(state.fil, "kept");
    ClearFileBrowserTypeStates();
}

TEST(FileBrowserCompleter, SplitsRelativeAndHomePaths)
{
    QFileSystemModel model;
    TFileBrowserCompleter completer(&model, nullptr);
    const QString home = QDir::homePath();
    // Splitting drops the slashes, so the root is put back as a part of its own: /home/me becomes
    // "/", "home", "me".
    QStringList homeParts = home.split('/', Qt::SkipEmptyParts);
    homeParts.prepend("/");
    model.setRootPath(home);
    EXPECT_EQ(completer.splitPath("/Users/me/Mu"), QStringList({"/", "Users", "me", "Mu"}));
    EXPECT_EQ(completer.splitPath("/"), QStringList({"/", ""}));
    // A relative path starts from the root path of the model, which is the home folder here and
    // "/" in the last check.
    EXPECT_EQ(completer.splitPath("Mu"), homeParts + QStringList{"Mu"});
    EXPECT_EQ(completer.splitPath("../Mu"), homeParts.mid(0, homeParts.size() - 1) + QStringList{"Mu"});
    EXPECT_EQ(completer.splitPath("~/Mu"), homeParts + QStringList{"Mu"});
    QStringList tooFar;
    // One step more than there are parts: for /home/me, four steps up from three parts. Such a
    // path cannot be resolved, and a single ".." is left in front of the name.
    for (int i = 0; i < homeParts.size() + 1; ++i)
        tooFar << "..";
    EXPECT_EQ(completer.splitPath(tooFar.join('/') + "/x"), QStringList({"..", "x"}));
    model.setRootPath("/");
    EXPECT_EQ(completer.splitPath("Mu"), QStringList({"/", "Mu"}));
}

} // namespace
