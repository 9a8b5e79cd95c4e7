#pragma once

#include "qtx/commands/action_key.h"

#include <QMetaType>

class QMenu;
class QObject;
class QToolBar;
class TCommandTreeItem;

/// What a menu or command-bar builder hands to a window at an insertion point ("_MenuInsertPoint") and to the
/// builders of preset and file-tree menus: where the entries go, and for which command.
struct TMenuAndBarBuilderHelper {
    enum EMode : int { kMenu = 0, kCommandBar = 1, kCommandBarKey = 2 };

    TMenuAndBarBuilderHelper(QMenu* menu, int mode) : mode(mode), menu(menu) {}
    explicit TMenuAndBarBuilderHelper(QToolBar* commandBar) : mode(kCommandBar), commandBar(commandBar) {}
    /// Offers every entry, for the commands of a command bar.
    explicit TMenuAndBarBuilderHelper(const TActionKey& barKey) : mode(kCommandBarKey), itemKey(barKey) {}

    int mode = kMenu;
    TActionKey menuKey;
    TActionKey itemKey;
    QMenu* menu = nullptr; ///< A TMenu.
    QToolBar* commandBar = nullptr;
    TCommandTreeItem* treeItem = nullptr; ///< The current item of the customisation dialog's tree.
    QObject* filter = nullptr;            ///< Accepts or rejects file names; see TFileNameFilter.
};

/// Accepts the files that a file-tree menu may offer. A filter object of a builder record implements it.
class TFileNameFilter {
public:
    virtual ~TFileNameFilter() = default;
    virtual bool AcceptsFileName(const QString& fileName) const = 0;
};

/// Names a menu whose entries the user changed. Two references match when both have bit 0 of `value` set.
struct TMenuReference {
    TActionKey menuKey;
    int value = 0;

    bool Matches(const TMenuReference& other) const
    {
        return (menuKey == other.menuKey && value == other.value) || ((value & 1) && (other.value & 1));
    }
    bool operator==(const TMenuReference& other) const { return Matches(other); }
};

Q_DECLARE_METATYPE(TMenuReference)
