#pragma once

#include "audio/files/objects/audio_file_interface.h"
#include "audio/files/peaks/peak_file_slot.h"
#include "audio/files/registry/audio_file_format.h"
#include "audio/values/riff_chunk_set.h"
#include "audio/values/sample_pattern.h"
#include "base/file_names/file_name.h"

#include <QByteArray>
#include <QDateTime>

#include <array>
#include <atomic>
#include <memory>
#include <shared_mutex>

class TFile;
class TMemoryFile;
struct TSamplerMetaData;

/// The state of an audio file that is written or exchanged.
enum class EExchangeState : uint8_t { No = 0, Yes = 1, Unknown = 255 };

/// One source of audio data: a file on disk, a small block in memory, or a file of which only the header was read. It
/// knows the sample pattern, where the frames start and how many there are, and what the header said. Documents,
/// segments, tasks and queue elements share it through shared pointers; a process-wide registry keeps weak references
/// so that an open file is found again by its name. Any thread may read samples; the owner swaps the disk file under
/// the exclusive access lock.
class TAudioFile final : public IAudioFile, public std::enable_shared_from_this<TAudioFile> {
public:
    /// Only the header: without a pattern, an empty one of unclassified layout.
    explicit TAudioFile(const TSamplePattern* pattern = nullptr);
    TAudioFile(EFileType fileType, EFileType encoding, const TSamplePattern& pattern);
    /// A scratch store of `byteSize` bytes: `file` when given, else a temporary file above 4000 bytes and memory below.
    TAudioFile(const TWString& nameHint, int32_t ownerTag, EFileType fileType, EFileType encoding,
               const TSamplePattern& pattern, std::unique_ptr<TFile> file, int64_t byteSize);
    /// Cleans up the disk file and the side files. Errors are logged, never thrown.
    ~TAudioFile() override;
    TAudioFile(const TAudioFile&) = delete;
    TAudioFile& operator=(const TAudioFile&) = delete;

    void ReadSamples(TAudioSegmentListIterator& iterator, bool reverse, int64_t readAheadHint,
                     uint8_t passThrough) override;
    int64_t GetLength() const override { return length; }
    TFileName GetFileName() const override;

    /// Derives the format's file information from the sample pattern.
    void ResetFormatInfo();
    /// Takes size, length and times from the open disk file; a file shorter than its header says is cut to whole
    /// frames.
    void initFileSizeAndDate();
    /// Opens the disk file; the caller has closed any previous one. Throws TException.
    int OpenFileHandle(int32_t tag, const TFileName& path, unsigned openMode, bool skipSizeCheck);
    /// Enters the object in the registry. It must be owned by a shared pointer: otherwise std::bad_weak_ptr.
    void Register();
    /// Hands in a memory file as the data store.
    void SetMemoryFile(std::unique_ptr<TMemoryFile> file);

    TFile* GetDiskFile() const { return diskFile.get(); }
    TMemoryFile* GetMemoryFile() const { return memoryFile.get(); }
    std::unique_ptr<TFile> TakeDiskFile();
    std::shared_mutex& AccessLock() const { return accessLock; }
    bool IsRegistered() const { return registered; }
    int BytesPerSample() const;
    int FrameSize() const;

    QByteArray formatChunk; ///< The WAV format chunk, where a probe or a decoded copy keeps it.
    TSamplePattern pattern;
    bool deleteOnClose = false;
    bool cachedCopy = false;
    int32_t ownerTag = -1;
    int64_t fileSize = 0;
    QDateTime modificationTime;
    QDateTime creationTime;
    int64_t dataSizeFieldPosition = -1;
    int64_t sampleCountFieldPosition = 0;
    int64_t dataOffset = 0;
    int64_t length = 0;
    int64_t declaredLength = 0;
    // TODO(audio): the marker lists that the header readers fill.
    /// The instrument and loop data of the header.
    std::shared_ptr<const TSamplerMetaData> sampleAttributes;
    /// The header's chunks as a chunk list, for the metadata and for writing them back.
    QByteArray headerChunks;
    /// The chunks of an AIFF file that are written back as they were read.
    TRiffChunkSet chunkSet;
    EExchangeState exchangeState = EExchangeState::Unknown;
    bool reDatePeakFiles = false;
    bool newShadowCopy = false;
    TAudioFileFormat format{EFileType::Wav, EFileType::Wav};
    bool openForWriting = false;
    /// The peaks of each kind: index 0 those of the channels ("gpk"), 1 those of mid and side ("mpk").
    std::array<TPeakFileSlot, 2> peakSlots;
    /// Cleared by a failed build: peaks are then built again only on a forced request.
    std::atomic<bool> peakBuildAllowed = true;

private:
    void CleanUp() noexcept;

    bool registered = false;
    std::unique_ptr<TFile> diskFile;
    std::unique_ptr<TMemoryFile> memoryFile;
    mutable std::shared_mutex accessLock;
};

/// Takes ownership of a newly made object.
std::shared_ptr<TAudioFile> MakeSharedAudioFile(TAudioFile* file);
/// The registered living file whose disk file has this path, the one registered first; else null.
std::shared_ptr<TAudioFile> FindOpenAudioFile(const TFileName& path);
/// Drops the entries of destroyed objects. Main thread, from housekeeping and once at shut-down.
void CompactAudioFileRegistry();
/// From here on, destroyed audio files leave their disk and side files to the end of the process.
void BeginAudioFileTearDown();
bool IsAudioFileTearDown();
