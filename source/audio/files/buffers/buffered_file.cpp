/*
 * Holds what disk and memory files have in common when they fill blocks, and the complete memory
 * variant. The constructor turns a request into usable lengths and block sizes, while the derived
 * constructors keep the raw request for later comparison. A memory file copies nothing: its block
 * points into the memory, for reading or writing according to the mode of the owning buffer, so
 * the file has to be installed in that buffer before a block is prepared for writing.
 */
#include "audio/files/buffers/buffered_file.h"

#include "audio/files/buffers/buffer_logging.h"
#include "audio/files/buffers/file_block.h"
#include "audio/files/buffers/multi_file_buffer.h"
#include "base/files/file_types.h"
#include "base/files/memory_file.h"

#include <algorithm>

DEFINE_LOG_CATEGORY(LogCategoryMultiFileBuffer, "Log.MultiFileBuffer", Developer);

// Leaves the stamp and the writeBlock flag alone. Cursors on the block are not touched here;
// TMultiFileBuffer::ReleaseBlock() clears them first.
void TFileBlock::Release()
{
    buffer = {};
    writePointer = nullptr;
    readPointer = nullptr;
    start = length = 0;
    useCount = 0;
    file = {};
    backward = lastBlock = false;
}

TAbstractBufferedFile::TAbstractBufferedFile(IFile* file, int64_t dataOffset, int64_t dataLength, int channels,
                                             int64_t bytesPerSample, int64_t readBlockSize, int64_t writeBlockSize,
                                             uint8_t mode)
    : m_file(file), m_fileId(file ? file->GetId() : TFileId{}), m_writeBlockSize(writeBlockSize),
      m_readBlockSize(readBlockSize), m_channels(channels), m_bytesPerSample(bytesPerSample), m_mode(mode),
      m_dataOffset(dataOffset), m_dataLength(dataLength)
{
    qCInfo(LogCategoryMultiFileBuffer).noquote() << QString::asprintf(
        "TAbstractBufferedFile::TAbstractBufferedFile %dch %lld %lld %s %s", channels, qlonglong(readBlockSize),
        qlonglong(writeBlockSize), mode == 1 ? "WRITE" : "READ", file ? qUtf8Printable(file->GetName()) : "No File");
    if (m_mode == 0 && m_dataLength <= 0 && m_file)
        m_dataLength = m_file->GetSize() - m_dataOffset;
    m_frameBytes = int32_t(m_channels * m_bytesPerSample);
    // Capping comes before rounding, so a short file does not get a needlessly large block. The
    // rounding may exceed the data again, which the loading code has to clip.
    if (m_mode == 0 && m_dataLength < m_readBlockSize)
        m_readBlockSize = m_dataLength;
    // Rounds up to whole alignment units, with a minimum of four: a request of 4.5 units becomes
    // 5, and one of 1 unit becomes 4. A zero or negative size also ends at the minimum.
    m_readBlockSize =
        std::max<int64_t>((m_readBlockSize + kFileAlignment - 1) / kFileAlignment * kFileAlignment, 4 * kFileAlignment);
    m_writeBlockSize = std::min(m_writeBlockSize, m_readBlockSize);
}

// Compares the requested length and block size, not the derived ones. A request with length 0 is
// stored with the real data length, so comparing that would never recognise the same request
// again.
bool TAbstractBufferedFile::IsSameRequest(TFileId file, int64_t dataOffset, int64_t length, int channels,
                                          int64_t bytesPerSample, int32_t blockSize, uint8_t mode) const
{
    return m_fileId == file && m_dataOffset == dataOffset && m_requestedLength == length && m_channels == channels &&
           m_bytesPerSample == bytesPerSample && m_requestedBlockSize == blockSize && m_mode == mode;
}

QString TAbstractBufferedFile::GetName() const
{
    return m_file ? m_file->GetName() : QStringLiteral("No File");
}

// In write mode the stretch runs to the end of the memory, and the length passed in is kept just
// for comparing requests. The file must not be null.
TMemoryBufferedFile::TMemoryBufferedFile(TMemoryFile* file, int64_t dataOffset, int64_t dataLength, int channels,
                                         int64_t bytesPerSample, int64_t blockSize, uint8_t mode)
    : TAbstractBufferedFile(file, dataOffset, mode == 1 ? file->GetSize() - dataOffset : dataLength, channels,
                            bytesPerSample, blockSize, blockSize, mode),
      m_memory(file)
{
    m_requestedLength = dataLength;
    m_requestedBlockSize = int32_t(blockSize);
}

void TMemoryBufferedFile::PrepareWriteBlock(int64_t position, TFileBlock& block, bool)
{
    LoadBlock(position, block, true, nullptr);
}

bool TMemoryBufferedFile::LoadBlock(int64_t, TFileBlock& block, bool forward, const TFileBlock*)
{
    // One block always covers the whole stretch, and it points at the memory itself.
    block.start = m_dataOffset;
    // The size is asked again at each load, so the block stays inside memory that has shrunk since
    // construction. The data offset must not lie beyond the current size.
    block.length = std::clamp<int64_t>(m_dataLength, 0, m_memory->GetSize() - m_dataOffset);
    block.buffer = {};
    block.file = m_fileId;
    block.backward = !forward;
    block.lastBlock = false;
    // Exactly one pointer is set, because SetCursor() prefers the read pointer and a leftover from
    // an earlier use of the block would win.
    if (m_owner && m_owner->IsWriteMode()) {
        block.writePointer = m_memory->Data() + block.start;
        block.readPointer = nullptr;
    } else {
        block.readPointer = m_memory->Data() + block.start;
        block.writePointer = nullptr;
    }
    return true;
}
