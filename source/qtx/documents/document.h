#pragma once

#include "base/core/ref_counted.h"
#include "base/file_names/file_name.h"
#include "qtx/application/controllable_parameter_proxy.h"
#include "qtx/documents/doc_types.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QIcon>
#include <QPointer>
#include <QSet>

#include <atomic>
#include <memory>

class TAbstractContextData;
class TAbstractFileFormat;
class TClientOfDocumentsProxy;
class TDocFactory;
class TDocManager;
class TDocMemento;
class TDocView;
class TFileNameList;
class TFileSelector;
class TFileTypeFilterList;
struct TFileNameUnion;

/// What a save is for: a mode (ESaveMode) and a note that the dialog shows after its title.
struct TSaveRequest {
    enum ESaveMode : int {
        kSaveInPlace = 1,
        kSaveNew = 2,
        kSaveRequired = 3, ///< An untitled document must be saved before an operation.
        kSaveCopy = 4,     ///< Writes a copy; the document keeps its names.
        kSaveNoBackup = 5,
        kSaveExport = 6,
        kSaveRefresh = 7,
        kSaveTemplate = 8,
    };

    int mode = kSaveNew;
    QString note;
};

/// How the file layer backs up a file that a save overwrites: method 1 makes no backup; 0 as method means "choose".
struct TBackupMethod {
    int method = 1;
    int option = 1;

    bool operator==(const TBackupMethod&) const = default;
};

/// The base of every kind of document. A document is an item model, so that views can bind to it, and it is shared
/// through counted references (TRef<TDocument>): the manager, the views, the factories and the project hold plain
/// pointers and never keep it alive. It is destroyed on the main thread once no counted reference and no client are
/// left (see ReleaseIfUnused and RemoveClient).
///
/// Main thread, except AddReference, ReleaseReference, ReleaseIfUnused and the processing holds, which any thread may
/// use. Commands answer an EDocResult; queries answer true or false.
class TDocument : public QAbstractItemModel, public TAbstractControllableParameterProxy {
    Q_OBJECT

public:
    /// Display-name flags.
    enum EDisplayNameFlag : int { kKeepExtension = 1, kModifiedMark = 4, kBaseNameIfUntitled = 8 };
    /// Description flags.
    enum EDescriptionFlag : int {
        kDescKeepExtension = 1,
        kDescExtensionByKind = 2,
        kDescFullPath = 4,
        kDescFolderInParentheses = 8,
        kDescQuotedUntitled = 0x10,
        kDescModifiedMark = 0x20,
    };
    /// The operations of CheckNotBeingProcessed.
    enum EProcessingOperation : int { kOperationModify = 1, kOperationClose = 2 };
    /// The forms of CopyNamesToClipboard.
    enum ENameForm : int { kFormPath = 0, kFormFolder = 1, kFormName = 2, kFormBaseName = 3, kFormExtension = 4 };

    /// The files are taken as they are; without them the document is untitled and named after the base name (the
    /// factory's base name when it is empty). Registers the document with the manager.
    TDocument(TDocFactory* factory, const QVector<TFileName>* fileNames, const QString& untitledBaseName);
    /// A new untitled document of the same kind as the source.
    explicit TDocument(const TDocument& source);
    ~TDocument() override;

    // The counted lifetime

    void AddReference() const noexcept { m_references.Increment(); }
    /// Drops a reference; the holder whose release brings the count to 0 runs the release rule. Any thread.
    void ReleaseReference() const;
    int ReferenceCount() const noexcept { return m_references.Value(); }
    /// On the main thread destroys the document when no reference and no client remain; on another thread asks the
    /// main thread to decide. Any thread.
    void ReleaseIfUnused();

    // Identity and members

    TDocFactory* GetFactory() const { return m_factory; }
    TDocManager* GetManager() const { return m_manager; }
    const QUuid& GetId() const { return m_id; }
    TDocSessionId GetSessionId() const { return m_id; }
    const QVector<TFileName>& GetFileNames() const { return m_fileNames; }
    bool HasFileNames() const { return !m_fileNames.isEmpty(); }
    /// True without file names, and while the name is kept untitled.
    bool IsUntitled() const { return m_fileNames.isEmpty() || m_nameKeptUntitled; }
    const QString& GetUntitledName() const { return m_untitledName; }
    const QString& GetUntitledBaseName() const { return m_untitledBaseName; }
    int GetUntitledNumber() const { return m_untitledNumber; }
    void SetUntitledNumber(int number) { m_untitledNumber = number; }
    const QDateTime& GetCreationTime() const { return m_creationTime; }
    const QList<TDocView*>& GetViews() const { return m_views; }
    TDocView* GetFirstView() const { return m_views.isEmpty() ? nullptr : m_views.first(); }
    int GetClientCount() const { return m_clients.size(); }
    int GetProcessingCount() const { return m_processingCount.load(); }

