#pragma once

/// What changed, for a forced update of the audio-file views; kWaveRedraw only repaints, kChangeData also drops
/// the display caches.
using EChangeScope = int;
inline constexpr EChangeScope kWaveRedraw = 2;
inline constexpr EChangeScope kChangeData = 4;
