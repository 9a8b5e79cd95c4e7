// The window manager's dock menus, their commands, and the interactive choice of a dock location.

#include "base/logging/log_scope.h"
#include "qtx/commands/action.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/dialogs/preferred_answers.h"
#include "qtx/docking/dock_site.h"
#include "qtx/docking/dock_space.h"
#include "qtx/docking/panel_frame.h"
#include "qtx/docking/tool_panel.h"
#include "qtx/menus/menu.h"
#include "qtx/menus/menu_entries.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/window_activation.h"
#include "qtx/windows/app_main_window.h"
#include "qtx/windows/docker.h"
#include "qtx/windows/window_manager.h"

#include "qtx/windows/control_window.h"

#include <QCoreApplication>
#include <QLoggingCategory>

namespace {

// Builds the dock menus from one shared set of commands and carries out what the user picks.
// Before a menu opens, its entries are matched to the window it belongs to, and that window is
// kept in m_menuTarget, which the command slots read afterwards. Docking commands start a TDocker
// that offers stickers; its choice comes back through a queued signal and ends in docking at an
// area, floating at a position, or no move. While an area is being applied, m_appliedLocation and
// m_dockableBeingDocked tell NeedsOrientationSwap what is on its way where.
Q_LOGGING_CATEGORY(LogFlow, "Log.Flow")

enum ECommand : int {
    // The numbers are the keys of m_commands and the data of the actions. CreateDockMenu writes
    // them as plain numbers in its entry lists, so renumbering a command means changing those
    // lists too.
    kMaximize = 0,
    kRestoreSize = 1,
    kDockBack = 2,
    kDockElsewhere = 3,
    kDockToMain = 4,
    kDockGroupElsewhere = 5,
    kDockGroupToMain = 6,
    kFloatAlone = 7,
    kHideCommands = 8,
    kHide = 9,
    kHideAll = 10,
    kAutoCaptionBar = 11,
    kAutoHideOneSide = 13,
    kAutoHideOtherSide = 14,
    kAutoTransparency = 15,
    // First of four consecutive ids: adding the window index 0 to 3 gives 16 to 19, so a new
    // command must not take a number in that range.
    kControlWindow1 = 16,
};

// One command as plain data. Texts are stored untranslated and translated when the action is made;
// a null icon, slot or whatsThis leaves that part of the action unset.
struct TCommandRow {
    int id;
    const char* text;
    const char* icon;
    // Takes no arguments, so _HideCommands(bool) does not fit here; its row holds null and
    // CreateCommands connects it separately.
    void (TWindowManager::*slot)();
    const char* whatsThis;
};

// Walks up the parent chain, starting with the widget itself, so a widget that already is a T is
// its own answer. The dynamic_cast also finds interfaces that are not QObjects, such as
// TAbstractDockable. Null when the widget is null or nothing in the chain matches.
template <class T>
T* AncestorOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* found = dynamic_cast<T*>(w))
            return found;
    return nullptr;
}

TAbstractTabPanel* AsTabPanel(TAbstractDockable* dockable)
{
    return dynamic_cast<TAbstractTabPanel*>(dockable);
}

// Placeholders in the entry lists of CreateDockMenu; being negative, they cannot collide with
// command ids, which start at 0.
constexpr int kSubMenu = -1;
constexpr int kSeparator = -2;

} // namespace