    TDocument* GetHostDocument() const { return m_hostDocument.data(); }
    void SetHostDocument(TDocument* host) { m_hostDocument = host; }
    TDocument* GetDelegateDocument() const { return m_delegateDocument.data(); }
    void SetDelegateDocument(TDocument* document) { m_delegateDocument = document; }
    TDocument* GetAssociatedDocument() const { return m_associatedDocument.data(); }
    void SetAssociatedDocument(TDocument* document) { m_associatedDocument = document; }

    bool GetSaveQuestion() const { return m_saveQuestion; }
    void SetSaveQuestion(bool ask) { m_saveQuestion = ask; }
    bool GetRecentFilesFlag() const { return m_recentFiles; }
    void SetRecentFilesFlag(bool on) { m_recentFiles = on; }
    bool IsFilePresent() const { return m_filePresent; }
    void SetFilePresent(bool present) { m_filePresent = present; }
    bool IsNameKeptUntitled() const { return m_nameKeptUntitled; }
    void SetNameKeptUntitled(bool kept) { m_nameKeptUntitled = kept; }
    bool GetNoNameProposal() const { return m_noNameProposal; }
    void SetNoNameProposal(bool on) { m_noNameProposal = on; }
    bool IsMarkedForSaving() const { return m_markedForSaving; }
    void SetMarkedForSaving(bool marked) { m_markedForSaving = marked; }
    bool IsBeingReverted() const { return m_beingReverted; }
    void SetBeingReverted(bool reverted) { m_beingReverted = reverted; }
    bool GetKindFlag() const { return m_kindFlag; }
    /// Whether the file pages of the backstage serve the document; true unless its kind turns it off.
    bool HasFileOperations() const { return m_fileOperations; }
    void SetFileOperations(bool on) { m_fileOperations = on; }
    bool GetWorkspaceMark() const { return m_workspaceMark; }
    void SetModifiedFlag(bool modified) { m_modified = modified; }
    bool GetShownModifiedState() const { return m_shownModified; }
    /// Raised by kinds around internal loading; while it is not 0 the document refuses to close.
    void RaiseBusy() { ++m_busyCount; }
    void LowerBusy() { --m_busyCount; }
    int GetBusyCount() const { return m_busyCount; }
    qint64 GetBackupTime() const { return m_backupTime; }
    void SetBackupTime(qint64 ms) { m_backupTime = ms; }
    qint64 GetSpareWord(int index) const { return m_spareWords[index]; }
    void SetSpareWord(int index, qint64 value) { m_spareWords[index] = value; }
    const QSet<qint64>& GetActivities() const { return m_activities; }

    // Views and clients

    /// Called by the view base when a view is made and when it closes.
    void AddView(TDocView* view);
    void RemoveView(TDocView* view);
    /// Takes the first view out of the list and closes it.
    void CloseFirstView();
    /// The record's count, or 0 when the client is not registered.
    int FindClient(const TClientOfDocumentsProxy* client) const;
    void AddClient(TClientOfDocumentsProxy* client);
    /// Lowers the client's count; with `keep` a client with further registrations stays. The document is destroyed
    /// when then nothing holds it.
    void RemoveClient(TClientOfDocumentsProxy* client, bool keep);
    QVector<TClientOfDocumentsProxy*> GetClients() const;

    // Names and titles

    /// Gives the document the lowest untitled number that no other document of its naming group uses.
    void MakeUniqueUntitledName(const QString& baseName);
    /// "[text]", or empty for an empty text.
    static QString BracketedText(const QString& text);
    /// Any output may be null. `flags` go to GetDisplayName.
    void ComposeTitles(QString* shortTitle, QString* name, QString* longTitle, int* status, int flags) const;
    TFileName GetFolder() const;
    TFileName GetFolderOrAlternate() const;
    /// For an untitled document, the pseudo name that addresses it: "<id>.ext".
    TFileName GetFileNameAt(int index) const;
    TAString GetFirstExtension() const;
    void AssignFileNames(const QVector<TFileName>& names, bool present);
    void AssignFileNameList(const TFileNameList& names, bool present);
    void SetFirstFileName(const TWString& path);
    TFileNameUnion GetFileNameUnion() const;
    void CopyNamesToClipboard(int form) const;
    void RevealFile() const;
    TWString GetRenameExtensionsText(bool flag) const;
    /// Refreshes the titles of the views, and of the host documents' views. A conditional call does nothing while
    /// the application starts or builds a layout.
    void UpdateClientViews(bool conditional);

    // Processing

    /// True when a processing hold exists; then reports it when asked to. The caller must not go on.
    virtual bool CheckNotBeingProcessed(bool report, int operation);

    // Saving

