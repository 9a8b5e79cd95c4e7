#pragma once

#include "base/settings/auto_setting.h"
#include "qtx/commands/action_key.h"

#include <functional>
#include <memory>

class TAbstractPreset;

// Tells which kind of preset belongs to a command, so that menus and shortcuts can offer its presets. Filled while the
// settings are loaded and only read afterwards.

using TPresetFactory = std::function<std::unique_ptr<TAbstractPreset>()>;

struct TPresetCommand {
    /// The command that applies a preset without a dialog.
    TActionKey explicitKey;
    TPresetFactory factory;
};

/// A later registration for the same key replaces the earlier one.
void RegisterPresetCommand(const TActionKey& interactiveKey, const TActionKey& explicitKey, TPresetFactory factory);

/// By the key of the command that opens the dialog. Empty when the command has no presets.
TPresetCommand FindPresetCommand(const TActionKey& interactiveKey);
/// Null when the command has no presets.
std::unique_ptr<TAbstractPreset> CreatePresetForCommand(const TActionKey& explicitKey);

/// Defining a static one registers the commands of a kind of preset:
///     TAutoSetting_AutoRegisterPreset<TGainConfig> gRegistration("AutoRegisterPresetActGainTGainConfig", "ActGain",
///                                                                "ActExplicitGain");
template <class Preset>
class TAutoSetting_AutoRegisterPreset : public TAutoSetting {
public:
    TAutoSetting_AutoRegisterPreset(
        const char* name, const char* interactiveKey, const char* explicitKey,
        TPresetFactory factory = [] { return std::make_unique<Preset>(); })
        : TAutoSetting(200, name, ESettingKind::Lifetime), m_interactiveKey(interactiveKey),
          m_command{explicitKey, std::move(factory)}
    {
    }

private:
    void FreeInit() override { RegisterPresetCommand(m_interactiveKey, m_command.explicitKey, m_command.factory); }

    TActionKey m_interactiveKey;
    TPresetCommand m_command;
};
