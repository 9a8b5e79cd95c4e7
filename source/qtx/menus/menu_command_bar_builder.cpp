/*
 * Turns the flat list of registered menu entries into the tool bars and menus of a window and
 * rebuilds them after customisation. BuildCommandBars() finds the entry of the wanted key, clears
 * the old bars and lets a TBarWalk go once through the entries up to the matching end marker. The
 * walk carries the current bar and the state of pending separators from entry to entry, so the
 * order of its steps matters. TMenuCommandBarBuilder keeps the references, the registry and the
 * bars; its two slots do the building for the Rebuild methods as well as for the application's
 * signals.
 */
#include "qtx/menus/menu_command_bar_builder.h"

#include "base/logging/log.h"
#include "base/threads/event_pumping.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_germs.h"
#include "qtx/commands/action_registry.h"
#include "qtx/commands/customize_command_dialog.h"
#include "qtx/commands/registry_helpers.h"
#include "qtx/menus/menu.h"
#include "qtx/menus/menu_seeds.h"
#include "qtx/windows/main_window.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QToolButton>

namespace {

constexpr uint32_t kContainerBits = kSeedMenu | kSeedSubMenu;
constexpr uint32_t kBoundaryBits = kSeedMenu | kSeedSubMenu | kSeedSeparator | kSeedEnd;
constexpr int kSharedReference = 0x1;
constexpr int kMenuBarReference = 0x2;

bool IsContainer(uint32_t raw)
{
    return raw & kContainerBits;
}

// An entry that also carries kSeedNoIcon is not an insertion point: the mask keeps both bits, and
// only the first may be set.
bool IsInsertionPoint(uint32_t raw)
{
    return (raw & (kSeedInsertionPoint | kSeedNoIcon)) == kSeedInsertionPoint;
}

bool IsReference(const TMenuReference& reference)
{
    return !reference.menuKey.IsEmpty() && reference.value != 0;
}

/// One run of BuildCommandBars over the registered entries of one bar key.
class TBarWalk {
public:
    TBarWalk(TCommandBar* bar, TCommandBars* bars, const TActionKey& key, TMainWindow* window,
             TActionRegistry& registry, EMenuContext kind)
        : m_entries(RegisteredMenuEntries()), m_bars(bars), m_key(key), m_window(window), m_registry(registry),
          m_plain(kind != 0), m_current(bar)
    {
    }

    // `start` is the index of the entry that opens the key. The walk begins behind it and stops at
    // its end marker, at an entry without key and flags, or at the end of the list.
    void Run(size_t start)
    {
        // The opening entry counts as one open level. If a sub-menu inside it is poured into the
        // bar, the sequence sub-menu, end, end takes the depth from 1 to 2, 1 and 0, and the
        // second end stops the walk.
        int depth = 1;
        bool afterEnd = false;
        bool first = true;
        const bool menuBar = m_entries[start].flags & kSeedMenuBar;
        for (size_t i = start + 1; i < m_entries.size(); ++i) {
            const TRegisteredMenuEntry& entry = m_entries[i];
            if (entry.key.IsEmpty() && entry.flags == 0)
                break;
            // Both values describe the position of this entry; the flags behind them are reset
            // before any `continue`, so they hold for one entry only.
            const bool followsEnd = afterEnd;
            const bool firstOfBar = first && menuBar;
            afterEnd = false;
            first = false;
            if (entry.flags & kSeedEnd) {
                if (--depth == 0)
                    break;
                // The end of a poured-out container only asks for a separator, which is added when
                // a later command, insertion point or drop-down button needs it.
                m_separatorWanted = true;
                afterEnd = true;
                continue;
            }
            if (IsContainer(entry.flags)) {
                // A container directly behind an end marker seen by this loop, or first in a menu
                // bar, is descended into even if it is marked for the bar, so its entries stand on
                // the bar themselves. End markers consumed by DropDown() do not count: two
                // adjacent bar containers after a command both become drop-downs.
                if (followsEnd || firstOfBar || !OnBar(entry))
                    ++depth;
                else
                    i = DropDown(i);
                // After a drop-down `i` stands on the end marker of that container and the loop
                // increment skips it, so `depth` must not count the container.
                continue;
            }
            // An insertion point passes without the command bar flag; what it adds is up to the
            // owner's slot.
            if (!OnBar(entry) && !IsInsertionPoint(entry.flags))
                continue;
            if (entry.flags & kSeedSeparator) {
                // In vector mode there is no bar before the first command has chosen one, and a
                // separator found earlier is dropped.
                if (m_current)
                    AddSeparator(m_current);
                continue;
            }
            if (!ChooseBar(entry))
                continue;
            // This has to follow ChooseBar(), which may switch bars and ask for a separator
            // itself.
            if (m_separatorWanted)
                AddSeparator(m_current);
            if (IsInsertionPoint(entry.flags))
                InsertionPoint(entry);
            else
                Command(i);
        }
        if (m_bars && m_window)
            PlaceCommandBars(*m_bars, m_key, TCommandBar::kStandard, m_window);
    }

private:
    // The lookup takes the menu key along with the entry key, so the answer can differ between
    // menus that share a command. Tests of the structure, such as IsContainer(), use the raw flags
    // instead.
    uint32_t Effective(const TRegisteredMenuEntry& entry) const
    {
        return GetMenuItemFlags(m_key, entry.key, entry.flags);
    }

