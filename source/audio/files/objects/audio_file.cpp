/*
 * Manages the life of an audio file object: it sets up the storage on disk or in memory, derives
 * the frame layout and format information from the sample pattern, and closes and tidies up at
 * destruction. Objects that call Register can be found by path through a process-wide list of weak
 * references guarded by a mutex. Destruction only flags that list, and a later compaction removes
 * the dead entries. Once tear-down has begun, destructors still close their disk file but skip
 * deletion, peak files and the registry.
 */
#include "audio/files/objects/audio_file.h"

#include "audio/files/peaks/peak_file_scheduler.h"

#include "audio/values/wave_preferences.h"
#include "base/core/exception.h"
#include "base/files/file.h"
#include "base/files/memory_file.h"
#include "base/logging/log.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace {

std::atomic<bool> gTearDown = false;

/// Weak references to the registered files, in the order of registration.
struct TAudioFileRegistry {
    std::mutex mutex;
    std::vector<std::weak_ptr<TAudioFile>> files;
    // Atomic, so that CompactAudioFileRegistry can test it without taking the mutex.
    std::atomic<bool> needsCompaction = false;
};

TAudioFileRegistry& Registry()
{
    static TAudioFileRegistry registry;
    return registry;
}

TSamplePattern UnclassifiedPattern()
{
    TSamplePattern pattern;
    pattern.channels.layout = EChannelLayout::Unclassified;
    pattern.channels.interleaved = true;
    pattern.channels.UpdateLayout();
    return pattern;
}

} // namespace

void BeginAudioFileTearDown()
{
    gTearDown = true;
}

bool IsAudioFileTearDown()
{
    return gTearDown;
}

TAudioFile::TAudioFile(const TSamplePattern* samplePattern)
    : pattern(samplePattern ? *samplePattern : UnclassifiedPattern())
{
    ResetFormatInfo();
}

TAudioFile::TAudioFile(EFileType fileType, EFileType encoding, const TSamplePattern& samplePattern)
    : pattern(samplePattern)
{
    ResetFormatInfo();
    format.fileType = fileType;
    format.encoding = encoding;
}

TAudioFile::TAudioFile(const TWString& nameHint, int32_t tag, EFileType fileType, EFileType encoding,
                       const TSamplePattern& samplePattern, std::unique_ptr<TFile> file, int64_t byteSize)
    : pattern(samplePattern)
{
    // Scratch data is interleaved whatever the given pattern says, so FrameSize below covers all
    // channels.
    pattern.channels.interleaved = true;
    format.fileType = fileType;
    format.encoding = encoding;
    ResetFormatInfo();
    ownerTag = tag == -1 ? 0 : tag;
    // A byte size of 0 with a file means the whole file.
    const int64_t size = byteSize == 0 && file ? file->GetSize() : byteSize;
    dataOffset = 0;
    // Only whole frames count, and a pattern without a frame size gives length 0 instead of a
    // division by zero.
    length = FrameSize() > 0 ? size / FrameSize() : 0;
    if (file) {
        diskFile = std::move(file);
    } else if (size > 4000) {
        const TFileName path = GetTempName({}, nameHint);
        diskFile = std::make_unique<TFile>(path, kFileReadWrite | kFileCreate | kFileShareDefault | kFileLocked);
        // The file needs its full size before initFileSizeAndDate runs, which would otherwise cut
        // the length to what is on disk.
        diskFile->Resize(size);
    } else {
        memoryFile = std::make_unique<TMemoryFile>(int(size));
    }
    if (diskFile)
        initFileSizeAndDate();
}

TAudioFile::~TAudioFile()
{
    CleanUp();
}

// The order matters: deletion has to be requested before the file is closed, and the name has to
// be saved before the file object goes, because the peak files are handled after that.
void TAudioFile::CleanUp() noexcept
{
    // Whatever fails here is logged: an audio file that cannot be cleaned up never takes the program down.
    try {
        memoryFile.reset();
        if (!gTearDown) {
            if (deleteOnClose && diskFile)
                diskFile->DeleteOnClose();
        }
        TFileName name;
        if (diskFile) {
            name = diskFile->GetFileName();
            if (!diskFile->Close())
                qCWarning(LogCategoryFileSystem).noquote() << "Cannot close" << diskFile->GetFileName().ToQString();
            diskFile.reset();
        }
        // Peak files of a temporary audio file go with it; the others are deleted or given the file's date.
        if (!gTearDown)
            RetirePeakFiles(*this, name, deleteOnClose);
        if (registered && !gTearDown) {
            // The lock keeps the flag from being set between a running compaction's sweep and its
            // reset, where it would be lost.
            const std::lock_guard lock(Registry().mutex);
            Registry().needsCompaction = true;
        }
    } catch (const TException& exception) {
        LOG_UNEXPECTED() << "closing an audio file:" << exception.message;
    } catch (const std::exception& exception) {
        LOG_UNEXPECTED() << "closing an audio file:" << exception.what();
    }
}

TFileName TAudioFile::GetFileName() const
{
    return diskFile ? diskFile->GetFileName() : TFileName();
}

// Afterwards the object has no file name, and deleteOnClose no longer affects the file handed out.
std::unique_ptr<TFile> TAudioFile::TakeDiskFile()
{
    return std::move(diskFile);
}

