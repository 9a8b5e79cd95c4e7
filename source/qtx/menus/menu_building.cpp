/*
 * Builds menus, menu bars or a command tree from the flat list of registered entries, where a
 * container entry opens a level and an end entry closes it. BuildMenuFromSeeds picks one of two
 * walkers: TMenuBuild creates widgets and actions, TTreeBuild fills a tree of items. Both look up
 * the start entry by key, then feed the entries to Step one by one until the level of the start
 * entry closes. Their stacks and depth counters must move together, or later entries land in the
 * wrong menu.
 */
#include "qtx/menus/menu_seeds.h"

#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_descriptor.h"
#include "qtx/commands/action_germs.h"
#include "qtx/commands/action_registry.h"
#include "qtx/commands/action_texts.h"
#include "qtx/commands/builder_records.h"
#include "qtx/commands/command_tree.h"
#include "qtx/menus/menu.h"
#include "qtx/menus/menu_entries.h"

#include <QMenuBar>

namespace {

constexpr uint32_t kContainer = kSeedMenuBar | kSeedMenu | kSeedSubMenu;

// Tells a hidden menu, whose content disappears with it, from a hidden sub-menu, whose commands
// move up into the menu around it.
bool IsHiddenMenu(uint32_t flags)
{
    return (flags & kSeedMenu) && (flags & kSeedHidden) && !(flags & kSeedSubMenu);
}

bool IsDeveloperMode()
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    return application && application->IsDeveloperUi();
}

/// One build of one menu key.
class TMenuBuild {
public:
    TMenuBuild(const TActionKey& menuKey, TMenuBar* bar, TMenu* menu, bool actionsOnly, TActionRegistry* registry,
               int menuKind)
        : m_menuKey(menuKey), m_bar(bar), m_current(menu), m_actionsOnly(actionsOnly), m_registry(registry),
          m_kind(menuKind), m_widgets(bar || menu)
    {
        // Lies at the bottom of the stack. The popup's own level creates no menu, so closing that
        // level does not pop it.
        if (menu)
            m_menus.push_back(menu);
    }

    void Run()
    {
        const auto& entries = RegisteredMenuEntries();
        size_t start = 0;
        // The menu bar flag must match as well, since one key may be registered both as a bar and
        // as a popup.
        for (; start < entries.size(); ++start)
            if (entries[start].key == m_menuKey && bool(entries[start].flags & kSeedMenuBar) == bool(m_bar))
                break;
        if (start == entries.size())
            return;
        // The bar's own entry is stepped over and its level counted by hand. A popup's own entry
        // goes through Open at depth 0 instead, which records its key and flags but creates
        // nothing. Either way the content starts at depth 1.
        if (m_bar) {
            ++start;
            m_depth = 1;
        }
        for (size_t i = start; i < entries.size(); ++i)
            if (!Step(entries[i]))
                return;
    }

private:
    bool InsideHiddenMenu() const { return std::any_of(m_flagStack.begin(), m_flagStack.end(), IsHiddenMenu); }

    bool InnermostHidden() const { return !m_flagStack.empty() && (m_flagStack.back() & kSeedHidden); }

    // True where commands dissolve: the sub-menu itself is not created, so m_current is still the
    // surrounding menu and receives them. A hidden menu further out overrules this.
    bool InnermostHiddenSubMenu() const
    {
        return InnermostHidden() && (m_flagStack.back() & kSeedSubMenu) && !InsideHiddenMenu();
    }

    /// False when the walk is over.
    bool Step(const TRegisteredMenuEntry& entry)
    {
        if (entry.flags & kSeedEnd)
            return Close();
        if (entry.flags & kContainer)
            Open(entry);
        else if (entry.flags & kSeedSeparator)
            Separator(entry);
        else if (entry.flags & kSeedInsertionPoint)
            InsertionPoint(entry);
        else
            Command(entry);
        return true;
    }

    // For a popup with one sub-menu the depth goes 0, 1, 2; the first end brings it back to 1, and
    // the second finds 1 and ends the walk.
    bool Close()
    {
        // Mirrors the test in Open, so that m_menus is popped only for a container that had pushed
        // to it.
        const bool skipped = InnermostHidden() || InsideHiddenMenu();
        if (!skipped && m_widgets && m_depth > 1 && !m_menus.empty()) {
            TMenu* closing = m_current;
            m_current = m_menus.back();
            m_menus.pop_back();
            // A menu that received no entries is taken out again, because all its commands may
            // have been hidden or unavailable.
            if (closing && closing->actions().isEmpty()) {
                if (m_current) {
                    m_current->removeAction(closing->menuAction());
                } else if (m_bar) {
                    m_bar->removeAction(closing->menuAction());
                    // Needs the closing container's key, so this must come before the key stack is
                    // popped below.
                    m_bar->menus.remove(m_keyStack.back());
                }
            }
        }
        const bool last = m_depth-- == 1;
        if (!m_keyStack.empty()) {
            m_keyStack.pop_back();
            m_flagStack.pop_back();
        }
        return !last;
    }

