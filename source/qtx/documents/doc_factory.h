#pragma once

#include "base/core/ref_counted.h"
#include "base/file_names/file_name.h"
#include "base/file_names/file_name_list.h"

#include <QByteArrayList>
#include <QHash>
#include <QIcon>

#include <memory>

class QObject;
class QUrl;
class QWidget;
class TDocMemento;
class TDocView;
class TDocument;
class TFileTypeFilterList;
class TTaggedInputStream;
class TTaggedOutputStream;
struct TFileNameUnion;
struct TSamplePattern;

/// Builds a filter list at run time; mode and flags are those of TDocFactory::GetFilterList.
using TFilterListBuilder = TFileTypeFilterList (*)(int mode, int flags);
using TSaveFilterListBuilder = TFileTypeFilterList (*)(int a, int b, int c);

/// Makes the save file name of a document of a kind that names its files itself.
class TDocNamingHook {
public:
    virtual ~TDocNamingHook() = default;
    virtual TFileNameUnion MakeFileNameUnion(const QVector<TFileName>& fileNames) = 0;
};

/// The boolean properties of a document kind, with their defaults. Letters stand for flags that only other parts
/// of the application read.
struct TDocKindFlags {
    bool flagA = false;
    bool multipleSelection = false; ///< Its open dialog and recent-files menu allow several files.
    bool flagB = false;
    bool initialDocumentFlag = false; ///< New documents enter their files in the recent-files history.
    bool flagC = false;               ///< Saves other than modes 2 and 3 back up with (1, 2).
    bool internalCreation = false;    ///< Set while internal documents of the kind are made.
    bool neverSaved = false;
    bool singleDocument = false;
    bool replaceSingleDocument = false;
    bool flagD = false;      ///< The file-group kind.
    bool flagE = false;      ///< Documents offer their file information box.
    bool hiddenKind = false; ///< Import-only: never offered, never matched by file type.
    bool flagF = false;
    bool flagG = false;
    bool flagH = true; ///< Files of the kind can be renamed.
    bool openFolderOnly = false;
    bool flagI = false; ///< Descriptions keep the file extension.
    bool flagJ = true;
    bool hideExtension = true;
    bool checkableTabs = false;
    bool flagK = false;
    bool keepLastOpenFolder = true;
    bool changeOpenFolderWithSave = true;
    bool resetOpenFolder = false;
    bool openFolderFollowsFileBrowser = false;
    bool keepLastSaveFolder = false;
    bool changeSaveFolderWithOpen = false;
    bool resetSaveFolder = false;
    bool saveFolderFollowsFileBrowser = false;
    bool preferAllTypesFilter = true;
    bool flagL = false; ///< The first view stores its view memento when the manager stores them.
    bool newFromTemplateFile = false;
    bool addToProject = false;
    bool flagM = false; ///< Offered for opening files.
    bool flagN = false;
    bool listedInFolderPreferences = true;
};

/// The descriptor and creator of one document kind: its identity, texts, file types, icon, folders and flags, and
/// the virtual operations that open and create its documents. One object per kind, owned by the kind's persistent
/// setting and destroyed as its concrete class; it registers itself with the document manager, which must exist
/// first. Main thread.
class TDocFactory {
public:
    /// `sortKey` may be null ("zzz").
    TDocFactory(const char* kindName, int kindId, const char* sortKey);
    TDocFactory(const TDocFactory&) = delete;
    TDocFactory& operator=(const TDocFactory&) = delete;
    /// Unregisters the factory.
    virtual ~TDocFactory();

    int GetKindId() const { return m_kindId; }
    const QByteArray& GetKindName() const { return m_kindName; }
    const QByteArray& GetSortKey() const { return m_sortKey; }

