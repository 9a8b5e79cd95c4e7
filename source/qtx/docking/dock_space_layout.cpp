/*
 * Converts the live dock tree to a TDockAreaLayout and builds a tree back from one. Saving
 * descends from the root splitter and writes one node for each child; restoring clears the tree,
 * then descends the nodes and asks the window manager's factories for the widgets. RestoreNode
 * deals with splitters and leaves the rest to RestoreLeaf; both return the widget, and the calling
 * splitter level inserts it. The root pointers and the grid cell tell RestoreLeaf whether it is
 * building the root, so a root splitter has to be registered before its children are built.
 */
#include "qtx/docking/dock_layout.h"
#include "qtx/docking/dock_site.h"
#include "qtx/docking/dock_space.h"
#include "qtx/docking/tab_group.h"
#include "qtx/windows/window_manager.h"

#include <QGridLayout>
#include <QSplitter>

namespace {

const TDockFactories* Factories()
{
    auto* manager = TWindowManager::Instance();
    return manager ? &manager->DockFactories() : nullptr;
}

/// File tab groups take placeholder tabs only when the caller asks for them.
bool IsFileTabGroup(const TAbstractTabGroup* group)
{
    // A group that is not a TTabGroup counts as no file group and so takes placeholders in every
    // case.
    const auto* tabGroup = dynamic_cast<const TTabGroup*>(group);
    return tabGroup && tabGroup->IsLazy();
}

} // namespace

void TDockSpace::SaveLayout(TDockAreaLayout& out) const
{
    out = TDockAreaLayout();
    // At the root these two fields hold the dock space's width and height, not a share and a
    // length as in child nodes. RestoreLayout compares them with the current size.
    out.relativeSize = width();
    out.absoluteSize = height();
    if (auto* root = RootSplitter()) {
        out.type = int(root->Orientation());
        out.key = root->m_key;
        SaveSplitter(out, root);
    } else if (QWidget* widget = RootWidget()) {
        SaveLeaf(out, widget);
    }
}

void TDockSpace::SaveSplitter(TDockAreaLayout& node, const TAbstractSplitter* splitter) const
{
    const QList<int> sizes = splitter->Sizes();
    int sum = 0;
    for (const int size : sizes)
        sum += size;
    auto* widget = static_cast<QSplitter*>(splitter->m_widget);
    for (int i = 0; i < splitter->Count(); ++i) {
        TDockAreaLayout child;
        // A splitter whose sizes add up to zero has no proportions to save, and the test also
        // prevents a division by zero. Handles are not part of the sum: sizes 200 and 600 give the
        // shares 0.25 and 0.75.
        if (sum >= 1 && i < sizes.size()) {
            child.relativeSize = double(sizes[i]) / sum;
            child.absoluteSize = sizes[i];
        }
        // This casts across from QWidget to the dock interface, which works because the splitter
        // object inherits both.
        if (auto* inner = dynamic_cast<const TAbstractSplitter*>(widget->widget(i))) {
            child.type = int(inner->Orientation());
            child.key = inner->m_key;
            SaveSplitter(child, inner);
        } else {
            SaveLeaf(child, widget->widget(i));
        }
        node.children.append(child);
    }
}

void TDockSpace::SaveLeaf(TDockAreaLayout& node, QWidget* widget) const
{
    if (auto* center = dynamic_cast<TAbstractCenter*>(widget)) {
        node.type = kDockAreaCenter;
        node.contents.append(ContentEntryOf(*center));
        node.key = center->m_key;
    } else if (auto* group = dynamic_cast<TAbstractTabGroup*>(widget)) {
        node.type = kDockAreaTabGroup;
        node.key = group->m_key;
        node.contents = ContentEntriesOf(*group);
        node.customData = group->tg_customData();
        node.index = group->tg_currentIndex();
        // TODO(qtx): ask the main window's edit area for its active tab group, across its inner dock spaces.
        node.active = group == ActiveTabGroup();
    }
}

