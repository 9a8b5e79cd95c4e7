/*
 * Registers document kinds and open documents, and turns a file name into an open document.
 * Factories are kept sorted, and that order decides which kind is asked first when several accept
 * an extension. OpenFile picks candidate kinds by extension and hands each to OpenDocument, which
 * reuses a document that is already open or has the factory load it, with a memento from a
 * companion file if that is newer. Documents are then inserted into the project where the insert
 * mode and the kind allow it. The lists of offered kinds are built on demand from the registered
 * factories, so the factories must be registered before the first query.
 */
#include "qtx/documents/doc_manager.h"

#include "qtx/project/project.h"

#include "base/core/exception.h"
#include "base/file_names/file_type_filter.h"
#include "base/files/file.h"
#include "base/streams/tagged_input_stream.h"
#include "qtx/application/gui_application.h"
#include "qtx/documents/application_calls.h"
#include "qtx/documents/companion_file.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_memento.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/document.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/windows/app_main_window.h"

#include <algorithm>

namespace {

bool FilterHoldsExtension(TDocFactory* factory, const TWString& extension)
{
    return factory->GetFilterList(1, 0).HasExtension(extension);
}

} // namespace

// m_historian is the first member, so it receives this before the other members exist; its
// constructor must not use them. A null suffix becomes an empty string.
TDocManager::TDocManager(TProject* project, const char* templateFolderSuffix)
    : m_historian(this), m_project(project), m_templateFolderSuffix(templateFolderSuffix ? templateFolderSuffix : "")
{
    // Registration by name lets Qt carry these types as arguments of queued signals and of calls
    // made by name.
    qRegisterMetaType<EDocType>("EDocType");
    qRegisterMetaType<TDocSessionId>("TDocSessionId");
    qRegisterMetaType<TFileNameList>("TFileNameList");
}

TDocManager::~TDocManager() = default;

TDocManager* TDocManager::GetInstance()
{
    auto* application = TGuiApplication::GetInstance();
    return application ? application->GetDocManager() : nullptr;
}

void TDocManager::SetPendingPlacement(std::unique_ptr<TDocViewPlacement> placement)
{
    m_pendingPlacement = std::move(placement);
}

std::unique_ptr<TDocViewPlacement> TDocManager::TakePendingPlacement()
{
    // The move leaves the member null, so a placement is handed out once and a second call returns
    // null.
    return std::move(m_pendingPlacement);
}

// The kinds

void TDocManager::RegisterFactory(TDocFactory* factory)
{
    m_factories.append(factory);
    // The stable sort keeps factories with equal keys in the order they were registered, which
    // settles who is asked first among them.
    std::stable_sort(m_factories.begin(), m_factories.end(), [](const TDocFactory* a, const TDocFactory* b) {
        return qstrcmp(a->GetSortKey(), b->GetSortKey()) < 0;
    });
    // The hashes hold one entry per key: a second factory with the same kind id or name would
    // replace the first here, while m_factories would hold both.
    m_factoriesByKind.insert(factory->GetKindId(), factory);
    m_factoriesByName.insert(factory->GetKindName(), factory);
    m_kindsByName.insert(factory->GetKindName(), factory->GetKindId());
    m_kindNames.insert(factory->GetKindId(), factory->GetKindName());
}

void TDocManager::UnregisterFactory(TDocFactory* factory)
{
    // Entries are removed by the factory's id and name, so both must still be what they were at
    // registration, and the factory must still be alive.
    m_factories.removeOne(factory);
    m_factoriesByKind.remove(factory->GetKindId());
    m_kindNames.remove(factory->GetKindId());
    m_factoriesByName.remove(factory->GetKindName());
    m_kindsByName.remove(factory->GetKindName());
    // The offered lists keep what they had, but must not keep a factory that is gone.
    m_offeredFactories.removeAll(factory);
    m_offeredFactoriesWithFileGroups.removeAll(factory);
}

