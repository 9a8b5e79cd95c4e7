#pragma once

#include "base/file_names/file_name.h"

/// The kinds of peak file of an audio file.
enum class EPeakFileKind : int { Waveform = 0, Spectrum = 1 };

/// The peak file of an audio file: its whole name with ".gpk" for the waveform peaks or ".mpk" for the other kind
/// appended ("/Music/take1.wav.gpk"). Any thread.
TFileName GetPeakFileName(EPeakFileKind kind, const TFileName& audioFile);
