#pragma once

#include "base/file_names/file_name_list.h"
#include "shell/filebrowser/file_browser_playback.h"

#include <QDialog>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <memory>

class QDialogButtonBox;
class QHBoxLayout;
class QLabel;
class QModelIndex;
class QSplitter;
class QToolButton;
class QTreeView;
class QUrl;
class QVBoxLayout;
class TAudioRegionWidget;
class TFavoriteFoldersWidget;
class TFileBrowserFileView;
class TFileSystemModel;
class TFileSystemSortFilterProxy;
class TFilterComboWidget;
class TLookInComboWidget;
class TMainWindow;
class TPathToolButton;
class TStyledFileSystemModel;
class TWavePreviewWidget;

/// The job a file browser does for its caller. The values are those of the main window's _WantedFiles.
enum EFileAction : int {
    kFileActionOpen = 0,
    kFileActionImport = 1,
    kFileActionSave = 2,
    kFileActionSaveAsPage = 3,
    kFileActionExport = 4,
};

namespace Ui {

/// The browser's form: the top row of playback and search buttons, the splitters with the folder tree, the file and
/// region lists and the preview, and the bottom row of buttons.
struct FileBrowser {
    QVBoxLayout* verticalLayout;
    QHBoxLayout* topHorizontalLayout;
    QToolButton* useMasterSection;
    QToolButton* autoPlayButton;
    QToolButton* playButton;
    QToolButton* searchButton;
    QSplitter* mainSplitter;
    QWidget* verticalLayoutWidget_2;
    QVBoxLayout* leftVerticalLayout;
    QSplitter* leftSplitter;
    QTreeView* folderTreeView;
    QSplitter* wavePreviewSplitter;
    QSplitter* audioRegionSplitter;
    QHBoxLayout* m_bottomHorizontalLayout;
    QLabel* comment;
    QDialogButtonBox* buttonBox;
    QToolButton* m_extraSaveButton;

    void setupUi(QDialog* dialog);
};

} // namespace Ui

/// The application's own file browser and file selector: a folder tree with favourite folders, a file list with audio
/// columns, the audio regions and a preview of the selected file, navigation with a history, a look-in path, preview
/// playback, search and a file-type filter. It opens and saves nothing itself: it hands chosen files to its main
/// window (signalWantedFiles) or tells the page that embeds it what the user chose. One class serves the tool window,
/// the backstage pages, a stand-alone dialog and a bare embedded browser. Main thread.
class TFileBrowser : public QDialog {
    Q_OBJECT

public:
    enum EContext : int { kBare = 0, kToolWindow = 1, kBackstage = 2, kDialog = 3 };

    TFileBrowser(QWidget* parent, TMainWindow* mainWindow, int docTypes, EContext context, EFileAction fileAction);
    ~TFileBrowser() override;

    /// The browser of the backstage pages, made on first use with the layout that the backstage view last read;
    /// without `create`, null until then.
    static TFileBrowser* GetSharedBrowser(bool create = true);

    void UpdateForFileAction();
    void SetDocumentType(uint32_t docType);
    void SelectFile(const QString& path);
    QString GetCurrentFolder() const;
    QStringList GetSelectedFiles() const;
    QByteArray SaveLayoutState() const;
    void RestoreLayoutState(const QByteArray& state);

    /// The file information of the file list's current entry; empty when there is none.
    QFileInfo CurrentFileInfo() const;
    const QStringList& HistoryPaths() const { return m_history.paths; }
    int HistoryCurrent() const { return m_history.current; }

    // The folder context menu.
    void ShowFolderContextMenu(bool fromFileList);
    QString GetContextFolder(bool fromFileList) const;
    void OpenFavoritesPane();
    /// Creates a folder of the name inside the shown folder; the name is made a valid file name first.
    bool CreateFolderInShownFolder(const QString& name);

    // What the file list calls.
    bool StopIfPlayingCurrent();
    void AutoPlayCurrent();
    void FileListFocusChanged(bool focused);
    TPlayTarget GetPlayTarget() const;
    void PlayFromRegionList(bool fromSingleClick);
    bool IsPreviewShown() const;

    void done(int result) override;