// Makes one action per table row, then the four control-window actions, all owned by the manager.
// CreateDockMenu calls it when m_commands is still empty, and the same actions then go into each
// menu.
void TWindowManager::CreateCommands()
{
    // QT_TRANSLATE_NOOP merely marks the text for the translation tools. The lookup happens in the
    // loop below, which must use the same context, "TWindowManager", to find the translation.
    static const char* const dockWhatsThis = QT_TRANSLATE_NOOP(
        "TWindowManager", "This command displays clickable buttons located where this window could be "
                          "docked to.");
    static const char* const groupWhatsThis =
        QT_TRANSLATE_NOOP("TWindowManager", "This command displays clickable buttons located where the whole tab "
                                            "group could be docked to.");
    const TCommandRow rows[] = {
        {kMaximize, QT_TRANSLATE_NOOP("TWindowManager", "Maximize"), "maximize 16",
         &TWindowManager::_MaximizeHotTabGroup,
         QT_TRANSLATE_NOOP("TWindowManager", "Maximize the tab group over the whole workspace. You can also "
                                             "double-click on any of its tab.")},
        {kRestoreSize, QT_TRANSLATE_NOOP("TWindowManager", "Restore Size"), "maximize 16",
         &TWindowManager::_MaximizeHotTabGroup,
         QT_TRANSLATE_NOOP("TWindowManager", "Restore the window to its previous dock placement.")},
        {kFloatAlone, QT_TRANSLATE_NOOP("TWindowManager", "Float Alone"), "float 16", &TWindowManager::_FloatAlone,
         QT_TRANSLATE_NOOP("TWindowManager", "Undock the window, so that it floats over the main window.")},
        {kDockBack, QT_TRANSLATE_NOOP("TWindowManager", "Dock to Last Place Again"), "undo 16",
         &TWindowManager::_DockBack,
         QT_TRANSLATE_NOOP("TWindowManager", "If this floating window was recently docked, use this command to "
                                             "re-dock it where it was.")},
        {kDockElsewhere, QT_TRANSLATE_NOOP("TWindowManager", "Dock Elsewhere"), "dock 16", &TWindowManager::_Dock,
         dockWhatsThis},
        {kDockToMain, QT_TRANSLATE_NOOP("TWindowManager", "Dock to Main Window"), "dock 16", &TWindowManager::_Dock,
         dockWhatsThis},
        {kDockGroupElsewhere, QT_TRANSLATE_NOOP("TWindowManager", "Dock Tab Group Elsewhere"), "dock 16",
         &TWindowManager::_Dock, groupWhatsThis},
        {kDockGroupToMain, QT_TRANSLATE_NOOP("TWindowManager", "Dock Tab Group to Main Window"), "dock 16",
         &TWindowManager::_Dock, groupWhatsThis},
        {kAutoHideOneSide, QT_TRANSLATE_NOOP("TWindowManager", "Auto Hide on one side"), "dock 16",
         &TWindowManager::_AutoHideOnOneSide, nullptr},
        {kAutoHideOtherSide, QT_TRANSLATE_NOOP("TWindowManager", "Auto Hide on another side"), "dock 16",
         &TWindowManager::_AutoHideOnOneSide, nullptr},
        {kAutoTransparency, QT_TRANSLATE_NOOP("TWindowManager", "Auto Transparency"), nullptr,
         &TWindowManager::_AutoTransparency,
         QT_TRANSLATE_NOOP("TWindowManager", "If this option is activated, the window becomes semi-transparent "
                                             "when it is not active.")},
        {kAutoCaptionBar, QT_TRANSLATE_NOOP("TWindowManager", "Auto Caption Bar"), nullptr,
         &TWindowManager::_AutoCaptionBar,
         QT_TRANSLATE_NOOP("TWindowManager", "If this option is activated, the title bar gets hidden when the "
                                             "mouse cursor is not located over the window")},
        {kHideCommands, QT_TRANSLATE_NOOP("TWindowManager", "Hide Commands"), nullptr, nullptr,
         QT_TRANSLATE_NOOP("TWindowManager", "Hides the commands. When the commands are hidden, you can "
                                             "right-click in the window to access a menu with the commands.")},
        {kHideAll, QT_TRANSLATE_NOOP("TWindowManager", "Hide All"), "cancel 16", &TWindowManager::_Close,
         QT_TRANSLATE_NOOP("TWindowManager", "Hide all windows in the tab group.")},
        {kHide, QT_TRANSLATE_NOOP("TWindowManager", "Hide"), "cancel 16", &TWindowManager::_Close,
         QT_TRANSLATE_NOOP("TWindowManager", "Once a tool window is hidden, you can make it visible from the main "
                                             "menu.")},
    };
    for (const TCommandRow& row : rows) {
        const QIcon icon = row.icon ? GetNamedIcon(row.icon) : QIcon();
        auto* command = new TAction(icon, QCoreApplication::translate("TWindowManager", row.text), this);
        // The id travels with the action, which lets UpdateDockMenu find it again inside a menu by
        // number.
        command->setData(row.id);
        if (row.whatsThis)
            command->setWhatsThis(QCoreApplication::translate("TWindowManager", row.whatsThis));
        if (row.slot)
            connect(command, &QAction::triggered, this, row.slot);
        // Replacing an id deletes its former action, so a repeated call does not pile up actions.
        // Qt takes a deleted action out of the menus that held it, so menus built earlier would
        // lose the entry.
        delete m_commands.value(row.id);
        m_commands.insert(row.id, command);
    }
    connect(m_commands.value(kHideCommands), &QAction::triggered, this, &TWindowManager::_HideCommands);
    // Qt flips the check mark of a checkable action when it is triggered, and these actions are
    // shared between windows. UpdateDockMenu therefore sets the mark from the state of the window
    // at hand before a menu opens.
    for (int id : {kAutoTransparency, kAutoCaptionBar, kHideCommands})
        m_commands.value(id)->setCheckable(true);
    m_commands.value(kHide)->setShortcut(QKeySequence(int(Qt::CTRL) | int(Qt::Key_W)));
    // Must stay in index order: entry n docks to control window n, and the loop below pairs it
    // with id 16 + n.
    void (TWindowManager::*controlWindowSlots[])() = {
        &TWindowManager::_DockToControlWindow1, &TWindowManager::_DockToControlWindow2,
        &TWindowManager::_DockToControlWindow3, &TWindowManager::_DockToControlWindow4};
    for (int index = 0; index < 4; ++index) {
        auto* command = new TAction(QIcon(), tr("Control Window #%1").arg(index + 1), this);
        command->setData(kControlWindow1 + index);
        command->setWhatsThis(tr("This command moves the tool window to the control window. If several dock "
                                 "locations are possible in the control window, clickable buttons are displayed."));
        connect(command, &QAction::triggered, this, controlWindowSlots[index]);
        delete m_commands.value(kControlWindow1 + index);
        m_commands.insert(kControlWindow1 + index, command);
    }
}

