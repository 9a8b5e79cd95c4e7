#pragma once

#include "audio/values/sample_pattern.h"
#include "base/core/ref_counted.h"

#include <functional>

class TFileName;
class TFileOutputTask;
class TWaveReadContext;
struct TSamplerMetaData;

/// What StreamWaveToWavFile writes: frames first..last of the channels of the mask, in rising order, in the sample
/// format and at the rate of the output pattern.
struct TWaveStreamRequest {
    TRef<TWaveReadContext> content;
    uint64_t channels = 0;
    int64_t first = 0;
    int64_t last = -1;
    TSamplePattern output;
    const TSamplerMetaData* sampler = nullptr;
    /// The metadata chunks that a WAV file gets in front of its audio.
    QByteArray metadata;
    /// Told the frames done and the total before each block; false stops the writing.
    std::function<bool(int64_t done, int64_t total)> progress;
};

/// Writes a WAV file of the frames at the path, which it creates or empties. False when the progress asked to stop;
/// a TException for every failure, among them a read error and a frame that did not reach the file. The file is
/// complete and closed when it returns true; otherwise the caller discards it. The content is immutable, so any
/// thread may call this.
bool StreamWaveToWavFile(const TWaveStreamRequest& request, const TFileName& path);

/// Hands the frames to the task, which was built for them as 64-bit floats at the content's rate, and does not close
/// it. False when the progress asked to stop; a TException for a read error and for a write that the task refused.
bool StreamWaveToTask(const TWaveStreamRequest& request, TFileOutputTask& task);

/// The sample pattern of a file that holds the channels of the mask of the content, in the format of the depth code
/// (0 keeps the content's) at the rate (0 keeps the content's).
TSamplePattern OutputPatternFor(const TWaveReadContext& content, uint64_t channels, int bits, int sampleRate);
