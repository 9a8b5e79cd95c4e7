#include "wave/edit/remove_range.h"

#include "base/core/exception.h"
#include "qtx/application/application.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/edit/wave_edit_support.h"

#include <bit>

namespace {

bool RefusedInMidSide(int editMode, uint64_t channels)
{
    if (editMode != 1 || std::popcount(channels) != 1)
        return false;
    TWave::ShowMidSideSingleChannelRefusal();
    return true;
}

void Warn(const TException& exception)
{
    if (TApplication* application = TApplication::GetInstance())
        application->WarnUser(exception);
}

} // namespace

void RemoveWaveRange(TWave& wave, int editMode, const TWaveCopyRange& range)
{
    if (!AcceptsChange(wave) || RefusedInMidSide(editMode, range.channels))
        return;
    wave.RemoveRange(range.start, range.end, range.channels);
    if (range.end >= range.start) {
        wave.Deselect(true);
        if (!wave.IsPlaying())
            wave.SetCursorPositionAndChannels(range.channels, range.start, false, true);
    }
}

void RemoveWaveSelection(TWave& wave, int editMode)
{
    const TFrameRange selection = wave.GetSelectedRange();
    const bool empty = selection.end < selection.start;
    const TWaveCopyRange range{selection.start, selection.end, empty ? 0 : wave.GetEffectiveChannelMask()};
    try {
        TScopedWaveTransaction transaction(wave, kAudioRangeDeletedKind);
        try {
            RemoveWaveRange(wave, editMode, range);
        } catch (...) {
            transaction.Abandon();
            throw;
        }
    } catch (const TException& exception) {
        Warn(exception);
    }
}

void TrimWave(TWave& wave, int editMode)
{
    const TFrameRange selection = wave.GetSelectedRange();
    if (!AcceptsChange(wave) || selection.end < selection.start)
        return;
    const uint64_t channels = wave.GetEffectiveChannelMask();
    if (RefusedInMidSide(editMode, channels))
        return;
    try {
        TScopedWaveTransaction transaction(wave, kAudioRangeCroppedKind);
        try {
            const int64_t length = wave.GetLength();
            // The tail goes first, so that the head's frame numbers still hold.
            if (selection.end < length - 1)
                wave.RemoveRange(selection.end + 1, length - 1, channels);
            if (selection.start > 0)
                wave.RemoveRange(0, selection.start - 1, channels);
            wave.SetCursorPositionAndChannels(channels, 0, false, true);
        } catch (...) {
            transaction.Abandon();
            throw;
        }
    } catch (const TException& exception) {
        Warn(exception);
    }
}
