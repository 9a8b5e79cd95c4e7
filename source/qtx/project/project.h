#pragma once

#include "base/core/ref_counted.h"
#include "base/file_names/file_name_union.h"
#include "qtx/docking/dock_site_layout.h"
#include "qtx/documents/doc_view_placement.h"
#include "qtx/views/models/item_models.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <vector>

class QItemSelectionModel;
class QWidget;
class TDocument;
class TDocView;
class TTabGroup;
class TTaggedInputStream;
class TTaggedOutputStream;

using TFileGroupId = QUuid;
using TFileItemId = QUuid;
/// Whether an activation gives the keyboard focus to the activated view.
using BTakeFocus = bool;

/// One open document as a member of a file group. Owned by its file group.
struct TFileItem {
    /// The cells of the item's row in the project tree.
    class TModelItem;
    class TStatusItem;

    TFileItemId key;
    TFileGroupId groupKey;
    QUuid documentId;
    int docType = 0; ///< The kind id of the document's factory.
    int tabState = 0;
    /// The files of the document, also while it is not open.
    TFileNameUnion fileNames;
    /// Kept with the item for the edit area, which receives it with the file's tab.
    int32_t tcoValue = 0;
    /// The item leaves the project when its view closes.
    bool temporary = false;
    /// Open in the edit area.
    bool inTab = false;
    /// Only such items are written with their group.
    bool storable = true;

    /// The document, when it is still open.
    TDocument* Document() const;
    bool HasOpenDocument() const { return Document() != nullptr; }
    /// The files of one document, all in the folder of the first.
    void SetFiles(const QVector<TFileName>& files);
    QString Caption() const;
    QString ToolTip() const;
    /// The document's name when it is open, else the file names without folder and extension, " | " between them.
    QString GetDisplayName() const;
};

class TFileGroup;

/// Which file items a query of the project accepts.
struct TFileItemFilter {
    /// Kind names of document factories; empty accepts every kind.
    QSet<QByteArray> kinds;
    /// The only group to search; null searches every group.
    TFileGroupId fileGroup;
    /// Only items whose document is open and modified.
    bool onlyModified = false;
    bool withOpen = true;
    bool withClosed = true;
};

/// A file item of a group, with a check mark for the lists that offer files to choose.
struct TFileEntry {
    TFileItemId fileItem;
    bool checked = false;
};

/// A file group and some of its items.
struct TFileGroupEntry {
    TFileGroupId fileGroup;
    QList<TFileEntry> files;
};

/// Reads an old master project into the group: its file nodes become items, and the group is named after the file.
/// False when the file is not such a project.
bool ImportOldMasterProject(const TFileName& file, TFileGroup& group);

/// A set of open files with its own arrangement of file tab groups. Owned by the project.
class TFileGroup {
public:
    /// The cell of the group's row in the project tree.
    class TModelItem;

    explicit TFileGroup(const TFileGroupId& key) : m_key(key) {}

    const TFileGroupId& Key() const { return m_key; }
    void SetKey(const TFileGroupId& key);
    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    /// The arrangement of the group's dock site, stored whenever the edit area leaves the group.
    TDockSiteLayout& Layout() { return m_layout; }
    const TFileItemId& CurrentItem() const { return m_currentItem; }
    void SetCurrentItem(const TFileItemId& key) { m_currentItem = key; }
    /// How the tab groups of a new group are arranged; the edit area sets it to 0 once it has used it.
    int InitialKind() const { return m_initialKind; }
    void SetInitialKind(int kind) { m_initialKind = kind; }

    const std::vector<std::unique_ptr<TFileItem>>& Items() const { return m_items; }
    TFileItem* FindItem(const TFileItemId& key) const;
    TFileItem* FindFileItemOfDocument(const QUuid& documentId) const;
    TFileItem* AddItem(TDocument* document);
    /// The item leaves the group and is deleted.
    void RemoveItem(const TFileItemId& key);
    bool HasModifiedFiles() const;
    /// The open documents of the items, in item order.
    QList<TDocument*> OpenDocuments() const;

    /// The group's values as one chunk; file names are also stored relative to the base folder, when there is one.
    void WriteContents(TTaggedOutputStream& stream, const TFileName* baseFolder, const char* chunkName,
                       int index = 0) const;
    /// False when the chunk is missing. Items of an unknown kind or without files are dropped.
    bool ReadContents(TTaggedInputStream& stream, const TFileName* baseFolder, const char* chunkName, int index = 0);

