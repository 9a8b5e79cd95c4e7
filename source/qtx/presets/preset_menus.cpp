/*
 * Builds the preset menus and turns a chosen entry back into a file. Each entry carries a number
 * that is an index into the user's or the factory's list, shifted by the first id of its range, so
 * the lists that filled a menu must be kept until the choice is resolved. The factory's presets
 * are listed by the same code as the user's, with the preset's root switched for a moment. The
 * code also loads a preset by name for a quick button, adds the entries for temporary slots and
 * opens the preset folder in the file manager.
 */
#include "qtx/presets/preset_menus.h"

#include "base/file_names/file_name_list_cache.h"
#include "base/files/file.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/commands/builder_records.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/dialogs/preferred_answers.h"
#include "qtx/menus/file_tree_menus.h"
#include "qtx/menus/menu.h"
#include "qtx/menus/menu_entries.h"
#include "qtx/style/cursors/stock_resources.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/desktop/shell_launch.h"

namespace {

// The icon stays the property of the application object; the result is null when there is no
// application object.
const QIcon* PresetFolderIcon()
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    return application ? &application->GetStockResources().folderIcon : nullptr;
}

TFileName WithPresetExtension(const TFileName& folder, const QString& name, const TAString& extension)
{
    TFileName file(folder, name);
    file.SetExtensionA(extension.c_str(), extension.c_str());
    return file;
}

} // namespace

// These are defined here because the header only declares TMenu, and destroying a
// std::unique_ptr<TMenu> needs the complete type.
TPresetMenuContent::TPresetMenuContent() = default;
TPresetMenuContent::~TPresetMenuContent() = default;
TPresetMenuContent::TPresetMenuContent(TPresetMenuContent&&) noexcept = default;
TPresetMenuContent& TPresetMenuContent::operator=(TPresetMenuContent&&) noexcept = default;

// The old root is saved in the initializer list, before the body replaces it. Restoring that value
// rather than clearing the override lets such scopes be nested. The preset must outlive this
// object.
TScopedFactoryRoot::TScopedFactoryRoot(TAbstractPreset& preset)
    : m_preset(preset), m_previousRoot(preset.GetRootOverride())
{
    m_preset.SetRootOverride(m_preset.GetFactoryRoot());
}

TScopedFactoryRoot::~TScopedFactoryRoot()
{
    m_preset.SetRootOverride(m_previousRoot);
}

TFileName ResolvePresetMenuChoice(const TPresetMenuContent& content, int id, ETypePreset* kind)
{
    if (!content.preset)
        return {};
    // With kFirstFactoryPresetId at 100000, id 100002 gives index 2 in the factory list. Id 5
    // gives -99995, fails the range test and is looked up as entry 5 of the user list.
    const int factoryIndex = id - kFirstFactoryPresetId;
    if (factoryIndex >= 0 && factoryIndex < content.factoryList.Count()) {
        if (kind)
            *kind = kFactoryPreset;
        return {content.preset->GetFactoryFolder(), *content.factoryList.At(factoryIndex)};
    }
    if (id >= 0 && id < content.userList.Count()) {
        if (kind)
            *kind = kUserPreset;
        // The folder is asked for now and not when the menu was filled, so the root must be the
        // one the user list was made with. Resolving inside a TScopedFactoryRoot would join user
        // names to the factory's folder.
        return {content.preset->ap_presetFolder(), *content.userList.At(id)};
    }
    return {};
}

// A caller that wants to resolve ids later passes `list` and keeps it unchanged; without it the
// names are lost on return. With a null preset the names already in `list` are used.
int TAbstractPreset::PopulatePresetMenu(TMenuAndBarBuilderHelper& target, const TAbstractPreset* preset,
                                        TFileNameList* list, TActionRegistry* registry, int idBase, bool factory)
{
    TFileNameList local;
    TFileNameList& files = list ? *list : local;
    if (preset)
        preset->ListPresetFiles(files, true, true);
    return AddPresetFilesToMenu(target, preset, files, registry, idBase, factory);
}

int TAbstractPreset::AddPresetFilesToMenu(TMenuAndBarBuilderHelper& target, const TAbstractPreset* preset,
                                          TFileNameList& list, TActionRegistry* registry, int idBase, bool factory)
{
    // Returning before the separator keeps an empty list from leaving a lone line in the menu.
    if (list.IsEmpty())
        return 0;
    if (target.menu)
        AddSeparatorAction(target.menu);
    const char* extension = preset ? preset->GetExtension().c_str() : nullptr;
    return PopulateMenuFromFileList(target, list, extension, PresetFolderIcon(), registry, idBase, factory);
}

