/*
 * Keeps the loudness reference level in an atomic, reads and writes it as a setting, and turns
 * loudness values into text. BextLoudnessText decodes a stored metadata field and passes a
 * loudness on to LoudnessValueText, which compares it with the current reference level if the mode
 * asks for that.
 */
#include "audio/values/loudness_texts.h"

#include "base/settings/auto_setting.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "base/texts/number_texts.h"

#include <atomic>
#include <cmath>
#include <limits>

namespace {

constexpr float kLargest = std::numeric_limits<float>::max();
constexpr int kBextVersionOffset = 346;

// Relaxed access is enough, since the level stands alone and no other data is published through
// it.
std::atomic<float> gLoudnessReference = -23.0f;

class TAutoSetting_LoudnessHelper final : public TAutoSetting {
public:
    TAutoSetting_LoudnessHelper() : TAutoSetting(200, "LoudnessHelper", ESettingKind::Chunk) {}

    void ReadFromStream(TTaggedInputStream& stream) override
    {
        SetLoudnessReference(stream.ReadFloat(GetLoudnessReference(), "ref"));
    }
    void WriteToStream(TTaggedOutputStream& stream) override { stream.WriteFloat(GetLoudnessReference(), "ref"); }
};

TAutoSetting_LoudnessHelper gLoudnessHelperSetting;

// Raises low values to -144 and turns 48 or more into the largest float, the value for which the
// overflow text appears. NaN fails both comparisons and passes through unchanged.
float Clamp(float value)
{
    if (value <= -144.0f)
        return -144.0f;
    return value >= 48.0f ? kLargest : value;
}

TNumberFormat ModeFlags(ELoudnessTextMode mode)
{
    return mode == ELoudnessTextMode::BareNumber ? NumberFormat::kNoUnit : NumberFormat::kPlusSign;
}

} // namespace

float GetLoudnessReference()
{
    return gLoudnessReference.load(std::memory_order_relaxed);
}

void SetLoudnessReference(float lufs)
{
    gLoudnessReference.store(lufs, std::memory_order_relaxed);
}

QString LoudnessValueText(int numberFlags, const char* overflow, ELoudnessTextMode mode, float lufs)
{
    const TNumberFormat flags = TNumberFormat(numberFlags) | ModeFlags(mode);
    const QString text = AudioLevelToQString(LevelKind::kDecibels | LevelKind::kUnitLufs,
                                             flags | NumberFormat::kTrailingZeros, overflow, Clamp(lufs));
    // An overflowing level gets no comparison, as its text holds no number.
    if (mode != ELoudnessTextMode::WithReference || text == QString::fromUtf8(overflow))
        return text;
    const float difference = Clamp(lufs - GetLoudnessReference());
    // Rounding to tenths comes before the tests for zero and sign. With the reference at -23, a
    // level of -23.04 differs by -0.04, which rounds to zero and reads as the reference instead of
    // as a signed zero.
    const float rounded = difference >= kLargest ? difference : float(std::round(double(difference) * 10.0) / 10.0);
    if (rounded == 0.0f)
        return text + " (as reference)";
    // The sign is put in by hand below, so the amount is formatted from the absolute value and
    // without the plus flag. A level of -20 against -23 gives "+" and 3.
    const QString amount =
        AudioLevelToQString(LevelKind::kDecibels | LevelKind::kUnitLu, flags & ~TNumberFormat(NumberFormat::kPlusSign),
                            overflow, std::fabs(rounded));
    return text + QString(" (reference %1 %2)").arg(rounded < 0 ? "-" : "+", amount);
}

QString BextLoudnessText(const QByteArray& bext, int16_t stored, EBextLoudnessKind kind, const char* overflow,
                         ELoudnessTextMode mode)
{
    // 0x7FFF marks a field that is not set. The payload must hold both version bytes, so it needs
    // at least 348 bytes.
    if (stored == 0x7FFF || bext.size() < kBextVersionOffset + 2)
        return {};
    // The low byte comes first: 02 00 gives 2. The casts keep bytes from 0x80 up from turning
    // negative.
    const int version = uint8_t(bext[kBextVersionOffset]) | uint8_t(bext[kBextVersionOffset + 1]) << 8;
    if (version < 2)
        return {};
    // A stored -2000 becomes -20.
    const float value = float(stored) * 0.01f;
    const TNumberFormat flags = ModeFlags(mode) | NumberFormat::kTrailingZeros | NumberFormat::Decimals(1);
    // Only a loudness is clamped and compared with the reference; a true peak or a range is
    // formatted directly.
    switch (kind) {
    case EBextLoudnessKind::TruePeak: return AudioLevelToQString(LevelKind::kDecibels, flags, overflow, value);
    case EBextLoudnessKind::LoudnessRange:
        return AudioLevelToQString(LevelKind::kDecibels | LevelKind::kUnitLu, flags, overflow, value);
    case EBextLoudnessKind::Loudness: return LoudnessValueText(1, overflow, mode, value);
    }
    return {};
}
