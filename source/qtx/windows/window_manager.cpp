#include "qtx/windows/window_manager.h"

#include "qtx/docking/dock_space.h"
#include "qtx/docking/panel_frame.h"
#include "qtx/docking/tab_group.h"

namespace {

TWindowManager* s_instance = nullptr;

} // namespace

TWindowManager::TWindowManager(QObject* parent) : QObject(parent)
{
    s_instance = this;
}

TWindowManager::~TWindowManager()
{
    if (s_instance == this)
        s_instance = nullptr;
}

TWindowManager* TWindowManager::Instance()
{
    return s_instance;
}

void TWindowManager::AddDockSpace(TDockSpace* space)
{
    if (!m_dockSpaces.contains(space))
        m_dockSpaces.append(space);
}

void TWindowManager::RemoveDockSpace(TDockSpace* space)
{
    m_dockSpaces.removeOne(space);
}

TPanelPlacement* TWindowManager::FindLastPlacement(const QByteArray& contentKey)
{
    const auto found = m_lastPlacements.find(contentKey);
    return found == m_lastPlacements.end() ? nullptr : &found.value();
}

int TWindowManager::ShownDockedFrameCount() const
{
    int count = 0;
    for (const auto* space : m_dockSpaces) {
        for (const auto* frame : space->findChildren<TPanelFrame*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (frame->isVisible() && !frame->isWindow())
                ++count;
        }
    }
    return count;
}

QMenu* TWindowManager::CreatePanelMenu(int, QWidget*)
{
    // TODO(qtx): build the dock menus of panels and tab groups with their dock, float, auto-hide and hide commands.
    return nullptr;
}

void TWindowManager::FloatPanelAlone(TAbstractTabPanel*)
{
    // TODO(qtx): float the panel alone in a new panel frame where it is now.
}

void TWindowManager::ToggleMaximizeTabGroup(TAbstractTabGroup*)
{
    // TODO(qtx): maximise the tab group over its workspace, or restore the workspace.
}

void TWindowManager::HiliteRect(const QRect&, int)
{
    // TODO(qtx): flash the rectangle on the screen for the duration.
}

void TWindowManager::_SetTabOfIsolatedToolWindowsVisible(bool visible)
{
    m_isolatedToolTabVisible = visible;
    UpdateLoneTabBars();
}

void TWindowManager::_SetTabOfSoloDocumentVisible(bool visible)
{
    m_soloDocumentTabVisible = visible;
    UpdateLoneTabBars();
}

void TWindowManager::UpdateLoneTabBars()
{
    for (auto* space : m_dockSpaces) {
        for (auto* group : space->TabGroups()) {
            if (auto* tabGroup = dynamic_cast<TTabGroup*>(group))
                tabGroup->UpdateTabBarVisibility();
        }
    }
}
