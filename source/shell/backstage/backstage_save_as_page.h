#pragma once

#include "qtx/backstage/backstage_page.h"
#include "qtx/dialogs/files/file_selector.h"
#include "qtx/documents/dialogs/save_as_data.h"
#include "qtx/documents/document.h"
#include "wave/document/saving/save_audio_file_as_dialog.h"

#include <QCoreApplication>
#include <QPointer>

#include <memory>

class QAction;
class QCheckBox;
class QFrame;
class QGridLayout;
class QLabel;
class QStackedWidget;
class TFileBrowser;
class TLineEdit;
class TPresetBox;

namespace Ui {
struct Backstage_SaveAs {
    void setupUi(QWidget* form);

    QWidget* m_menuParentWidget = nullptr;
    QWidget* m_menuPlaceHolder = nullptr;
    QWidget* widget_2 = nullptr;
    QFrame* frame = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* m_labFileTitle = nullptr;
    TLineEdit* m_fileTitle = nullptr;
    QCheckBox* m_includeFileList = nullptr;
    QLabel* m_labFileFormat = nullptr;
    TPresetBox* m_audioFormatSelector = nullptr;
    QCheckBox* m_keepSettings = nullptr;
    QStackedWidget* m_subPages = nullptr;

    Q_DECLARE_TR_FUNCTIONS(Backstage_SaveAs)
};
} // namespace Ui

/// The backstage page that saves the current document under a new name, or writes a copy of it: the shared file
/// browser chooses the folder or an existing name, a Name box holds the name and, for audio files, a format box with
/// "Keep This Format for Next Time" chooses the output format. The save-as logic of the document kind computes the
/// target; the document saves it. The page closes the backstage view after a save. Created once by the backstage
/// view. Main thread.
class TBackstageSaveAsPage : public TBackstagePage, public Ui::Backstage_SaveAs {
    Q_OBJECT

public:
    explicit TBackstageSaveAsPage(QWidget* view);
    ~TBackstageSaveAsPage() override;

    void DocKindChanged(int kind) override;
    void SetDocument(TDocument* document) override;
    void SelectSubPage(int, int) override {}
    void BackstageClosed() override {}

    /// The document that Save saves: the document of the active view; null without one.
    TDocument* documentToSave() const;
    /// The browser that the page shows; null before the page was first shown.
    TFileBrowser* Browser() const { return m_browser; }

public slots:
    void _SaveNow(bool saveCopy = false);
    void _SaveCopy() { _SaveNow(true); }
    void _SaveAsContext();
    void _EnableSaveButton();
    void _FileNameSelected(const QString& path);
    void _OnNewSaveCopyOption(bool copyMode, bool copyChoice);
    void _LoadedPreset();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupNavigatorMenu();
    void onAudioFormatChanged();
    void ApplyColumnRule();
    /// The active save-as logic's target, in the browser's folder when the name has none; empty when invalid.
    QString TargetFileName();

    QCheckBox* m_copyBox = nullptr;
    std::unique_ptr<TFileSelector> m_selector;
    TSaveRequest m_request;
    TAString m_forcedExtension;
    std::shared_ptr<TAbstractFileFormat> m_proposedFormat;
    bool m_savedFlag = false;
    TSaveAsData m_plainData;
    TAudioFileSaveAsData m_audioData;
    TSaveAsData* m_activeData = nullptr;
    int m_kind = 0;
    TFileBrowser* m_browser = nullptr; ///< The shared browser, which outlives the page.
    QPointer<QAction> m_saveAction;
    QPointer<QAction> m_saveCopyAction;
    QAction* m_currentFileEntry = nullptr;
};
