#pragma once

#include "audio/files/registry/audio_file_format_config.h"
#include "audio/values/sample_pattern.h"
#include "base/core/ref_counted.h"
#include "qtx/dialogs/dialog.h"
#include "qtx/dialogs/files/file_selector.h"
#include "qtx/documents/dialogs/save_as_data.h"

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class TFolderNameEditBox;
class TLineEdit;
class TPresetBox;
class TWave;

/// The logic of saving audio under a new name, over the widgets of a dialog or a page: the output format, the format
/// kept for next time, and the line that tells what happens to the audio in the editor. Main thread.
class TAudioFileSaveAsData : public TSaveAsData {
public:
    void Init(TDocument* document) override;
    /// Also hands the chosen format to the selector, and keeps it for next time when asked.
    QString GetFileName() override;

    void InitFormat(QWidget* dialog, TWave* document);
    /// Gives the title the extension of the output format.
    void SyncExtension();
    void UpdateInfoLine(TWave* document);
    void UpdateFormatTitle();
    /// Opens the format dialog on the output format; true when it changed.
    bool EditOutputFormat();

    TAudioFileFormatConfig outputFormat;
    TSamplePattern documentPattern;
    TRef<TWave> document;
    bool formatChangeable = true;
    bool editorSavedPreset = false;
};

namespace Ui {
struct SaveAudioFileAs {
    void setupUi(QWidget* form);

    QLabel* m_labFileTitle = nullptr;
    TLineEdit* m_fileTitle = nullptr;
    QLabel* label_2 = nullptr;
    TFolderNameEditBox* m_folderName = nullptr;
    QLabel* label_3 = nullptr;
    TPresetBox* m_presetBox = nullptr;
    QCheckBox* m_keepSettings = nullptr;
    QCheckBox* m_saveCopy = nullptr;
    QLabel* m_infoLine = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(SaveAudioFileAs)
};
} // namespace Ui

/// Saving an audio document under a new name: title, folder, output format, "Keep This Format for Next Time" and
/// "Save Copy". The wave document runs it through its file selector, which then holds the chosen path and format.
/// Main thread.
class TSaveAudioFileAsDialog final : public TDialog,
                                     public TAudioFileSaveAsData,
                                     public TSpecialFileSelector,
                                     public Ui::SaveAudioFileAs {
    Q_OBJECT

public:
    TSaveAudioFileAsDialog(TFileSelector& selector, TWave& wave, const TAString& extension, TSaveRequest& request,
                           bool copyAllowed);

    void SelectFile(QString& fileName) override;
    void done(int result) override;
    void _UpdateTitle() override { UpdateFormatTitle(); }
    /// A format preset that was loaded brings its extension and its note.
    void OnPresetLoaded(ETypePreset type, FPresetLoadContexts context) override;

public slots:
    void _UserWantsCopy(bool state);
};