    bool SaveToFile(QWidget* parent, QWidget* window, const std::shared_ptr<TAbstractFileFormat>& format,
                    const TFileName& fileName, const TSaveRequest& request, std::unique_ptr<QObject>* result,
                    TBackupMethod backup, bool writerFlag1, bool writerFlag2);
    int FinishSaveAs(QWidget* parent, bool writerFlag, const TSaveRequest& request,
                     const std::shared_ptr<TAbstractFileFormat>& format,
                     const std::shared_ptr<TAbstractFileFormat>& extraFormat, TFileName* nameOut,
                     TFileSelector& selector, bool dialogSkipped);
    /// The outputs may be null.
    void PrepareSaveDialog(QWidget* parent, TFileSelector& selector, TSaveRequest& request,
                           const std::shared_ptr<TAbstractFileFormat>& format,
                           const std::shared_ptr<TAbstractFileFormat>& extraFormat, QString* extension, bool* options,
                           std::shared_ptr<TAbstractFileFormat>* chosenFormat, bool* untitled);
    bool EnsureSavedFile(QWidget* parent, const QString& question);
    static int SaveDocuments(QWidget* parent, const QVector<TRef<TDocument>>& documents, bool flagA, bool flagB);
    static void ShowNameInUse();
    /// Enters the files in the recent-files history when the document's window closes.
    void RememberClosedFile();

    // Files

    bool CheckFileSaved(bool report);
    bool RenameFile(const TFileName& newName, int index, QVector<TFileName>* replaced);

    // Virtual operations

    virtual void DestroyDocument();
    virtual QIcon GetIcon();
    virtual bool IsContentEmpty();
    virtual QDateTime GetDate();
    virtual std::shared_ptr<TDocMemento> SaveState();
    virtual bool RestoreState(const std::shared_ptr<TDocMemento>& state);
    virtual void NotifyKind();
    virtual void ConnectView(TDocView* view);
    virtual void DisconnectView(TDocView* view);
    virtual bool PlayOrStop();
    virtual void StopDocumentPlayback();
    virtual bool IsPlaying();
    virtual bool SupportsPlayback();
    virtual bool DefaultSaveFlag();
    virtual void Rename(QWidget* parent);
    virtual void DeleteFile(bool alreadyDeleted);
    virtual bool doc_doRenameAs(const TFileName& newName, QVector<TFileName>* oldNames, QVector<TFileName>* newNames,
                                int index);
    virtual bool CheckRenameTarget(const TFileName& name, TFileName* existing);
    virtual bool ConfirmRename();
    virtual bool CanRename(bool report);
    virtual bool CanRenameFile();
    virtual bool UpdateReference(TDocument* renamed, const TFileName& oldName, const TFileName& newName, int stage);
    virtual bool PrepareDeletion(bool report, TFileNameList* files);
    virtual bool RemoveReference(const TFileName& file, int stage);
    virtual bool WantsRecentFile(const QVector<TFileName>& names);
    virtual int QueryViewState(int argument, int flags);
    virtual TFileName GetAlternateFileName();
    virtual bool HasFileName(const TFileName& name) const;
    virtual QString GetDescription(int flags, TFileName* folder) const;
    virtual QString GetTitleSuffix() const;
    virtual int GetTabStatus(int status, bool flag) const;
    virtual QString GetDisplayName(int flags) const;
    virtual bool IsModified() const;
    virtual bool CanJoinProject();
    virtual bool ReferencesDocument(TDocument* document);
    virtual void ApplyChange(const QVariant& change);
    virtual QString GetSaveQuestion(int flags);
    virtual TRef<TDocument> CreateCopyOf(QWidget* parent, int openMode);
    virtual TRef<TDocument> CreateCopy(int mode);
    virtual bool CanSave(bool report);
    virtual int Save(QWidget* parent, const QString& note, bool copy, bool writerFlag1, bool writerFlag2);
    virtual void DiscardChanges();
    virtual void AfterSaveHook(bool namesUnchanged);
    virtual void ShowFileInformation(QWidget* parent);
    virtual bool CheckSaveTarget(const TFileName& fileName, QWidget* window, TBackupMethod backup, bool namesDiffer);
    virtual int SaveAs(QWidget* parent, bool writerFlag, const TSaveRequest& request,
                       const std::shared_ptr<TAbstractFileFormat>& format,
                       const std::shared_ptr<TAbstractFileFormat>& extraFormat, TFileName* nameOut);
    /// Asks for the name, and may change the request's mode (a copy) and the selector's chosen format.
    virtual bool SelectNameAndFormat(TFileSelector& selector, const QString& extension, TSaveRequest& request,
                                     bool options, const std::shared_ptr<TAbstractFileFormat>& extraFormat,
                                     const QByteArray& dialogKey);
    virtual bool AdjustFileName(TFileName& fileName, const std::shared_ptr<TAbstractFileFormat>& format);
    virtual std::shared_ptr<TAbstractContextData> CreateNamingContext();
    virtual bool SaveAsTemplate(QWidget* parent, const QString* name);
    virtual bool IsLocked() const;
    /// The document that a template is saved from; the kind may ask for the name, which it then writes back.
    virtual TRef<TDocument> CreateTemplateDocument(QWidget* parent, QString& name, bool* asTemplate);
    virtual void AfterTemplateSaved();
    virtual bool GetRenameExtensions(QList<QByteArray>& extensions, bool flag) const;
    virtual void Revert(bool silent);
    /// 0 when the document may close, 2 when it refuses, 4 when the user cancelled.
    virtual int QueryClose(QWidget* parent, int flags, bool skip);
    virtual std::shared_ptr<TAbstractFileFormat> GetDefaultFileFormat(const TSaveRequest& request, bool flag);
    virtual bool GetFileNamesForUse(TFileNameList& names, bool flag, bool report);
    virtual void MarkActivity(bool end, int argument, qint64 key);
    virtual bool IsInternal() const;
    virtual bool IsNeverSaved() const;
    virtual void SetKindFlag(bool flag);
    virtual void AfterSave(const TSaveRequest& request, QWidget* window, const QVector<TFileName>& newNames,
                           const QVector<TFileName>& oldNames, const QString& oldDisplayName,
                           std::unique_ptr<QObject>* result);
    virtual bool SetFileNames(const QVector<TFileName>& names);
    virtual bool FileNamesDiffer(const QVector<TFileName>& names) const;
    virtual QString ProposeSaveName(const TSaveRequest& request, const TFileTypeFilterList& filters,
                                    const std::shared_ptr<TAbstractFileFormat>& format);
    virtual QString GetFileInformation(bool flag);
    virtual void CollectProtectedFiles(TFileNameList& files);
    virtual void StopUsing();
    virtual void ResetUntitledState();
    /// Writes the data. A writer that finishes on another thread clears `completed` and calls AfterSave itself.
    virtual bool doc_streamDataOut(QWidget* parent, QWidget* window, const TFileName& fileName,
                                   const TSaveRequest& request, bool& completed,
                                   const std::shared_ptr<TAbstractFileFormat>& format, bool writerFlag1,
                                   bool writerFlag2);
    /// A new view clears the mark; the workspace sets it for every document with views.
    virtual void SetWorkspaceMark(bool mark);
    virtual void OnViewClosing(TDocView* view);
    virtual void OnLastViewClosed();

