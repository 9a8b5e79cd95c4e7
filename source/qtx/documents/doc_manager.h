#pragma once

#include "base/core/ref_counted.h"
#include "base/file_names/file_name_list.h"
#include "qtx/documents/doc_types.h"
#include "qtx/documents/doc_view_placement.h"
#include "qtx/documents/file_historian.h"

#include <QHash>
#include <QObject>

#include <memory>

class QAction;
class QUrl;
class QCompleter;
class QWidget;
class TClientOfDocumentsProxy;
class TDocFactory;
class TDocMemento;
class TDocView;
class TDocument;
class TFileGroup;
class TProject;

/// The one document manager of the application: the registry of document kinds (every TDocFactory enters itself),
/// the list of open documents by session id (every TDocument enters itself), and the openings, lookups, walks and
/// closings over them. It owns neither documents nor factories, and it must outlive both. Owned by the GUI
/// application object and reached through it. Main thread.
class TDocManager : public QObject {
    Q_OBJECT

public:
    /// The filter of CollectDocuments.
    struct TCollectFilter {
        TDocFactory* kind = nullptr;
        TFileGroup* group = nullptr;
        bool needsView = false;
        bool modifiedOnly = false;
        bool includeInternal = false;
        bool viewOrClient = false;
        bool skipFileGroups = false;
        bool excludeKind = false;
        /// 0 keeps named documents only, 2 unnamed ones only, any other value both.
        int nameFilter = 1;
    };

    TDocManager(TProject* project, const char* templateFolderSuffix);
    ~TDocManager() override;

    /// The application's manager; null before it is made.
    static TDocManager* GetInstance();

    TFileHistorian& GetHistorian() { return m_historian; }
    TProject* GetProject() const { return m_project; }
    void SetProject(TProject* project) { m_project = project; }
    const TWString& GetTemplateFolderSuffix() const { return m_templateFolderSuffix; }
    QVector<QByteArray>& SaveOrder() { return m_saveOrder; }
    int GetPreferredKind() const { return m_preferredKind; }
    void SetPreferredKind(int kind) { m_preferredKind = kind; }
    /// The manager keeps the placement until the next opening of a recent entry takes it.
    void SetPendingPlacement(std::unique_ptr<TDocViewPlacement> placement);
    std::unique_ptr<TDocViewPlacement> TakePendingPlacement();
    bool IsLastOfSeveral() const { return m_lastOfSeveral; }

    // The kinds

    void RegisterFactory(TDocFactory* factory);
    void UnregisterFactory(TDocFactory* factory);
    /// Sorted by sort key.
    const QList<TDocFactory*>& GetFactories() const { return m_factories; }
    TDocFactory* GetFactory(int kindId) const { return m_factoriesByKind.value(kindId); }
    TDocFactory* GetFactory(const QByteArray& kindName) const { return m_factoriesByName.value(kindName); }
    QByteArray GetKindName(int kindId) const { return m_kindNames.value(kindId); }
    int FindKindOfTag(const QByteArray& kindName) const { return m_kindsByName.value(kindName); }
    /// Computed on first use and kept.
    const QList<TDocFactory*>& GetOpenableFactories(bool withFileGroups);
    int GetOpenableKinds();
    const QVector<int>& GetOfferedKindIds();
    TDocFactory* FindFactoryForFile(const TFileName& file, bool withFileGroups, TDocFactory* preferred);
    TDocFactory* FindFactoryForExtension(const QString& extension);
    TDocFactory* FindFactoryByTemplateExtension(const char* extension);
    /// A completer over the names of the kind's templates, owned by the parent; null for an unknown kind.
    QCompleter* CreateTemplateCompleter(QWidget* parent, const QByteArray& kindName);
    bool CanOpenFiles(const QList<QUrl>& urls);

    // The open documents

    void AddDocument(TDocument* document);
    void RemoveDocument(TDocument* document);
    /// In the order of construction.
    const QList<TDocument*>& GetDocuments() const { return m_documents; }
    TDocument* GetDocument(const TDocSessionId& id) const { return m_documentsById.value(id); }
    /// The names are separated by "|" or tabs. `exact` tells whether the document holds all of them.
    TDocument* FindDocument(TDocFactory* kind, const QString& fileNames, bool* exact = nullptr);
    TDocument* FindDocumentOfKind(TDocFactory* kind);

    // Opening

