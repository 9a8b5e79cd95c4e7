#pragma once

#include "base/file_names/file_name.h"

/// The marker file beside an audio file: its name with the extension replaced by "mrk" ("take.wav" and "take.aif"
/// share "take.mrk"). Empty when the extension is not that of an audio file, or, with `existingOnly`, when no such
/// file exists. Any thread.
TFileName GetMarkerFileName(const TFileName& audioFile, bool existingOnly);