    /// The group file it is linked to; empty for a group that lives inside the project file.
    const TFileName& FileName() const { return m_fileName; }
    void SetFileName(const TFileName& file) { m_fileName = file; }
    /// The whole group as a tagged document with the contents in "sta". False when it could not be written.
    bool WriteToFile(const TFileName& file, const char* rootName = kFileGroupRoot,
                     const TFileName* baseFolder = nullptr) const;
    /// Reads a group file ("sta", or "cfg" in old file lists) and links the group to it. False for a missing,
    /// damaged or foreign file; the group may then be half-read and is to be thrown away.
    bool ReadFromFile(const TFileName& file);
    /// Every file of every item as one full path a line, UTF-8 with a byte-order mark. The file gets the extension
    /// "txt".
    bool ExportText(TFileName& file) const;
    /// Appends an item that was built aside; gives it a new id when it has none.
    void AppendItem(std::unique_ptr<TFileItem> item);
    /// Before the group leaves the project: with `ask`, the user agrees to the removal (an empty group of a project
    /// with one group asks nothing), then saves the modified files he selects. False when he cancelled.
    bool AskAndCloseFiles(bool ask);
    /// The items that are open in the edit area, or those that are not.
    QList<TFileItem*> OpenFileItems() const;
    QList<TFileItem*> ClosedFileItems() const;

    static constexpr char kFileGroupRoot[] = "SFileGroup";

private:
    TFileGroupId m_key;
    QString m_name;
    TFileName m_fileName;
    TDockSiteLayout m_layout;
    TFileItemId m_currentItem;
    int m_initialKind = 0;
    std::vector<std::unique_ptr<TFileItem>> m_items;
};

/// The open files of the application in file groups, one of which is active. It tells the edit area through its
/// signals which items were inserted, activated and closed; the edit area shows them as tabs. It is also the item
/// model of the project window: one row a group, below it the group's files, in folders per document kind in display
/// mode 1. The rows are built anew after each change of the groups and their items. Owned by the GUI application.
/// Main thread.
class TProject : public TStandardItemModel {
    Q_OBJECT

public:
    /// The kinds of the model's cells.
    enum ECellType : int {
        kVoidCell = 1001,
        kGroupCell = 1002,
        kFolderCell = 1003,
        kFileCell = 1004,
        kOpenCell = 1005,
        kPermanentCell = 1006,
        kModifiedCell = 1007,
    };
    enum EColumn : int { kNameColumn, kOpenColumn, kPermanentColumn, kModifiedColumn, kColumnCount };
    /// True on file name cells, and on check-box cells.
    static constexpr int kFileNameRole = 265;
    static constexpr int kCheckBoxRole = 270;

    explicit TProject(QObject* parent = nullptr);
    ~TProject() override;

    /// The application's project, or null.
    static TProject* GetInstance();

    /// Opens the project with one empty file group, which becomes active.
    void OpenDefault();
    bool IsOpen() const { return m_open; }
    /// Above 0 while a project is being loaded; tabs then create no views.
    int LoadCounter() const { return m_loadCounter; }
    QString DisplayName() const { return m_displayName; }
    /// False for the default project.
    bool IsRealProject() const;

    /// "Cache/DefProject.spr" in the active settings folder.
    static TFileName GetDefaultProjectFile();
    const TFileName& GetProjectFile() const { return m_projectFile; }
    bool IsLoaded() const { return m_loaded; }
    bool IsModified() const { return m_modified; }
    /// Marks the project for writing and schedules the save.
    void SetModified();
    /// 1 shows the file items in folders per document kind, 0 in one list.
    int GetDisplayMode() const { return m_displayMode; }

