#pragma once

#include "base/core/ref_counted.h"
#include <cstdint>

struct TWaveCopyRange;
struct TProcessInput;
struct TProcessBlock;
enum class EBlockCall : int32_t;
class TWaveReadContext;
class QWidget;
class TWave;

// Edits that change the samples or channels of a range, each one undoable version. Main thread.

/// Plays the range of a mono or stereo wave backwards, as "Audio Reversed". Three or more channels are refused with
/// a message; a range of one frame changes nothing. Throws TException when the audio cannot be read or written.
void ReverseAudio(QWidget* parent, TWave& wave, const TWaveCopyRange& range);
/// Negates every sample of the range on its channels, as "Phase Inverted". Throws like ReverseAudio.
void InvertPhase(QWidget* parent, TWave& wave, int editMode, const TWaveCopyRange& range);
/// The block function of InvertPhase: every sample with its sign flipped. The context is not used.
int32_t InvertPhaseBlock(void* context, const TProcessInput& input, TProcessBlock& output, EBlockCall call);
/// Exchanges the left and right channels over the range, as "Stereo Channels Swapped"; nothing unless the mask is a
/// stereo pair. Copies no sample.
void SwapStereoChannels(TWave& wave, const TWaveCopyRange& range);
/// SwapStereoChannels on the range to process; errors are shown.
void SwapStereoChannelsOfSelection(TWave& wave);

/// Replaces frames first..last of the masked channels of the wave's current content by silence; a channel whose
/// whole audio lay in the range is left empty. Inside the caller's transaction.
void SilenceRangeInVersion(TWave& wave, const TWaveCopyRange& range);
/// Inserts last - first + 1 frames of silence at the first frame of the masked channels; with all channels, the
/// markers after it move, except the one of `keptMarker` (0 for none). Inside the caller's transaction.
void InsertSilence(TWave& wave, bool leaveUnmerged, uint64_t keptMarker, const TWaveCopyRange& range);
/// Lengthens the masked channels (0: all of them) by silence at the wave's end. Inside the caller's transaction.
void AppendSilence(TWave& wave, uint64_t channels, int64_t frames);
/// Replaces the range to process by silence, as "Audio Muted"; errors are shown.
void SilenceSelection(QWidget* parent, TWave& wave, int editMode);

/// Adds frames sourceStart..sourceEnd of the source content to the wave from the destination start, in single
/// precision: each destination channel of the mask becomes its samples times the destination gain plus a source
/// channel times the source gain. The k-th channel of the mask takes the k-th channel of the source mask, a single
/// source channel going into all of them. Frames past the wave's end extend it. Inside the caller's transaction;
/// throws TException when the audio cannot be read or written, and the wave is then as it was.
void MixIntoWave(QWidget* parent, TWave& wave, int64_t destinationStart, uint64_t destinationChannels,
                 const TRef<TWaveReadContext>& source, bool selectAfter, float destinationGain, float sourceGain,
                 int64_t sourceStart, int64_t sourceEnd, uint64_t sourceChannels);

/// Puts computed samples in place of frames first..last of the masked channels, as one undoable step "Audio
/// Processed": one float buffer per channel of the mask, lowest first, or with `midSide` 1 and two channels the mid
/// and side buffers (left = mid + side, right = mid - side). False, with the wave as it was, when the samples could
/// not be stored. Main thread.
bool WriteSamplesIntoWaveRange(TWave& wave, int midSide, const float* const* samples, int64_t first, int64_t last,
                               uint64_t channels);
