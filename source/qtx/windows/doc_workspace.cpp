/*
 * Gives a workspace window its document side: opening dropped or requested files, running commands
 * on the active document, composing the title and closing documents with the window. A drop passes
 * from the Qt handlers through Drop and DropFiles to a queued _OpenFiles, so the files are opened
 * after the drop handler has returned. The commands keep no document of their own; they look up
 * the active one at each call and let UpdateState decide whether to go on. Closing settles
 * modified documents first, then stores the window state, and closes leftover views once the close
 * is accepted.
 */
#include "qtx/windows/doc_workspace.h"
#include "qtx/backstage/backstage_view.h"

#include "base/file_names/file_name_list.h"
#include "base/settings/auto_setting.h"
#include "base/threads/event_pumping.h"
#include "qtx/application/audit/layout_dump_dialog.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/action_registry.h"
#include "qtx/dialogs/selection/document_dialogs.h"
#include "qtx/docking/dock_site.h"
#include "qtx/docking/file_tab_group.h"
#include "qtx/documents/dialogs/rename_dialog.h"
#include "qtx/documents/dialogs/save_all_dialog.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/document.h"
#include "qtx/project/project.h"
#include "qtx/project/selective_close_dialog.h"
#include "qtx/style/cursors/wait_cursor.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/tool/desktop/system_queries.h"
#include "qtx/tool/transfer/drag.h"
#include "qtx/tool/transfer/mime_data.h"
#include "qtx/tool/window_activation.h"
#include "qtx/windows/app_main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QStyleOptionDockWidget>
#include <QUrl>

namespace {

// Moves the title bar switch between the settings stream and the static behind
// FilePathInTitleBar(). Reading and writing must keep using the same name, or the stored value and
// the reader no longer match.
class TAutoSetting_DocWorkspace : public TAutoSetting {
public:
    TAutoSetting_DocWorkspace() : TAutoSetting(102, "DocWorkspace") {}

protected:
    void ReadFromStream(TTaggedInputStream& stream) override
    {
        FilePathInTitleBar() = stream.ReadBool(true, "filePathInTitleBar");
    }
    void WriteToStream(TTaggedOutputStream& stream) override
    {
        stream.WriteBool(FilePathInTitleBar(), "filePathInTitleBar");
    }
};

TAutoSetting_DocWorkspace gDocWorkspaceSetting;

/// A widget under the cursor that carries "_cm_NoWorkspaceDrop", up to the first window, refuses drops.
bool DropRefusedUnderCursor()
{
    for (QWidget* widget = QApplication::widgetAt(QCursor::pos()); widget; widget = widget->parentWidget()) {
        // The mere presence of the property counts: a widget that sets it to false refuses drops
        // as well.
        if (widget->property("_cm_NoWorkspaceDrop").isValid())
            return true;
        // The window itself is still tested before the walk ends, so a property on it covers its
        // whole area. Going further would let an owner window decide for a dialog on top of it.
        if (widget->isWindow())
            break;
    }
    return false;
}

// File names alone are not enough, since a document can carry names and still never have been
// saved. Null gives false, so the commands can pass ActiveDocument() unchecked.
bool HasFile(const TDocument* document)
{
    return document && document->HasFileNames() && !document->IsNeverSaved();
}

// Hides the backstage of the main window, whichever workspace calls. The hide is deferred so that
// it does not happen in the middle of the command or event that asked for it.
void HideBackstageLater()
{
    if (TAppMainWindow* main = TAppMainWindow::GetInstance())
        if (QWidget* backstage = main->GetBackstageView())
            TSingleShotTimer::CallLater(backstage, "_Hide");
}

// Links that are not local files are left out silently. A drop of web links alone therefore gives
// an empty list, for which CommonFactory returns null and DropFiles refuses.
TFileNameList FileNamesOf(const QList<QUrl>& urls)
{
    TFileNameList files;
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            files.Append(TFileName(url.toLocalFile()));
    return files;
}

} // namespace

bool& FilePathInTitleBar()
{
    // A function-local static is initialised on first use, so the global setting object can reach
    // it at any point of static initialisation.
    static bool on = true;
    return on;
}

