#pragma once

#include "audio/files/buffers/file_block.h"
#include "base/files/file_types.h"

#include <array>
#include <memory>
#include <vector>

class TAbstractBufferedFile;
class TFile;
class TMemoryFile;

/// The block cache through which audio files are read and written: a fixed number of equal blocks shared by up to 64
/// file slots, in most-recently-used order, with a cursor for each slot on the block it used last. A caller installs a
/// file region in a slot, then asks for a pointer to a byte of it and may use the bytes up to the slot cursor's end.
/// Belongs to one thread at a time and has no lock. Loads always happen at once.
class TMultiFileBuffer {
public:
    static constexpr int kSlots = 64;

    /// `mode` 0 reads, anything else writes. Read mode keeps at least two blocks for each channel; write mode has one
    /// block for each channel and one block for each file.
    TMultiFileBuffer(int mode, int channels, int buffers, TCacheContext readOption);
    ~TMultiFileBuffer();
    TMultiFileBuffer(const TMultiFileBuffer&) = delete;
    TMultiFileBuffer& operator=(const TMultiFileBuffer&) = delete;

    /// The byte at the file position of the slot's file, or null when its block cannot be loaded. Errors of the file
    /// layer propagate.
    char* GetPointer(int64_t position, int slot, bool forward);

    /// These install a file region in a slot, unless the slot already holds exactly this request.
    void SetMemoryFile(int slot, TMemoryFile* file, int64_t dataOffset, int64_t length, int channels,
                       int64_t bytesPerSample, int32_t blockSize, uint8_t mode);
    void SetStandardFile(int slot, TFile* file, int64_t dataOffset, int64_t length, int channels,
                         int64_t bytesPerSample, int32_t blockSize, uint8_t mode);
    /// Takes ownership of a new file for the slot, destroying the previous one.
    void resetCurrentFile(std::unique_ptr<TAbstractBufferedFile> file, int slot);
    /// Releases every block of the file, and the cursors on them.
    void stopUsingFile(TFileId file);
    /// Back to the state after construction, but for the pass stamp and the write count.
    void Reset();

    TAbstractBufferedFile* GetFile(int slot) const { return m_files[slot].get(); }
    bool IsWriteMode() const { return m_writeMode; }

    std::vector<TFileBlock> m_blocks;
    std::vector<int32_t> m_order; ///< Block indices, most recently used first.
    int32_t m_usedBlocks = 0;
    int32_t m_maxBlocks = 0;
    std::array<std::unique_ptr<TAbstractBufferedFile>, kSlots> m_files;
    std::array<TFileBlockCursor, kSlots> m_cursors;
    int32_t m_channels = 0;
    int32_t m_maxBlocksPerFile = 0;
    /// Readers add 1 at each new pass, so that blocks idle for more than a pass are recycled first.
    int32_t m_passStamp = -1;
    TCacheContext m_readOption;
    int32_t m_writeCount = 0;
    int32_t m_mode = 0;
    bool m_writeMode = false;

private:
    /// Installs a buffered file of that kind unless the slot already holds this request.
    template <class TBuffered, class TFileKind>
    void Install(int slot, TFileKind* file, int64_t dataOffset, int64_t length, int channels, int64_t bytesPerSample,
                 int32_t blockSize, uint8_t mode);
    int ChooseBlock(const TAbstractBufferedFile& file, int sameFileCount);
    void MoveToFront(int orderPosition);
    void SetCursor(int slot, int blockIndex);
    void ReleaseBlock(int blockIndex);
};

/// The buffers of segment-list readers and writers: one slot and two blocks (reading) or one block (writing) for each
/// channel, with sequential read-ahead.
class TAudioFileReadBuffer final : public TMultiFileBuffer {
public:
    explicit TAudioFileReadBuffer(int channels) : TMultiFileBuffer(0, channels, channels, {kSeqCacheContext, 1000}) {}
};

class TAudioFileWriteBuffer final : public TMultiFileBuffer {
public:
    explicit TAudioFileWriteBuffer(int channels) : TMultiFileBuffer(1, channels, channels, {kSeqCacheContext, 1000}) {}
};
