#pragma once

#include "audio/widgets/properties/sample_pattern_editor_model.h"
#include "qtx/backstage/backstage_page.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class TMetaDataControl;
class TFileName;
class TFolderNameEditBox;
class TLineEdit;

namespace Ui {

/// The form of the backstage page that describes the current document.
struct Backstage_Info {
    QGroupBox* m_nameGroupBox = nullptr;
    TLineEdit* m_fileTitleControl = nullptr;
    QComboBox* m_fileExtensionControl = nullptr;
    TFolderNameEditBox* m_pathControl = nullptr;
    QPushButton* m_rename = nullptr;
    QGroupBox* m_fileProperties = nullptr;
    QLabel* m_fileSize = nullptr;
    QLabel* m_fileDate = nullptr;
    QLabel* m_fileFormat = nullptr;
    QGroupBox* m_audioProperties = nullptr;
    QStackedWidget* m_audioPropertyStack = nullptr;
    QLabel* m_labModelWave = nullptr;
    QComboBox* m_mediaModelWaveComboBox = nullptr;
    QLabel* m_labChannelLayoutWave = nullptr;
    QComboBox* m_channelLayoutWaveComboBox = nullptr;
    QLabel* m_labSampleRateWave = nullptr;
    QComboBox* m_sampleRateWaveComboBox = nullptr;
    QLabel* m_labBitsWave = nullptr;
    QComboBox* m_bitsWaveComboBox = nullptr;
    QPushButton* m_applyWaveSamplePattern = nullptr;
    QGroupBox* m_samplerMetaData = nullptr;
    QLabel* m_tune = nullptr;
    QLabel* m_keyRange = nullptr;
    QLabel* m_velocityRange = nullptr;
    QPushButton* m_copyToClipboard = nullptr;
    QPushButton* m_exploreTo = nullptr;
    QPushButton* m_butDelete = nullptr;
    QStackedWidget* m_rightSideStack = nullptr;
    QWidget* m_metaDataContainer = nullptr;
    TMetaDataControl* m_metaData = nullptr;

    void setupUi(QWidget* page);
};

} // namespace Ui

/// The backstage page that describes one document, normally that of the active view: its name and folder, which
/// rename or move its file, the file's size, date and format, the audio properties of an audio file, which change it
/// in place, and its sampler attributes; with commands that copy information, reveal the file and delete it. A child
/// of the backstage view, created once. Main thread.
class TBackstageInfoPage : public TBackstagePage, private Ui::Backstage_Info {
    Q_OBJECT

public:
    explicit TBackstageInfoPage(QWidget* view);
    ~TBackstageInfoPage() override;

    static TBackstageInfoPage* Instance();

    void DocKindChanged(int kind) override;
    void SetDocument(TDocument* document) override;

    void SetupWaveAudioProperties(const class TWave& wave);
    /// Mode 1 describes the given audio file read-only; any other mode returns to the active document.
    void SetTarget(QObject* target, int mode);
    void EnableControls(QObject* document);
    void UpdateNameControls(TDocument* document);
    void UpdateSampleAttributes(TDocument* document);
    /// The file that the name group describes; empty without an active document.
    TFileName GetEditedFileName() const;

private slots:
    void _NameChanged();
    void _ApplyNameChanges();
    void _NewWaveProperties();
    void _ApplyWaveSamplePattern();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowDocument(TDocument* document);
    /// The metadata panel on the right describes the document; the right side is empty for other kinds.
    void ShowMetaDataOf(TDocument* document);
    void FillFileProperties(TDocument* document);
    TDocument* ActiveDocument() const;

    TSamplePatternEditorModel m_waveModel;
    QMenu* m_copyMenu = nullptr;
    int m_busy = 0;
    int m_targetMode = 0;
    int m_lastKind = 0;
    bool m_kindKnown = false;
};
