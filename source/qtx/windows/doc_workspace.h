#pragma once

#include "base/core/ref_counted.h"
#include "base/file_names/file_name_list.h"
#include "qtx/docking/dock_model.h"
#include "qtx/documents/doc_types.h"
#include "qtx/documents/doc_view_placement.h"
#include "qtx/tool/transfer/mime_data.h"
#include "qtx/windows/workspace.h"

#include <QFrame>
#include <QPointer>
#include <QSet>
#include <QStringList>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class TDocFactory;
class TDocView;
class TDockSite;
class TFileTabGroup;

/// The centre of a document workspace, in which documents open as file tabs: the base of the edit area. The
/// centre content of the dock model with the tag "Center" and the key "EditArea". Main thread.
class TAbstractEditArea : public QFrame, public TAbstractCenter {
    Q_OBJECT

public:
    virtual TDockSite* GetDockSite() = 0;
    /// The band behind the ribbon's tab row, in own coordinates; invalid when there is none.
    virtual QRect GetHeaderRect() = 0;
    virtual QIcon GetDocTypeIcon(QString* name) = 0;
    virtual TFileTabGroup* GetActiveTabGroup() = 0;
    virtual bool SetActiveTabGroup(TFileTabGroup* group, bool activate) = 0;
    virtual void ClearOtherTabSelections(TFileTabGroup* except) = 0;
    virtual QSet<QUuid> GetTabSelection() = 0;
    virtual void FocusFileSearch() = 0;
    virtual TFileTabGroup* FindTabGroupOfFileItem(const QUuid& item) = 0;
    virtual void MoveFileItemToPlacement(const TDocViewPlacement& current, const TDocViewPlacement& target) = 0;

    /// Widgets waiting to be shown once a layout has been built.
    QList<QPointer<QWidget>> m_widgetsToShow;

protected:
    explicit TAbstractEditArea(QWidget* parent);

    void paintEvent(QPaintEvent* event) override;
};

/// A workspace window that hosts documents: the title names the active document, the document commands act on the
/// active view's document, dropped files open and dropped document tabs show again or move, and closing asks to save
/// modified documents. The application main window derives from it. Main thread.
class TDocWorkspace : public TWorkspace {
    Q_OBJECT

public:
    TDocWorkspace(QWidget* parent, const QString& title, int kind, const char* windowKey, const TActionKey& registryKey,
                  const TActionKey& menuBarKey, int featureFlags);
    ~TDocWorkspace() override;

    TAbstractEditArea* EditArea() const { return m_editArea; }
    void SetEditArea(TAbstractEditArea* editArea) { m_editArea = editArea; }

    /// The documents of the active file group that have a view, optionally only the modified ones.
    static QVector<TDocument*> ListActiveFileGroupDocuments(bool modifiedOnly);
    /// The active view of the application and its document; null when none.
    static TDocView* ActiveView();
    static TDocument* ActiveDocument();
    /// Sets the drop action from the event and the modifiers held: Alt alone copies, Shift moves.
    static void TakeDropAction(QDropEvent* event);

    bool IsPlainWorkspace() const override { return false; }
    void DoAfterClose() override;

    virtual void* QueryActiveView();
    virtual int CurrentDocKind();
    virtual QObject* FindKindNotifier(const QByteArray& kindKey);
    virtual void* FindKindNotifierSource(const QByteArray& kindKey);
    virtual void DragEnter(QDragEnterEvent* event, TFileTabGroup* activeTabGroup);
    virtual void DragMove(QDragMoveEvent* event);
    virtual void DragLeave(QDragLeaveEvent* event);
    virtual void Drop(QDropEvent* event, const TDocViewPlacement& placement);
    virtual bool DropFiles(int dropAction, const TDocViewPlacement& placement, const QMimeData* data,
                           Qt::KeyboardModifiers modifiers);
    virtual bool ShowDocumentHere(TDocument* document);
    virtual bool CanAcceptDrop(const QMimeData* data);
    virtual void DocumentHook() {}
    virtual void ActSave();
    virtual void ActSaveAs();
    virtual void ActSaveAllInWorkspace();
    virtual void ActRevertToSavedDoc();
    virtual void ActRenameDoc();
    virtual void ActDeleteDoc();
    virtual QVector<TRef<TDocument>> OpenDocuments(const TFileNameList& files, TDocFactory* factory);

public slots:
    void _NewClicked();
    void _OpenClicked();
    void _SetBestFocus() override;
    void _ActAddFavouriteFile();
    void _ActSelectiveClose();
    void _ActDocumentPickList();
    void _ActSortTabsByNameAZ();
    void _ActSortTabsByNameZA();
    void _ActSortTabsByRecentsDate();
    void _ActSortTabsByOldestDate();
    void _ActSortTabsByModifFirst();
    void _ActSortTabsByModifLast();
    void _ActSave() { ActSave(); }
    void _ActSaveAs() { ActSaveAs(); }
    void _ActSaveAllInWorkspace() { ActSaveAllInWorkspace(); }
    void _ActRevertToSavedDoc() { ActRevertToSavedDoc(); }
    void _ActRenameDoc() { ActRenameDoc(); }
    void _ActDeleteDoc() { ActDeleteDoc(); }
    void _ActCopyPathAndName();
    void _ActCopyPath();
    void _ActCopyName();
    void _ActCopyNameNoExt();
    void _ActDocInfo();
    void _ActOpenDocFolder();
    void _ActCreateFileLink();
    void _UpdateTitle();

private slots:
    void _postedDropEvent(TMimeDataPtr mimeData);
    void _DocumentUpdatedChangeStatus(TDocSessionId id);
    void _OpenFiles(QStringList qFileNames, TDocViewPlacement placement);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void _ActFolderPref() override {}
    void _ActHelpAboutCurrentWindow() override;
    bool _WantedFiles(int fileAction, int docType, TFileNameList files) override;

    /// The factory that opens all of the files, or null when they need several or one is not openable.
    static TDocFactory* CommonFactory(const TFileNameList& files);

private:
    bool CopyDocumentText(int variant);

    TAbstractEditArea* m_editArea = nullptr;
};

/// Whether the window title shows the active document's full path ("filePathInTitleBar", default on).
bool& FilePathInTitleBar();
