#pragma once

#include "audio/values/file_type.h"
#include "audio/values/riff_chunk_set.h"
#include "audio/values/sample_pattern.h"

#include <memory>

struct TSamplerMetaData;

/// What the WAV reader learns of a file: all that an audio file object needs to play, edit and write it back. The
/// reader fills it, the object keeps it; one thread at a time.
struct TWaveFileInfo {
    TSamplePattern pattern;
    EFileType containerType = EFileType::Wav;
    EFileType encodingType = EFileType::Wav;
    int64_t frameCount = 0;
    int64_t factSampleCount = 0;
    int64_t dataOffset = 0;       ///< The first audio byte.
    int64_t dataSizePosition = 0; ///< The size field of the data chunk.
    int64_t factPosition = 0;     ///< The sample count of the fact chunk; 0 when there is none.
    bool ambisonic = false;
    std::shared_ptr<const TSamplerMetaData> sampler;
    QByteArray metadata; ///< The chunk list of the file's metadata.
    TRiffChunkSet chunkSet;
};