    // Key and flags are pushed even for a skipped container, because Close pops once per end entry
    // and the hidden tests read the whole stack.
    void Open(const TRegisteredMenuEntry& entry)
    {
        uint32_t flags = GetMenuItemFlags(m_menuKey, entry.key, entry.flags);
        // A developer's menu outside developer mode is left out like a hidden one.
        if ((flags & kSeedDeveloperOnly) && !IsDeveloperMode())
            flags |= kSeedHidden | kSeedMenu;
        // Evaluated before the push, so InsideHiddenMenu speaks of the enclosing containers only.
        const bool skip = (flags & kSeedHidden) || InsideHiddenMenu();
        m_keyStack.push_back(entry.key);
        m_flagStack.push_back(flags);
        if (!skip && m_widgets && m_depth >= 1)
            CreateMenu(entry.key, flags);
        ++m_depth;
    }

    void CreateMenu(const TActionKey& key, uint32_t flags)
    {
        QWidget* parent = m_current ? static_cast<QWidget*>(m_current) : m_bar;
        auto* menu = new TMenu(m_kind, parent, key.ToQString());
        menu->setTitle(GetActionText(key, false, m_registry));
        if (QIcon icon; GetActionIcon(key, icon, m_registry, false))
            menu->setIcon(icon);
        menu->setTearOffEnabled(flags & kSeedTearOff);
        QAction* entry = nullptr;
        if (m_current) {
            entry = m_current->addMenu(menu);
            entry->setData(key.ToUtf8());
        } else if (m_bar) {
            entry = m_bar->addMenu(menu);
            m_bar->menus.insert(key, menu);
            // TODO(qtx): tell the window of the bar (TMainWindow or TToolPanel, the main window for kind 0) about
            // the menu, so that it can watch its file menu.
        }
        if (entry)
            entry->setMenuRole(QAction::NoRole);
        // Remembers the surrounding menu for Close. Directly under a bar this is null, which tells
        // Close to remove an empty menu from the bar.
        m_menus.push_back(m_current);
        m_current = menu;
    }

    void Separator(const TRegisteredMenuEntry& entry)
    {
        const uint32_t flags = GetMenuItemFlags(m_menuKey, entry.key, entry.flags);
        if (m_widgets && m_current && !InsideHiddenMenu() && !(flags & kSeedHidden))
            AddSeparatorAction(m_current);
    }

    // Lets the registry's owner add its own entries at this place in the current menu. The direct
    // call finishes before the helper on the stack goes out of scope, and is also what allows a
    // return value.
    void InsertionPoint(const TRegisteredMenuEntry& entry)
    {
        if (!m_current || !m_registry || !m_registry->Owner())
            return;
        TMenuAndBarBuilderHelper helper(m_current, TMenuAndBarBuilderHelper::kMenu);
        helper.menuKey = m_menuKey;
        helper.itemKey = entry.key;
        int result = 0;
        QMetaObject::invokeMethod(m_registry->Owner(), "_MenuInsertPoint", Qt::DirectConnection,
                                  Q_RETURN_ARG(int, result), Q_ARG(TMenuAndBarBuilderHelper*, &helper));
    }

    void Command(const TRegisteredMenuEntry& entry)
    {
        if (!m_registry || InsideHiddenMenu())
            return;
        const uint32_t flags = GetMenuItemFlags(m_menuKey, entry.key, entry.flags);
        if ((flags & kSeedDeveloperOnly) && !IsDeveloperMode())
            return;
        // Comes before the hidden test on purpose of order: a hidden command still gets its action
        // and text, and is merely not placed anywhere.
        TAction* action = m_registry->CreateAction(entry.key);
        if (!action)
            return;
        const bool dissolved = InnermostHiddenSubMenu();
        // For a dissolved command the key of its hidden sub-menu is passed along; otherwise an
        // empty key is.
        SetPrefixedText(action, dissolved, entry.key, dissolved ? m_keyStack.back() : TActionKey());
        if (flags & kSeedHidden)
            return;
        if (m_widgets) {
            // Directly under a bar there is no current menu, so a command there is not placed.
            if (m_current) {
                m_current->addAction(action);
                if (flags & kSeedDefaultEntry)
                    m_current->setDefaultAction(action);
            }
            return;
        }
        // Without widgets the actions can still be attached to a window, where Qt makes their
        // shortcuts work. With neither, creating the action was all there was to do.
        if (!m_actionsOnly)
            return;
        QWidget* window = m_registry->Owner();
        // Commands with this descriptor flag go to the main window instead of the registry's
        // owner. If there is no such window, the action is not attached.
        if (action->Descriptor() && (action->Descriptor()->flags & EActionFlag::MainWindowParent))
            if (TGuiApplication* application = TGuiApplication::GetInstance())
                window = application->GetMainWindow();
        if (window)
            window->addAction(action);
    }

