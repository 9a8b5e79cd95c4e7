/*
 * Folds a two-channel wave into one by streaming the range through ProcessWaveInPasses with a
 * single callback that serves two passes. The first pass only tracks the largest absolute value of
 * the mix; its end turns that into a gain and asks for another pass, which writes the scaled mix
 * to a temporary file. The file is then opened with an explicit mono pattern and becomes the
 * content of a new document. One state object carries peak, gain, output file and frame count
 * through both passes.
 */
#include "wave/edit/merge_channels.h"

#include "audio/files/objects/audio_file.h"
#include "audio/files/opening/open_audio_file.h"
#include "base/core/exception.h"
#include "base/files/file.h"
#include "components/dsp/conversion/sample_conversion.h"
#include "components/dsp/conversion/sample_format.h"
#include "processing/passes/wave_passes.h"
#include "qtx/documents/doc_processing_ref.h"
#include "wave/document/wave.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

/// What both passes share: the first measures the peak of the mix, the second stores the mix at the gain.
struct TMixState {
    bool subtract = false;
    bool writing = false;
    double peak = 0.0;
    // Stays 1.0 unless the measured peak exceeds full scale, so a quiet mix is never raised.
    double gain = 1.0;
    std::unique_ptr<TFile> out;
    std::vector<double> mix;
    // Counts frames in the writing pass only. It later tells OpenAudioFile how long the raw data
    // is, and 0 means that nothing was stored.
    int64_t frames = 0;
};

int32_t MergeChannelsBlock(void* context, const TProcessInput& input, TProcessBlock&, EBlockCall call)
{
    auto& state = *static_cast<TMixState*>(context);
    if (call == EBlockCall::End) {
        if (state.writing)
            return kBlockDone;
        // Left 0.9 and right 0.8 add up to a peak of 1.7 and a gain of about 0.588, while a peak
        // of 0.5 keeps the gain at 1.0.
        if (state.peak > 1.0)
            state.gain = 1.0 / state.peak;
        // Must be set before the next pass starts, since this flag alone decides whether a block
        // is measured or stored.
        state.writing = true;
        return kBlockNextPass;
    }
    if (call != EBlockCall::Input || input.frames <= 0 || input.channelCount < 2)
        return kBlockContinue;
    const double* left = input.channels[0];
    const double* right = input.channels[1];
    const double sign = state.subtract ? -1.0 : 1.0;
    if (!state.writing) {
        for (int i = 0; i < input.frames; ++i)
            state.peak = std::max(state.peak, std::abs(left[i] + sign * right[i]));
        return kBlockContinue;
    }
    state.mix.resize(size_t(input.frames));
    for (int i = 0; i < input.frames; ++i)
        state.mix[size_t(i)] = (left[i] + sign * right[i]) * state.gain;
    state.out->Write(state.mix.data(), int64_t(input.frames) * int64_t(sizeof(double)));
    state.frames += input.frames;
    return kBlockContinue;
}

} // namespace

TRef<TWave> MergeChannels(QWidget* parent, TWave& wave, int64_t first, int64_t last, bool subtract)
{
    if (wave.GetChannelCount() != 2 || last < first)
        return {};
    const TDocProcessingRef hold(&wave);
    TSamplePattern pattern = wave.GetSamplePattern();
    // The mix is written as bare doubles, so the pattern must describe exactly that: 64-bit float
    // and one channel. The other values, such as the sample rate, come from the source.
    pattern.sampleFormat = TSampleFormat(kFormatFloat64);
    pattern.channels.AssignLayout(EChannelLayout::Mono);
    const TFileName path = GetTempName();
    TMixState state;
    state.subtract = subtract;
    try {
        state.out = std::make_unique<TFile>(path, kFileWrite | kFileCreate);
        const QString title = QCoreApplication::translate("Audio", "Merging Channels");
        const bool done = ProcessWaveInPasses(parent, wave, 0, MergeChannelsBlock, &state, EChannelMode::LeftRight,
                                              first, last, 3, &title, nullptr, nullptr);
        // Closing comes before the result is looked at, so a failed close reaches the handler
        // below, which removes the file.
        if (!state.out->Close())
            TException::Throw(QCoreApplication::translate("Audio", "The edited audio could not be written."));
        state.out.reset();
        if (!done || state.frames == 0) {
            TFile::Remove(path, false);
            return {};
        }
    } catch (...) {
        // The file object is released first, so that the file is closed by the time it is removed.
        state.out.reset();
        TFile::Remove(path, false);
        throw;
    }
    const std::shared_ptr<TAudioFile> file = OpenAudioFile(path, {.warn = true,
                                                                  .rawPattern = &pattern,
                                                                  .frameCount = state.frames,
                                                                  .openMode = kOpenTemporary,
                                                                  .keep = true,
                                                                  .useGivenPattern = true,
                                                                  .checkExchange = true});
    if (!file)
        TException::Throw(QCoreApplication::translate("Audio", "The edited audio could not be written."));
    // The mix is the content of a new untitled document; the temporary file goes with its last reader.
    const TRef<TWave> mix(new TWave(file, {}));
    return TWave::Create(*mix, QString(), false, {0, state.frames - 1, 1});
}
