#pragma once

#include "qtx/docking/dock_site_layout.h"
#include "qtx/documents/doc_view_placement.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <memory>
#include <vector>

class QWidget;
class TDocument;
class TDocView;
class TTabGroup;

using TFileGroupId = QUuid;
using TFileItemId = QUuid;
/// Whether an activation gives the keyboard focus to the activated view.
using BTakeFocus = bool;

/// One open document as a member of a file group. Owned by its file group.
struct TFileItem {
    TFileItemId key;
    TFileGroupId groupKey;
    QUuid documentId;
    int docType = 0; ///< The kind id of the document's factory.
    int tabState = 0;
    bool temporary = false;
    bool inTab = false;

    /// The document, when it is still open.
    TDocument* Document() const;
    bool HasOpenDocument() const { return Document() != nullptr; }
    QString Caption() const;
    QString ToolTip() const;
};

/// A set of open files with its own arrangement of file tab groups. Owned by the project.
class TFileGroup {
public:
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

private:
    TFileGroupId m_key;
    QString m_name;
    TDockSiteLayout m_layout;
    TFileItemId m_currentItem;
    int m_initialKind = 0;
    std::vector<std::unique_ptr<TFileItem>> m_items;
};

/// The open files of the application in file groups, one of which is active. It tells the edit area through its
/// signals which items were inserted, activated and closed; the edit area shows them as tabs. Owned by the GUI
/// application. Main thread.
class TProject : public QObject {
    Q_OBJECT

public:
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
    bool IsRealProject() const { return false; }

    const std::vector<std::unique_ptr<TFileGroup>>& FileGroups() const { return m_groups; }
    TFileGroup* FindFileGroup(const TFileGroupId& key) const;
    int IndexOfFileGroup(const TFileGroupId& key) const;
    const TFileGroupId& ActiveFileGroupKey() const { return m_activeGroup; }
    TFileGroup* ActiveFileGroup() const { return FindFileGroup(m_activeGroup); }

    /// Creates a file group with the initial arrangement kind, adds it and makes it active.
    TFileGroup* NewFileGroup(int kind, const TFileGroupId& key, bool activate = true);
    void ActivateFileGroup(const TFileGroupId& key);
    void ActivateFileGroupAt(int index);
    /// With more than one group it goes; the last one is emptied and re-keyed instead.
    void CloseFileGroup(TFileGroup* group);

    /// In the group, or in any group when the group key is null; null for a null key.
    TFileItem* FindFileItem(const TFileItemId& item, const TFileGroupId& group = {}) const;
    /// The first item of the document in project order.
    TFileItem* FindFileItemOfDocument(const QUuid& documentId) const;

    /// Adds the document to the placement's file group (the active one for any other kind) unless it is in it, and
    /// announces the item. With `activate` the tab becomes current.
    TFileItem* InsertDoc(TDocument* document, int insertMode, const TDocViewPlacement& placement, bool activate);
    /// Takes the document out of every file group; the tabs go with the items.
    void RemoveDocument(TDocument* document);
    /// Refused while the project is loading.
    bool ActivateFileItem(const TFileItemId& key, BTakeFocus takeFocus);
    /// Closes the item's document by closing its view, or takes out the item when it has no document.
    void CloseFileItem(const TFileItemId& key, const QUuid& next = {});
    /// Creates the view of the item's document inside the tab group; null when the document is gone.
    TDocView* OpenFileItem(TTabGroup* group, const TFileItemId& item);
    void SetItemInTab(TFileItem* item, bool inTab);
    /// Moves the item of the current placement's group to the target placement.
    void MoveFileItemToPlacement(TFileItem* item, const TDocViewPlacement& target);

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

private:
    void RemoveItem(TFileGroup& group, const TFileItemId& key, bool preserveDocAndView);

    std::vector<std::unique_ptr<TFileGroup>> m_groups;
    TFileGroupId m_activeGroup;
    QString m_displayName;
    int m_loadCounter = 0;
    bool m_open = false;
};
