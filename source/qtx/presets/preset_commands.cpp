/*
 * Holds two process-wide maps that one registration call fills together: from the command that
 * opens a dialog to its explicit command and factory, and from the explicit command straight to
 * the factory.
 */
#include "qtx/presets/preset_commands.h"

#include "qtx/presets/abstract_preset.h"

#include <map>

namespace {

std::map<TActionKey, TPresetCommand> gByInteractiveKey;
std::map<TActionKey, TPresetFactory> gByExplicitKey;

} // namespace

void RegisterPresetCommand(const TActionKey& interactiveKey, const TActionKey& explicitKey, TPresetFactory factory)
{
    // Takes a copy of the factory, because the next statement moves it away.
    gByInteractiveKey[interactiveKey] = {explicitKey, factory};
    gByExplicitKey[explicitKey] = std::move(factory);
}

TPresetCommand FindPresetCommand(const TActionKey& interactiveKey)
{
    const auto found = gByInteractiveKey.find(interactiveKey);
    return found == gByInteractiveKey.end() ? TPresetCommand() : found->second;
}

std::unique_ptr<TAbstractPreset> CreatePresetForCommand(const TActionKey& explicitKey)
{
    const auto found = gByExplicitKey.find(explicitKey);
    // An empty factory counts as no presets, since calling an empty std::function throws.
    return found != gByExplicitKey.end() && found->second ? found->second() : nullptr;
}
