/*
 * Drives the backstage view of the main workspace the way a user would: it opens pages, sets their
 * controls, clicks, and then looks at the documents and files that result. The fixture creates a
 * full workspace and takes the view from it. Pages are reached with ShowBackstage and CurrentPage,
 * and their controls by object name or member. Test audio comes from the sox program, which must
 * be installed for those tests. Loading, importing and exporting finish later, so the tests wait
 * for their effects. The import and export pages use one shared file browser.
 */
#include "app/command_tables.h"
#include "audio/files/dialogs/audio_file_format_dialog.h"
#include "audio/files/registry/file_types.h"
#include "audio/files/registry/fio_registry.h"
#include "audio/values/general_preferences.h"
#include "qtx/commands/action_registry.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_view_placement.h"
#include "qtx/presets/preset_box.h"
#include "qtx/ribbon/ribbon.h"
#include "shell/backstage/backstage_export_page.h"
#include "shell/backstage/backstage_import_page.h"
#include "shell/backstage/backstage_info_page.h"
#include "shell/backstage/backstage_new_page.h"
#include "shell/backstage/sonarix_backstage_view.h"
#include "shell/filebrowser/file_browser.h"
#include "shell/workspace/main_workspace.h"
#include "support/environment.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"

#include <QComboBox>
#include <QDataStream>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class BackstagePages : public testing::Test {
protected:
    void SetUp() override
    {
        // The command tables are registered before the workspace is built, and the layout is
        // applied before it is shown.
        RegisterProductCommandTables();
        m_workspace = new TMainWorkspace;
        m_workspace->ApplyFactoryDefaultLayout();
        m_workspace->resize(1200, 800);
        m_workspace->show();
        m_view = qobject_cast<TSonarixBackstageView*>(m_workspace->GetBackstageView());
        // A failed ASSERT in SetUp makes gtest skip the test body, so the tests can use m_view
        // without checking it.
        ASSERT_NE(m_view, nullptr);
    }
    void TearDown() override { delete m_workspace.data(); }

    // Picks the audio files out of all open documents. Tests compare its size before and after an
    // action, since they do not assume that no other file is open.
    QList<TWave*> Waves() const
    {
        QList<TWave*> waves;
        for (TDocument* document : TDocManager::GetInstance()->GetDocuments())
            if (auto* wave = qobject_cast<TWave*>(document))
                waves << wave;
        return waves;
    }

    QPointer<TMainWorkspace> m_workspace;
    TSonarixBackstageView* m_view = nullptr;
};

} // namespace

TEST_F(BackstagePages, TheFileButtonOpensTheViewOverTheWorkspaceAndEscapeClosesIt)
{
    auto* ribbon = qobject_cast<TRibbon*>(m_workspace->GetRibbon());
    ASSERT_TRUE(ribbon && ribbon->MainButton());
    ribbon->MainButton()->defaultAction()->trigger();
    ASSERT_TRUE(m_view->isVisible());
    // The view lies inside the workspace as a child widget and is not a window of its own.
    EXPECT_FALSE(m_view->isWindow());
    EXPECT_EQ(m_view->window(), m_workspace.data());
    EXPECT_NE(m_view->CurrentPage(), nullptr);

    QTest::keyClick(m_view, Qt::Key_Escape);
    EXPECT_FALSE(m_view->isVisible());

    // The command of the button's key does the same.
    m_workspace->Registry()->TriggerAction("ActToggleBackstageView");
    EXPECT_TRUE(m_view->isVisible());
    // The same command opens and closes the view, so its effect depends on whether the view is
    // visible.
    m_workspace->Registry()->TriggerAction("ActToggleBackstageView");
    EXPECT_FALSE(m_view->isVisible());
}