// Fills the menu from a list of ids chosen by kind; an unknown kind gives a menu without entries.
// The actions are shared, so changing one's visible or enabled state here changes it in other
// menus that hold it. What suits the actual target is settled by UpdateDockMenu when the menu
// opens.
QMenu* TWindowManager::CreateDockMenu(QWidget* parent, int kind)
{
    // UpdateDockMenu recognises the menus of kinds 1 and 2 by the object name "TabGroup", so the
    // name is more than a label.
    static const QHash<int, const char*> objectNames = {
        {0, "Panel"}, {1, "TabGroup"}, {2, "TabGroup"}, {3, "FloatingPanel"}, {4, "AutoHidePanel"}};
    auto* menu = new TMenu(0, parent, QString::fromLatin1(objectNames.value(kind, "")));
    if (m_commands.isEmpty())
        CreateCommands();
    QList<int> entries;
    // The lists hold ECommand values in display order. Kind 3, for example, starts with 2 and 5:
    // Dock to Last Place Again, then Dock Tab Group Elsewhere. Where 0 and 1 stand together,
    // Maximize and Restore Size are both added and UpdateDockMenu hides one of them.
    switch (kind) {
    case 0: entries = {0, 1, 7, 3, kSubMenu, kSeparator, 8, kSeparator, 9}; break;
    case 3: entries = {2, 5, kSubMenu, kSeparator, 15, 11, 8, kSeparator, 9}; break;
    case 4: entries = {7, 5, kSubMenu, kSeparator, 8, kSeparator, 9}; break;
    case 1:
    case 2: entries = {0, 1, 5, 3, kSubMenu, 10, 9}; break;
    default: break;
    }
    for (int entry : entries) {
        if (entry == kSeparator) {
            AddSeparatorAction(menu);
            continue;
        }
        if (entry == kSubMenu) {
            const QString title =
                kind == 1 || kind == 2 ? tr("Dock Tab Group to Control Window") : tr("Dock to Control Window");
            QAction* item = nullptr;
            TMenu* sub = menu->AddSubMenu(QIcon(), title, QString(), &item);
            // Without this, Qt on macOS may move an entry into the application menu because of the
            // words in its title.
            if (item)
                item->setMenuRole(QAction::NoRole);
            for (int index = 0; index < 4; ++index)
                if (QAction* command = m_commands.value(kControlWindow1 + index)) {
                    sub->addAction(command);
                    command->setVisible(true);
                    command->setEnabled(true);
                }
            continue;
        }
        QAction* command = m_commands.value(entry);
        if (!command)
            continue;
        menu->addAction(command);
        command->setVisible(true);
        command->setEnabled(true);
    }
    connect(menu, &QMenu::aboutToShow, this, &TWindowManager::_DockMenuAboutToShow);
    return menu;
}

