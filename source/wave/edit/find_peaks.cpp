/*
 * Measures the highest absolute level of each chosen channel in one pass over a range, either from
 * the samples themselves or with a true-peak meter. FindPeaks prepares a TPeakMeasure and hands it
 * to ProcessWaveInPasses, which calls FindPeaksBlock for the audio and at the end. The results
 * build up in that shared measure and are returned only if the pass completes.
 */
#include "wave/edit/find_peaks.h"

#include "components/dsp/meters/true_peak.h"
#include "processing/passes/wave_passes.h"
#include "qtx/documents/doc_processing_ref.h"
#include "wave/document/wave.h"

#include <QCoreApplication>

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>

namespace {

struct TPeakMeasure {
    // One linear level per measured channel, starting at 0, so silence yields 0.
    std::vector<double> values;
    // Set only for true peaks; its presence is what selects the method in FindPeaksBlock.
    std::unique_ptr<Quillmark::DSP::TruePeak> meter;
};

int32_t FindPeaksBlock(void* context, const TProcessInput& input, TProcessBlock&, EBlockCall call)
{
    auto& measure = *static_cast<TPeakMeasure*>(context);
    if (call == EBlockCall::End) {
        // The meter keeps its own maxima across blocks, so they are fetched once, after the last
        // block has gone in.
        if (measure.meter && measure.meter->getChannelCount() > 0)
            for (size_t c = 0; c < measure.values.size(); ++c)
                measure.values[c] = measure.meter->channelMaximum(int(c));
        return kBlockDone;
    }
    if (call != EBlockCall::Input || input.frames <= 0)
        return kBlockContinue;
    if (measure.meter) {
        measure.meter->measure(input.channels, input.frames);
        return kBlockContinue;
    }
    const int channels = std::min<int>(input.channelCount, int(measure.values.size()));
    for (int c = 0; c < channels; ++c) {
        double peak = 0.0;
        const double* samples = input.channels[c];
        for (int i = 0; i < input.frames; ++i)
            peak = std::max(peak, std::abs(samples[i]));
        // Combined with the result of earlier blocks: a block with -0.8 and 0.5 gives 0.8, and a
        // later one peaking at 0.6 leaves it there.
        measure.values[size_t(c)] = std::max(measure.values[size_t(c)], peak);
    }
    return kBlockContinue;
}

} // namespace

std::vector<double> FindPeaks(QWidget* dialog, TWave& wave, int32_t kind, int32_t editMode, const TWaveCopyRange& range)
{
    // The number of set bits sizes the result, so mask 0b101 gives two values and not three.
    const int count = std::popcount(range.channels);
    if (count == 0)
        return {};
    const TDocProcessingRef hold(&wave);
    // TODO(audio): answer a whole-file sample-peak request on unedited channels from the peak values that the audio
    // files keep, once they keep them.
    TPeakMeasure measure;
    measure.values.assign(size_t(count), 0.0);
    if (kind == kTruePeak) {
        measure.meter =
            std::make_unique<Quillmark::DSP::TruePeak>(wave.GetSamplePattern().sampleRate, kProcessBlockFrames, count);
        measure.meter->setChannelCount(count, count);
    }
    const QString title = QCoreApplication::translate("Audio", "Finding peaks");
    const bool done = ProcessWaveInPasses(dialog, wave, 0, FindPeaksBlock, &measure,
                                          editMode == 1 ? EChannelMode::MidSide : EChannelMode::LeftRight, range.start,
                                          range.end, range.channels, &title, nullptr, nullptr);
    // An empty result means that no channel was asked for or the pass did not finish, which
    // callers can tell from silence, where the values are zeros.
    return done ? measure.values : std::vector<double>();
}
