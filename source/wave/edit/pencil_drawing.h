#pragma once

#include <cstdint>

class TWave;

/// One point drawn with the pen: a frame and its value, full scale 1.0.
struct TPencilPoint {
    int64_t position = 0;
    float value = 0.0f;
};

/// Puts the straight-line curve through the points (ascending positions inside the file, at least one) into one
/// channel of the wave, or into every channel when `channel` is negative, as one undoable version "Samples Redrawn".
/// A point before its predecessor is dropped. Nothing happens while the wave is being processed. Main thread; throws
/// TException when the audio cannot be read or written, and the wave is then unchanged.
void CommitPencilDrawing(TWave& wave, const TPencilPoint* points, int32_t count, int32_t channel);