// A single slot serves all dock menus and learns from sender() which one is opening, so it does
// nothing when called directly rather than through a signal.
void TWindowManager::_DockMenuAboutToShow()
{
    if (auto* menu = qobject_cast<TMenu*>(sender()))
        UpdateDockMenu(menu);
}

// Finds the window the menu belongs to, stores it for the command slots, then adapts entries to
// it. The nearest dockable among the menu and its parents wins; failing that, the panel of the
// surrounding frame is taken. With neither, the target becomes null.
void TWindowManager::UpdateDockMenu(QMenu* menu)
{
    QWidget* target = nullptr;
    bool foundDockable = false;
    for (QWidget* w = menu; w && !target; w = w->parentWidget())
        if (auto* dockable = dynamic_cast<TAbstractDockable*>(w)) {
            target = dockable->Widget();
            foundDockable = true;
        }
    if (!target)
        if (TPanelFrame* frame = AncestorOf<TPanelFrame>(menu); frame && frame->panel()) {
            target = frame->panel()->Widget();
            if (frame->isWindow())
                if (QAction* command = m_commands.value(kAutoTransparency))
                    command->setChecked(frame->isAutoTransparent());
        }
    // Outlives the menu, because the slots read it when a command is triggered. It is a QPointer,
    // so it turns null if the widget is destroyed in the meantime.
    m_menuTarget = target;
    TAbstractTabPanel* panel = MenuTargetPanel();
    auto show = [&](int id, bool visible, bool recursive = false) {
        if (QAction* action = FindActionByIntData(menu, id, recursive))
            action->setVisible(visible);
    };
    if (foundDockable && panel) {
        const int features = panel->Features();
        // TODO(qtx): inside a control window the maximize feature is 0x020 unless 0x040 is set.
        const bool maximizable = features & kDockMaximizable;
        if (QAction* action = FindActionByIntData(menu, kMaximize, false))
            action->setEnabled(maximizable);
        // Restore Size appears when the panel may be maximized and its group is maximized now. A
        // panel that may not be maximized still shows Maximize, disabled by the step above.
        const bool maximized = maximizable && panel->m_group && IsTabGroupMaximized(panel->m_group);
        show(kRestoreSize, maximized);
        show(kMaximize, !maximized);
    }
    auto* group = dynamic_cast<TAbstractTabGroup*>(target);
    // Separates acting on a group from acting on its sole tab. With 3 tabs, Dock Tab Group
    // Elsewhere and Hide All are shown while Dock Elsewhere and Hide are hidden; with 1 tab it is
    // the reverse.
    if (menu->objectName() == "TabGroup" && group) {
        const int count = group->tg_numTabs();
        show(kDockGroupElsewhere, count > 1);
        show(kHideAll, count > 1);
        show(kDockElsewhere, count == 1);
        show(kHide, count == 1);
        show(kHideCommands, count == 1);
    }
    if (QAction* hideCommands = FindActionByIntData(menu, kHideCommands, false);
        hideCommands && hideCommands->isVisible()) {
        if (!panel || !panel->CanHideCommands())
            hideCommands->setVisible(false);
        else
            hideCommands->setChecked(panel->StoredCommandsHidden());
    }
    // DockBack runs here in test mode to learn whether a return is possible. A group as target
    // leaves the entry disabled.
    if (QAction* dockBack = FindActionByIntData(menu, kDockBack, false))
        dockBack->setEnabled(panel && !group && DockBack(panel, true));
    if (QAction* captionBar = FindActionByIntData(menu, kAutoCaptionBar, false)) {
        TPanelFrame* frame = AncestorOf<TPanelFrame>(menu);
        const bool offered = frame && frame->panel() && (frame->panel()->Features() & kDockAutoCaptionBar);
        captionBar->setVisible(offered);
        if (offered)
            captionBar->setChecked(frame->isAutoHideCaptionBar());
    }
}

