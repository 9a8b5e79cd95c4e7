/*
 * Adds multi-format presets to a preset box that otherwise handles one format, and keeps useMulti
 * of the selection in step with what was loaded. A preset can arrive in two ways. One chosen in
 * the menu comes back as a number, which _SelectedMultiPreset turns into a path through the list
 * filled when the menu was built. One opened as a file passes through ProvidePreset, which picks
 * the target by the file's root name and leaves a flag that _SinglePresetLoaded consumes.
 */
#include "audio/files/dialogs/audio_file_format_menu_helper.h"

#include "audio/files/settings/format_selection.h"
#include "base/core/exception.h"
#include "base/files/file.h"
#include "qtx/commands/builder_records.h"
#include "qtx/menus/menu.h"
#include "qtx/style/icons/named_icons.h"

namespace {

// User presets have the ids 200000 to 299999 and factory presets those from 300000: 200004 is the
// fifth user preset, 300004 the fifth factory one.
constexpr int kFirstUserMultiId = 200000;
constexpr int kFirstFactoryMultiId = 300000;
constexpr char kMultiTag[] = "MultiAudioFileFormat";

/// Adds a sub-menu of multi-format presets and removes it again when it lists none.
void AddMultiPresetMenu(TMenu* menu, TMultiAudioFileFormatConfig& presets, TFileNameList& list, int firstId,
                        bool factory)
{
    // Positions must match the ids of this menu, so entries from the previous one have to go.
    list.Clear();
    TMenu* subMenu =
        menu->AddSubMenu(GetNamedIcon("multiple_files 16"), TAudioFileFormatMenuHelper::tr("Multi Format Presets"), {});
    TMenuAndBarBuilderHelper target(subMenu, TMenuAndBarBuilderHelper::kMenu);
    TAbstractPreset::PopulatePresetMenu(target, &presets, &list, nullptr, firstId, factory);
    if (list.IsEmpty())
        delete subMenu;
}

} // namespace

TAudioFileFormatMenuHelper::TAudioFileFormatMenuHelper(TPresetBox* box, TAudioFileFormatSelection* set)
    : QObject(box), m_box(box), m_set(set)
{
    connect(box, &TPresetBox::signalAddMenuOpportunity, this, &TAudioFileFormatMenuHelper::_PresetMenuHook);
    connect(box, &TPresetBox::signalUpdatedTitle, this, &TAudioFileFormatMenuHelper::_UpdatedTitle);
    connect(box, &TPresetBox::signalSelectedForeignPreset2, this, &TAudioFileFormatMenuHelper::_SelectedMultiPreset);
    connect(box, &TPresetBox::signalLoadedPreset, this, &TAudioFileFormatMenuHelper::_SinglePresetLoaded);
    // A cancelled load must drop the flag, or it would outlive the load that set it.
    connect(box, &TPresetBox::signalCancelledLoadPreset, this, [this] { m_loadingMulti = false; });
    box->presetProvider = [this](const TFileName& file) { return ProvidePreset(file); };
}

TAudioFileFormatMenuHelper::~TAudioFileFormatMenuHelper()
{
    userPresets.Clear();
    factoryPresets.Clear();
}

// Returns the set of formats as the object to read the file into, still owned by the selection, or
// null for a file that is not a multi-format preset.
TAbstractPreset* TAudioFileFormatMenuHelper::ProvidePreset(const TFileName& file)
{
    if (file.IsEmpty())
        return nullptr;
    m_loadingMulti = false;
    TAString tag;
    try {
        tag = TAbstractPreset::ReadRootName(file);
    } catch (const TException&) {
        // A damaged file is the box's to report, when it reads it.
        return nullptr;
    }
    // A file of the kind that the box already holds needs no other target.
    const TAbstractPreset* current = m_box->GetCurrentPreset();
    if ((current && current->GetTag() == tag) || tag != kMultiTag)
        return nullptr;
    m_loadingMulti = true;
    return &m_set->multi;
}

void TAudioFileFormatMenuHelper::_PresetMenuHook(TMenu* menu, TPresetBox::EMenuLocation location)
{
    TMultiAudioFileFormatConfig presets;
    if (location == TPresetBox::kMenuBeforePresetList) {
        AddMultiPresetMenu(menu, presets, userPresets, kFirstUserMultiId, false);
    } else if (location == TPresetBox::kMenuFactorySubmenu) {
        // Cleared before the folder test, so that no old entries remain when there is no factory
        // folder.
        factoryPresets.Clear();
        if (!TFile::IsFolder(presets.GetFactoryFolder()))
            return;
        const TScopedFactoryRoot factoryRoot(presets);
        AddMultiPresetMenu(menu, presets, factoryPresets, kFirstFactoryMultiId, true);
    }
}

void TAudioFileFormatMenuHelper::_SelectedMultiPreset(int i)
{
    TFileName path;
    if (i >= kFirstFactoryMultiId) {
        const int n = i - kFirstFactoryMultiId;
        if (n >= factoryPresets.Count())
            return;
        path = TFileName(m_set->multi.GetFactoryFolder(), *factoryPresets.At(n));
    } else if (i >= kFirstUserMultiId) {
        const int n = i - kFirstUserMultiId;
        if (n >= userPresets.Count())
            return;
        path = TFileName(m_set->multi.ap_presetFolder(), *userPresets.At(n));
    } else {
        return;
    }
    // Must be set before _UpdatedTitle, which otherwise only removes the icon.
    m_set->useMulti = true;
    m_set->multi.ap_readFile(path, true, kLoadByUser, true);
    _UpdatedTitle();
    emit signalSelectedForeignPreset();
}

// Outside multi-format mode the text of the box is left alone. In it, the title of the set
// replaces the text, with " *" added when the set differs from its file.
void TAudioFileFormatMenuHelper::_UpdatedTitle()
{
    if (!m_set->useMulti) {
        m_box->SetLeftIcon({});
        return;
    }
    QString title = m_set->multi.ap_title(false);
    if (m_set->multi.ap_differsFromFile())
        title += " *";
    m_box->SetText(title);
    m_box->SetLeftIcon(GetNamedIcon("cabinet 16"));
}

void TAudioFileFormatMenuHelper::_SinglePresetLoaded()
{
    // A multi-format preset that the box read from a file, as "Load Preset..." does, selects the set.
    m_set->useMulti = std::exchange(m_loadingMulti, false);
}
