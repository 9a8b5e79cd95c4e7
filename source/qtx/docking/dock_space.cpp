/*
 * Keeps a tree of nested splitters with tab groups and a center as leaves, under one root widget
 * in a grid cell, and reshapes it as dockables come and go. Docking chooses or creates a tab
 * group, fills it and places it beside the location's area, adding a splitter where the
 * orientation differs. Undocking takes the dockable out and folds a splitter left with one child
 * into its parent. A move undocks first and docks second, so it must hold on to a splitter that
 * the location still refers to. MakeRootFor and CollapseSplitter change the root together with the
 * two root pointers, leaving at most one of them set.
 */
#include "qtx/docking/dock_space.h"

#include "qtx/docking/dock_layout.h"
#include "qtx/docking/dock_site.h"
#include "qtx/documents/doc_view.h"
#include "qtx/tool/windows/anti_flicker.h"
#include "qtx/windows/window_manager.h"

#include <QGridLayout>
#include <QScreen>
#include <QSplitter>

namespace {

// Sides 0 and 1 are before and after in a horizontal splitter, 2 and 3 before and after in a
// vertical one. Side 4 means joining the area itself; it falls under horizontal here, but
// InsertBeside is not called for it.
Qt::Orientation OrientationOfSide(int side)
{
    return side == 2 || side == 3 ? Qt::Vertical : Qt::Horizontal;
}

bool IsBeforeSide(int side)
{
    return side == 0 || side == 2;
}

/// 1 narrower than tall, 0 not, 2 without widget.
int ShapeOf(const QWidget* widget)
{
    if (!widget)
        return 2;
    return widget->width() < widget->height() ? 1 : 0;
}

TAbstractSplitterFactory* SplitterFactory()
{
    auto* manager = TWindowManager::Instance();
    return manager ? manager->DockFactories().splitterFactory.get() : nullptr;
}

} // namespace

QByteArray NewAreaKey()
{
    return QUuid::createUuid().toByteArray();
}

// Relies on QSplitter being the direct parent of its children. The root area's parent is the dock
// space, so the result for it is null.
TAbstractSplitter* ContainingSplitter(const TAbstractDockArea* area)
{
    if (!area || !area->m_widget)
        return nullptr;
    return dynamic_cast<TAbstractSplitter*>(area->m_widget->parentWidget());
}

TDockSpace::TDockSpace(QWidget* dockSite, const QByteArray& key)
    : QWidget(dockSite), TAbstractDockArea(this, key), m_layout(new QGridLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    if (auto* manager = TWindowManager::Instance())
        manager->AddDockSpace(this);
}

TDockSpace::~TDockSpace()
{
    if (auto* manager = TWindowManager::Instance())
        manager->RemoveDockSpace(this);
}

QWidget* TDockSpace::RootWidget() const
{
    if (!m_layout)
        return nullptr;
    auto* item = m_layout->itemAtPosition(0, 0);
    return item ? item->widget() : nullptr;
}

