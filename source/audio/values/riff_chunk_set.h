#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

/// A four-character code as the 32-bit word that it is in a little-endian file: "RIFF" reads as 'R' in the low byte.
constexpr uint32_t MakeFourCc(const char (&id)[5])
{
    return uint32_t(uint8_t(id[0])) | uint32_t(uint8_t(id[1])) << 8 | uint32_t(uint8_t(id[2])) << 16 |
           uint32_t(uint8_t(id[3])) << 24;
}

/// One chunk of a RIFF file, as the WAV reader found it or as the writer is to put it.
struct TRiffSubChunk {
    int32_t size = 0;      ///< The payload size of the chunk header.
    uint32_t id = 0;       ///< MakeFourCc of the id.
    uint32_t listType = 0; ///< The form or list type of "RIFF", "RF64" and "LIST"; 0 for any other chunk.
    int16_t level = 0;     ///< 0 for the RIFF chunk, 1 for the chunks inside it.
    /// Padded to even length; a LIST chunk's starts with its list type. Empty when the chunk was not loaded.
    QByteArray payload;

    bool IsNull() const { return id == 0; }
};

using TRiffSubChunks = std::vector<TRiffSubChunk>;

/// The chunks that an open audio file keeps for writing them back.
struct TRiffChunkSet {
    TRiffSubChunks chunks;
    /// Those of other file formats; emptied when the set changes to WAV.
    TRiffSubChunks otherChunks;
    int32_t origin = 0; ///< The file type (an EFileType value) that the chunks belong to.
    /// For the WAV writer: negative decides from the file name, 0 means no and positive yes.
    int8_t ambisonicMode = -1;
};

/// Empties both vectors.
inline void ClearRiffSubChunks(TRiffChunkSet& set)
{
    set.chunks.clear();
    set.otherChunks.clear();
}

/// Removes and returns the record at a position.
inline TRiffSubChunk TakeRiffSubChunk(TRiffSubChunks& chunks, size_t index)
{
    TRiffSubChunk taken = std::move(chunks[index]);
    chunks.erase(chunks.begin() + ptrdiff_t(index));
    return taken;
}

/// Removes every record with this id, keeping the order of the others.
inline void RemoveChunksById(TRiffSubChunks& chunks, uint32_t id)
{
    std::erase_if(chunks, [id](const TRiffSubChunk& chunk) { return chunk.id == id; });
}
