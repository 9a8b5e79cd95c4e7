#include "wave/edit/fades.h"

#include "base/settings/auto_setting.h"
#include "wave/document/wave.h"
#include "wave/edit/temporary_rewrite.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

EFadeShape gFadeIn = EFadeShape::Linear;
EFadeShape gFadeOut = EFadeShape::Linear;

class TAutoSetting_Fading final : public TAutoSetting {
public:
    TAutoSetting_Fading() : TAutoSetting(200, "Fading", ESettingKind::Chunk) {}

    void ReadFromStream(TTaggedInputStream& stream) override
    {
        int32_t fadeIn = int32_t(gFadeIn);
        int32_t fadeOut = int32_t(gFadeOut);
        stream.Field(fadeIn, "FadeIn");
        stream.Field(fadeOut, "FadeOut");
        gFadeIn = EFadeShape(fadeIn);
        gFadeOut = EFadeShape(fadeOut);
    }
    void WriteToStream(TTaggedOutputStream& stream) override
    {
        stream.WriteInt32(int32_t(gFadeIn), "FadeIn");
        stream.WriteInt32(int32_t(gFadeOut), "FadeOut");
    }
};

TAutoSetting_Fading gFadingSetting;

double RawGain(EFadeShape shape, double x)
{
    constexpr double kHalfPi = 1.5707963267948966;
    constexpr double kPi = 3.141592653589793;
    switch (shape) {
    case EFadeShape::Sinus: return std::sin(x * kHalfPi);
    case EFadeShape::SquareRoot: return std::sqrt(x);
    case EFadeShape::Sinusoid: return (std::sin(x * kPi - kHalfPi) + 1) * 0.5;
    case EFadeShape::Logarithmic: return std::log(1000 * x + 1) / 6.9087548;
    case EFadeShape::Exponential: return x * x;
    case EFadeShape::ExponentialPlus: return (std::exp(4.6051702 * x) - 1) / 99;
    default: return x;
    }
}

} // namespace

float FadeShapeGain(EFadeShape shape, double x)
{
    return std::clamp(float(RawGain(shape, x)), 0.0f, 1.0f);
}

QString FadeShapeName(EFadeShape shape)
{
    static const char* const names[] = {"Linear",      "Sinus (*)",   "Square-Root (*)", "Sinusoid",
                                        "Logarithmic", "Exponential", "Exponential+"};
    const int index = int(shape) >= 1 && int(shape) <= 6 ? int(shape) : 0;
    return QCoreApplication::translate("Audio", names[index]);
}

EFadeShape StoredFadeInShape()
{
    return gFadeIn;
}

EFadeShape StoredFadeOutShape()
{
    return gFadeOut;
}

void SetStoredFadeShapes(EFadeShape fadeIn, EFadeShape fadeOut)
{
    gFadeIn = fadeIn;
    gFadeOut = fadeOut;
}

bool FadeWaveRange(QWidget* parent, TWave& wave, bool fadeOut, int shape, int editMode, const TWaveCopyRange& range)
{
    Q_UNUSED(parent);
    // TODO(processing): fade the mid and side signals in the mid/side edit mode, once the runner writes results.
    Q_UNUSED(editMode);
    if (range.end < range.start)
        return false;
    const EFadeShape curve = shape < 0 ? (fadeOut ? gFadeOut : gFadeIn) : EFadeShape(shape);
    const int64_t length = range.end - range.start + 1;
    RewriteRange(wave, range, false, [&](float* const* columns, int channels, int frames, int64_t offset) {
        for (int i = 0; i < frames; ++i) {
            const double x = double(offset + i) / double(length);
            const float gain = FadeShapeGain(curve, fadeOut ? 1 - x : x);
            for (int c = 0; c < channels; ++c)
                columns[c][i] *= gain;
        }
    });
    return true;
}
