#pragma once

#include <cstdint>

class IFile;
struct FIO_THostInfo;

/// What a walk over the frames of an MPEG audio stream found. No channels and no rate when it found no frame.
struct TMpegStreamScan {
    int32_t channels = 0;
    int32_t sampleRate = 0;
    int32_t bitRate = 0; ///< Of the first frame, in bits per second.
    int32_t layer = 0;
    int64_t firstFrame = 0; ///< Where the first frame starts, in bytes from the start of the file.
    int64_t frames = 0;
};

/// Walks the Layer I and II frames of `size` bytes from `start`: an ID3v2 tag in front is passed over, and the first
/// frame is the first header that the next one follows. The walk stops at the first byte that is no frame.
TMpegStreamScan ScanMpegAudioStream(const FIO_THostInfo& host, IFile* file, int64_t start, int64_t size);
