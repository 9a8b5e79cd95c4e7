/*
 * Turns a frequency in hertz into text: the number with its unit, the nearest note with its
 * distance in cents, or the length of one period. The buffer and QString forms that take flags
 * share WriteFrequency, which tests hertz first, then note name, then the time modes. Notes are
 * measured from the caller's reference pitch, and periods depend on the sample rate in the time
 * context.
 */
#include "base/texts/frequency_texts.h"

#include "base/texts/formatted_text.h"

#include <QCoreApplication>

#include <cmath>

namespace {

constexpr int kSemitonesPerOctave = 12;
constexpr int kReferencePitchClass = 9; // A
constexpr int kReferenceOctave = 3;
constexpr double kLowestFrequency = 1e-6;

template <class Char>
void WriteNoteName(Char* buffer, TNumberFormat format, double hertz, double referencePitch)
{
    const double octaves = std::log2(hertz / referencePitch);
    // A frequency of zero or below has no finite logarithm; it is shown as the reference note,
    // since rounding such a result to an integer has no defined value.
    const int cents = std::isfinite(octaves) ? int(std::lround(1200 * octaves)) : 0;

    // Half-way between two notes counts as 50 cents above the lower one.
    const int semitones = int(std::ceil((cents - 50) / 100.0));
    // Stays between -49 and 50: 51 cents give ceil(0.01) = 1 semitone and -49, while -50 cents
    // give -1 semitone and +50.
    const int deviation = cents - 100 * semitones;
    const int aboveC = semitones + kReferencePitchClass;
    const bool compact = format & NumberFormat::kCompact;

    TFormattedText text;
    text.Append(PitchClassName(aboveC));
    text.Append(compact ? "" : " ");
    // The floor matters below C: 220 Hz against 440 is -12 semitones, so aboveC is -3 and the
    // octave 3 - 1 = 2. Integer division would leave it at 3.
    text.AppendInteger(kReferenceOctave + int(std::floor(double(aboveC) / kSemitonesPerOctave)));
    if (deviation != 0 || (format & NumberFormat::kTrailingZeros)) {
        text.Append(compact ? "" : " / ");
        text.AppendInteger(deviation, 0, NumberFormat::kPlusSign);
        text.Append(compact ? "" : " ");
        const QString word = QCoreApplication::translate("Music tone context", "cents");
        if constexpr (std::is_same_v<Char, char>)
            text.Append(word.toStdString());
        else
            text.AppendQString(word);
    }
    text.CopyTo(buffer);
}

template <class Char>
void WriteFrequency(Char* buffer, TTimeFlags kind, const TTimeContext& context, TNumberFormat format, double hertz,
                    double referencePitch)
{
    if (kind & TimeFlags::kHertz) {
        TFormattedText text;
        text.AppendDecimal(hertz, format);
        text.Append(" Hz");
        text.CopyTo(buffer);
    } else if (kind & TimeFlags::kNoteName) {
        WriteNoteName(buffer, format, hertz, referencePitch);
    } else if (kind & TimeFlags::kModeMask) {
        // One period in samples: 44100 / 441 is 100. The lower limit prevents a division by zero.
        TimeToString(buffer, kind, context, format, context.sampleRate / std::max(hertz, kLowestFrequency));
    } else {
        *buffer = 0;
    }
}

} // namespace

void FrequencyToStringA(char* buffer, TTimeFlags kind, const TTimeContext& context, TNumberFormat format, double hertz,
                        double referencePitch)
{
    WriteFrequency(buffer, kind, context, format, hertz, referencePitch);
}

void FrequencyToStringW(char16_t* buffer, TTimeFlags kind, const TTimeContext& context, TNumberFormat format,
                        double hertz, double referencePitch)
{
    WriteFrequency(buffer, kind, context, format, hertz, referencePitch);
}

QString FrequencyToQString(TTimeFlags kind, const TTimeContext& context, TNumberFormat format, double hertz,
                           double referencePitch)
{
    char16_t buffer[kFormattedTextSize];
    WriteFrequency(buffer, kind, context, format, hertz, referencePitch);
    return QString::fromUtf16(buffer);
}

QString FrequencyToQString(int hertz)
{
    return QString::number(hertz) + " Hz";
}

TWString HzToWString(int hertz)
{
    return FrequencyToQString(hertz);
}

const char* PitchClassName(int semitones)
{
    static constexpr const char* kNames[kSemitonesPerOctave] = {"C",  "C#", "D",  "D#", "E",  "F",
                                                                "F#", "G",  "G#", "A",  "A#", "B"};
    // The remainder of a negative number is negative in C++, hence the second step: -3 becomes 9,
    // "A".
    return kNames[(semitones % kSemitonesPerOctave + kSemitonesPerOctave) % kSemitonesPerOctave];
}
