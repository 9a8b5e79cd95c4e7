/*
 * Turns a flat list of file names into a tree of folders and offers the files as commands in a
 * menu or on a command bar. PopulateMenuFromFileList numbers the files, inserts their path parts
 * into a tree of string nodes and starts one TFileTreeWalk at the root. The walk recurses through
 * the folders, creating a sub-menu or tool button before it descends, and maps a leaf's number
 * back to the full file name. One walk object serves all levels, so its count runs on across the
 * recursion.
 */
#include "qtx/menus/file_tree_menus.h"

#include "base/file_names/file_name.h"
#include "base/strings/string_node.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_germs.h"
#include "qtx/commands/action_keys.h"
#include "qtx/commands/action_registry.h"
#include "qtx/commands/builder_records.h"
#include "qtx/commands/key_shortcuts.h"
#include "qtx/menus/menu.h"
#include "qtx/menus/menu_seeds.h"
#include "qtx/style/cursors/stock_resources.h"

#include <QCoreApplication>
#include <QToolBar>
#include <QToolButton>

namespace {

QIcon ApplicationFolderIcon()
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    return application ? application->GetStockResources().folderIcon : QIcon();
}

// Without an application there is nothing to ask, so the path is accepted. AcceptPresetEntry takes
// a folder flag, hence the negation of isFile.
bool AcceptsFactoryPath(const QString& path, bool isFile)
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    return !application || application->AcceptPresetEntry(path, !isFile);
}

/// One walk over the tree of names.
class TFileTreeWalk {
public:
    TFileTreeWalk(TMenuAndBarBuilderHelper& target, const std::vector<TFileName>& files, const QIcon* folderIcon,
                  TActionRegistry* registry, bool factory)
        : m_target(target), m_files(files), m_folderIcon(folderIcon), m_registry(registry), m_factory(factory)
    {
    }

    // At most one of menu and dropDown is set: menu on the menu route, dropDown inside a folder's
    // button on a command bar. Nested calls raise the same counter, so only the outermost return
    // value is the total.
    int Walk(const TStringNode& node, QMenu* menu, QMenu* dropDown)
    {
        for (const TStringNode& child : node.children) {
            if (child.isFolder)
                Folder(child, menu, dropDown);
            else
                File(child, menu, dropDown);
        }
        return m_count;
    }

private:
    TActionKey FolderKey(const TStringNode& node) const
    {
        return MakeActionKeyWithArgument(m_target.itemKey, node.name.ToQString());
    }

    // File entries come from a list and not from a registered seed, so 0 stands where the seed
    // builder passes the entry's own flags.
    uint32_t OptionsOf(const TActionKey& key) const { return GetMenuItemFlags(m_target.menuKey, key, 0); }

    void Folder(const TStringNode& node, QMenu* menu, QMenu* dropDown)
    {
        const uint32_t options = OptionsOf(FolderKey(node));
        if (menu) {
            // A hidden folder goes with all its files. Without a registry, or with an empty menu
            // key, the hidden flag is not applied.
            if ((options & kSeedHidden) && m_registry && !m_target.menuKey.IsEmpty())
                return;
            if (m_factory && !AcceptsFactoryPath(node.GetPath().ToQString(), false))
                return;
            // The sub-menu takes over the kind of its parent; a parent that is a plain QMenu has
            // none, so kind 1 is used.
            auto* subMenu = new TMenu(qobject_cast<TMenu*>(menu) ? qobject_cast<TMenu*>(menu)->kind : 1, menu);
            subMenu->setTitle(node.name.ToQString());
            if (m_folderIcon)
                subMenu->setIcon(*m_folderIcon);
            menu->addMenu(subMenu)->setMenuRole(QAction::NoRole);
            Walk(node, subMenu, dropDown);
        } else if (m_target.commandBar) {
            // The default differs from the menu route: there a folder appears unless hidden, here
            // only if its flags ask for the command bar.
            if (!(options & kSeedCommandBar))
                return;
            // A drop-down means that the walk is already inside a folder's button. For a/b/x.dat,
            // a becomes the tool button, b a sub-menu of its drop-down and x.dat an entry of b.
            if (dropDown) {
                auto* kind = qobject_cast<TMenu*>(dropDown);
                auto* subMenu = new TMenu(kind ? kind->kind : 1, dropDown);
                subMenu->setTitle(node.name.ToQString());
                subMenu->setIcon(ApplicationFolderIcon());
                dropDown->addMenu(subMenu);
                Walk(node, nullptr, subMenu);
                return;
            }
            auto* button = new QToolButton(m_target.commandBar);
            button->setPopupMode(QToolButton::MenuButtonPopup);
            button->setAutoRaise(true);
            auto* buttonMenu = new TMenu(1, button);
            button->setMenu(buttonMenu);
            button->setIcon(ApplicationFolderIcon());
            button->setText(node.name.ToQString());
            // With MenuButtonPopup only the arrow part opens the menu by itself; this makes a
            // press on the main part open it too.
            QObject::connect(button, &QToolButton::pressed, button, &QToolButton::showMenu);
            if (m_registry)
                button->setToolTip(QCoreApplication::translate("TMenu", "Preset folder for <b>%1</b>")
                                       .arg(GetActionText(m_target.itemKey, false, m_registry)));
            m_target.commandBar->addWidget(button);
            // The null menu keeps the nested calls on the command bar route.
            Walk(node, nullptr, buttonMenu);
        } else {
            Walk(node, menu, dropDown);
        }
    }