    bool OnBar(const TRegisteredMenuEntry& entry) const { return Effective(entry) & kSeedCommandBar; }

    void AddSeparator(TCommandBar* bar)
    {
        // Prevents a leading separator and two in a row. On an empty bar a pending request stays
        // set and is dropped by MarkFilled() once the first button is in.
        if (m_lastWasSeparator || bar->actions().isEmpty())
            return;
        // The action and its bar are remembered so that ChooseBar() can take the separator away if
        // nothing follows it there.
        m_separator = bar->addSeparator();
        m_separatorBar = bar;
        m_lastWasSeparator = true;
        m_separatorWanted = false;
    }

    // To be called only after the bar received something, since it drops a pending separator
    // request.
    void MarkFilled()
    {
        m_current->filled = true;
        m_lastWasSeparator = false;
        m_separatorWanted = false;
    }

    /// In vector mode the bar of the entry's command group; false when there is none.
    bool ChooseBar(const TRegisteredMenuEntry& entry)
    {
        if (!m_bars)
            return m_current != nullptr;
        QWidget* parent = m_window ? static_cast<QWidget*>(m_window) : m_registry.Owner();
        TCommandBar* bar =
            FindOrCreateCommandBar(m_key, &entry.key, parent, *m_bars, m_registry, TCommandBar::kStandard, 0);
        if (bar != m_current) {
            // Coming back to a bar used earlier starts a new group there. Commands for the empty
            // bars A and B in the order A, B, A leave a separator between the two commands on A
            // and none on B.
            m_separatorWanted = true;
            if (m_lastWasSeparator && m_separator && m_separatorBar) {
                // The walk leaves a bar whose last item is a separator, which would be left
                // dangling at its end. removeAction() does not delete the action, hence the
                // explicit delete.
                m_separatorBar->removeAction(m_separator);
                delete m_separator;
                m_separator = nullptr;
            }
            m_lastWasSeparator = false;
            m_current = bar;
        }
        return m_current != nullptr;
    }

    // Asks the registry's owner for entries by calling its slot by name. The connection must be
    // direct because `helper` lives on the caller's stack and the return value is needed at once.
    // The result stays 0 without an owner or without such a method.
    int InvokeInsertionPoint(TMenuAndBarBuilderHelper& helper)
    {
        int result = 0;
        if (QWidget* owner = m_registry.Owner())
            QMetaObject::invokeMethod(owner, "_MenuInsertPoint", Qt::DirectConnection, Q_RETURN_ARG(int, result),
                                      Q_ARG(TMenuAndBarBuilderHelper*, &helper));
        return result;
    }

    void InsertionPoint(const TRegisteredMenuEntry& entry)
    {
        TMenuAndBarBuilderHelper helper(m_current);
        helper.menuKey = m_key;
        helper.itemKey = entry.key;
        if (InvokeInsertionPoint(helper) != 0)
            MarkFilled();
    }

    void Command(size_t index)
    {
        const TRegisteredMenuEntry& entry = m_entries[index];
        TAction* action = m_registry.CreateAction(entry.key, entry.key, nullptr, m_plain);
        // Nothing was added, so MarkFilled() is not called; a separator placed just before still
        // counts as the last item and is not doubled.
        if (!action)
            return;
        m_current->addAction(action);
        // The bar makes the button while the action is being added, so it can only be looked up
        // afterwards.
        if (QToolButton* button = FindToolButtonForAction(m_current, action)) {
            if (entry.flags & kSeedAutoRepeat)
                button->setAutoRepeat(true);
            button->setAutoRaise(false);
            SetGroupProperties(button, index);
        }
        MarkFilled();
    }

