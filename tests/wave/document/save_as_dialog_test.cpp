/*
 * Drives the Save As dialog, the audio format dialog and the encoding dialogs without a user. The
 * fixture supplies an open stereo wave, a file selector and a save request; the tests set widgets
 * or call handlers directly and read back what reached the selector or the setting. A kept format
 * is stored outside the fixture, so the switch for it is reset between tests. The last test checks
 * that file names do not gain a second extension.
 */
#include "audio/files/dialogs/audio_file_format_dialog.h"
#include "audio/files/registry/file_types.h"
#include "audio/files/registry/fio_registry.h"
#include "audio/formats/aac/aac_encoding_dialog.h"
#include "audio/formats/mp2/mp2_encoding_dialog.h"
#include "qtx/controls/edits/file_path_edit_box.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/document.h"
#include "qtx/presets/preset_box.h"
#include "qtx/style/theme/color_theme.h"
#include "support/environment.h"
#include "support/pictures.h"
#include "support/tools.h"
#include "wave/document/saving/save_audio_file_as_dialog.h"
#include "wave/document/wave.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

QString MakeTone(const TScratchFolder& folder, const QString& name)
{
    const QString path = folder.Path(name);
    const TToolResult made =
        RunTool("sox", {"-D", "-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "0.2", "sine", "440"});
    EXPECT_EQ(made.exitCode, 0) << made.errors.data();
    return path;
}

TAudioFileFormatConfig FormatOf(EFileType type)
{
    TAudioFileFormatConfig format;
    format.Reset(type);
    format.Resolve();
    return format;
}

// Holds what a save dialog works on. The folder is declared first and so is destroyed last, after
// the wave that has a file open in it.
class SaveAsDialogs : public testing::Test {
protected:
    void SetUp() override
    {
        // The plugin registry is shared by the tests of the process and is filled only once.
        if (GetFioPlugins().empty())
            InitFioPlugins();
        InitAudioFileFormat();
        wave = TWave::OpenAudioFile(TFileName(MakeTone(folder, "tone.wav")), 0, nullptr, false);
        ASSERT_TRUE(wave);
        selector.m_defaultFile = TFileName(folder.Path("tone.wav"));
        selector.m_currentFormat = wave->GetDefaultFileFormat({TSaveRequest::kSaveNew, {}}, false);
        // This setting outlasts a test; left on, it would make the next dialog propose the format
        // kept before instead of the wave's.
        KeepSaveFormat() = false;
    }

    TScratchFolder folder;
    TRef<TWave> wave;
    TFileSelector selector;
    TSaveRequest request{TSaveRequest::kSaveNew, {}};
};

TEST_F(SaveAsDialogs, TheFormatBoxOffersItsEditEntryOnceHoweverOftenItIsSetUp)
{
    TSaveAudioFileAsDialog dialog(selector, *wave, {}, request, true);
    ASSERT_TRUE(dialog.widgets.formatBox);
    dialog.InitFormat(&dialog, wave.get());
    dialog.InitFormat(&dialog, wave.get());
    ASSERT_EQ(dialog.widgets.formatBox->MenuEntries().size(), 1u);
    EXPECT_TRUE(dialog.widgets.formatBox->MenuEntries().front().defaultEntry);
}

TEST_F(SaveAsDialogs, TheInformationLineTellsWhatBecomesOfTheAudio)
{
    TSaveAudioFileAsDialog dialog(selector, *wave, {}, request, true);
    dialog.TAudioFileSaveAsData::Init(wave.get());
    EXPECT_EQ(dialog.m_fileTitle->GetLineEdit()->text(), "tone.wav");
    EXPECT_TRUE(dialog.m_infoLine->text().isEmpty());
    // With the format of the source the user may still choose between saving and saving a copy.
    EXPECT_TRUE(dialog.m_saveCopy->isEnabled());
    EXPECT_FALSE(dialog.m_saveCopy->isChecked());

    dialog._UserWantsCopy(true);
    EXPECT_TRUE(
        dialog.m_infoLine->text().contains("A copy will be saved. The active audio file will remain unchanged."));
    EXPECT_TRUE(dialog.m_infoLine->text().contains(GetColorTheme().textColor.dialogBlueInfo.name()))
        << "the note takes the theme's info colour";
    // Takes the choice back, so that the rows below start without the copy note.
    dialog._UserWantsCopy(false);

    struct TRow {
        EFileType type;
        const char* title;
        const char* note;
    };
    const TRow rows[] = {
        {EFileType::Mp3, "tone.mp3",
         "High-resolution audio data in the editor will remain unchanged (for further editing and exports)"},
        {EFileType::Flac, "tone.flac",
         "The audio will be encoded in a new file; the audio data in the editor will remain unchanged."},
    };
    // Assigning outputFormat changes no widget by itself; the three calls carry it into the name,
    // the format title and the information line. The second row starts from tone.mp3 and must give
    // tone.flac, so the old extension is replaced.
    for (const TRow& row : rows) {
        dialog.outputFormat = FormatOf(row.type);
        dialog.SyncExtension();
        dialog.UpdateFormatTitle();
        dialog.UpdateInfoLine(wave.get());
        EXPECT_EQ(dialog.m_fileTitle->GetLineEdit()->text(), row.title);
        EXPECT_TRUE(dialog.m_infoLine->text().contains(row.note)) << dialog.m_infoLine->text().toStdString();
        // Saving in one of these encoded formats is bound to be a copy, so the box is ticked and
        // cannot be changed.
        EXPECT_FALSE(dialog.m_saveCopy->isEnabled());
        EXPECT_TRUE(dialog.m_saveCopy->isChecked());
    }
    SavePicture(dialog, "save_audio_file_as_dialog");
}

TEST_F(SaveAsDialogs, AcceptingHandsOverThePathAndTheFormatAndMayKeepIt)
{
    TSaveAudioFileAsDialog dialog(selector, *wave, {}, request, true);
    dialog.TAudioFileSaveAsData::Init(wave.get());
    dialog.outputFormat = FormatOf(EFileType::Flac);
    dialog.SyncExtension();
    dialog.m_keepSettings->setChecked(true);
    // Closes the dialog as accepted without running an event loop.
    dialog.done(QDialog::Accepted);
    EXPECT_EQ(dialog.GetFileName(), folder.Path("tone.flac"));
    const auto* chosen = dynamic_cast<const TAudioFileFormatConfig*>(selector.m_chosenFormat.get());
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->fileType, EFileType::Flac);
    EXPECT_TRUE(KeepSaveFormat());
    EXPECT_EQ(RememberedSaveFormat().fileType, EFileType::Flac);
    EXPECT_EQ(request.mode, TSaveRequest::kSaveNew) << "an encoded file is no copy that the user chose";

    // The next dialog proposes the kept format.
    TFileSelector next;
    next.m_defaultFile = TFileName(folder.Path("tone.wav"));
    // A default format, so Flac can only come from the remembered one.
    next.m_currentFormat = std::make_shared<TAudioFileFormatConfig>();
    TSaveAudioFileAsDialog again(next, *wave, {}, request, true);
    EXPECT_EQ(again.outputFormat.fileType, EFileType::Flac);
    EXPECT_TRUE(again.m_keepSettings->isChecked());
    KeepSaveFormat() = false;
}

TEST_F(SaveAsDialogs, TheFormatDialogOffersWhatATypeAllowsAndWritesBackOnlyOnOk)
{
    // The dialog gets a pointer to this setting but works on its own copy until it is accepted.
    TAudioFileFormatConfig single = FormatOf(EFileType::Wav);
    const TSamplePattern source = wave->GetSamplePattern();
    {
        TAudioFileFormatDialog dialog(nullptr, &single, &source, {}, kFormatNoMatchSourceType);
        QComboBox& types = *dialog.m_fileTypeBox;
        // The flag in the constructor call keeps this entry out of the list.
        EXPECT_EQ(types.findText("Match Source File"), -1);
        EXPECT_GE(types.findText("Wave (Microsoft)"), 0);
        EXPECT_EQ(types.currentData().toLongLong(), int64_t(EFileType::Wav));
        EXPECT_TRUE(dialog.m_audioFormatBox->isEnabled());
        EXPECT_GE(dialog.m_channelModeBox->count(), 2);
        EXPECT_GE(dialog.m_bitResolutionBox->count(), 2);
        SavePicture(dialog, "audio_file_format_dialog");

        // The items carry the type as a 64-bit number, so findData is given one too. Selecting an
        // item changes the working setting at once.
        types.setCurrentIndex(types.findData(qlonglong(EFileType::Flac)));
        EXPECT_EQ(dialog.WorkingSetting().fileType, EFileType::Flac);
        EXPECT_FALSE(dialog.m_audioFormatBox->isEnabled());
        EXPECT_EQ(dialog.m_fileExtBox->currentText(), "flac");
        dialog.done(QDialog::Rejected);
    }
    EXPECT_EQ(single.fileType, EFileType::Wav) << "a cancel leaves the setting";
    {
        // A new dialog starts from Wav again, because the cancelled one wrote nothing back.
        TAudioFileFormatDialog dialog(nullptr, &single, &source, {}, kFormatNoMatchSourceType);
        QComboBox& types = *dialog.m_fileTypeBox;
        types.setCurrentIndex(types.findData(qlonglong(EFileType::Mp3)));
        SavePicture(dialog, "audio_file_format_dialog_mp3");
        dialog.done(QDialog::Accepted);
    }
    EXPECT_EQ(single.fileType, EFileType::Mp3);
    EXPECT_EQ(single.extension, "mp3");
}

/// Accepts the next modal dialog of the class once it shows.
template <class Dialog>
void AcceptNext(bool* seen)
{
    // A timer of 0 ms fires as soon as an event loop runs, and that is the loop of the modal
    // dialog opened next. So AcceptNext is called before the dialog opens, and the flag must live
    // until the timer has fired.
    QTimer::singleShot(0, [seen] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible()) {
                *seen = true;
                dialog->accept();
            }
    });
}