    /// Reads the project file, or the current or default one when it does not exist; `empty` starts with one empty
    /// group. Does nothing while a project is loaded. A file that cannot be read is never written over afterwards.
    void LoadFromFile(const TFileName& file, bool asDefault, bool empty);
    /// False when the file could not be written; the project then stays modified.
    bool SaveAs(const TFileName& file, bool remember);
    /// Under the project file when it exists, else the default project file.
    void SaveProject();
    /// Replaces the project by the file's content, after the user has agreed and saved what he wants.
    bool Load(const TFileName& file, bool asDefault);
    /// Replaces the project by one with `count` new empty file groups.
    bool Create(int count);
    /// Keeps the file for the next start.
    void RememberProjectFile(const TFileName& file);
    /// " - " and the project file's base name; empty for the default project.
    QString GetTitleSuffix() const;
    /// At quit: saves the project and releases its groups.
    void EndProject();
    bool IsQuitting() const { return m_quitting; }

    /// While id remapping is on, each id read is replaced by a new one, the same new one for the same old one.
    QUuid MapId(const QUuid& id);
    void SetIdRemappingMode(int mode);
    int IdRemappingMode() const { return m_idRemappingMode; }

    const std::vector<std::unique_ptr<TFileGroup>>& FileGroups() const { return m_groups; }
    TFileGroup* FindFileGroup(const TFileGroupId& key) const;
    int IndexOfFileGroup(const TFileGroupId& key) const;
    const TFileGroupId& ActiveFileGroupKey() const { return m_activeGroup; }
    /// The group that was active before the active one, skipping groups that are gone, which leave the history;
    /// null when there is none.
    TFileGroupId PreviousFileGroupKey();
    TFileGroup* ActiveFileGroup() const { return FindFileGroup(m_activeGroup); }

    /// Creates a file group with the initial arrangement kind, adds it and makes it active.
    TFileGroup* NewFileGroup(int kind, const TFileGroupId& key, bool activate = true);
    /// Adds a group that was read aside, with a new key when its key is taken; active with `activate`.
    TFileGroup* AddFileGroup(std::unique_ptr<TFileGroup> group, bool activate);
    void ActivateFileGroup(const TFileGroupId& key);
    void ActivateFileGroupAt(int index);
    /// After the user agreed and saved what he wants, the group goes; the only group is emptied and renewed with a
    /// new key and a default name instead, and an empty only group stays as it is.
    void CloseFileGroup(TFileGroup* group);
    /// Closes the group's items without asking. Mode 1 removes the group while there are others; mode 2, and mode 1
    /// for the only group, keeps it emptied under a new key.
    void RemoveFileGroup(const TFileGroupId& key, int mode);
    /// Every group but `keep` goes, once the user has saved what he wants of their files. The project is saved.
    void CloseOtherFileGroups(TFileGroup* keep);
    /// The temporary items of the group become part of the project.
    void MakeFileGroupItemsPermanent(const TFileGroupId& key);
    /// Activates the first item whose document kind has the name, in the active group first, then unless
    /// `activeGroupOnly` in the others in order. False when there is none.
    bool ActivateFileItemOfKind(const QByteArray& kindName, bool activeGroupOnly);
    bool ActivateFileItemOfKindInGroup(const QByteArray& kindName, TFileGroup* group);
    /// The item when it belongs to the active group (or there is no active group), else the active group's current
    /// item, chosen anew when it has none.
    void ActivateFileItemOrCurrent(const TFileItemId& key, bool force);
    /// The active group's current item, or the fallback when there is none.
    void ActivateCurrentFileItem(const TFileItemId& fallback);
    /// The current item of the active group; null when there is none.
    TFileItem* GetActiveFileItem() const;
    /// A group to receive a rendered file of the kind; always null, so that such a file opens in a new group.
    TFileGroupId FindFileGroupForKind(int kind) const;
    /// The item of a document that is reverted to its saved version closes with its view.
    void CloseFileItemOfReplacedDocument(TDocument* document);

    /// In the group, or in any group when the group key is null; null for a null key.
    TFileItem* FindFileItem(const TFileItemId& item, const TFileGroupId& group = {}) const;
    /// The first item of the document in project order.
    TFileItem* FindFileItemOfDocument(const QUuid& documentId) const;

