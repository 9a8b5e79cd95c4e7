#pragma once

#include "base/texts/number_format.h"
#include "base/texts/time_context.h"
#include "base/texts/time_format.h"

#include <QString>

// Times as the user sees them. Any thread. Buffers hold kFormattedTextSize characters.

/// A position or length in samples as a clock time, a timecode, a sample count or bars and beats. Does not allocate.
/// `Char` is char (Latin-1, for the micro sign) or char16_t.
template <class Char>
void TimeToString(Char* buffer, TTimeFlags flags, const TTimeContext& context, TNumberFormat format, double samples);
QString TimeToQString(TTimeFlags flags, const TTimeContext& context, TNumberFormat format, double samples);

struct TFrameRates {
    double exact = 25;
    double nominal = 25; ///< Frames per timecode second.
};

/// The rates at which a timecode with these flags counts.
TFrameRates TimecodeFrameRates(TTimeFlags flags, const TTimeContext& context);
