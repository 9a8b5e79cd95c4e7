#pragma once

#include "qtx/docking/dock_layout.h"
#include "qtx/docking/dock_model.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <memory>

class QAction;
class QMenu;
class QRect;
class QTimeLine;
class QToolButton;
class TAppMainWindow;
class TControlWindow;
class TDocker;
class TDockSite;
class TDockSpace;
class TFileTabGroup;
class TPanelFrame;
class TSingleShotTimer;
class TToolPanel;
class TWorkspace;
struct TFakePanelData;

/// Which stickers a dock-location choice offers: 0 areas of dock spaces, 1 auto-hide edges, 2 both.
using EDockingMode = int;
/// How the user chooses: 0 by dragging with the button held, 1 by clicking a sticker.
using EPickMode = int;
/// Whether revealing a tool window draws the eye to it.
using BEyeCatcher = bool;

/// The one coordinator of all docking windows: made by the GUI application before any window and reached through
/// Instance(). It knows the main window and its dock site, every dock space, the registered tool panels, the dock
/// factories, the floating panel frames and where each tool panel was last docked. It rebuilds whole window layouts,
/// owns the commands of the dock menus, runs the interactive choice of a dock location and reveals, floats, docks
/// back and hides tool windows. Main thread.
class TWindowManager : public QObject {
    Q_OBJECT

public:
    explicit TWindowManager(QObject* parent = nullptr);
    ~TWindowManager() override;

    /// Null before the GUI application made it and after it went.
    static TWindowManager* Instance();

    const TDockFactories& DockFactories() const { return m_dockFactories; }
    void SetDockFactories(const TDockFactories& factories) { m_dockFactories = factories; }

    void AddDockSpace(TDockSpace* space);
    void RemoveDockSpace(TDockSpace* space);
    const QList<TDockSpace*>& DockSpaces() const { return m_dockSpaces; }

    void SetMainWindow(TAppMainWindow* window, TDockSite* site);
    TAppMainWindow* MainWindow() const { return m_mainWindow; }
    TDockSite* MainDockSite() const { return m_mainDockSite; }
    void SetBackstageGroup(TFileTabGroup* group);
    TFileTabGroup* BackstageGroup() const;

    TAbstractTabPanel* RegisterToolPanel(const QByteArray& key, TAbstractTabPanel* panel);
    TAbstractTabPanel* FindRegisteredToolPanel(const QByteArray& key) const;
    QList<QWidget*> GetRegisteredToolPanelWidgets() const;

    /// The main window, then the control windows that exist, in index order.
    QList<TWorkspace*> GetWorkspaces() const;
    /// The control window of the index (0 to 3); with `create` it is made, hidden, when it does not exist yet.
    TControlWindow* GetControlWindow(int index, bool create);
    const QStringList& ControlWindowNames() const { return m_controlWindowNames; }
    /// "Control Window #1" to "Control Window #4".
    QString DefaultControlWindowName(int index) const { return m_defaultControlWindowNames.value(index); }
    /// Completes the names from the defaults up to four.
    void SetControlWindowNames(const QStringList& names);

    /// Between these, dock spaces neither remember placements nor size new areas; the dock sites are emptied first.
    void BeginBuildingLayout(bool maximizeMainWindow);
    /// Answers the timer that activates the main window afterwards.
    TSingleShotTimer* EndBuildingLayout();
    bool IsBuildingLayout() const { return m_buildingLayout; }
    /// Passes a document type to every workspace, which adapts its tool panels to it.
    void ConfigureMainWindowsForDocumentType(int documentType);

    /// Whether a drag-docking interaction runs.
    bool IsDocking() const { return !m_docker.isNull(); }

    /// The last docked place of each tool panel, by content key.
    QHash<QByteArray, TPanelPlacement>& LastPlacements() { return m_lastPlacements; }
    TPanelPlacement* FindLastPlacement(const QByteArray& contentKey);

    /// "AnimateAutoHideWindows3".
    bool AnimatesAutoHideWindows() const { return m_animateAutoHide; }
    void SetAnimatesAutoHideWindows(bool on) { m_animateAutoHide = on; }
    /// "IsTabOfIsolatedToolWindowsVisible3": the bar of a tool-window group with one tab is shown.
    bool IsTabOfIsolatedToolWindowsVisible() const { return m_isolatedToolTabVisible; }
    /// The bar of a document group with one tab is shown.
    bool IsTabOfSoloDocumentVisible() const { return m_soloDocumentTabVisible; }
    /// "AfterClosingTab": 0 selects the previously active tab, 1 the one at the left, others the one at the right.
    void SetAfterClosingTab(int mode);
    int AfterClosingTab() const { return m_afterClosingTab; }

    /// The docked panel frames that are visible, in all dock spaces.
    int ShownDockedFrameCount() const;
    const QSet<TPanelFrame*>& FloatingFrames() const { return m_floatingFrames; }

    /// A dock menu of kind 0 (a tab), 1 and 2 (a tab group), 3 (a floating frame) or 4 (an edge frame).
    QMenu* CreateDockMenu(QWidget* parent, int kind);
    QAction* Command(int id) const { return m_commands.value(id); }
    void DockToControlWindow(int index);
    /// Lets the user pick a dock location for the dockable with stickers; a second request cancels the first.
    void LetUserSetDockLocation(TDockSpace* dockSpace, TAbstractDockable* dockable, EDockingMode mode, TDockSite* site,
                                EPickMode pick, const TFakePanelData* fakePanel);
    /// True while the dockable is docked where it would turn between landscape and portrait.
    bool NeedsOrientationSwap(const TAbstractDockable* dockable) const;

