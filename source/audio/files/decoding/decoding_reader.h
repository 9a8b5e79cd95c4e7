#pragma once

#include "base/file_names/file_name.h"

#include <memory>
#include <vector>

class TFile;
struct FIO_TPluginInfo;

/// What the read callback of a decoding pass is given.
struct TDecodeReaderState {
    const FIO_TPluginInfo* module = nullptr;
    void* handle = nullptr;
    int32_t framesRead = 0;
    int32_t passedValue = 0;
};

/// Reads decoded blocks of a compressed file for playback, on the audio-queue thread. The caller opens the module's
/// decoder and fills the record; CloseDecoder ends it.
struct TDecodingReader {
    TDecodingReader();
    ~TDecodingReader();
    TDecodingReader(const TDecodingReader&) = delete;
    TDecodingReader& operator=(const TDecodingReader&) = delete;

    TFileName source;
    const FIO_TPluginInfo* module = nullptr;
    void* handle = nullptr;
    /// The file through which the module reads, when it does not open the file by name.
    std::unique_ptr<TFile> file;
    bool floatingPoint = false;
    int32_t bitsPerSample = 16;
    int32_t channels = 0;
    /// Converts the decoded samples into double channels; without it the module writes into the caller's buffer.
    bool convert = false;
    int32_t depthCode = 16; ///< For the sample format of the decoded bytes.
    bool bigEndian = false;
    bool unsigned8Bit = false;
    /// Blocks of the audio engine's size instead of 4096 frames.
    bool engineBlockSize = false;
    std::vector<char> conversion;
};

/// The read callback of a decoding pass: frames read into the buffer, counted in the state.
int32_t ReadDecodedBlock(TDecodeReaderState& state, char* buffer, int32_t frames, int64_t* position);
/// Reads up to `frames` frames (at most one block) into `destination`: raw bytes without the convert flag, else an
/// array of double channels. Returns what the module returned; 0 or less at the end or on failure.
int32_t ReadDecoded(TDecodingReader& reader, void* destination, int32_t frames);
/// Ends the module's decoder and frees the reader's resources; an error of the module is ignored.
void CloseDecoder(TDecodingReader& reader);
