#pragma once

#include "base/strings/tstring.h"
#include "base/texts/time_texts.h"

// Frequencies as the user sees them. Any thread. Buffers hold kFormattedTextSize characters.

/// A frequency as "440 Hz" (TimeFlags::kHertz), as "A 3 / +20 cents" (kNoteName) or as the time of one period.
/// `referencePitch` is the frequency of A3.
void FrequencyToStringA(char* buffer, TTimeFlags kind, const TTimeContext& context, TNumberFormat format, double hertz,
                        double referencePitch);
void FrequencyToStringW(char16_t* buffer, TTimeFlags kind, const TTimeContext& context, TNumberFormat format,
                        double hertz, double referencePitch);
QString FrequencyToQString(TTimeFlags kind, const TTimeContext& context, TNumberFormat format, double hertz,
                           double referencePitch);

/// "44100 Hz".
QString FrequencyToQString(int hertz);
TWString HzToWString(int hertz);

/// "C", "C#" ... "B" for any number of semitones above or below a C.
const char* PitchClassName(int semitones);
