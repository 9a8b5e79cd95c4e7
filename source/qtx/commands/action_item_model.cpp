/*
 * Feeds a tree view with the commands of one customisable menu and writes the user's choices back.
 * Each index carries its tree node as internal pointer, so every query goes through NodeOf and
 * reads the node together with the user's options for that menu. CheckCode decides the boxes:
 * flags and data read it for painting, while setData stores a click as a changed option flag,
 * reports the cells that depend on it and records the kind of change in public members. A request
 * with the user role opens the shortcut editor or folds the row instead. The view class keeps the
 * description below the tree in step with the current row.
 */
#include "qtx/commands/action_item_model.h"

#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_germs.h"
#include "qtx/commands/action_registry.h"
#include "qtx/commands/command_tree.h"
#include "qtx/commands/customize_command_dialog.h"
#include "qtx/commands/key_shortcuts.h"
#include "qtx/commands/keywords.h"
#include "qtx/commands/midi_shortcuts.h"
#include "qtx/commands/shortcuts_dialog.h"
#include "qtx/menus/menu_seeds.h"
#include "qtx/style/fonts/fonts.h"
#include "qtx/style/icons/icon_tools.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/icons/themed_icons.h"
#include "qtx/style/texts/html_images.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/tool/html/html_text.h"

#include <QLabel>
#include <QPushButton>
#include <QWindow>

namespace {

constexpr uint32_t kMenuBits = kSeedMenu | kSeedSubMenu;
// This bit is set in the codes 3 (binary 011) and 6 (110) and clear in 1 (001) and 4 (100), so one
// test separates disabled boxes from usable ones.
constexpr int kCheckDisabledBit = 2;

// Both menu bits are masked and compared, not just tested, so an entry that also carries the
// submenu bit does not count.
bool IsTopMenu(uint32_t flags)
{
    return (flags & kMenuBits) == kSeedMenu;
}

bool ShortcutEditingAllowed()
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    return application && application->Features().keyShortcutEditing;
}

bool MidiTriggersAllowed()
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    return application && application->Features().midiTriggers;
}

/// The nearest ancestor that is neither a file-tree folder nor the root.
const TCommandTreeItem* OwningContainer(const TCommandTreeItem* node)
{
    for (const TCommandTreeItem* up = node->parent; up; up = up->parent) {
        // The root is the one node without a parent. Reaching it means that only folders lie
        // between the node and the root.
        if (!up->parent)
            return nullptr;
        if (!(up->entryFlags & TCommandTreeItem::kFileTreeFolder))
            return up;
    }
    return nullptr;
}

// An entry counts if it has a positive number or is a folder itself. Such entries get a bar box
// that follows their menu box.
bool IsFileTreeEntry(const TCommandTreeItem* node)
{
    return node->number > 0 || (node->entryFlags & TCommandTreeItem::kFileTreeFolder);
}

// Selects the page on which the shortcut editor opens. The name column and the key sequence column
// both fall to the key shortcut page.
int PageOfColumn(int column)
{
    switch (column) {
    case TActionItemModel::kColumnKeyword: return kSectionKeyword;
    case TActionItemModel::kColumnMidiTrigger: return kSectionMidiTrigger;
    case TActionItemModel::kColumnMouseGesture: return kSectionMouseGesture;
    default: return kSectionKeyShortcut;
    }
}

// The node's own text wins, then a separator is drawn as 21 dashes, and only then is the command's
// text looked up by key.
QString NodeText(const TCommandTreeItem* node)
{
    if (!node->text.isEmpty())
        return node->text;
    if (node->IsSeparator())
        return QString(21, QLatin1Char('-'));
    return GetActionText(node->key, false, node->registry);
}

} // namespace

TActionItemModel::TActionItemModel(QObject* parent, const TActionKey& menuKey, TCommandTreeItem* root, int contextValue,
                                   int dialogFlags, QWidget* dialog)
    : QAbstractItemModel(parent), m_menuKey(menuKey), m_root(root), m_contextValue(contextValue),
      m_dialogFlags(dialogFlags), m_dialog(dialog)
{
}

