/*
 * A spin box that edits a frequency either in hertz or as note, octave and cents. The value itself
 * stays in hertz: PitchOf and FrequencyOf convert to and from a pitch relative to the reference
 * pitch. The hertz format defers to the base class throughout. In the pitch format, UpdateEditMask
 * records what each edit section means, and TextToValue and StepSection rely on that record to
 * interpret a section index.
 */
#include "audio/widgets/frequency/frequency_spin_box.h"

#include "audio/values/reference_pitch.h"
#include "base/texts/frequency_texts.h"
#include "base/texts/number_format.h"

#include <QLineEdit>

#include <cmath>

namespace {

enum EPitchField : int { kNoteField = 0, kOctaveField = 1, kCentsField = 2 };

const char* const kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

int RoundHalfAway(double value)
{
    // Halves move away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    return int(value < 0 ? std::ceil(value - 0.5) : std::floor(value + 0.5));
}

/// A decimal integer with an optional sign; reading stops at the first other character.
int ReadInteger(QString text)
{
    // Spaces are unfilled positions of the edit mask and would otherwise end the number early.
    text.remove(' ');
    int i = 0;
    bool negative = false;
    if (i < text.length() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    // The limit stops further digits once the value reaches a million, so the result is at most
    // 9,999,999 and fits an int.
    for (; i < text.length() && text[i].isDigit() && value < 1'000'000; ++i)
        value = value * 10 + text[i].digitValue();
    return int(negative ? -value : value);
}

} // namespace

TFrequencySpinBox::TFrequencySpinBox(QWidget* parent) : TNumericSpinBox(parent)
{
    SetNumDecimals(0);
    m_format = k_hz;
    UpdateEditMask();
}

void TFrequencySpinBox::SetFormat(EFormat format)
{
    m_format = format;
    // The mask is rebuilt before the text is set, because the new text has to fit the sections of
    // the new format.
    UpdateEditMask();
    SetEditText(ValueToText(GetCurrentValue()));
}

// Rounds the distance from the reference to whole cents, then splits it into semitones and a
// deviation. The reference itself is note 9, A, in octave 3. A frequency or reference that is not
// positive counts as distance 0 and also gives that A, which keeps the logarithm defined.
TFrequencySpinBox::TPitch TFrequencySpinBox::PitchOf(double hertz, double referencePitch)
{
    const int cents = hertz > 0 && referencePitch > 0 ? RoundHalfAway(1200 * std::log2(hertz / referencePitch)) : 0;
    int semitones = RoundHalfAway(cents / 100.0);
    int deviation = cents - 100 * semitones;
    // Keeps the deviation within -49 to 50, the range StepSection uses too. A distance of 50 cents
    // rounds up to 1 semitone with -50 left, and is turned into 0 semitones and 50.
    if (deviation == -50) {
        deviation = 50;
        --semitones;
    }
    // Counts from the C below the reference, 9 semitones down, so that octaves change at C.
    const int aboveC = semitones + 9;
    TPitch pitch;
    // The second addition and remainder make the note non-negative. One semitone below that C
    // gives -1, hence note 11, B, and the floor below puts it in octave 2.
    pitch.note = ((aboveC % 12) + 12) % 12;
    pitch.octave = int(std::floor(aboveC / 12.0)) + 3;
    pitch.cents = deviation;
    return pitch;
}

double TFrequencySpinBox::FrequencyOf(const TPitch& pitch, double referencePitch)
{
    // The inverse of PitchOf: A in octave 3 with 0 cents gives 36 - 45 + 9 = 0, so the result is
    // the reference itself. Notes outside 0 to 11 also work, as they simply add semitones.
    return referencePitch * std::pow(2.0, (12.0 * pitch.octave - 45 + pitch.note + pitch.cents / 100.0) / 12.0);
}

void TFrequencySpinBox::UpdateEditMask()
{
    if (m_format == k_hz) {
        m_unitText = tr("Hz");
        TNumericSpinBox::UpdateEditMask();
        return;
    }
    m_unitText.clear();
    ClearEditMask();
    // Without focus, a focus-dependent display gets no sections at all, so the text is free of the
    // mask. ValueToText makes the same test, and the two must agree.
    if (hasFocus() || !focusDependentDisplay) {
        m_editMask += "AX";
        // Each kind is appended along with its piece of the mask, in the same order, because
        // sections are later matched to kinds by index.
        m_sectionKinds.push_back(kNoteField);
        AddMaskLiteral(" ");
        m_editMask += "#09";
        m_sectionKinds.push_back(kOctaveField);
        AddMaskLiteral(" / ");
        m_editMask += "#09";
        m_sectionKinds.push_back(kCentsField);
        AddMaskLiteral(" cents");
    }
    FinishEditMask();
}

QString TFrequencySpinBox::ValueToText(double value)
{
    if (m_format == k_hz)
        return TNumericSpinBox::ValueToText(value);
    const bool full = hasFocus() || !focusDependentDisplay;
    char16_t buffer[kFormattedTextSize];
    FrequencyToStringW(buffer, TimeFlags::kNoteName, TTimeContext(), full ? NumberFormat::kTrailingZeros : 0, value,
                       ReferencePitch());
    return QString::fromUtf16(buffer);
}

double TFrequencySpinBox::TextToValue()
{
    if (m_format == k_hz)
        return TNumericSpinBox::TextToValue();
    const QStringList texts = GetSectionTexts();
    TPitch pitch;
    // Bounded by both lists, so a section without a recorded kind is ignored.
    for (int i = 0; i < texts.size() && i < int(m_sectionKinds.size()); ++i) {
        switch (m_sectionKinds[size_t(i)]) {
        case kNoteField: {
            QString name = texts[i];
            // The note section is two characters wide, so a single-letter name comes with a blank
            // that would prevent a match.
            name.remove(' ');
            for (int note = 0; note < 12; ++note) {
                if (name.compare(QLatin1String(kNoteNames[note]), Qt::CaseInsensitive) == 0) {
                    pitch.note = note;
                    break;
                }
            }
            break;
        }
        case kOctaveField: pitch.octave = ReadInteger(texts[i]); break;
        case kCentsField: pitch.cents = ReadInteger(texts[i]); break;
        default: break;
        }
    }
    return FrequencyOf(pitch, ReferencePitch());
}

void TFrequencySpinBox::StepSection(int section, int steps)
{
    if (m_format == k_hz) {
        TNumericSpinBox::StepSection(section, steps);
        return;
    }
    // Also covers the unfocused display, where no kinds are recorded and there is nothing to step.
    if (section < 0 || section >= int(m_sectionKinds.size()))
        return;
    const double reference = ReferencePitch();
    TPitch pitch = PitchOf(GetCurrentValue(), reference);
    switch (m_sectionKinds[size_t(section)]) {
    case kNoteField: pitch.note += steps; break;
    case kOctaveField: pitch.octave += steps; break;
    case kCentsField:
        pitch.cents += steps;
        // Rolls over into the neighbouring note: one step up from A at 50 cents gives A# at -49,
        // which is just 1 cent higher.
        if (pitch.cents < -49) {
            pitch.cents = 50;
            --pitch.note;
        } else if (pitch.cents > 50) {
            pitch.cents = -49;
            ++pitch.note;
        }
        break;
    default: break;
    }
    // One wrap into the neighbouring octave, as the user sees the note roll over.
    if (pitch.note < 0) {
        pitch.note = 11;
        --pitch.octave;
    } else if (pitch.note > 11) {
        // Cents steps can end up here as well, which is why the wrap follows the switch: B at 50
        // cents stepped up becomes note 12, then C of the next octave.
        pitch.note = 0;
        ++pitch.octave;
    }
    ApplyValue(FrequencyOf(pitch, reference));
}