    /// Adds the document to the placement's file group (the active one for any other kind) unless it is in it, and
    /// announces the item. With `activate` the tab becomes current.
    TFileItem* InsertDoc(TDocument* document, int insertMode, const TDocViewPlacement& placement, bool activate);
    /// Opens an insertion batch, or nests one; the outermost batch's permanence and placement hold inside it.
    void beginInsertFileItems(int visibility, const TDocViewPlacement& placement);
    /// Closes one level; closing the outermost one activates the items to show once the current event is handled.
    void endInsertFileItems(const QVector<TFileItemId>& itemsToShow, const QList<TRef<TDocument>>& documents);
    /// Inside a batch: an item of the files in the batch's group, added as a closed entry. A file that some group
    /// already holds gives that item's id and sets `existed`; a file of no known kind gives a null id.
    TFileItemId InsertFileItemFromFileNameUnion(const TFileNameUnion& files, bool temporary, bool* existed = nullptr);
    /// Enters open documents by their file names in one batch; one of them is shown, the group's current item when it
    /// is among them, or all of them while views are forced for every document.
    void InsertDocuments(const QList<TRef<TDocument>>& documents, const TDocViewPlacement& placement);
    /// Takes the document out of every file group; the tabs go with the items.
    void RemoveDocument(TDocument* document);
    /// Refused while the project is loading. A closed entry is opened again.
    bool ActivateFileItem(const TFileItemId& key, BTakeFocus takeFocus);
    /// Closes the item's document by closing its view. A permanent item whose document has a file stays in its group
    /// as a closed entry; any other item leaves the group.
    void CloseFileItem(const TFileItemId& key, const QUuid& next = {});
    /// Takes the items out of their group and closes their views, without asking anything.
    void CloseFileItems(TFileGroup* group, const QVector<TFileItemId>& items);
    /// Opens the document of a closed entry into the entry again; false when it cannot be opened.
    bool ReopenFileItem(const TFileItem& item);
    /// Creates the view of the item's document inside the tab group; null when the document is gone.
    TDocView* OpenFileItem(TTabGroup* group, const TFileItemId& item);
    void SetItemInTab(TFileItem* item, bool inTab);
    /// Moves the item of the current placement's group to the target placement.
    void MoveFileItemToPlacement(TFileItem* item, const TDocViewPlacement& target);

    QItemSelectionModel* SelectionModel() const { return m_selectionModel; }
    bool IsMultiSelectionMode() const { return m_multiSelection; }
    /// Builds every row anew and selects the active group's current item.
    void RebuildModel();
    /// The row of the group, or of the item; invalid when it has none.
    QModelIndex ModelIndexOfFileGroup(const TFileGroupId& key) const;
    QModelIndex ModelIndexOfFileItem(const TFileItemId& key) const;
    /// The group, or the file item, behind a cell of the model; null for other cells.
    TFileGroup* FileGroupOfIndex(const QModelIndex& index) const;
    TFileItem* FileItemOfIndex(const QModelIndex& index) const;
    /// A click on a group activates it, on a file the file. Nothing happens in multi-selection mode.
    void SelectIndex(const QModelIndex& index, BTakeFocus takeFocus);
    /// A click on the open cell: an open file is closed, a closed one activated.
    void ToggleFileItemOpen(const QModelIndex& index);
    /// Makes the item temporary and closes its view, so that it leaves the project; it keeps its permanence when the
    /// close is refused.
    void RemoveFileItem(const TFileItemId& key);
    void SetFileItemTemporary(const TFileItemId& key, bool temporary);
    /// The selected name cells of file rows, in multi-selection mode only.
    QModelIndexList GetSelectedFileItemIndexes() const;

