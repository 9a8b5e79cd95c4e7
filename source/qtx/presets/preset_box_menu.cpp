/*
 * Builds the preset menu, runs it and carries out the choice, and also opens the shortcut editor.
 * The steps meet in m_menu: BuildPopupMenu fills it, a triggered action stores itself as
 * m_menu.chosen, and ExecutePopupChoice takes that action and compares it with the remembered
 * pointers. Actions without such a pointer are told apart by dynamic properties, ending with the
 * menu item id. The content stays until the next successful build, so its action pointers outlive
 * the closing of the menu. Building and executing are separate, so a choice can also be set
 * without showing anything.
 */
#include "base/files/file.h"
#include "base/files/folder_scanner.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_descriptor.h"
#include "qtx/commands/action_germs.h"
#include "qtx/commands/action_registry.h"
#include "qtx/commands/builder_records.h"
#include "qtx/commands/custom_action_germ.h"
#include "qtx/commands/customize_command_dialog.h"
#include "qtx/commands/shortcuts_dialog.h"
#include "qtx/dialogs/dialog_base.h"
#include "qtx/dialogs/files/file_selector.h"
#include "qtx/dialogs/files/folder_registry.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/menus/menu.h"
#include "qtx/menus/menu_entries.h"
#include "qtx/presets/preset_box.h"
#include "qtx/style/icons/named_icons.h"

#include <QCursor>
#include <QPointer>

namespace {

// The menu is the action's parent and deletes it, so the returned pointer is valid only as long as
// the menu.
QAction* AddEntry(QMenu* menu, const char* iconName, const QString& text)
{
    auto* action = new TAction(GetNamedIcon(QString::fromLatin1(iconName)), text, menu);
    menu->addAction(action);
    return action;
}

// Looks at the top level only: "Edit...", a separator and a submenu count as 1.
int CountPlainActions(const QMenu* menu)
{
    int count = 0;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator() && !action->menu())
            ++count;
    }
    return count;
}

// Separates an unset property from a stored 0, which is a real value: the first preset button has
// index 0. `value` is untouched on false.
bool HasIntProperty(const QAction* action, const char* name, int* value)
{
    const QVariant property = action->property(name);
    if (!property.isValid())
        return false;
    *value = property.toInt();
    return true;
}

} // namespace

void TPresetBox::_ShowPopup(const QRect& rectButtonGlobal)
{
    // The build comes first because the position is worked out from the finished menu. On failure
    // the remembered rectangle stays as it was.
    if (!BuildPopupMenu())
        return;
    m_lastPopupRect = rectButtonGlobal;
    TMenu* menu = m_menu.menu.get();
    RunMenu(PopupPosition(this, rectButtonGlobal, menu, Qt::AlignLeft, openUpward));
}

void TPresetBox::_ShowPopup(const QPoint& position)
{
    if (!BuildPopupMenu())
        return;
    // The size is 1 by 1 because an empty rectangle would fail the isValid test in the overload
    // without arguments.
    m_lastPopupRect = QRect(position, QSize(1, 1));
    RunMenu(position);
}

// Reopens at the last place. Without a valid one, as after the Down key, which passes an empty
// rectangle, it takes 10 by 10 pixels at the mouse pointer.
void TPresetBox::_ShowPopup()
{
    if (!m_lastPopupRect.isValid())
        m_lastPopupRect = QRect(QCursor::pos(), QSize(10, 10));
    // The argument is the field itself, so the assignment in the called overload changes nothing.
    _ShowPopup(m_lastPopupRect);
}

void TPresetBox::RunMenu(const QPoint& position)
{
    const QPointer<TPresetBox> guard(this);
    // A choice made during the build is carried out without showing the menu. A menu closed
    // without a choice leaves `chosen` null, and ExecutePopupChoice then does nothing.
    if (!m_menu.chosen) {
        // The menu is modal, and a choice may close the owner and with it the box.
        m_menu.menu->exec(position);
        if (!guard)
            return;
    }
    ExecutePopupChoice();
}