    /// Whether a bar command stands next to this one before a boundary, looking in one direction.
    bool Neighbour(size_t index, int step) const
    {
        // The index is signed so that the backward walk ends when it falls below zero. Entries
        // that are not on the bar are stepped over and do not break a group.
        for (long j = long(index) + step; j >= 0 && j < long(m_entries.size()); j += step) {
            const TRegisteredMenuEntry& entry = m_entries[size_t(j)];
            if (entry.flags & kBoundaryBits)
                return false;
            if (OnBar(entry))
                return true;
        }
        return false;
    }

    void SetGroupProperties(QToolButton* button, size_t index) const
    {
        const bool next = Neighbour(index, 1);
        const bool previous = Neighbour(index, -1);
        if (next || previous)
            button->setProperty("_cm_Group", true);
        // In a run of the commands A, B and C the positions are 2, 3 and 4. A single button gets 4
        // as well, but without the `_cm_Group` property.
        button->setProperty("_cm_GroupPosition", !next ? 4 : previous ? 3 : 2);
    }

    /// Turns the container at `index` into a drop-down button; returns the index of its end marker.
    size_t DropDown(size_t index)
    {
        const TRegisteredMenuEntry& container = m_entries[index];
        QIcon icon;
        // The container's own icon wins; otherwise the loop takes the first one it finds among the
        // children.
        bool hasIcon = GetActionIcon(container.key, icon, &m_registry, true);
        TMenu* menu = nullptr;
        TMenu* subMenu = nullptr;
        int depth = 1;
        size_t i = index + 1;
        for (; i < m_entries.size(); ++i) {
            const TRegisteredMenuEntry& child = m_entries[i];
            if (child.flags & kSeedEnd) {
                // Opening the nested sub-menu did not raise `depth`, so its end marker must not
                // lower it.
                if (subMenu) {
                    subMenu = nullptr;
                    continue;
                }
                if (--depth == 0)
                    break;
                continue;
            }
            const bool handled = OnBar(child) || IsInsertionPoint(child.flags);
            if (IsContainer(child.flags) && !(menu && handled && (child.flags & kSeedSubMenu))) {
                // Leading nested containers, and sub-menus left off the bar, pour their entries into the menu.
                ++depth;
                continue;
            }
            if (!handled)
                continue;
            // A separator chooses no bar and stays with the entries around it.
            if (m_bars && !(child.flags & kSeedSeparator) && !ChooseBar(child))
                continue;
            if (!m_current)
                continue;
            if (!hasIcon)
                hasIcon = GetActionIcon(child.key, icon, &m_registry, true);
            // Made on first use, so a container without a usable child yields neither a menu nor a
            // button.
            if (!menu)
                menu = new TMenu(1, m_current, container.key.ToQString());
            TMenu* target = subMenu ? subMenu : menu;
            if (hasIcon)
                target->setIcon(icon);
            if (IsInsertionPoint(child.flags)) {
                TMenuAndBarBuilderHelper helper(target, TMenuAndBarBuilderHelper::kCommandBar);
                helper.menuKey = m_key;
                helper.itemKey = child.key;
                InvokeInsertionPoint(helper);
            } else if (child.flags & kSeedSeparator) {
                auto* separator = new TAction(target);
                separator->setSeparator(true);
                target->addAction(separator);
            } else if (child.flags & kSeedSubMenu) {
                subMenu = new TMenu(1, menu, child.key.ToQString());
                subMenu->setTitle(GetActionText(child.key, false, &m_registry));
                menu->addMenu(subMenu);
            } else if (TAction* action = m_registry.CreateAction(child.key, child.key, nullptr, m_plain)) {
                target->addAction(action);
                // A default set on the outer menu can become the click of a split button; one set
                // on a sub-menu does not reach the button.
                if (Effective(child) & kSeedDefaultEntry)
                    target->setDefaultAction(action);
            }
        }
        if (menu && m_current)
            AddDropDownButton(container, menu, hasIcon ? icon : QIcon());
        return i;
    }

    void AddDropDownButton(const TRegisteredMenuEntry& container, TMenu* menu, const QIcon& icon)
    {
        auto* button = new QToolButton(m_current);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setMenu(menu);
        button->setObjectName(container.key.ToQString());
        if (!icon.isNull())
            button->setIcon(icon);
        const TAction::TGerm* germ = GetActionGerm(container.key);
        QString toolTip = germ ? germ->toolTip : QString();
        auto* defaultAction = qobject_cast<TAction*>(menu->defaultAction());
        // A click on a split button triggers the default entry and only the arrow opens the menu.
        // Without the flag or without a default entry, pressing any part of the button opens the
        // menu.
        if ((Effective(container) & kSeedSplitButton) && defaultAction) {
            QObject::connect(button, &QToolButton::clicked, defaultAction, &QAction::trigger);
            if (!toolTip.isEmpty())
                toolTip += QStringLiteral(" : ");
            toolTip += defaultAction->toolTip();
        } else {
            QObject::connect(button, &QToolButton::pressed, button, &QToolButton::showMenu);
        }
        button->setToolTip(toolTip);
        // Checked this late because the children may have switched the bar since the container was
        // reached.
        if (m_separatorWanted)
            AddSeparator(m_current);
        m_current->addWidget(button);
        MarkFilled();
    }