    TToolPanel* FindToolPanelByName(const char* key);
    /// 1 not shown, 2 shown, 3 shown with the focus.
    int GetToolPanelState(const char* key, int* dockStatus);
    TAbstractTabPanel* RevealToolPanel(const char* key, BEyeCatcher eyeCatcher);
    TAbstractTabPanel* RevealDockedToolPanel(TDockSite* site, const TContent& content, BEyeCatcher eyeCatcher);
    /// A `contentPos` of (0, 0) lets the frame choose its place. Null when the panel floats already.
    TPanelFrame* FloatPanel(QWidget* parentWindow, TAbstractTabPanel* panel, const QPoint& contentPos, bool fadeIn);
    bool DockBack(TAbstractTabPanel* panel, bool testOnly);
    void HidePanel(TAbstractTabPanel* panel);
    void HideToolPanel(const char* key);

    bool IsTabGroupMaximized(const TAbstractDockArea* area) const;
    /// Answers the new state: true when the area is now maximized.
    bool ToggleMaximizeTabGroup(TAbstractDockArea* area);
    bool RestoreMaximizedTabGroup(TDockSite* site);
    QToolButton* CreateMaximizeButton(QWidget* parent);

    /// Draws attention to a rectangle of the screen for a while.
    void HiliteRect(const QRect& globalRect, int durationMs);

    /// The persistent values and the dock commands, which are made when the setting is read.
    void ReadSettings(class TTaggedInputStream& stream);
    void WriteSettings(class TTaggedOutputStream& stream) const;

    bool eventFilter(QObject* object, QEvent* event) override;

signals:
    void signalUpdatedControlWindowNames();
    void signalVisibleAndFloating(TPanelFrame* frame);

public slots:
    void _SetTabOfIsolatedToolWindowsVisible(bool state);
    void _SetTabOfSoloDocumentVisible(bool state);
    void _BroadcastNewWindowTransparency();

private slots:
    void _VisibleAndFloatingPanelFrame(TPanelFrame* frame);
    void _HiddenWhileFloatingPanelFrame(TPanelFrame* frame);
    void _DockToControlWindow1() { DockToControlWindow(0); }
    void _DockToControlWindow2() { DockToControlWindow(1); }
    void _DockToControlWindow3() { DockToControlWindow(2); }
    void _DockToControlWindow4() { DockToControlWindow(3); }
    void _DockStickerSelected(const TDockLocation& location);
    void _FinishedHilitingWidget();
    void _HiliteWidget(double value);
    void _DockMenuAboutToShow();
    void _AutoTransparency();
    void _MaximizeHotTabGroup();
    void _DockBack();
    void _Dock();
    void _AutoHideOnOneSide();
    void _FloatAlone();
    void _Close();
    void _HideCommands(bool);
    void _LastLayout() {}
    void _MainWindowDestroyed();
    void _AutoCaptionBar();

private:
    void CreateCommands();
    void UpdateDockMenu(QMenu* menu);
    TAbstractTabPanel* MenuTargetPanel() const;
    TAbstractDockable* MenuTargetDockable() const;
    void ApplyDockArea(const TDockLocation& location, TDocker& docker);
    void FloatAtLocation(const TDockLocation& location);
    void UpdateLoneTabBars(bool fileGroups);

    QPointer<TFileTabGroup> m_backstageGroup;
    std::unique_ptr<QWidget> m_hiliteOverlay;
    QTimeLine* m_hiliteTimeLine = nullptr;
    QPointer<TDocker> m_docker;
    QList<TDockSpace*> m_dockSpaces;
    TDockFactories m_dockFactories;
    QMap<int, QAction*> m_commands;
    QPointer<QWidget> m_menuTarget;
    TAppMainWindow* m_mainWindow = nullptr;
    TDockSite* m_mainDockSite = nullptr;
    QHash<QByteArray, QPointer<QWidget>> m_toolPanels;
    QSet<TPanelFrame*> m_floatingFrames;
    QHash<QByteArray, TPanelPlacement> m_lastPlacements;
    std::shared_ptr<TDockLocation> m_appliedLocation;
    TAbstractDockable* m_dockableBeingDocked = nullptr;
    QStringList m_controlWindowNames;
    QPointer<QWidget> m_controlWindows[4]; ///< TControlWindows, owned by the main window.
    QStringList m_defaultControlWindowNames;
    int m_broadcastDepth = 0;
    int m_afterClosingTab = 0;
    bool m_buildingLayout = false;
    bool m_animateAutoHide = true;
    bool m_isolatedToolTabVisible = true;
    bool m_soloDocumentTabVisible = true;
};

/// Rebuilds a whole window layout under an anti-flicker cover: processes pending events, begins the layout
/// building and ends it again when the scope ends.
class TScopedInitEnd_RestoreWindowLayout {
public:
    explicit TScopedInitEnd_RestoreWindowLayout(bool maximizeMainWindow);
    ~TScopedInitEnd_RestoreWindowLayout();
    Q_DISABLE_COPY_MOVE(TScopedInitEnd_RestoreWindowLayout)

private:
    std::unique_ptr<class TScopedAntiFlicker> m_antiFlicker;
};