    TMainWindow* m_mainWindow;
    EFileAction m_fileAction;
    uint32_t m_documentType = 0;
    std::unique_ptr<Ui::FileBrowser> m_ui;
    QString m_volumesPath;
    QString m_topPath;
    QString m_treeSyncTarget;
    TStyledFileSystemModel* m_folderModel;
    TFileSystemSortFilterProxy* m_proxy;
    QPointer<TFileSystemModel> m_fileModel;
    TFileBrowserFileView* m_fileView;
    TFavoriteFoldersWidget* m_favorites;
    TAudioRegionWidget* m_regionWidget;
    TPathToolButton* m_parentButton;
    TPathToolButton* m_backButton;
    QToolButton* m_forwardButton;
    QToolButton* m_treeSyncButton;
    TFilterComboWidget* m_filterCombo;
    TLookInComboWidget* m_lookInCombo;
    struct THistory {
        QStringList paths;
        int current = -1;
        int capacity = 16;
    } m_history;
    TWavePreviewWidget* m_preview = nullptr;
    std::unique_ptr<TFileBrowserPlayback> m_playback;
    QList<QMetaObject::Connection> m_appConnections;
    QStringList m_pendingTreeComponents;
    int m_doneDepth = 0;
    int m_treeClickCount = 0;
    bool m_backEnabled = false;
    bool m_forwardEnabled = false;
    bool m_parentEnabled = false;
    bool m_audioControlsEnabled = false;
    bool m_playEnabled = false;
    bool m_selectionChangedSinceClick = false;
    bool m_notPlaying = true;
    bool m_autoPlay = false;
    bool m_useMasterSection = false;
    QString m_pendingResortRoot;
    EContext m_context;
    int64_t m_lastRegionPlayMs = 0;

signals:
    void signalWantedFiles(int fileAction, int docType, const TFileNameList& files);
    void signalUserHasPressedSave();
    void signalUserStartsDragging();
    void signalFileNameSelected(const QString& fileName);

public slots:
    void _ShowDirectory(const QString& path);
    void _ShowDirectory(const QUrl& url);
    void _ShowDirectory(const QModelIndex& index);
    void _ResortDirectory();
    QString _Play(const QString& text, int mode = 0);
    /// Shows the region list, as the link of the region tip does.
    void _OpenAudioRegions();

private slots:
    void _LookInActivated(const QString& path);
    void _NavigateBack();
    void _NavigateBack(const QString& path);
    void _NavigateForward();
    void _CurrentHistoryChanged(int index);
    void _NavigateToParent();
    void _OnClosedFile(const QString& path, int openFlags);
    void _SelectNameFilter(const QStringList& filterSuffix);
    void _UpdateModelWithDocumentType(uint docType, const QString& relatedPath);
    void _Searched(const QString& text);
    void _SetAutoPlayButtonAndPreviewEnabled(uint flag);
    void _SetAutoPlayEnabled();
    void _SetPlayButtonState();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    void BuildTopRow();
    void ConnectForm();
    void ApplyDefaultSplitterSizes();
    void ApplyEnableFlags();
    void OnSelectionChanged();
    void RunSelectionWork();
    void OnCurrentRowChanged(const QModelIndex& current);
    void OnQuit();
    bool HandleShortcutOverride(QKeyEvent* event) const;

    // Navigation.
    void SetRootFolder(const QString& path);
    void HistoryBack();
    void HistoryForward();
    void Refresh();
    void CheckPendingResort();
    void OnTreeClicked(const QModelIndex& index);
    void SyncTree();
    void OnFolderLoaded(const QString& path);
    void ShowTempMessage(const QString& text) const;

    // Playback and preview.
    void OnPlayButton();
    void OnMasterSectionButton();
    void UpdatePlayControls();
    void UpdatePreview();
    void ClearPreview();
    bool SomethingPlays() const;
    bool IsCurrentPlayable() const;
    void CheckAudioRegions();
    void AfterSelectionPlayback();
    void ShowRegionTip();
    void HideRegionTip();

    QPointer<QLabel> m_regionTip;
    bool m_selectionWorkPending = false;
    /// Whether the pending selection change came from a click or the arrow keys.
    bool m_selectionByUser = false;
};
