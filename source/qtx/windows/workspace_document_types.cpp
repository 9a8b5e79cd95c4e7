// How a workspace adapts its tool panels to the type of the active document.

#include "qtx/application/gui_application.h"
#include "qtx/docking/dock_site.h"
#include "qtx/docking/dock_space.h"
#include "qtx/docking/edge_tab_bar.h"
#include "qtx/docking/panel_frame.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/windows/window_manager.h"
#include "qtx/windows/workspace.h"

namespace {

const QByteArray kCommonTag = "Common";

// A panel tagged "Common" fits every type. With an empty type name, as when there is no document
// manager, only those panels fit.
bool Fits(const TAbstractTabPanel* panel, const QByteArray& typeName)
{
    const QSet<QByteArray>& tags = panel->m_id.tags;
    return tags.contains(kCommonTag) || (!typeName.isEmpty() && tags.contains(typeName));
}

bool IsLayoutBusy()
{
    auto* application = TGuiApplication::GetInstance();
    return application && application->State().layoutBuildingCount != 0;
}

QByteArray TypeName(int type)
{
    TDocManager* manager = TDocManager::GetInstance();
    return manager ? manager->GetKindName(type) : QByteArray();
}

// "Common" counts like any other tag, so two common panels always share one.
bool SharesTag(const TAbstractTabPanel* a, const TAbstractTabPanel* b)
{
    for (const QByteArray& tag : a->m_id.tags)
        if (b->m_id.tags.contains(tag))
            return true;
    return false;
}

// A tab's tags: those of its panel, else those stored for its placeholder.
QSet<QByteArray> TabTags(const TAbstractTabGroup& group, int index)
{
    if (const TAbstractTabPanel* panel = group.tg_tabPanel(index))
        return panel->m_id.tags;
    return group.tg_tabContentId(index).tags;
}

} // namespace

// Groups without a current tab add nothing. With enabledOnly, a current tab that is disabled is
// left out too.
QSet<QByteArray> TWorkspace::CurrentTabKeys(bool enabledOnly) const
{
    QSet<QByteArray> keys;
    for (TAbstractTabGroup* group : m_dockSite->DockSpace()->TabGroups()) {
        const int current = group->tg_currentIndex();
        if (current < 0 || (enabledOnly && !group->tg_isTabEnabled(current)))
            continue;
        keys.insert(group->tg_tabContentId(current).key);
    }
    return keys;
}

