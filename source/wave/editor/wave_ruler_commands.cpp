// The commands of the wave control that choose the formats of the time rulers and the units of the level rulers,
// move the time origin and store the formats as defaults.

#include "audio/widgets/time/time_ruler_format.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/dialogs/preferred_answers.h"
#include "wave/document/wave.h"
#include "wave/editor/level_ruler.h"
#include "wave/editor/level_ruler_format.h"
#include "wave/editor/level_units.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_scene.h"
#include "wave/editor/wave_view.h"

namespace {

// After a unit change each of these actions is refreshed, so that the old choice loses its check
// mark and the new one gains it. The actions for the other control have the same keys with a 2
// appended.
const char* const kTimeUnitKeys[] = {"ActTimeRulerTimeCode", "ActTimeRulerClock", "ActTimeRulerSamples",
                                     "ActTimeBarBeat", "ActTimeRulerFileSize"};

constexpr int kSampleFlags = 0x8004;
constexpr int kBarsAndBeatsFromZero = 0x400008;
constexpr int kBarsAndBeatsFromOffset = 0x800008;

const char* const kLevelUnitKeys[] = {"ActLevelRulerDB", "ActLevelRulerPercent", "ActLevelRulerNorm",
                                      "ActLevelRuler16bit", "ActLevelRuler24bit"};

} // namespace

// Answers the overview for the main control and the main control for any other. The result is null
// without a view, and the commands below treat null as a disabled action.
TWaveControl* TWaveControl::OtherControl() const
{
    if (!m_view)
        return nullptr;
    return m_view->MainControl() == this ? m_view->OverviewControl() : m_view->MainControl();
}

// Serves both the question for the action's state and its execution. A registry with an action to
// update is a question: the state is filled in and nothing is changed.
void TWaveControl::LevelUnitCommand(const TActionRegistry* registry, int unit, bool other)
{
    TWaveControl* control = other ? OtherControl() : this;
    if (registry) {
        const_cast<TActionRegistry*>(registry)->answered = true;
        if (TAction* action = registry->GetActionToUpdate()) {
            // The action is enabled when the target control exists, and checked when that
            // control's ruler already shows this unit.
            action->SetState(nullptr, nullptr, control != nullptr,
                             control && control->m_levelRuler->Unit() == unit ? 1 : 0);
            return;
        }
    }
    // Comes after the state question so that a missing control is still reported there as
    // disabled.
    if (!control)
        return;
    control->m_levelRuler->SetUnit(unit);
    control->m_levelRuler->update();
    // A direct call without a registry changes the ruler but refreshes no actions. For the other
    // control, ActLevelRulerDB becomes ActLevelRulerDB2.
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
    // The slot follows the control that is saved, not the one that received the command: from the
    // main view with other set, the overview's default in slot 1 is written.
    TAutoSetting_LevelRulerFormat::SetDefaultUnit(control->IsOverview() ? 1 : 0, control->m_levelRuler->Unit());
}

void TWaveControl::TimeFormatChanged()
{
    m_scene->update();
    // TODO(wave): announce the scene's time format through the window (SetTimeFormat), once the window has it.
}

// Works like LevelUnitCommand, but a new time unit also needs matching format flags.
void TWaveControl::TimeUnitCommand(const TActionRegistry* registry, int unit, bool other)
{
    TWaveControl* control = other ? OtherControl() : this;
    if (registry) {
        const_cast<TActionRegistry*>(registry)->answered = true;
        if (TAction* action = registry->GetActionToUpdate()) {
            action->SetState(nullptr, nullptr, control != nullptr,
                             control && control->m_scene->TimeRulerFormat().unit == unit ? 1 : 0);
            return;
        }
    }
    if (!control)
        return;
    // The current format is copied and changed in part, so that the offset and the flags
    // remembered for the other units survive the switch.
    TTimeRulerFormat format = control->m_scene->TimeRulerFormat();
    format.unit = unit;
    // Clock and timecode bring back their own remembered flags, and a unit without a branch here
    // keeps the current ones. Bars and beats keep just the top bit of their remembered flags and
    // add a constant chosen by the offset: 0x80000010 becomes 0x80400008 with offset 0 and
    // 0x80800008 with any other offset.
    if (unit == TTimeRulerFormat::kUnitClock)
        format.formatFlags = format.clockFlags;
    else if (unit == TTimeRulerFormat::kUnitTimecode)
        format.formatFlags = format.timecodeFlags;
    else if (unit == 3)
        format.formatFlags = kSampleFlags;
    else if (unit == TTimeRulerFormat::kUnitBarsAndBeats)
        format.formatFlags = int(uint32_t(format.barsAndBeatsFlags) & 0x80000000u) |
                             (format.offset == 0 ? kBarsAndBeatsFromZero : kBarsAndBeatsFromOffset);
    control->m_scene->SetTimeRulerFormat(format);
    control->TimeFormatChanged();
    if (registry)
        for (const char* key : kTimeUnitKeys)
            const_cast<TActionRegistry*>(registry)->UpdateAction(
                TActionKey(other ? QByteArray(key) + "2" : QByteArray(key)));
}

void TWaveControl::EditTimeFormat(const TActionRegistry* registry, bool other)
{
    TWaveControl* control = other ? OtherControl() : this;
    if (Updated(registry, control != nullptr) || !control || !m_wave)
        return;
    TTimeRulerFormat format = control->m_scene->TimeRulerFormat();
    // The dialog edits a copy, so a false answer leaves the scene untouched. Wave and cursor
    // position come from this control even when the format belongs to the other one.
    if (!EditTimeRulerFormat(control, m_wave.get(), &format, m_wave->GetCursorPosition(), -1))
        return;
    control->m_scene->SetTimeRulerFormat(format);
    control->TimeFormatChanged();
}

// Overwrites the process-wide default of the target's view kind with its whole current format.
// TWaveScene::SetWave starts from that default when it is given no saved state.
void TWaveControl::SaveTimeFormatAsDefault(const TActionRegistry* registry, bool other)
{
    TWaveControl* control = other ? OtherControl() : this;
    if (Updated(registry, control != nullptr) || !control)
        return;
    (control->IsOverview() ? TAutoSetting_TimeRulerFormat::WaveAlternative()
                           : TAutoSetting_TimeRulerFormat::WaveMain()) = control->m_scene->TimeRulerFormat();
    const TPreferredAnswer record{.kind = kPrefAnswerDontShowMessage, .key = "WaveTimeRulerSaveDef"};
    ShowInformationMessageOnce(record, tr("The settings will be used for newly created Audio Files and for existing "
                                          "Audio Files that are not yet associated with a companion file."));
}

void TWaveControl::SetTimeOrigin(const TActionRegistry* registry, bool atCursor)
{
    if (Updated(registry, m_wave != nullptr) || !m_wave)
        return;
    TTimeRulerFormat format = m_scene->TimeRulerFormat();
    // The offset is added to a position before it is shown. With the cursor at frame 48000 it
    // becomes -48000, so that frame reads as zero and earlier frames read as negative times.
    format.offset = atCursor ? -m_wave->GetCursorPosition() : 0;
    m_scene->SetTimeRulerFormat(format);
    TimeFormatChanged();
}
