#pragma once

#include "base/math/range.h"

#include <cstdint>

class QWidget;
class TFileName;
class TWave;

/// Writes frames of the channels of the mask (in rising order) as a WAV file of 32-bit floats at the wave's rate,
/// reporting to the current progress display. Reports its failures to the user and answers false; a failed file is
/// removed. Main thread.
bool WriteRangeToFile(QWidget* parent, const TWave& wave, const TFileName& file, const TFrameRange& range,
                      uint64_t channels);