void TDockSpace::SetRootWidget(QWidget* widget)
{
    if (!m_layout) {
        m_layout = new QGridLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
    }
    if (QWidget* old = RootWidget(); old && old != widget)
        m_layout->removeWidget(old);
    if (widget) {
        m_layout->addWidget(widget, 0, 0);
        // A widget that was hidden on purpose stays hidden; one that is merely not shown yet is
        // shown.
        if (!(widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            widget->show();
    }
}

void TDockSpace::ForgetTabGroup(TAbstractTabGroup* group)
{
    if (m_tabGroups.removeOne(group))
        EmitGroupCount();
}

// Registers the group but does not announce the new count; TargetGroupFor does that once for both
// of its ways to get a group. Null without a window manager or a factory.
TAbstractTabGroup* TDockSpace::NewTabGroup(const QByteArray& key, const QByteArray& customData)
{
    auto* manager = TWindowManager::Instance();
    auto* factory = manager ? manager->DockFactories().tabGroupFactory.get() : nullptr;
    auto* group = factory ? factory->CreateTabGroup(this, key, customData) : nullptr;
    if (group)
        m_tabGroups.append(group);
    return group;
}

// True for an ordinary docking, where InsertBeside may set default sizes. While a layout is
// restored or built, those defaults are left out.
bool TDockSpace::IsPlainInsertion() const
{
    const auto* manager = TWindowManager::Instance();
    return !m_restoring && !(manager && manager->IsBuildingLayout());
}

void TDockSpace::Dock(TAbstractDockable* dockable, const TDockLocation& location, TAbstractSplitter* collapseAfter,
                      const QList<int>* sizes)
{
    if (!dockable)
        return;
    TAbstractDockArea* placed = nullptr;
    if (auto* center = dynamic_cast<TAbstractCenter*>(dockable)) {
        m_center = center;
        placed = center;
    } else {
        auto* group = TargetGroupFor(dockable, location);
        if (!group)
            return;
        FillGroup(group, dockable, location.placement);
        placed = group;
    }
    // For a group that was already in the tree (side 4 on a tab group) this changes nothing, since
    // side 4 inserts beside no area.
    PlaceArea(placed, location, sizes);
    // Must come after placing: the location may refer to this splitter, and only now is it known
    // whether it has one child left.
    if (collapseAfter)
        CollapseSplitter(collapseAfter);
}

TAbstractTabGroup* TDockSpace::TargetGroupFor(TAbstractDockable* dockable, const TDockLocation& location)
{
    if (location.side == 4) {
        if (auto* group = dynamic_cast<TAbstractTabGroup*>(location.area))
            return group;
    }
    auto* given = dynamic_cast<TAbstractTabGroup*>(dockable);
    TAbstractTabGroup* group = nullptr;
    // An empty group is docked as it is and keeps its key. A group with tabs is not reused: a new
    // group is made and FillGroup moves the tabs over.
    if (given && given->tg_numTabs() == 0) {
        group = given;
        if (!m_tabGroups.contains(group))
            m_tabGroups.append(group);
    } else {
        group = NewTabGroup(NewAreaKey(), {});
    }
    if (group)
        EmitGroupCount();
    return group;
}

void TDockSpace::InsertPanel(TAbstractTabGroup* group, TAbstractTabPanel* panel, int placement)
{
    int index = group->tg_insertTabPanel(placement, panel);
    // A negative index gives no position, so the last tab is taken as the inserted one.
    if (index < 0)
        index = group->tg_numTabs() - 1;
    group->tg_setCurrentIndex(index);
    panel->m_group = group;
    AdoptTabPanel(panel);
}

void TDockSpace::FillGroup(TAbstractTabGroup* group, TAbstractDockable* dockable, int placement)
{
    if (auto* panel = dynamic_cast<TAbstractTabPanel*>(dockable)) {
        InsertPanel(group, panel, placement);
        return;
    }
    auto* source = dynamic_cast<TAbstractTabGroup*>(dockable);
    if (!source)
        return;
    // Reached when an empty group serves as its own target or a group is dropped on itself. No tab
    // moves; the last one becomes current, index -1 if there is none.
    if (source == group) {
        group->tg_setCurrentIndex(group->tg_numTabs() - 1);
        return;
    }
    // Each pass takes away tab 0, so the index stays 0 while the count falls to zero.
    while (source->tg_numTabs() > 0) {
        if (auto* panel = source->tg_tabPanel(0)) {
            source->tg_removeTabPanel(panel);
            InsertPanel(group, panel, placement);
        } else {
            // A tab whose panel comes later moves as its content.
            const TContentEntry entry = source->tg_tabContent(0);
            source->tg_takeTab(0);
            const int index = group->tg_insertTabContent(kTabPlacementLast, entry, m_restoring);
            if (index >= 0)
                group->tg_setCurrentIndex(index);
        }
    }
    m_tabGroups.removeOne(source);
    delete source->TAbstractDockArea::m_widget;
}

void TDockSpace::PlaceArea(TAbstractDockArea* area, TDockLocation location, const QList<int>* sizes)
{
    // Turns "child n of this splitter" into the child itself, so InsertBeside can nest a new
    // splitter around it when the orientation differs. An index without a usable child stays and
    // is used as a plain position.
    if (location.index >= 0) {
        if (auto* splitter = dynamic_cast<TAbstractSplitter*>(location.area)) {
            auto* child = splitter->AreaAt(location.index);
            if (child && child->m_widget) {
                location.area = child;
                location.index = -1;
            }
        }
    }
    // The first area fills the dock space without any splitter, whatever side was asked for.
    if (!RootWidget()) {
        SetRootWidget(area->m_widget);
        return;
    }
    const bool sharing = IsSharing();
    // Docking at the outer edge needs a root splitter of the matching orientation. Docking beside
    // a lone root area needs one too, since that area has no splitter to insert into yet.
    if (location.area == this || (!RootSplitter() && location.side != 4))
        MakeRootFor(OrientationOfSide(location.side), location, sharing);
    if (location.side == 0 || location.side == 1)
        InsertBeside(area, location, sharing, sizes, Qt::Horizontal);
    else if (location.side == 2 || location.side == 3)
        InsertBeside(area, location, sharing, sizes, Qt::Vertical);
}

// Wraps the present root in a new splitter and redirects the location to it. Does nothing when a
// root of this orientation exists; the location then still names the dock space, and InsertBeside
// adds at the outer end of that root.
void TDockSpace::MakeRootFor(Qt::Orientation orientation, TDockLocation& location, bool sharing)
{
    if ((orientation == Qt::Horizontal ? m_horzRoot : m_vertRoot) != nullptr)
        return;
    auto* factory = SplitterFactory();
    QWidget* oldRoot = RootWidget();
    if (!factory || !oldRoot)
        return;
    auto* root = factory->CreateSplitter(orientation, this, NewAreaKey());
    if (sharing)
        root->m_widget->resize(oldRoot->size());
    m_layout->removeWidget(oldRoot);
    static_cast<QSplitter*>(root->m_widget)->addWidget(oldRoot);
    // The lone child gets its full former extent, so ShareNeighbourSize later halves a real size.
    if (sharing)
        root->SetSizes({orientation == Qt::Horizontal ? oldRoot->width() : oldRoot->height()});
    SetRootWidget(root->m_widget);
    // The other pointer is cleared because a former root splitter is now nested inside the new
    // one.
    m_horzRoot = orientation == Qt::Horizontal ? root : nullptr;
    m_vertRoot = orientation == Qt::Vertical ? root : nullptr;
    location.area = root;
    location.index = IsBeforeSide(location.side) ? 0 : 1;
}

void TDockSpace::InsertBeside(TAbstractDockArea* area, const TDockLocation& location, bool sharing,
                              const QList<int>* sizes, Qt::Orientation orientation)
{
    const bool before = IsBeforeSide(location.side);
    const bool plain = IsPlainInsertion();
    if (location.area == this) {
        auto* root = orientation == Qt::Horizontal ? m_horzRoot : m_vertRoot;
        if (!root)
            return;
        // Taken before the insertion, because the new child changes the list; the sizes below are
        // built from the old values.
        QList<int> rootSizes = root->Sizes();
        root->InsertArea(before ? 0 : -1, area);
        if (sizes) {
            root->SetSizes(*sizes);
        } else if (sharing) {
            ShareNeighbourSize(root, rootSizes, before ? 0 : -1);
        } else if (plain) {
            // The new area gets a small share: {300, 500} becomes {10, 300, 500} at side 0 and
            // {300, 500, 10} at side 1.
            if (before)
                rootSizes.prepend(10);
            else
                rootSizes.append(10);
            root->SetSizes(rootSizes);
        }
        return;
    }

    TAbstractSplitter* parent = nullptr;
    int reference = -1;
    if (location.index >= 0) {
        parent = dynamic_cast<TAbstractSplitter*>(location.area);
        reference = location.index;
    } else {
        parent = ContainingSplitter(location.area);
        const auto* manager = TWindowManager::Instance();
        if (parent)
            reference = parent->IndexOf(location.area, !(manager && manager->IsDocking()));
    }
    if (!parent)
        return;

    if (parent->Orientation() == orientation) {
        QList<int> parentSizes = parent->Sizes();
        const int at = before ? reference : reference + 1;
        parent->InsertArea(at, area);
        if (sizes) {
            parent->SetSizes(*sizes);
        } else if (sharing) {
            // The position can lie past the end. After MakeRootFor at side 1 the reference is 1
            // and the position 2, while the splitter has two children, so the clamp gives 1.
            ShareNeighbourSize(parent, parentSizes, std::min(at, parent->Count() - 1));
        } else if (plain) {
            parentSizes.insert(before ? reference : std::min(reference + 1, int(parentSizes.size())), 10);
            parent->SetSizes(parentSizes);
        }
        return;
    }

    auto* factory = SplitterFactory();
    if (!factory || !location.area || !location.area->m_widget)
        return;
    // The orientations differ, so the old area and the new one go together into an inner splitter
    // at the old position. Docking at side 2 of child 1 in a horizontal splitter puts a vertical
    // one at index 1, with the new area on top.
    auto* inner = factory->CreateSplitter(orientation, this, NewAreaKey());
    if (sharing) {
        inner->m_widget->resize(location.area->m_widget->size());
        area->m_widget->resize(location.area->m_widget->size());
    }
    // Leaving the parent first frees the old area's position, where the inner splitter then goes.
    location.area->m_widget->setParent(nullptr);
    inner->InsertArea(-1, location.area);
    inner->InsertArea(before ? 0 : -1, area);
    if (sizes)
        inner->SetSizes(*sizes);
    parent->InsertArea(reference, inner);
}

// Makes room for a new child by evening out sizes around it. Takes the sizes from before the
// insertion, while the splitter already counts the new child; an index of -1 means the end.
void TDockSpace::ShareNeighbourSize(TAbstractSplitter* splitter, QList<int> sizes, int index)
{
    if (sizes.isEmpty())
        return;
    const int half = splitter->HandleWidth() / 2;
    const int third = splitter->HandleWidth() / 3;
    // With a handle 6 wide, {400, 200} becomes {397, 397, 200}: the first child and the new one
    // come out equal. The totals need not fit, as QSplitter spreads the difference by relative
    // weight.
    if (index == 0) {
        sizes[0] -= half;
        sizes.prepend(sizes[0]);
    } else if (index > 0 && index < splitter->Count() - 1 && index < sizes.size()) {
        // Between two children all three become equal. With a handle 6 wide and index 1, {300,
        // 200, 400} becomes {198, 198, 198, 400}; the size at the index sets the value and the
        // left neighbour's own size is dropped.
        const int value = sizes[index] - third;
        sizes[index - 1] = value;
        sizes.insert(index, value);
        sizes[index + 1] = value;
    } else {
        sizes.last() -= half;
        sizes.append(sizes.last());
    }
    splitter->SetSizes(sizes);
}

// Puts an only child in its splitter's place and deletes the splitter. With no child or several it
// does nothing, so callers may pass any splitter, or null, after a change.
void TDockSpace::CollapseSplitter(TAbstractSplitter* splitter)
{
    if (!splitter || splitter->Count() != 1)
        return;
    auto* widget = static_cast<QSplitter*>(splitter->m_widget);
    QWidget* child = widget->widget(0);
    if (auto* parent = ContainingSplitter(splitter)) {
        // The child takes over the splitter's position, so the saved list still matches entry by
        // entry and undoes the shifts caused by removing and inserting.
        const QList<int> sizes = parent->Sizes();
        const int at = parent->IndexOf(splitter, true);
        widget->setParent(nullptr);
        static_cast<QSplitter*>(parent->m_widget)->insertWidget(at, child);
        parent->SetSizes(sizes);
    } else {
        SetRootWidget(child);
        if (splitter == m_horzRoot)
            m_horzRoot = nullptr;
        if (splitter == m_vertRoot)
            m_vertRoot = nullptr;
        // A splitter that moves up to the root must be recorded under its own orientation, or the
        // next docking at an edge would wrap it in another one.
        if (auto* inner = dynamic_cast<TAbstractSplitter*>(child); inner && !m_horzRoot && !m_vertRoot)
            (inner->Orientation() == Qt::Horizontal ? m_horzRoot : m_vertRoot) = inner;
    }
    // The child has a new parent by now, so it is not destroyed along with the splitter.
    delete widget;
}

// Stores where a panel sits under its content key. Document views are left out, and so is
// everything while a layout is being built, when positions are only passing states.
void TDockSpace::RememberPlacement(const TAbstractTabPanel& panel) const
{
    auto* manager = TWindowManager::Instance();
    if (!manager || manager->IsBuildingLayout() || dynamic_cast<const TDocView*>(&panel))
        return;
    const TPanelPlacement placement = PlacementOf(panel);
    if (!placement.dockSpaceKey.isEmpty())
        manager->LastPlacements()[panel.m_id.key] = placement;
}

QList<QWidget*> TDockSpace::Undock(TAbstractDockable* dockable, int mode, bool keepSplitter)
{
    QList<QWidget*> widgets;
    auto* panel = dynamic_cast<TAbstractTabPanel*>(dockable);
    // Has to come first: once the panel has left its group, its placement can no longer be worked
    // out.
    if (panel)
        RememberPlacement(*panel);

    TAbstractTabGroup* emptied = nullptr;
    TAbstractSplitter* container = nullptr;
    if (auto* group = dynamic_cast<TAbstractTabGroup*>(dockable)) {
        // Read before the group is detached, since the containing splitter is found through the
        // parent widget.
        container = ContainingSplitter(group);
        group->TAbstractDockArea::m_widget->setParent(nullptr);
        for (auto* member : TabPanelsOf(*group)) {
            if (member)
                m_tabPanels.removeOne(member);
        }
        // Mode 1 empties the group and returns the panels' widgets; otherwise the group keeps its
        // tabs and its own widget is returned. Tabs without a panel add nothing to the result.
        if (mode == 1) {
            while (group->tg_numTabs() > 0) {
                if (auto* member = group->tg_tabPanel(0)) {
                    member->m_group = nullptr;
                    widgets.append(member->Widget());
                }
                group->tg_takeTab(0);
            }
        } else {
            widgets.append(group->TAbstractDockArea::m_widget);
        }
        emptied = group;
    } else if (auto* center = dynamic_cast<TAbstractCenter*>(dockable)) {
        center->TAbstractDockArea::m_widget->setParent(nullptr);
        widgets.append(center->TAbstractDockArea::m_widget);
        if (m_center == center)
            m_center = nullptr;
        return widgets;
    } else if (panel) {
        auto* group = panel->m_group;
        if (!group)
            return widgets;
        group->tg_removeTabPanel(panel);
        panel->m_group = nullptr;
        container = ContainingSplitter(group);
        widgets.append(panel->Widget());
        m_tabPanels.removeOne(panel);
        // In other modes a group that loses its last panel stays in the tree, empty.
        if (group->tg_numTabs() == 0 && mode == 1)
            emptied = group;
    }

    if (emptied) {
        QWidget* groupWidget = emptied->TAbstractDockArea::m_widget;
        groupWidget->setParent(nullptr);
        if (!keepSplitter)
            CollapseSplitter(container);
        m_tabGroups.removeOne(emptied);
        // Deletion waits for the event loop, so the group's code further up the call stack can
        // still finish.
        if (mode == 1)
            groupWidget->deleteLater();
        EmitGroupCount();
    }
    return widgets;
}

// Takes the dockable out of its source and docks it in the dock space that holds the location's
// area, or puts it on the site's edge bar. Returns that dock space, null when the area lies in
// none or there is no dockable.
TDockSpace* TDockSpace::Move(TDockSpace* source, TAbstractDockable* dockable, const TDockLocation& location,
                             const TDockAreaLayout& snapshot, int undockMode, bool toEdge)
{
    auto* target = DockSpaceOf(location.area ? location.area->m_widget : nullptr);
    if (!target || !dockable)
        return nullptr;
    const TScopedAntiFlicker antiFlicker(kFreezeWindowUpdates, target, nullptr, 100);
    // Within one dock space the caller's snapshot is kept. Otherwise the target's layout is saved
    // here, before docking changes it.
    if (source == target) {
        target->m_snapshot = std::make_unique<TDockAreaLayout>(snapshot);
    } else {
        target->m_snapshot = std::make_unique<TDockAreaLayout>();
        target->SaveLayout(*target->m_snapshot);
    }

    if (source) {
        QPointer<QWidget> kept;
        if (source == target && !toEdge && location.side != 4) {
            TAbstractSplitter* candidate = nullptr;
            if (auto* panel = dynamic_cast<TAbstractTabPanel*>(dockable)) {
                if (panel->m_group && panel->m_group->tg_numTabs() == 1)
                    candidate = ContainingSplitter(panel->m_group);
            } else if (auto* group = dynamic_cast<TAbstractTabGroup*>(dockable)) {
                candidate = ContainingSplitter(group);
            }
            TAbstractSplitter* referred = location.index >= 0 ? dynamic_cast<TAbstractSplitter*>(location.area)
                                                              : ContainingSplitter(location.area);
            // Undocking from such a splitter can leave one child, and collapsing it would delete
            // the splitter the location needs. For groups A and B side by side with A dropped at
            // side 3 of B, it is kept until both are in a vertical splitter, then collapsed by
            // Dock.
            if (candidate && candidate->Count() <= 2 && candidate == referred)
                kept = candidate->m_widget;
        }
        source->Undock(dockable, undockMode, kept != nullptr);
        if (!toEdge) {
            auto* keptSplitter = kept ? dynamic_cast<TAbstractSplitter*>(kept.data()) : nullptr;
            target->Dock(dockable, location, keptSplitter, nullptr);
        }
    } else if (!toEdge) {
        target->Dock(dockable, location, nullptr, nullptr);
    }

    if (toEdge) {
        TAbstractTabPanel* panel = dynamic_cast<TAbstractTabPanel*>(dockable);
        if (auto* group = dynamic_cast<TAbstractTabGroup*>(dockable)) {
            panel = group->tg_numTabs() > 0 ? group->tg_takeTab(0) : nullptr;
            if (panel)
                panel->m_group = nullptr;
            delete group->TAbstractDockArea::m_widget;
        }
        // The state -1 leaves the content's state untouched.
        if (auto* site = qobject_cast<TDockSite*>(target->parentWidget()); site && panel)
            site->AddAutoHidePanel(panel, -1, location.side, true);
    }

    // The center may have a new chain of parents, so the factors are worked out anew on each move.
    target->UpdateStretchFactors();
    if (auto* site = qobject_cast<TDockSite*>(target->parentWidget()))
        site->UpdateMargins();
    return target;
}

TAbstractTabPanel* TDockSpace::FindTabPanel(const QByteArray& contentKey) const
{
    for (auto* panel : m_tabPanels) {
        if (panel->m_id.key == contentKey)
            return panel;
    }
    return nullptr;
}

TAbstractTabGroup* TDockSpace::FindTabGroup(const QByteArray& key) const
{
    for (auto* group : m_tabGroups) {
        if (group->m_key == key)
            return group;
    }
    return nullptr;
}

TAbstractSplitter* TDockSpace::FindSplitter(const QByteArray& key) const
{
    for (auto* splitter : findChildren<QSplitter*>()) {
        auto* area = dynamic_cast<TAbstractSplitter*>(splitter);
        if (area && area->m_key == key)
            return area;
    }
    return nullptr;
}

TAbstractTabGroup* TDockSpace::ActiveTabGroup() const
{
    for (auto* group : m_tabGroups) {
        if (group->TAbstractDockArea::m_widget->property("_cm_ActiveGroup").isValid())
            return group;
    }
    return nullptr;
}

TAbstractTabGroup* TDockSpace::ActiveOrFirstTabGroup() const
{
    if (auto* group = ActiveTabGroup())
        return group;
    return m_tabGroups.isEmpty() ? nullptr : m_tabGroups.first();
}

// Null just clears the mark. An invalid QVariant removes a dynamic property, which is why
// ActiveTabGroup tests validity and not the value.
void TDockSpace::SetActiveTabGroup(TAbstractTabGroup* active)
{
    for (auto* group : m_tabGroups) {
        if (group != active)
            group->TAbstractDockArea::m_widget->setProperty("_cm_ActiveGroup", QVariant());
    }
    if (active)
        active->TAbstractDockArea::m_widget->setProperty("_cm_ActiveGroup", true);
}

// Lets the center take most of the space when the window grows. Each child gets factor 1, then the
// branch holding the center gets 10 at every level, as in 1, 10, 1 for three children in a row.
void TDockSpace::UpdateStretchFactors()
{
    if (!m_center)
        return;
    for (auto* splitter : findChildren<QSplitter*>()) {
        for (int i = 0; i < splitter->count(); ++i)
            splitter->setStretchFactor(i, 1);
    }
    QWidget* child = m_center->TAbstractDockArea::m_widget;
    // The child trails one step behind the parent, so at each splitter it is the direct child
    // whose index is wanted.
    for (QWidget* parent = child ? child->parentWidget() : nullptr; parent && parent != this;
         child = parent, parent = parent->parentWidget()) {
        if (auto* splitter = qobject_cast<QSplitter*>(parent))
            splitter->setStretchFactor(splitter->indexOf(child), 10);
    }
}

// Foretells the shape a dockable would take at the location: 1 portrait, 0 landscape, 2 unknown. A
// dockable that allows just one shape settles it at once; null has no features and gives 1.
int TDockSpace::PredictOrientation(const TDockLocation& location, const TAbstractDockable* dockable) const
{
    const int features = dockable ? dockable->Features() : 0;
    if (!(features & kDockLandscape))
        return 1;
    if (!(features & kDockPortrait))
        return 0;
    if (!location.area || !DockSpaceOf(location.area->m_widget))
        return 2;
    if (location.side == 4) {
        if (dynamic_cast<const TAbstractTabGroup*>(location.area))
            return ShapeOf(location.area->m_widget);
        // The majority among the other children decides, and a tie gives landscape. The dockable
        // itself is not counted, as it may already be one of them.
        if (const auto* splitter = dynamic_cast<const TAbstractSplitter*>(location.area)) {
            int portrait = 0;
            int landscape = 0;
            for (int i = 0; i < splitter->Count(); ++i) {
                const auto* child = splitter->AreaAt(i);
                if (!child || dynamic_cast<const TAbstractDockable*>(child) == dockable)
                    continue;
                (ShapeOf(child->m_widget) == 1 ? portrait : landscape)++;
            }
            return landscape < portrait ? 1 : 0;
        }
        return 2;
    }
    if (location.area == this)
        return location.side == 0 || location.side == 1 ? 1 : 0;
    // Splitting across the longer dimension turns the shape. Beside a 900 by 400 area, side 0
    // gives portrait, while side 2 keeps landscape.
    const int shape = ShapeOf(location.area->m_widget);
    if ((location.side == 2 || location.side == 3) && shape == 1 && (features & kDockLandscape))
        return 0;
    if ((location.side == 0 || location.side == 1) && shape == 0 && (features & kDockPortrait))
        return 1;
    return shape;
}

// Tells whether docking would leave the window small enough for its screen, without docking
// anything. Runs at most twice: as asked, then transposed if the dockable allows it.
bool TDockSpace::CanDock(int side, const TAbstractDockable* dockable, TAbstractDockArea* target, bool transposed)
{
    if (!dockable || !target)
        return false;
    const int features = dockable->Features();
    for (;;) {
        if (const QWidget* widget = target->m_widget) {
            const int w = widget->width();
            const int h = widget->height();
            // The 1.1 leaves nearly square targets open to both shapes. A target 400 wide and 500
            // high counts as tall, since 500 exceeds 440, and refuses a dockable without the
            // portrait feature at sides 0, 1 and 4.
            if (h > 1.1 * w && !(features & kDockPortrait) && (side == 0 || side == 1 || side == 4))
                return false;
            if (w > 1.1 * h && !(features & kDockLandscape) && (side == 2 || side == 3 || side == 4))
                return false;
        }
        // The trial fields are set just for this one size query and reset right after, so later
        // layout passes see no trial. A trial on the dock space goes to its root splitter, which
        // minimumSizeHint asks.
        TAbstractDockArea* trial = target == this && RootSplitter() ? RootSplitter() : target;
        trial->m_trialWidget = dockable->Widget();
        trial->m_trialSide = side;
        trial->m_trialTransposed = transposed;
        const QSize needed = minimumSizeHint();
        trial->m_trialWidget = nullptr;
        trial->m_trialSide = -1;
        trial->m_trialTransposed = false;

        const QWidget* top = window();
        const QRect frame = top->frameGeometry();
        const QScreen* screen = top->screen();
        const QSize available = screen ? screen->availableSize() : QSize(INT_MAX / 2, INT_MAX / 2);
        // The window frame also takes screen space: with 1920 available and a frame 16 wider than
        // the window, 1904 is the limit.
        if (needed.width() <= available.width() - (frame.width() - top->width()) &&
            needed.height() <= available.height() - (frame.height() - top->height()))
            return true;
        // With the trial fields reset, this is the present minimum. A tab that does not raise it
        // is accepted even when the window is already too large.
        if (side == 4 && needed == minimumSizeHint())
            return true;
        if (transposed || !(features & kDockTransposable))
            return false;
        transposed = true;
    }
}

// A root splitter answers directly; a single root area is measured through the grid layout.
QSize TDockSpace::minimumSizeHint() const
{
    if (auto* root = RootSplitter(); root && qobject_cast<QSplitter*>(root->m_widget))
        return root->m_widget->minimumSizeHint();
    return QWidget::minimumSizeHint();
}

// Meant for an empty dock space, where PlaceArea makes the center the root widget and the side
// does not matter.
void TDockSpace::DockCenter(TAbstractCenter* center)
{
    if (!center)
        return;
    TDockLocation location;
    location.area = this;
    location.side = 4;
    location.groupKey = m_key;
    location.placement = kTabPlacementLast;
    Dock(center, location);
    center->TAbstractDockArea::m_widget->show();
}
