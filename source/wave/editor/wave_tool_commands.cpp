// The commands of the wave control that choose the mouse tool of its window and switch the program-wide snapping of
// the wave editor.

#include "audio/values/wave_preferences.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/dialogs/message_boxes.h"
#include "wave/document/wave.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_scene.h"
#include "wave/editor/wave_view.h"

namespace {

/// Answers an update request with the enabled and checked states; true when the slot must stop there.
bool UpdatedChecked(const TActionRegistry* registry, bool enabled, bool checked)
{
    if (!registry)
        return false;
    const_cast<TActionRegistry*>(registry)->answered = true;
    if (TAction* action = registry->GetActionToUpdate()) {
        action->SetState(nullptr, nullptr, enabled, checked ? 1 : 0);
        return true;
    }
    return false;
}

/// Flips a program-wide switch and shows its new state on the action that ran.
void Toggle(const TActionRegistry* registry, bool& value)
{
    if (UpdatedChecked(registry, true, value))
        return;
    value = !value;
    if (QAction* action = registry ? registry->GetExecutingAction() : nullptr)
        action->setChecked(value);
}

} // namespace

void TWaveControl::SelectTool(const TActionRegistry* registry, int tool, bool showSpectrogram)
{
    if (UpdatedChecked(registry, m_view != nullptr, m_view && m_view->CurrentTool() == tool) || !m_view)
        return;
    m_view->SetTool(tool, true, showSpectrogram);
}

void TWaveControl::_ActWaveToolTimeRangeSelection(const TActionRegistry* registry)
{
    SelectTool(registry, int(EWaveTool::TimeRangeSelection), true);
}

void TWaveControl::_ActWaveToolPlay(const TActionRegistry* registry)
{
    SelectTool(registry, int(EWaveTool::Play), false);
}

void TWaveControl::_ActWaveToolZoom(const TActionRegistry* registry)
{
    if (UpdatedChecked(registry, m_view != nullptr, m_view && m_view->CurrentTool() == int(EWaveTool::Zoom)) || !m_view)
        return;
    m_view->SetTemporaryTool(int(EWaveTool::Zoom));
}

void TWaveControl::_ActWaveToolPen(const TActionRegistry* registry)
{
    const bool enabled = m_view && m_scene->GetDisplayType() == EWaveDisplayType::Waveform;
    if (UpdatedChecked(registry, enabled, m_view && m_view->CurrentTool() == int(EWaveTool::Pen)) || !enabled)
        return;
    if (m_scene->Zoom().samplesPerPixel > 8) {
        ShowErrorMessage(tr("You need to set the zoom to at least 1:8 to redraw samples with the pen tool."));
        return;
    }
    m_view->SetTool(int(EWaveTool::Pen), true, true);
}

void TWaveControl::_ActSnapToZeroCrossing(const TActionRegistry* registry)
{
    Toggle(registry, gWavePreferences.snapToZeroCrossing);
}

void TWaveControl::_ActRestrictMarkerLinesToChannels(const TActionRegistry* registry)
{
    Toggle(registry, gWavePreferences.restrictMarkerLinesToChannels);
    if (!registry || !registry->GetActionToUpdate())
        if (m_wave)
            emit m_wave->signalMarkerUpdate();
}
