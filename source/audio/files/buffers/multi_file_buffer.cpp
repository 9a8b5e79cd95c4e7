/*
 * Keeps a fixed set of blocks and hands out pointers into them. GetPointer() looks for a block
 * that holds the wanted frame; on a miss ChooseBlock() picks one, the slot's file fills or
 * prepares it, and SetCursor() makes the slot stand on it. The first m_usedBlocks entries of
 * m_order are the blocks in use, the rest are free. A cursor pins its block through useCount,
 * which keeps other slots from recycling it while reading. Blocks are matched by file and not by
 * slot, so slots on the same file share them.
 */
#include "audio/files/buffers/multi_file_buffer.h"

#include "audio/files/buffers/buffer_logging.h"
#include "audio/files/buffers/buffered_file.h"
#include "audio/files/buffers/standard_buffered_file.h"
#include "base/files/file.h"
#include "base/files/memory_file.h"

#include <algorithm>
#include <cstring>

TMultiFileBuffer::TMultiFileBuffer(int mode, int channels, int buffers, TCacheContext readOption)
    : m_channels(channels), m_readOption(readOption), m_mode(mode), m_writeMode(mode != 0)
{
    // Each slot pins the block it stands on while the next one is chosen, so reading needs spare
    // blocks: 2 channels with 2 buffers give 4 blocks. Writing ignores the buffer count and gives
    // 2, as a file's own block is flushed and reused.
    m_maxBlocks = m_writeMode ? std::max(channels, 1) : std::max({buffers, 2 * channels, 1});
    qCInfo(LogCategoryMultiFileBuffer).noquote() << QString::asprintf(
        "TMultiFileBuffer::TMultiFileBuffer %dch %dbuf %s", channels, m_maxBlocks, m_writeMode ? "" : "READ");
    m_maxBlocksPerFile = m_writeMode ? 1 : m_maxBlocks;
    m_blocks.resize(m_maxBlocks);
    m_order.resize(m_maxBlocks);
    for (int i = 0; i < m_maxBlocks; ++i) {
        m_blocks[i].writeBlock = m_writeMode;
        m_order[i] = i;
    }
}

TMultiFileBuffer::~TMultiFileBuffer()
{
    qCInfo(LogCategoryMultiFileBuffer) << "TMultiFileBuffer::~TMultiFileBuffer";
    // Files go while the blocks and cursors still exist. The loop calls neither Flush() nor
    // Finish(), so pending bytes have to be written before.
    for (int slot = kSlots - 1; slot >= 0; --slot)
        m_files[slot].reset();
}

// With the order 2, 0, 1, 3 and position 2, the result is 1, 2, 0, 3. The ranges overlap, hence
// memmove. Position m_usedBlocks is valid too and brings in the first free block.
void TMultiFileBuffer::MoveToFront(int orderPosition)
{
    const int32_t index = m_order[orderPosition];
    std::memmove(m_order.data() + 1, m_order.data(), size_t(orderPosition) * sizeof(int32_t));
    m_order[0] = index;
}

void TMultiFileBuffer::SetCursor(int slot, int blockIndex)
{
    TFileBlockCursor& cursor = m_cursors[slot];
    TFileBlock& block = m_blocks[blockIndex];
    const int64_t sample = m_files[slot] ? m_files[slot]->m_bytesPerSample : 0;
    // The pointers are refreshed even if the slot stays on the same block, since preparing it
    // again may have moved its bytes.
    cursor.data = block.readPointer ? block.readPointer : block.writePointer;
    cursor.end = cursor.data + block.length;
    cursor.dataPlusSample = cursor.data + sample;
    cursor.endMinusSample = cursor.end - sample;
    cursor.blockStart = block.start;
    // Keeps useCount equal to the number of cursors on the block; counting a repeated visit would
    // pin it for good.
    if (cursor.blockIndex != blockIndex) {
        if (cursor.blockIndex >= 0)
            --m_blocks[cursor.blockIndex].useCount;
        ++block.useCount;
        cursor.blockIndex = blockIndex;
    }
}

