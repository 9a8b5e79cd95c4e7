/*
 * Times the measuring of loudness and true peak on ten minutes of noise against the ebur128 filter
 * of ffmpeg. The noise is a raw file of 16-bit samples without a header, so both sides are told
 * its rate and channels. MeasureFile reads it in blocks, converts them to double and passes each
 * block to both meters.
 */
#include "benchmark.h"

#include "base/core/exception.h"
#include "components/dsp/conversion/sample_conversion.h"
#include "components/dsp/conversion/sample_format.h"
#include "components/dsp/meters/loudness.h"
#include "components/dsp/meters/meter_runner.h"
#include "components/dsp/meters/true_peak.h"

#include <QFile>

using namespace Quillmark::DSP;

namespace {

constexpr int kRate = 48000;
constexpr int kChannels = 2;
constexpr int kBlockFrames = 4096;

/// Reads and converts the file too, as the peer has to.
void MeasureFile(const QString& path)
{
    Loudness loudness(kRate, kBlockFrames, kChannels);
    TruePeak truePeak(kRate, kBlockFrames, kChannels);
    loudness.create();
    truePeak.create();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        TException::Throw(file.errorString());
    const int frameBytes = kChannels * BytesPerSample(kFormatInt16);
    std::vector<char> bytes(kBlockFrames * frameBytes);
    TChannelBuffers<double> block(kChannels, kBlockFrames);
    // A full read is 4096 frames of 4 bytes. The division drops an incomplete last frame, and
    // gives 0 both at the end of the file and for the -1 of a read error, which ends the loop.
    for (int frames; (frames = int(file.read(bytes.data(), bytes.size()) / frameBytes)) > 0;) {
        ReadAudioSamples(bytes.data(), 0, kChannels, kAllChannels, frames, block.Channels(), 0, kAllChannels,
                         kFormatInt16);
        processInBlocks(nullptr, &loudness, &truePeak, block.Channels(), kChannels, frames);
    }
    // Reading the results guards against a fast time for work that measured nothing.
    if (loudness.integrated == kNoLoudness || truePeak.overallMaximum() == 0)
        TException::Throw("nothing was measured");
}

TComparison CompareLoudness(const QString& folder)
{
    const QString path = folder + "/noise.s16";
    const QString rate = QString::number(kRate);
    const QString channels = QString::number(kChannels);
    RunProgram("sox", {"-R", "-r", rate, "-c", channels, "-n", path, "synth", "10:00", "pinknoise", "gain", "-6"});

    // The options before -i describe the headerless input; the null output discards the audio
    // after the filter has run.
    const QStringList peer = {"-v",  "error",  "-f", "s16le", "-ar", rate,
                              "-ac", channels, "-i", path,    "-af", "ebur128=peak=true",
                              "-f",  "null",   "-"};
    return {TimeWork([&] { MeasureFile(path); }), TimeWork([&] { RunProgram("ffmpeg", peer); })};
}

// Stricter than parity: if ffmpeg takes 4 seconds, ours may take 2.
const TBenchmark loudness("loudness with true peak / ffmpeg", 0.5, CompareLoudness);

} // namespace