// Narrows the menu target to one panel: the target itself, or the current tab if it is a group.
// Null when there is no target or the group has no current panel, so callers must check.
TAbstractTabPanel* TWindowManager::MenuTargetPanel() const
{
    QWidget* target = m_menuTarget;
    if (auto* panel = dynamic_cast<TAbstractTabPanel*>(target))
        return panel;
    if (auto* group = dynamic_cast<TAbstractTabGroup*>(target))
        return group->tg_currentTabPanel();
    return nullptr;
}

// Unlike MenuTargetPanel, keeps a group whole, so that the dock commands move all its tabs
// together.
TAbstractDockable* TWindowManager::MenuTargetDockable() const
{
    QWidget* target = m_menuTarget;
    if (auto* group = dynamic_cast<TAbstractTabGroup*>(target))
        return group;
    return MenuTargetPanel();
}

void TWindowManager::_MaximizeHotTabGroup()
{
    QWidget* target = m_menuTarget;
    if (auto* group = dynamic_cast<TAbstractTabGroup*>(target)) {
        ToggleMaximizeTabGroup(group);
        return;
    }
    TAbstractTabPanel* panel = MenuTargetPanel();
    if (!panel || !panel->m_group)
        return;
    // The panel is made the current tab first, so that it is the one seen once its group fills the
    // workspace.
    panel->m_group->tg_setCurrentIndex(panel->m_group->tg_indexOf(panel));
    ToggleMaximizeTabGroup(panel->m_group);
}

void TWindowManager::_FloatAlone()
{
    // The point (0, 0) stands for no wish, leaving the frame to choose its place.
    if (TAbstractTabPanel* panel = MenuTargetPanel())
        FloatPanel(m_mainWindow, panel, QPoint(0, 0), true);
}

void TWindowManager::_DockBack()
{
    if (TAbstractTabPanel* panel = MenuTargetPanel())
        DockBack(panel, false);
}

void TWindowManager::_Dock()
{
    TAbstractDockable* dockable = MenuTargetDockable();
    if (!dockable || !dockable->Widget())
        return;
    // Mode 2 offers areas and auto-hide edges, the null site admits all visible dock spaces, and
    // pick mode 1 lets the user click a sticker instead of dragging. The source dock space is null
    // if the dockable has none around it.
    LetUserSetDockLocation(AncestorOf<TDockSpace>(dockable->Widget()), dockable, 2, nullptr, 1, nullptr);
}

void TWindowManager::_AutoHideOnOneSide()
{
    TAbstractTabPanel* panel = MenuTargetPanel();
    if (!panel || !panel->Widget())
        return;
    TDockSite* site = AncestorOf<TDockSite>(panel->Widget());
    // Mode 1 offers auto-hide edges alone. The side is not decided here but by the sticker the
    // user clicks, which is why both auto-hide commands can share this slot.
    LetUserSetDockLocation(site ? site->DockSpace() : nullptr, panel, 1, nullptr, 1, nullptr);
}

void TWindowManager::_AutoTransparency()
{
    TAbstractTabPanel* panel = MenuTargetPanel();
    if (TPanelFrame* frame = panel && panel->Widget() ? PanelFrameOf(panel->Widget()) : nullptr)
        frame->toggleAutoTransparency();
}

void TWindowManager::_AutoCaptionBar()
{
    TAbstractTabPanel* panel = MenuTargetPanel();
    if (TPanelFrame* frame = panel && panel->Widget() ? PanelFrameOf(panel->Widget()) : nullptr)
        frame->setAutoHideCaptionBar(!frame->isAutoHideCaptionBar());
}

// Ignores the action's check state and flips the one stored in the panel. The hint on how to reach
// the menu is given when commands become hidden, not when they return.
void TWindowManager::_HideCommands(bool)
{
    TAbstractTabPanel* panel = MenuTargetPanel();
    if (!panel)
        return;
    const bool hidden = panel->StoredCommandsHidden();
    panel->SetCommandsHidden(!hidden, 0);
    if (!hidden) {
        const TPreferredAnswer record{.kind = kPrefAnswerDontShowMessage, .key = "HideCommands"};
        ShowInformationMessageOnce(record, tr("From now on, you can right-click inside the window to open the menu."));
    }
}

// A group is undocked as a whole by its surrounding dock space, and without one nothing happens.
// This also covers Hide on a group with a single tab; a panel as target goes to HidePanel.
void TWindowManager::_Close()
{
    QWidget* target = m_menuTarget;
    if (auto* group = dynamic_cast<TAbstractTabGroup*>(target)) {
        if (TDockSpace* space = AncestorOf<TDockSpace>(target))
            space->Undock(group, 1, false);
        return;
    }
    HidePanel(MenuTargetPanel());
}