void TActionItemModel::SetRoot(TCommandTreeItem* root)
{
    // The root is swapped between the two reset calls, because the indexes that views hold point
    // to nodes of the old tree and must be dropped with it.
    beginResetModel();
    m_root = root;
    endResetModel();
}

void TActionItemModel::Refresh()
{
    beginResetModel();
    endResetModel();
}

// An invalid index stands for the invisible root, as Qt's models expect. Callers that mean a real
// row therefore test isValid first, or they would act on the root.
TCommandTreeItem* TActionItemModel::NodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<TCommandTreeItem*>(index.internalPointer()) : m_root;
}

uint32_t TActionItemModel::EffectiveFlags(const TCommandTreeItem* node) const
{
    return GetMenuItemFlags(m_menuKey, node->key, node->entryFlags);
}

// Works on effective flags, so the result changes as soon as an option is written. Descendants
// depend on their ancestors here, which is why the setters report whole subtrees after a change.
int TActionItemModel::CheckCode(const TCommandTreeItem* node, int column) const
{
    const uint32_t flags = EffectiveFlags(node);
    const bool shown = !(flags & kSeedHidden);
    if (column == kColumnBar) {
        const TCommandTreeItem* container = OwningContainer(node);
        // Within a container that is on the command bar, a file-tree entry has no bar choice of
        // its own. Its box is disabled and mirrors menu visibility: 6 when shown, 3 when hidden.
        if (container && (EffectiveFlags(container) & kSeedCommandBar) && IsFileTreeEntry(node))
            return shown ? 6 : 3;
        // Only entries that may have an icon and are not top menus can be put on the bar. The
        // others get no box.
        if (!(flags & kSeedNoIcon) && !IsTopMenu(flags))
            return (flags & kSeedCommandBar) ? 4 : 1;
        return 0;
    }
    if (column == kColumnMenu) {
        // The customisation entry stays checked and disabled, so it cannot be hidden through this
        // box.
        if (flags & kSeedCustomization)
            return 6;
        // A top menu is judged by its own flag before the walk below. Otherwise a hidden one would
        // find itself, get code 3 and could not be switched on again.
        if (IsTopMenu(flags))
            return shown ? 4 : 1;
        // A hidden top menu anywhere above makes the box unchecked and disabled, whatever the
        // entry's own flag says. That flag is left as it is, so the entry's former state returns
        // with the menu.
        for (const TCommandTreeItem* up = node; up; up = up->parent) {
            const uint32_t upFlags = up == node ? flags : EffectiveFlags(up);
            if ((upFlags & kSeedHidden) && IsTopMenu(upFlags))
                return 3;
        }
        return shown ? 4 : 1;
    }
    return 0;
}

QModelIndex TActionItemModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!m_root || !hasIndex(row, column, parent))
        return {};
    TCommandTreeItem* node = NodeOf(parent);
    if (!node || row >= int(node->children.size()))
        return {};
    return createIndex(row, column, node->children[size_t(row)]);
}

QModelIndex TActionItemModel::parent(const QModelIndex& index) const
{
    TCommandTreeItem* node = index.isValid() ? NodeOf(index) : nullptr;
    // Children of the root are top-level rows, so their parent is the invalid index; the root
    // itself is never exposed as one.
    if (!node || !node->parent || node->parent == m_root)
        return {};
    // Parent indexes always use column 0, matching rowCount, which gives children to that column
    // alone.
    return createIndex(node->parent->RowInParent(), 0, node->parent);
}

int TActionItemModel::rowCount(const QModelIndex& parent) const
{
    if (!m_root || (parent.isValid() && parent.column() != 0))
        return 0;
    const TCommandTreeItem* node = NodeOf(parent);
    return node ? int(node->children.size()) : 0;
}

int TActionItemModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() && parent.column() != 0 ? 0 : kColumnCount;
}

