/*
 * Checks the buffers that map file positions to memory blocks, for reading and for writing. A
 * caller installs a file in a slot, asks GetPointer for a position and a direction, and may then
 * use the memory up to the end that the slot's cursor gives. The tests look at the cursors to see
 * which block was chosen, and set the pass stamp by hand to make a block look older.
 */
#include "audio/files/buffers/buffered_file.h"
#include "audio/files/buffers/multi_file_buffer.h"
#include "base/files/file.h"
#include "base/files/memory_file.h"
#include "support/environment.h"

#include <cstring>

namespace {

// The term i / 251 shifts the pattern as it goes on. With i * 7 alone it would repeat every 256
// bytes, so two blocks of 16384 bytes would look the same and a read from the wrong block would
// pass.
QByteArray Pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 251);
    return bytes;
}

TEST(MultiFileBuffer, BlockCountsAndSizes)
{
    // With the same 4 and 2, reading gets 4 * 2 = 8 blocks, while writing gets one block per file
    // and so 4.
    EXPECT_EQ(TMultiFileBuffer(0, 4, 2, {}).m_maxBlocks, 8);
    const TMultiFileBuffer write(1, 4, 2, {});
    EXPECT_EQ(write.m_maxBlocks, 4);
    EXPECT_EQ(write.m_maxBlocksPerFile, 1);

    TMemoryFile memory(1000);
    struct {
        int64_t length, blockSize, expected;
    } rows[] = {{100000, 1, 16384}, {100000, 20000, 20480}, {0, 65536, 16384}};
    // A block size of 1 is raised to 16384, 20000 is rounded up to 5 * 4096 = 20480, and a length
    // of 0 brings 65536 down to 16384.
    for (const auto& row : rows) {
        TMemoryFile file(int(std::max<int64_t>(row.length, 1000)));
        const TMemoryBufferedFile buffered(&file, 0, row.length, 2, 2, row.blockSize, 0);
        EXPECT_EQ(buffered.m_readBlockSize, row.expected) << row.blockSize;
    }
    // The memory has 1000 bytes and the data starts at 100, so 900 remain; the passed length of 10
    // does not count.
    const TMemoryBufferedFile writer(&memory, 100, 10, 1, 2, 16384, 1);
    EXPECT_EQ(writer.m_dataLength, 900) << "a write-mode memory file takes the rest of the memory";
}

TEST(MultiFileBuffer, ReadsForwardAndBackwardThroughTheBlocks)
{
    const TScratchFolder folder;
    const QByteArray bytes = Pattern(300000);
    TFile file(TFileName(folder.Write("data.raw", bytes)), kFileRead | kFileLocked);
    TMultiFileBuffer buffer(0, 1, 2, {kSeqCacheContext, 1000});
    buffer.SetStandardFile(0, &file, 100, 0, 2, 2, 16384, 0);
    const TAbstractBufferedFile* installed = buffer.GetFile(0);
    buffer.SetStandardFile(0, &file, 100, 0, 2, 2, 16384, 0);
    EXPECT_EQ(buffer.GetFile(0), installed) << "the same request keeps the file";

    // The data starts at byte 100 and is walked in frames of 4 bytes. The check against the
    // cursor's end makes sure that a whole frame lies within the block, so a reader never has to
    // join two pieces.
    for (int64_t position = 100; position < 300000; position += 4) {
        const char* pointer = buffer.GetPointer(position, 0, true);
        ASSERT_TRUE(pointer);
        ASSERT_EQ(std::memcmp(pointer, bytes.constData() + position, 4), 0) << position;
        ASSERT_LE(pointer + 4, buffer.m_cursors[0].end);
    }
    // The walk stops at 104, since the frame before that position begins at 100, the first byte of
    // the data.
    for (int64_t position = 299996; position >= 104; position -= 4) {
        const char* pointer = buffer.GetPointer(position, 0, false);
        ASSERT_TRUE(pointer);
        // A backward reader may use the frame before the position.
        ASSERT_GE(pointer - 4, buffer.m_cursors[0].data) << position;
        ASSERT_EQ(std::memcmp(pointer - 4, bytes.constData() + position - 4, 4), 0) << position;
    }
    // The cursor gives up its block, shown by the index -1, yet the slot stays usable and the next
    // request gets a pointer again.
    buffer.stopUsingFile(file.GetId());
    EXPECT_EQ(buffer.m_cursors[0].blockIndex, -1);
    EXPECT_TRUE(buffer.GetPointer(1000, 0, true));
}

TEST(MultiFileBuffer, WritesSequentiallyThroughOneBlock)
{
    const TScratchFolder folder;
    const QByteArray bytes = Pattern(100000);
    const TFileName path(folder.Path("out.raw"));
    TFile file(path, kFileReadWrite | kFileCreate | kFileLocked);
    TMultiFileBuffer buffer(1, 1, 1, {kNoCache, 0});
    buffer.SetStandardFile(0, &file, 0, 0, 2, 2, 16384, 1);
    int64_t position = 0;
    // Each turn fills the memory up to the cursor's end, so the next position lies beyond it and
    // the data has to reach the file before the block is used again.
    while (position < bytes.size()) {
        char* pointer = buffer.GetPointer(position, 0, true);
        ASSERT_TRUE(pointer);
        const int64_t count = std::min<int64_t>(buffer.m_cursors[0].end - pointer, bytes.size() - position);
        std::memcpy(pointer, bytes.constData() + position, size_t(count));
        position += count;
    }
    // 100000 bytes are six blocks of 16384 and 1696 bytes more, so the last block is only partly
    // filled; Finish must come before Close for that rest to be in the file.
    buffer.GetFile(0)->Finish(position, position);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(TFile::LoadBytes(path), bytes);
}

} // namespace

namespace {

/// The block that a read of a fresh file gets, after a block was left idle at `idleStamp` and the pass is now 5.
int BlockAfterIdleAt(int idleStamp)
{
    TMemoryFile a(1000), c(1000), b(1000);
    // Two files with four blocks each give eight blocks, so unused ones are left when the second
    // slot asks for its block.
    TMultiFileBuffer buffer(0, 2, 4, {});
    buffer.m_passStamp = idleStamp;
    buffer.SetMemoryFile(0, &a, 0, 1000, 1, 1, 0, 0);
    buffer.GetPointer(0, 0, true); // block 0
    // Block 1 gets the stamp 4 in both cases, so only the age of block 0 varies: at pass 5 it is
    // two passes old for an idle stamp of 3, and one pass old for 4.
    buffer.m_passStamp = std::max(idleStamp, 4);
    buffer.SetMemoryFile(0, &c, 0, 1000, 1, 1, 0, 0);
    buffer.GetPointer(0, 0, true); // block 1; block 0 is idle
    buffer.m_passStamp = 5;
    buffer.SetMemoryFile(1, &b, 0, 1000, 1, 1, 0, 0);
    buffer.GetPointer(0, 1, true);
    return buffer.m_cursors[1].blockIndex;
}

TEST(MultiFileBuffer, BlocksIdleForMoreThanAPassAreRecycledFirst)
{
    EXPECT_EQ(BlockAfterIdleAt(3), 0);
    EXPECT_EQ(BlockAfterIdleAt(4), 2) << "idle for one pass only: a never-used block is taken";
}

} // namespace