void TWindowManager::DockToControlWindow(int index)
{
    TAbstractDockable* dockable = MenuTargetDockable();
    // The target is checked before the control window is asked for, so a command without a target
    // does not create a window.
    TControlWindow* window = dockable && dockable->Widget() ? GetControlWindow(index, true) : nullptr;
    if (!window)
        return;
    window->show();
    ActivateWindowOf(window, true);
    // The stickers of the control window alone show where the dockable may go; an empty one offers its centre.
    LetUserSetDockLocation(window->DockSite()->DockSpace(), dockable, 2, window->DockSite(), 1, nullptr);
}

// Starts the interactive choice and returns without waiting for the outcome, which reaches
// _DockStickerSelected later. If a choice is already running, the call merely cancels it and
// starts nothing new, whatever dockable it was given.
void TWindowManager::LetUserSetDockLocation(TDockSpace* dockSpace, TAbstractDockable* dockable, EDockingMode mode,
                                            TDockSite* site, EPickMode pick, const TFakePanelData* fakePanel)
{
    if (m_docker) {
        // A second request cancels the first.
        delete m_docker;
        return;
    }
    if (!dockable)
        return;
    auto* docker = new TDocker(this, dockSpace, dockable, mode, pick, fakePanel);
    m_docker = docker;
    // Queued because _DockStickerSelected destroys the docker; a direct call would do so while the
    // docker is still inside the function that emits the signal.
    connect(docker, &TDocker::signalWantTerminate, this, &TWindowManager::_DockStickerSelected, Qt::QueuedConnection);
    const TLogScope scope(LogFlow(), "void TWindowManager::LetUserSetDockLocation(TDockSpace *, TAbstractDockable *, "
                                     "EDockingMode, TDockSite *, EPickMode, const TFakePanelData *)");
    // Lets pending events such as repaints finish before the stickers appear. Code run by them may
    // delete the docker, hence the check right after; user input stays in the queue.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!m_docker)
        return;
    QList<TDockSpace*> candidates;
    if (site) {
        candidates.append(site->DockSpace());
    } else {
        for (TDockSpace* space : m_dockSpaces)
            if (space->isVisible())
                candidates.append(space);
    }
    docker->Start(candidates);
}

// Ends the interaction and acts on the choice: an area docks, a position other than (0, 0) floats,
// and neither leaves the dockable where it is.
void TWindowManager::_DockStickerSelected(const TDockLocation& location)
{
    // A queued signal can still arrive after the choice was cancelled and its docker deleted.
    if (!m_docker)
        return;
    // Takes ownership, so each return below destroys the docker. That clears m_docker and lets the
    // next request start a new choice.
    const std::unique_ptr<TDocker> docker(m_docker.data());
    docker->Terminate();
    if (location.area) {
        ApplyDockArea(location, *docker);
        return;
    }
    if (location.position != QPoint(0, 0)) {
        TAbstractDockable* dockable = docker->Dockable();
        auto* panel = AsTabPanel(dockable);
        // A group is represented by its first tab; an empty group yields no panel and nothing is
        // floated.
        if (!panel)
            if (auto* group = dynamic_cast<TAbstractTabGroup*>(dockable); group && group->tg_numTabs() > 0)
                panel = group->tg_tabPanel(0);
        if (!panel || !panel->Widget())
            return;
        TPanelFrame* frame = PanelFrameOf(panel->Widget());
        if (frame && frame->isWindow()) {
            // The position is meant for the panel's top-left corner, not the frame's. With the
            // frame at (100, 100), the panel at (104, 130) and a wanted (500, 400), the frame goes
            // to (496, 370), which puts the panel at (500, 400).
            frame->move(frame->pos() + location.position - panel->Widget()->mapToGlobal(QPoint(0, 0)));
            ActivateWindowOf(frame, true);
        } else {
            FloatPanel(m_mainWindow, panel, location.position, false);
        }
    }
}

