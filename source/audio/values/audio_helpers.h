#pragma once

#include "components/dsp/buffers/channel_buffers.h"

/// -160 dB as a linear factor.
inline constexpr double kLevelFloorGain = 0x1.5798EE2308C2Fp-27;

/// All or nothing: false leaves the arrays without channels. The samples are not initialised. Never throws.
[[nodiscard]] bool AllocateChannelArrays(TChannelBuffers<double>& arrays, int channels, int frames);
