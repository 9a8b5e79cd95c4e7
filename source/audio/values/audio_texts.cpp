#include "audio/values/audio_texts.h"

#include "audio/values/audio_context.h"
#include "audio/values/sample_pattern.h"
#include "base/texts/number_texts.h"
#include "components/dsp/transforms/analysis_window.h"

#include <span>

namespace {

struct TDepthTexts {
    int depthCode;
    const char* bare;
    const char* mono;
    const char* stereo;
};

// The first row also serves every unknown depth.
constexpr TDepthTexts kDepthTexts[] = {
    {16, QT_TRANSLATE_NOOP("Audio", "16 bit"), QT_TRANSLATE_NOOP("Audio", "Mono 16 bit"),
     QT_TRANSLATE_NOOP("Audio", "Stereo 16 bit")},
    {8, QT_TRANSLATE_NOOP("Audio", "8 bit"), QT_TRANSLATE_NOOP("Audio", "Mono 8 bit"),
     QT_TRANSLATE_NOOP("Audio", "Stereo 8 bit")},
    {20, QT_TRANSLATE_NOOP("Audio", "20 bit"), QT_TRANSLATE_NOOP("Audio", "Mono 20 bit"),
     QT_TRANSLATE_NOOP("Audio", "Stereo 20 bit")},
    {24, QT_TRANSLATE_NOOP("Audio", "24 bit"), QT_TRANSLATE_NOOP("Audio", "Mono 24 bit"),
     QT_TRANSLATE_NOOP("Audio", "Stereo 24 bit")},
    {32, QT_TRANSLATE_NOOP("Audio", "32 bit"), QT_TRANSLATE_NOOP("Audio", "Mono 32 bit"),
     QT_TRANSLATE_NOOP("Audio", "Stereo 32 bit")},
    {-32, QT_TRANSLATE_NOOP("Audio", "32 bit float"), QT_TRANSLATE_NOOP("Audio", "Mono 32 bit float"),
     QT_TRANSLATE_NOOP("Audio", "Stereo 32 bit float")},
    {-64, QT_TRANSLATE_NOOP("Audio", "64 bit float"), QT_TRANSLATE_NOOP("Audio", "Mono 64 bit float"),
     QT_TRANSLATE_NOOP("Audio", "Stereo 64 bit float")},
};

constexpr TDepthTexts kShortFloatTexts[] = {
    {-32, QT_TRANSLATE_NOOP("Audio", "32 bit F"), QT_TRANSLATE_NOOP("Audio", "Mono 32 bit F"),
     QT_TRANSLATE_NOOP("Audio", "Stereo 32 bit F")},
    {-64, QT_TRANSLATE_NOOP("Audio", "64 bit F"), QT_TRANSLATE_NOOP("Audio", "Mono 64 bit F"),
     QT_TRANSLATE_NOOP("Audio", "Stereo 64 bit F")},
};

const TDepthTexts& TextsOfDepth(int depthCode, bool shortFloatNames)
{
    const bool useShort = shortFloatNames && depthCode < 0;
    for (const TDepthTexts& texts : useShort ? std::span<const TDepthTexts>(kShortFloatTexts) : kDepthTexts) {
        if (texts.depthCode == depthCode)
            return texts;
    }
    return kDepthTexts[0];
}

/// Only at 32 bits does the float flag make a difference.
int ShownDepth(const TSamplePattern& pattern)
{
    const int size = pattern.sampleFormat.size;
    return size == 64 ? -64 : size == 32 ? pattern.DepthCode() : size;
}

} // namespace

QString GetSampleDepthName(int depthCode)
{
    return Audio::tr(TextsOfDepth(depthCode, false).bare);
}

QString GetSampleFormatDescription(const TSamplePattern& pattern, bool shortFloatNames)
{
    const TDepthTexts& texts = TextsOfDepth(ShownDepth(pattern), shortFloatNames);
    if (pattern.channels.count == 2)
        return Audio::tr(texts.stereo);
    if (pattern.channels.count != 1)
        return Audio::tr("%1 ch").arg(pattern.channels.count) + ' ' + Audio::tr(texts.bare);

    switch (pattern.sampleFormat.format) {
    case kFormatALaw: return Audio::tr("alaw");
    case kFormatMuLaw: return Audio::tr("ulaw");
    default: return Audio::tr(texts.mono);
    }
}

QString GetSamplePatternSummary(const TSamplePattern& pattern)
{
    const QString channels = pattern.channels.count == 1    ? Audio::tr("Mono")
                             : pattern.channels.interleaved ? Audio::tr("Stereo")
                                                            : Audio::tr("Dual Mono");
    return channels + ", " + GetSampleDepthName(ShownDepth(pattern)) + ", " + FormatSampleRate(pattern, true);
}

QString FormatSampleRate(const TSamplePattern& pattern, bool kilohertz)
{
    return FormatSampleRate(pattern.sampleRate, kilohertz);
}

QString FormatSampleRate(int sampleRate, bool kilohertz)
{
    if (kilohertz)
        return DoubleToQString(NumberFormat::Decimals(3), sampleRate / 1000.0) + " kHz";
    return IntToQString(sampleRate, 0, NumberFormat::kGroupDigits) + " Hz";
}

QString GetWindowFunctionName(unsigned id)
{
    switch (EWindowType(id)) {
    case EWindowType::Rectangular: return Audio::tr("Rectangular");
    case EWindowType::Triangle: return Audio::tr("Triangle");
    case EWindowType::Hamming: return "Hamming";
    case EWindowType::Hann: return "Hann";
    case EWindowType::Blackman: return "Blackman";
    case EWindowType::BlackmanHarris: return "Blackman-Harris";
    case EWindowType::Welch: return "Welch";
    case EWindowType::Gaussian5: return "Gaussian 5";
    case EWindowType::Kaiser5: return "Kaiser 5";
    case EWindowType::Sine: return Audio::tr("Sine");
    case EWindowType::SineCubed: return Audio::tr("Sine Cubed");
    case EWindowType::Parzen: return "Parzen";
    case EWindowType::FlatTopped: return "Flat Topped";
    case EWindowType::Rosenfeld: return "Rosenfeld";
    case EWindowType::Sine4th: return Audio::tr("Sine 4th");
    case EWindowType::SineSquared: return Audio::tr("Sine Squared");
    case EWindowType::BlackmanHarris7th: return "Blackman-Harris 7th";
    case EWindowType::BlackmanHarris9th: return "Blackman-Harris 9th";
    case EWindowType::Gaussian4: return "Gaussian 4";
    case EWindowType::Gaussian6: return "Gaussian 6";
    case EWindowType::Kaiser2: return "Kaiser 2";
    case EWindowType::Kaiser3_5: return "Kaiser 3.5";
    case EWindowType::BlackmanHarrisSquared: return "Blackman-Harris (squared)";
    }
    return {};
}
