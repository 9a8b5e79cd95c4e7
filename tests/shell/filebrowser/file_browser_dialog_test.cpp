/*
 * Runs the file browser in its various roles: import dialog, export page in the backstage, bare
 * list and tool window. Two generated tones in a scratch folder give it something to show, and the
 * tests wait for the list before they select. A file model supplies the entries, a proxy sorts and
 * filters them for the view, and a filter combo narrows the types. What the browser remembers
 * about types and filters is shared between browsers, so the test that changes it clears it before
 * and after.
 */
#include "audio/files/registry/file_types.h"
#include "audio/files/registry/fio_registry.h"
#include "qtx/documents/doc_types.h"
#include "shell/filebrowser/file_browser.h"
#include "shell/filebrowser/file_browser_control.h"
#include "shell/filebrowser/file_browser_file_view.h"
#include "shell/filebrowser/file_browser_type_states.h"
#include "shell/filebrowser/file_system_model.h"
#include "shell/filebrowser/file_system_sort_filter_proxy.h"
#include "shell/filebrowser/filter_combo_widget.h"
#include "support/environment.h"
#include "support/pictures.h"
#include "support/tools.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

namespace {

class FileBrowserDialogTest : public testing::Test {
protected:
    // Runs once before the first test of the suite. The check avoids a second initialisation when
    // another suite has already loaded the plugins.
    static void SetUpTestSuite()
    {
        // The program learns the readable formats at start; a wave is playable only among them.
        if (GetFioPlugins().empty()) {
            InitFioPlugins();
            InitAudioFileFormat();
        }
    }

    void SetUp() override
    {
        for (const char* name : {"one.wav", "two.wav"}) {
            // Without dither sox writes the same samples on each run. Two seconds of stereo at
            // 44100 Hz make 88200 frames.
            const TToolResult made = RunTool("sox", {"-D", "-n", "-r", "44100", "-c", "2", "-b", "16",
                                                     m_folder.Path(name), "synth", "2", "sine", "440"});
            ASSERT_EQ(made.exitCode, 0) << made.errors.data();
        }
    }

    /// Shows the folder and waits until the list has its two files.
    void ShowFolder(TFileBrowser& browser)
    {
        browser.m_fileModel->index(m_folder.Path());
        browser._ShowDirectory(m_folder.Path());
        // The list fills while events are processed, so the count is polled. A failure here ends
        // the helper but not the test that called it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return browser.m_proxy->rowCount(browser.m_fileView->rootIndex()) == 2; }));
    }

    TScratchFolder m_folder;
};

TEST_F(FileBrowserDialogTest, AnImportDialogHandsOnTheSelectedFilesAndCloses)
{
    TFileBrowser browser(nullptr, nullptr, 1, TFileBrowser::kDialog, kFileActionImport);
    // Adapts the browser to its action before it is shown; the open button reads "Import" because
    // of the action given to the constructor.
    browser.UpdateForFileAction();
    browser.resize(1000, 500);
    browser.show();
    ShowFolder(browser);
    QPushButton* open = browser.m_ui->buttonBox->button(QDialogButtonBox::Open);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), "Import");
    EXPECT_NE(browser.m_ui->buttonBox->button(QDialogButtonBox::Cancel), nullptr);
    EXPECT_FALSE(open->isEnabled()) << "nothing is selected yet";
    EXPECT_EQ(browser.m_fileModel->columnCount(), 9);

    // Selecting all has no effect in a view with single selection, so the mode is set first.
    browser.m_fileView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    browser.m_fileView->selectAll();
    EXPECT_TRUE(open->isEnabled());
    SavePicture(browser, "file_browser_dialog");
    // Keeps the action and the number of files of each signal, so one entry with 2 files shows
    // that the selection is handed over in one go.
    QList<std::pair<int, int>> wanted;
    QObject::connect(&browser, &TFileBrowser::signalWantedFiles, &browser,
                     [&](int action, int, const TFileNameList& files) {
                         wanted.append({action, files.Count()});
                     });
    QSignalSpy finished(&browser, &QDialog::finished);
    // The click has to do both: hand on the files and close the dialog as accepted.
    open->click();
    ASSERT_EQ(wanted.count(), 1);
    EXPECT_EQ(wanted.first(), std::pair(int(kFileActionImport), 2));
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.first().at(0).toInt(), int(QDialog::Accepted));
}

