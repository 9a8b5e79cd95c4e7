#pragma once

#include "base/strings/tstring.h"

#include <vector>

/// The first match of a pattern in an 8-bit text, or the empty string. The pattern is interpreted as it stands.
///
/// An item is a byte, ".", a "[...]" class, or "/" with a class letter (d, l, s, w; capitals negate) or with a byte
/// that it escapes. It may be followed by "?", "*", "+" or the lazy "-". "(...)" captures, /1 to /9 refer back,
/// /bxy is a balanced pair, /f[...] the place where a class begins, and a final "$" the end of the text.
///
/// The captures are appended to `captures`; `endOffset` receives the offset behind the match, else 0. Any thread.
TAString FindBytePattern(const char* text, const char* pattern, std::vector<TAString>* captures = nullptr,
                         int* endOffset = nullptr);
