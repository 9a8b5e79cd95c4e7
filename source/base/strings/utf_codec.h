#pragma once

enum class EUtfResult { Ok = 0, SourceTruncated = 1, TargetFull = 2, SourceIllegal = 3 };

// The ends are exclusive and no terminator is written. With a count nothing is written at all: it receives the number
// of output units needed for what was read. Neither routine allocates, throws or interprets a byte-order mark.

/// Ill-formed UTF-8 is illegal whether lenient or not.
EUtfResult ConvertUtf8ToUtf16(const char* source, const char* sourceEnd, char16_t* target, char16_t* targetEnd,
                              bool lenient, int* count = nullptr);

/// When lenient, a lone surrogate is encoded as three bytes, unless it is a high one that ends the source.
EUtfResult ConvertUtf16ToUtf8(const char16_t* source, const char16_t* sourceEnd, char* target, char* targetEnd,
                              bool lenient, int* count = nullptr);