// Length, data offset and pattern stay as they are and have to be set to match the new store.
void TAudioFile::SetMemoryFile(std::unique_ptr<TMemoryFile> file)
{
    memoryFile = std::move(file);
}

int TAudioFile::BytesPerSample() const
{
    if (pattern.sampleFormat.format & kContainer32)
        return 4;
    // Rounds up to whole bytes: 12 bits take 2 and 24 bits take 3.
    return (pattern.sampleFormat.size + 7) / 8;
}

// Bytes from one sample position to the next: 24-bit stereo gives 6 when interleaved, and 3 when
// each channel is stored separately.
int TAudioFile::FrameSize() const
{
    return pattern.channels.interleaved ? BytesPerSample() * pattern.channels.count : BytesPerSample();
}

void TAudioFile::ResetFormatInfo()
{
    TFIO_FileProperties& properties = format.properties;
    properties.channels = pattern.channels.count;
    properties.sampleRate = pattern.sampleRate;
    bool eightBit;
    if (format.encoding == EFileType::MuLaw || format.encoding == EFileType::ALaw) {
        properties.bits = 8;
        eightBit = true;
    } else {
        // A negative bit count stands for floating point, so 32-bit float becomes -32.
        properties.bits = pattern.sampleFormat.format & kFloat ? -pattern.sampleFormat.size : pattern.sampleFormat.size;
        eightBit = properties.bits == 8;
    }
    properties.flags &= ~(kFioBigEndian | kFioUnsigned8);
    // WAV stores 8-bit PCM samples as unsigned values.
    if (format.encoding == EFileType::Wav && eightBit)
        properties.flags |= kFioUnsigned8;
    for (TPeakFileSlot& slot : peakSlots) {
        // Slots in any other state are left alone.
        if (slot.State() == EPeakSlotState::Idle)
            ReleasePeakFileSlot(slot, false);
    }
    // Lets peaks be built again after an earlier build failed.
    peakBuildAllowed = true;
}

// Needs dataOffset and length to be set already, since it checks them against the real file size.
// Without a disk file it does nothing.
void TAudioFile::initFileSizeAndDate()
{
    if (!diskFile)
        return;
    fileSize = diskFile->GetSize();
    const int frame = FrameSize();
    if (frame > 0 && fileSize < dataOffset + length * frame) {
        static std::atomic<bool> warned = false;
        if (!warned.exchange(true))
            qWarning().noquote() << FormatCodeLocation("initFileSizeAndDate", __LINE__);
        // With 1030 bytes, data at 44 and 4-byte frames, (1030 - 44) / 4 leaves 246 frames. A file
        // that ends before its data offset gives 0 instead of a negative length.
        length = std::max<int64_t>(0, (fileSize - dataOffset) / frame);
    }
    QDateTime lastRead;
    diskFile->GetOpenFileTimes(&creationTime, &lastRead, &modificationTime);
}

// The result tells something only with skipSizeCheck, where 1 means that the file is open;
// otherwise it is 0 in every case.
int TAudioFile::OpenFileHandle(int32_t tag, const TFileName& path, unsigned openMode, bool skipSizeCheck)
{
    ownerTag = tag == -1 ? 0 : tag;
    if (LogCategoryFileSystem().isDebugEnabled())
        openMode |= kFileLog;
    // The new file is opened before the pointer lets go of an old one, so a file still held here
    // would be open at the same time.
    diskFile = std::make_unique<TFile>(path, openMode);
    if (!skipSizeCheck) {
        initFileSizeAndDate();
        return 0;
    }
    return diskFile->IsOpen() ? 1 : 0;
}

void TAudioFile::Register()
{
    TAudioFileRegistry& registry = Registry();
    const std::lock_guard lock(registry.mutex);
    if (registered)
        return;
    // If shared_from_this throws, neither the list nor the flag has changed.
    registry.files.push_back(shared_from_this());
    registered = true;
}

// Only after this can the object be registered, because shared_from_this needs an owning shared
// pointer. Nothing else may own the raw pointer.
std::shared_ptr<TAudioFile> MakeSharedAudioFile(TAudioFile* file)
{
    return std::shared_ptr<TAudioFile>(file);
}

std::shared_ptr<TAudioFile> FindOpenAudioFile(const TFileName& path)
{
    TAudioFileRegistry& registry = Registry();
    const std::lock_guard lock(registry.mutex);
    for (const std::weak_ptr<TAudioFile>& entry : registry.files) {
        std::shared_ptr<TAudioFile> file = entry.lock();
        // Objects without a disk file, such as those in memory, never match.
        if (file && file->GetDiskFile() && file->GetDiskFile()->GetFileName() == path)
            return file;
    }
    return nullptr;
}

void CompactAudioFileRegistry()
{
    TAudioFileRegistry& registry = Registry();
    if (!registry.needsCompaction)
        return;
    const std::lock_guard lock(registry.mutex);
    // The remaining entries keep their order, on which the search for the first registered file
    // depends.
    std::erase_if(registry.files, [](const std::weak_ptr<TAudioFile>& entry) { return entry.expired(); });
    registry.needsCompaction = false;
}