// Connects only the actions present now, so it must run after the last entry was added. Entries
// that open a submenu are not choices themselves; their contents are visited instead.
void TPresetBox::WatchChoices(QMenu* menu)
{
    for (QAction* action : menu->actions()) {
        if (QMenu* subMenu = action->menu())
            WatchChoices(subMenu);
        else if (!action->isSeparator())
            connect(action, &QAction::triggered, this, [this, action] { m_menu.chosen = action; });
    }
}

bool TPresetBox::BuildPopupMenu()
{
    // Filled locally and moved to m_menu at the end, so a build that fails leaves the previous
    // content intact.
    TBoxMenuContent content;
    content.menu = std::make_unique<TMenu>(TMenuLook::kOrdinaryMenu, this);
    TMenu* menu = content.menu.get();
    if (TDialogBase* dialog = OwnerDialog()) {
        // Must come before the preset is examined, so that the state of Save below reflects what
        // is committed here.
        dialog->CommitEditorData();
        content.loadContext = dialog->GetPresetLoadContext(kLoadByUser);
    }
    TAbstractPreset* preset = GetCurrentPreset();
    if (!preset)
        return false;
    content.preset = preset;

    // A receiver may add its own entries and clear this flag to leave out the whole standard part.
    bool canShowMoreMenu = true;
    emit signalStartMenuOpportunity(menu, &canShowMoreMenu);
    bool noFactoryFile = true;
    if (canShowMoreMenu) {
        for (const TPresetBoxMenuEntry& entry : m_menuEntries) {
            auto* action = new TAction(entry.icon, entry.text, menu);
            menu->addAction(action);
            if (entry.defaultEntry)
                menu->setDefaultAction(action);
            // Same order as m_menuEntries: ExecutePopupChoice turns the position in this list into
            // the index of the entry.
            content.entryActions.push_back(action);
        }
        if (clearHandler)
            content.clear = AddEntry(menu, "delete 16", tr("Clear"));
        if (!content.entryActions.empty() || content.clear)
            AddSeparatorAction(menu);

        if (!m_readPresetOnly) {
            if (saveEntryShown) {
                content.save = AddEntry(menu, "save 16", tr("Save"));
                content.save->setEnabled(!preset->IsFactoryPreset() &&
                                         (preset->ap_differsFromFile() || preset->ap_canSaveUnchanged()));
            }
            content.saveAs = AddEntry(menu, "save_as 16", tr("Save As..."));
            if (m_canSaveAsDefault)
                content.saveAsDefault = AddEntry(menu, "save_all 16", tr("Save as Default"));
            emit signalAddMenuOpportunity(menu, kMenuAfterSaveEntries);
            AddSeparatorAction(menu);
        }
        if (m_canExplorePreset)
            content.organize = AddEntry(menu, "explore 16", tr("Organize Presets..."));

        const TFileName factoryFolder = preset->GetFactoryFolder();
        const bool factoryFolderExists = TFile::IsFolder(factoryFolder);
        TFileNameList factoryFiles;
        if (factoryFolderExists)
            TFolderScanner::CollectFiles(factoryFiles, factoryFolder, true, "*.*");
        // The count is tested first, so At(0) is reached only with one file. With the default file
        // alone, a single restore entry at the top level replaces the submenu; with more files the
        // restore entry moves into the submenu as "Default".
        const bool onlyDefault = factoryFiles.Count() == 1 && *factoryFiles.At(0) == preset->GetFactoryDefaultFile();

        if (!m_readPresetOnly) {
            if (m_canRestoreFactorySettings && (onlyDefault || !factoryFolderExists))
                content.restore = AddEntry(menu, "reset 16", tr("Restore Factory Default Settings"));
            if (m_canNewItem)
                content.newPreset = AddEntry(menu, "new 16", tr("New"));
        }
        if (quickPresetNames) {
            TMenu* buttons = menu->AddSubMenu(QIcon(), tr("Assign to Preset Button"), {});
            // The label counts from 1 and the property from 0: "#1" stores 0 and "#5" stores 4.
            for (int index = 0; index < int(quickPresetNames->size()); ++index)
                AddEntry(buttons, "save 16", QStringLiteral("#%1").arg(index + 1))
                    ->setProperty("_cm_QuickPreset", index);
        }
        if (!shortcutHelper.commandKey.IsEmpty()) {
            content.shortcut = AddEntry(menu, "shortcut 16", tr("Define Shortcut for Current Preset..."));
        }
        if (m_canOpenExplicitly) {
            content.load = AddEntry(menu, "open 16", tr("Load Preset..."));
            emit signalAddMenuOpportunity(menu, kMenuAfterLoadEntry);
        }
        emit signalAddMenuOpportunity(menu, kMenuAfterCommands);
        AddSeparatorAction(menu);
        if (m_tempPresetsAllowed)
            preset->AddTemporaryStoreMenus(menu);
        emit signalAddMenuOpportunity(menu, kMenuAfterTempPresets);

        if (!onlyDefault && factorySubmenuAllowed && factoryFolderExists) {
            QAction* submenuEntry = nullptr;
            TMenu* factoryMenu =
                menu->AddSubMenu(GetNamedIcon("preset_factory 16"), tr("Factory Presets"), {}, &submenuEntry);
            if (m_canRestoreFactorySettings && !content.restore)
                content.restore = AddEntry(factoryMenu, "reset 16", tr("Default"));
            emit signalAddMenuOpportunity(factoryMenu, kMenuFactorySubmenu);
            {
                // The inner block ends factoryRoot before the user presets are listed further
                // down.
                const TScopedFactoryRoot factoryRoot(*preset);
                TMenuAndBarBuilderHelper target(factoryMenu, TMenuAndBarBuilderHelper::kMenu);
                target.menuKey = shortcutHelper.commandKey;
                target.itemKey = shortcutHelper.commandKey;
                target.filter = menuContext;
                // Factory and user presets get separate lists and separate first ids, by which
                // ResolvePresetMenuChoice can later find the file and its type.
                TAbstractPreset::PopulatePresetMenu(target, preset, &content.factoryList, nullptr,
                                                    kFirstFactoryPresetId, true);
            }
            noFactoryFile = content.factoryList.IsEmpty();
            if (noFactoryFile) {
                // The submenu deletes its actions, so a restore pointer into it must be cleared
                // first or it would dangle.
                if (content.restore && content.restore->parent() == factoryMenu)
                    content.restore = nullptr;
                delete factoryMenu;
            }
        }
        emit signalAddMenuOpportunity(menu, kMenuBeforePresetList);
        TMenuAndBarBuilderHelper target(menu, TMenuAndBarBuilderHelper::kMenu);
        target.menuKey = shortcutHelper.commandKey;
        target.itemKey = shortcutHelper.commandKey;
        target.filter = menuContext;
        TAbstractPreset::PopulatePresetMenu(target, preset, &content.userList, nullptr, kFirstUserPresetId, false);
    }

    // If the owner's command is the only thing to choose, it is chosen right away: a lone
    // "Edit..." runs without a menu. Factory presets need their own test because CountPlainActions
    // leaves out submenus.
    if (noFactoryFile && CountPlainActions(menu) == 1 && !content.entryActions.empty())
        content.chosen = content.entryActions.front();
    // A caption set by a receiver of signalStartMenuOpportunity is kept.
    if (m_showMenuTitle && menu->caption.text.isEmpty())
        InitColoredCaption(menu->caption, ECaptionColor::Turquoise, ECaptionOrientation::Horizontal, tr("Presets"));

    WatchChoices(menu);
    // Replaces the previous content, so action pointers taken from the last menu must not be used
    // after this.
    m_menu = std::move(content);
    return true;
}