    virtual bool CanOpen(const TFileName& file);
    virtual TRef<TDocument> OpenDocument(QWidget* parent, const TFileName& file,
                                         const std::shared_ptr<TDocMemento>& memento, bool openOption, int option,
                                         bool forceNew, void* kindOptions, bool* outFlag, bool lastFlag);
    virtual TRef<TDocument> NewFromTemplateFile(QWidget* parent, const TFileName& templateFile, int openMode,
                                                bool flag);
    /// `properties` may be null: the kind then asks the user or uses its defaults.
    virtual TRef<TDocument> NewDocument(QWidget* parent, const TSamplePattern* properties, bool flag, int option);
    virtual TRef<TDocument> NewNamedDocument(QWidget* parent, const TFileName& file);
    virtual TRef<TDocument> NewDocumentForFiles(QWidget* parent, const QVector<TFileName>& files);
    virtual TFileName GetTemplateFile(const QString& templateName);
    virtual std::shared_ptr<TDocMemento> CreateMemento();
    /// False stops the opening of the group.
    virtual bool BeginOpening(int fileCount);
    virtual void EndOpening();
    virtual TDocView* CreateView(QObject* parent, TDocument* document);
    /// The id of the kind that imports this file, 0 when it is opened normally.
    virtual int GetImportKind(const TFileName& file);
    virtual TRef<TDocument> ImportDocument(QWidget* parent, const TFileName& file, int kindId);

    bool CanOpenAll(const TFileNameList& files);
    bool CanOpenAll(const QList<QUrl>& urls);
    bool MatchesFilter(const TFileName& file);
    bool MatchesFilterAll(const TFileNameList& files);
    bool MatchesFilterAll(const QList<QUrl>& urls);
    QVector<TFileName> FilterFiles(const QVector<TFileName>& files, bool existingOnly);
    TFileTypeFilterList GetFilterList(int mode, int flags);
    TFileTypeFilterList GetSaveFilterList(int a, int b, int c);
    /// Themed for the requester's class, which may be null.
    QIcon GetIcon(const QObject* requester);
    /// Empty when no default template is set or its file is gone.
    TFileName GetDefaultTemplateFile();

    // Folder memory

    TFileName GetOpenFolder() const;
    void updateOpenPathHistory(const TFileName& folder);
    void updateSavePathHistory(const TFileName& folder, bool force);
    bool LoadSettings(TTaggedInputStream& in, const char* chunkName, int index = 0);
    void SaveSettings(TTaggedOutputStream& out, const char* chunkName, int index = 0);

    // What the kind's creation function sets

    QByteArray category;
    TAString openCommandKey;
    QString displayName;
    QString styledTitle;
    QString pluralDisplayName;
    QByteArray shortName;
    QByteArray recentFilesTitle;
    QString openFilterText;
    QString saveFilterText;
    TFileNameList defaultFavouriteFolders;
    TFileNameList favouriteFolders;
    QString typeName;
    QString defaultTemplateName;
    TDocNamingHook* namingHook = nullptr;
    TFilterListBuilder openFilterBuilder = nullptr;
    TSaveFilterListBuilder saveFilterBuilder = nullptr;
    QString allTypesLabel;
    QString defaultExtension;
    const char* templateExtension = nullptr;
    const char* backupMark = "~";
    TFileName initialOpenFolder;
    TFileName lastOpenFolder;
    TFileName initialSaveFolder;
    TFileName lastSaveFolder;
    QByteArray lastUsedOpenFilter;
    QByteArray lastUsedSaveFilter;
    QByteArray iconName;
    int displayOrder = 2147483647;
    QString untitledBaseName;
    int orientation = 0;
    QByteArrayList acceptedKinds;
    QByteArrayList extraExtensions;
    int backupMethod = 1;
    int backupOption = 1;
    TDocKindFlags flags;
    QIcon icon;

private:
    int m_kindId;
    QByteArray m_kindName;
    QByteArray m_sortKey;
    QHash<const char*, QIcon> m_iconCache;
    int m_iconGeneration = -1;
};