QVariant TActionItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        // The order must follow EColumn, since the section number is the subscript. The texts are
        // only marked for translation here and translated on each request, with the same context.
        static const char* const titles[kColumnCount] = {
            QT_TRANSLATE_NOOP("Customize menu", "Command Name"),  QT_TRANSLATE_NOOP("Customize menu", "Menu"),
            QT_TRANSLATE_NOOP("Customize menu", "Bar"),           QT_TRANSLATE_NOOP("Customize menu", "Key Sequence"),
            QT_TRANSLATE_NOOP("Customize menu", "Keyword"),       QT_TRANSLATE_NOOP("Customize menu", "MIDI Trigger"),
            QT_TRANSLATE_NOOP("Customize menu", "Mouse Gesture"),
        };
        if (role == Qt::DisplayRole && section >= 0 && section < kColumnCount)
            return QCoreApplication::translate("Customize menu", titles[section]);
        if (role == Qt::TextAlignmentRole && (section == kColumnMenu || section == kColumnBar))
            return int(Qt::AlignCenter);
    }
    return QAbstractItemModel::headerData(section, orientation, role);
}

Qt::ItemFlags TActionItemModel::flags(const QModelIndex& index) const
{
    const TCommandTreeItem* node = index.isValid() ? NodeOf(index) : nullptr;
    if (!node)
        return Qt::NoItemFlags;
    if (index.column() == kColumnName && (EffectiveFlags(node) & kSeedSeparator))
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // An entry with a numbered shortcut can be used in its name column only; its other cells can
    // be neither selected nor edited.
    if (index.column() != kColumnName && node->numberedShortcut)
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable;
    // Code 0 leaves a selectable, enabled cell without a box, code 4 adds a usable box, and code 3
    // gives a box but leaves the cell disabled.
    const int code = CheckCode(node, index.column());
    if (code != 0)
        result |= Qt::ItemIsUserCheckable;
    if (!(code & kCheckDisabledBit))
        result |= Qt::ItemIsEnabled;
    return result;
}

QVariant TActionItemModel::Decoration(const TCommandTreeItem* node) const
{
    QIcon icon;
    if (node->entryFlags & TCommandTreeItem::kFileTreeFolder) {
        icon = ColorizeIcon(GetNamedIcon(QStringLiteral("folder 16")), GetColorTheme().itemView.text);
    } else if (!node->icon.isNull()) {
        // An icon marked to be kept is returned as it is, bypassing the theme adaptation that the
        // other icons get at the end.
        if (node->keepIcon)
            return node->icon;
        icon = node->icon;
    } else if (!GetActionIcon(node->key, icon, node->registry, false)) {
        icon = GetNamedIcon(QStringLiteral("nil 16"));
    }
    return MakeThemeAwareDualColorIcon(icon);
}

QVariant TActionItemModel::data(const QModelIndex& index, int role) const
{
    const TCommandTreeItem* node = index.isValid() ? NodeOf(index) : nullptr;
    if (!node)
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case kColumnName: return NodeText(node);
        case kColumnKeySequence:
            // The shortcut text of a numbered entry comes from its action's data, not from the
            // shortcut table. Without a registry or action the cell stays empty.
            if (node->numberedShortcut) {
                TAction* action = node->registry ? node->registry->FindAction(node->key) : nullptr;
                return action ? action->data().toString() : QVariant();
            }
            return GetKeyShortcutText(node->key);
        case kColumnKeyword: return GetCommandKeyword(node->key.ToUtf8());
        case kColumnMidiTrigger: return GetMidiShortcutText(node->key);
        default: return {};
        }
    case Qt::DecorationRole:
        if (column == kColumnName && !(EffectiveFlags(node) & kMenuBits))
            return Decoration(node);
        return {};
    case Qt::FontRole:
        if (column == kColumnName && (EffectiveFlags(node) & kMenuBits))
            return TAutoSetting_Fonts::GetFont(EFontId::Default, EFontVariant::Bold);
        return {};
    case Qt::ForegroundRole: {
        bool editable = true;
        bool factoryDefault = false;
        // Colour matters only for a key sequence that the lookup knows; it fills both variables.
        // Gray means that it cannot be edited, blue that it is not the factory default, and no
        // value leaves the view's normal colour.
        if (column != kColumnKeySequence || !GetKeyShortcutFlags(node->key, editable, factoryDefault))
            return {};
        if (!ShortcutEditingAllowed() || !editable)
            return GetColorTheme().GetTextColor(ETextColor::Gray);
        return factoryDefault ? QVariant() : QVariant(GetColorTheme().GetTextColor(ETextColor::Blue));
    }
    case Qt::CheckStateRole: {
        const int code = CheckCode(node, column);
        if (code == 0)
            return {};
        return (code == 4 || code == 6) ? Qt::Checked : Qt::Unchecked;
    }
    // Tells the cells that answer a user-role request from the two check box columns, which give
    // false.
    case Qt::UserRole: return column == kColumnName || column >= kColumnKeySequence;
    default: return {};
    }
}