TEST_F(SaveAsDialogs, TheFormatDialogOpensTheMp2AndAacEncodingDialogs)
{
    TAudioFileFormatConfig single = FormatOf(EFileType::Wav);
    const TSamplePattern source = wave->GetSamplePattern();
    TAudioFileFormatDialog dialog(nullptr, &single, &source, {}, kFormatNoMatchSourceType);
    QComboBox& types = *dialog.m_fileTypeBox;
    struct {
        EFileType type;
        const char* extension;
        int blockSize;
        void (*accept)(bool*);
    } rows[] = {{EFileType::Mp2, "mp2", 144, AcceptNext<TMp2Export>},
                {EFileType::Aac, "m4a", 24, AcceptNext<TAacEncodingDialog>}};
    for (const auto& row : rows) {
        types.setCurrentIndex(types.findData(qlonglong(row.type)));
        ASSERT_EQ(dialog.WorkingSetting().fileType, row.type);
        EXPECT_EQ(dialog.m_fileExtBox->currentText(), row.extension);
        // Fatal, because front() on an empty list is undefined.
        ASSERT_FALSE(dialog.m_encodingBox->MenuEntries().empty());
        bool seen = false;
        // Must come before the handler, which does not return until the encoding dialog is closed.
        row.accept(&seen);
        EXPECT_TRUE(dialog.m_encodingBox->MenuEntries().front().handler());
        EXPECT_TRUE(seen);
        // The accepted dialog has stored its settings as a block whose size depends on the
        // encoder.
        EXPECT_EQ(dialog.WorkingSetting().encoderBlock.size(), row.blockSize);
    }
    dialog.done(QDialog::Rejected);
}

} // namespace

