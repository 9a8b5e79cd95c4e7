// The commands of the wave control that choose the units of the level rulers and store them as defaults.

#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "wave/editor/level_ruler.h"
#include "wave/editor/level_ruler_format.h"
#include "wave/editor/level_units.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_view.h"

namespace {

const char* const kLevelUnitKeys[] = {"ActLevelRulerDB", "ActLevelRulerPercent", "ActLevelRulerNorm",
                                      "ActLevelRuler16bit", "ActLevelRuler24bit"};

} // namespace

TWaveControl* TWaveControl::OtherControl() const
{
    if (!m_view)
        return nullptr;
    return m_view->MainControl() == this ? m_view->OverviewControl() : m_view->MainControl();
}

void TWaveControl::LevelUnitCommand(const TActionRegistry* registry, int unit, bool other)
{
    TWaveControl* control = other ? OtherControl() : this;
    if (registry) {
        const_cast<TActionRegistry*>(registry)->answered = true;
        if (TAction* action = registry->GetActionToUpdate()) {
            action->SetState(nullptr, nullptr, control != nullptr,
                             control && control->m_levelRuler->Unit() == unit ? 1 : 0);
            return;
        }
    }
    if (!control)
        return;
    control->m_levelRuler->SetUnit(unit);
    control->m_levelRuler->update();
    if (registry)
        for (const char* key : kLevelUnitKeys)
            const_cast<TActionRegistry*>(registry)->UpdateAction(
                TActionKey(other ? QByteArray(key) + "2" : QByteArray(key)));
}

void TWaveControl::SaveLevelUnitAsDefault(const TActionRegistry* registry, bool other)
{
    TWaveControl* control = other ? OtherControl() : this;
    if (Updated(registry, control != nullptr) || !control)
        return;
    TAutoSetting_LevelRulerFormat::SetDefaultUnit(control->IsOverview() ? 1 : 0, control->m_levelRuler->Unit());
}
