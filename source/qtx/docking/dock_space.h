#pragma once

#include "qtx/docking/dock_model.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class QGridLayout;
struct TDockAreaLayout;

/// Holds the dock tree of one dock site: splitters, tab groups and at most one centre, the root in the only cell of
/// a grid layout. It is the one place where dock trees change: it docks, undocks and moves dockables, and saves and
/// rebuilds its tree. New areas come from the window manager's dock factories. Main thread.
class TDockSpace : public QWidget, public TAbstractDockArea {
    Q_OBJECT

public:
    /// The key is "DockSpace:" followed by the dock site's name.
    TDockSpace(QWidget* dockSite, const QByteArray& key);
    ~TDockSpace() override;

    /// Puts a dockable into the tree. `collapseAfter` is collapsed at the end when given; `sizes` replaces the
    /// sizing of the splitter that receives the new area.
    void Dock(TAbstractDockable* dockable, const TDockLocation& location, TAbstractSplitter* collapseAfter = nullptr,
              const QList<int>* sizes = nullptr);
    void DockCenter(TAbstractCenter* center);
    /// Takes a dockable out and answers the widgets that left the tree. Mode 1 releases panels one by one and deletes
    /// groups that become empty; other modes keep a group whole and leave an emptied group in place.
    QList<QWidget*> Undock(TAbstractDockable* dockable, int mode, bool keepSplitter = false);
    /// Moves a dockable from `source` (null when it is in no dock space) to the location, perhaps in another dock
    /// space or onto an edge bar, and answers the target dock space.
    static TDockSpace* Move(TDockSpace* source, TAbstractDockable* dockable, const TDockLocation& location,
                            const TDockAreaLayout& snapshot, int undockMode, bool toEdge);

    void SaveLayout(TDockAreaLayout& out) const;
    /// Replaces the tree. `withPlaceholders` lets file tab groups take placeholder tabs for deferred contents;
    /// `blockTabSignals` blocks each restored group's tab bar while its current tab is set.
    void RestoreLayout(const TDockAreaLayout& layout, bool withPlaceholders, bool blockTabSignals);
    /// Deletes the tree; undock first what must survive.
    void Clear();

    TAbstractTabPanel* FindTabPanel(const QByteArray& contentKey) const;
    TAbstractTabGroup* FindTabGroup(const QByteArray& key) const;
    TAbstractSplitter* FindSplitter(const QByteArray& key) const;

    TAbstractTabGroup* ActiveTabGroup() const;
    TAbstractTabGroup* ActiveOrFirstTabGroup() const;
    void SetActiveTabGroup(TAbstractTabGroup* group);

    /// Growth goes mostly to the centre.
    void UpdateStretchFactors();
    /// 0 landscape, 1 portrait, 2 undetermined.
    int PredictOrientation(const TDockLocation& location, const TAbstractDockable* dockable) const;
    /// Whether the window would still fit on its screen with the dockable docked there.
    bool CanDock(int side, const TAbstractDockable* dockable, TAbstractDockArea* target, bool transposed);

    /// Gives a new area at `index` half of its neighbour's size, or a third of both neighbours' in the middle.
    /// `sizes` are those from before the insertion.
    static void ShareNeighbourSize(TAbstractSplitter* splitter, QList<int> sizes, int index);

    const QList<TAbstractTabGroup*>& TabGroups() const { return m_tabGroups; }
    const QList<TAbstractTabPanel*>& TabPanels() const { return m_tabPanels; }
    TAbstractCenter* Center() const { return m_center; }
    /// The splitter at the root, or null when the root is a single area.
    TAbstractSplitter* RootSplitter() const { return m_horzRoot ? m_horzRoot : m_vertRoot; }
    /// The widget in the grid cell.
    QWidget* RootWidget() const;
    const TDockAreaLayout* Snapshot() const { return m_snapshot.get(); }

    /// Called by panels and groups that are destroyed, and by tab groups that take a panel in.
    void ForgetTabPanel(TAbstractTabPanel* panel) { m_tabPanels.removeOne(panel); }
    void AdoptTabPanel(TAbstractTabPanel* panel) { m_tabPanels.append(panel); }
    void ForgetTabGroup(TAbstractTabGroup* group);

    bool m_acceptsEmptyTabGroups = false;
    /// New areas take half of their neighbour's size, and new roots keep the old root's size.
    bool m_shareSizes = false;

    QSize minimumSizeHint() const override;

signals:
    void signalNewNumberOfTabGroups(int count);

private:
    TAbstractTabGroup* TargetGroupFor(TAbstractDockable* dockable, const TDockLocation& location);
    void FillGroup(TAbstractTabGroup* group, TAbstractDockable* dockable, int placement);
    void InsertPanel(TAbstractTabGroup* group, TAbstractTabPanel* panel, int placement);
    void PlaceArea(TAbstractDockArea* area, TDockLocation location, const QList<int>* sizes);
    void MakeRootFor(Qt::Orientation orientation, TDockLocation& location, bool sharing);
    void InsertBeside(TAbstractDockArea* area, const TDockLocation& location, bool sharing, const QList<int>* sizes,
                      Qt::Orientation orientation);
    void CollapseSplitter(TAbstractSplitter* splitter);
    void SetRootWidget(QWidget* widget);
    void RememberPlacement(const TAbstractTabPanel& panel) const;
    bool IsSharing() const { return m_shareSizes && !m_restoring; }
    bool IsPlainInsertion() const;
    TAbstractTabGroup* NewTabGroup(const QByteArray& key, const QByteArray& customData);
    void EmitGroupCount() { emit signalNewNumberOfTabGroups(int(m_tabGroups.size())); }

    void SaveSplitter(TDockAreaLayout& node, const TAbstractSplitter* splitter) const;
    void SaveLeaf(TDockAreaLayout& node, QWidget* widget) const;
    QWidget* RestoreNode(TAbstractSplitter* parent, const TDockAreaLayout& node, bool sameSize, bool withPlaceholders,
                         bool blockTabSignals);
    QWidget* RestoreLeaf(const TDockAreaLayout& node, bool withPlaceholders, bool blockTabSignals);

    QList<TAbstractTabGroup*> m_tabGroups;
    QList<TAbstractTabPanel*> m_tabPanels;
    TAbstractCenter* m_center = nullptr;
    QPointer<QGridLayout> m_layout;
    TAbstractSplitter* m_vertRoot = nullptr;
    TAbstractSplitter* m_horzRoot = nullptr;
    std::unique_ptr<TDockAreaLayout> m_snapshot;
    bool m_restoring = false;
};

/// The splitter that directly holds the area's widget, or null.
TAbstractSplitter* ContainingSplitter(const TAbstractDockArea* area);
/// A fresh key for a splitter or tab group made at run time.
QByteArray NewAreaKey();
