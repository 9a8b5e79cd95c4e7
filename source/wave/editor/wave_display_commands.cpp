// The commands of the wave control that choose what its views show: the display type, the edit indicators and the
// coupling of the two views.

#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_scene.h"
#include "wave/editor/wave_view.h"

#include <QSignalBlocker>
#include <QTabBar>
#include <QToolButton>

namespace {

// Separates a state query from a real call. If the registry has an action to update, its state is
// set and true tells the caller to stop; a null registry counts as a direct call.
bool UpdatedWithCheck(const TActionRegistry* registry, bool enabled, bool checked)
{
    if (!registry)
        return false;
    // Set before looking for an action, so a run of the command marks the registry as well.
    const_cast<TActionRegistry*>(registry)->answered = true;
    if (TAction* action = registry->GetActionToUpdate()) {
        action->SetState(nullptr, nullptr, enabled, checked ? 1 : 0);
        return true;
    }
    return false;
}

} // namespace

void TWaveControl::DisplayTypeCommand(const TActionRegistry* registry, int type, bool other)
{
    TWaveControl* control = other ? OtherControl() : this;
    if (UpdatedWithCheck(registry, control != nullptr, control && int(control->m_scene->GetDisplayType()) == type) ||
        !control)
        return;
    // The type serves as tab index and is compared with the display type above, so both must keep
    // the same order.
    control->m_sceneSwitches->setCurrentIndex(type);
    // The previously checked action must lose its mark too, so all four are refreshed, for example
    // ActOverViewSpectrum.
    if (registry)
        for (const char* key : {"Waveform", "Spectrum", "Loudness", "MidSide"})
            const_cast<TActionRegistry*>(registry)->UpdateAction(
                TActionKey((control->IsOverview() ? QByteArray("ActOverView") : QByteArray("ActMainView")) + key));
}

void TWaveControl::EditIndicatorCommand(const TActionRegistry* registry, bool other)
{
    TWaveControl* control = other ? OtherControl() : this;
    if (UpdatedWithCheck(registry, control != nullptr, control && control->m_scene->HostState().editIndicators) ||
        !control)
        return;
    TWaveSceneHostState state = control->m_scene->HostState();
    state.editIndicators = !state.editIndicators;
    control->m_scene->SetHostState(state);
    {
        // The state is already stored, so the button must follow without its signals triggering
        // another change.
        const QSignalBlocker blocker(control->m_viewEditMarks);
        control->m_viewEditMarks->setChecked(state.editIndicators);
    }
    control->m_scene->update();
}

void TWaveControl::_ActMainViewSync(const TActionRegistry* registry)
{
    if (UpdatedWithCheck(registry, m_view != nullptr, m_syncPartner != nullptr) || !m_view)
        return;
    m_view->SwitchSync(m_syncPartner == nullptr);
}