bool TAbstractPreset::ChoosePresetFromMenu(QWidget* parent, const QPoint& position)
{
    TPresetMenuContent content;
    content.preset = this;
    content.menu = std::make_unique<TMenu>(TMenuLook::kOrdinaryMenu, parent);
    TMenu* menu = content.menu.get();
    InitColoredCaption(menu->caption, ECaptionColor::Turquoise, ECaptionOrientation::Horizontal, tr("Presets"));

    if (TFile::IsFolder(GetFactoryFolder())) {
        QAction* entry = nullptr;
        // The inner block ends the factory root before the user's presets are listed below;
        // otherwise both lists would come from the factory.
        TMenu* factoryMenu = menu->AddSubMenu(GetNamedIcon("preset_factory 16"), tr("Factory Presets"), {}, &entry);
        {
            const TScopedFactoryRoot factoryRoot(*this);
            TMenuAndBarBuilderHelper target(factoryMenu, TMenuAndBarBuilderHelper::kMenu);
            PopulatePresetMenu(target, this, &content.factoryList, nullptr, kFirstFactoryPresetId, true);
        }
        if (content.factoryList.IsEmpty())
            delete entry->menu();
    }
    TMenuAndBarBuilderHelper target(menu, TMenuAndBarBuilderHelper::kMenu);
    PopulatePresetMenu(target, this, &content.userList, nullptr, kFirstUserPresetId, false);

    if (menu->actions().isEmpty()) {
        // Assigning a new caption also resets its widget, which is why that is set again.
        menu->caption = TColoredCaption();
        menu->caption.widget = menu;
        menu->addAction(tr("No preset"))->setEnabled(false);
    }

    QAction* chosen = nullptr;
    QObject::connect(menu, &QMenu::triggered, menu, [&chosen](QAction* action) { chosen = action; });
    if (QAction* returned = menu->exec(position))
        chosen = returned;
    // The test for the property is needed because an invalid QVariant converts to 0, and 0 is the
    // id of the first user preset.
    if (!chosen || !chosen->property("_cm_MenuItemId").isValid())
        return false;
    const TFileName file = ResolvePresetMenuChoice(content, chosen->property("_cm_MenuItemId").toInt());
    // The list may come from the cache and name a file that has been removed since, hence the test
    // before reading.
    return TFile::Exists(file) && ap_readFile(file, false, kLoadByUser, true);
}

void TAbstractPreset::AddTemporaryStoreMenus(QMenu* menu) const
{
    auto* store = new TMenu(TMenuLook::kOrdinaryMenu, menu);
    store->setTitle(tr("Store Temporarily"));
    // Without NoRole, Qt may move an entry into the application menu on macOS because of its text.
    menu->addMenu(store)->setMenuRole(QAction::NoRole);
    auto* restore = new TMenu(TMenuLook::kOrdinaryMenu, menu);
    restore->setTitle(tr("Restore"));
    menu->addMenu(restore)->setMenuRole(QAction::NoRole);
    // The properties hold the slot counted from 0 and the labels count from 1, so "#1" stands for
    // slot 0. A restore entry is enabled by whether its file exists while the menu is being built.
    for (int slot = 0; slot < kTempPresetCount; ++slot) {
        auto* storeEntry = new TAction(GetNamedIcon("save 16"), QStringLiteral("#%1").arg(slot + 1), store);
        storeEntry->setProperty("_cm_StoreTemp", slot);
        store->addAction(storeEntry);
        auto* restoreEntry = new TAction(tr("#%1").arg(slot + 1), restore);
        restoreEntry->setProperty("_cm_RestoreTemp", slot);
        restoreEntry->setEnabled(TFile::Exists(GetTempPresetFile(slot)));
        restore->addAction(restoreEntry);
    }
}

bool TAbstractPreset::ApplyQuickPreset(QObject* requester, const QString& name)
{
    if (name.isEmpty()) {
        ShowWarningMessage(tr("No preset has been assigned to this button. You can assign a preset to buttons #1 to #5 "
                              "from the setting dialog (preset menu)"));
        return false;
    }
    // The user's folder is tried first, so a user preset takes precedence over a factory preset of
    // the same name.
    TFileName file = WithPresetExtension(ap_presetFolder(), name, m_extension);
    if (!ap_readFile(file, true, kLoadByUser, false)) {
        file = WithPresetExtension(GetFactoryFolder(), name, m_extension);
        if (!ap_readFile(file, true, kLoadByUser, true))
            return false;
    }
    // The applied values become the last used ones. The result of this write is not part of the
    // return value.
    ap_writeFile(requester, GetLastPresetFile(), true, false);
    return true;
}

void TAbstractPreset::ExplorePresetFolder() const
{
    const TFileName folder = ap_presetFolder();
    TFile::CreateFolder(folder, false);
    RevealInShell(folder);
    ShowInformationMessageOnce(
        {.kind = kPrefAnswerDontShowMessage, .key = "ExplorePresets", .scope = kPrefScopePermanent},
        tr("%1, you can create folders and sub-folders and move preset files in them. This hierarchical organization "
           "will be reflected as sub-menus in the preset menu of $APP_NAME$.")
            .arg(tr("From the file manager")));
    // The user may move or delete files in the file manager, so the next listing has to scan the
    // folder again.
    InvalidateCachedFileNameList(folder);
}