const QList<TDocFactory*>& TDocManager::GetOpenableFactories(bool withFileGroups)
{
    // An empty list stands for "not built yet", so as long as no kind qualifies the search is
    // repeated on each call.
    if (m_offeredFactories.isEmpty())
        for (TDocFactory* factory : std::as_const(m_factories))
            if (factory->flags.flagM)
                m_offeredFactories.append(factory);
    if (!withFileGroups)
        return m_offeredFactories;
    if (m_offeredFactoriesWithFileGroups.isEmpty()) {
        // Starts from the plain list, so kinds offered without file groups are asked before those
        // added for flagD.
        m_offeredFactoriesWithFileGroups = m_offeredFactories;
        for (TDocFactory* factory : std::as_const(m_factories))
            if (factory->flags.flagD)
                m_offeredFactoriesWithFileGroups.append(factory);
    }
    return m_offeredFactoriesWithFileGroups;
}

int TDocManager::GetOpenableKinds()
{
    // Zero means not computed yet. Kind ids are combined as bits: ids 1 and 4 give the mask 5.
    if (m_offeredKindsMask != 0)
        return m_offeredKindsMask;
    int mask = 0;
    for (TDocFactory* factory : std::as_const(m_factories))
        if (factory->flags.flagM)
            mask |= factory->GetKindId();
    m_offeredKindsMask = mask;
    return mask;
}

const QVector<int>& TDocManager::GetOfferedKindIds()
{
    if (m_offeredKindIds.isEmpty())
        for (TDocFactory* factory : GetOpenableFactories(false))
            m_offeredKindIds.append(factory->GetKindId());
    return m_offeredKindIds;
}

TDocFactory* TDocManager::FindFactoryForFile(const TFileName& file, bool withFileGroups, TDocFactory* preferred)
{
    const TWString extension = file.GetExtension();
    // Without an extension nothing is found, not even the preferred kind.
    if (extension.IsEmpty())
        return nullptr;
    // The preferred factory only has to accept the extension; it need not be among the offered
    // ones.
    if (preferred && FilterHoldsExtension(preferred, extension))
        return preferred;
    for (TDocFactory* factory : GetOpenableFactories(withFileGroups))
        if (FilterHoldsExtension(factory, extension))
            return factory;
    return nullptr;
}

// The open documents

void TDocManager::AddDocument(TDocument* document)
{
    m_documentsById.insert(document->GetSessionId(), document);
    m_documents.append(document);
    TDocFactory* factory = document->GetFactory();
    // Only kinds that join the project get these connections; documents of other kinds are still
    // listed and announced.
    if (factory && factory->flags.addToProject) {
        connect(document, &TDocument::signalDataChanged, document, &TDocument::_DataChanged);
        connect(document, &TDocument::signalSaved, document, &TDocument::_DataChanged);
        connect(document, &TDocument::signalUpdatedChangeStatus, this, &TDocManager::_UpdatedDocumentChangeStatus);
        connect(document, &TDocument::signalDataChanged, this,
                [this, document] { emit signalModifiedDocument(*document); });
    }
    // Emitted last, so a listener already finds the document by its id and in the list.
    emit signalAddedDocument(document);
}

void TDocManager::RemoveDocument(TDocument* document)
{
    // The document leaves the hash and the list before the signal, so listeners must use the
    // reference they receive and not look it up. A second call for the same document emits
    // nothing.
    m_documentsById.remove(document->GetSessionId());
    if (m_documents.removeOne(document))
        emit signalAboutToDestroyDocument(*document);
}

TDocument* TDocManager::FindDocument(TDocFactory* kind, const QString& fileNames, bool* exact)
{
    TFileNameList names;
    names.SetFromText(TWString(fileNames));
    TDocument* candidate = nullptr;
    if (!fileNames.isEmpty()) {
        // The loop walks a shared copy, so a change to m_documents during the walk does not
        // disturb it.
        const QList<TDocument*> documents = m_documents;
        for (TDocument* document : documents) {
            if (kind && (!document->GetFactory() || document->GetFactory()->GetKindId() != kind->GetKindId()))
                continue;
            int held = 0;
            for (const TFileName& name : names)
                if (document->HasFileName(name))
                    ++held;
            // For the names a and b, a document holding both is returned at once with exact set to
            // true. One holding only a becomes the candidate, and a later partial match replaces
            // it.
            if (held == names.Count()) {
                if (exact)
                    *exact = true;
                return document;
            }
            if (held > 0)
                candidate = document;
        }
    }
    if (exact)
        *exact = false;
    return candidate;
}