void TPresetBox::ExecutePopupChoice()
{
    // Taking the choice out makes a second call do nothing.
    QAction* chosen = std::exchange(m_menu.chosen, nullptr);
    TAbstractPreset* preset = m_menu.preset;
    // Past this test `chosen` is not null, so the null pointers of entries that were not built
    // cannot match it below.
    if (!chosen || !preset)
        return;
    const FPresetLoadContexts context = m_menu.loadContext;

    const auto entry = std::find(m_menu.entryActions.begin(), m_menu.entryActions.end(), chosen);
    if (entry != m_menu.entryActions.end()) {
        ExecuteMenuEntry(int(entry - m_menu.entryActions.begin()));
        // Runs whatever the handler returned, so the title is brought up to date even when no edit
        // was reported.
        preset->UpdateTitle(true);
        _UpdateTitleFromPreset(false);
    } else if (chosen == m_menu.save) {
        Save();
    } else if (chosen == m_menu.saveAs) {
        SaveAs();
    } else if (chosen == m_menu.clear) {
        ExecuteClear();
        preset->UpdateTitle(true);
        _UpdateTitleFromPreset(false);
    } else if (chosen == m_menu.restore) {
        RestoreFactoryDefaults(preset, context);
    } else if (chosen == m_menu.saveAsDefault) {
        if (preset->SaveDefault(this)) {
            emit signalSavedDefaultPreset();
            RefreshTitle();
        }
    } else if (chosen == m_menu.organize) {
        preset->ExplorePresetFolder();
    } else if (chosen == m_menu.load) {
        LoadExplicitly(preset);
    } else if (chosen == m_menu.newPreset) {
        StartNewPreset(preset);
    } else if (chosen == m_menu.shortcut) {
        DefineShortcutForCurrentPreset();
    } else if (!ExecutePropertyChoice(preset, chosen)) {
        // A receiver's own entry: the receiver carries it out.
        LoadPresetFile({}, true, kUserPreset, context);
    }
}

