/*
 * Fetches decoded frames from a module, straight into the caller's buffer or by way of a byte
 * buffer into double channels. The caller sets the module and the handle beforehand, and
 * CloseDecoder comes last because it clears the handle.
 */
#include "audio/files/decoding/decoding_reader.h"

#include "audio/files/registry/fio_plugin.h"
#include "base/files/file.h"
#include "components/dsp/conversion/sample_conversion.h"
#include "components/dsp/conversion/sample_format.h"

#include <climits>

namespace {

constexpr int32_t kDecodeBlockFrames = 4096;

} // namespace

TDecodingReader::TDecodingReader() = default;
TDecodingReader::~TDecodingReader() = default;

int32_t ReadDecodedBlock(TDecodeReaderState& state, char* buffer, int32_t frames, int64_t* position)
{
    if (position)
        *position = 0;
    if (!state.module || !state.module->Decode)
        return -1;
    double progress = 0;
    const int32_t result = state.module->Decode(state.handle, buffer, frames, &progress, INT_MAX);
    // A negative result is an error code and must not lower the count.
    if (result > 0)
        state.framesRead += result;
    return result;
}

int32_t ReadDecoded(TDecodingReader& reader, void* destination, int32_t frames)
{
    if (!reader.module || !reader.module->Decode)
        return -1;
    // TODO(audio_engine): use the engine's block size when the reader asks for it.
    const int32_t block = kDecodeBlockFrames;
    // A larger request is cut to 4096 frames, so callers have to go by the returned count.
    frames = std::min(frames, block);
    double progress = 0;
    if (!reader.convert)
        return reader.module->Decode(reader.handle, static_cast<char*>(destination), frames, &progress, INT_MAX);
    // Bits round up to whole bytes: 20 bits take 3, so a stereo frame takes 6.
    const int frameBytes = reader.channels * (reader.floatingPoint ? 4 : (reader.bitsPerSample + 7) / 8);
    const size_t size = size_t(frameBytes) * size_t(block);
    // Sized for a full block whatever was requested, so it is reallocated only when the frame size
    // changes.
    if (reader.conversion.size() != size)
        reader.conversion.assign(size, 0);
    const int32_t result = reader.module->Decode(reader.handle, reader.conversion.data(), frames, &progress, INT_MAX);
    if (result > 0) {
        const uint32_t format = GetSampleFormatFromDescription(reader.depthCode, reader.bigEndian, reader.unsigned8Bit);
        ReadAudioSamples(reader.conversion.data(), 0, reader.channels, kAllChannels, result,
                         static_cast<double* const*>(destination), 0, kAllChannels, format);
    }
    return result;
}

void CloseDecoder(TDecodingReader& reader)
{
    bool closed = true;
    try {
        if (reader.module && reader.module->EndDecoding && reader.handle)
            reader.module->EndDecoding(reader.handle);
    } catch (...) {
        closed = false;
    }
    reader.handle = nullptr;
    // The module may read through this file, so it goes after the decoder; after an exception it
    // stays with the reader.
    if (closed)
        reader.file.reset();
    // Swapping with an empty vector releases the memory, which clear() would not.
    std::vector<char>().swap(reader.conversion);
    reader.source = {};
}
