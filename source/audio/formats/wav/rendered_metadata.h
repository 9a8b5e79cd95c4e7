#pragma once

#include "audio/values/metadata_process_flags.h"
#include "audio/values/riff_chunk_set.h"

#include <QByteArray>

#include <array>
#include <memory>

class TFileName;
class TMarkerSequence;
struct TSamplePattern;
struct TSamplerMetaData;

/// What the file output knows of a WAV file that it has just written, for the chunks behind its audio.
struct TRenderedFileMetaData {
    /// The trailer list of the output's metadata.
    TRiffChunkSet chunks;
    std::shared_ptr<const TSamplerMetaData> sampleLoop;
    const TMarkerSequence* markers = nullptr;
    /// Integrated loudness, loudness range, the loudness for replay gain, the maximum momentary and short-term
    /// loudness, and the maximum true peak in dB; kNotMeasured where nothing was measured.
    std::array<float, 6> loudness{kNotMeasured, kNotMeasured, kNotMeasured, kNotMeasured, kNotMeasured, kNotMeasured};
    /// Of the audio bytes as written; empty when not computed.
    QByteArray md5;

    static constexpr float kNotMeasured = -1000.0f;
    enum ELoudness { kIntegrated, kRange, kReplayGain, kMaxMomentary, kMaxShortTerm, kTruePeak };

    bool IsLoudnessMeasured() const;
};

/// Completes a closed WAV or RF64 output file: rebuilds bext, iXML and cart with what was measured and generated,
/// adds the sampler, marker and MD5 chunks and appends them all behind the audio. On the thread of the file output.
/// Throws TException when the file cannot be read or written.
void AppendMetaDataChunks(const TFileName& file, const TRenderedFileMetaData& meta, const TSamplePattern& pattern,
                          TMetaDataProcessFlags switches);