TEST_F(BackstagePages, TheNewPageCreatesAnEmptyAudioFileOfTheChosenFormat)
{
    m_view->ShowBackstage(TSonarixBackstageView::kPageNew, 1, 0);
    auto* page = qobject_cast<TBackstageNewPage*>(m_view->CurrentPage());
    ASSERT_NE(page, nullptr);
    auto* create = page->findChild<QPushButton*>("m_customWave");
    auto* bits = page->findChild<QComboBox*>("m_bitsWaveComboBox");
    auto* model = page->findChild<QComboBox*>("m_mediaModelWaveComboBox");
    ASSERT_TRUE(create && bits && model);
    ASSERT_TRUE(create->isVisible());

    // The entries are found by their data and not by their text or position, which may change.
    model->setCurrentIndex(model->findData(int(kMediaModelMono)));
    bits->setCurrentIndex(bits->findData(24));
    const int before = int(Waves().size());
    create->click();
    const QList<TWave*> waves = Waves();
    ASSERT_EQ(waves.size(), before + 1);
    // The new document is taken from the end of the list. It must have the chosen mono and 24 bit,
    // and a rate of 44100 that the test did not touch.
    const TSamplePattern& pattern = waves.last()->GetSamplePattern();
    EXPECT_EQ(pattern.channels.count, 1);
    EXPECT_EQ(pattern.sampleFormat.format, kFormatInt24);
    EXPECT_EQ(pattern.sampleRate, 44100);
    // The next empty file starts from the same choice.
    EXPECT_EQ(TBackstageNewPage::StoredWavePattern().sampleFormat.format, kFormatInt24);
}

TEST_F(BackstagePages, TheInfoPageShowsTheOpenFileAndChangesItsFormat)
{
    TScratchFolder folder;
    const QString path = folder.Path("take.wav");
    // Makes half a second of silence, mono, 16 bit, 48000 Hz. A result other than 0 also covers
    // the case that sox could not be started.
    ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "48000", "-c", "1", "-b", "16", path, "trim", "0", "0.5"}), 0);
    TDocManager::GetInstance()->OpenFile(m_workspace, TFileName(path), TDocViewPlacement::Ordinary(), 1);
    // The page describes the active file, so it is opened only after the wave has become active.
    ASSERT_TRUE(QTest::qWaitFor([] { return TWaveNotificationCenter::Instance().GetActiveWave() != nullptr; }));
    TWave* wave = TWaveNotificationCenter::Instance().GetActiveWave();

    m_view->ShowBackstage(TSonarixBackstageView::kPageInfo, 0, 0);
    auto* page = qobject_cast<TBackstageInfoPage*>(m_view->CurrentPage());
    ASSERT_NE(page, nullptr);
    const auto text = [page](const char* name) { return page->findChild<QLabel*>(name)->text(); };
    // The size is the byte count divided by 1024 with two decimals. Here 24000 samples of 2 bytes
    // make 48000 bytes, which with the file header gives a little over 46.8 kB.
    EXPECT_EQ(text("m_fileSize"), QStringLiteral("%1 kB").arg(QFileInfo(path).size() / 1024.0, 0, 'f', 2));
    EXPECT_EQ(text("m_fileFormat"), wave->GetFormatDescription());
    EXPECT_FALSE(text("m_fileDate").isEmpty());
    auto* bits = page->findChild<QComboBox*>("m_bitsWaveComboBox");
    auto* rate = page->findChild<QComboBox*>("m_sampleRateWaveComboBox");
    auto* apply = page->findChild<QPushButton*>("m_applyWaveSamplePattern");
    ASSERT_TRUE(bits && rate && apply);
    EXPECT_EQ(bits->currentData().toInt(), 16);
    EXPECT_EQ(rate->currentData().toInt(), 48000);
    // Apply stays disabled as long as the boxes agree with the file, and choosing 24 bit enables
    // it.
    EXPECT_FALSE(apply->isEnabled());

    bits->setCurrentIndex(bits->findData(24));
    EXPECT_TRUE(apply->isEnabled());
    apply->click();
    EXPECT_EQ(wave->GetSamplePattern().sampleFormat.format, kFormatInt24);
    // Only the bit depth was changed, so the rate must still be the file's own 48000.
    EXPECT_EQ(wave->GetSamplePattern().sampleRate, 48000);
}

TEST_F(BackstagePages, SaveAsGoesToTheStandardDialogWhenThePreferencesAskForIt)
{
    TGeneralPreferences& preferences = GeneralPreferences();
    // The reference leads to the shared preferences, so the change takes effect at once and has to
    // be set back below for the second half of the test.
    preferences.useSaveDialogForShortcut = true;
    m_view->ShowBackstage(TSonarixBackstageView::kPageSaveAs, 1, 0);
    EXPECT_FALSE(m_view->isVisible());
    preferences.useSaveDialogForShortcut = false;
    m_view->ShowBackstage(TSonarixBackstageView::kPageSaveAs, 1, 0);
    EXPECT_TRUE(m_view->isVisible());
    EXPECT_EQ(m_view->CurrentPage(), m_view->Page(TSonarixBackstageView::kPageSaveAs));

    // A number beyond the pages shows the view as it was.
    m_view->Close();
    m_view->ShowBackstage(12, 0, 0);
    EXPECT_TRUE(m_view->isVisible());
    EXPECT_EQ(m_view->CurrentPage(), m_view->Page(TSonarixBackstageView::kPageSaveAs));
}

