// The wave control's switches of the magnets that the mouse tools snap to.

#include "audio/values/wave_preferences.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "wave/editor/wave_control.h"

namespace {

/// Answers an update with the switch's checked state, or else flips it.
void ToggleSwitch(const TActionRegistry* registry, bool& value)
{
    if (registry) {
        const_cast<TActionRegistry*>(registry)->answered = true;
        if (TAction* action = registry->GetActionToUpdate()) {
            action->SetState(nullptr, nullptr, true, value ? 1 : 0);
            return;
        }
    }
    value = !value;
}

/// The same for kinds of the magnet mask; they are on only when all of them are.
void ToggleMagnets(const TActionRegistry* registry, uint32_t kinds)
{
    bool on = (gWavePreferences.magnetMask & kinds) == kinds;
    const bool before = on;
    ToggleSwitch(registry, on);
    if (on == before)
        return;
    if (on)
        gWavePreferences.magnetMask |= kinds;
    else
        gWavePreferences.magnetMask &= ~kinds;
}

} // namespace

void TWaveControl::_ActSnapToUserMagnets(const TActionRegistry* registry)
{
    ToggleSwitch(registry, gWavePreferences.useWaveUserMagnets);
}

void TWaveControl::_ActMagnetizeStart(const TActionRegistry* registry)
{
    ToggleMagnets(registry, MagnetFileStart);
}

void TWaveControl::_ActMagnetizeEnd(const TActionRegistry* registry)
{
    ToggleMagnets(registry, MagnetFileEnd);
}

void TWaveControl::_ActMagnetizeTime(const TActionRegistry* registry)
{
    ToggleMagnets(registry, MagnetTimeMark);
}

void TWaveControl::_ActMagnetizeMarkers(const TActionRegistry* registry)
{
    ToggleMagnets(registry, MagnetMarker);
}

void TWaveControl::_ActMagnetizeEditMarks(const TActionRegistry* registry)
{
    ToggleMagnets(registry, MagnetEditIndicator);
}

void TWaveControl::_ActMagnetizeSelectionEdges(const TActionRegistry* registry)
{
    ToggleMagnets(registry, MagnetSelectionStart | MagnetSelectionEnd);
}

void TWaveControl::_ActMagnetizeCursor(const TActionRegistry* registry)
{
    ToggleMagnets(registry, MagnetCursor);
}