// Docks the docker's dockable at the chosen area. A framed panel is first taken off its old edge;
// if it is to auto-hide in a known dock site it keeps its frame and is handed to that site.
// Otherwise the frame is discarded and TDockSpace::Move does the work.
void TWindowManager::ApplyDockArea(const TDockLocation& location, TDocker& docker)
{
    TAbstractDockable* dockable = docker.Dockable();
    QWidget* widget = dockable->Widget();
    TDockSite* locationSite = location.area->m_widget ? AncestorOf<TDockSite>(location.area->m_widget) : nullptr;
    if (TPanelFrame* frame = widget ? PanelFrameOf(widget) : nullptr; frame && !frame->isFake()) {
        auto* panel = AsTabPanel(dockable);
        if (!frame->isWindow()) {
            TDockSite* panelSite = AncestorOf<TDockSite>(frame);
            // Choosing the edge where the panel already sits changes nothing; returning here
            // avoids removing it and adding it again.
            if (location.autoHide && panel && panelSite == locationSite && panelSite &&
                panelSite->FindEdgeTabBar(panel) == panelSite->EdgeTabBar(location.side))
                return;
            if (panelSite && panel)
                panelSite->RemoveAutoHidePanel(panel, 0);
        }
        if (location.autoHide && panel && locationSite) {
            if (frame->isFolded())
                frame->_Fold();
            frame->setFloating(false);
            locationSite->AddAutoHidePanel(panel, 2, location.side, true);
            return;
        }
        // The panel must leave the frame before the delete, as Qt destroys a widget's children
        // along with it.
        frame->LetGoOfPanel();
        delete frame;
    }
    // Collected before the move, so that the hook calls after it do not depend on the group still
    // holding these tabs.
    QList<TAbstractTabPanel*> moved;
    auto* group = dynamic_cast<TAbstractTabGroup*>(dockable);
    if (group)
        for (int i = 0; i < group->tg_numTabs(); ++i) {
            if (TAbstractTabPanel* panel = group->tg_tabPanel(i))
                moved.append(panel);
        }
    else if (auto* panel = AsTabPanel(dockable))
        moved.append(panel);
    m_appliedLocation = std::make_shared<TDockLocation>(location);
    // A group with one tab counts as that tab. NeedsOrientationSwap compares by identity and needs
    // a tool panel, so it could not recognise the tab behind its group.
    m_dockableBeingDocked = group && group->tg_numTabs() == 1 ? group->tg_tabPanel(0) : dockable;
    if (!location.autoHide)
        if (auto* toolPanel = dynamic_cast<TToolPanel*>(m_dockableBeingDocked);
            toolPanel && NeedsOrientationSwap(toolPanel)) {
            // TODO(qtx): turn the tool panel content's orientation: 0 becomes 1, 1 becomes 0, others 2.
        }
    TDockSpace* target =
        TDockSpace::Move(docker.SourceDockSpace(), dockable, location, docker.SourceSnapshot(), 0, location.autoHide);
    // A null result means there is no dock space to activate, and the panels' hooks are not
    // called.
    if (target) {
        if (!location.autoHide)
            for (TAbstractTabPanel* panel : moved)
                panel->DockableHook();
        ActivateWindowOf(target, true);
    }
    // Both members describe a docking in progress. Clearing them makes NeedsOrientationSwap answer
    // false again and keeps no raw pointer to a dockable that may be deleted later.
    m_dockableBeingDocked = nullptr;
    m_appliedLocation.reset();
}

// Can be true only while ApplyDockArea is at work, and only for the dockable being docked there.
// Compares the orientation the dock space predicts for the location with the one the tool panel
// prefers.
bool TWindowManager::NeedsOrientationSwap(const TAbstractDockable* dockable) const
{
    if (!dockable || dockable != m_dockableBeingDocked || !m_appliedLocation || !m_appliedLocation->area ||
        !m_appliedLocation->area->m_widget)
        return false;
    TDockSpace* space = AncestorOf<TDockSpace>(m_appliedLocation->area->m_widget);
    auto* toolPanel = dynamic_cast<const TToolPanel*>(dockable);
    if (!space || !toolPanel)
        return false;
    const int predicted = space->PredictOrientation(*m_appliedLocation, dockable);
    const int current = toolPanel->GetPreferredOrientation();
    // Only the opposite pairs count: predicted 0 with current 1, or predicted 1 with current 0.
    // Any other value on either side, such as 2, means no swap.
    return (predicted == 0 && current == 1) || (predicted == 1 && current == 0);
}