TDocument* TDocManager::FindDocumentOfKind(TDocFactory* kind)
{
    // Returns the earliest constructed match. Unlike in FindDocument, kind must not be null here.
    for (TDocument* document : std::as_const(m_documents))
        if (document->GetFactory() && document->GetFactory()->GetKindId() == kind->GetKindId())
            return document;
    return nullptr;
}

void TDocManager::_UpdatedDocumentChangeStatus()
{
    // sender() is set only while a signal is being delivered; a direct call from ordinary code
    // does nothing.
    if (auto* document = qobject_cast<TDocument*>(sender()))
        emit signalDocumentUpdatedChangeStatus(document->GetSessionId());
}

void TDocManager::_Open(QString fn)
{
    TFileNameList files;
    files.Append(TFileName(fn));
    OpenFileList(nullptr, files, TDocViewPlacement::Ordinary(), 2);
}

void TDocManager::_Open(QStringList files)
{
    TFileNameList list;
    list.AppendQStringList(files);
    OpenFileList(nullptr, list, TDocViewPlacement::Ordinary(), 2);
}

// Opening one file

bool TDocManager::IsUntitledFileName(const TFileName& name, TDocFactory* factory) const
{
    const QString path = name.ToQString();
    // With the default extension "abc", "<New>.abc" counts as untitled, while "New.abc" and
    // "<New>.xyz" do not.
    return !path.isEmpty() && path.startsWith('<') && factory && path.endsWith(">." + factory->defaultExtension);
}

bool TDocManager::ReplaceSingleDocument(QWidget* parent, TDocFactory* factory)
{
    if (!factory->flags.singleDocument || !factory->flags.replaceSingleDocument)
        return true;
    TDocument* single = FindDocumentOfKind(factory);
    if (!single)
        return true;
    // The user is not asked once quitting can no longer be stopped. Otherwise any answer but
    // kDocDone keeps the old document and refuses the new one.
    if (!IsIrreversiblyQuitting() && single->QueryClose(parent, 0, false) != kDocDone)
        return false;
    if (m_project)
        m_project->RemoveDocument(single);
    return true;
}

void TDocManager::ReadCompanionMemento(TDocFactory* factory, const TFileName& file,
                                       std::shared_ptr<TDocMemento>& memento)
{
    const TFileName companion = GetCompanionFileName(*factory, file);
    if (companion.IsEmpty() || !TFile::Exists(companion))
        return;
    const QDateTime companionTime = TFile::GetModificationTime(companion);
    // On equal times the caller's memento wins; the companion must be strictly newer to be read.
    if (memento && memento->GetTime() >= companionTime)
        return;
    std::shared_ptr<TDocMemento> read = factory->CreateMemento();
    // A companion that can't be read must not stop the document from opening, so failures end in a
    // warning here instead of reaching OpenDocument's handler.
    try {
        TTaggedInputStream stream(ETaggedEncoding::Binary, companion);
        // The root name ties the companion to its kind: for a kind named "Abc" it must be
        // "MementoAbc".
        const QByteArray root = "Memento" + factory->GetKindName();
        if (!read || !stream.IsValid() || stream.RootName() != root ||
            !(read->ReadFrom(stream, "sta") || read->ReadFrom(stream, "cfg")))
            read.reset();
    } catch (const TException&) {
        qWarning().noquote() << "Can't stream from file" << companion.ToQString();
        read.reset();
    } catch (const std::exception&) {
        qWarning().noquote() << "Can't stream from file" << companion.ToQString();
        read.reset();
    }
    memento = read;
}