QModelIndex TActionItemModel::IndexOf(TCommandTreeItem* node, int column) const
{
    if (!node || node == m_root)
        return {};
    return createIndex(node->RowInParent(), column, node);
}

// Walks the whole subtree depth first and reports one cell per node. The node itself is not
// included, so callers report it separately.
void TActionItemModel::ReportChildrenChanged(TCommandTreeItem* node, int column)
{
    for (TCommandTreeItem* child : node->children) {
        const QModelIndex index = IndexOf(child, column);
        emit dataChanged(index, index);
        ReportChildrenChanged(child, column);
    }
}

bool TActionItemModel::SetBarShown(TCommandTreeItem* node, const QModelIndex& index, bool shown)
{
    const uint32_t flags = EffectiveFlags(node);
    // Setting the state that is already in effect counts as success, but neither creates an option
    // nor marks the bar as changed.
    if (shown == bool(flags & kSeedCommandBar))
        return true;
    TMenuItemOption* option = FindOrAddMenuItemOption(m_menuKey, node->key, node->entryFlags);
    option->flags = shown ? option->flags | kSeedCommandBar : option->flags & ~uint32_t(kSeedCommandBar);
    emit dataChanged(index, index);
    // The bar boxes of file-tree entries depend on whether their container is on the bar, so all
    // descendants must be repainted.
    if (flags & kMenuBits)
        ReportChildrenChanged(node, kColumnBar);
    m_barVisibilityChanged = true;
    return true;
}

bool TActionItemModel::SetMenuShown(TCommandTreeItem* node, const QModelIndex& index, bool shown)
{
    const uint32_t flags = EffectiveFlags(node);
    if (shown == !(flags & kSeedHidden))
        return true;
    TMenuItemOption* option = FindOrAddMenuItemOption(m_menuKey, node->key, node->entryFlags);
    option->flags = shown ? option->flags & ~uint32_t(kSeedHidden) : option->flags | kSeedHidden;
    emit dataChanged(index, index);
    const TCommandTreeItem* container = OwningContainer(node);
    // Here the bar box mirrors the menu box, so hiding the entry also alters the bar. Its bar cell
    // is reported and the bar change recorded as well.
    if (IsFileTreeEntry(node) && container && (EffectiveFlags(container) & kSeedCommandBar)) {
        const QModelIndex bar = IndexOf(node, kColumnBar);
        emit dataChanged(bar, bar);
        m_barVisibilityChanged = true;
    }
    // Descendants of a top menu are disabled while it is hidden, so their menu boxes have to be
    // read anew.
    if (IsTopMenu(flags) && !node->children.empty())
        ReportChildrenChanged(node, kColumnMenu);
    m_menuVisibilityChanged = true;
    return true;
}