// Returns a position in m_order, not a block index, or -1 when no block may be taken. The position
// m_usedBlocks means a free block.
int TMultiFileBuffer::ChooseBlock(const TAbstractBufferedFile& file, int sameFileCount)
{
    const TFileId id = file.GetFileId();
    if (m_usedBlocks < m_maxBlocks && sameFileCount < m_maxBlocksPerFile) {
        // Before the cache grows, an unpinned block that has been idle for more than a pass is
        // recycled, the oldest first. At pass 5 a stamp of 3 qualifies and a stamp of 4 does not.
        if (m_passStamp >= 0) {
            for (int position = m_usedBlocks - 1; position >= 0; --position) {
                const TFileBlock& block = m_blocks[m_order[position]];
                if (block.useCount == 0 && block.stamp < m_passStamp - 1)
                    return position;
            }
        }
        return m_usedBlocks;
    }
    // The file's own block is taken although a cursor stands on it, because GetPointer() flushes
    // it before reuse.
    if (m_writeMode) {
        for (int position = 0; position < m_usedBlocks; ++position) {
            if (m_blocks[m_order[position]].file == id)
                return position;
        }
    }
    const bool sameFileOnly = sameFileCount >= m_maxBlocksPerFile;
    for (int position = m_usedBlocks - 1; position >= 0; --position) {
        const TFileBlock& block = m_blocks[m_order[position]];
        if (block.useCount == 0 && (!sameFileOnly || block.file == id))
            return position;
    }
    return -1;
}

char* TMultiFileBuffer::GetPointer(int64_t position, int slot, bool forward)
{
    TAbstractBufferedFile* file = m_files[slot].get();
    if (!file)
        return nullptr;
    const TFileId id = file->GetFileId();
    const int64_t frame = std::max(1, file->m_frameBytes);
    // Backward readers want the sample that ends at the position. With data at 44 and frames of 4
    // bytes holding two samples, position 48 looks up 46, which is rounded down to the frame at
    // 44; forward, position 50 gives 48.
    int64_t lookup = forward ? position : std::max<int64_t>(position - file->m_bytesPerSample, 0);
    if (lookup >= file->m_dataOffset)
        lookup = file->m_dataOffset + (lookup - file->m_dataOffset) / frame * frame;

    int sameFileCount = 0;
    int hit = -1;
    const TFileBlock* next = nullptr;
    // The loop variable hides the parameter of the same name: here it is a place in m_order, while
    // the returned pointers use the file position.
    for (int position = 0; position < m_usedBlocks; ++position) {
        const TFileBlock& block = m_blocks[m_order[position]];
        if (!(block.file == id))
            continue;
        ++sameFileCount;
        if (block.start > lookup && (!next || block.start < next->start))
            next = &block;
        if (hit < 0 && block.start <= lookup && lookup + frame <= block.start + block.length)
            hit = position;
    }
    if (hit >= 0) {
        const int index = m_order[hit];
        MoveToFront(hit);
        SetCursor(slot, index);
        m_blocks[index].stamp = m_passStamp;
        return const_cast<char*>(m_cursors[slot].data) + (position - m_blocks[index].start);
    }

    const int chosen = ChooseBlock(*file, sameFileCount);
    if (chosen < 0) {
        LOG_NO_GO_ZONE() << "every block is in use";
        return nullptr;
    }
    const int index = m_order[chosen];
    // Has to be read before the block is prepared, which overwrites its file id.
    const bool reuse = m_writeMode && m_blocks[index].file == id;
    MoveToFront(chosen);
    TFileBlock& block = m_blocks[index];
    block.stamp = m_passStamp;
    bool loaded = true;
    if (m_writeMode) {
        if (reuse) {
            // Must precede both PrepareWriteBlock(), which replaces the block's start, and
            // SetCursor(), because a disk file finds the block to write through the slot's cursor.
            file->Flush(-1);
            file->PrepareWriteBlock(lookup, block, false);
        } else {
            file->PrepareWriteBlock(lookup, block, true);
        }
    } else {
        // If the nearest later block is the one about to be overwritten, it cannot serve as a
        // limit for the load.
        loaded = file->LoadBlock(lookup, block, forward, next == &block ? nullptr : next);
    }
    // Needed even after a failed load: MoveToFront() has already shifted the used entries by one,
    // and the last of them would otherwise drop out of the used range.
    if (chosen == m_usedBlocks)
        ++m_usedBlocks;
    if (!loaded)
        return nullptr;
    SetCursor(slot, index);
    return const_cast<char*>(m_cursors[slot].data) + (position - block.start);
}