TEST_F(FileBrowserDialogTest, AnExportBrowserReportsTheNameAndStaysOpenOnSave)
{
    TFileBrowser browser(nullptr, nullptr, 1, TFileBrowser::kBackstage, kFileActionExport);
    browser.UpdateForFileAction();
    browser.show();
    ShowFolder(browser);
    QSignalSpy named(&browser, &TFileBrowser::signalFileNameSelected);
    QSignalSpy saved(&browser, &TFileBrowser::signalUserHasPressedSave);
    browser.SelectFile(m_folder.Path("one.wav"));
    // The name may be reported more than once while the selection settles, so the last signal is
    // the one that counts.
    ASSERT_GE(named.count(), 1);
    EXPECT_EQ(named.last().at(0).toString(), m_folder.Path("one.wav"));
    EXPECT_FALSE(browser.m_filterCombo->isEnabled()) << "a saving browser keeps its type";
    // Return in the list acts as the save button. The browser reports it and leaves the closing to
    // its owner.
    QTest::keyClick(browser.m_fileView, Qt::Key_Return);
    EXPECT_EQ(saved.count(), 1);
    EXPECT_TRUE(browser.isVisible());
}

TEST_F(FileBrowserDialogTest, AFileWrittenElsewhereRefreshesItsRowUnlessItIsAHelperFile)
{
    TFileBrowser browser(nullptr, nullptr, 1, TFileBrowser::kBare, kFileActionOpen);
    ShowFolder(browser);
    ASSERT_TRUE(browser.m_fileModel->nameFilters().contains("*.wav"));
    // The slot is invoked by name through the meta-object, as a signal would reach it. Both
    // objects live in this thread, so the call is finished when the lambda returns.
    const auto closed = [&](const QString& path, int openFlags) {
        QMetaObject::invokeMethod(&browser, "_OnClosedFile", Q_ARG(QString, path), Q_ARG(int, openFlags));
    };
    closed(m_folder.Path("one.wav"), 1);
    EXPECT_FALSE(browser.m_fileModel->IsRefreshed(m_folder.Path("one.wav"))) << "it was not open for writing";
    // The flags equal those of the accepted case below, so it is the path that keeps this file
    // from being refreshed.
    closed(m_folder.Path("one.gpk"), 4);
    EXPECT_FALSE(browser.m_fileModel->IsRefreshed(m_folder.Path("one.gpk")));
    // The accepted case comes last, since one.wav is the path that the first check expects to be
    // untouched.
    closed(m_folder.Path("one.wav"), 4);
    EXPECT_TRUE(browser.m_fileModel->IsRefreshed(m_folder.Path("one.wav")));
}

TEST_F(FileBrowserDialogTest, TheToolWindowHoldsABrowserAndKeepsItsLayout)
{
    TFileBrowserControl window(nullptr, nullptr);
    window.resize(1000, 450);
    window.show();
    TFileBrowser* browser = window.Browser();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->m_ui->buttonBox->isHidden()) << "the tool window has no button row";
    ShowFolder(*browser);
    // The model gives an index of its own, while the view works with rows of the proxy. Passing
    // the source index straight to the view would address the wrong model.
    const QModelIndex two = browser->m_proxy->mapFromSource(browser->m_fileModel->index(m_folder.Path("two.wav")));
    browser->m_fileView->setCurrentIndex(two);
    EXPECT_EQ(browser->GetSelectedFiles(), QStringList({m_folder.Path("two.wav")}));
    EXPECT_EQ(browser->CurrentFileInfo().fileName(), "two.wav");
    EXPECT_TRUE(browser->m_playEnabled);
    EXPECT_TRUE(browser->m_audioControlsEnabled);
    EXPECT_TRUE(browser->m_ui->playButton->isEnabled()) << "a wave can be played";
    SavePicture(window, "file_browser_tool_window");
    EXPECT_EQ(window.minimumSizeHint().width() >= 500, true);
    EXPECT_EQ(window.sizeHint(), QSize(900, 400)) << "not placed in the workspace yet";

    browser->m_ui->mainSplitter->setSizes({150, 850});
    // The sizes are read back because a splitter may adjust what it is asked for, to fit its
    // handles and the minimum widths of its parts.
    const QList<int> sizes = browser->m_ui->mainSplitter->sizes();
    const QByteArray state = window.SaveState();
    // Moves the splitter away from the saved state, so that restoring has something to undo.
    browser->m_ui->mainSplitter->setSizes({500, 500});
    ASSERT_TRUE(window.RestoreState(state));
    EXPECT_EQ(browser->m_ui->mainSplitter->sizes(), sizes);
}

} // namespace

