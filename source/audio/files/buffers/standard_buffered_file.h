#pragma once

#include "audio/files/buffers/buffered_file.h"

class TFile;

/// A file on disk, read and written in blocks through the file layer.
class TStandardBufferedFile final : public TAbstractBufferedFile {
public:
    TStandardBufferedFile(TFile* file, int64_t dataOffset, int64_t dataLength, int channels, int64_t bytesPerSample,
                          int64_t blockSize, uint8_t mode);

    void PrepareWriteBlock(int64_t position, TFileBlock& block, bool newBlock) override;
    bool LoadBlock(int64_t position, TFileBlock& block, bool forward, const TFileBlock* next) override;
    void Flush(int64_t upTo) override;
    void Finish(int64_t flushPosition, int64_t finalSize) override;
    /// Up to a multiple of 4096 frames.
    void AlignWriteBlockSize() override;

private:
    /// Writes the bytes of the slot's current block from its start up to the position.
    void WriteOut(TFileBlock& block, int64_t upTo);

    TFile* const m_disk;
};
