/*
 * Converts levels between linear factors and decibels, scales the samples of a wave range and
 * reports peak levels. A gain preset is loaded by ApplyGainPreset, passed to ApplyGainToWave,
 * which opens the transaction, and carried out by GainWaveRange, which rewrites the range block by
 * block. A failure during the rewrite abandons the transaction and travels up as an exception,
 * which ApplyGainPreset shows to the user if it is a TException.
 */
#include "processing/level/gain.h"

#include "base/core/exception.h"
#include "processing/passes/process_blocks.h"
#include "qtx/application/application.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/dialogs/progress/scoped_progress_bar.h"
#include "qtx/documents/doc_processing_ref.h"
#include "qtx/documents/document.h"
#include "qtx/presets/preset_commands.h"
#include "qtx/presets/preset_load.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/edit/find_peaks.h"
#include "wave/edit/temporary_rewrite.h"

#include <QCoreApplication>

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// This is 20 / ln(10), and the next constant is its reciprocal, so natural log and exp can serve
// for decibels: ln(2) * 8.6859 is about 6.02 dB. Change them only together.
constexpr double kDbPerNeper = 8.685889638065035;
constexpr double kNeperPerDb = 0.11512925464970229;

const TAutoSetting_AutoRegisterPreset<TGainConfig> gGainRegistration("AutoRegisterPresetActGainTGainConfig", "ActGain",
                                                                     "ActExplicitGain");

void WarnUser(const TException& exception)
{
    // Without an application object the exception is dropped silently.
    if (TApplication* application = TApplication::GetInstance())
        application->WarnUser(exception);
}

/// Scales the mid or the side signal of a stereo pair: the block holds left and right.
void ScaleMidOrSide(float* const* columns, int frames, bool side, float factor)
{
    // Works in place, so mid and difference are both taken before either column is written. With
    // left 0.8 and right 0.4, mid is 0.6 and difference 0.2; a side factor of 0 leaves 0.6 in both
    // columns.
    for (int i = 0; i < frames; ++i) {
        const float mid = (columns[0][i] + columns[1][i]) * 0.5f;
        const float difference = (columns[0][i] - columns[1][i]) * 0.5f;
        const float newMid = side ? mid : mid * factor;
        const float newSide = side ? difference * factor : difference;
        columns[0][i] = newMid + newSide;
        columns[1][i] = newMid - newSide;
    }
}

} // namespace

// A factor of 1 gives exactly 0 dB. Zero, negative and tiny factors give the floor without
// reaching the logarithm, and 0.5 gives about -6.02.
double GainFactorToDb(double factor)
{
    if (factor == 1.0)
        return 0.0;
    if (factor < 1e-50)
        return kGainFloorDb;
    return std::max(kGainFloorDb, std::log(factor) * kDbPerNeper);
}

// Inverse of GainFactorToDb. The floor and anything below it become exactly 0, so a factor of zero
// survives the round trip as true silence.
float GainDbToFactor(double db)
{
    if (db == 0.0)
        return 1.0f;
    if (db <= kGainFloorDb)
        return 0.0f;
    return float(std::exp(db * kNeperPerDb));
}

int32_t GainBlock(void* context, const TProcessInput& input, TProcessBlock& output, EBlockCall call)
{
    if (call == EBlockCall::End)
        return kBlockDone;
    if (input.frames <= 0)
        return kBlockContinue;
    // The context must point to a float; the cast would not notice a double.
    const float factor = *static_cast<const float*>(context);
    for (int c = 0; c < input.channelCount; ++c) {
        const double* in = input.channels[c];
        double* out = output.Channels()[c];
        // Input and output may be the same buffer. A factor of 1 then needs no work, and otherwise
        // only a copy.
        if (factor != 1.0f)
            std::transform(in, in + input.frames, out, [factor](double value) { return value * factor; });
        else if (in != out)
            std::copy(in, in + input.frames, out);
    }
    output.frames = input.frames;
    return kBlockTake;
}

