#pragma once

#include "base/files/file_interface.h"

#include <cstdint>

class TMemoryFile;
class TMultiFileBuffer;
struct TFileBlock;

/// One stretch of audio data in one file, installed in one slot of a TMultiFileBuffer, which owns it and calls it to
/// fill a block (read mode) or to take a written block (write mode). Belongs to the thread of its buffer.
class TAbstractBufferedFile {
public:
    /// In read mode a data length of 0 or less runs to the end of the file.
    TAbstractBufferedFile(IFile* file, int64_t dataOffset, int64_t dataLength, int channels, int64_t bytesPerSample,
                          int64_t readBlockSize, int64_t writeBlockSize, uint8_t mode);
    virtual ~TAbstractBufferedFile() = default;
    TAbstractBufferedFile(const TAbstractBufferedFile&) = delete;
    TAbstractBufferedFile& operator=(const TAbstractBufferedFile&) = delete;

    /// Makes the block the write target at the position. `newBlock` is false for a block of this file that was just
    /// flushed.
    virtual void PrepareWriteBlock(int64_t position, TFileBlock& block, bool newBlock) = 0;
    /// Makes the block hold the data around the position, which lies inside the stretch on a frame boundary. `next`
    /// is the nearest block of this file after the position, where the load may stop; it may be null.
    virtual bool LoadBlock(int64_t position, TFileBlock& block, bool forward, const TFileBlock* next) = 0;
    /// -1: writes the whole current block and goes on using the buffer; a position: writes up to it and stops.
    virtual void Flush(int64_t upTo) = 0;
    /// Flushes and gives the file its final size.
    virtual void Finish(int64_t flushPosition, int64_t finalSize) = 0;
    virtual void AlignWriteBlockSize() = 0;

    /// Whether an install request would give this very file again.
    bool IsSameRequest(TFileId file, int64_t dataOffset, int64_t length, int channels, int64_t bytesPerSample,
                       int32_t blockSize, uint8_t mode) const;
    TFileId GetFileId() const { return m_fileId; }
    QString GetName() const;

    IFile* m_file = nullptr;
    TFileId m_fileId;
    int64_t m_writeBlockSize = 0;
    int64_t m_readBlockSize = 0;
    int32_t m_channels = 0;
    int64_t m_bytesPerSample = 0;
    int32_t m_frameBytes = 0;
    uint8_t m_mode = 0; ///< 1 write, 0 read.
    TMultiFileBuffer* m_owner = nullptr;
    int32_t m_slot = 0;
    int64_t m_dataOffset = 0;
    int64_t m_dataLength = 0;
    int64_t m_requestedLength = 0;
    int32_t m_requestedBlockSize = 0;
};

/// A file in memory: one block maps the whole stretch, and a write-mode buffer writes straight into the memory, which
/// must outlive the buffer's blocks.
class TMemoryBufferedFile final : public TAbstractBufferedFile {
public:
    TMemoryBufferedFile(TMemoryFile* file, int64_t dataOffset, int64_t dataLength, int channels, int64_t bytesPerSample,
                        int64_t blockSize, uint8_t mode);

    void PrepareWriteBlock(int64_t position, TFileBlock& block, bool newBlock) override;
    bool LoadBlock(int64_t position, TFileBlock& block, bool forward, const TFileBlock* next) override;
    void Flush(int64_t) override {}
    void Finish(int64_t, int64_t) override {}
    void AlignWriteBlockSize() override {}

private:
    TMemoryFile* const m_memory;
};
