/*
 * Opens documents from file lists, the clipboard, recent entries and templates. OpenFileList sorts
 * the names and looks for one kind that takes them all, so that a factory can open them as a batch
 * between BeginOpening and EndOpening. Documents of a batch are opened without the project and
 * inserted into it afterwards, where the factory's addToProject flag and CanJoinProject both allow
 * it. m_lastOfSeveral is shared state that marks the last file of a batch while it opens.
 */
#include "base/core/exception.h"
#include "base/file_names/file_type_filter.h"
#include "base/files/file.h"
#include "base/threads/call_stack_tag_scope.h"
#include "qtx/application/gui_application.h"
#include "qtx/documents/application_calls.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"

#include "qtx/documents/doc_memento.h"
#include "qtx/documents/document.h"
#include "qtx/project/project.h"
#include "qtx/style/cursors/wait_cursor.h"
#include "qtx/tool/transfer/clipboard_files.h"

#include <QAction>

#include <algorithm>

namespace {

QVector<TFileName> SortedNames(const TFileNameList& files)
{
    QVector<TFileName> names = files.ToVector();
    std::stable_sort(names.begin(), names.end());
    return names;
}

TFileNameList ToList(const QVector<TFileName>& names)
{
    TFileNameList list;
    list.Assign(names);
    return list;
}

} // namespace

// Files open as one batch when a single kind takes them; a lone file, a file without an extension
// or a mix of kinds leads to OpenFile, one by one. insertMode counts just on that second route.
void TDocManager::OpenFileList(QWidget* parent, const TFileNameList& files, const TDocViewPlacement& placement,
                               int insertMode)
{
    const QVector<TFileName> sorted = SortedNames(files);
    TDocFactory* common = nullptr;
    if (sorted.size() >= 2) {
        bool allFound = true;
        for (const TFileName& file : sorted) {
            const TWString extension = file.GetExtension();
            if (extension.IsEmpty()) {
                allFound = false;
                break;
            }
            TDocFactory* found = nullptr;
            // The first factory that fits the first sorted file fixes the kind, and later files
            // must fit a factory with that kind id. If the first file picks kind A and the second
            // fits just kind B, found stays null and the files open singly.
            for (TDocFactory* factory : GetOpenableFactories(true)) {
                if (factory->flags.hiddenKind || !factory->GetFilterList(1, 0).HasExtension(extension))
                    continue;
                if (common && factory->GetKindId() != common->GetKindId())
                    continue;
                found = factory;
                break;
            }
            if (!found) {
                allFound = false;
                break;
            }
            common = found;
        }
        // The loop may break after earlier files have set common, so it has to be cleared here.
        if (!allFound)
            common = nullptr;
    }
    const TWaitCursor busy(sorted.size() > 3);
    if (common) {
        OpenFiles(parent, ToList(sorted), common, false, false, 1, nullptr, placement);
        return;
    }
    for (const TFileName& file : sorted)
        OpenFile(parent, file, placement, insertMode);
}

// The result can be shorter than the list: files that fail are left out, and a document that comes
// back for two files is listed once. Unless the list is empty, factory must not be null.
QVector<TRef<TDocument>> TDocManager::OpenFiles(QWidget* parent, const TFileNameList& files, TDocFactory* factory,
                                                bool noProject, bool openOption, int openMode, void* kindOptions,
                                                const TDocViewPlacement& placement)
{
    QVector<TRef<TDocument>> opened;
    if (files.IsEmpty())
        return opened;
    const TScopedTag<kForceViewForAllDocuments_tag> forceViews;
    // Lies on the call stack while the files open, so that code further down can flag a
    // cancellation, which the loop looks up after a failed open.
    const TScopedTag<kCancelledOperation_tag> cancelled;
    if (files.Count() > 1)
        emit signalAboutToOpenMultipleFiles(files);

    const QVector<TFileName> sorted = SortedNames(files);
    TFileHistorian::AddRecentFolder(sorted.first(), false);
    // Just the folder of the first sorted file goes into the histories, even when the files come
    // from several folders.
    factory->updateOpenPathHistory(sorted.first().GetParent());

    if (sorted.size() == 1) {
        if (TRef<TDocument> document = OpenDocument(parent, factory, sorted.first(), nullptr, noProject ? 0 : 2,
                                                    openOption, false, openMode, kindOptions, nullptr, placement))
            opened.append(document);
        return opened;
    }

    if (auto* application = TGuiApplication::GetInstance())
        application->BeforeOpeningFiles(*factory, ToList(sorted));
    if (factory->BeginOpening(sorted.size())) {
        for (int i = 0; i < sorted.size(); ++i) {
            m_lastOfSeveral = i == sorted.size() - 1;
            TRef<TDocument> document = OpenDocument(parent, factory, sorted.at(i), nullptr, 0, openOption, false,
                                                    openMode, kindOptions, nullptr, placement);
            if (document) {
                if (!opened.contains(document))
                    opened.append(document);
                continue;
            }
            const TCallStackTagScope* innermost = FindCallStackTag(TTypeId::Of<kCancelledOperation_tag>());
            // A cancellation throws away the documents opened so far and ends the batch; without
            // it a null result costs just this file.
            if (innermost && innermost->IsFlagSet()) {
                opened.clear();
                break;
            }
        }
    }
    factory->EndOpening();
    if (!noProject) {
        // The project may close documents while it inserts them.
        QVector<QPointer<TDocument>> weak;
        for (const TRef<TDocument>& document : std::as_const(opened))
            weak.append(document.get());
        for (const QPointer<TDocument>& document : std::as_const(weak))
            if (document && m_project && factory->flags.addToProject && document->CanJoinProject())
                m_project->InsertDoc(document.data(), 2, placement, document == weak.last());
        QVector<TRef<TDocument>> alive;
        for (const QPointer<TDocument>& document : std::as_const(weak))
            if (document)
                alive.append(document.data());
        opened = alive;
    }
    return opened;
}