void GainWaveRange(QWidget* parent, TWave& wave, int channelMode, float factor, const TWaveCopyRange& range)
{
    const uint64_t file = wave.GetSamplePattern().channels.mask;
    // A channel set of 0 or of all ones means every channel of the file; other sets are cut to the
    // channels that exist. A stereo file has mask 3, so a request for 6 leaves 2.
    const uint64_t mask = range.channels == 0 || range.channels == ~uint64_t(0) ? file : file & range.channels;
    // Both ends belong to the range, so equal start and end still mean one frame, as the + 1 below
    // counts it.
    if (range.end < range.start || mask == 0)
        return;
    const TScopedProgressBar progress(parent, range.end - range.start + 1,
                                      factor == 0.0f ? QCoreApplication::translate("TWave", "Silence")
                                                     : QCoreApplication::translate("TWave", "Change gain"));
    // In this mode bit 0 selects mid and bit 1 side. With both selected the plain path serves,
    // since scaling mid and side alike equals scaling left and right.
    if (channelMode == 1 && wave.GetChannelCount() == 2 && std::has_single_bit(mask & 3)) {
        const bool side = (mask & 3) == 2;
        // Takes both channels (mask 3) whichever signal was chosen, because a change to mid or
        // side alters left and right.
        RewriteRange(wave, {range.start, range.end, 3}, false,
                     [side, factor](float* const* columns, int, int frames, int64_t offset) {
                         ReportProgress(offset);
                         ScaleMidOrSide(columns, frames, side, factor);
                     });
        return;
    }
    // The rule keeps the address of this local, so it must not be used after this function
    // returns.
    float context = factor;
    const TSampleRule gain = BlockFunctionRule(GainBlock, &context);
    RewriteRange(wave, {range.start, range.end, mask}, false,
                 [&gain](float* const* columns, int channels, int frames, int64_t offset) {
                     ReportProgress(offset);
                     gain(columns, channels, frames, offset);
                 });
}

void ApplyGainToWave(QWidget* parent, TWave& wave, int channelMode, double factor)
{
    if (wave.CheckNotBeingProcessed(true, TDocument::kOperationModify))
        return;
    // Declared before the transaction and so destroyed after it: the wave is still held while the
    // transaction closes.
    const TDocProcessingRef hold(&wave);
    TScopedWaveTransaction transaction(wave, kLevelChangedKind);
    try {
        GainWaveRange(parent, wave, channelMode, float(factor), wave.GetRangeToProcess());
    } catch (...) {
        // Catches every exception type, so no failure leaves a partly scaled range to be
        // committed; the caller still receives the exception.
        transaction.Abandon();
        throw;
    }
}

void ApplyGainPreset(QWidget* parent, TWave* wave, const QString& presetPath, int channelMode)
{
    TGainConfig config;
    // The preset is read even when there is no wave; either failure ends the call without a
    // change.
    if (!config.OpenFile(presetPath, kLoadByUser | kLoadByCommand, true) || !wave)
        return;
    try {
        ApplyGainToWave(parent, *wave, channelMode, config.gain);
    } catch (const TException& exception) {
        WarnUser(exception);
    }
}

QString AudioLevelToString(double linear)
{
    // The limit is 2^-23, about -138.5 dB. Zero and negative values also end here, before the
    // logarithm.
    if (linear <= std::ldexp(1.0, -23))
        return QStringLiteral("-oo dB");
    QString text = QString::number(20.0 * std::log10(linear), 'f', 3);
    // The text has three decimals, so the point stops the trimming before it reaches whole digits:
    // "-20.000" becomes "-20." and then "-20".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // A level just under 1, such as 0.99999, rounds to "-0.000" and is trimmed to "-0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text + QStringLiteral(" dB");
}

void ShowPeakLevel(QWidget* parent, TWave& wave, int kind, int channelMode)
{
    try {
        const std::vector<double> peaks = FindPeaks(parent, wave, kind, channelMode, wave.GetRangeToProcess());
        // No peaks means no message, and max_element below needs at least one entry to point to.
        if (peaks.empty())
            return;
        const double peak = *std::max_element(peaks.begin(), peaks.end());
        ShowInformationMessage(
            QCoreApplication::translate("Audio", "The peak value is %1").arg(AudioLevelToString(peak)), {}, parent);
    } catch (const TException& exception) {
        WarnUser(exception);
    }
}