// The first matching property decides, so the order of the tests counts. False means that none was
// found; the caller then passes an empty file name to LoadPresetFile, which returns before sending
// any signal.
bool TPresetBox::ExecutePropertyChoice(TAbstractPreset* preset, QAction* chosen)
{
    const FPresetLoadContexts context = m_menu.loadContext;
    int value = 0;
    if (HasIntProperty(chosen, "_cm_QuickPreset", &value)) {
        if (preset->GetCurrentFile().IsEmpty()) {
            ShowErrorMessage(
                tr("The current preset does not have a name. Please save the preset before assigning it to a button."));
        } else {
            // Saving comes before the title is read, because saving a changed factory preset can
            // give it a new name.
            Save();
            if (quickPresetNames && value >= 0 && value < int(quickPresetNames->size()))
                (*quickPresetNames)[value] = preset->ap_titleText();
        }
    } else if (HasIntProperty(chosen, "_cm_StoreTemp", &value)) {
        if (preset->ap_writeFile(this, preset->GetTempPresetFile(value), true, false))
            _UpdateTitleFromPreset(true);
    } else if (chosen->property("specialAction").isValid()) {
        // Its owner handles it.
    } else if (HasIntProperty(chosen, "_cm_RestoreTemp", &value)) {
        // The title is not updated, so the box does not show the temporary file's name.
        LoadPresetFile(preset->GetTempPresetFile(value), false, kTempPreset, context);
    } else if (HasIntProperty(chosen, "_cm_MenuItemId", &value)) {
        // Ids from kFirstForeignPresetId upward belong to receivers; lower ones are resolved to a
        // file of this menu.
        if (value >= kFirstForeignPresetId) {
            emit signalSelectedForeignPreset2(value, chosen);
        } else {
            ETypePreset type = kUserPreset;
            const TFileName file = ResolvePresetMenuChoice(m_menu, value, &type);
            LoadPresetFile(file, true, type, context);
        }
    } else {
        return false;
    }
    return true;
}

void TPresetBox::LoadExplicitly(TAbstractPreset* preset)
{
    // The tag gives each kind of preset its own remembered folder: the tag "Brush" yields
    // "Preset-Brush". The preset folder is the fallback.
    const QByteArray pathContext = "Preset-" + QByteArray(preset->GetTag().c_str());
    TFileSelector selector;
    selector.InitForTypes(window(),
                          GetRegisteredPath(pathContext.constData(), EPathUse::Open, preset->ap_presetFolder()),
                          TFileSelector::kOpen, TFileTypeFilterList(tr("Presets (*.dat)|*.dat")));
    selector.m_preferredExtension = QStringLiteral("dat");
    if (!selector.Select())
        return;
    const TFileName file = selector.GetChosenFile();
    // Recorded before the load, so the folder is remembered even if the load fails or is refused.
    RegisterPath(pathContext.constData(), EPathUse::Open, file.GetParent());
    LoadPresetFile(file, true, kUserPreset, m_menu.loadContext);
}

