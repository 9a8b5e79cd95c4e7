/*
 * Computes fade curves and applies them to waves, for plain fades, crossfading pastes and menu
 * icons. FadeShapeGain is the one source of the curve, so the icons show what ProcessFadeBlock
 * does to the audio. FadeWaveRange sets up a context and has RewriteRange run the block function
 * over the range; CrossfadePaste builds on it, fading two waves and mixing them. The last chosen
 * shapes are kept in two globals, which the settings object loads and saves and FadeWaveRange
 * reads when given a negative shape.
 */
#include "wave/edit/fades.h"

#include "base/settings/auto_setting.h"
#include "processing/passes/process_blocks.h"
#include "qtx/documents/doc_processing_ref.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/edit/paste_into_wave.h"
#include "wave/edit/sample_edits.h"
#include "wave/edit/temporary_rewrite.h"
#include "wave/edit/wave_edit_support.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

EFadeShape gFadeIn = EFadeShape::Linear;
EFadeShape gFadeOut = EFadeShape::Linear;

class TAutoSetting_Fading final : public TAutoSetting {
public:
    TAutoSetting_Fading() : TAutoSetting(200, "Fading", ESettingKind::Chunk) {}

    void ReadFromStream(TTaggedInputStream& stream) override
    {
        // The locals start from the current shapes, so a field that the stream leaves untouched
        // keeps its value. A number outside the table is kept as it is and later acts as linear.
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

// Each curve rises from 0 at x = 0 to 1, or within rounding of it, at x = 1. Halfway, the sinus
// and square root give about 0.71, the sinusoid 0.5, the logarithmic about 0.90, the exponential
// 0.25 and the exponential plus about 0.09. The divisors 6.9087548 and 99 scale the last two
// formulas to end at 1, being ln(1001) and 100 - 1.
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
    // The names are indexed by the enum value, so their order has to match it. Anything outside
    // 1..6 falls back to index 0, linear.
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

const QVector<int32_t>& FadeShapeList()
{
    static const QVector<int32_t> list = {0, 1, 2, 3, 4, 5, 6};
    return list;
}

int32_t ProcessFadeBlock(void* context, const TProcessInput& input, TProcessBlock& output, EBlockCall call)
{
    // A fade holds no audio back between blocks, so there is nothing left to deliver at the end.
    if (call == EBlockCall::End)
        return kBlockDone;
    if (input.frames <= 0)
        return kBlockTake;
    auto& fade = *static_cast<TFadeProcessContext*>(context);
    // The output is resized only when the channel count changes or the block does not fit; a
    // shorter block reuses the larger buffers, and output.frames tells how much of them is valid.
    if (output.channelCount != input.channelCount || input.frames > output.buffers.FrameCount()) {
        output.buffers.SetSize(input.channelCount, input.frames);
        output.channelCount = input.channelCount;
        output.capacity = input.frames;
    }
    for (int k = 0; k < input.frames; ++k) {
        // The position carries over from earlier blocks, so the curve does not depend on how the
        // range is split. With length 4, a fade-in sees x = 0, 0.25, 0.5, 0.75 and never quite
        // reaches 1; a fade-out sees 1, 0.75, 0.5, 0.25 and never quite reaches 0.
        const double x = double(fade.position + k) / double(fade.length);
        const double gain = FadeShapeGain(fade.shape, fade.fadeOut ? 1 - x : x);
        for (int c = 0; c < input.channelCount; ++c)
            output.Channels()[c][k] = gain * input.channels[c][k];
    }
    output.frames = input.frames;
    fade.position += input.frames;
    return kBlockTake;
}

bool FadeWaveRange(QWidget* parent, TWave& wave, bool fadeOut, int shape, int editMode, const TWaveCopyRange& range)
{
    Q_UNUSED(parent);
    // TODO(processing): fade the mid and side signals in the mid/side edit mode, once the runner writes results.
    Q_UNUSED(editMode);
    if (range.end < range.start)
        return false;
    const uint64_t file = wave.GetSamplePattern().channels.mask;
    // Zero and all bits set both mean every channel of the file. Other masks are cut down to
    // channels that exist: 0b101 on a stereo file leaves 0b01.
    const uint64_t channels = range.channels == 0 || range.channels == ~uint64_t(0) ? file : range.channels & file;
    // The range is inclusive, so 100..199 makes a length of 100. A fresh context for each call
    // starts the curve at position 0.
    TFadeProcessContext context{range.end - range.start + 1, 0,
                                shape < 0 ? (fadeOut ? gFadeOut : gFadeIn) : EFadeShape(shape), fadeOut ? 1 : 0};
    RewriteRange(wave, {range.start, range.end, channels}, false, BlockFunctionRule(ProcessFadeBlock, &context));
    return true;
}

void CrossfadePaste(QWidget* parent, TWave& wave, int shape, TWave& source, int64_t sourceStart, int64_t sourceEnd,
                    int64_t selectionStart, int64_t selectionEnd, uint64_t channels, int editMode)
{
    const TDocProcessingRef hold(&wave);
    TScopedWaveTransaction transaction(wave, kAudioCrossFadedKind);
    if (editMode == 1 && std::popcount(channels) == 1) {
        TWave::ShowMidSideSingleChannelRefusal();
        return;
    }
    if (selectionEnd == selectionStart)
        return;
    // For a selection of 1000..1499 and source frames 0..1999, the overlap is 500: these frames
    // are crossfaded at 1000, and source frames 500..1999 are then inserted at 1500.
    const int64_t overlap = selectionEnd - selectionStart + 1;
    try {
        // The fade-in is applied to a copy, so the source wave keeps its audio. The copy starts at
        // frame 0, which is why its ranges below do not use sourceStart.
        const TRef<TWave> copy =
            TWave::Create(source, QString(), std::popcount(channels) == 2, {sourceStart, sourceEnd, 0});
        const uint64_t copyChannels = copy->GetEffectiveChannelMask();
        if (FadeWaveRange(parent, wave, true, shape, 0, {selectionStart, selectionEnd, channels}) &&
            FadeWaveRange(parent, *copy, false, shape, 0, {0, overlap - 1, copyChannels})) {
            // Both sides are already faded, so they are summed at gain 1. This has to come after
            // the two fades, or the fade-out would also act on the mixed-in audio.
            MixIntoWave(parent, wave, selectionStart, channels, copy->VersionControl().CurrentHandle(), false, 1.0f,
                        1.0f, 0, overlap - 1, copyChannels);
            // False when the source is exactly as long as the selection: with frames 0..499 and an
            // overlap of 500, 500 <= 499 fails and nothing is inserted.
            if (sourceStart + overlap <= sourceEnd)
                PasteIntoWave(wave, 0, source, selectionEnd + 1, channels, false,
                              {sourceStart + overlap, sourceEnd, copyChannels});
        }
    } catch (...) {
        PadChannelsWithSilence(wave);
        transaction.Abandon();
        throw;
    }
    PadChannelsWithSilence(wave);
}

QPixmap PaintFadeShapeIcon(const QString& name, int size)
{
    static const QHash<QString, EFadeShape> keys = {
        {"linear", EFadeShape::Linear},
        {"sinus", EFadeShape::Sinus},
        {"square_root", EFadeShape::SquareRoot},
        {"sinusoid", EFadeShape::Sinusoid},
        {"log", EFadeShape::Logarithmic},
        {"exp", EFadeShape::Exponential},
        {"exp_plus", EFadeShape::ExponentialPlus},
    };
    const bool fadeIn = name.startsWith("@fade_in_");
    // The prefixes are 9 and 10 characters long. "@fade_out_log_ep" leaves "log_ep", and the loop
    // below cuts one suffix to give "log". An unknown key draws the linear curve.
    QString key = name.mid(fadeIn ? 9 : 10);
    // TODO(audio): draw the equal-power, equal-gain and mean compensated curves, once the shared fade curves exist.
    for (const char* suffix : {"_ep", "_ea", "_mid"}) {
        if (key.endsWith(suffix)) {
            key.chop(int(strlen(suffix)));
            break;
        }
    }
    const EFadeShape shape = keys.value(key, EFadeShape::Linear);
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPen pen(Qt::black, size * 0.01 + 1.1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Four steps per pixel with a margin of 2 pixels on each side: size 20 gives 64 steps, from x
    // = 2 to x = 18. Sizes up to 4 give no steps, and the loop condition then leaves the icon
    // empty.
    const int steps = 4 * size - 16;
    const float height = float(size - 4);
    const float bottom = float(size - 2);
    QPointF previous;
    for (int j = 0; j <= steps && steps > 0; ++j) {
        const double t = fadeIn ? double(j) / steps : 1 - double(j) / steps;
        // Vertical coordinates grow downwards, so the gain is subtracted from the bottom: at size
        // 20, gain 0 is at 18 and gain 1 at 2.
        const QPointF point(j * 0.25 + 2, bottom - FadeShapeGain(shape, t) * height);
        if (j > 0)
            painter.drawLine(previous, point);
        previous = point;
    }
    return pixmap;
}
