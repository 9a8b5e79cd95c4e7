/*
 * Moves the edit cursor and the time selection of a wave, and scrolls the view after cursor moves.
 * The commands work out whether they are available, pass that to Updated, and go on to act if it
 * returns false and their condition holds. Cursor changes end in MoveCursorByPixels or
 * PlaceCursor, which set the position on the wave, reveal it and repaint the scene, while
 * selection changes go mostly through SetSelection. Selections are inclusive frame ranges, but the
 * cursor may stand at the wave's length, one past the last frame, hence the many steps of one
 * between the two.
 */
#include "audio/widgets/ranges/time_range_dialog.h"
#include "qtx/commands/action_registry.h"
#include "wave/document/wave.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_scene.h"
#include "wave/editor/wave_view.h"

#include <algorithm>
#include <cmath>

bool TWaveControl::SpectralToolActive() const
{
    // This relies on the order of EWaveTool: tools from SpectrumRectangle upwards count as
    // spectral. Without a view the answer is false.
    return m_view && m_view->CurrentTool() >= int(EWaveTool::SpectrumRectangle);
}

// Turns a distance on screen into samples at the current zoom, so one key press moves further when
// zoomed out. The sign of pixels gives the direction.
void TWaveControl::MoveCursorByPixels(int pixels, bool centre)
{
    if (!m_wave)
        return;
    const TScopedViewChange change(*this, false, true);
    const TWaveZoom& zoom = m_scene->Zoom();
    // Widened before abs, so that even the smallest int has a positive counterpart and the product
    // below is computed in 64 bits.
    const int64_t count = std::abs(int64_t(pixels));
    // Zoomed in, the division rounds up so that a small move still advances: at 8 pixels per
    // sample, 1 pixel gives (1 + 7) / 8 = 1 sample and 20 pixels give 3. Zoomed out at 256 samples
    // per pixel, 1 pixel gives 256 samples.
    const int64_t step = zoom.IsZoomedIn() ? (count + zoom.pixelsPerSample - 1) / zoom.pixelsPerSample
                                           : count * zoom.wholeSamplesPerPixel;
    const frame_t cursor = m_wave->GetCursorPosition();
    // The upper bound is the length itself, not the last frame, so the cursor can stand behind the
    // audio.
    const frame_t target = std::clamp<frame_t>(pixels < 0 ? cursor - step : cursor + step, 0, m_wave->GetLength());
    m_wave->SetCursorPositionAndChannels(m_wave->GetEffectiveChannelMask(), target, false, true);
    // Half the visible frame count is subtracted to put the target in the middle: with 1000 to
    // 1999 visible and a target of 5000, the view starts at 4500. Near the start of the file it
    // stops at 0.
    if (centre)
        ScrollTo(std::max<frame_t>(0, target - (m_scene->LastVisible() - m_scene->FirstVisible() + 1) / 2), 0, true);
    else
        RevealSample(target, pixels < 0 ? 1 : 2);
    m_scene->update();
}

// Requires a wave; callers test m_wave first. The effective channel mask is passed back in with
// the new position.
void TWaveControl::PlaceCursor(frame_t position)
{
    m_wave->SetCursorPositionAndChannels(m_wave->GetEffectiveChannelMask(), position, false, true);
    RevealSample(position, 0);
    m_scene->update();
}

void TWaveControl::SetSelection(frame_t start, frame_t end)
{
    m_wave->SetSelectedRange(start, end, m_wave->GetEffectiveChannelMask(), true);
}

void TWaveControl::_ActScrollToCursor(const TActionRegistry* registry)
{
    const frame_t cursor = m_wave ? m_wave->GetCursorPosition() : 0;
    // A cursor that is already visible disables the command, even when it is far from the centre.
    const bool outside = m_wave && (cursor < m_scene->FirstVisible() || cursor > m_scene->LastVisible());
    if (Updated(registry, outside) || !outside)
        return;
    ScrollTo(std::max<frame_t>(0, cursor - (m_scene->LastVisible() - m_scene->FirstVisible() + 1) / 2), 0, true);
}

void TWaveControl::_ActMoveCursorToStart(const TActionRegistry* registry)
{
    // The state is reported as enabled even without a wave, so m_wave needs its own test here.
    if (Updated(registry, true) || !m_wave)
        return;
    // TODO(audio_io): while the wave plays, relocate the playback to its start instead.
    const TScopedViewChange change(*this, false, true);
    PlaceCursor(0);
}

