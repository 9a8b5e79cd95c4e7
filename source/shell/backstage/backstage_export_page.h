#pragma once

#include "qtx/backstage/backstage_page.h"
#include "qtx/dialogs/files/file_selector.h"
#include "qtx/documents/document.h"
#include "wave/document/saving/save_audio_file_as_dialog.h"

#include <QCoreApplication>
#include <QPointer>

#include <memory>

class QFrame;
class QGridLayout;
class QLabel;
class QStackedWidget;
class TFileBrowser;
class TLineEdit;
class TPresetBox;

namespace Ui {
struct Backstage_Export {
    void setupUi(QWidget* form);

    QWidget* m_menuParentWidget = nullptr;
    QWidget* m_menuPlaceHolder = nullptr;
    QStackedWidget* m_subPages = nullptr;
    QWidget* m_montageExportSubPage = nullptr;
    QFrame* frame = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* m_labFileTitle = nullptr;
    TLineEdit* m_fileTitle1 = nullptr;
    QLabel* m_labFileFormat = nullptr;
    TPresetBox* m_audioFormatSelector = nullptr;
    QStackedWidget* m_fileBrowserContainer = nullptr;

    Q_DECLARE_TR_FUNCTIONS(Backstage_Export)
};
} // namespace Ui

/// The backstage page that writes the active audio file into another file: "Render" > "Single" borrows the shared
/// file browser under a Name box and an output format box, and the browser's Export button writes a copy of the
/// audio in that format into the browser's folder; the document keeps its own file. The render mode chosen last is
/// kept between sessions. Created once by the backstage view. Main thread.
class TBackstageExportPage : public TBackstagePage, public Ui::Backstage_Export {
    Q_OBJECT

public:
    enum ERenderMode : int { kSingle = 1, kMulti = 2, kSuperClip = 3 };

    explicit TBackstageExportPage(QWidget* view);
    ~TBackstageExportPage() override;

    void DocKindChanged(int kind) override;
    void SetDocument(TDocument* document) override;
    /// Page type 10 (render) triggers "Render" at the given sub-entry unless it is checked.
    void SelectSubPage(int pageType, int subValue) override;
    bool IsEnabledFor(TDocument*) override { return true; }

    /// The browser that the page borrowed; null before it first did.
    TFileBrowser* Browser() const { return m_browser; }

public slots:
    void _EnableExportButton();
    void _ExportNow();
    void _FileNameSelectedFromBrowser(const QString& path);
    void _LoadedPreset();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupNavigatorMenu();
    void BuildRenderSubEntries();
    void SetupRenderMode(bool multi);
    TFileBrowser* BorrowFileBrowser();
    void AlignNameWithBrowser();
    void onAudioFormatChanged();

    std::unique_ptr<TFileSelector> m_selector;
    TSaveRequest m_request;
    std::shared_ptr<TAbstractFileFormat> m_proposedFormat;
    TAudioFileSaveAsData m_audioData;
    TFileBrowser* m_browser = nullptr; ///< The shared browser, which outlives the page.
    bool m_browserBorrowed = false;
};

/// The Export page made last; null once it is gone.
extern QPointer<TBackstageExportPage> g_lastExportPage;
