/*
 * Moves the edit cursor, chooses the channels it works on and reports both to the views through
 * numbered hints and signals. New positions are clamped, then stored together with the return
 * position. The commands for the end and the selection edges build on SetCursorPositionAndChannels
 * and scroll only when it reports a change. The playback callbacks at the end turn states and
 * positions into hints.
 */
#include "audio/values/channels/channel_layouts.h"
#include "audio/values/wave_options.h"
#include "base/threads/call_stack_tag_scope.h"
#include "wave/document/wave.h"

#include <algorithm>

// The limit is the display extent, not the audio length. With an extent of 1000, position 1000
// becomes 999; the lower limit comes last, so an extent of 0 still gives 0.
int64_t TWave::ClampCursor(int64_t position) const
{
    const int64_t extent = GetDisplayExtent();
    if (position >= extent)
        position = extent - 1;
    return std::max<int64_t>(position, 0);
}

void TWave::StoreCursor(int64_t position)
{
    m_cursorPosition = position;
    SetCursorReturnPosition(position);
}

// An unchanged position ends the call without a hint, a signal or a new restart position.
void TWave::SetCursorPosition(int64_t position, int userIntent)
{
    const TScopedMutationTracker batch(*this);
    const int64_t clamped = ClampCursor(position);
    if (clamped == m_cursorPosition)
        return;
    StoreCursor(clamped);
    if (userIntent && !IsCallStackTagActive<kNowSelectingAudioRange_tag>())
        setRestartPositionGuessedFromUserActions(clamped, kRestartFromCursor);
    SendUpdateHint(1005, clamped);
    UpdateAnalysisAtCursor();
    emit signalNewCursorPosition(this, userIntent != 0);
}

bool TWave::SetCursorPositionAndChannels(uint64_t channels, int64_t position, bool quiet, BUserAction userIntent)
{
    const TScopedMutationTracker batch(*this);
    const uint64_t file = GetSamplePattern().channels.mask;
    // Channels that the file lacks are dropped, and if none remain all are taken: a request of 4
    // in a file with mask 3 gives 3.
    const uint64_t masked = (channels & file) ? (channels & file) : file;
    const int64_t clamped = ClampCursor(position);
    // Done before the test for a change, so a user action at the present position still renews the
    // restart position. While a range is being selected, the cursor moves as a side effect and
    // must not count.
    if (userIntent && !IsCallStackTagActive<kNowSelectingAudioRange_tag>())
        setRestartPositionGuessedFromUserActions(clamped, kRestartFromCursor);
    if (masked == GetEffectiveChannelMask() && clamped == m_cursorPosition)
        return false;
    // This hint goes out while the old position is still stored. The hint with the new position,
    // for a move that is not quiet, follows after the change.
    if (quiet)
        SendUpdateHint(1001);
    // Must be worked out before StoreCursor overwrites the position it compares with.
    const bool moved = clamped != m_cursorPosition;
    if (moved)
        StoreCursor(clamped);
    if (masked != GetEffectiveChannelMask())
        SetSelectedChannels(masked, !moved, true);
    if (!quiet) {
        SendUpdateHint(1005, m_cursorPosition);
        UpdateAnalysisAtCursor();
    }
    emit signalNewCursorPosition(this, userIntent);
    return true;
}

void TWave::MoveCursorToEnd()
{
    const int64_t length = GetLength();
    if (length == 0 || m_cursorPosition == length)
        return;
    if (SetCursorPositionAndChannels(GetEffectiveChannelMask(), length, false, true)) {
        EnsurePositionVisible(m_cursorPosition, 0);
        SendUpdateHint(1002);
    }
}

void TWave::MoveCursorToSelectionStart()
{
    if (m_selectedRange.start >= 0)
        MoveCursorToSelectionEdge(m_selectedRange.start);
}

void TWave::MoveCursorToSelectionEnd()
{
    // The selection end is its last frame; the cursor goes after it.
    if (m_selectedRange.end >= 0)
        MoveCursorToSelectionEdge(m_selectedRange.end + 1);
}

// While the wave plays, the cursor stays where it is and playback jumps to the target instead.
void TWave::MoveCursorToSelectionEdge(int64_t target)
{
    if (m_cursorPosition == target)
        return;
    if (IsBeingPlayed()) {
        RelocatePlaybackTo(target);
        return;
    }
    if (SetCursorPositionAndChannels(GetEffectiveChannelMask(), target, false, true)) {
        EnsurePositionVisible(target, 0);
        SendUpdateHint(1002);
    }
}

void TWave::ToggleCursorChannel(bool backwards, bool skipBoth)
{
    const TSamplePattern& pattern = GetSamplePattern();
    if (Wave::Options()->waveEditCursorMode == Wave::EEditCursorMode::AllChannels || pattern.channels.count == 1)
        return;
    const TScopedMutationTracker batch(*this);
    const uint64_t effective = GetEffectiveChannelMask();
    uint64_t next = 0;
    // With two channels the masks are 1, 2 and 3 for both. Forwards the order is 3, 1, 2 and 3
    // again, or just 1 and 2 in turn with skipBoth; backwards it is 3, 2, 1, 3.
    if (pattern.channels.count == 2) {
        if (effective == 1)
            next = backwards ? 3 : 2;
        else if (effective == 2)
            next = backwards ? 1 : (skipBoth ? 1 : 3);
        else
            next = backwards ? 2 : 1;
    } else {
        const TChannelGroups groups = GetLayoutGroups(pattern.channels.layout);
        if (groups.isEmpty())
            return;
        int found = -1;
        for (int i = 0; i < groups.size(); ++i) {
            if (groups[i].Mask() == effective)
                found = i;
        }
        if (found >= 0) {
            const int count = int(groups.size());
            // Adding count before the modulo keeps the index from going negative: backwards from
            // group 0 of 3 gives (0 + 3 - 1) % 3 = 2.
            next = groups[backwards ? (found + count - 1) % count : (found + 1) % count].Mask();
        } else {
            // The selection matches no single group, so the last group that overlaps it is
            // toggled. With groups 3 and 12, a selection of 7 becomes 7 ^ 12 = 11. Without an
            // overlap, next stays 0 and nothing changes.
            for (int i = int(groups.size()) - 1; i >= 0; --i) {
                if (groups[i].Mask() & effective) {
                    next = effective ^ groups[i].Mask();
                    break;
                }
            }
        }
    }
    if (next != 0)
        SetSelectedChannels(next, true, true);
}

void TWave::MoveCursorBySteps(int steps, int scrollMode)
{
    Q_UNUSED(steps);
    Q_UNUSED(scrollMode);
    // TODO(wave): convert the pixels at the zoom of the first view's wave control, move the cursor and scroll the
    // control, once the wave views exist; without a wave view nothing moves.
}

void TWave::OnPlayingStateChanged(int state)
{
    SendUpdateHint(1001 + state);
}

void TWave::OnPlaybackPosition(int64_t position)
{
    TAudioObject::OnPlaybackPosition(position);
    // A negative position is reported with a hint of its own, 1004.
    SendUpdateHint(position >= 0 ? 1003 : 1004, position);
}

void TWave::ForwardViewNotification(int value)
{
    SendUpdateHint(1007, value);
}

void TWave::UpdateAnalysisAtCursor()
{
    // TODO(meters): have the meter manager show the levels at the cursor.
}