void TWaveControl::_ActMoveCursorToEnd(const TActionRegistry* registry)
{
    const int64_t length = m_wave ? m_wave->GetLength() : 0;
    // The end position is the length, so a cursor on the last frame can still move by one.
    const bool enabled = m_wave && m_wave->GetCursorPosition() != length;
    if (Updated(registry, enabled) || !enabled)
        return;
    // TODO(audio_io): stop the playback of the wave first.
    const TScopedViewChange change(*this, false, true);
    if (length > 0)
        PlaceCursor(length);
}

void TWaveControl::_ActMoveCursorLeftOnePoint(const TActionRegistry* registry)
{
    const bool enabled = m_wave && m_wave->GetCursorPosition() > 0;
    if (!Updated(registry, enabled) && enabled)
        MoveCursorByPixels(-1, false);
}

void TWaveControl::_ActMoveCursorRightOnePoint(const TActionRegistry* registry)
{
    if (!Updated(registry, true) && m_wave)
        MoveCursorByPixels(1, false);
}

void TWaveControl::_ActMoveCursorLeftBigStep(const TActionRegistry* registry)
{
    const bool enabled = m_wave && m_wave->GetCursorPosition() > 0;
    // The step depends on the width of the scene in pixels, so it covers a similar part of the
    // view at different zoom levels.
    if (!Updated(registry, enabled) && enabled)
        MoveCursorByPixels(-TWaveScene::BigStep(SceneWidth()), false);
}

void TWaveControl::_ActMoveCursorRightBigStep(const TActionRegistry* registry)
{
    if (!Updated(registry, true) && m_wave)
        MoveCursorByPixels(TWaveScene::BigStep(SceneWidth()), false);
}

void TWaveControl::_ActMoveCursorToStartSel(const TActionRegistry* registry)
{
    const bool enabled = m_wave && !m_wave->GetSelectedRange().IsEmpty();
    if (Updated(registry, enabled) || !enabled)
        return;
    const TScopedViewChange change(*this, false, true);
    if (m_wave->GetSelectedRange().start != m_wave->GetCursorPosition())
        PlaceCursor(m_wave->GetSelectedRange().start);
}

void TWaveControl::_ActMoveCursorToEndSel(const TActionRegistry* registry)
{
    const bool enabled = m_wave && !m_wave->GetSelectedRange().IsEmpty();
    if (Updated(registry, enabled) || !enabled)
        return;
    const TScopedViewChange change(*this, false, true);
    // The selection's end is its last frame, so the cursor goes one further: 100 to 199 puts it at
    // 200.
    const frame_t end = m_wave->GetSelectedRange().end + 1;
    if (end != m_wave->GetCursorPosition())
        PlaceCursor(end);
}

void TWaveControl::_ActSelectAllWave(const TActionRegistry* registry)
{
    const bool enabled = m_wave && !SpectralToolActive() && m_wave->GetLength() > 0;
    if (!Updated(registry, enabled) && enabled)
        m_wave->SelectAll();
}

void TWaveControl::_ActEditWaveSelection(const TActionRegistry* registry)
{
    const bool enabled = m_wave && m_wave->GetLength() > 0;
    if (Updated(registry, enabled) || !enabled)
        return;
    TTimeRangeConfig preset;
    if (!m_wave->GetSelectedRange().IsEmpty()) {
        preset.startMode = TTimeRangeConfig::kModeSelectionStart;
        preset.endMode = TTimeRangeConfig::kModeSelectionEnd;
        preset.snapToZeroCrossing = false;
        preset.channelMask = int64_t(m_wave->GetSelectedChannels());
    }
    // TODO(components): the frequency range of the spectral selection, and the frequency group, while the spectral
    // display is shown.
    const TRef<TWave> wave = m_wave;
    TTimeRangeDialog::Edit(this, wave.get(), TActionRegistry::MainWindowRegistry(), TAString("MenuBarWave"),
                           m_scene->TimeRulerFormat(), preset, preset, false, false);
}

