#pragma once

#include "processing/passes/process_blocks.h"

class QString;
class QWidget;
class TWave;

/// How a wave's channels are read: as they are, or a stereo pair as mid and side.
enum class EChannelMode : int32_t { LeftRight = 0, MidSide = 1 };

/// Reads frames start - margin to end + margin of the channels of the mask and hands them to the block function in
/// blocks of up to 4096 frames, in passes for as long as the function asks for another. Frames outside the wave read
/// as zeros. In mid/side mode a single selected channel is read as mid or side and handed over in both channels. Shows
/// a progress dialog unless a progress function is given; a TException is shown to the user. Returns true when the
/// function answered kBlockDone. The main thread.
bool ProcessWaveInPasses(QWidget* parent, const TWave& wave, int margin, BlockFunction function, void* context,
                         EChannelMode channelMode, int64_t start, int64_t end, uint64_t channelMask,
                         const QString* text, const ProgressFunction* progress, void* progressContext);
