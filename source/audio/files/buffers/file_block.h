#pragma once

#include "base/files/caches/pooled_file_buffer.h"
#include "base/files/file_interface.h"

/// One block of a multi-file buffer: a stretch of one file's bytes, read in or waiting to be written.
struct TFileBlock {
    /// The bytes that the block owns; memory files are not copied and leave it empty.
    TPooledFileBufferView buffer;
    /// Where the bytes begin for writing, in a write-mode buffer.
    char* writePointer = nullptr;
    /// Where the bytes begin for reading.
    const char* readPointer = nullptr;
    /// File position of the first byte, and the number of valid bytes.
    int64_t start = 0;
    int64_t length = 0;
    /// The slot cursors that stand on the block.
    int32_t useCount = 0;
    /// None after a release.
    TFileId file;
    /// The pass stamp of the buffer when the block was last chosen or hit.
    int32_t stamp = -1;
    bool backward = false;
    bool writeBlock = false;
    /// The block reaches the end of the data.
    bool lastBlock = false;

    /// Back to the state of a block that holds no file; the stamp stays.
    void Release();
};

/// Where a slot of a multi-file buffer stands: on the block it used last.
struct TFileBlockCursor {
    const char* data = nullptr;
    const char* end = nullptr;
    const char* dataPlusSample = nullptr;
    const char* endMinusSample = nullptr;
    int64_t blockStart = 0;
    int32_t blockIndex = -1;

    void Clear() { *this = {}; }
};