namespace {

TEST_F(FileBrowserDialogTest, TheFilterComboOffersTheTypesAndRemembersTheFilterOfEach)
{
    // Remembered filters belong to the process and not to one browser, so leftovers of an earlier
    // test would change the first choice.
    ClearFileBrowserTypeStates();
    // The program knows two kinds here: audio files and audio files of no known format.
    TFileBrowser browser(nullptr, nullptr, kDocWave | kDocUnknownWave, TFileBrowser::kToolWindow, kFileActionOpen);
    TFilterComboWidget* combo = browser.m_filterCombo;
    browser.SetDocumentType(1);
    ASSERT_EQ(combo->Buttons().size(), 2) << "one button for each offered type";
    const QStandardItemModel* rows = combo->ItemModel();
    // Row 2 is the separator and the filter entries start at row 3, which is why the loop below
    // begins there.
    EXPECT_EQ(rows->index(2, 0).data(TFilterComboWidget::kSeparatorRole).toInt(), 1);
    const QString first = rows->index(3, 0).data().toString();
    EXPECT_EQ(combo->currentText(), first) << "the entry of all known types comes first and is chosen";
    for (int row = 3; row < rows->rowCount(); ++row)
        EXPECT_FALSE(rows->index(row, 0).data().toString().startsWith("All files")) << "the any-file entry is left out";

    // The filter is remembered for its type as the fragment "flac", not as the full text of the
    // entry. Coming back to type 1 then looks for an entry that contains it.
    ASSERT_TRUE(combo->SelectNameFilter("flac", Qt::MatchContains, false));
    EXPECT_EQ(FileBrowserTypeState(1).fil, "flac");
    combo->Buttons()[1]->click();
    EXPECT_EQ(browser.m_documentType, uint32_t(kDocUnknownWave));
    EXPECT_EQ(RememberedFileBrowserDocumentType(), uint32_t(kDocUnknownWave)) << "the tool window remembers its type";
    // Pending events run first, and the buttons are asked for again, because changing the type may
    // rebuild them.
    QCoreApplication::processEvents();
    ASSERT_EQ(combo->Buttons().size(), 2);
    EXPECT_TRUE(combo->Buttons()[1]->isChecked());
    EXPECT_FALSE(combo->Buttons()[0]->isChecked());
    browser.SetDocumentType(1);
    EXPECT_TRUE(combo->currentText().contains("flac", Qt::CaseInsensitive))
        << "the remembered fragment is chosen again";
    ClearFileBrowserTypeStates();
    // Puts the remembered type back to 1, the audio files, for browsers created later in the
    // process.
    RememberedFileBrowserDocumentType() = 1;
}

TEST_F(FileBrowserDialogTest, AFreshBrowserOfAudioFilesListsARealFolder)
{
    // This machine has no volumes folder, so the model's own root is the relative "."; the browser must not root
    // its list there when the audio columns come in.
    TFileBrowser browser(nullptr, nullptr, kDocWave, TFileBrowser::kToolWindow, kFileActionOpen);
    browser.SetDocumentType(kDocWave);
    const QString root = browser.m_fileModel->rootPath();
    // A relative root such as "." fails here, although it would pass the folder check that
    // follows.
    EXPECT_TRUE(QDir::isAbsolutePath(root)) << root.toStdString();
    EXPECT_TRUE(QFileInfo(root).isDir()) << root.toStdString();
    // An invalid root index would make the view list the top of the model and not a folder.
    EXPECT_TRUE(browser.m_fileView->rootIndex().isValid());
    // The view's root is a proxy index, so it is mapped back before the comparison. Model and list
    // must agree on the folder.
    EXPECT_EQ(browser.m_proxy->mapToSource(browser.m_fileView->rootIndex()), browser.m_fileModel->index(root));
}

} // namespace