bool TActionItemModel::EditTriggers(TCommandTreeItem* node, const QModelIndex& index)
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    // Bits 2 to 5 of the dialog flags name the editor's sections. For example, flags of 20 give 20
    // >> 2 = 5, so sections 1 and 4 are on.
    const int sections = (m_dialogFlags >> 2) & 0xF;
    TAbstractMidiInputHandler* capture = nullptr;
    const bool midi = (sections & kSectionMidiTrigger) && MidiTriggersAllowed() && application;
    if (midi)
        capture = application->GetMidiInput();
    int existing = 0;
    {
        // The block ends the editor's life before the MIDI input is released below, since the
        // editor was given the input handler.
        TShortcutsDialog editor(m_dialog, NodeText(node), node->registry, m_contextValue, sections,
                                PageOfColumn(index.column()), capture, node->key, &existing);
        editor.Exec();
        // The kinds are merged, so the changes of several editor sessions add up until the owner
        // reads them.
        m_changedKinds |= editor.m_changedKinds;
    }
    if (midi)
        application->ReleaseMidiInput();
    // One range covers the key sequence, keyword and MIDI trigger cells, because their columns are
    // adjacent. It is reported however the editor was closed.
    const QModelIndex first = IndexOf(node, kColumnKeySequence);
    const QModelIndex last = IndexOf(node, kColumnMidiTrigger);
    emit dataChanged(first, last);
    return true;
}

bool TActionItemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TCommandTreeItem* node = index.isValid() ? NodeOf(index) : nullptr;
    if (!node)
        return false;
    if (role == Qt::CheckStateRole && index.column() == kColumnBar)
        return SetBarShown(node, index, value.toInt() == Qt::Checked);
    // Any state but unchecked shows the entry in the menu, whereas the bar above requires fully
    // checked.
    if (role == Qt::CheckStateRole && index.column() == kColumnMenu)
        return SetMenuShown(node, index, value.toInt() != Qt::Unchecked);
    if (role != Qt::UserRole)
        return false;
    // The editor opens only for real commands. Menus, separators, entries without key, and every
    // row while shortcut editing is switched off, go on to the folding below.
    if (!node->key.IsEmpty() && !(node->entryFlags & (kMenuBits | kSeedSeparator)) && ShortcutEditingAllowed())
        return EditTriggers(node, index);
    if (auto* dialog = qobject_cast<TCustomizeCommandDialog*>(m_dialog)) {
        // Expansion belongs to column 0, where the children hang, so the clicked cell is first
        // mapped to the name cell of its row. The result is false because no data changed.
        const QModelIndex nameIndex = index.sibling(index.row(), kColumnName);
        dialog->m_treeView->setExpanded(nameIndex, !dialog->m_treeView->isExpanded(nameIndex));
    }
    return false;
}

void TMenuItemTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    TTreeView::currentChanged(current, previous);
    auto* model = qobject_cast<TActionItemModel*>(this->model());
    auto* dialog = qobject_cast<TCustomizeCommandDialog*>(m_dialog);
    const TCommandTreeItem* node = model && current.isValid() ? model->NodeOf(current) : nullptr;
    if (!node || !dialog)
        return;
    // The placeholder for an argument is removed, as no particular argument is known here.
    QString text = GetActionDescription(node->key, true).replace(QStringLiteral("%1"), QString());
    QString image;
    if (QIcon icon; GetActionIcon(node->key, icon, node->registry, false)) {
        // The window handle may not exist yet, in which case the ratio is 1. The side shrinks as
        // the ratio grows: 64 at 1.0, 42 at 1.5 (cut from 42.67) and 32 at 2.0.
        const qreal ratio = window() && window()->windowHandle() ? window()->windowHandle()->devicePixelRatio() : 1.0;
        const int side = int(64 / ratio);
        image = HtmlPixmapTag(icon.pixmap(side, side));
    }
    dialog->m_menuItemInfo->setText(HtmlColoredText(text, GetColorTheme().GetTextColor(ETextColor::Blue)) + image);
    const uint32_t flags = node->entryFlags;
    dialog->m_editShortcut->setEnabled((flags & TCommandTreeItem::kEditableTriggers) &&
                                       !(flags & (kSeedSeparator | kMenuBits)));
}
