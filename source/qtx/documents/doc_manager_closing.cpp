/*
 * Closes documents and views, reverts a document to its files, and carries deletions and renames
 * of files over to the open documents. closeAll works in two passes: QueryClose goes round first,
 * and views close after no document has refused. A refusal calls ResetSaveQuestions, because the
 * save question setting stays on the documents and outlives the failed attempt. Deletions and
 * renames go through CollectDocuments, whose references hold the documents while they are told
 * file by file.
 */
#include "base/files/file.h"
#include "base/logging/log.h"
#include "qtx/application/gui_application.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/documents/application_calls.h"
#include "qtx/documents/client_of_documents_proxy.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_memento.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/document.h"
#include "qtx/project/project.h"

#include <QDir>
#include <QFile>

namespace {

QWidget* MainWindow()
{
    auto* application = TGuiApplication::GetInstance();
    return application ? application->GetMainWindow() : nullptr;
}

bool IsOfKind(const TDocument* document, const TDocFactory* kind)
{
    return !kind || (document->GetFactory() && document->GetFactory()->GetKindId() == kind->GetKindId());
}

/// The stage value of the call for pair `index` of `count`: 2 before the last, then 0 when an earlier call of this
/// document answered true, else 5.
int StageOf(int index, int count, bool answeredBefore)
{
    // For three files answered false, true, false the stages are 2, 2, 0; with no true answer they
    // are 2, 2, 5. A single file gets 5 at once, as no earlier call can have answered.
    return index < count - 1 ? 2 : answeredBefore ? 0 : 5;
}

TDocManager::TCollectFilter InUseFilter()
{
    TDocManager::TCollectFilter filter;
    filter.viewOrClient = true;
    filter.skipFileGroups = true;
    return filter;
}

} // namespace

// During an irreversible quit the questions are skipped, so the method can't return false then.
bool TDocManager::closeAll(QWidget* parent, TDocFactory* kind)
{
    qCInfo(LogCategoryQuitting) << "TDocManager::closeAll";
    if (!IsIrreversiblyQuitting()) {
        const QList<TDocument*> documents = m_documents;
        for (TDocument* document : documents) {
            if (IsOfKind(document, kind) && document->QueryClose(parent, 0, false) != kDocDone) {
                // A document answered No before the refusal keeps its changes, so it must be asked again.
                ResetSaveQuestions();
                return false;
            }
        }
    }
    // Closing views may end documents: walk a snapshot and check that each one still exists.
    const QList<QPointer<TDocument>> documents = [this] {
        QList<QPointer<TDocument>> list;
        for (TDocument* document : std::as_const(m_documents))
            list.append(document);
        return list;
    }();
    for (const QPointer<TDocument>& document : documents) {
        if (!document || !IsOfKind(document, kind))
            continue;
        // Keeps the document alive while its views go, since the loop reads GetViews again after
        // each close. CloseFirstView must take the view off that list, or the loop doesn't end.
        const TRef<TDocument> hold(document.data());
        while (!hold->GetViews().isEmpty())
            hold->CloseFirstView();
    }
    qCInfo(LogCategoryQuitting) << "TDocManager::closeAll -> true";
    return true;
}

bool TDocManager::QueryCloseGroup(TFileGroup* group)
{
    if (IsIrreversiblyQuitting())
        return true;
    TCollectFilter filter = InUseFilter();
    filter.group = group;
    for (const TRef<TDocument>& document : CollectDocuments(filter)) {
        if (document->QueryClose(MainWindow(), 0, false) != kDocDone) {
            // The reset reaches the open documents outside the group too.
            ResetSaveQuestions();
            return false;
        }
    }
    return true;
}

void TDocManager::CloseAllViews()
{
    QVector<TRef<TDocument>> held;
    // The references are gathered before the first view closes, so closing one document's views
    // can't destroy another that is still to come. Documents with a count of zero are passed over.
    for (TDocument* document : std::as_const(m_documents))
        if (document->ReferenceCount() != 0)
            held.append(TRef<TDocument>(document));
    for (const TRef<TDocument>& document : std::as_const(held)) {
        const QList<TDocView*> views = document->GetViews();
        for (TDocView* view : views)
            view->CloseView();
    }
}

void TDocManager::StoreViewMementos()
{
    for (const TRef<TDocument>& document : CollectDocuments(InUseFilter()))
        if (document->GetFactory() && document->GetFactory()->flags.flagL)
            if (TDocView* view = document->GetFirstView())
                view->SaveCompanionFile();
}

void TDocManager::ResetSaveQuestions()
{
    const QList<TDocument*> documents = m_documents;
    for (TDocument* document : documents)
        document->SetSaveQuestion(true);
}

void TDocManager::SaveAllOpenPluginPresets()
{
    for (const TRef<TDocument>& document : CollectDocuments(InUseFilter()))
        document->NotifyKind();
}