TRef<TDocument> TDocManager::OpenDocument(QWidget* parent, TDocFactory* factory, const TFileName& file,
                                          std::shared_ptr<TDocMemento> memento, int insertMode, bool openOption,
                                          bool forceNew, int openMode, void* kindOptions, bool* outFlag,
                                          const TDocViewPlacement& placement)
{
    Q_UNUSED(placement)
    const bool untitled = IsUntitledFileName(file, factory);
    if (!untitled && !TFile::Exists(file))
        return {};
    // A nonzero import kind ends the method here, so the lookup, the memento and the insert mode
    // play no part in an import.
    if (const int code = factory->GetImportKind(file))
        return factory->ImportDocument(parent, file, code);

    TRef<TDocument> document;
    try {
        // Tests the bits 2 and 4: open modes 2, 4 and 6 ask for a copy, 1 and 32 do not.
        const bool wantsCopy = (openMode & 6) != 0;
        // forceNew skips the lookup, except for a copy, which can be made from a document already
        // open.
        if (!forceNew || wantsCopy) {
            if (TDocument* found = FindDocument(factory, file.ToQString(), nullptr)) {
                document = found;
                if (wantsCopy)
                    return found->CreateCopyOf(parent, openMode);
                if (insertMode == 1 || insertMode == 2) {
                    // An open document without a view is offered to the project; one with a view
                    // is only brought forward, and only in mode 2.
                    if (!found->GetFirstView()) {
                        if (m_project && factory->flags.addToProject && found->CanJoinProject())
                            m_project->InsertDoc(found, insertMode, placement, true);
                    } else if (insertMode == 2) {
                        found->GetFirstView()->ActivateView(false);
                        if (auto* window = TAppMainWindow::GetInstance())
                            if (QWidget* backstage = window->GetBackstageView())
                                TSingleShotTimer::CallLater(backstage, "_Hide");
                    }
                }
                return document;
            }
        }
        // An untitled name can only mean a document that is already open, as there is no file to
        // load.
        if (untitled)
            return {};
        // Comes after the lookup, so asking again for a file that is already open does not close
        // it.
        if (!ReplaceSingleDocument(parent, factory))
            return {};
        ReadCompanionMemento(factory, file, memento);

        bool localFlag = false;
        // Binds to the caller's flag or to a local one, so the code below needs no null check.
        bool& named = outFlag ? *outFlag : localFlag;
        named = false;
        document =
            factory->OpenDocument(parent, file, memento, openOption, 0, forceNew, kindOptions, &named, openMode != 32);
        if (!document)
            return {};
        if (!wantsCopy) {
            // If the factory leaves the flag false, the name is settled here: the file name is
            // assigned only when the document has none.
            if (!named) {
                if (!document->HasFileNames())
                    document->AssignFileNames({file}, true);
                if (!document->IsNameKeptUntitled())
                    document->SetUntitledNumber(0);
            }
        } else {
            document = TRef<TDocument>(document->CreateCopyOf(parent, openMode));
        }
        if ((insertMode == 1 || insertMode == 2) && factory->flags.addToProject) {
            if (!document->CanJoinProject())
                return {};
            if (m_project)
                m_project->InsertDoc(document.get(), insertMode, placement, true);
        }
    } catch (const TException& exception) {
        // If the exception comes after document was set, for example from InsertDoc, the document
        // is still returned after the warning.
        WarnUser(exception);
    }
    return document;
}

TRef<TDocument> TDocManager::OpenFile(QWidget* parent, const TFileName& file, const TDocViewPlacement& placement,
                                      int insertMode)
{
    QString path = file.ToQString();
    // Only the first name of a joined list is used, and quotes are stripped only in this case:
    // "a.abc"|"b.abc" becomes a.abc.
    if (const int bar = path.indexOf('|'); bar >= 0) {
        path = path.left(bar);
        while (path.startsWith('"'))
            path.remove(0, 1);
        while (path.endsWith('"'))
            path.chop(1);
    }
    const TFileName name(path);
    const TWString extension = name.GetExtension();
    if (extension.IsEmpty())
        return {};
    // This is a copy, so appending the project kind leaves the cached list alone. Being last, that
    // kind is tried after the offered ones.
    QList<TDocFactory*> candidates = GetOpenableFactories(true);
    if (TDocFactory* project = GetFactory(kDocProject))
        candidates.append(project);
    for (TDocFactory* candidate : std::as_const(candidates)) {
        if (candidate->flags.hiddenKind || !FilterHoldsExtension(candidate, extension))
            continue;
        // forceNew is false and the open mode is 1, so an open document is reused and not copied.
        // An empty result moves on to the next candidate.
        if (TRef<TDocument> document =
                OpenDocument(parent, candidate, name, nullptr, insertMode, true, false, 1, nullptr, nullptr, placement))
            return document;
    }
    // Importing is the last resort and asks every registered kind, including hidden ones.
    for (TDocFactory* factory : QList<TDocFactory*>(m_factories)) {
        if (const int code = factory->GetImportKind(name))
            if (TRef<TDocument> document = factory->ImportDocument(parent, name, code))
                return document;
    }
    return {};
}
