/*
 * Builds, sorts, searches and resets the tree of menus and commands behind the customisation
 * dialog. Nodes hold raw pointers: each node deletes its children, and the parent pointer only
 * serves walks upwards for paths, rows and menu searches. Filtering works from the leaves up and
 * deletes what does not match, so it changes the tree it is given. Resetting walks from the top
 * down and writes to the option, shortcut and keyword stores, then has the action registries
 * reload changed shortcuts.
 */
#include "qtx/commands/command_tree.h"

#include "qtx/commands/action.h"
#include "qtx/commands/action_germs.h"
#include "qtx/commands/action_registry.h"
#include "qtx/commands/custom_action_germ.h"
#include "qtx/commands/custom_actions.h"
#include "qtx/commands/key_shortcuts.h"
#include "qtx/commands/keywords.h"
#include "qtx/commands/midi_shortcuts.h"
#include "qtx/menus/menu_seeds.h"

#include <QCoreApplication>
#include <QRegExp>

#include <algorithm>

namespace {

constexpr uint32_t kMenuBits = kSeedMenu | kSeedSubMenu;

QString SeparatorFreeText(const TCommandTreeItem* node)
{
    return node->IsSeparator() ? QString() : node->text;
}

bool Finds(const QRegExp& pattern, const QString& text)
{
    // An empty text never matches, not even with a pattern such as "a*" that accepts the empty
    // string; otherwise nodes without a text would survive such a search.
    return !text.isEmpty() && pattern.indexIn(text, 0) >= 0;
}

bool AncestorTextMatches(const TCommandTreeItem* node, const QRegExp& pattern)
{
    // The walk starts at the parent, so the node's own text does not count.
    for (const TCommandTreeItem* up = node->parent; up; up = up->parent)
        if (Finds(pattern, up->text))
            return true;
    return false;
}

QString LeafSearchText(const TCommandTreeItem* node, int mode)
{
    switch (mode) {
    case kSearchKeyShortcut: return GetKeyShortcutText(node->key);
    case kSearchMidiTrigger: return GetMidiShortcutText(node->key);
    case kSearchKeyword: return GetCommandKeyword(node->key.ToUtf8());
    case kSearchNameAndDescription: return node->text + QLatin1Char(' ') + GetActionDescription(node->key, true);
    // Serves the name search and unknown modes. A separator yields an empty text, which Finds
    // rejects, so separators drop out of the results.
    default: return SeparatorFreeText(node);
    }
}

QByteArray UpperBytes(const TActionKey& key)
{
    // Upper case on both sides keeps the case of letters from deciding the order of nodes without
    // a text.
    return key.ToUtf8().toUpper();
}

bool SortsBefore(const TCommandTreeItem* a, const TCommandTreeItem* b)
{
    if (!a->sortKey.isEmpty() && !b->sortKey.isEmpty())
        return a->sortKey.compare(b->sortKey, Qt::CaseInsensitive) < 0;
    if (a->text.isEmpty() && b->text.isEmpty())
        return UpperBytes(a->key) < UpperBytes(b->key);
    return a->text.compare(b->text, Qt::CaseInsensitive) < 0;
}

/// Re-applies the command's shortcuts with their defaults, first in its own registry.
void ReloadEverywhere(const TActionKey& key, TActionRegistry* first)
{
    if (first)
        first->ReloadShortcuts(key, true);
    // The registry that went first is skipped here, so it does not reload twice.
    for (TActionRegistry* registry : TActionRegistry::RegistryList())
        if (registry != first)
            registry->ReloadShortcuts(key, true);
}

// Compares the stored option with the node's registered flags, one requested bit at a time, and
// copies only a bit that differs. If kSeedHidden is registered but cleared in the option, a mask
// of kResetMenuVisibility sets it again and leaves kSeedCommandBar as it is. Without a menu key
// there is no option to reset.
bool ResetVisibility(TCommandTreeItem* node, const TActionKey& menuKey, int mask)
{
    if (menuKey.IsEmpty() || !(mask & (kResetMenuVisibility | kResetBarVisibility)))
        return false;
    TMenuItemOption* option = FindOrAddMenuItemOption(menuKey, node->key, node->entryFlags);
    bool changed = false;
    for (auto [bit, flag] : {std::pair{kResetMenuVisibility, uint32_t(kSeedHidden)},
                             std::pair{kResetBarVisibility, uint32_t(kSeedCommandBar)}}) {
        if ((mask & bit) && (option->flags & flag) != (node->entryFlags & flag)) {
            option->flags = (option->flags & ~flag) | (node->entryFlags & flag);
            changed = true;
        }
    }
    return changed;
}

} // namespace