TAbstractEditArea::TAbstractEditArea(QWidget* parent)
    : QFrame(parent), TAbstractCenter(this, "EditArea", TContentEntry{{{"Center"}, "EditArea"}, {}}, 0)
{
    setAutoFillBackground(true);
}

void TAbstractEditArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PrimitiveElement(QStyle::PE_CustomBase + 8), &option, &painter, this);
    const QRect header = GetHeaderRect();
    // QRect::right() is left() + width() - 1, so a header of width 0 at x = 0 has right() = -1 and
    // fails the test. An area that has no header thus paints only its background.
    if (header.right() >= header.left() && header.bottom() >= header.top()) {
        QStyleOptionDockWidget title;
        title.initFrom(this);
        title.rect = header;
        GetDocTypeIcon(&title.title);
        painter.fillRect(header, palette().window());
        style()->drawControl(QStyle::CE_DockWidgetTitle, &title, &painter, this);
    }
}

// The bits of 0x38 are added to the caller's feature flags, so a derived window can add to them
// but cannot leave them out.
TDocWorkspace::TDocWorkspace(QWidget* parent, const QString& title, int kind, const char* windowKey,
                             const TActionKey& registryKey, const TActionKey& menuBarKey, int featureFlags)
    : TWorkspace(parent, title, kind, windowKey, registryKey, 1, menuBarKey, featureFlags | 0x38)
{
    // A queued call copies its arguments, which Qt can do only for types it knows. DropFiles sends
    // a placement to _OpenFiles that way, so registration has to come before the first drop.
    qRegisterMetaType<TDocViewPlacement>();
    qRegisterMetaType<TDocSessionId>("TDocSessionId");
    qRegisterMetaType<TMimeDataPtr>("TMimeDataPtr");
    // The connection is made only here, so the document manager must exist before the window for
    // save and revert to follow changes of a document's status.
    if (TDocManager* manager = TDocManager::GetInstance())
        connect(manager, &TDocManager::signalDocumentUpdatedChangeStatus, this,
                &TDocWorkspace::_DocumentUpdatedChangeStatus);
    setAcceptDrops(true);
}

TDocWorkspace::~TDocWorkspace()
{
    // The views die with the child widgets after the window's own parts; their documents must not call back here.
    if (TDocManager* manager = TDocManager::GetInstance())
        disconnect(manager, nullptr, this, nullptr);
}

TDocView* TDocWorkspace::ActiveView()
{
    auto* application = TGuiApplication::GetInstance();
    return application ? application->GetActiveView() : nullptr;
}

TDocument* TDocWorkspace::ActiveDocument()
{
    TDocView* view = ActiveView();
    return view ? view->GetDocument() : nullptr;
}

// Walks all documents of the manager and keeps those that have a view; one without a view is left
// out even when it is modified. The pointers are plain ones, so use the list before anything
// closes documents.
QVector<TDocument*> TDocWorkspace::ListActiveFileGroupDocuments(bool modifiedOnly)
{
    QVector<TDocument*> documents;
    TDocManager* manager = TDocManager::GetInstance();
    if (!manager)
        return documents;
    for (TDocument* document : manager->GetDocuments())
        if (document->GetFirstView() && (!modifiedOnly || document->IsModified()))
            documents.append(document);
    return documents;
}

// Must run after DragEnter or DragMove, because it records an action only for an event they
// accepted. The proposed action is the start value, and a modifier overrides it if the source
// offers that action. Copy needs Alt alone, while Shift gives a move whatever else is held. With
// both actions offered, Alt gives copy, but Alt+Shift fails the exact comparison and ends as move.
void TDocWorkspace::TakeDropAction(QDropEvent* event)
{
    if (!event->isAccepted())
        return;
    PendingDropAction() = int(event->proposedAction());
    if (event->possibleActions() & Qt::CopyAction) {
        const Qt::KeyboardModifiers held =
            QueryKeyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (held == Qt::AltModifier)
            PendingDropAction() = Qt::CopyAction;
    }
    if ((event->possibleActions() & Qt::MoveAction) && (QueryKeyboardModifiers() & Qt::ShiftModifier))
        PendingDropAction() = Qt::MoveAction;
}

