// The commands that step through the file groups of the edit area, make new ones and split its file tab groups.

#include "shell/workspace/main_workspace.h"

#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/docking/file_tab_group.h"
#include "qtx/windows/edit_area.h"

#include <QTabBar>

namespace {

TFileTabGroup* FileTabGroupOf(QObject* sender)
{
    auto* widget = qobject_cast<QWidget*>(sender);
    for (QWidget* parent = widget ? widget->parentWidget() : nullptr; parent; parent = parent->parentWidget())
        if (auto* group = qobject_cast<TFileTabGroup*>(parent))
            return group;
    return nullptr;
}

} // namespace

void TMainWorkspace::_ActSplitVertically()
{
    if (TFileTabGroup* group = FileTabGroupOf(sender()); group && m_editArea)
        m_editArea->_SplitVertically(group);
}

void TMainWorkspace::_ActSplitHorizontally()
{
    if (TFileTabGroup* group = FileTabGroupOf(sender()); group && m_editArea)
        m_editArea->_SplitHorizontally(group);
}

void TMainWorkspace::_ActPrevFileGroup()
{
    QTabBar* bar = m_editArea ? m_editArea->FileGroupTabBar() : nullptr;
    const int count = bar ? bar->count() : 0;
    if (UpdateState(count >= 2))
        return;
    if (count < 2)
        return;
    const int current = bar->currentIndex();
    bar->setCurrentIndex(current >= 1 ? current - 1 : count - 1);
}

void TMainWorkspace::NewFileGroup(int arrangement)
{
    // The command system may ask any command for its state; these are always available.
    if (UpdateState(m_editArea != nullptr))
        return;
    if (QWidget* backstage = GetBackstageView())
        QMetaObject::invokeMethod(backstage, "_Hide");
    if (!m_editArea)
        return;
    // The edit area hands the arrangement to the project, which makes the group current.
    switch (arrangement) {
    case 1: m_editArea->_NewAsActiveFileGroup(); break;
    case 2: m_editArea->_NewSingleTabGroup(); break;
    case 3: m_editArea->_NewTwoTabGroupsHorz(); break;
    case 4: m_editArea->_NewTwoTabGroupsVert(); break;
    case 5: m_editArea->_NewThreeTabGroupsHorz(); break;
    case 6: m_editArea->_NewThreeTabGroupsVert(); break;
    case 7: m_editArea->_NewThreeTabGroupsExt(); break;
    default: break;
    }
}

void TMainWorkspace::_ActNewFileGroupAsActiveFileGroup()
{
    NewFileGroup(1);
}

void TMainWorkspace::_ActNewFileGroupSingleTabGroup()
{
    NewFileGroup(2);
}

void TMainWorkspace::_ActNewFileGroupTwoTabGroupsHorz()
{
    NewFileGroup(3);
}

void TMainWorkspace::_ActNewFileGroupTwoTabGroupsVert()
{
    NewFileGroup(4);
}

void TMainWorkspace::_ActNewFileGroupThreeTabGroupsHorz()
{
    NewFileGroup(5);
}

void TMainWorkspace::_ActNewFileGroupThreeTabGroupsVert()
{
    NewFileGroup(6);
}

void TMainWorkspace::_ActNewFileGroupThreeTabGroupsExt()
{
    NewFileGroup(7);
}

// TODO(shell): "ActSwitchToControlWindow" opens the backstage view in its current mode, once the backstage view
// exists.