    const std::vector<TRegisteredMenuEntry>& m_entries;
    TCommandBars* m_bars;
    TActionKey m_key;
    TMainWindow* m_window;
    TActionRegistry& m_registry;
    bool m_plain;
    TCommandBar* m_current;
    bool m_separatorWanted = false;
    bool m_lastWasSeparator = false;
    // Meaningful only while m_lastWasSeparator is true; it is not reset when a button follows.
    QAction* m_separator = nullptr;
    TCommandBar* m_separatorBar = nullptr;
};

} // namespace

void BuildCommandBars(TCommandBar* bar, TCommandBars* bars, const TActionKey& key, TMainWindow* window,
                      TActionRegistry& registry, EMenuContext kind)
{
    const auto& entries = RegisteredMenuEntries();
    size_t start = 0;
    while (start < entries.size() && entries[start].key != key)
        ++start;
    // The return comes before the clearing, so a key whose opening entry has this flag keeps its
    // bars as they are.
    if (start < entries.size() && (entries[start].flags & kSeedNoIcon))
        return;
    // When this returns true, pending events are handled before the new bars are built. User input
    // is held back and delivered later, so no click arrives in between.
    if (ClearCommandBars(bar, bars, key, TCommandBar::kStandard))
        ProcessApplicationEvents("void BuildCommandBars(TCommandBar *, QVector<TCommandBar *> *, const TActionKey &, "
                                 "TMainWindow *, TActionRegistry &, EMenuContext)",
                                 1, QEventLoop::ExcludeUserInputEvents);
    // The bars have already been cleared when the key turns out to be unknown. The warning appears
    // once per process, whatever the key.
    if (start == entries.size()) {
        static bool warned = false;
        if (!warned) {
            warned = true;
            qWarning().noquote() << FormatCodeLocation("BuildCommandBars", 401);
        }
        return;
    }
    TBarWalk(bar, bars, key, window, registry, kind).Run(start);
}

TMenuCommandBarBuilder::TMenuCommandBarBuilder(QMainWindow* window, const TActionKey& registryName, int registryFlags,
                                               const TMenuReference& first, int menuKind, const QIcon& icon)
    : m_window(window), m_registryName(registryName), m_registryFlags(registryFlags), m_menuKind(menuKind), m_icon(icon)
{
    if (!registryName.IsEmpty())
        EnsureRegistry();
    if (!IsReference(first))
        return;
    m_references.append(first);
    // String-based connections are matched at run time, so a changed parameter list of a slot must
    // be changed here too. Without a usable first reference the builder is not connected, even if
    // References() is filled later.
    if (TGuiApplication* application = TGuiApplication::GetInstance()) {
        connect(application, SIGNAL(signalMenuCustomization(const TMenuReference&)), this,
                SLOT(_MenuCustomization(const TMenuReference&)));
        connect(application, SIGNAL(signalCommandBarCustomization(const TActionKey&, bool, bool)), this,
                SLOT(_CommandBarCustomization(const TActionKey&, bool, bool)));
    }
}

TMenuCommandBarBuilder::~TMenuCommandBarBuilder()
{
    delete m_registry;
}

void TMenuCommandBarBuilder::EnsureRegistry()
{
    if (m_registry)
        return;
    m_registry = new TActionRegistry(m_window, m_registryName, m_registryFlags, m_icon);
    TActionRegistry::RegistryList().append(m_registry);
}

QMenuBar* TMenuCommandBarBuilder::SetupMenuBar(QMenuBar* bar)
{
    // Kind 0 gets a bar without a parent, which on macOS can serve all windows; no window deletes
    // it.
    if (!bar)
        bar = m_menuKind == 0 ? new TMenuBar(nullptr, true) : new TMenuBar(m_window, false);
    m_menuBar = bar;
    bar->setNativeMenuBar(m_menuKind == 0);
    bar->setObjectName(QStringLiteral("menuBar"));
    return bar;
}

