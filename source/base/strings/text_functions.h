#pragma once

#include "base/strings/tstring.h"

#include <span>

// Functions on zero-terminated texts. The A forms take 8-bit text, the W forms UTF-16.

/// The first occurrence without regard to case, or null. An empty pattern is found at the start.
const char* StrFindNoCaseA(const char* text, const char* pattern);
const char16_t* StrFindNoCaseW(const char16_t* text, const char16_t* pattern);

bool TextEqualsW(TWTextArg a, TWTextArg b, bool caseSensitive);

/// A negative length means up to the terminator.
ECaseStyle GetCaseStyleA(const char* text, int length = -1);
ECaseStyle GetCaseStyleW(const char16_t* text, int length = -1);

/// Reads blanks, a sign and decimal digits; 0 without digits. The value wraps on overflow.
int64_t ParseDecimalW(TWTextArg text);

/// strtol for UTF-16 text, saturating at 32 bits. The end pointer is optional.
int32_t StrToLongW(const char16_t* text, const char16_t** end, int base);

/// printf with "." as decimal separator, cut to fit the buffer. Returns the number of characters written.
[[gnu::format(printf, 2, 3)]] int FormatToBuffer(std::span<char> buffer, const char* format, ...);

/// vsnprintf in the "C" locale, whatever the locale of the process.
[[gnu::format(printf, 2, 0)]] int FormatInCLocale(std::span<char> buffer, const char* format, va_list arguments);