    // The item model: no rows in the base.

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

signals:
    void signalAboutToBeDestroyed(const TDocument* document);
    void signalSaved();
    void signalNewFileName();
    void signalDataChanged();
    void signalUpdatedChangeStatus();
    /// Asks the item views to select a row; without flags, to clear the selection and select it.
    void signalDesiredCurrentIndex(const QModelIndex& index,
                                   QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect);
    void signalAboutToSave();
    void signalLockedDocument(bool locked);

public slots:
    void _notifyAllDataChanged();
    void _ActivateAnyView();
    void _DataChanged();

private:
    friend class TDocProcessingRef;

    void Register();
    /// Whether the untitled number is used by another document of the same naming group.
    bool UntitledNumberTaken(int number) const;
    void ClearModifiedState();

    mutable TAtomicReferenceCounter m_references;
    TDocFactory* m_factory = nullptr;
    QPointer<TDocument> m_delegateDocument;
    QPointer<TDocument> m_associatedDocument;
    bool m_recentFiles = false;
    QVector<TFileName> m_fileNames;
    bool m_saveQuestion = true;
    QPointer<TDocument> m_hostDocument;
    qint64 m_spareWords[2] = {0, 0};
    QString m_spareText;
    TDocManager* m_manager = nullptr;
    qint64 m_backupTime = 0;
    std::atomic<int> m_processingCount = 0;
    int m_busyCount = 0;
    TFileName m_spareFileName;
    QDateTime m_creationTime;
    QSet<qint64> m_activities;
    bool m_noNameProposal = false;
    bool m_kindFlag = false;
    bool m_fileOperations = true;
    bool m_workspaceMark = false;
    int m_untitledNumber = 0;
    QString m_untitledBaseName;
    QString m_untitledName;
    bool m_markedForSaving = false;
    bool m_filePresent = true;
    bool m_modified = false;
    bool m_shownModified = false;
    bool m_beingReverted = false;
    bool m_nameKeptUntitled = false;
    QUuid m_id;
    QList<TDocView*> m_views;

    struct TClientRecord {
        TClientOfDocumentsProxy* client;
        int count;
    };
    QVector<TClientRecord> m_clients;
};