void TDockSpace::RestoreLayout(const TDockAreaLayout& layout, bool withPlaceholders, bool blockTabSignals)
{
    // This must come first: RestoreLeaf recognises the root by the absence of any root, and Clear
    // also creates the grid layout if there is none yet.
    Clear();
    // While this is set, IsSharing() answers false, so the saved sizes are not mixed with
    // neighbour sharing.
    m_restoring = true;
    // Pixel sizes are reused only when both dimensions match. A layout saved at 1200 by 800 and
    // restored at 1000 by 800 is rebuilt from the relative shares.
    const bool sameSize = width() == int(layout.relativeSize) && height() == layout.absoluteSize;
    RestoreNode(nullptr, layout, sameSize, withPlaceholders, blockTabSignals);
    UpdateStretchFactors();
    if (auto* site = qobject_cast<TDockSite*>(parentWidget()))
        site->UpdateMargins();
    m_restoring = false;
    EmitGroupCount();
}

// `parent` is the splitter already created for this node itself, not the one above it. It is null
// for the root, whose splitter is created here.
QWidget* TDockSpace::RestoreNode(TAbstractSplitter* parent, const TDockAreaLayout& node, bool sameSize,
                                 bool withPlaceholders, bool blockTabSignals)
{
    if (!node.IsSplitter())
        return RestoreLeaf(node, withPlaceholders, blockTabSignals);

    const auto* factories = Factories();
    auto* splitterFactory = factories ? factories->splitterFactory.get() : nullptr;
    TAbstractSplitter* splitter = parent;
    if (!splitter) {
        if (!splitterFactory)
            return nullptr;
        const auto orientation = node.type == kDockAreaHorizontalSplitter ? Qt::Horizontal : Qt::Vertical;
        splitter = splitterFactory->CreateSplitter(orientation, this, node.key);
        (orientation == Qt::Horizontal ? m_horzRoot : m_vertRoot) = splitter;
        // The splitter gets the full size now, before the grid layout has run, so that SetSizes
        // below has real space to distribute.
        splitter->m_widget->resize(size());
        SetRootWidget(splitter->m_widget);
    }

    const int count = int(node.children.size());
    // The length is that of the whole dock space, for nested splitters too; QSplitter fits the
    // list to its real length by relative weight, so the proportions count. With a width of 1000,
    // three children and handles of 5, the total is 990.
    const int total = (splitter->Orientation() == Qt::Horizontal ? width() : height()) -
                      splitter->HandleWidth() * std::max(0, count - 1);
    QList<int> sizes;
    for (const auto& child : node.children) {
        QWidget* widget = nullptr;
        if (child.IsSplitter()) {
            if (!splitterFactory)
                continue;
            const auto orientation = child.type == kDockAreaHorizontalSplitter ? Qt::Horizontal : Qt::Vertical;
            auto* inner = splitterFactory->CreateSplitter(orientation, splitter->m_widget, child.key);
            widget = RestoreNode(inner, child, sameSize, withPlaceholders, blockTabSignals);
        } else {
            widget = RestoreLeaf(child, withPlaceholders, blockTabSignals);
        }
        // A child that could not be built adds neither a widget nor a size. The two counts must
        // stay equal, because TDockSplitter::SetSizes ignores a list of another length.
        if (!widget)
            continue;
        static_cast<QSplitter*>(splitter->m_widget)->addWidget(widget);
        // Adding 0.5 rounds to the nearest pixel: a share of 0.25 of 990 is 247.5 and becomes 248.
        sizes.append(sameSize ? child.absoluteSize : int(child.relativeSize * total + 0.5));
    }
    splitter->SetSizes(sizes);
    return splitter->m_widget;
}

