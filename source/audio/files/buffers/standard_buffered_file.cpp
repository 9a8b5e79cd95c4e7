/*
 * Moves blocks between a disk file and the buffer that owns this object. Reading fills a block
 * with whole frames around a position; writing hands out an empty stretch, which Flush() later
 * writes from the block under the slot's cursor. The object must therefore be installed in a
 * buffer before it can flush, and a writer ends with Finish().
 */
#include "audio/files/buffers/standard_buffered_file.h"

#include "audio/files/buffers/file_block.h"
#include "audio/files/buffers/multi_file_buffer.h"
#include "base/files/file.h"

#include <algorithm>

TStandardBufferedFile::TStandardBufferedFile(TFile* file, int64_t dataOffset, int64_t dataLength, int channels,
                                             int64_t bytesPerSample, int64_t blockSize, uint8_t mode)
    : TAbstractBufferedFile(file, dataOffset, dataLength, channels, bytesPerSample, blockSize, blockSize, mode),
      m_disk(file)
{
    m_requestedLength = dataLength;
    m_requestedBlockSize = int32_t(blockSize);
}

bool TStandardBufferedFile::LoadBlock(int64_t position, TFileBlock& block, bool forward, const TFileBlock*)
{
    const int64_t frame = std::max(1, m_frameBytes);
    const int64_t span = std::max<int64_t>(m_readBlockSize / frame * frame, frame);
    const int64_t end = m_dataOffset + m_dataLength;
    // Backward readers get the block that ends with the frame at the position.
    int64_t start = forward ? position : std::max(m_dataOffset, position + frame - span);
    start = m_dataOffset + (start - m_dataOffset) / frame * frame;
    const int64_t wanted = std::clamp<int64_t>(end - start, 0, span);

    // Asks for at least one byte, so a load at the end of the data also requests a buffer. Such a
    // load succeeds with length 0.
    char* bytes = block.buffer.Allocate(int(std::max<int64_t>(wanted, 1)));
    int64_t read = 0;
    if (wanted > 0) {
        // The lock spans seek and read, so that another user of the file cannot move its position
        // in between.
        const auto lock = m_disk->Lock();
        m_disk->Seek(start);
        read = m_disk->ReadSome(bytes, wanted);
    }
    block.start = start;
    // A short read is cut to whole frames: 1003 bytes with frames of 4 count as 1000.
    block.length = std::max<int64_t>(read, 0) / frame * frame;
    block.readPointer = block.buffer.Data();
    block.writePointer = nullptr;
    block.file = m_fileId;
    block.backward = !forward;
    block.lastBlock = start + block.length >= end;
    return true;
}

void TStandardBufferedFile::PrepareWriteBlock(int64_t position, TFileBlock& block, bool)
{
    block.writePointer = block.buffer.Allocate(int(m_writeBlockSize));
    block.start = position;
    // The full size counts as valid before anything is written, so a partly filled last block
    // needs a flush with an explicit position.
    block.length = m_writeBlockSize;
    block.readPointer = nullptr;
    block.file = m_fileId;
    block.lastBlock = false;
}

void TStandardBufferedFile::WriteOut(TFileBlock& block, int64_t upTo)
{
    // The limit is a file position, not a count: a block of 4096 bytes at 8192 with limit 9000
    // writes 808 bytes.
    const int64_t count = std::min(upTo, block.start + block.length) - block.start;
    if (count <= 0)
        return;
    const auto lock = m_disk->Lock();
    m_disk->Seek(block.start);
    m_disk->Write(block.writePointer, count);
    ++m_owner->m_writeCount;
    // Moves past the written bytes, so a second call with the same limit writes nothing.
    block.start += count;
}

void TStandardBufferedFile::Flush(int64_t upTo)
{
    if (!m_owner)
        return;
    const int index = m_owner->m_cursors[m_slot].blockIndex;
    if (index < 0)
        return;
    TFileBlock& block = m_owner->m_blocks[index];
    WriteOut(block, upTo < 0 ? block.start + block.length : upTo);
    if (upTo >= 0)
        m_owner->stopUsingFile(m_fileId);
}

void TStandardBufferedFile::Finish(int64_t flushPosition, int64_t finalSize)
{
    // Flushing comes first, since a write after the resize could make the file longer again.
    Flush(flushPosition);
    if (finalSize >= 0)
        m_disk->Resize(finalSize);
}

void TStandardBufferedFile::AlignWriteBlockSize()
{
    // A multiple of both the alignment and the frame size, so blocks hold whole frames: with
    // frames of 6 bytes, a request of 7 alignment units becomes 12.
    const int64_t unit = int64_t(kFileAlignment) * std::max(1, m_frameBytes);
    m_writeBlockSize = std::max<int64_t>((m_writeBlockSize + unit - 1) / unit * unit, unit);
}
