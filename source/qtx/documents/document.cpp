/*
 * Keeps the lifetime and the shared state of an open document and supplies the defaults that each
 * kind overrides. A document enters the manager when constructed and leaves it when destroyed. Two
 * things keep it alive, counted references and registered clients; whichever goes last leads to
 * DestroyDocument, and releases on other threads are passed to the main thread first. Changes
 * reach the views through _DataChanged and MarkActivity, which report transitions and not every
 * call. Most of the virtual operations at the end do nothing or give a neutral answer.
 */
#include "qtx/documents/document.h"

#include "base/files/file.h"
#include "base/files/file_format.h"
#include "qtx/application/gui_application.h"
#include "qtx/documents/application_calls.h"
#include "qtx/documents/client_of_documents_proxy.h"
#include "qtx/documents/dialogs/rename_dialog.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_memento.h"
#include "qtx/documents/doc_view.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/windows/app_main_window.h"

#include <QThread>

#include <algorithm>

namespace {

/// The thread that destroys documents, read once.
QThread* MainThread()
{
    // The first call fixes the answer for the whole run, so it has to come after the application
    // object exists, or from the main thread.
    static QThread* const thread =
        QCoreApplication::instance() ? QCoreApplication::instance()->thread() : QThread::currentThread();
    return thread;
}

} // namespace

TDocument::TDocument(TDocFactory* factory, const QVector<TFileName>* fileNames, const QString& untitledBaseName)
    : m_factory(factory), m_recentFiles(factory && factory->flags.initialDocumentFlag),
      m_manager(TDocManager::GetInstance()), m_creationTime(QDateTime::currentDateTime()), m_id(QUuid::createUuid())
{
    // A null pointer means an untitled document, which gets a unique name made up from the base
    // name.
    if (fileNames) {
        m_fileNames = *fileNames;
    } else {
        MakeUniqueUntitledName(untitledBaseName);
        m_noNameProposal = false;
    }
    Register();
}

// The copy is a new document: it takes over the factory, the recent-files flag and the manager,
// but gets its own id, creation time and untitled name. File names, views and clients stay with
// the source.
TDocument::TDocument(const TDocument& source)
    : QAbstractItemModel(), m_factory(source.m_factory), m_recentFiles(source.m_recentFiles),
      m_manager(source.m_manager), m_creationTime(QDateTime::currentDateTime()), m_id(QUuid::createUuid())
{
    MakeUniqueUntitledName({});
    Register();
}

void TDocument::Register()
{
    // This runs inside the constructor, when the derived part does not exist yet; virtual calls
    // that come back to the document from here reach the versions of TDocument.
    if (m_manager)
        m_manager->AddDocument(this);
}

TDocument::~TDocument()
{
    if (m_manager)
        m_manager->RemoveDocument(this);
    // Proxies that are still registered drop their pointer, so none is left pointing to a
    // destroyed document.
    for (const TClientRecord& record : std::as_const(m_clients))
        record.client->TakeDocument(this);
}

void TDocument::ReleaseReference() const
{
    // Reaching zero is not yet the end, since a registered client still keeps the document.
    if (m_references.Decrement() == 0)
        const_cast<TDocument*>(this)->ReleaseIfUnused();
}

void TDocument::ReleaseIfUnused()
{
    if (QThread::currentThread() != MainThread()) {
        // The decision is taken again on the main thread, where a reference taken meanwhile keeps the document.
        QPointer<TDocument> guard(this);
        QMetaObject::invokeMethod(
            this,
            [guard] {
                if (guard) {
                    // Taking and dropping a reference repeats the test on this thread. If nobody
                    // else holds one, the count goes 0, 1, 0 and ReleaseIfUnused runs again; if
                    // someone took one meanwhile, it goes 1, 2, 1 and the document stays.
                    const TRef<TDocument> hold(guard.data());
                }
            },
            Qt::QueuedConnection);
        return;
    }
    // With clients left, the decision passes to RemoveClient, which destroys the document when the
    // last of them goes.
    if (ReferenceCount() != 0 || !m_clients.isEmpty())
        return;
    DestroyDocument();
}

void TDocument::DestroyDocument()
{
    if (!IsIrreversiblyQuitting() && m_shownModified && m_manager)
        emit m_manager->signalDocumentUpdatedChangeStatus(TDocSessionId());
    // The signals go out before the deletion, while receivers can still use the complete object.
    emit signalAboutToBeDestroyed(this);
    delete this;
}

// Views and clients

void TDocument::AddView(TDocView* view)
{
    m_views.append(view);
}

void TDocument::RemoveView(TDocView* view)
{
    m_views.removeOne(view);
}

