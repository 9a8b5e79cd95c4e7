#pragma once

#include "qtx/documents/doc_types.h"
#include "qtx/project/project.h"
#include "qtx/windows/doc_workspace.h"

#include <QList>
#include <QPointer>
#include <QSize>

class QGridLayout;
class QStackedWidget;
class QTabBar;
class TAppMainWindow;
class TDockSpace;
class TFileGroupTabBar;
class TKeywordComboBox;
struct TDockSiteLayout;

/// Whether the tab groups of a file group are built anew.
using BReset = bool;
/// Whether a tab group ended up maximized.
using BMaximized = bool;

/// The centre of the main workspace, in which documents open as tabs of file tab groups. Every file group of the
/// project that has been shown gets its own inner dock site, a page of a stack of which only the active group's is
/// visible. Above, below or beside the stack sit the ribbon, the file-group tabs and the transport bar. The edit area
/// mirrors the project: it adds, removes and re-keys file-group tabs and dock sites as the project reports, stores the
/// arrangement of a group before the project saves or leaves it, inserts the tabs of inserted file items and runs the
/// activation sequence for the active document. One per process (GetEditArea); the main workspace makes it its centre
/// and calls SetupQuickAccessBar once. Main thread.
class TEditArea : public TAbstractEditArea {
    Q_OBJECT

public:
    /// The edit area of the process, created without parent when there is none.
    static TEditArea* GetEditArea();

    explicit TEditArea(QWidget* parent = nullptr);
    ~TEditArea() override;

    TAppMainWindow* MainWorkspace() const { return m_mainWorkspace; }
    void SetMainWorkspace(TAppMainWindow* window) { m_mainWorkspace = window; }
    /// Builds the ribbon with its command bar, the file-group tabs, the first dock site, the stack and the transport
    /// bar.
    void SetupQuickAccessBar();
    /// Selects the tab or activates the file whose name holds the text; a step of 1 or -1 moves to the next or
    /// previous file whose name holds it, over all file groups. A text that begins with "." is a keyword and is
    /// left to the box.
    void SearchFileTab(const QString& text, int step);
    TKeywordComboBox* SearchBox() const { return m_searchBox; }

    TDockSite* GetDockSite() override { return m_currentDockSite; }
    QRect GetHeaderRect() override;
    QIcon GetDocTypeIcon(QString* name) override;
    TFileTabGroup* GetActiveTabGroup() override;
    bool SetActiveTabGroup(TFileTabGroup* group, bool activate) override;
    void ClearOtherTabSelections(TFileTabGroup* except) override;
    QSet<QUuid> GetTabSelection() override;
    void FocusFileSearch() override;
    TFileTabGroup* FindTabGroupOfFileItem(const TFileItemId& item) override;
    void MoveFileItemToPlacement(const TDocViewPlacement& current, const TDocViewPlacement& target) override;

    QByteArray SaveContentData() const override;
    QString Caption(int) const override { return {}; }
    QIcon Icon() const override { return {}; }
    int ContentKind() const override { return 0; }

    QStackedWidget* Stack() const { return m_stack; }
    /// The tabs of the file groups, inside their strip.
    QTabBar* FileGroupTabBar() const;
    TFileGroupTabBar* FileGroupStrip() const { return m_fileGroupTabBar; }
    QWidget* RibbonControl() const { return m_ribbon; }
    QWidget* TransportBar() const { return m_transportBar; }
    int CurrentDocType() const { return m_currentDocType; }
    TDocument* ActiveDocument() const;
    const QSize& MinimumSize() const { return m_minimumSize; }
    /// The minimum size for an available screen area.
    static QSize MinimumSizeFor(const QSize& available);

    TDockSite* CreateDockSite();
    TDockSite* FindDockSite(const TFileGroupId& key, int* index = nullptr) const;
    /// Positions: file-group tabs -1 hidden, 0 left, 2 top, 3 bottom; transport bar -1 hidden, 2 top, 3 bottom,
    /// 5 middle.
    void ArrangeLayout(int fileGroupTabPosition, int transportBarPosition);
    int FileGroupTabPosition() const { return m_fileGroupTabPosition; }
    int TransportBarPosition() const { return m_transportBarPosition; }
    void SetLogoPixmap();

