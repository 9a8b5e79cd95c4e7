#pragma once

#include <QByteArray>

#include <cstdint>

class TFile;
class TFileName;
struct TWaveFileInfo;

// Reads the header of a WAV or RF64 file: the chunk walk, the format, the data chunk, the sampler chunks and the
// metadata. It only reads, never repairs, and tolerates a header whose sizes are slightly wrong. Any thread; nothing
// is kept between calls.

/// A chunk header as the walk meets it.
struct TRiffChunkHeader {
    uint32_t id = 0;
    uint64_t size = 0;     ///< As stored, unsigned; "ds64" may replace it.
    uint32_t formType = 0; ///< Of "RIFF", "RF64" and "LIST"; 0 for the others.
    int64_t dataPos = 0;   ///< Right after the 8-byte header, where the form type of a list starts.
};

enum class EChunkHeaderResult { Read = 0, End = -1, Short = 1 };

struct TWaveReadOptions {
    /// A format that needs a decoder stops the read.
    bool rejectUnsupported = false;
    /// A chunk that leaves the RIFF chunk raises the plain error 0, without tolerance.
    bool strict = false;
    /// Only the chunk lists are filled; format and data are passed over.
    bool metadataOnly = false;
    /// Receives the format block, at least 18 bytes; cleared first.
    QByteArray* formatOut = nullptr;
    /// Receives the payload position of the last ID3 chunk of 1 byte to 100 MiB, or -1.
    int64_t* id3OffsetOut = nullptr;
};

/// Fills the info from the file. Throws TException with a message for the user; in strict mode an overrun throws the
/// integer 0. On failure the chunk records and the sampler values are dropped and the rest is as far as it got.
void ReadWaveInfo(TWaveFileInfo& info, const TFileName& fileName, const TWaveReadOptions& options = {});

/// The walk over the chunks inside `riff`, recording them at `level`.
void ReadSubChunks(TWaveFileInfo& info, const TFileName& fileName, TFile& file, TRiffChunkHeader& riff,
                   const TWaveReadOptions& options, int level);

/// Reads the header at the file's position and moves past it, and past the form type of a list. Without a parent,
/// any position is inside.
EChunkHeaderResult ReadRiffChunkHeader(TFile& file, TRiffChunkHeader& header, const TRiffChunkHeader* parent);

/// The largest chunk that the reader loads into memory.
inline constexpr int64_t kMaxLoadedChunkSize = 0x6400000;