void TDocument::CloseFirstView()
{
    if (m_views.isEmpty())
        return;
    // The view leaves the list before it closes, so repeated calls work through the views one by
    // one. CloseView may drop the last reference and destroy this document, so nothing may follow
    // it.
    TDocView* view = m_views.takeFirst();
    view->CloseView();
}

int TDocument::FindClient(const TClientOfDocumentsProxy* client) const
{
    for (const TClientRecord& record : m_clients)
        if (record.client == client)
            return record.count;
    return 0;
}

QVector<TClientOfDocumentsProxy*> TDocument::GetClients() const
{
    QVector<TClientOfDocumentsProxy*> clients;
    for (const TClientRecord& record : m_clients)
        clients.append(record.client);
    return clients;
}

void TDocument::AddClient(TClientOfDocumentsProxy* client)
{
    // Registrations are counted per client, and the proxy hears of the document just for the first
    // one.
    for (TClientRecord& record : m_clients) {
        if (record.client == client) {
            ++record.count;
            return;
        }
    }
    m_clients.append({client, 1});
    client->InsertDocument(this);
}

void TDocument::RemoveClient(TClientOfDocumentsProxy* client, bool keep)
{
    const auto found = std::find_if(m_clients.begin(), m_clients.end(),
                                    [client](const TClientRecord& r) { return r.client == client; });
    if (found == m_clients.end())
        return;
    // This is the count before the decrement. With keep set, a client registered 3 times drops to
    // 2 and stays, and one registered once is removed; without keep it is removed whatever its
    // count.
    const int count = found->count--;
    if (keep && count != 1)
        return;
    client->TakeDocument(this);
    // The record goes before the document may be destroyed, as the destructor would otherwise call
    // TakeDocument on this client again.
    m_clients.erase(found);
    if (m_clients.isEmpty() && ReferenceCount() == 0 && m_views.isEmpty())
        DestroyDocument();
}

// Signals and slots

void TDocument::_notifyAllDataChanged()
{
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {});
}

void TDocument::_ActivateAnyView()
{
    if (m_views.isEmpty())
        return;
    m_views.first()->ActivateView(false);
    if (auto* window = TAppMainWindow::GetInstance())
        if (QWidget* backstage = window->GetBackstageView())
            TSingleShotTimer::CallLater(backstage, "_Hide");
}

void TDocument::_DataChanged()
{
    const bool modified = IsModified();
    // m_shownModified remembers what was last announced: ten edits to an unmodified document give
    // one signal, and the next one follows when it becomes unmodified again.
    if (modified == m_shownModified)
        return;
    m_shownModified = modified;
    auto* application = TGuiApplication::GetInstance();
    // While the application is still starting up, the views are not refreshed, but the signal is
    // sent all the same.
    if (!application || application->IsReady())
        UpdateClientViews(false);
    emit signalUpdatedChangeStatus();
}

// The item model

QModelIndex TDocument::index(int, int, const QModelIndex&) const
{
    return {};
}

QModelIndex TDocument::parent(const QModelIndex&) const
{
    return {};
}

int TDocument::rowCount(const QModelIndex&) const
{
    return 0;
}

int TDocument::columnCount(const QModelIndex&) const
{
    return 0;
}

QVariant TDocument::data(const QModelIndex&, int) const
{
    return {};
}

// Activities and view state

void TDocument::MarkActivity(bool end, int argument, qint64 key)
{
    // A document with a delegate keeps no activities of its own; the delegate's views are the ones
    // that get told.
    if (TDocument* delegate = m_delegateDocument.data()) {
        delegate->MarkActivity(end, argument, key);
        return;
    }
    const bool wasEmpty = m_activities.isEmpty();
    if (end)
        m_activities.remove(key);
    else
        m_activities.insert(key);
    // The views are told when the first activity starts and when the last one ends. Starting 7 and
    // 8 and then ending both calls them twice, at the start of 7 and at the last end. The loop
    // uses a copy of the list, so a view may leave it meanwhile.
    if (wasEmpty != m_activities.isEmpty())
        for (TDocView* view : QList<TDocView*>(m_views))
            view->OnActivityChanged(end, argument);
}

int TDocument::QueryViewState(int argument, int flags)
{
    if (TDocument* delegate = m_delegateDocument.data())
        return delegate->QueryViewState(argument, flags);
    // This is the answer of a view with nothing special to say, as TDocView::UpdateTaskProgress
    // computes it. The first view that differs decides: for flags 0x20 the start is 2, and views
    // answering 2 and 3 give 3.
    const int start = flags == 0 ? 0 : (flags & 0x20) ? 2 : (flags & 0x20000) ? 1 : 3;
    for (TDocView* view : QList<TDocView*>(m_views)) {
        const int answer = view->QueryViewState(argument, flags);
        if (answer != start)
            return answer;
    }
    return start;
}