QWidget* TDockSpace::RestoreLeaf(const TDockAreaLayout& node, bool withPlaceholders, bool blockTabSignals)
{
    // This is decided before anything is created. For leaves below a splitter it is false, since
    // RestoreNode has registered the root splitter by then.
    const bool atRoot = RootWidget() == nullptr && !RootSplitter();
    const auto* factories = Factories();
    QWidget* result = nullptr;
    TAbstractTabGroup* group = nullptr;

    // A root without contents and key leaves the dock space empty. Any other node without contents
    // falls through to the empty group made at the end.
    if (node.contents.isEmpty()) {
        if (atRoot && node.key.isEmpty())
            return nullptr;
    } else if (factories) {
        for (const auto& entry : node.contents) {
            if (node.type == kDockAreaCenter) {
                if (auto* factory = factories->centerFactory.get()) {
                    m_center = factory->CreateCenter(this, node.key, entry);
                    if (m_center)
                        result = m_center->TAbstractDockArea::m_widget;
                }
                break;
            }
            auto* panelFactory = factories->tabPanelFactory.get();
            bool deferred = false;
            TAbstractDockable* dockable = panelFactory ? panelFactory->CreateTabPanel(entry, &deferred) : nullptr;
            auto* panel = dynamic_cast<TAbstractTabPanel*>(dockable);
            // The panel factory may also answer a centre. It then becomes the result and the
            // remaining entries are not read.
            if (dockable && !panel) {
                if (auto* center = dynamic_cast<TAbstractCenter*>(dockable)) {
                    m_center = center;
                    result = center->TAbstractDockArea::m_widget;
                }
                break;
            }
            // An entry that gives neither a panel nor a deferred content is dropped, and the
            // others still load.
            if (!panel && !deferred)
                continue;
            // The group is made at the first usable entry and shared by those that follow.
            if (!group)
                group = NewTabGroup(node.key, node.customData);
            if (!group)
                break;
            if (panel) {
                group->tg_insertTabPanel(kTabPlacementLast, panel);
                AdoptTabPanel(panel);
                panel->m_group = group;
                // The content data comes last, when the panel already sits in its group and is
                // registered here.
                panel->RestoreContentData(entry.customData);
            } else if (withPlaceholders || !IsFileTabGroup(group)) {
                group->tg_insertTabContent(kTabPlacementLast, entry, m_restoring);
            }
        }
        if (group) {
            if (blockTabSignals) {
                QObject* bar = group->tg_tabBar();
                // The previous blocking state is kept and put back, so a block set by a caller
                // outlasts this one.
                const bool wasBlocked = bar && bar->blockSignals(true);
                group->tg_setCurrentIndex(node.index);
                if (bar)
                    bar->blockSignals(wasBlocked);
            } else {
                group->tg_setCurrentIndex(node.index);
            }
            // The saved active state is only noted as a property on the widget; no group is
            // activated here.
            if (node.active)
                group->TAbstractDockArea::m_widget->setProperty("_cm_ActiveGroup", true);
            result = group->TAbstractDockArea::m_widget;
        }
    }
    // This also catches nodes whose contents all failed, including a centre that was not created.
    // The empty group keeps the node's key and its place among the siblings.
    if (!result) {
        group = NewTabGroup(node.key, node.customData);
        result = group ? group->TAbstractDockArea::m_widget : nullptr;
    }
    // Only a root leaf goes into the grid cell; other leaves are inserted by RestoreNode.
    if (atRoot && result)
        SetRootWidget(result);
    return result;
}

void TDockSpace::Clear()
{
    // The centre goes first. A deleted widget leaves its parent, so deleting the root below does
    // not reach it again.
    if (m_center) {
        delete m_center->TAbstractDockArea::m_widget;
        m_center = nullptr;
    }
    // The root is fetched before the pointers are reset, as RootSplitter() reads them.
    QWidget* root = RootSplitter() ? RootSplitter()->m_widget : RootWidget();
    m_horzRoot = nullptr;
    m_vertRoot = nullptr;
    // The lists are emptied before the widgets die: a panel that calls ForgetTabPanel while being
    // destroyed then finds nothing to remove.
    m_tabPanels.clear();
    m_tabGroups.clear();
    delete root;
    emit signalNewNumberOfTabGroups(0);
    if (!m_layout) {
        m_layout = new QGridLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
    }
}