TEST_F(BackstagePages, TheImportPageShowsTheBrowserPerKindAndImportsTheChosenAudioFile)
{
    TScratchFolder folder;
    const QString path = folder.Path("import.wav");
    ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "44100", "-c", "1", "-b", "16", path, "trim", "0", "0.2"}), 0);
    m_view->ShowBackstage(TSonarixBackstageView::kPageImport, 0, 0);
    auto* page = qobject_cast<TBackstageImportPage*>(m_view->CurrentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->Navigator().CheckedEntry(), nullptr);
    // Only the kinds that exist have entries; the first show takes "Video", else the first entry.
    const TDocManager& manager = *TDocManager::GetInstance();
    const QByteArray first = manager.GetFactory(QByteArray("Video")) ? "Video" : "UnknownWave";
    const auto checked = [page] { return page->Navigator().CheckedEntry()->data().toByteArray(); };
    EXPECT_EQ(checked(), first);
    // The entry must exist exactly when a factory for that kind is registered, so the test holds
    // with and without video support.
    EXPECT_EQ(page->Navigator().FindEntry("Video") != nullptr, manager.GetFactory(QByteArray("Video")) != nullptr);
    EXPECT_FALSE(page->Navigator().IsEntryEnabled("Wave")) << "no montage has the focus";
    TFileBrowser* browser = TFileBrowser::GetSharedBrowser();
    EXPECT_EQ(page->m_subPages->currentWidget(), browser);
    EXPECT_EQ(browser->m_fileAction, kFileActionImport);

    page->SelectSubPage(1, 0);
    // Numbers 1 and 2 leave the current choice alone. Number 4 moves it to the file group, but
    // only if that kind exists.
    EXPECT_EQ(checked(), first);
    page->SelectSubPage(2, 0);
    EXPECT_EQ(checked(), first);
    page->SelectSubPage(4, 0);
    EXPECT_EQ(checked(), manager.GetFactory(QByteArray("FileGroup")) ? QByteArray("FileGroup") : first);

    page->Navigator().Select("UnknownWave", true);
    EXPECT_TRUE(browser->isEnabled());
    browser->_ShowDirectory(folder.Path());
    // The browser fills its folder in its own time, so the selection is tried again on each pass
    // until the file is the only one selected.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        browser->SelectFile(path);
        return browser->GetSelectedFiles() == QStringList{path};
    }));
    // Counted just before accepting, so that one more wave can only be the imported file.
    const int before = int(Waves().size());
    browser->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return int(Waves().size()) == before + 1; }));
    EXPECT_EQ(Waves().last()->GetFileNames().value(0).ToQString(), path);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_view->isVisible(); })) << "importing closes the view";
}