    void File(const TStringNode& node, QMenu* menu, QMenu* dropDown)
    {
        // Undoes the numbering of PopulateMenuFromFileList: with firstId 100, value 102 is
        // m_files[2]. The check keeps values past the end of the list from being used as an index.
        if (node.value < 0 || node.value - m_firstId >= int(m_files.size()))
            return;
        const QString fileName = m_files[node.value - m_firstId].ToQString();
        if (m_factory && !AcceptsFactoryPath(fileName, true))
            return;
        // A null filter, or one of another type, makes the cast yield null and lets the file
        // through.
        if (const auto* filter = dynamic_cast<const TFileNameFilter*>(m_target.filter);
            filter && !filter->AcceptsFileName(fileName))
            return;
        const QString argument = m_factory ? QStringLiteral("%factory%/") + fileName : fileName;
        const TActionKey key = MakeActionKeyWithArgument(m_target.itemKey, argument);
        TAction* action = nullptr;
        if (m_registry) {
            const uint32_t options = OptionsOf(key);
            // In kCommandBarKey mode the action is created whatever its flags are, even if there
            // is no widget to put it in.
            const bool offered = m_target.mode == TMenuAndBarBuilderHelper::kCommandBarKey ||
                                 (!(options & kSeedHidden) && (menu || dropDown)) ||
                                 ((options & kSeedCommandBar) && m_target.commandBar);
            if (!offered)
                return;
            const QVariant data(argument);
            action = m_registry->CreateAction(key, m_target.itemKey, &data, false, nullptr);
            if (!action)
                return;
            if (action->text().isEmpty())
                action->setText(fileName);
            if (menu)
                menu->addAction(action);
            else if (dropDown)
                dropDown->addAction(action);
            else if (m_target.commandBar)
                m_target.commandBar->addAction(action);
            m_registry->ConnectAction(action, m_target.itemKey, true);
        } else {
            // Without a registry a plain action is built by hand, with its key, data and shortcut
            // set here. It needs the menu as its parent.
            if (!menu)
                return;
            action = new TAction(node.name.ToQString(), menu);
            action->key = key;
            action->setData(argument);
            if (TKeyShortcut shortcut; GetKeyShortcut(key, shortcut) && shortcut.HasStrokes())
                action->setShortcut(
                    QKeySequence(shortcut.strokes[0], shortcut.strokes[1], shortcut.strokes[2], shortcut.strokes[3]));
            menu->addAction(action);
        }
        action->setProperty("_cm_MenuItemId", node.value);
        ++m_count;
    }

public:
    // Must be set before Walk, to the same number the ids in the tree start from.
    int m_firstId = 0;

private:
    TMenuAndBarBuilderHelper& m_target;
    // Only a reference: the vector has to outlive the walk.
    const std::vector<TFileName>& m_files;
    const QIcon* m_folderIcon;
    TActionRegistry* m_registry;
    bool m_factory;
    int m_count = 0;
};

} // namespace

int PopulateMenuFromFileList(TMenuAndBarBuilderHelper& target, const TFlexList<TFileName>& files,
                             const char* extensions, const QIcon* folderIcon, TActionRegistry* registry, int firstId,
                             bool factory)
{
    if (target.treeItem) {
        // TODO(qtx): mirror the tree as items of the customisation dialog with AddCommandTreeCommand, once it exists.
        return 0;
    }
    TStringNode root;
    std::vector<TFileName> names;
    for (const TFileName& file : files) {
        // Taken before the push, so the id is firstId plus the file's index in names. A file
        // without path parts still uses up its number, which keeps ids and positions in step.
        const int id = firstId + int(names.size());
        names.push_back(file);
        std::vector<TWString> components;
        file.SplitPath(nullptr, components);
        if (components.empty())
            continue;
        // Only the name in the tree is shortened; names keeps the full one, which becomes the
        // command's argument.
        if (extensions)
            components.back().RemoveExtension(TWString(QString::fromLatin1(extensions)).c_str());
        root.InsertPath(components, 0, id);
    }
    TFileTreeWalk walk(target, names, folderIcon, registry, factory);
    walk.m_firstId = firstId;
    return walk.Walk(root, target.menu, nullptr);
}
