#pragma once

#include "base/file_names/file_name.h"

#include <QDateTime>
#include <QIcon>
#include <QObject>
#include <QVector>

#include <memory>
#include <vector>

class QMenu;
class QPoint;
class TActionRegistry;
class TDocFactory;
class TDocManager;

/// The history of the documents that the user worked with: recent files (newest first, grouped by kind), favourite
/// files, and which of them are open now. It is stored in "Cache/lru.txt" of the settings folder. A member of the
/// document manager. Main thread; addRecentFile may be called on any thread and moves itself to the main thread.
class TFileHistorian : public QObject {
    Q_OBJECT

public:
    enum class EContext : int { Startup = 0, ViewingFile = 1, ClosingFile = 2 };
    Q_ENUM(EContext)

    /// One document of the history.
    struct TEntry {
        TWString fileText; ///< One path, or several joined by "|".
        QByteArray kindName;
        QByteArray groupTitle; ///< Empty for favourites.
        int kindOrder = -1;
        int position = 0;
        QDateTime closedDate;
        QDateTime savedDate;
        bool open = false;

        /// Whether the entry was saved after it was last closed.
        bool IsSavedLast() const;
    };

    /// What the recent-files windows list.
    struct TListItem {
        QString fileText;
        QDateTime date;
        QIcon icon;
        bool saved = false;
        void* fileInformation = nullptr;
    };

    explicit TFileHistorian(TDocManager* owner);
    ~TFileHistorian() override;

    void addRecentFile(const TWString& multiFileName, const QByteArray& id, const QDateTime& closingDateTime,
                       const QDateTime& savedDateTime, EContext context);
    void notifyViewedFile(const TWString& fileName, const QByteArray& id);
    static void AddRecentFolder(const TFileName& fileOrFolder, bool isFolder);

    /// How many files the menus list ("lruMax"), the history keeps ("lruMaxEx"), and how many recent folders are
    /// kept ("nRecentFolders").
    struct TLimits {
        int menuLimit = 10;
        int keepLimit = 100;
        int folderLimit = 20;
    };
    static TLimits GetLimits();
    static void SetLimits(const TLimits& limits);
    /// The recent folders, newest first.
    static QVector<TFileName> GetRecentFolders();

    void LoadHistory();
    void SaveHistory(bool silent);
    void PruneHistory(bool silent);
    void AddFavourite(const TWString& file, const QByteArray& id, const QDateTime& date, bool silent);
    /// True when every file of the entry exists; otherwise offers to remove the entry when asked to.
    bool CheckEntryFiles(const TFileName& entryFile, bool ask);
    void RemoveEntriesOfKind(bool favourites, const QVector<TListItem>& keep, int kindId);
    /// Kind id 0 answers every kind.
    QVector<TListItem> GetEntries(bool favourites, int kindId) const;
    QStringList GetRecentFileNames(bool favourites, const QByteArray& kindName, int maxCount) const;
    QString FormatEntryName(const TEntry& entry, bool flag) const;
    /// The number of file commands added. `multiMode` -1 takes the kind's multiple-selection flag.
    int FillRecentFilesMenu(TActionRegistry* registry, QMenu* menu, const QByteArray& kindName, int multiMode,
                            bool flag);
    int FillRecentFilesMenuAllKinds(TActionRegistry* registry, QMenu* menu, int kindMask, int multiMode, bool flag);
    void ShowRecentFilesMenu(QWidget* parent, const QPoint& position);
    void OpenMoreRecentFiles(TDocFactory* factory, int mode);

    bool IsModified() const { return m_modified; }
    bool IsLoaded() const { return m_loaded; }
    const std::vector<std::unique_ptr<TEntry>>& GetRecentEntries() const { return m_recent; }
    const std::vector<std::unique_ptr<TEntry>>& GetFavouriteEntries() const { return m_favourites; }
    /// The history file.
    static TFileName GetHistoryFile();

signals:
    void signalUpdatedFileHistory();
    void signalUpdatedFavouriteList();
    void signalAddRecentFile(TWString multiFileName, QByteArray id, QDateTime closingDateTime, QDateTime savedDateTime,
                             TFileHistorian::EContext context);

private:
    TDocFactory* FindFactory(const QByteArray& kindName) const;
    TListItem MakeListItem(const TEntry& entry) const;
    QAction* MakeFileCommand(QMenu* menu, const TEntry& entry, TDocFactory* factory, bool flag);
    void AddMoreCommand(QMenu* menu, TDocFactory* factory, int mode, bool full);

    std::vector<std::unique_ptr<TEntry>> m_recent;
    std::vector<std::unique_ptr<TEntry>> m_favourites;
    TDocManager* m_manager;
    bool m_modified = false;
    bool m_loaded = false;
};

Q_DECLARE_METATYPE(TFileHistorian::EContext)