// No ap_resetToDefault here, unlike a load: kNewPreset tells receivers which case they face. Work
// is saved first when auto-save finds changes, or when the preset has no title yet.
void TPresetBox::StartNewPreset(TAbstractPreset* preset)
{
    if ((m_autoSaveOnNewLoad && preset->ap_differsFromFile()) || preset->ap_titleText().isEmpty())
        Save();
    preset->ap_dropReference();
    loadRefused = false;
    emit signalLoadedPreset(kNewPreset, m_menu.loadContext);
    if (!loadRefused)
        _UpdateTitleFromPreset(true);
}

// A shortcut refers to a preset by its file name, so a preset without a file is turned away.
// Unsaved changes bring only a warning, and the editor still opens.
void TPresetBox::DefineShortcutForCurrentPreset()
{
    TAbstractPreset* preset = GetCurrentPreset();
    if (!preset || preset->GetCurrentFile().IsEmpty()) {
        ShowErrorMessage(tr("You must load or save settings before you can define a shortcut."));
        return;
    }
    if (preset->ap_differsFromFile()) {
        ShowWarningMessage(tr("The current settings have been modified but not saved. Please remember that the "
                              "shortcut is associated with the saved version of the preset."));
    }
    EditPresetShortcut(window(), shortcutHelper, preset->GetPortableFileName());
}

namespace {

/// The dialog's report that a button of a custom command bar changed.
constexpr int kCustomBarChanged = 16;

} // namespace

// The command is registered before the dialog opens, because the dialog is given its key, and is
// taken back if it is new and nothing changed. A dialog closed without changes still returns true.
bool TPresetBox::EditPresetShortcut(QWidget* window, TCustomActionHelper& helper, const TFileName& argument)
{
    TActionRegistry* registry = helper.registry;
    if (!registry)
        return false;
    bool existed = false;
    TCustomActionGerm* command =
        registry->AddCustomAction(helper.commandKey, kGroupCustom, -1, QVariant(argument.ToQString()), &existed);
    if (!command)
        return true;
    // A copy, so the key stays usable when RemoveCustomAction takes the command away.
    const TActionKey fullKey = command->fullKey;
    TGuiApplication* application = TGuiApplication::GetInstance();
    // MIDI input is fetched only when the option bit is set and an application exists; the same
    // condition governs its release below.
    const bool midi = (helper.dialogOptions & kSectionMidiTrigger) && application;
    TAbstractMidiInputHandler* capture = midi ? application->GetMidiInput() : nullptr;
    int changed = 0;
    {
        // The block destroys the dialog, which was given `capture`, before the MIDI input is
        // released. The result is copied out first.
        TShortcutsDialog dialog(window, GetActionText(fullKey, true, registry), registry, 1, helper.dialogOptions, 0,
                                capture, fullKey, nullptr);
        dialog.Exec();
        changed = dialog.m_changedKinds;
    }
    if (midi)
        application->ReleaseMidiInput();
    if (changed == 0) {
        if (existed)
            registry->UpdateWidgetActions(registry->Owner());
        else
            registry->RemoveCustomAction(fullKey);
        return true;
    }
    SaveChangedTriggerSettings(changed);
    if (application) {
        // m_changedKinds is a set of bits: 17 contains 16 and reports the bars, 1 does not. The
        // further bars are told of every change.
        if ((changed & kCustomBarChanged) && !helper.commandBarKeys.IsEmpty())
            application->EmitCommandBarCustomization(helper.commandBarKeys.ToQString(), false, true);
        if (!helper.furtherCommandBarKeys.IsEmpty())
            application->EmitCommandBarCustomization(helper.furtherCommandBarKeys.ToQString(), false, true);
    }
    if (!helper.registryName.IsEmpty())
        for (TActionRegistry* other : TActionRegistry::RegistryList())
            if (other != registry && other->Name() == helper.registryName)
                other->CreateAction(fullKey, helper.commandKey, &command->argument, true);
    registry->UpdateWidgetActions(registry->Owner());
    return true;
}
