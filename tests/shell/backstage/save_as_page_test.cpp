/*
 * Saves a copy of the active audio file in another format through the save-as page and opens the
 * result again. The page works on the document of the application's active view, so the test first
 * makes sure that a view exists and activates it. Loading a format changes the extension of the
 * proposed name, and the saved copy leaves the document under its old name.
 */
#include "audio/files/dialogs/audio_file_format_dialog.h"
#include "audio/files/registry/file_types.h"
#include "audio/files/registry/fio_registry.h"
#include "qtx/application/gui_application.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_view.h"
#include "qtx/presets/preset_box.h"
#include "shell/backstage/backstage_save_as_page.h"
#include "support/environment.h"
#include "support/tools.h"
#include "support/waiting.h"
#include "wave/document/wave.h"

#include <QFile>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

TEST(BackstageSaveAsPage, SavesACopyOfTheActiveAudioFileInTheChosenFormatThatOpensAgain)
{
    // The plugins are shared by the process and may already be loaded by another test.
    if (GetFioPlugins().empty())
        InitFioPlugins();
    InitAudioFileFormat();
    TScratchFolder folder;
    const QString source = folder.Path("tone.wav");
    ASSERT_EQ(RunTool("sox", {"-D", "-n", "-r", "44100", "-c", "2", "-b", "16", source, "synth", "0.2", "sine", "440"})
                  .exitCode,
              0);
    TDocManager& manager = *TDocManager::GetInstance();
    const TRef<TDocument> document = manager.OpenFile(nullptr, TFileName(source), TDocViewPlacement::Ordinary(), 0);
    auto* wave = dynamic_cast<TWave*>(document.get());
    ASSERT_NE(wave, nullptr);
    QWidget host;
    // Opening the file does not guarantee a view, so one is created by the factory when there is
    // none.
    TDocView* view = wave->GetFirstView();
    if (!view && wave->GetFactory())
        view = wave->GetFactory()->CreateView(&host, wave);
    ASSERT_NE(view, nullptr);
    TGuiApplication::GetInstance()->DefineActiveView(view);

    // The call returns a reference to a shared setting. It is set to false before and after, so
    // that the test neither depends on an earlier value nor leaves one behind.
    KeepSaveFormat() = false;
    QWidget backstage;
    auto* page = new TBackstageSaveAsPage(&backstage);
    backstage.show();
    page->show();
    ASSERT_TRUE(WaitUntil([page] { return page->m_fileTitle->GetText() == "tone.wav"; }));
    // The user loads a FLAC preset into the format box.
    auto* format = dynamic_cast<TAudioFileFormatConfig*>(page->m_audioFormatSelector->GetCurrentPreset());
    ASSERT_NE(format, nullptr);
    // The preset is edited in place, which does not notify the page. The signal emitted below
    // stands for the user's loading and makes the page change tone.wav to tone.flac.
    format->Reset(EFileType::Flac);
    format->Resolve();
    emit page->m_audioFormatSelector->signalLoadedPreset(ETypePreset{}, FPresetLoadContexts{});
    EXPECT_EQ(page->m_fileTitle->GetText(), "tone.flac");
    page->m_fileTitle->SetText("copy.flac");
    page->_SaveNow(true);

    const QString copy = folder.Path("copy.flac");
    // The file may appear before it has content, so the wait asks for a size above zero as well.
    ASSERT_TRUE(WaitUntil([&copy] { return QFile::exists(copy) && QFile(copy).size() > 0; }));
    EXPECT_EQ(wave->GetFileNames().value(0).ToQString(), source) << "a copy leaves the document's name";
    const TRef<TWave> again = TWave::OpenAudioFile(TFileName(copy), 0, nullptr, false);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetSamplePattern().sampleRate, 44100);
    // The active view is reset while the view and its host still exist, so the application keeps
    // no pointer to a destroyed one.
    TGuiApplication::GetInstance()->DefineActiveView(nullptr);
    KeepSaveFormat() = false;
}

} // namespace