    /// The accepted items, by group in project order. With anyFound the search stops at the first accepted item,
    /// sets the flag and answers nothing.
    QList<TFileGroupEntry> CollectFileItems(const TFileItemFilter& filter, bool* anyFound = nullptr) const;
    /// Items whose display name contains the text.
    QList<TFileItem*> FindFileItemsByName(const QString& text, bool openOnly) const;
    QList<TFileItem*> FileItemsWithIds(const QSet<TFileItemId>& ids) const;
    static QVector<TFileName> GetFileNamesOfFileItems(const QList<TFileItem*>& items);
    /// The open documents of the items, each once.
    QList<TDocument*> GetOpenDocumentsOfFileItems(const QVector<TFileItemId>& ids) const;
    /// While id remapping is on, an id in text or 16-byte form is replaced by its new id in the same form; other
    /// bytes pass unchanged.
    QByteArray MapSerializedId(const QByteArray& bytes);
    /// Asks for a new name of the group; true when it changed. The group then lives inside the project file.
    bool RenameFileGroup(QWidget* parent, TFileGroup* group);
    /// Makes the current item of the active group the selection's current index, outside multi-selection mode.
    void SyncSelection();

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    /// Drops are the tree's: the model takes every drop and changes nothing.
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

public slots:
    /// Writes the groups' changes into the project file.
    void _SaveAll();
    /// 1 shows the files in folders per document kind, 0 in one list.
    void _SortByFileType(bool byType);
    void _SetMultiSelectionMode(bool on);
    /// Asks for a new name of the active group.
    void _LetUserRenameCurrentFileGroup();
    void _MoveFileGroup(int from, int to);
    void _UserWantsToCloseFileItemView(TFileItemId fileItemKey, TFileItemId nextFileItemToActivate);

signals:
    void signalInsertedFileItem(TFileItemId item, TDocViewPlacement placement, bool setAsCurrentTab);
    void signalReloadedDocument(TFileItemId item, TDocViewPlacement placement, bool setAsCurrentTab);
    void signalAboutToSaveActiveFileGroup();
    void signalAboutToChangeActiveFileGroup();
    void signalAboutToCloseFileGroup(TFileGroup* group);
    void signalNeedUpdatedFileGroupLayout(TFileGroup* group);
    void signalActivatedFileGroup(TFileGroupId oldFileGroup, TFileGroupId newFileGroup);
    void signalAddedFileGroup(TFileGroupId uuid);
    void signalClosedFileGroup(TFileGroupId fileGroupKey);
    void signalRecreatedFileGroupKey(TFileGroupId oldKey, TFileGroupId newKey);
    void signalClosedFileGroupItem(const TFileItem* item, bool preserveDocAndView);
    void signalBeforeClosingFileItems();
    void signalActivatedFileItem(TFileItemId newFileItemKey, BTakeFocus takeFocus);
    void signalReplacingFileItem();
    void signalProjectReset();
    void signalUpdatedFileGroupTitle(TFileGroupId uuid);
    void signalRebuiltModel();
    /// A file, or with a null item the group, wants to be shown in the project window.
    void signalFileGroupInsertion(TFileGroupId fileGroupKey, TFileItemId fileItemKey);

private slots:
    void _RenamedDocument(TDocument* document);
    void _FinishInsertion(const QVector<TFileItemId>& itemsToShow, const QList<TRef<TDocument>>& documents);
    void _RebuildLater();
    void _ActiveItemChanged();

private:
    void RemoveItem(TFileGroup& group, const TFileItemId& key, bool preserveDocAndView);
    bool ReplaceProject(const std::function<void()>& filler);
    bool ReadProjectFile(const TFileName& file);
    void RemoveAllFileGroups();
    void EnsureActiveFileGroup();
    QList<QStandardItem*> BuildFileGroupRow(TFileGroup& group) const;
    QList<QStandardItem*> BuildFileItemRow(const TFileItem& item) const;
    QList<QStandardItem*> BuildFileTypeFolderRow(const TFileGroup& group, int docType) const;

    TFileName m_projectFile;
    /// A file that existed but could not be read as a project; it is left as it is.
    TFileName m_unreadableFile;
    QHash<QUuid, QUuid> m_idMap;
    int m_idRemappingMode = 0;
    int m_replacingDepth = 0;
    int m_displayMode = 1;
    bool m_loaded = false;
    bool m_modified = false;
    bool m_quitting = false;

    std::vector<std::unique_ptr<TFileGroup>> m_groups;
    TFileGroupId m_activeGroup;
    /// The groups in the order of their activation, the most recent first.
    QList<TFileGroupId> m_groupHistory;
    QString m_displayName;
    int m_loadCounter = 0;
    bool m_open = false;

    /// The open insertion batch.
    struct TPendingInsertion {
        int insertedCount = 0;
        int visibility = 2;
        TDocViewPlacement placement;
    };
    std::unique_ptr<TPendingInsertion> m_pendingInsertion;
    int m_insertionDepth = 0;
    int m_followUpDepth = 0;

    QItemSelectionModel* m_selectionModel = nullptr;
    bool m_multiSelection = false;
    bool m_rebuildPending = false;
    QVector<TFileItemId> m_savedMultiSelection;
};
