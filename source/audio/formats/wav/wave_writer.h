#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

class TFile;
class TFileName;
struct TRiffChunkSet;
struct TSamplePattern;
struct TWaveFileInfo;

// Writes WAV files in three stages: WriteWaveHeader creates the file with everything up to the audio, the audio file
// object appends the samples, and FinishWaveFile patches the sizes, appends the chunks that follow the audio and turns
// the file into RF64 when it has outgrown RIFF. The thread that writes the file calls them.

struct TWaveHeaderRequest {
    /// Lets "PadAudioFiles" align the audio.
    bool alignData = false;
    /// Reserves the placeholder that FinishWaveFile turns into "ds64". Not with a fact chunk.
    bool riff64 = true;
    /// Asks for a "fact" chunk.
    bool wantFact = false;
    /// Written as it is in place of the block of the pattern; its length is its extension size + 18.
    std::optional<QByteArray> customFormat;
};

struct TWaveHeaderResult {
    /// The header length plus the expected data size rounded up to even; for 0 frames, the first audio byte.
    int64_t frames = 0;
    int64_t dataSizePosition = 0;
    int64_t factPosition = 0; ///< 0 without a fact chunk.
};

/// Creates the file and writes the header for `frames` frames, with the chunks of the set in front of the audio. Takes
/// both vectors of the set over. Throws TException; a partly written file is then deleted.
TWaveHeaderResult WriteWaveHeader(const TFileName& fileName, TRiffChunkSet& chunkSet, const TSamplePattern& pattern,
                                  int64_t frames, const TWaveHeaderRequest& request = {});

/// Appends the trailing chunks and patches the sizes at the positions of the info. False, with the header untouched
/// and a warning for the user, for a file beyond 4 GB that has no placeholder. Throws TException when a write fails.
bool FinishWaveFile(const TWaveFileInfo& info, TFile& file, int64_t dataSize, int64_t sampleCount,
                    const QByteArray& trailingChunks);

/// The file size from which FinishWaveFile makes an RF64 file.
inline constexpr int64_t kRf64Threshold = 0x7FFF7FFF;