// Defaults of the virtual operations

QIcon TDocument::GetIcon()
{
    return m_factory ? m_factory->GetIcon(GetFileItemContext()) : QIcon();
}

bool TDocument::IsContentEmpty()
{
    return false;
}

QDateTime TDocument::GetDate()
{
    // The first file stands for the whole document. Without an existing file the result is the
    // time when this object was made.
    if (!m_fileNames.isEmpty() && TFile::Exists(m_fileNames.first()))
        return TFile::GetModificationTime(m_fileNames.first());
    return m_creationTime;
}

std::shared_ptr<TDocMemento> TDocument::SaveState()
{
    return {};
}

bool TDocument::RestoreState(const std::shared_ptr<TDocMemento>&)
{
    return false;
}

void TDocument::NotifyKind() {}
void TDocument::ConnectView(TDocView*) {}
void TDocument::DisconnectView(TDocView*) {}

bool TDocument::PlayOrStop()
{
    return false;
}

void TDocument::StopDocumentPlayback() {}

bool TDocument::IsPlaying()
{
    return false;
}

bool TDocument::SupportsPlayback()
{
    return false;
}

bool TDocument::DefaultSaveFlag()
{
    return true;
}

void TDocument::Rename(QWidget* parent)
{
    TRenameOptions options;
    RunRenameDialog(parent, *this, options);
}

bool TDocument::ConfirmRename()
{
    return true;
}

bool TDocument::CanRename(bool)
{
    return true;
}

bool TDocument::CanRenameFile()
{
    return m_factory && m_factory->flags.flagH && !IsLocked();
}

bool TDocument::UpdateReference(TDocument*, const TFileName&, const TFileName&, int)
{
    return false;
}

bool TDocument::RemoveReference(const TFileName&, int)
{
    return false;
}

bool TDocument::WantsRecentFile(const QVector<TFileName>&)
{
    // The flag comes from the factory at construction, false without one; the default ignores the
    // names.
    return m_recentFiles;
}

TFileName TDocument::GetAlternateFileName()
{
    return {};
}

bool TDocument::IsModified() const
{
    return m_modified;
}

bool TDocument::CanJoinProject()
{
    return true;
}

bool TDocument::ReferencesDocument(TDocument*)
{
    return false;
}

void TDocument::ApplyChange(const QVariant&) {}

TRef<TDocument> TDocument::CreateCopyOf(QWidget*, int)
{
    // An empty reference means that no copy was made, so callers have to test the result.
    return {};
}

TRef<TDocument> TDocument::CreateCopy(int)
{
    return {};
}

bool TDocument::CanSave(bool)
{
    return true;
}

void TDocument::DiscardChanges() {}
void TDocument::AfterSaveHook(bool) {}

std::shared_ptr<TAbstractContextData> TDocument::CreateNamingContext()
{
    return {};
}

bool TDocument::IsLocked() const
{
    return false;
}

TRef<TDocument> TDocument::CreateTemplateDocument(QWidget*, QString&, bool*)
{
    return {};
}

void TDocument::AfterTemplateSaved() {}

bool TDocument::IsInternal() const
{
    // A document without a factory counts as not internal, and in the same way IsNeverSaved
    // answers false for it.
    return m_factory && m_factory->flags.internalCreation;
}

bool TDocument::IsNeverSaved() const
{
    return m_factory && m_factory->flags.neverSaved;
}

void TDocument::SetKindFlag(bool flag)
{
    m_kindFlag = flag;
}

void TDocument::CollectProtectedFiles(TFileNameList&) {}
void TDocument::StopUsing() {}

void TDocument::SetWorkspaceMark(bool mark)
{
    m_workspaceMark = mark;
}

// TDocView::CloseView calls these two hooks: the first while the view is still in the list, the
// second after the last view has left it but before that view is deleted.
void TDocument::OnViewClosing(TDocView*) {}
void TDocument::OnLastViewClosed() {}

bool TDocument::doc_streamDataOut(QWidget*, QWidget*, const TFileName&, const TSaveRequest&, bool&,
                                  const std::shared_ptr<TAbstractFileFormat>&, bool, bool)
{
    // The flag is shared by all documents, so the warning is logged for the first call of the run
    // alone.
    static bool warned = false;
    if (!warned) {
        warned = true;
        qWarning("doc_streamDataOut (584)");
    }
    return true;
}