namespace {

// Stands in for the file dialog: it ignores the proposed name and answers with a fixed path.
class TFixedAnswer final : public TSpecialFileSelector {
public:
    explicit TFixedAnswer(QString answer) : m_answer(std::move(answer)) {}
    void SelectFile(QString& fileName) override { fileName = m_answer; }

private:
    QString m_answer;
};

TEST_F(SaveAsDialogs, AChosenNameKeepsTheExtensionOfItsFormatOnce)
{
    std::shared_ptr<TAbstractFileFormat> mp3 = std::make_shared<TAudioFileFormatConfig>(FormatOf(EFileType::Mp3));
    TFileName name(folder.Path("a.mp3"));
    // The name already ends in the format's extension, so it must stay a.mp3 and not become
    // a.mp3.mp3.
    wave->AdjustFileName(name, mp3);
    EXPECT_EQ(name, TFileName(folder.Path("a.mp3")));
    TFileSelector chooser;
    chooser.m_mode = TFileSelector::kSave;
    chooser.m_filters = wave->GetFactory()->GetSaveFilterList(2, 0, 0);
    for (const QString& type : {QStringLiteral("mp3"), QStringLiteral("flac"), QStringLiteral("ogg")}) {
        // One chooser serves the three types in turn, so an extension left over from the round
        // before would show in the result.
        chooser.m_preferredExtension = type;
        TFixedAnswer answer(folder.Path("a." + type));
        ASSERT_TRUE(chooser.Select(&answer));
        EXPECT_EQ(chooser.GetChosenFile(), TFileName(folder.Path("a." + type)));
    }
}

} // namespace
