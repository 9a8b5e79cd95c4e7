#pragma once

#include <QString>

struct TSamplePattern;

// Audio properties as the user reads them. Any thread.

/// "24 bit", "32 bit float". An unknown code counts as 16.
QString GetSampleDepthName(int depthCode);
/// "Stereo 24 bit", "6 ch 32 bit float", or with the short names "6 ch 32 bit F".
QString GetSampleFormatDescription(const TSamplePattern& pattern, bool shortFloatNames);
/// "Stereo, 16 bit, 44.1 kHz"
QString GetSamplePatternSummary(const TSamplePattern& pattern);
/// "44.1 kHz" or "44 100 Hz".
QString FormatSampleRate(const TSamplePattern& pattern, bool kilohertz);
QString FormatSampleRate(int sampleRate, bool kilohertz);

/// The name of an EWindowType value; empty for any other.
QString GetWindowFunctionName(unsigned id);

// The two precisions of processing. They are not translated.
inline constexpr QLatin1String kFloat32Label("32 bit float", 12);
inline constexpr QLatin1String kFloat64Label("64 bit float", 12);
inline constexpr QLatin1String kFloat64ShortLabel("64 F", 4);