    TRef<TDocument> OpenDocument(QWidget* parent, TDocFactory* factory, const TFileName& file,
                                 std::shared_ptr<TDocMemento> memento, int insertMode, bool openOption, bool forceNew,
                                 int openMode, void* kindOptions, bool* outFlag, const TDocViewPlacement& placement);
    TRef<TDocument> OpenFile(QWidget* parent, const TFileName& file, const TDocViewPlacement& placement,
                             int insertMode);
    bool IsUntitledFileName(const TFileName& name, TDocFactory* factory) const;
    void OpenFileList(QWidget* parent, const TFileNameList& files, const TDocViewPlacement& placement, int insertMode);
    QVector<TRef<TDocument>> OpenFiles(QWidget* parent, const TFileNameList& files, TDocFactory* factory,
                                       bool noProject, bool openOption, int openMode, void* kindOptions,
                                       const TDocViewPlacement& placement);
    TRef<TDocument> OpenFileNameList(QWidget* parent, TDocFactory* factory, const TFileNameList& files,
                                     std::shared_ptr<TDocMemento> memento, int insertMode, void* kindOptions,
                                     const TDocViewPlacement& placement);
    TRef<TDocument> CreateDocument(QWidget* parent, TDocFactory* factory, int openOption, const TFileName& templateFile,
                                   bool flag, int insertMode, const TDocViewPlacement& placement);
    void OpenFilesFromClipboard();
    void OpenRecentEntry(const TFileName& entry, int kindId);
    void OpenRecentAction(QAction* action, int kindId);
    void AddToFavourites(TDocument* document);

    // Walks and queries

    void ForEachDocument(TDocFactory* kind, bool (*fn)(TDocument*, void* data), void* data, bool includeHosted);
    void ForEachDocumentUntil(TDocFactory* kind, void* data, int (*fn)(void* data, TDocument*), bool includeHosted);
    void ForEachView(TDocFactory* kind, void* data, bool (*fn)(void* data, TDocView*));
    /// Sorted by display name, letter case ignored.
    QVector<TRef<TDocument>> CollectDocuments(const TCollectFilter& filter);
    QVector<TRef<TDocument>> GetDocumentsWithView(TDocFactory* kind);
    QVector<TDocSessionId> GetSessionIds() const;
    static QVector<TDocSessionId> GetSessionIdsOf(const QVector<TRef<TDocument>>& documents);
    bool IsDocumentView(const QObject* object) const;
    bool IsAnyDocumentBeingProcessed(TFileGroup* group, bool report, int operation);
    void RefreshAllViews();
    void SetMarkedForSaving(TDocFactory* kind, bool value);
    void RemoveClientFromDocuments(TClientOfDocumentsProxy* client, TDocFactory* kind);

    // Closing, reverting, deleting and renaming

    /// False when a document refused; nothing is closed then.
    bool closeAll(QWidget* parent, TDocFactory* kind);
    bool QueryCloseGroup(TFileGroup* group);
    void CloseAllViews();
    void StoreViewMementos();
    void ResetSaveQuestions();
    void SaveAllOpenPluginPresets();
    void Revert(TDocument* document, bool silent);
    void DeleteFiles(const TFileNameList& files, bool alreadyDeleted);
    void NotifyRenamed(const QVector<TFileName>& oldNames, const QVector<TFileName>& newNames, TDocument* document);

signals:
    void signalModifiedDocument(TDocument& document);
    void signalDocumentUpdatedChangeStatus(TDocSessionId id);
    void signalAddedDocument(TDocument* document);
    void signalAboutToDestroyDocument(TDocument& document);
    void signalRenamedDocument(TDocument* document);
    void signalNewActiveView(TDocView* view);
    void signalAboutToOpenMultipleFiles(TFileNameList files);

public slots:
    void _Open(QString fn);
    void _Open(QStringList files);
    void _UpdatedDocumentChangeStatus();

private:
    /// Deals with the open document of a single-document kind before another is opened; false refuses.
    bool ReplaceSingleDocument(QWidget* parent, TDocFactory* factory);
    void ReadCompanionMemento(TDocFactory* factory, const TFileName& file, std::shared_ptr<TDocMemento>& memento);

    TFileHistorian m_historian;
    QVector<QByteArray> m_saveOrder;
    std::unique_ptr<TDocViewPlacement> m_pendingPlacement;
    int m_preferredKind = -1;
    QHash<QByteArray, TDocFactory*> m_factoriesByName;
    QHash<int, TDocFactory*> m_factoriesByKind;
    QList<TDocFactory*> m_factories;
    QHash<int, QByteArray> m_kindNames;
    QHash<QByteArray, int> m_kindsByName;
    QVector<int> m_offeredKindIds;
    QList<QByteArray> m_offeredKindNames;
    int m_offeredKindsMask = 0;
    QList<TDocFactory*> m_offeredFactories;
    QList<TDocFactory*> m_offeredFactoriesWithFileGroups;
    QHash<TDocSessionId, TDocument*> m_documentsById;
    TProject* m_project;
    QList<TDocument*> m_documents;
    TWString m_templateFolderSuffix;
    bool m_lastOfSeveral = false;
};

/// A callback for ForEachDocument that stops at the first modified document and sets *found.
bool StopAtModifiedDocument(TDocument* document, void* found);
/// The shared context object named "FileItem".
QObject* GetFileItemContext();
/// Asks, after the current event, to save the file first.
void ShowSaveFirstMessage(const QString& name);