void TWaveControl::_ActSelectTimeRangeFromCursorTillStart(const TActionRegistry* registry)
{
    const frame_t cursor = m_wave ? m_wave->GetCursorPosition() : 0;
    const bool enabled = m_wave && !SpectralToolActive() && m_wave->GetLength() > 0 && cursor != 0;
    // enabled merely excludes 0; the extra test keeps a negative cursor from producing a range
    // that ends before it starts.
    if (Updated(registry, enabled) || !enabled || cursor <= 0)
        return;
    // The frame at the cursor stays out: a cursor at 500 selects 0 to 499. Selecting till the end
    // does include it, so the two ranges meet without overlapping.
    SetSelection(0, cursor - 1);
    RevealSample(cursor, 0);
}

void TWaveControl::_ActSelectTimeRangeFromCursorTillEnd(const TActionRegistry* registry)
{
    const frame_t cursor = m_wave ? m_wave->GetCursorPosition() : 0;
    const int64_t length = m_wave ? m_wave->GetLength() : 0;
    const bool enabled = m_wave && !SpectralToolActive() && length > 0 && cursor < length;
    if (Updated(registry, enabled) || !enabled)
        return;
    SetSelection(cursor, length - 1);
    RevealSample(cursor, 0);
}

// The midpoint decides which edge moves, and the range may shrink. For 100 to 199 the midpoint is
// 149: a cursor at 300 gives 100 to 299, at 160 it gives 100 to 159, and at 50 it gives 50 to 199.
void TWaveControl::_ActExtendTimeSelectionTillCursor(const TActionRegistry* registry)
{
    const bool enabled = m_wave && !SpectralToolActive() && !m_wave->GetSelectedRange().IsEmpty();
    if (Updated(registry, enabled) || !enabled)
        return;
    const TFrameRange range = m_wave->GetSelectedRange();
    const frame_t cursor = m_wave->GetCursorPosition();
    if (range.start < 0)
        return;
    // The edge nearer to the cursor moves to it.
    if ((range.start + range.end) / 2 < cursor)
        SetSelection(range.start, cursor - 1);
    else
        SetSelection(cursor, range.end);
}

void TWaveControl::_ActShiftTimeSelectionLeft(const TActionRegistry* registry)
{
    const bool enabled = m_wave && !SpectralToolActive() && !m_wave->GetSelectedRange().IsEmpty();
    if (Updated(registry, enabled) || !enabled)
        return;
    const TFrameRange range = m_wave->GetSelectedRange();
    // Moves by the selection's own length, and stopping at 0 keeps that length: 100 to 199 becomes
    // 0 to 99, and so does 30 to 129.
    const frame_t start = std::max<frame_t>(range.start - range.Length(), 0);
    SetSelection(start, start + range.Length() - 1);
}

void TWaveControl::_ActShiftTimeSelectionRight(const TActionRegistry* registry)
{
    const bool enabled = m_wave && !SpectralToolActive() && !m_wave->GetSelectedRange().IsEmpty();
    if (Updated(registry, enabled) || !enabled)
        return;
    const TFrameRange range = m_wave->GetSelectedRange();
    // The end is limited first and the start derived from it, which preserves the length: in a
    // file of 250 frames, 100 to 199 becomes 150 to 249.
    const frame_t end = std::min<frame_t>(range.end + range.Length(), m_wave->GetLength() - 1);
    SetSelection(end - range.Length() + 1, end);
}

void TWaveControl::_ActDoubleSelectedTimeRange(const TActionRegistry* registry)
{
    const bool enabled = m_wave && !SpectralToolActive() && !m_wave->GetSelectedRange().IsEmpty();
    if (Updated(registry, enabled) || !enabled)
        return;
    const TFrameRange range = m_wave->GetSelectedRange();
    // The start stays and the length doubles: 100 to 199 ends at 2 * 199 - 100 + 1 = 299, which is
    // 200 frames.
    SetSelection(range.start, 2 * range.end - range.start + 1);
}

void TWaveControl::_ActHalveSelectedTimeRange(const TActionRegistry* registry)
{
    const bool enabled = m_wave && !SpectralToolActive() && !m_wave->GetSelectedRange().IsEmpty();
    if (Updated(registry, enabled) || !enabled)
        return;
    const TFrameRange range = m_wave->GetSelectedRange();
    SetSelection(range.start, range.start + range.Length() / 2);
}
