#pragma once

#include "qtx/commands/action_key.h"

#include <QIcon>
#include <QString>

#include <cstdint>
#include <vector>

class QObject;
class QRegExp;
class TActionRegistry;

/// A node of the command tree that the customisation dialog shows: a menu, sub-menu, separator, heading or command.
/// A node owns its children; copying copies the whole subtree. Main thread.
class TCommandTreeItem {
public:
    /// Marks a command whose triggers may be edited in the dialog.
    static constexpr uint32_t kEditableTriggers = 0x1;
    /// Marks a folder of a file-tree menu.
    static constexpr uint32_t kFileTreeFolder = 0x10000;

    TCommandTreeItem() = default;
    /// Reads the sort key from the registry's action of the key; with `computeText` the text becomes the command's.
    TCommandTreeItem(const TActionKey& key, TCommandTreeItem* parent, uint32_t entryFlags, bool computeText,
                     TActionRegistry* registry, bool numberedShortcut = false);
    TCommandTreeItem(const TCommandTreeItem& other);
    TCommandTreeItem& operator=(const TCommandTreeItem&) = delete;
    ~TCommandTreeItem();

    bool IsSeparator() const;
    /// A menu or sub-menu of the registered seeds.
    bool IsMenu() const;
    int RowInParent() const;
    /// Deletes the children.
    void ClearChildren();

    TActionKey key;
    TCommandTreeItem* parent = nullptr;
    uint32_t entryFlags = 0; ///< The registered flags: the factory values that resets restore.
    std::vector<TCommandTreeItem*> children;
    int number = 0; ///< The running number of a generated entry of a file-tree menu.
    QString text;   ///< Empty shows the command's text.
    QIcon icon;     ///< Null shows the command's icon.
    TActionRegistry* registry = nullptr;
    QString sortKey;
    bool numberedShortcut = false; ///< The key column shows the action's data; only the name column can be used.
    bool keepIcon = false;         ///< The icon is shown without the theme's treatment.
};

/// Appends the node; a separator right after a separator is deleted instead, and null is returned.
TCommandTreeItem* AddCommandTreeChild(TCommandTreeItem* parent, TCommandTreeItem* child);
TCommandTreeItem* AddCommandTreeCommand(TCommandTreeItem* parent, const TActionKey& key, uint32_t entryFlags,
                                        bool computeText, TActionRegistry* registry);
/// By the sort keys when both have one, else by their keys when both have no text, else by their texts.
void SortCommandTreeChildren(TCommandTreeItem* node);

/// The search modes of the customisation dialog, by their stored values.
enum ECommandSearchMode : int {
    kSearchName = 0,
    kSearchNameAndDescription = 1,
    kSearchMenu = 2,
    kSearchKeyShortcut = 3,
    kSearchMidiTrigger = 4,
    kSearchKeyword = 5,
};

/// Removes and deletes the descendants that do not match; returns whether the node itself is to be kept.
bool FilterCommandTree(TCommandTreeItem* node, const QRegExp& pattern, int mode);
/// The node or a descendant has a text that the pattern finds.
bool AnyNameMatches(const TCommandTreeItem* node, const QRegExp& pattern);

/// The kinds that ResetCommandTree resets.
enum ECommandResetMask : int {
    kResetMenuVisibility = 1,
    kResetBarVisibility = 2,
    kResetKeyShortcuts = 4,
    kResetKeywords = 8,
    kResetMidiTriggers = 16,
    kResetMouseGestures = 32,
};

/// Resets the node and its subtree to the factory settings; true when anything changed.
bool ResetCommandTree(TCommandTreeItem* node, const TActionKey& menuKey, int mask);

/// The parts of GetCommandTriggersText.
enum ECommandTriggerPart : int {
    kTriggerKeyShortcut = 1,
    kTriggerKeyword = 2,
    kTriggerMidi = 4,
    kTriggerButtonMark = 16,
};

/// The texts of the requested triggers of the command joined by " / ". The button mark needs the command's window.
QString GetCommandTriggersText(QObject* object, const TActionKey& key, int mask);
/// The names of the enclosing menus, each followed by " > ".
QString GetCommandTreePath(const TCommandTreeItem* node);
