#include "audio/values/wave_options.h"
#include "audio/values/wave_preferences.h"
#include "base/threads/call_stack_tag_scope.h"
#include "qtx/documents/doc_view.h"
#include "wave/document/wave.h"

#include <algorithm>
#include <bit>

namespace {

bool IsAllChannelsMode()
{
    return Wave::Options()->waveEditCursorMode == Wave::EEditCursorMode::AllChannels;
}

} // namespace

uint64_t TWave::GetEffectiveChannelMask() const
{
    const uint64_t file = GetSamplePattern().channels.mask;
    if (IsAllChannelsMode())
        return file;
    const uint64_t selected = file & m_selectedChannels;
    return selected ? selected : file;
}

bool TWave::IsBeingPlayed() const
{
    return GetPlayingAudioObject() == this;
}

bool TWave::IsSpectralToolActive() const
{
    // TODO(wave): true while the first view shows a spectral display with a spectral selection tool, once the wave
    // views exist.
    return false;
}

void TWave::SendUpdateHint(int hint, int64_t first, int64_t second)
{
    int64_t arguments[2] = {first, second};
    for (TDocView* view : QList<TDocView*>(GetViews())) {
        if (view && !view->HandleViewNotification(hint, arguments))
            break;
    }
}

bool TWave::ClearStoredSelection(BUserAction userAction)
{
    if (m_selectedRange.IsEmpty())
        return false;
    SetPreviousSelection(m_selectedRange);
    m_selectedRange = {0, -1};
    emit signalUpdatedSelectedRange(this, userAction);
    UpdatePlaybackReadMap();
    return true;
}

TWaveCopyRange TWave::SetSelectedRange(int64_t start, int64_t end, uint64_t channels, BUserAction userAction)
{
    const auto current = [this] {
        return TWaveCopyRange{m_selectedRange.start, m_selectedRange.end, m_selectedChannels};
    };
    if (IsCallStackTagActive<kBypassWaveSelection_tag>())
        return current();
    const TScopedMutationTracker batch(*this);
    const uint64_t file = GetSamplePattern().channels.mask;
    const uint64_t masked = (channels & file) ? (channels & file) : file;
    if (GetLength() <= 0)
        return current();
    if (start > end) {
        ClearStoredSelection(userAction);
        return current();
    }
    const TScopedTag<kNowSelectingAudioRange_tag> selecting;
    const int64_t newStart = std::max<int64_t>(start, 0);
    const int64_t newEnd = std::min(end, GetLength() - 1);
    if (masked == GetEffectiveChannelMask() && newStart == m_selectedRange.start && newEnd == m_selectedRange.end)
        return current();
    const bool rangeChanged = newStart != m_selectedRange.start || newEnd != m_selectedRange.end;
    m_selectedRange = {newStart, newEnd};
    if (masked != GetEffectiveChannelMask())
        SetSelectedChannels(masked, true, true);
    if (rangeChanged)
        UpdatePlaybackReadMap();
    setRestartPositionGuessedFromUserActions(newStart, kRestartFromSelection);
    emit signalUpdatedSelectedRange(this, userAction);
    return current();
}

void TWave::SetSelectedChannels(uint64_t channels, bool updateAudibleChannels, bool notifyViews)
{
    const uint64_t file = GetSamplePattern().channels.mask;
    const uint64_t masked = (channels & file) ? (channels & file) : file;
    if (masked != GetEffectiveChannelMask()) {
        const TScopedMutationTracker batch(*this);
        m_selectedChannels = masked;
        if (notifyViews) {
            SendUpdateHint(1001);
            emit signalNewCursorChannel();
        }
    }
    if (updateAudibleChannels)
        UpdatePlayedChannels();
    if (!IsBeingPlayed()) {
        SendUpdateHint(1001);
        SendUpdateHint(1002);
    }
}