void* TDocWorkspace::QueryActiveView()
{
    return nullptr;
}

int TDocWorkspace::CurrentDocKind()
{
    return 0;
}

QObject* TDocWorkspace::FindKindNotifier(const QByteArray&)
{
    return nullptr;
}

void* TDocWorkspace::FindKindNotifierSource(const QByteArray&)
{
    return nullptr;
}

void TDocWorkspace::DragEnter(QDragEnterEvent* event, TFileTabGroup*)
{
    if (DropRefusedUnderCursor()) {
        event->ignore();
        return;
    }
    // DragMove does the accepting, so that enter and move give the same answer. Without an
    // accepted enter event Qt would send this widget neither move nor drop events.
    if (CanAcceptDrop(event->mimeData()))
        DragMove(event);
    else
        event->ignore();
}

void TDocWorkspace::DragMove(QDragMoveEvent* event)
{
    // Both tests are repeated for each move, since the cursor may have reached a widget that
    // refuses drops after the enter event was accepted.
    if (DropRefusedUnderCursor() || !CanAcceptDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    // The drag source is always shown a copy here. What the user's keys ask for is kept apart, in
    // PendingDropAction(), which TakeDropAction fills after this call.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TDocWorkspace::DragLeave(QDragLeaveEvent* event)
{
    event->accept();
}

// A first test, cheap enough to repeat while dragging. It does not check that one factory fits all
// files; DropFiles does that, so a drag accepted here can still be refused on release.
bool TDocWorkspace::CanAcceptDrop(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return false;
    TDocManager* manager = TDocManager::GetInstance();
    return manager && manager->CanOpenFiles(data->urls());
}

// The action handed on is the one recorded during the last accepted enter or move, not one read
// from this event. The event is accepted only if DropFiles took the files, so the source sees a
// refused drop as such.
void TDocWorkspace::Drop(QDropEvent* event, const TDocViewPlacement& placement)
{
    if (DropRefusedUnderCursor() || !CanAcceptDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    // TODO(qtx): a dragged document tab is shown here again (copy) or moved to the placement (move).
    if (DropFiles(PendingDropAction(), placement, event->mimeData(), event->keyboardModifiers()))
        event->acceptProposedAction();
}

// Returns a factory only when every file leads to the same one, because OpenFiles takes a single
// factory for the whole list. Files that lead to A, A and B give null at the third; one file
// without a factory or an empty list gives null too.
TDocFactory* TDocWorkspace::CommonFactory(const TFileNameList& files)
{
    TDocManager* manager = TDocManager::GetInstance();
    if (!manager || files.IsEmpty())
        return nullptr;
    TDocFactory* first = nullptr;
    for (const TFileName& file : files) {
        TDocFactory* factory = manager->FindFactoryForFile(file, false, nullptr);
        if (!factory || (first && factory != first))
            return nullptr;
        first = factory;
    }
    return first;
}

bool TDocWorkspace::DropFiles(int, const TDocViewPlacement& placement, const QMimeData* data, Qt::KeyboardModifiers)
{
    if (!data || !data->hasUrls())
        return false;
    const TFileNameList files = FileNamesOf(data->urls());
    if (!CommonFactory(files))
        return false;
    // Only data from the program's own drags has this type; for data from elsewhere the cast gives
    // null and the step is skipped. Qt hands out drop data as const, hence the const_cast for a
    // call that may change it.
    const auto* own = qobject_cast<const TMimeData*>(data);
    if (own && !const_cast<TMimeData*>(own)->PrepareForDrop(Qt::CopyAction))
        return false;
    QStringList names;
    for (const TFileName& file : files)
        names << file.ToQString();
    // Queued, so that opening files, which can take long, does not hold up the drop handler and
    // with it the drag source. The names travel as a QStringList, a type Qt can copy into the
    // call. True therefore means that the request was posted, not that the files are open.
    QMetaObject::invokeMethod(this, "_OpenFiles", Qt::QueuedConnection, Q_ARG(QStringList, names),
                              Q_ARG(TDocViewPlacement, placement));
    return true;
}

bool TDocWorkspace::ShowDocumentHere(TDocument* document)
{
    if (!document || !document->GetFactory())
        return false;
    return document->GetFactory()->CreateView(this, document) != nullptr;
}

QVector<TRef<TDocument>> TDocWorkspace::OpenDocuments(const TFileNameList& files, TDocFactory* factory)
{
    TDocManager* manager = TDocManager::GetInstance();
    if (!manager)
        return {};
    TDocViewPlacement placement = TDocViewPlacement::Ordinary();
    return manager->OpenFiles(this, files, factory, false, false, 0, nullptr, placement);
}

void TDocWorkspace::_OpenFiles(QStringList qFileNames, TDocViewPlacement placement)
{
    TFileNameList files;
    for (const QString& name : std::as_const(qFileNames))
        files.Append(TFileName(name));
    // The factory is looked up again, because only names came through the event queue and the
    // manager may have gone in the meantime.
    TDocFactory* factory = CommonFactory(files);
    TDocManager* manager = TDocManager::GetInstance();
    if (!factory || !manager)
        return;
    // The flag turns true from the fourth file on: three files pass false, four pass true.
    const TWaitCursor wait(files.Count() > 3);
    const QVector<TRef<TDocument>> opened =
        manager->OpenFiles(this, files, factory, false, false, 0, nullptr, placement);
    // The list can be empty and an opened document can lack a view, so both are tested before
    // first() is used. Of several files only the first is brought to the front.
    if (!opened.isEmpty() && opened.first()->GetFirstView()) {
        opened.first()->GetFirstView()->ActivateView(false);
        HideBackstageLater();
    }
}

bool TDocWorkspace::_WantedFiles(int, int docType, TFileNameList files)
{
    if (docType == kDocProject) {
        // TODO(qtx): open the first file as a project.
        return false;
    }
    // Stricter than a drop: besides sharing one factory, the files must also pass CanOpenAll.
    // False tells the caller that nothing was opened here.
    TDocFactory* factory = CommonFactory(files);
    if (!factory || !factory->CanOpenAll(files))
        return false;
    const TWaitCursor wait(files.Count() > 3);
    const QVector<TRef<TDocument>> opened = OpenDocuments(files, factory);
    ActivateWindowOf(this);
    if (!opened.isEmpty() && opened.first()->GetFirstView()) {
        opened.first()->GetFirstView()->ActivateView(false);
        HideBackstageLater();
    }
    // Reaches this window's own backstage, and does so even when no view came up;
    // HideBackstageLater above asks only the main window's.
    if (QWidget* backstage = GetBackstageView())
        TSingleShotTimer::CallLater(backstage, "_Hide");
    return true;
}

void TDocWorkspace::dragEnterEvent(QDragEnterEvent* event)
{
    DragEnter(event, m_editArea ? m_editArea->GetActiveTabGroup() : nullptr);
    TakeDropAction(event);
}

void TDocWorkspace::dragMoveEvent(QDragMoveEvent* event)
{
    DragMove(event);
    TakeDropAction(event);
}

void TDocWorkspace::dragLeaveEvent(QDragLeaveEvent* event)
{
    DragLeave(event);
}

// The second half of a drop that dropEvent put off. The stored event goes through dropEvent again,
// where IsDropToPost must now answer false, or the drop would be posted once more.
void TDocWorkspace::_postedDropEvent(TMimeDataPtr mimeData)
{
    if (mimeData && mimeData->dropEvent)
        dropEvent(mimeData->dropEvent.get());
}

void TDocWorkspace::dropEvent(QDropEvent* event)
{
    if (IsDropToPost(event)) {
        PostDropEvent(this, event);
        return;
    }
    TDocViewPlacement placement;
    // A drop on the window itself names neither a tab group nor a tab position, so the placement
    // leaves the group to be resolved when the files are opened.
    placement.kind = TDocViewPlacement::kResolveTabGroup;
    placement.index = TDocViewPlacement::kIndexNone;
    Drop(event, placement);
}

bool TDocWorkspace::focusNextPrevChild(bool next)
{
    return QWidget::focusNextPrevChild(next);
}

void TDocWorkspace::_SetBestFocus()
{
    if (TDocView* view = ActiveView())
        view->setFocus(Qt::ActiveWindowFocusReason);
    setFocus(Qt::ActiveWindowFocusReason);
}

void TDocWorkspace::_ActHelpAboutCurrentWindow()
{
    // While the layout dump is open, the help key picks the widget to dump.
    TGuiApplication* application = TGuiApplication::GetInstance();
    if (DumpWidgetUnderMouseForHelp(application ? application->GetMainWindow() : nullptr))
        return;
    // The backstage gets the help key only while it is visible; a hidden one must not take it from
    // the general help below.
    if (auto* backstage = qobject_cast<TBackstageView*>(GetBackstageView()); backstage && backstage->isVisible()) {
        backstage->ShowHelp();
        return;
    }
    // TODO(qtx): the help assistant's page of the active view.
    _Help();
}

void TDocWorkspace::_UpdateTitle()
{
    // TODO(qtx): add " - " and the project's display name for a project other than the default one.
    const QString suffix;
    TDocView* view = ActiveView();
    if (!view) {
        setWindowTitle(OwnTitle() + suffix);
        return;
    }
    QString title;
    TDocument* document = view->GetDocument();
    if (FilePathInTitleBar() && HasFile(document)) {
        // Only the first file name is shown, even for a document with several. If its path is
        // empty, the title stays empty and the tab title is used below.
        const QString path = document->GetFileNames().first().ToQString();
        // With the own title "Main" and the file /tmp/a.txt this gives "Main - [/tmp/a.txt]".
        // Passing all values to one arg() call matters: they are put in together, so a "%1" inside
        // a path stays as it is, which chained calls would replace.
        if (!path.isEmpty())
            title = QString("%1%2 - [%3]").arg(OwnTitle(), suffix, path);
    }
    if (title.isEmpty())
        title = QString("%1%2 - [%3]").arg(OwnTitle(), suffix, view->GetTabTitle());
    setWindowTitle(title);
}

void TDocWorkspace::_DocumentUpdatedChangeStatus(TDocSessionId id)
{
    TDocManager* manager = TDocManager::GetInstance();
    // Changes of documents other than the active one do not touch these commands. The last test is
    // needed because a lookup that gives null would equal a missing active document.
    if (!manager || !Registry() || manager->GetDocument(id) != ActiveDocument() || !ActiveDocument())
        return;
    Registry()->UpdateAction("ActSave");
    Registry()->UpdateAction("ActRevertToSavedDoc");
}

void TDocWorkspace::_NewClicked()
{
    // Works only when called through a signal, since sender() is null otherwise. The frame
    // geometry is in the parent's coordinates, so the parent has to map the point for the menu to
    // open right below the button.
    if (auto* button = qobject_cast<QWidget*>(sender()))
        PopupNewMenu(button->parentWidget()->mapToGlobal(button->frameGeometry().bottomLeft()));
}

void TDocWorkspace::_OpenClicked()
{
    auto* button = qobject_cast<QWidget*>(sender());
    if (!button)
        return;
    TFileTabGroup* group = nullptr;
    // The button may sit several levels deep in the tab group, so the parents are searched
    // upwards. Without a group around it the menu still opens, but no kind or placement is set.
    for (QWidget* widget = button->parentWidget(); widget && !group; widget = widget->parentWidget())
        group = qobject_cast<TFileTabGroup*>(widget);
    if (group)
        if (TDocManager* manager = TDocManager::GetInstance()) {
            const int mask = group->KindMask();
            // Clearing the lowest set bit leaves 0 only for a single kind. A mask of 4 gives 4 & 3
            // = 0, so kind 4 is preferred; 6 gives 6 & 5 = 4, more than one kind, so 0 is passed.
            manager->SetPreferredKind(mask > 0 && (mask & (mask - 1)) == 0 ? mask : 0);
            auto placement = std::make_unique<TDocViewPlacement>();
            placement->kind = TDocViewPlacement::kInTabGroup;
            placement->fileGroupId = group->FileGroupId();
            placement->tabGroupKey = group->m_key;
            placement->index = TDocViewPlacement::kIndexNone;
            // Ownership goes to the manager. This has to happen before the menu opens, so that a
            // file chosen there can find the group whose button was clicked.
            manager->SetPendingPlacement(std::move(placement));
        }
    PopupOpenMenu(button->parentWidget()->mapToGlobal(button->frameGeometry().bottomLeft()));
}

void TDocWorkspace::_ActAddFavouriteFile()
{
    TDocument* document = ActiveDocument();
    // The commands here share this pattern: UpdateState is told whether the command is available,
    // and true from it ends the call without acting. The extra null test protects the code below
    // when it lets a call through without a document.
    if (UpdateState(document != nullptr) || !document)
        return;
    if (HasFile(document))
        TDocManager::GetInstance()->AddToFavourites(document);
    else
        ShowSaveFirstMessage(document->GetDisplayName(0));
}

void TDocWorkspace::_ActSelectiveClose()
{
    TProject* project = TProject::GetInstance();
    TFileGroup* group = project ? project->ActiveFileGroup() : nullptr;
    // A group with no open items disables the command, as the dialog would have nothing to offer.
    if (UpdateState(group && !group->OpenFileItems().isEmpty()) || !group)
        return;
    SelectFileGroupItemsToClose(this, group);
}

void TDocWorkspace::_ActDocumentPickList()
{
    if (UpdateState(ActiveDocument() != nullptr))
        return;
    const TRef<TDocument> chosen = SelectOpenDocument(this, nullptr, ActiveDocument(), false, false);
    if (chosen && chosen->GetFirstView()) {
        chosen->GetFirstView()->RevealInTabGroup(false);
        HideBackstageLater();
    }
}

void TDocWorkspace::_ActSortTabsByNameAZ() {}
void TDocWorkspace::_ActSortTabsByNameZA() {}
void TDocWorkspace::_ActSortTabsByRecentsDate() {}
void TDocWorkspace::_ActSortTabsByOldestDate() {}
void TDocWorkspace::_ActSortTabsByModifFirst() {}
void TDocWorkspace::_ActSortTabsByModifLast() {}

void TDocWorkspace::ActSave()
{
    TDocument* document = ActiveDocument();
    const bool enabled = document && document->IsModified() && document->CanSave(false);
    if (UpdateState(enabled) || !document)
        return;
    document->Save(this, {}, false, false, false);
}

void TDocWorkspace::ActSaveAs()
{
    TDocument* document = ActiveDocument();
    if (UpdateState(document != nullptr) || !document)
        return;
    TSaveRequest request;
    request.mode = TSaveRequest::kSaveNew;
    document->SaveAs(this, false, request, nullptr, nullptr, nullptr);
}

void TDocWorkspace::ActSaveAllInWorkspace()
{
    // A modified document without a view is not in this list, so it neither enables the command
    // nor is saved by it.
    const QVector<TDocument*> modified = ListActiveFileGroupDocuments(true);
    if (UpdateState(!modified.isEmpty()))
        return;
    for (TDocument* document : modified)
        document->Save(this, {}, false, false, false);
}

void TDocWorkspace::ActRevertToSavedDoc()
{
    TDocument* document = ActiveDocument();
    // Reverting needs both a file to go back to and changes to discard, so a new document that was
    // never saved cannot be reverted.
    if (UpdateState(HasFile(document) && document->IsModified()) || !document)
        return;
    TDocManager::GetInstance()->Revert(document, false);
}

void TDocWorkspace::ActRenameDoc()
{
    TDocument* document = ActiveDocument();
    if (UpdateState(document && document->CanRename(false)) || !document)
        return;
    document->Rename(this);
}

void TDocWorkspace::ActDeleteDoc()
{
    TDocument* document = ActiveDocument();
    if (UpdateState(HasFile(document) && document->PrepareDeletion(false, nullptr)) || !document)
        return;
    ConfirmAndDeleteDocumentFile(this, *document);
}

// The shared body of the copy commands, which differ only in the form they pass. It also calls
// UpdateState for them, so they must not do so themselves. False means that nothing was copied.
bool TDocWorkspace::CopyDocumentText(int variant)
{
    TDocument* document = ActiveDocument();
    if (UpdateState(HasFile(document)) || !document)
        return false;
    document->CopyNamesToClipboard(variant);
    return true;
}

void TDocWorkspace::_ActCopyPathAndName()
{
    CopyDocumentText(TDocument::kFormPath);
}

void TDocWorkspace::_ActCopyPath()
{
    CopyDocumentText(TDocument::kFormFolder);
}

void TDocWorkspace::_ActCopyName()
{
    CopyDocumentText(TDocument::kFormName);
}

void TDocWorkspace::_ActCopyNameNoExt()
{
    CopyDocumentText(TDocument::kFormBaseName);
}

void TDocWorkspace::_ActDocInfo()
{
    TDocument* document = ActiveDocument();
    if (UpdateState(document != nullptr) || !document)
        return;
    document->ShowFileInformation(this);
}

void TDocWorkspace::_ActOpenDocFolder()
{
    TDocument* document = ActiveDocument();
    if (UpdateState(HasFile(document)) || !document)
        return;
    document->RevealFile();
}

void TDocWorkspace::_ActCreateFileLink()
{
    UpdateState(HasFile(ActiveDocument()));
}

void TDocWorkspace::closeEvent(QCloseEvent* event)
{
    auto* application = TGuiApplication::GetInstance();
    // TODO(qtx): refuse with "It is not possible to close this window while a script is running." while the script
    // engine evaluates.
    const bool quitting = application && application->IsIrreversiblyQuitting();
    // Once quitting can no longer be stopped, nothing is asked and closeAll is skipped; the
    // remaining views are then closed by DoAfterClose.
    TDocManager* manager = TDocManager::GetInstance();
    if (!quitting && manager) {
        // Closing the main window quits: one list of all modified documents decides what is saved, and cancelling
        // it keeps the program running. Another workspace only closes its documents.
        const bool quits = this == TAppMainWindow::GetInstance();
        const int mode = AppExitDepth() > 0 ? kSaveQueryExit : kSaveQueryQuit;
        // The order matters: if the user cancels the list, closeAll is not reached and every
        // document stays open. For another workspace the first half is false at once, and closeAll
        // alone decides.
        if ((quits && !QuerySaveModifiedDocuments(this, nullptr, mode)) || !manager->closeAll(this, nullptr)) {
            manager->ResetSaveQuestions();
            event->ignore();
            return;
        }
    }
    // Lets pending events run before the window goes. User input is excluded, so a click or key
    // cannot start a new command at this stage.
    if (quitting)
        for (int i = 0; i < 2; ++i)
            ProcessApplicationEvents("virtual void TDocWorkspace::closeEvent(QCloseEvent *)", 1,
                                     QEventLoop::ExcludeUserInputEvents);
    // Taken before the base class handles the close, while the window still has its layout. It is
    // therefore stored even if the base class then refuses to close.
    SavedWindowState() = SaveWindowState();
    TMainWindow::closeEvent(event);
    if (!event->isAccepted()) {
        event->ignore();
        return;
    }
    // Only an accepted close may reach this, because the views closed here would be missing from a
    // window that stays open.
    DoAfterClose();
    setAnimated(false);
}

// Works with session ids because closing the last view may destroy the document. Each round looks
// the id up again and compares before it touches the pointer. With two views, the first round
// closes one, the second the other, and then either the lookup fails or the view list is empty.
// CloseFirstView must take a view off the list each time, or the loop would not end.
void TDocWorkspace::DoAfterClose()
{
    TDocManager* manager = TDocManager::GetInstance();
    if (!manager)
        return;
    for (const TDocSessionId& id : manager->GetSessionIds())
        if (TDocument* document = manager->GetDocument(id))
            while (manager->GetDocument(id) == document && !document->GetViews().isEmpty())
                document->CloseFirstView();
}