TCommandTreeItem::TCommandTreeItem(const TActionKey& key, TCommandTreeItem* parent, uint32_t entryFlags,
                                   bool computeText, TActionRegistry* registry, bool numberedShortcut)
    : key(key), parent(parent), entryFlags(entryFlags), registry(registry), numberedShortcut(numberedShortcut)
{
    // The sort key stays empty without a registry, a key or a matching action; SortsBefore then
    // falls back to the texts or keys.
    if (registry && !key.IsEmpty())
        if (TAction* action = registry->FindAction(key))
            sortKey = action->property("_cm_SortKey").toString();
    if (computeText)
        text = GetActionText(key, false, registry);
}

// The copy starts without a parent, because it is not in any child list yet; whoever attaches it
// sets the parent. Each child is copied by this same constructor and then linked to the new node,
// so no pointer leads back into the source tree. The registry is shared, not copied.
TCommandTreeItem::TCommandTreeItem(const TCommandTreeItem& other)
    : key(other.key), parent(nullptr), entryFlags(other.entryFlags), number(other.number), text(other.text),
      icon(other.icon), registry(other.registry), sortKey(other.sortKey), numberedShortcut(other.numberedShortcut),
      keepIcon(other.keepIcon)
{
    children.reserve(other.children.size());
    for (const TCommandTreeItem* child : other.children) {
        auto* copy = new TCommandTreeItem(*child);
        copy->parent = this;
        children.push_back(copy);
    }
}

TCommandTreeItem::~TCommandTreeItem()
{
    ClearChildren();
}

void TCommandTreeItem::ClearChildren()
{
    // Deleting a child runs its destructor, which clears its own children, so the whole subtree
    // goes.
    for (TCommandTreeItem* child : children)
        delete child;
    children.clear();
}

bool TCommandTreeItem::IsSeparator() const
{
    return entryFlags & kSeedSeparator;
}

bool TCommandTreeItem::IsMenu() const
{
    return entryFlags & kMenuBits;
}

int TCommandTreeItem::RowInParent() const
{
    if (!parent)
        return 0;
    const auto found = std::find(parent->children.begin(), parent->children.end(), this);
    // 0 also stands for a node that its parent does not list, so the result alone does not prove
    // membership.
    return found == parent->children.end() ? 0 : int(found - parent->children.begin());
}

TCommandTreeItem* AddCommandTreeChild(TCommandTreeItem* parent, TCommandTreeItem* child)
{
    // Without a parent the node comes back unattached and still belongs to the caller.
    if (!parent || !child)
        return child;
    // Only the last child is compared, so a separator may still open a list. After the deletion
    // the caller's pointer is dead; only the returned value may be used.
    if (child->IsSeparator() && !parent->children.empty() && parent->children.back()->IsSeparator()) {
        delete child;
        return nullptr;
    }
    child->parent = parent;
    parent->children.push_back(child);
    return child;
}

TCommandTreeItem* AddCommandTreeCommand(TCommandTreeItem* parent, const TActionKey& key, uint32_t entryFlags,
                                        bool computeText, TActionRegistry* registry)
{
    // The result is null when the new node was a separator that followed another one.
    return AddCommandTreeChild(parent, new TCommandTreeItem(key, parent, entryFlags, computeText, registry));
}

void SortCommandTreeChildren(TCommandTreeItem* node)
{
    if (node)
        std::sort(node->children.begin(), node->children.end(), SortsBefore);
}

// Tests the node first and then its subtree depth-first, stopping at the first hit.
bool AnyNameMatches(const TCommandTreeItem* node, const QRegExp& pattern)
{
    if (Finds(pattern, node->text))
        return true;
    return std::any_of(node->children.begin(), node->children.end(),
                       [&](const TCommandTreeItem* child) { return AnyNameMatches(child, pattern); });
}