template <class TBuffered, class TFileKind>
void TMultiFileBuffer::Install(int slot, TFileKind* file, int64_t dataOffset, int64_t length, int channels,
                               int64_t bytesPerSample, int32_t blockSize, uint8_t mode)
{
    const TAbstractBufferedFile* current = m_files[slot].get();
    // A repeated request keeps the file object, its blocks and the cursor, so callers may install
    // before each access at little cost.
    if (current && current->IsSameRequest(file->GetId(), dataOffset, length, channels, bytesPerSample, blockSize, mode))
        return;
    resetCurrentFile(std::make_unique<TBuffered>(file, dataOffset, length, channels, bytesPerSample, blockSize, mode),
                     slot);
}

void TMultiFileBuffer::SetMemoryFile(int slot, TMemoryFile* file, int64_t dataOffset, int64_t length, int channels,
                                     int64_t bytesPerSample, int32_t blockSize, uint8_t mode)
{
    Install<TMemoryBufferedFile>(slot, file, dataOffset, length, channels, bytesPerSample, blockSize, mode);
}

void TMultiFileBuffer::SetStandardFile(int slot, TFile* file, int64_t dataOffset, int64_t length, int channels,
                                       int64_t bytesPerSample, int32_t blockSize, uint8_t mode)
{
    Install<TStandardBufferedFile>(slot, file, dataOffset, length, channels, bytesPerSample, blockSize, mode);
}

void TMultiFileBuffer::resetCurrentFile(std::unique_ptr<TAbstractBufferedFile> file, int slot)
{
    qCInfo(LogCategoryMultiFileBuffer).noquote()
        << QString::asprintf("resetCurrentFile %d %s", slot, file ? qUtf8Printable(file->GetName()) : "No File");
    // The slot's cursor and the previous file's blocks stay as they are; the next successful
    // GetPointer() moves the cursor.
    m_files[slot] = std::move(file);
    TAbstractBufferedFile* installed = m_files[slot].get();
    if (!installed)
        return;
    installed->m_owner = this;
    installed->m_slot = slot;
    if (m_writeMode) {
        installed->AlignWriteBlockSize();
    } else if (installed->m_frameBytes > 0) {
        const int64_t frame = installed->m_frameBytes;
        // Rounds up to whole frames: 4096 bytes with frames of 6 become 4098.
        installed->m_writeBlockSize = (installed->m_writeBlockSize + frame - 1) / frame * frame;
    }
}

void TMultiFileBuffer::ReleaseBlock(int blockIndex)
{
    // Cursors go first, as the release sets useCount to 0 and a cursor left behind would later
    // lower it below that.
    for (TFileBlockCursor& cursor : m_cursors) {
        if (cursor.blockIndex == blockIndex)
            cursor.Clear();
    }
    m_blocks[blockIndex].Release();
}

void TMultiFileBuffer::stopUsingFile(TFileId file)
{
    qCInfo(LogCategoryMultiFileBuffer).noquote()
        << "stopUsingFile" << (file.file ? file.file->GetName() : QStringLiteral("No File"));
    // Released blocks keep their place in the order and still count as used, so the loop can run
    // on undisturbed. Bytes not yet written are dropped; TStandardBufferedFile::Flush() writes
    // them before it calls this.
    for (int position = 0; position < m_usedBlocks; ++position) {
        const int index = m_order[position];
        if (m_blocks[index].file == file && file.file)
            ReleaseBlock(index);
    }
}

void TMultiFileBuffer::Reset()
{
    for (int position = 0; position < m_usedBlocks; ++position)
        ReleaseBlock(m_order[position]);
    for (auto& file : m_files)
        file.reset();
    for (TFileBlockCursor& cursor : m_cursors)
        cursor.Clear();
    for (int i = 0; i < m_maxBlocks; ++i)
        m_order[i] = i;
    m_usedBlocks = 0;
}
