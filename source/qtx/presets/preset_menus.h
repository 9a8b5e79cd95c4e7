#pragma once

#include "base/file_names/file_name_list.h"
#include "qtx/presets/abstract_preset.h"

#include <memory>

class TMenu;

/// The numbers that preset menus give their entries in the property "_cm_MenuItemId".
inline constexpr int kFirstUserPresetId = 0;
inline constexpr int kFirstFactoryPresetId = 100000;
/// From here on the entries belong to whoever added them to the menu.
inline constexpr int kFirstForeignPresetId = 200000;

/// What stays of one shown preset menu, for telling which file its chosen entry stands for. Main thread.
struct TPresetMenuContent {
    TPresetMenuContent();
    ~TPresetMenuContent();
    TPresetMenuContent(TPresetMenuContent&&) noexcept;
    TPresetMenuContent& operator=(TPresetMenuContent&&) noexcept;

    std::unique_ptr<TMenu> menu;
    /// Relative to the factory folder, in menu order.
    TFileNameList factoryList;
    /// Relative to the preset folder, in menu order.
    TFileNameList userList;
    TAbstractPreset* preset = nullptr;
};

/// While it lives, the preset lists the factory's presets in place of the user's.
class [[nodiscard]] TScopedFactoryRoot {
public:
    explicit TScopedFactoryRoot(TAbstractPreset& preset);
    ~TScopedFactoryRoot();
    Q_DISABLE_COPY_MOVE(TScopedFactoryRoot)

private:
    TAbstractPreset& m_preset;
    TFileName m_previousRoot;
};

/// The file of a chosen entry, empty for an id out of range. `kind`, which may be null, becomes kUserPreset or
/// kFactoryPreset; it is left alone for an empty result.
TFileName ResolvePresetMenuChoice(const TPresetMenuContent& content, int id, ETypePreset* kind = nullptr);