    TActionKey m_menuKey;
    TMenuBar* m_bar;
    TMenu* m_current;
    bool m_actionsOnly;
    TActionRegistry* m_registry;
    int m_kind;
    bool m_widgets;
    int m_depth = 0;
    // The menus to return to, one for each created menu that is still open.
    std::vector<TMenu*> m_menus;
    // Runs parallel to m_flagStack, with one element per open container, created or not. The bar's
    // own level has none.
    std::vector<TActionKey> m_keyStack;
    std::vector<uint32_t> m_flagStack;
};

/// One build of a command tree for the customisation dialog: the same walk without widgets, on the registered flags.
class TTreeBuild {
public:
    TTreeBuild(const TActionKey& menuKey, bool bar, TActionRegistry* registry, TCommandTreeItem* root, bool iconFilter)
        : m_menuKey(menuKey), m_bar(bar), m_registry(registry), m_current(root), m_iconFilter(iconFilter)
    {
    }

    void Run()
    {
        const auto& entries = RegisteredMenuEntries();
        size_t start = 0;
        for (; start < entries.size(); ++start)
            if (entries[start].key == m_menuKey && bool(entries[start].flags & kSeedMenuBar) == m_bar)
                break;
        if (start == entries.size())
            return;
        if (m_bar) {
            ++start;
            // Counts the bar's own level, whose entry was just stepped over, so that its end entry
            // finishes the walk.
            m_depth = 1;
        }
        for (size_t i = start; i < entries.size(); ++i)
            if (!Step(entries[i]))
                return;
    }

private:
    bool Skipping() const { return m_skipDepth > 0; }

    bool Step(const TRegisteredMenuEntry& entry)
    {
        if (entry.flags & kSeedEnd) {
            // An end entry inside skipped content only lowers the skip count. The items are left
            // alone, since a skipped container pushed none.
            if (Skipping())
                --m_skipDepth;
            else if (!m_items.empty()) {
                m_current = m_items.back();
                m_items.pop_back();
            }
            return m_depth-- != 1;
        }
        if (entry.flags & kContainer) {
            // Unlike in TMenuBuild, the registered flags decide here, and a hidden sub-menu takes
            // its commands with it instead of passing them up.
            const bool skip = Skipping() || (entry.flags & kSeedHidden) || m_depth == 0;
            ++m_depth;
            if (skip) {
                // The popup's own entry stands for the root; a hidden container is left out with its content.
                if (m_depth > 1 || Skipping())
                    ++m_skipDepth;
                return true;
            }
            TCommandTreeItem* item = AddCommandTreeCommand(m_current, entry.key, entry.flags, true, m_registry);
            // Pushed even if no item came back. The content then goes under the current item, and
            // the matching end entry still finds something to pop.
            m_items.push_back(m_current);
            m_current = item ? item : m_current;
            return true;
        }
        if (Skipping() || (entry.flags & kSeedInsertionPoint))
            return true;
        if (entry.flags & kSeedSeparator) {
            AddCommandTreeCommand(m_current, entry.key, entry.flags, false, m_registry);
            return true;
        }
        // Drops commands that are flagged to have no icon or for which none is found. Separators
        // were handled above and stay.
        if (m_iconFilter) {
            QIcon icon;
            if ((GetMenuItemFlags(m_menuKey, entry.key, entry.flags) & kSeedNoIcon) ||
                !GetActionIcon(entry.key, icon, m_registry, false))
                return true;
        }
        AddCommandTreeCommand(m_current, entry.key, entry.flags, true, m_registry);
        return true;
    }

    TActionKey m_menuKey;
    bool m_bar;
    TActionRegistry* m_registry;
    TCommandTreeItem* m_current;
    bool m_iconFilter;
    int m_depth = 0;
    int m_skipDepth = 0;
    std::vector<TCommandTreeItem*> m_items;
};

} // namespace

void BuildMenuFromSeeds(const TActionKey& menuKey, TMenuBar* bar, TMenu* menu, bool actionsOnly,
                        TActionRegistry* registry, TCommandTreeItem* treeRoot, int menuKind, bool iconFilter)
{
    // A tree root takes precedence: no widgets are made, and bar then only says which kind of
    // entry to look for.
    if (treeRoot) {
        TTreeBuild(menuKey, bar != nullptr, registry, treeRoot, iconFilter).Run();
        return;
    }
    TMenuBuild(menuKey, bar, menu, actionsOnly, registry, menuKind).Run();
}