// Closes the document and opens its files again. File names, state and placement are read first,
// because the document may be gone once it is closed and released; callers must not rely on the
// pointer afterwards.
void TDocManager::Revert(TDocument* document, bool silent)
{
    // A true answer from CheckNotBeingProcessed stops the revert, even a silent one; silent drops
    // just the test for changes and the question.
    if ((!silent && !document->IsModified()) || document->CheckNotBeingProcessed(true, TDocument::kOperationClose))
        return;
    if (!silent &&
        AskQuestion(QFile::tr("This document contains unsaved changes. Are you sure you want to revert to the last "
                              "saved version?"),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton) != QMessageBox::Yes)
        return;

    TRef<TDocument> hold(document);
    TDocFactory* factory = document->GetFactory();
    const QVector<TFileName> files = document->GetFileNames();
    const std::shared_ptr<TDocMemento> state = document->SaveState();
    // TODO(qtx): raise the TProject's update suspension and set its reopening mark.
    TDocViewPlacement placement;
    int insertMode = 0;
    if (TDocView* view = document->GetFirstView()) {
        placement = TDocViewPlacement(*view);
        // Mode 2 puts the reopened document back into the project; with 0, for a document that had
        // no view, OpenFileNameList leaves it out.
        insertMode = 2;
    }
    document->SetBeingReverted(true);
    // Has to come before CloseFirstView, so that closing doesn't ask about the changes being
    // thrown away.
    document->SetSaveQuestion(false);
    if (m_project)
        m_project->RemoveDocument(document);
    document->CloseFirstView();
    // Dropped before reopening, so that this reference doesn't keep the old document alive next to
    // the new one.
    hold.reset();
    // TODO(qtx): lower the TProject's update suspension.
    if (!files.isEmpty() && factory) {
        TFileNameList list;
        list.Assign(files);
        OpenFileNameList(nullptr, factory, list, state, insertMode, nullptr, placement);
    }
    // TODO(qtx): clear the TProject's reopening mark.
}

void TDocManager::DeleteFiles(const TFileNameList& files, bool alreadyDeleted)
{
    QVector<TFileName> deleted;
    auto report = [this](const TFileName& file) {
        // The document behind the file stays, so closing it must ask about its changes again.
        for (TDocument* document : std::as_const(m_documents)) {
            if (document->HasFileName(file)) {
                document->SetSaveQuestion(true);
                document->SetRecentFilesFlag(document->GetFactory() &&
                                             document->GetFactory()->flags.initialDocumentFlag);
            }
        }
        ShowWarningMessage(QFile::tr("The following file could not be deleted. It is probably in use by %1 or another "
                                     "application.\n\n\"%2\"")
                               .arg(QCoreApplication::applicationName(), QDir::toNativeSeparators(file.ToQString())));
    };
    if (alreadyDeleted) {
        for (const TFileName& file : files) {
            if (TFile::Exists(file)) {
                report(file);
                break;
            }
        }
    } else {
        for (const TFileName& file : files) {
            if (!TFile::Exists(file))
                continue;
            if (!TFile::Remove(file, false)) {
                report(file);
                // The first failure ends the deletion, but the files removed before it are still
                // passed to the documents below.
                break;
            }
            deleted.append(file);
        }
    }
    if (deleted.isEmpty())
        return;
    TCollectFilter filter;
    filter.includeInternal = true;
    for (const TRef<TDocument>& document : CollectDocuments(filter)) {
        bool answered = false;
        // The |= operator doesn't short-circuit, so RemoveReference runs for each file even after
        // a true answer. With two files and a true answer to the first, the stages are 2 and 0.
        for (int i = 0; i < deleted.size(); ++i)
            answered |= document->RemoveReference(deleted.at(i), StageOf(i, deleted.size(), answered));
    }
}

void TDocManager::NotifyRenamed(const QVector<TFileName>& oldNames, const QVector<TFileName>& newNames,
                                TDocument* document)
{
    // The signal goes out even when a list is empty, while clients are told just when both have
    // names. A null document skips both, yet references are still updated.
    if (document) {
        if (!oldNames.isEmpty() && !newNames.isEmpty())
            for (TClientOfDocumentsProxy* client : document->GetClients())
                client->OnDocumentRenamed(document);
        emit signalRenamedDocument(document);
    }
    // Lists of unequal length are paired up to the shorter: three old and two new names make two
    // pairs.
    const int pairs = std::min(oldNames.size(), newNames.size());
    for (const TRef<TDocument>& other : CollectDocuments({})) {
        bool answered = false;
        for (int i = 0; i < pairs; ++i)
            answered |= other->UpdateReference(document, oldNames.at(i), newNames.at(i), StageOf(i, pairs, answered));
    }
}

// The call is queued, so the caller doesn't wait for the message. Without an application the text
// is dropped.
void ShowSaveFirstMessage(const QString& name)
{
    QString text = QFile::tr("Please save the file first.");
    if (!name.isEmpty()) {
        QString quoted = name;
        if (!quoted.startsWith('"'))
            quoted.prepend('"');
        // A name that is a lone quote both starts and ends with one, so the size test adds the
        // second and the result is a pair of quotes.
        if (!quoted.endsWith('"') || quoted.size() == 1)
            quoted.append('"');
        text += QStringLiteral("\n\n") + quoted;
    }
    if (auto* application = TGuiApplication::GetInstance())
        QMetaObject::invokeMethod(application, "_TempInfoMessage", Qt::QueuedConnection, Q_ARG(QString, text),
                                  Q_ARG(int, 2000));
}
