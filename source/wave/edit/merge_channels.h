#pragma once

#include "base/core/ref_counted.h"

#include <cstdint>

class QWidget;
class TWave;

/// Mixes the two channels of frames first..last of a stereo wave into a new untitled mono wave: left + right, or with
/// `subtract` left - right, scaled down only as far as needed to keep the peak at full scale. The source is not
/// changed. Two passes over the range, with progress shown under the parent. Null when cancelled; throws TException
/// when the audio cannot be read or the mix not stored. Main thread.
TRef<TWave> MergeChannels(QWidget* parent, TWave& wave, int64_t first, int64_t last, bool subtract);