// Opens the files in the order given, each with the same memento, and returns the document of the
// last one. If BeginOpening refuses, nothing is opened and EndOpening isn't called.
TRef<TDocument> TDocManager::OpenFileNameList(QWidget* parent, TDocFactory* factory, const TFileNameList& files,
                                              std::shared_ptr<TDocMemento> memento, int insertMode, void* kindOptions,
                                              const TDocViewPlacement& placement)
{
    if (!factory->BeginOpening(files.Count()))
        return {};
    TRef<TDocument> last;
    try {
        int i = 0;
        for (const TFileName& file : files) {
            m_lastOfSeveral = ++i == files.Count();
            last = OpenDocument(parent, factory, file, memento, 0, true, false, 1, kindOptions, nullptr, placement);
            // A null result and an exception end differently. For files A and B, if B gives null
            // the result is null and nothing joins the project; if B throws, last still holds A,
            // which is returned and can be inserted.
            if (!last)
                break;
        }
    } catch (...) {
        // The document of the previous file counts as the last one.
    }
    factory->EndOpening();
    // OpenDocument was given insert mode 0, so the project gets its one document here; modes other
    // than 1 and 2 leave it out.
    if ((insertMode == 1 || insertMode == 2) && factory->flags.addToProject && last && last->CanJoinProject()) {
        if (m_project)
            m_project->InsertDoc(last.get(), insertMode, placement, true);
    }
    return last;
}

TRef<TDocument> TDocManager::CreateDocument(QWidget* parent, TDocFactory* factory, int openOption,
                                            const TFileName& templateFile, bool flag, int insertMode,
                                            const TDocViewPlacement& placement)
{
    Q_UNUSED(placement)
    if (!TFile::Exists(templateFile))
        return {};
    if (!ReplaceSingleDocument(parent, factory))
        return {};
    // TODO(qtx): mark the TProject as creating a document until the end of the operation.
    TRef<TDocument> document;
    try {
        if (factory->flags.newFromTemplateFile) {
            document = factory->NewFromTemplateFile(parent, templateFile, openOption, flag);
        } else {
            bool named = false;
            document =
                factory->OpenDocument(parent, templateFile, nullptr, flag, openOption, false, nullptr, &named, true);
        }
    } catch (const TException& exception) {
        // A TException becomes a warning and a null result; other exceptions pass on to the
        // caller.
        WarnUser(exception);
        return {};
    }
    if ((insertMode == 1 || insertMode == 2) && document) {
        if (m_project && factory->flags.addToProject && document->CanJoinProject())
            m_project->InsertDoc(document.get(), 2, placement, true);
    }
    return document;
}

void TDocManager::OpenFilesFromClipboard()
{
    // The names are gathered once and kept, so factories with flagM must be in m_factories before
    // the first call that finds one.
    if (m_offeredKindNames.isEmpty())
        for (TDocFactory* factory : std::as_const(m_factories))
            if (factory->flags.flagM)
                m_offeredKindNames.append(factory->GetKindName());
    QStringList kinds;
    for (const QByteArray& name : std::as_const(m_offeredKindNames))
        kinds << QString::fromLatin1(name);
    TFileNameList files;
    ClipboardFileNames(files, true, kinds);
    if (!files.IsEmpty())
        OpenFileList(nullptr, files, TDocViewPlacement::Ordinary(), 2);
}

void TDocManager::OpenRecentEntry(const TFileName& entry, int kindId)
{
    // TODO(qtx): when the TProject has no current file group, fill the main window's pending open request instead
    // (mode 2 and kind name "Project" for the project kind, else mode 6 and the kind's name, then the entry).
    if (!m_historian.CheckEntryFiles(entry, true))
        return;
    TDocFactory* factory = GetFactory(kindId);
    if (!factory)
        return;
    // One entry can name several files, which are opened together with the same factory.
    TFileNameList files;
    files.SetFromText(entry);
    TDocViewPlacement placement = TDocViewPlacement::Ordinary();
    // Taken after the checks above, so an entry that fails them leaves the pending placement
    // untouched.
    if (std::unique_ptr<TDocViewPlacement> pending = TakePendingPlacement())
        placement = *pending;
    auto* application = TGuiApplication::GetInstance();
    OpenFileNameList(application ? application->GetMainWindow() : nullptr, factory, files, nullptr, 2, nullptr,
                     placement);
}

void TDocManager::OpenRecentAction(QAction* action, int kindId)
{
    if (action)
        OpenRecentEntry(TFileName(action->data().toString()), kindId);
}

// A document with several files becomes one entry, with the names joined by a bar, as in a.x|b.x.
// One without file names or a factory is ignored, as is one whose name is kept untitled.
void TDocManager::AddToFavourites(TDocument* document)
{
    if (!document || !document->HasFileNames() || document->IsNameKeptUntitled() || !document->GetFactory())
        return;
    m_historian.AddFavourite(TWString(JoinFileNames(document->GetFileNames(), "|")),
                             document->GetFactory()->GetKindName(), QDateTime::currentDateTime(), false);
}
