// The main workspace as the application's supplier of the time format: it answers with the format of the editor
// that the user works in.

#include "shell/workspace/main_workspace.h"

#include "audio/widgets/time/time_ruler_format.h"
#include "base/texts/time_texts.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_scene.h"
#include "wave/editor/wave_view.h"

namespace {

// These bits are tested against the editor's ruler flags; LengthToText may swap the whole set
// before it formats, while PositionToText leaves it alone.
constexpr TTimeFlags kSecondsFlag = 0x1;
constexpr TTimeFlags kTimecodeOptionFlag = 0x4;
constexpr TTimeFlags kBarsFlag = 0x8;
constexpr TTimeFlags kBarsAndBeatsFlag = 0x400000;
constexpr TTimeFlags kTicksFlag = 0x80000000;
constexpr TTimeFlags kBeatsLengthFlags = 0x800008;
constexpr TTimeFlags kShortDurationFlags = 1985;
constexpr int kTimecodeOption = 0x100;

struct TEditorFormat {
    TTimeFlags flags = 0;
    TTimeContext metrics;
    int64_t origin = 0;
};

/// The format of the current audio-file editor's main control.
bool CurrentEditorFormat(TEditorFormat& result)
{
    // TODO(montage): the current montage view's format, and then the last active views of both kinds.
    auto* view = qobject_cast<TWaveView*>(TWaveNotificationCenter::Instance().GetActiveView());
    // qobject_cast gives null for a missing view and for a view of another class, so the test
    // below covers both. On failure result stays as it was.
    TWaveControl* control = view ? view->MainControl() : nullptr;
    if (!control || !control->Scene() || !control->GetWave())
        return false;
    const TTimeRulerFormat& ruler = control->Scene()->TimeRulerFormat();
    result.flags = TTimeFlags(ruler.formatFlags);
    result.metrics = ruler.timeBase;
    // The wave's own rate replaces the one in the ruler's time base. It is kept at 1 or more
    // because LengthToText divides by it.
    result.metrics.sampleRate = std::max(1, control->GetWave()->GetSamplePattern().sampleRate);
    result.origin = ruler.offset;
    return true;
}

} // namespace

bool TMainWorkspace::GetTimeFormat(TTimeFlags& format, TTimeContext& metrics)
{
    TEditorFormat editor;
    if (!CurrentEditorFormat(editor))
        return false;
    // The workspace keeps a copy of what it hands out. Without an editor the arguments and both
    // members stay unchanged.
    format = m_timeFormat = editor.flags;
    metrics = m_timeMetrics = editor.metrics;
    return true;
}

QString TMainWorkspace::LengthToText(int64_t samples)
{
    TEditorFormat editor;
    if (!CurrentEditorFormat(editor))
        return {};
    TTimeFlags flags = editor.flags;
    // Flags 0x80400008 become 0x80800008: the ticks bit survives and the rest is replaced, which
    // also rules out both tests below.
    if ((flags & kBarsAndBeatsFlag) && (flags & kBarsFlag))
        flags = (flags & kTicksFlag) | kBeatsLengthFlags;
    int option = 0;
    // Timecode is tested first and so wins over the short form. At 44100 Hz, 22050 samples give
    // 0.5 and take the short flags; 44100 samples give 1.0 and keep the editor's.
    if (flags & kTimecodeOptionFlag)
        option = kTimecodeOption;
    else if ((flags & kSecondsFlag) && double(samples) / editor.metrics.sampleRate < 1.0)
        flags = kShortDurationFlags;
    return TimeToQString(flags, editor.metrics, option, double(samples));
}

QString TMainWorkspace::PositionToText(int64_t position, bool addOffset)
{
    TEditorFormat editor;
    if (!CurrentEditorFormat(editor))
        return {};
    // With an origin of 44100, position 1000 is written as 45100. LengthToText leaves the origin
    // out, since a length does not depend on where counting starts.
    const int64_t value = addOffset ? position + editor.origin : position;
    const int option = (editor.flags & kTimecodeOptionFlag) ? kTimecodeOption : 0;
    return TimeToQString(editor.flags, editor.metrics, option, double(value));
}
