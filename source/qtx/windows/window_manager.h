#pragma once

#include "qtx/docking/dock_layout.h"
#include "qtx/docking/dock_model.h"

#include <QHash>
#include <QList>
#include <QObject>

class QMenu;
class QRect;
class TDockSpace;

/// The hub of docking: one instance, made by the GUI application before any window and reached through Instance().
/// It holds the dock factories, the dock spaces, and the last place of every tool panel. Main thread.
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

    /// Between these, dock spaces neither remember placements nor size new areas.
    void BeginBuildingLayout() { ++m_buildingLayout; }
    void EndBuildingLayout() { --m_buildingLayout; }
    bool IsBuildingLayout() const { return m_buildingLayout > 0; }

    /// Whether a drag-docking interaction runs.
    bool IsDocking() const { return m_docking; }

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

    /// The docked panel frames that are visible, in all dock spaces.
    int ShownDockedFrameCount() const;

    /// A dock menu: 0 for a panel, 1 and 2 for a tab group; null while there is none.
    QMenu* CreatePanelMenu(int kind, QWidget* target);
    void FloatPanelAlone(TAbstractTabPanel* panel);
    void ToggleMaximizeTabGroup(TAbstractTabGroup* group);
    /// Draws attention to a rectangle of the screen for a while.
    void HiliteRect(const QRect& globalRect, int durationMs);

public slots:
    void _SetTabOfIsolatedToolWindowsVisible(bool visible);
    void _SetTabOfSoloDocumentVisible(bool visible);

private:
    void UpdateLoneTabBars();

    TDockFactories m_dockFactories;
    QList<TDockSpace*> m_dockSpaces;
    QHash<QByteArray, TPanelPlacement> m_lastPlacements;
    int m_buildingLayout = 0;
    bool m_docking = false;
    bool m_animateAutoHide = true;
    bool m_isolatedToolTabVisible = true;
    bool m_soloDocumentTabVisible = true;
};