// Works in three passes: panels held by the dock site, floating frames, and registered panels that
// neither pass has handled. After that the current tabs are chosen, which must come last because
// the choice depends on which tabs are enabled.
void TWorkspace::ConfigureForDocumentType(int type)
{
    const int old = m_currentDocType;
    QSet<QByteArray> leftKeys;
    // The tabs of the old type are stored before the enabling below can change them. Type 0 is not
    // stored on leaving.
    if (old != 0) {
        leftKeys = CurrentTabKeys(false);
        m_currentTabKeysByType.insert(old, leftKeys);
    }
    const QByteArray name = TypeName(type);
    TDockSpace* space = m_dockSite->DockSpace();
    QSet<const TAbstractTabPanel*> handled;
    QList<TAbstractTabPanel*> panels = space->TabPanels();
    panels += m_dockSite->AutoHidePanels().values();
    for (TAbstractTabPanel* panel : panels) {
        const bool fit = Fits(panel, name);
        // A panel in a tab group is switched through its tab, not through its widget.
        if (TAbstractTabGroup* group = panel->m_group) {
            group->tg_setTabEnabled(group->tg_indexOf(panel), fit);
            handled.insert(panel);
            continue;
        }
        TPanelFrame* frame = panel->Widget() ? PanelFrameOf(panel->Widget()) : nullptr;
        // Floating frames are left for the next pass and therefore not marked as handled.
        if (!frame || frame->isWindow())
            continue;
        panel->Widget()->setEnabled(fit);
        if (TEdgeTabBar* bar = m_dockSite->FindEdgeTabBar(panel))
            if (const int index = bar->IndexOfFrame(frame); index >= 0)
                bar->setTabEnabled(index, fit);
        handled.insert(panel);
    }
    TWindowManager* manager = TWindowManager::Instance();
    for (TPanelFrame* frame : findChildren<TPanelFrame*>()) {
        TAbstractTabPanel* panel = frame->panel();
        // Only frames the window manager lists as floating are touched; without a manager the pass
        // does nothing.
        if (!panel || !frame->isWindow() || !manager || !manager->FloatingFrames().contains(frame))
            continue;
        const bool fit = Fits(panel, name);
        // TODO(qtx): set or clear the panel's hidden-by-document-type flag.
        frame->setEnabled(fit);
        frame->setVisible(fit);
        handled.insert(panel);
    }
    if (manager)
        for (QWidget* widget : manager->GetRegisteredToolPanelWidgets())
            if (auto* panel = dynamic_cast<TAbstractTabPanel*>(widget); panel && !handled.contains(panel))
                widget->setEnabled(Fits(panel, name));
    // When coming from type 0 with no layout being built, the current tabs stay as they are.
    if (old != 0 || IsLayoutBusy()) {
        QSet<QByteArray> remembered = m_currentTabKeysByType.value(type);
        // Type 0 also takes over the tabs that were just current, so that leaving the last type
        // does not needlessly switch them.
        if (type == 0)
            remembered += leftKeys;
        for (TAbstractTabGroup* group : space->TabGroups())
            ChooseCurrentTab(group, remembered, name);
    }
    // Stored after the choice and with enabled tabs only, so it describes what the user now sees.
    m_currentTabKeysByType.insert(type, CurrentTabKeys(true));
    m_currentDocType = type;
}

// Picks one tab for the group, in this order: the remembered one, the current one while a layout
// is being built, the first enabled one tagged with the type, and the first enabled one. A group
// whose tabs are all disabled is left unchanged.
void TWorkspace::ChooseCurrentTab(TAbstractTabGroup* group, const QSet<QByteArray>& remembered,
                                  const QByteArray& typeName)
{
    const int current = group->tg_currentIndex();
    const bool currentEnabled = current >= 0 && group->tg_isTabEnabled(current);
    int candidate = -1;
    bool searched = false;
    if (current >= 0 && remembered.isEmpty() && currentEnabled) {
        candidate = current;
    } else {
        searched = true;
        // The first match in tab order wins; a remembered tab that is disabled now is passed over.
        for (int i = 0; i < group->tg_numTabs() && candidate < 0; ++i)
            if (group->tg_isTabEnabled(i) && remembered.contains(group->tg_tabContentId(i).key))
                candidate = i;
    }
    TAbstractTabPanel* currentPanel = currentEnabled ? group->tg_tabPanel(current) : nullptr;
    // A current common panel stays in front if the remembered one shares a tag with it. A
    // candidate tagged "Common" leaves it there, while one that has only the type's tag replaces
    // it.
    if (currentPanel && currentPanel->m_id.tags.contains(kCommonTag) && searched && candidate >= 0)
        if (TAbstractTabPanel* found = group->tg_tabPanel(candidate); found && SharesTag(found, currentPanel))
            return;
    if (candidate >= 0) {
        group->tg_setCurrentIndex(candidate);
        return;
    }
    if (IsLayoutBusy() && currentEnabled)
        return;
    // If tab 0 is disabled, tab 1 common and tab 2 tagged with the type, tab 2 is chosen; without
    // such a tag anywhere it is tab 1.
    int firstEnabled = -1;
    for (int i = 0; i < group->tg_numTabs(); ++i) {
        if (!group->tg_isTabEnabled(i))
            continue;
        if (firstEnabled < 0)
            firstEnabled = i;
        if (!typeName.isEmpty() && TabTags(*group, i).contains(typeName)) {
            group->tg_setCurrentIndex(i);
            return;
        }
    }
    if (firstEnabled >= 0)
        group->tg_setCurrentIndex(firstEnabled);
}