TEST_F(BackstagePages, TheExportPageWritesACopyOfTheActiveAudioFileThatOpensAgainSampleExact)
{
    // The plugins belong to the whole process and may be there from an earlier test, so they are
    // set up only when the list is empty.
    if (GetFioPlugins().empty())
        InitFioPlugins();
    InitAudioFileFormat();
    TScratchFolder folder;
    const QString source = folder.Path("tone.wav");
    // A stereo tone and not silence, because two silent files would match whatever the export did.
    // The option -D switches off sox's dithering.
    ASSERT_EQ(QProcess::execute(
                  "sox", {"-D", "-n", "-r", "44100", "-c", "2", "-b", "16", source, "synth", "0.2", "sine", "440"}),
              0);
    TDocManager::GetInstance()->OpenFile(m_workspace, TFileName(source), TDocViewPlacement::Ordinary(), 1);
    ASSERT_TRUE(QTest::qWaitFor([] { return TWaveNotificationCenter::Instance().GetActiveWave() != nullptr; }));
    TWave* wave = TWaveNotificationCenter::Instance().GetActiveWave();

    m_view->ShowBackstage(TSonarixBackstageView::kPageExport, 0, 0);
    auto* page = qobject_cast<TBackstageExportPage*>(m_view->CurrentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Navigator().CheckedEntry()->data().toByteArray(), "Render");
    EXPECT_EQ(page->Navigator().CurrentSubEntry().toInt(), int(TBackstageExportPage::kSingle));
    // The page fills in the title from the active file a little later. The blank name below must
    // not be set before that, or it would be overwritten.
    ASSERT_TRUE(QTest::qWaitFor([page] { return page->m_fileTitle1->GetText() == "tone.wav"; }));
    TFileBrowser* browser = page->Browser();
    ASSERT_EQ(browser, TFileBrowser::GetSharedBrowser());
    EXPECT_EQ(browser->m_fileAction, kFileActionExport);
    QAbstractButton* save = browser->m_ui->buttonBox->button(QDialogButtonBox::Save);
    ASSERT_NE(save, nullptr);
    // A name made only of spaces counts as empty and blocks saving.
    page->m_fileTitle1->SetText("   ", 1);
    EXPECT_FALSE(save->isEnabled()) << "a blank name";

    auto* format = dynamic_cast<TAudioFileFormatConfig*>(page->m_audioFormatSelector->GetCurrentPreset());
    ASSERT_NE(format, nullptr);
    // The change is made directly in the selector's current preset, so Resolve and the signal
    // below have to follow before the page takes notice.
    format->Reset(EFileType::Flac);
    format->Resolve();
    page->m_fileTitle1->SetText("tone.wav", 1);
    emit page->m_audioFormatSelector->signalLoadedPreset(ETypePreset{}, FPresetLoadContexts{});
    // The page replaces the ending to suit the format: "tone.wav" becomes "tone.flac". The name
    // also enables Save again.
    EXPECT_EQ(page->m_fileTitle1->GetText(), "tone.flac");
    EXPECT_TRUE(save->isEnabled());
    browser->_ShowDirectory(folder.Path());
    // QFileInfo compares the folders themselves, so a different spelling of the same path does not
    // matter.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(browser->GetCurrentFolder()) == QFileInfo(folder.Path()); }));
    browser->accept();

    const QString copy = folder.Path("tone.flac");
    // Existing is not enough, since the file may be created before anything is written to it.
    // Encoding gets up to 10 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&copy] { return QFile::exists(copy) && QFile(copy).size() > 0; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_view->isVisible(); }));
    EXPECT_EQ(wave->GetFileNames().value(0).ToQString(), source) << "a copy leaves the document's name";
    // sox compares the samples of both files.
    QProcess sox;
    // Mixes the source with the copy turned upside down. Equal samples cancel out, for example
    // 1000 + (-1000) = 0, so the peak level is minus infinity, while a single differing sample
    // would give a finite level. sox prints these figures to standard error.
    sox.start("sox", {"-m", "-v", "1", source, "-v", "-1", copy, "-n", "stats"});
    ASSERT_TRUE(sox.waitForFinished());
    const QString stats = QString::fromUtf8(sox.readAllStandardError());
    EXPECT_TRUE(stats.contains(QRegularExpression("Pk lev dB\\s+-inf"))) << stats.toStdString();
}

TEST_F(BackstagePages, TheSharedBrowsersLayoutComesBackWithTheViewsStateAfterARestart)
{
    m_view->ShowBackstage(TSonarixBackstageView::kPageImport, 0, 0);
    TFileBrowser* browser = TFileBrowser::GetSharedBrowser();
    ASSERT_NE(browser, nullptr);
    // An unusual width, so that a browser with its default layout would not pass by chance.
    browser->m_ui->mainSplitter->setSizes({123, 600});
    const QByteArray layout = browser->SaveLayoutState();
    // Saved while the browser still exists, since its layout has to go into the view's record.
    const TWindowStateRecord record = m_view->SaveBackstageState();

    // The next run starts without a browser and with the state that the layout file gives the view.
    delete browser;
    // The kept state is cleared as well, so that the layout can only come back through the record.
    TSonarixBackstageView::BackstageFileBrowserState().clear();
    // With false the call only looks and creates nothing. The call without an argument below makes
    // the new browser, which picks up the restored state.
    ASSERT_EQ(TFileBrowser::GetSharedBrowser(false), nullptr);
    m_view->RestoreBackstageState(record);
    EXPECT_EQ(TSonarixBackstageView::BackstageFileBrowserState(), layout);
    TFileBrowser* again = TFileBrowser::GetSharedBrowser();
    ASSERT_NE(again, nullptr);
    // The main splitter's state is the first item in the stored layout, so one read is enough to
    // compare it with the new browser.
    QDataStream stream(layout);
    QByteArray mainSplitter;
    stream >> mainSplitter;
    EXPECT_EQ(again->m_ui->mainSplitter->saveState(), mainSplitter);
}