// Children are filtered before their parent is judged, so the parent sees only the survivors. In a
// name search for "save", a menu "File" with "Open" and "Save" loses "Open" and stays because
// "Save" is left. A search for "file" removes both commands, and "File" is then judged as a leaf
// by its own text. The caller must delete the node itself when the result is false.
bool FilterCommandTree(TCommandTreeItem* node, const QRegExp& pattern, int mode)
{
    for (auto it = node->children.begin(); it != node->children.end();) {
        if (FilterCommandTree(*it, pattern, mode)) {
            ++it;
        } else {
            // The vector holds raw pointers, so erase alone would leak the node; erase returns the
            // next position, which replaces the increment.
            delete *it;
            it = node->children.erase(it);
        }
    }
    // A menu search keeps the commands under a matching menu. For "Edit", "Copy" inside "Edit"
    // stays because of its ancestor, while "Open" inside "File" goes, and then the emptied "File"
    // too unless a node above it matches. A childless node without a parent is kept, whatever its
    // text.
    if (mode == kSearchMenu) {
        if (!node->children.empty())
            return AncestorTextMatches(node, pattern) || AnyNameMatches(node, pattern);
        return !node->parent || AncestorTextMatches(node, pattern);
    }
    if (!node->children.empty())
        return true;
    return Finds(pattern, LeafSearchText(node, mode));
}

bool ResetCommandTree(TCommandTreeItem* node, const TActionKey& menuKey, int mask)
{
    bool changed = false;
    // A node without a key has nothing of its own to reset, but its children are still visited
    // below.
    if (!node->key.IsEmpty()) {
        changed |= ResetVisibility(node, menuKey, mask);
        if ((mask & kResetKeyShortcuts) && ResetKeyShortcut(node->key)) {
            // The reload follows the reset of the store, so the registries pick up the state after
            // it; it is skipped when nothing was reset.
            ReloadEverywhere(node->key, node->registry);
            changed = true;
        }
        if ((mask & kResetMidiTriggers) && RemoveMidiShortcut(node->key)) {
            ReloadEverywhere(node->key, node->registry);
            changed = true;
        }
        if ((mask & kResetKeywords) && RemoveCommandKeyword(node->key.ToUtf8()))
            changed = true;
    }
    for (TCommandTreeItem* child : node->children)
        changed |= ResetCommandTree(child, menuKey, mask);
    return changed;
}

QString GetCommandTriggersText(QObject* object, const TActionKey& key, int mask)
{
    QString text;
    // Puts the separator only between parts that have a text: a shortcut "Ctrl+P" without a
    // keyword but with a MIDI text "C3" gives "Ctrl+P / C3".
    const auto append = [&text](const QString& part) {
        if (part.isEmpty())
            return;
        if (!text.isEmpty())
            text += QStringLiteral(" / ");
        text += part;
    };
    if (mask & kTriggerKeyShortcut)
        append(GetKeyShortcutText(key));
    if (mask & kTriggerKeyword)
        append(GetCommandKeyword(key.ToUtf8()));
    if (mask & kTriggerMidi)
        append(GetMidiShortcutText(key));
    if ((mask & kTriggerButtonMark) && object) {
        const auto& table = CustomCommandTable();
        const auto found = table.constFind(key);
        // The mark needs an entry in the custom command table whose subGroup is not negative; the
        // object is only tested for null.
        if (found != table.constEnd() && *found && (*found)->subGroup >= 0) {
            if (!text.isEmpty())
                text += QStringLiteral(" / ");
            text += QCoreApplication::translate("UI", "Button");
        }
    }
    return text;
}

QString GetCommandTreePath(const TCommandTreeItem* node)
{
    QString path;
    // Climbs from the inside out and prepends, so the outermost menu comes first: a node in
    // "Export" inside "File" gives "File > Export > ". Ancestors without a text leave no gap, and
    // a null node gives an empty path.
    for (const TCommandTreeItem* up = node ? node->parent : nullptr; up; up = up->parent)
        if (!up->text.isEmpty())
            path.prepend(up->text + QStringLiteral(" > "));
    return path;
}
