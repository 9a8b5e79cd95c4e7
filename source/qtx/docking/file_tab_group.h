#pragma once

#include "qtx/docking/tab_group.h"
#include "qtx/tool/transfer/mime_data.h"

#include <QSet>
#include <QUuid>

#include <memory>

class QCheckBox;
class QLabel;
class QToolButton;
class TActionCacheBA;
class TActionCacheInt;
class TDocView;

/// The buttons that an empty file tab group shows.
struct TFileTabGroupForm {
    QToolButton* m_newButton = nullptr;
    QToolButton* m_openButton = nullptr;
    QToolButton* m_closeButton = nullptr;
    QToolButton* m_splitHorizontally = nullptr;
    QToolButton* m_splitVertically = nullptr;
    QToolButton* m_maximize = nullptr;
    QToolButton* m_centerButton = nullptr;
};

/// The tab group that shows documents as file tabs in the edit area. Every tab stands for a file item of the
/// project's file group `FileGroupId`, its data is the item's uuid, and the item's view is made when the tab is first
/// shown. An empty group shows buttons to create, open, split and close. The options record "FileTabGroupOptions"
/// holds the mask of the document kinds the group hosts. Made by the file tab group factory; owned by its dock
/// space. Main thread.
class TFileTabGroup : public TTabGroup {
    Q_OBJECT

public:
    /// `options` is the stored custom data, empty for a new group.
    TFileTabGroup(QWidget* parent, const QByteArray& layoutKey, const QByteArray& options);
    ~TFileTabGroup() override;

    /// The options record of a kind mask; empty when it cannot be written.
    static QByteArray OptionsRecord(int kindMask);
    /// The kind mask of an options record; `fallback` for empty or unreadable bytes or another root.
    static int ReadKindMask(const QByteArray& options, int fallback);
    /// The most file tab groups that the primary screen allows: 2 below 1920 pixels, 3 below 2560, else 4.
    static int MaximumTabGroups();
    /// The key of the stored tab group of the layout tree that hosts the kind bit: an exact mask gives affinity 1,
    /// a mask that holds the bit 2, with `force` any readable group 3; else an empty key and affinity 0.
    static QByteArray FindTabGroupKeyForKinds(const struct TDockAreaLayout& node, int kindBit, bool force,
                                              int* affinity);

    int KindMask() const { return m_kindMask; }
    void SetKindMask(int mask) { m_kindMask = mask; }
    const QUuid& FileGroupId() const { return m_fileGroupId; }
    void SetFileGroupId(const QUuid& id) { m_fileGroupId = id; }
    const QSet<QUuid>& Selection() const { return m_selection; }
    /// Empties the selection; the file group's current selection is published as empty.
    void ClearSelection();
    /// Checks or unchecks tab i; with no selection yet it starts one, clearing the other groups' selections.
    void ToggleTabCheck(int index);
    const TFileTabGroupForm& Form() const { return *m_form; }
    TActionCacheInt* KindActions() const { return m_kindActions; }
    TActionCacheBA* KeyActions() const { return m_keyActions; }
    QCheckBox* SelectionBox() const { return m_selectionBox; }
    void SetSelectionBox(QCheckBox* box) { m_selectionBox = box; }
    void SetLabel(QLabel* label) { m_label = label; }

    /// Null for a negative index, a tab without panel or a panel that is no document view.
    TDocView* DocViewAt(int index) const;
    int IndexOfDocView(const TDocView* view) const;
    QUuid CurrentTabUuid() const;
    /// The uuids of the tabs whose item is of the kind id, optionally only the checked ones.
    QList<QUuid> FileItemsOfKind(int kindId, bool checkedOnly) const;
    int FirstTabOfKind(int kindId) const;
    void RevealCurrentItem(int mode);
    /// Shows the buttons of an empty group as the number of groups allows.
    void UpdateButtons();

    int tg_insertTabContent(int placement, const TContentEntry& entry, bool restoring) override;
    /// A document view's tab carries the uuid of the view's file item.
    int tg_insertTabPanel(int placement, TAbstractTabPanel* panel) override;
    /// The stored description of tab i: the tag "File" and the item's uuid.
    TContentEntry tg_tabContentMemento(int index) const;
    void tg_updateTab(int index) override;
    /// With several tabs checked, a checked tab drags the files of all of them; otherwise its view's own data.
    QMimeData* tg_tabMimeData(int index) const override;
    QByteArray tg_customData() const override { return OptionsRecord(m_kindMask); }
    void UpdateTabBarState() override;

signals:
    void signalUpdatedTabSelection(const QSet<QUuid>& selection);

public slots:
    void _NewNumberOfTabGroups(int count);
    void _TabBarCheckBoxClicked();
    void _FileItemCheckBoxClicked();
    void _TabCloseRequested(int index);
    void _TabBarClicked(int index);
    void _postedDropEvent(TMimeDataPtr mimeData);

protected:
    void tabInserted(int index) override;
    void tabRemoved(int index) override;
    QWidget* CreateTabContent(int index) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildForm();
    void PlaceForm();
    void ConnectForm();
    int SelectionKind() const;
    int KindOfTab(int index) const;
    int CountTabsOfKind(int kind) const;
    void UpdateTabCheckBoxes();
    void UpdateSelectionBox();
    void RemoveTabCheckBoxes();
    void ToggleItemCheck(const QUuid& uuid);
    void DropSelectionOfRemovedTabs();

    TActionCacheInt* m_kindActions;
    TActionCacheBA* m_keyActions;
    QCheckBox* m_selectionBox = nullptr;
    QLabel* m_label = nullptr;
    std::unique_ptr<TFileTabGroupForm> m_form;
    QWidget* m_formWidget = nullptr;
    int m_kindMask = -1;
    QUuid m_fileGroupId;
    QSet<QUuid> m_selection;
};

/// The menus of file tabs: the new/open menu of an empty group or of the empty part of a tab bar, and the context
/// menu of a tab. One instance serves every file tab group. Main thread.
class TFileTabGroupContextMenuHandler : public TContextMenuHandler {
public:
    void ExecMenu(QWidget* owner, QTabBar* tabBar, int index, const QPoint& globalPos,
                  TPopupWidgetHandler* popupHandler) override;
};

/// The menu of a new document based on the current tab's, of opening, and of the recent files of the group's kinds.
void ShowNewOpenMenu(TFileTabGroup* group, QWidget* owner, const QPoint& globalPos, TPopupWidgetHandler* popupHandler);

/// The content identity of a file item's tab: the tag "File" and the item's uuid in RFC 4122 order.
TContentEntry FileTabContent(const QUuid& item);

/// Makes the tab groups of dock spaces: file tab groups inside an edit area, tool-window groups elsewhere.
class TFileTabGroupFactory : public ITabGroupFactory {
public:
    TAbstractTabGroup* CreateTabGroup(TDockSpace* parent, const QByteArray& key, const QByteArray& customData) override;
};