void TWave::Deselect(BUserAction userAction)
{
    const TScopedMutationTracker batch(*this);
    ClearStoredSelection(userAction);
}

void TWave::SetSelectionStart(int64_t position)
{
    const bool keepEnd = !m_selectedRange.IsEmpty() && m_selectedRange.end >= position;
    SetSelectedRange(position, keepEnd ? m_selectedRange.end : GetLength() - 1, GetEffectiveChannelMask(), true);
}

void TWave::SetSelectionEnd(int64_t position)
{
    const bool keepStart = !m_selectedRange.IsEmpty() && m_selectedRange.start <= position;
    SetSelectedRange(keepStart ? m_selectedRange.start : 0, position, GetEffectiveChannelMask(), true);
}

void TWave::SelectAll()
{
    SetSelectedRange(0, GetLength() - 1, 0, true);
}

void TWave::SelectFromCursorToEnd()
{
    if (GetLength() <= 0 || m_cursorPosition >= GetLength())
        return;
    SetSelectedRange(m_cursorPosition, GetLength() - 1, GetEffectiveChannelMask(), true);
    EnsurePositionVisible(m_cursorPosition, 0);
}

bool TWave::IsStereoPairSelected() const
{
    return !m_selectedRange.IsEmpty() && GetEffectiveChannelMask() == 3;
}

TWaveCopyRange TWave::GetRangeToProcess() const
{
    if (IsSpectralToolActive())
        return {0, -1, 0};
    if (m_selectedRange.IsEmpty()) {
        if (gWavePreferences.processAllIfNoSelection)
            return {0, GetLength() - 1, GetSamplePattern().channels.mask};
        return {0, -1, 0};
    }
    return {m_selectedRange.start, m_selectedRange.end, GetEffectiveChannelMask()};
}

bool TWave::CanCopyToStereo() const
{
    if (IsSpectralToolActive())
        return false;
    if (!m_selectedRange.IsEmpty()) {
        const uint64_t mask = GetEffectiveChannelMask();
        if (std::has_single_bit(mask))
            return true;
        if (mask == 3)
            return false;
    }
    return gWavePreferences.processAllIfNoSelection && GetSamplePattern().channels.count == 1 && GetLength() > 0;
}

bool TWave::IsStereoPairToProcess() const
{
    if (IsSpectralToolActive() || GetSamplePattern().channels.count != 2)
        return false;
    if (!m_selectedRange.IsEmpty())
        return GetEffectiveChannelMask() == 3;
    return gWavePreferences.processAllIfNoSelection && GetLength() > 0 && GetSamplePattern().channels.mask == 3;
}

void TWave::UpdatePlayedChannels()
{
    const TRef<const Wave::TOptions> options = Wave::Options();
    const bool allChannels = options->waveEditCursorMode == Wave::EEditCursorMode::AllChannels;
    const bool focused = options->playFocusedChannels;
    const uint64_t file = GetSamplePattern().channels.mask;
    const uint64_t candidate = (!allChannels && focused) ? m_selectedChannels : (file & ~m_mutedChannels);
    const uint64_t audible = (file & candidate) ? (file & candidate) : file;
    const uint64_t muted = file ^ audible;
    if ((allChannels || !focused) && muted != m_mutedChannels) {
        m_mutedChannels = muted;
        emit signalMuteSoloChange();
    }
    // TODO(wave): play kinds 4 and 5 for a muted channel of a stereo file under Mid/Side editing, once the wave
    // views exist.
    PostMutedChannels(muted, 0);
}

void TWave::SetMutedChannels(uint64_t muted, int playKind)
{
    PostMutedChannels(muted, playKind);
}

void TWave::PostMutedChannels(uint64_t muted, int playKind)
{
    if (!IsBeingPlayed())
        return;
    Q_UNUSED(playKind);
    // TODO(audio_io): post the muted channels and the play kind to the playback queue's command ring.
    m_audibleChannels = GetSamplePattern().channels.mask & ~muted;
}
