#pragma once

#include <QString>

#include <cstdint>

// The times of the audio CD windows' track lists. Any thread.

/// A position or length in CD frames (75 a second): style 0 "mm:ss.ff" (with `colon`, "mm:ss:ff"), style 1 as short
/// as the value allows ("1:00.00", "1.00", "74"), style 2 a clock time; another style gives an empty text. The buffer
/// holds kFormattedTextSize characters; it is returned.
char* FormatCdFrameTime(int frames, char* buffer, int style, bool colon);

namespace CdTexts {

/// Whole seconds with hour, minute and second marks: 1h 2' 5", 1' 0", 59".
QString FormatDuration(int64_t seconds);

} // namespace CdTexts