TCommandBar* TMenuCommandBarBuilder::SetupCommandBar(TCommandBar* bar)
{
    // Without references a bar passed in is ignored and the one already held is returned.
    if (m_references.isEmpty())
        return m_commandBar;
    if (!bar) {
        bar = new TCommandBar(m_window);
        bar->setKey = m_references.first().menuKey;
        bar->barKind = TCommandBar::kStandard;
        bar->defaultArea = Qt::TopToolBarArea;
        bar->setFloatable(false);
    }
    // From now on the standard entries all go to this one bar; _CommandBarCustomization() uses the
    // vector for them only while m_commandBar is null.
    m_commandBar = bar;
    bar->setObjectName(QStringLiteral("commandBar"));
    return bar;
}

void TMenuCommandBarBuilder::RebuildMenus()
{
    EnsureRegistry();
    // Iterates over a copy, so that a change to m_references during the build cannot disturb the
    // loop.
    for (const TMenuReference& reference : QVector<TMenuReference>(m_references))
        _MenuCustomization(reference);
    m_registry->ConnectAllActions();
}

void TMenuCommandBarBuilder::RebuildCommandBars()
{
    EnsureRegistry();
    if (!m_references.isEmpty())
        _CommandBarCustomization(m_references.first().menuKey, true, true);
    m_registry->ConnectAllActions();
}

void TMenuCommandBarBuilder::_MenuCustomization(const TMenuReference& reference)
{
    bool barRebuilt = false;
    for (int i = 0; i < m_references.size(); ++i) {
        const TMenuReference& own = m_references[i];
        // Either key and value are equal or both values have the shared bit: an own value of 3
        // matches a changed value of 1 even if the keys differ.
        const bool matches = (own.menuKey == reference.menuKey && own.value == reference.value) ||
                             ((own.value & kSharedReference) && (reference.value & kSharedReference));
        if (!matches)
            continue;
        EnsureRegistry();
        if (i == 0) {
            // The first reference stands for the menu bar and is passed over until SetupMenuBar()
            // has run.
            if (!m_menuBar)
                continue;
            m_menuBar->clear();
            BuildMenuFromSeeds(own.menuKey, qobject_cast<TMenuBar*>(m_menuBar), nullptr, false, m_registry, nullptr,
                               m_menuKind, false);
            barRebuilt = true;
        } else {
            BuildMenuFromSeeds(own.menuKey, nullptr, nullptr, true, m_registry, nullptr, m_menuKind, false);
        }
    }
    if (barRebuilt && m_registry)
        m_registry->ConnectAllActions();
}

void TMenuCommandBarBuilder::_CommandBarCustomization(const TActionKey& menuKeyName, bool standard, bool custom)
{
    if (m_references.isEmpty() || (!standard && !custom))
        return;
    // Null for a plain QMainWindow; the standard bars are then built but not placed.
    auto* window = qobject_cast<TMainWindow*>(m_window);
    bool matched = false;
    for (const TMenuReference& reference : QVector<TMenuReference>(m_references)) {
        if (reference.menuKey != menuKeyName)
            continue;
        matched = true;
        EnsureRegistry();
        if (standard) {
            BuildCommandBars(m_commandBar, m_commandBar ? nullptr : &m_bars, menuKeyName, window, *m_registry,
                             m_menuKind);
            // Adding the tool bar again moves it to the end of the top area, after the standard
            // bars were rebuilt. A hidden one is left alone.
            if (m_extraToolBar && m_extraToolBar->isVisible() && window)
                window->addToolBar(m_extraToolBar);
        }
        if (custom)
            BuildCustomCommandBars(m_bars, menuKeyName, window, *m_registry);
    }
    if (matched)
        emit signalCommandBarCustomization();
}

void TMenuCommandBarBuilder::CustomizeMenus(QMainWindow* parent, const QString& title, const TMenuReference& reference,
                                            int options)
{
    const TMenuReference target = IsReference(reference)   ? reference
                                  : m_references.isEmpty() ? TMenuReference()
                                                           : m_references.first();
    if (target.menuKey.IsEmpty())
        return;
    EnsureRegistry();
    // The menu bar goes along only for a target with the menu bar bit, for instance with a value
    // of 3 but not of 1.
    CustomizeCommands(parent, title, (target.value & kMenuBarReference) ? m_menuBar : nullptr, target, m_registry,
                      options, 1, m_menuKind);
}

void TMenuCommandBarBuilder::SetBarsVisible(bool visible)
{
    if (m_menuBar)
        m_menuBar->setVisible(visible);
    if (m_commandBar)
        m_commandBar->setVisible(visible);
    // Bars without actions keep their present state, so showing the others does not bring up a
    // blank strip.
    for (TCommandBar* bar : m_bars)
        if (!bar->actions().isEmpty())
            bar->setVisible(visible);
}