    void InstantiateActiveProjectTabGroups(const TDockSiteLayout* layout, const TFileItemId& item, BReset reset);
    void OnActivatedFileItem(const TFileItemId& item, BTakeFocus takeFocus);
    QList<QPointer<QWidget>> GetViewHistory() const;
    QWidget* GetPreviousView(QWidget* except) const;
    void TagTabGroupsWithFileGroup(TDockSpace* space);
    void RefreshTabGroups();
    /// The file tab groups of the current dock space, in its order.
    QList<TFileTabGroup*> FileTabGroups() const;
    /// Creates a file tab group with the precedence (0 none, 1 audio files, 2 montages) and docks it.
    TFileTabGroup* CreateTabGroup(TDockSpace* space, int precedence, TAbstractDockArea* target, int side);
    /// The key of the file tab group to host a document of the kind bits, searched in the file group or, with a
    /// null id, in the current dock site; empty when there is no tab group.
    QByteArray FindHostTabGroupKey(const TFileGroupId& fileGroup, int kindBits);
    /// The key of the best host tab group for the type over all file groups: the current dock site, the other dock
    /// sites, then the stored layouts of the groups not shown yet, for each level of affinity in turn; with `force`
    /// finally any tab group of the current dock site. `fileGroup` receives the group that holds it; empty when none.
    QByteArray FindHostTabGroupKey(EDocType type, bool force, TFileGroupId* fileGroup);
    /// Undocks the group when it has no tabs; answers its number of tabs.
    int RemoveTabGroupIfEmpty(TFileTabGroup* group);

signals:
    void signalNewFocusedDocument(TDocument* oldActiveDoc, TDocument* newActiveDoc);

public slots:
    void _SplitHorizontally(TFileTabGroup* reference);
    void _SplitHorizontally() { _SplitHorizontally(GetActiveTabGroup()); }
    void _SplitVertically(TFileTabGroup* reference);
    void _SplitVertically() { _SplitVertically(GetActiveTabGroup()); }
    /// Rejoins the file tab group with its neighbour: its tabs move to the first other group and it goes.
    void _RemoveTabGroup(TFileTabGroup* group);
    void _RemoveTabGroup() { _RemoveTabGroup(GetActiveTabGroup()); }
    /// Toggles whether the tab group of the sending action alone fills its dock space.
    BMaximized _MaximizeFileTabGroup();
    /// The sending precedence action sets or clears its type in its tab group's precedence.
    void _SetTabGroupAffinity();
    /// Enables the split entries of the sending menu below the maximum number of groups, and hiding with several.
    void _AboutToShowTabGroupMenu();
    void _SelectedFileTab(int index);
    void _InsertedFileItem(TFileItemId item, TDocViewPlacement placement, bool setAsCurrentTab);
    void _ActivatedFileItem(TFileItemId newFileItemKey, BTakeFocus takeFocus);
    void _SaveLayout();
    void _SaveLayoutOf(TFileGroup* group);
    void _BeforeClosingProjectItems(TFileGroupId) {}
    /// The playback control started or stopped playing the document (null when nothing plays): the tabs of the
    /// previous and the new playing document show or drop their playing mark.
    void _PlaybackStartedOrStopped(QObject* playingDocument);
    /// The backstage view on its New page, for the kind of the active document or for audio files.
    void _OpenBackstageNewPage();
    /// The backstage view on its Open page, for the kind of the active document; nothing without one.
    void _OpenBackstageOpenPage();
    /// The backstage view on its Save As page, for the active document; nothing without one.
    void _QuickSaveAs();
    void _NewAsActiveFileGroup() { NewFileGroup(1); }
    void _NewSingleTabGroup() { NewFileGroup(2); }
    void _NewTwoTabGroupsHorz() { NewFileGroup(3); }
    void _NewTwoTabGroupsVert() { NewFileGroup(4); }
    void _NewThreeTabGroupsHorz() { NewFileGroup(5); }
    void _NewThreeTabGroupsVert() { NewFileGroup(6); }
    void _NewThreeTabGroupsExt() { NewFileGroup(7); }

private slots:
    void _ClosedProjectItem(const TFileItem* item, bool preserveDocAndView);
    void _FocusChanged(QWidget* old, QWidget* now);
    void _postedDropEvent(TMimeDataPtr mimeData);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    QSize sizeHint() const override { return {2000, 2000}; }
    QSize minimumSizeHint() const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void ConnectProject();
    void SetupCommandBar();
    void AddSearchBox(class TQuickAccessBar* bar);
    void SearchTextEdited(const QString& text);
    /// The document of the active view, and its kind for the backstage view; null without one.
    TDocument* BackstageDocument(int* kind) const;
    void ShowBackstagePage(int page, int kind);
    void NewFileGroup(int kind);
    void FileGroupAdded(const TFileGroupId& key);
    void FileGroupClosed(const TFileGroupId& key);
    void FileGroupRekeyed(const TFileGroupId& oldKey, const TFileGroupId& newKey);
    void FileGroupTabSelected(int index);
    void FileGroupActivated(const TFileGroupId& oldKey, const TFileGroupId& newKey);
    void AddFileGroupTab(const TFileGroup& group);
    int FileGroupTabIndex(const TFileGroupId& key) const;
    void CreateInitialArrangement(TDockSpace* space, int kind, const TDockSiteLayout* previous);
    void RememberView(QWidget* view);
    void Split(TFileTabGroup* reference, int side);
    void MoveViewToGroup(TDockSpace* space, TDocView* view, TFileTabGroup* group, int placement);
    void UpdatePlayingMarks(QObject* document);
    TFileTabGroup* TabGroupWithItem(TDockSpace* space, const TFileItemId& item, int* tab) const;

    TDockSite* m_currentDockSite = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_ribbon = nullptr;
    QGridLayout* m_grid = nullptr;
    QWidget* m_transportBar = nullptr;
    int m_currentDocType = 0;
    TAppMainWindow* m_mainWorkspace = nullptr;
    TFileGroupTabBar* m_fileGroupTabBar = nullptr;
    QPointer<QObject> m_activeDocument; ///< A TDocument.
    QPointer<TFileTabGroup> m_activeTabGroup;
    QList<QPointer<QWidget>> m_viewHistory;
    QPointer<QObject> m_playingDocument;
    TFileGroupId m_playingFileGroup;
    bool m_tabGroupsInstantiated = false;
    bool m_forceActivation = true;
    int m_fileGroupTabPosition = 2;
    int m_transportBarPosition = 3;
    QSize m_minimumSize;
    TKeywordComboBox* m_searchBox = nullptr; ///< Owned by the command bar, or by the edit area without one.
    TFileItemId m_searchStartItem;
    QString m_pendingSearchText;
    bool m_searchConfirmed = false;
};

/// Hands the edit area to the docking system as the centre of the main workspace's dock space.
class TEditAreaFactory : public ICenterFactory {
public:
    TAbstractCenter* CreateCenter(TDockSpace* parent, const QByteArray& key, const TContentEntry& entry) override;
};
