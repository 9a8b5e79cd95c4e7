/*
 * Gives an audio file its peak data: it adopts a stored peak file that still matches, builds a new
 * one in the background or in the calling thread, or keeps the peaks of short and in-memory files
 * in memory. SchedulePeakFile picks the way; the build thread takes queued jobs in order, feeds
 * the samples to a builder, maps the result into the file's slot and posts an end message. That
 * message destroys the job on the main thread, which returns the slot to idle. Closing a file
 * first drops or cancels its jobs, then empties its slots.
 */
#include "audio/files/peaks/peak_file_scheduler.h"

#include "audio/files/buffers/multi_file_buffer.h"
#include "audio/files/objects/audio_file.h"
#include "audio/files/opening/wave_file_services.h"
#include "audio/files/peaks/peak_builder.h"
#include "audio/files/peaks/peak_file_name.h"
#include "audio/files/peaks/peak_file_slot.h"
#include "audio/files/segments/audio_segment_list.h"
#include "audio/files/segments/channel_reading.h"
#include "audio/values/wave_preferences.h"
#include "base/core/exception.h"
#include "base/files/file.h"
#include "base/files/memory_mapped_file.h"
#include "base/logging/log.h"
#include "base/settings/auto_setting.h"
#include "base/threads/thread.h"
#include "base/threads/vital_messages.h"
#include "base/threads/wait_event.h"
#include "qtx/application/application.h"
#include "qtx/documents/doc_processing_ref.h"
#include "qtx/documents/document.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QPointer>

#include <condition_variable>
#include <mutex>

struct TPeakProgress {
    // Weak, so that the record does not keep the audio file alive; the progress callback locks it
    // for each report.
    std::weak_ptr<TAudioFile> file;
    // Starts at 0, so the first finished block is reported at once.
    int64_t nextReport = 0;
    float fraction = 0;
    int kind = 0;
};

/// One queued or running build. Destroying it returns its slot to idle.
class TPeakFileJob {
public:
    TPeakFileJob(std::shared_ptr<TAudioFile> audioFile, TDocument* document, int peakKind)
        : file(std::move(audioFile)), requester(document), kind(peakKind)
    {
    }
    ~TPeakFileJob() { file->peakSlots[size_t(kind)].state = EPeakSlotState::Idle; }
    TPeakFileJob(const TPeakFileJob&) = delete;
    TPeakFileJob& operator=(const TPeakFileJob&) = delete;

    TPeakFileSlot& Slot() const { return file->peakSlots[size_t(kind)]; }

    std::shared_ptr<TAudioFile> file;
    // Becomes null by itself when the document is deleted while the job waits.
    QPointer<TDocument> requester;
    int kind;
};

namespace {

// A full block holds 256 windows of the finest level, so it ends on a row boundary.
constexpr int kReadBlockFrames = 65536;
constexpr int64_t kProgressIntervalMs = 100;
constexpr unsigned long kStopWaitMs = 10000;

// One counter per kind, raised with each progress message. A reader that kept an earlier value can
// tell from a difference that more rows may be there.
std::atomic<int> gLiveGeneration[2];
// Set while the build thread is being stopped: the build that runs ends at its next block.
std::atomic<bool> gStopping = false;

int64_t NowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

bool IsQuitting()
{
    const TApplication* application = TApplication::GetInstance();
    return application && application->IsIrreversiblyQuitting();
}

// Gives an invalid date for an empty path or when the times cannot be read; PeakFileDate turns
// that into the unknown date.
QDateTime ModificationDate(const TFileName& path)
{
    QDateTime modified;
    if (path.IsEmpty() || !TFile::GetTimes(path, nullptr, nullptr, &modified))
        return {};
    return modified;
}

class TPeakFileBuildThread;

/// The jobs waiting for the build thread, the thread, and the job it is building.
struct TPeakQueue {
    // Guards `jobs` and `running`. The thread pointer is used outside it, so scheduling and
    // stopping belong on the same thread.
    std::mutex mutex;
    std::condition_variable runningEnded;
    std::vector<std::unique_ptr<TPeakFileJob>> jobs;
    // Not owned: the job belongs to the build thread's Run while it is built.
    TPeakFileJob* running = nullptr;
    std::unique_ptr<TPeakFileBuildThread> thread;
};

TPeakQueue& Queue()
{
    static TPeakQueue queue;
    return queue;
}

class TMessOnBuildPeakProgress final : public TAbstractMainThreadVitalMessage {
public:
    TMessOnBuildPeakProgress(std::shared_ptr<TAudioFile> file, float fraction, int kind)
        : m_file(std::move(file)), m_fraction(fraction), m_kind(kind)
    {
    }

    void Process() override
    {
        // Null when the audio file was already gone as the message was posted; otherwise the
        // message keeps it alive until here.
        if (m_file)
            UpdatePeakFileProgress(*m_file, true, m_fraction);
        ++gLiveGeneration[m_kind & 1];
    }

private:
    std::shared_ptr<TAudioFile> m_file;
    float m_fraction;
    int m_kind;
};

class TMessOnBuildPeakFileEnd final : public TAbstractMainThreadVitalMessage {
public:
    TMessOnBuildPeakFileEnd(std::unique_ptr<TPeakFileJob> job, bool failed) : m_job(std::move(job)), m_failed(failed) {}

    void Process() override
    {
        // Keeps the file alive past the job, which may hold the last other reference.
        const std::shared_ptr<TAudioFile> file = m_job->file;
        // A failed or cancelled build blocks further ones until SchedulePeakFile is called with
        // `force`.
        file->peakBuildAllowed = !m_failed;
        // Destroying the job sets the slot to idle, so it must come before the update, which then
        // finds the build over.
        m_job.reset();
        UpdatePeakFileProgress(*file, true, m_failed ? 0.0f : 1.0f);
    }

private:
    std::unique_ptr<TPeakFileJob> m_job;
    bool m_failed;
};

// Called after each block; false ends the build. Messages are spaced by time: one posted at 1000
// ms sets the next to 1100, so a block done at 1050 only stores its fraction.
bool PeakProgressCallback(TPeakProgress* record, float fraction)
{
    if (IsQuitting())
        return false;
    const std::shared_ptr<TAudioFile> file = record->file.lock();
    if (file && file->peakSlots[size_t(record->kind & 1)].cancel)
        return false;
    record->fraction = fraction;
    const int64_t now = NowMs();
    if (now >= record->nextReport) {
        record->nextReport = now + kProgressIntervalMs;
        TMainThreadVitalMessages::Post(new TMessOnBuildPeakProgress(file, fraction, record->kind),
                                       Qt::HighEventPriority);
    }
    return true;
}

/// Runs the build thread: one job at a time, in the order they were queued.
class TPeakFileBuildThread final : public TThread {
public:
    TPeakFileBuildThread() : TThread("TPeakFileBuildThread") {}
    ~TPeakFileBuildThread() override
    {
        Stop();
        wait();
    }

    void Wake() { m_wake.Set(); }
    void Stop()
    {
        // Both flags are raised before the event: gStopping ends a running build at its next
        // block, m_stop ends the loop in Execute.
        gStopping = true;
        m_stop = true;
        m_wake.Set();
    }

    int Execute() override
    {
        // Sleeps until woken, then empties the queue before it sleeps again, so one wake can serve
        // several jobs.
        for (;;) {
            m_wake.Wait();
            while (!m_stop) {
                std::unique_ptr<TPeakFileJob> job = TakeJob();
                if (!job)
                    break;
                Run(std::move(job));
            }
            // Checked after the queue ran empty too: TakeJob may have reset the event just after a
            // Stop set it, and waiting again would then miss the stop.
            if (m_stop)
                return 0;
        }
    }

private:
    std::unique_ptr<TPeakFileJob> TakeJob()
    {
        TPeakQueue& queue = Queue();
        const std::lock_guard lock(queue.mutex);
        if (queue.jobs.empty()) {
            // Reset under the lock that guards the queue. A job added later is followed by its own
            // Wake, so it cannot be overlooked.
            m_wake.Set(false);
            return nullptr;
        }
        std::unique_ptr<TPeakFileJob> job = std::move(queue.jobs.front());
        queue.jobs.erase(queue.jobs.begin());
        queue.running = job.get();
        return job;
    }

    void Run(std::unique_ptr<TPeakFileJob> job)
    {
        qCInfo(LogCategoryFlow) << "Peak File Job STARTED";
        TDocProcessingRef hold(job->requester.data());
        TPeakProgress record{job->file, 0, 0, job->kind};
        const bool built = BuildPeakFile(*job->file, *job, PeakProgressCallback, &record);
        qCInfo(LogCategoryFlow) << "Peak File Job ENDED and to be NOTIFIED";
        // The job moves into the message, so its slot turns idle on the main thread and not here.
        TMainThreadVitalMessages::Post(new TMessOnBuildPeakFileEnd(std::move(job), !built), Qt::NormalEventPriority);
        hold.Reset();
        TPeakQueue& queue = Queue();
        {
            const std::lock_guard lock(queue.mutex);
            queue.running = nullptr;
        }
        queue.runningEnded.notify_all();
    }

    TWaitEvent m_wake;
    std::atomic<bool> m_stop = false;
};

/// Reads the whole file, channel by channel or as mid and side, into the builder.
bool FeedBuilder(TAudioFile& file, int kind, TPeakBuilder& builder, const TPeakProgressFunction& progress,
                 TPeakProgress* record)
{
    const int channels = builder.Channels();
    const int64_t length = file.GetLength();
    const std::shared_ptr<IAudioFile> source = file.shared_from_this();
    TChannelSegmentLists lists;
    for (int c = 0; c < channels; ++c) {
        // Each channel gets a list with one segment that spans the whole file, because the reading
        // function works on segment lists.
        TAudioSegmentListRef list(new TAudioSegmentList);
        TAudioSegmentList::InsertSegment(*list, std::make_unique<TAudioFileSegment>(source, c, 0, length), 0);
        lists.push_back(list);
    }
    TAudioFileReadBuffer buffer(channels);
    TChannelReadContext reader;
    reader.buffer = &buffer;
    // One bit per channel: 2 channels give 3. From 64 on all bits are set directly, since shifting
    // a 64-bit value by 64 is undefined.
    reader.channelMask = channels >= 64 ? ~uint64_t(0) : (uint64_t(1) << channels) - 1;
    MakeReadIterators(reader.iterators, lists, &buffer, channels, 0x10000, 0, length - 1);

    std::vector<std::vector<double>> columns(static_cast<size_t>(channels), std::vector<double>(kReadBlockFrames));
    std::vector<double*> pointers;
    for (auto& column : columns)
        pointers.push_back(column.data());
    // The second kind is built from mid and side, which needs at least two channels; a mono file
    // is read as it is.
    const EStereoTransform transform = kind == 1 && channels >= 2 ? EStereoTransform::MidSide : EStereoTransform::None;
    // For 150000 frames the blocks are 65536, 65536 and 18928 frames, and progress after the first
    // is about 0.44.
    for (int64_t from = 0; from < length; from += kReadBlockFrames) {
        const int count = int(std::min<int64_t>(kReadBlockFrames, length - from));
        ReadChannelsDouble(reader, lists, pointers.data(), 0, from, count, true, 0, 0, transform, false);
        builder.AddSamples(pointers.data(), 0, count);
        if (progress && !progress(record, float(double(from + count) / double(length))))
            return false;
        // Looked at once per block, so a cancel or stop takes effect after the block at hand. The
        // false result makes the caller discard the build.
        if (file.peakSlots[size_t(kind)].cancel || gStopping)
            return false;
    }
    return true;
}

/// The room that an in-memory image of this many frames needs: the level-0 rows with some to spare, and an eighth
/// of that again for each coarser level.
size_t MemoryImageReserve(int channels, int64_t frames)
{
    // The rows of whole windows are rounded up to a multiple of 256. 2 channels and 100000 frames
    // give 390 windows, hence 512 rows of 8 bytes, or 4096.
    const int64_t finest = int64_t(channels) * 4 * ((frames / 256 + 255) / 256 * 256);
    int64_t total = 0;
    // Each term is rounded up to 8 bytes: 4096 + 512 + 64 + 8 + 8 = 4688, to which the two channel
    // peaks add 16.
    for (int64_t term = finest;; term /= 8) {
        total += (term + 7) / 8 * 8;
        if (term <= 7)
            break;
    }
    return size_t(total) + size_t(channels) * sizeof(double);
}

// Runs to its end in the calling thread. On failure it throws the int 0 instead of returning a
// result; a TException has then already been shown to the user.
EPeakScheduleResult BuildInMemory(const std::shared_ptr<TAudioFile>& file, TPeakFileSlot& slot, int kind)
{
    const int channels = std::max(1, file->pattern.channels.count);
    TPeakBuilder builder(kind, channels);
    builder.SetAudioFile(file);
    builder.SetMemoryMode(MemoryImageReserve(channels, file->GetLength()));
    bool built = false;
    try {
        built = FeedBuilder(*file, kind, builder, {}, nullptr) && builder.Finish(QDateTime());
    } catch (const TException& exception) {
        if (TApplication* application = TApplication::GetInstance())
            application->WarnUser(exception);
        throw 0;
    }
    if (!built)
        throw 0;
    // The table's row pointers lead into this image, so it must stay unchanged until the slot is
    // released.
    slot.image = builder.TakeMemoryImage();
    slot.data = slot.image.data();
    ReadPeakLevelTable(builder.Trailer(), slot.table, slot.data);
    return slot.data ? EPeakScheduleResult::Available : EPeakScheduleResult::Unavailable;
}

/// Maps a stored peak file that belongs to the audio file; false leaves the slot without a file.
bool UseStoredPeakFile(TAudioFile& file, TPeakFileSlot& slot, const TFileName& name, bool temporary)
{
    const unsigned flags = kFileRead | kFileNoThrow | kFileQuiet | (temporary ? kFileTemporary : 0u);
    auto stored = std::make_unique<TFile>();
    if (!stored->Open(name, flags))
        return false;
    TPeakFileTrailer::TBytes bytes;
    TPeakFileTrailer trailer;
    // The date, length and channel count show whether the file still belongs to the audio; FitsIn
    // then makes sure that the row pointers will lie inside the mapping.
    if (!ReadPeakFileTrailer(*stored, bytes) ||
        !PeakTrailerMatches(bytes, file.GetLength(), file.pattern.channels.count, ModificationDate(file.GetFileName()),
                            &trailer) ||
        !trailer.FitsIn(stored->GetSize())) {
        stored->Close();
        return false;
    }
    // The slot must own the open file before the mapping is made over it.
    slot.file = std::move(stored);
    slot.mapping = std::make_unique<TMemoryMappedFile>(*slot.file);
    slot.data = slot.mapping->GetData();
    ReadPeakLevelTable(trailer, slot.table, slot.data);
    return true;
}

void StartOrWakeThread(std::unique_ptr<TPeakFileJob> job)
{
    TPeakQueue& queue = Queue();
    if (!queue.thread) {
        // FeedBuilder gives up while this is set, so it is cleared before a new thread takes its
        // first job.
        gStopping = false;
        queue.thread = std::make_unique<TPeakFileBuildThread>();
        queue.thread->Start(EThreadPriority::Normal);
    }
    {
        const std::lock_guard lock(queue.mutex);
        queue.jobs.push_back(std::move(job));
    }
    // Only after the job is queued: TakeJob resets the event when it finds nothing, so an earlier
    // wake could be lost.
    queue.thread->Wake();
}

/// Sets up the peak files of the program at start and stops their thread at quit.
class TAutoSetting_PeakFileSystem final : public TAutoSetting {
public:
    TAutoSetting_PeakFileSystem() : TAutoSetting(200, "PeakFileSystem", ESettingKind::Lifetime) {}

private:
    void FreeInit() override { TPeakBuilder::ReserveLiveRegistry(16); }
    void FreeDeinit() override { StopPeakFileBuildThread(); }
};

TAutoSetting_PeakFileSystem gPeakFileSystemSetting;

} // namespace

// Tries the cheapest answer first: data already in the slot, then a build in memory, then a stored
// file, and last a new build. Pending means that the data comes later, with the end message of a
// job.
EPeakScheduleResult SchedulePeakFile(const std::shared_ptr<TAudioFile>& file, QWidget* progressParent, int kind,
                                     EPeakScheduleMode mode, const TFileName* explicitName, TDocument* requester,
                                     bool temporary, bool force, const TFileName* previousName)
{
    // TODO(audio): a progress box under progressParent while an in-memory build runs.
    Q_UNUSED(progressParent);
    // Whatever is not 1 counts as 0, so the index stays within the slots.
    kind = kind == 1 ? 1 : 0;
    TPeakFileSlot& slot = file->peakSlots[size_t(kind)];
    if (slot.data && slot.State() == EPeakSlotState::Idle) {
        if (!force)
            return EPeakScheduleResult::Available;
        // With `force` the old data is dropped and its file deleted on closing, so that the steps
        // below start from an empty slot.
        ReleasePeakFileSlot(slot, true);
    }
    // Too short to fill one window of the finest level, so nothing is built and the slot stays
    // without data.
    if (file->GetLength() < kFinestSamplesPerPeak)
        return EPeakScheduleResult::Available;
    if (!file->GetDiskFile() && !file->GetMemoryFile())
        return EPeakScheduleResult::Unavailable;
    if (!file->peakBuildAllowed) {
        if (!force)
            return EPeakScheduleResult::Unavailable;
        file->peakBuildAllowed = true;
    }
    // A slot has one build at a time; a second request just waits for the first.
    if (slot.State() != EPeakSlotState::Idle)
        return EPeakScheduleResult::Pending;

    // 12800 frames are 50 windows; the builder writes no file for fewer.
    if (file->GetLength() < kShortestPeakFileFrames || file->GetMemoryFile())
        return BuildInMemory(file, slot, kind);

    // A cancel left from before would end the new build at its first block.
    slot.cancel = false;
    // The peaks of an audio file that is deleted on closing go to a temporary file, so that none
    // stays beside it.
    if (!explicitName && file->deleteOnClose) {
        slot.file = std::make_unique<TFile>(TFileName::GetTempFolder(),
                                            kFileReadWrite | kFileTempName | kFileTemporary | kFileCreate);
    } else {
        const TFileName name = explicitName ? *explicitName : GetPeakFileName(EPeakFileKind(kind), file->GetFileName());
        // The audio file was known by another name: its peak file is moved to the new one first,
        // replacing what is there, so that it can be reused below.
        if (previousName && !previousName->IsEmpty() && *previousName != name && TFile::Exists(*previousName)) {
            TFile::Remove(name, false, true);
            TFile::Rename(*previousName, name, false, false);
        }
        if (TFile::Exists(name) && UseStoredPeakFile(*file, slot, name, temporary))
            return EPeakScheduleResult::Available;
        // With an explicit name the stored file is used or nothing; none is built under that name.
        if (explicitName)
            return EPeakScheduleResult::Unavailable;
        TFile::CreateFolder(name.GetParent(), true);
        // An old file that does not match is overwritten, which a read-only one would prevent.
        if (TFile::Exists(name))
            TFile::SetWritable(name);
        slot.file = std::make_unique<TFile>(name, kFileReadWrite | kFileCreate | (temporary ? kFileTemporary : 0u));
    }

    auto job = std::make_unique<TPeakFileJob>(file, requester, kind);
    qCInfo(LogCategoryFlow) << "Peak File Task scheduled";
    slot.state = EPeakSlotState::Queued;
    // Background work needs a document to hold as well; without one the build runs here and blocks
    // the caller.
    if (mode == EPeakScheduleMode::Background && requester) {
        StartOrWakeThread(std::move(job));
        return EPeakScheduleResult::Pending;
    }
    BuildPeakFile(*file, *job, {}, nullptr);
    job.reset();
    // The result of the build shows in the slot: a failed one was released and has no data.
    return slot.data ? EPeakScheduleResult::Available : EPeakScheduleResult::Unavailable;
}

// Runs on the build thread or directly in SchedulePeakFile. On success the slot holds the mapping
// and its table; on failure it is emptied and its file deleted. A stream that proved too short
// counts as success but leaves no data.
bool BuildPeakFile(TAudioFile& file, TPeakFileJob& job, const TPeakProgressFunction& progress, TPeakProgress* record)
{
    QElapsedTimer benchmark;
    const bool timed = LogCategoryBenchmark().isInfoEnabled();
    if (timed)
        benchmark.start();
    TPeakFileSlot& slot = job.Slot();
    bool built = false;
    std::unique_ptr<TPeakBuilder> builder;
    try {
        builder = std::make_unique<TPeakBuilder>(job.kind, std::max(1, file.pattern.channels.count));
        builder->SetAudioFile(job.file);
        builder->SetOutputFile(slot.file.get());
        builder->SetCapturedDate(ModificationDate(file.GetFileName()));
        slot.state = EPeakSlotState::Building;
        built = slot.file && FeedBuilder(file, job.kind, *builder, progress, record) &&
                (builder->Finish(builder->CapturedDate()) || builder->IsTooShort());
    } catch (const TException& exception) {
        if (TApplication* application = TApplication::GetInstance())
            application->WarnUser(exception);
        built = false;
    }
    if (!built) {
        // The builder writes to the slot's file through a plain pointer and may still be offered
        // to live readers, so it goes before the file does.
        builder.reset();
        ReleasePeakFileSlot(slot, true);
        return false;
    }
    if (!builder->IsTooShort()) {
        try {
            // Mapped only after Finish has written the last rows and the peak table, which the
            // pointers in the table lead to.
            slot.mapping = std::make_unique<TMemoryMappedFile>(*slot.file);
            slot.data = slot.mapping->GetData();
            ReadPeakLevelTable(builder->Trailer(), slot.table, slot.data);
        } catch (const TException& exception) {
            qCWarning(LogCategoryFlow).noquote() << "Cannot map the peak file:" << exception.message;
            builder.reset();
            ReleasePeakFileSlot(slot, true);
            return false;
        }
    } else {
        // Nothing useful was written, so the file is removed, yet the result stays true and later
        // requests are not blocked.
        slot.file->DeleteOnClose();
        slot.file->Close();
        slot.file.reset();
    }
    if (timed)
        qCInfo(LogCategoryBenchmark) << "peak file created in:" << benchmark.elapsed() << "ms";
    return true;
}

// Leaves `state` and `cancel` alone; the state belongs to the job. The slot must not be in use by
// a build.
void ReleasePeakFileSlot(TPeakFileSlot& slot, bool discard)
{
    slot.image.clear();
    // Clearing alone would keep the image's memory allocated.
    slot.image.shrink_to_fit();
    slot.data = nullptr;
    // The mapping lies over the file, so it is undone before the file is closed.
    slot.mapping.reset();
    if (slot.file) {
        if (discard)
            slot.file->DeleteOnClose();
        slot.file->Close();
        slot.file.reset();
    }
    slot.table.Clear();
}

// Takes three steps: remove the waiting jobs, stop the running one, then empty the slots. It runs
// pending main thread messages, so it must be called there.
void ClosePeakFileSlots(TAudioFile& file, bool discard)
{
    TPeakQueue& queue = Queue();
    // Collects the removed jobs so that they are destroyed after the lock is released.
    std::vector<std::unique_ptr<TPeakFileJob>> dropped;
    {
        std::unique_lock lock(queue.mutex);
        for (auto job = queue.jobs.begin(); job != queue.jobs.end();) {
            if ((*job)->file.get() == &file) {
                dropped.push_back(std::move(*job));
                job = queue.jobs.erase(job);
            } else {
                ++job;
            }
        }
        if (queue.running && queue.running->file.get() == &file) {
            // Marks each slot without asking which kind is being built; the flags are cleared
            // again at the end.
            for (TPeakFileSlot& slot : file.peakSlots)
                slot.cancel = true;
            // Waiting releases the mutex, which the build thread needs to clear `running`. It
            // posts its end message before that, so the message is already there when the wait
            // ends.
            queue.runningEnded.wait(lock, [&] { return !queue.running || queue.running->file.get() != &file; });
        }
    }
    // A queued job that never ran failed on nothing: the next request may build again.
    dropped.clear();
    // The end message of a stopped build returns its slot to idle.
    TMainThreadVitalMessages::ExecuteAll();
    for (TPeakFileSlot& slot : file.peakSlots) {
        ReleasePeakFileSlot(slot, discard);
        slot.cancel = false;
    }
}

// Renews only the date in the trailer, so that peaks which are still right survive a change of the
// audio file's date. An invalid `date` stands for the audio file's present one on disk.
void UpdatePeakFileDate(const TFileName& peakFile, const TFileName& audioFile, const QDateTime& date)
{
    try {
        if (!TFile::Exists(peakFile))
            return;
        const QDateTime stamp = date.isValid() ? date : ModificationDate(audioFile);
        TFile file;
        if (!file.Open(peakFile, kFileReadWrite | kFileNoThrow | kFileQuiet))
            return;
        TPeakFileTrailer::TBytes bytes;
        TPeakFileTrailer trailer;
        if (!ReadPeakFileTrailer(file, bytes) || !trailer.Parse(bytes) || file.GetSize() < kPeakTrailerSize)
            return;
        trailer.date = PeakFileDate(stamp);
        // The date lies within the bytes that the CRC covers, so the whole trailer is made anew;
        // with the old CRC, Parse would refuse it.
        const TPeakFileTrailer::TBytes updated = trailer.Serialize();
        if (file.Seek(file.GetSize() - kPeakTrailerSize, ESeekOrigin::Start, false) < 0)
            return;
        // Overwrites the old trailer in place, so the rows and the file size stay as they are.
        file.Write(updated.data(), kPeakTrailerSize);
        file.Close();
    } catch (const TException&) {
        // A peak file whose date cannot be written is rebuilt when it is next needed.
    }
}

// Works in two passes: the first notes the names and closes the files, the second deletes or
// re-dates those that still exist.
void RetirePeakFiles(TAudioFile& file, const TFileName& audioName, bool discard)
{
    TFileName names[2];
    bool existed[2] = {};
    for (int kind = 0; kind < 2; ++kind) {
        TPeakFileSlot& slot = file.peakSlots[size_t(kind)];
        // The name is taken before the release, which drops the slot's file. Without an open file
        // it is derived from the audio name.
        names[kind] = slot.file             ? slot.file->GetFileName()
                      : audioName.IsEmpty() ? TFileName()
                                            : GetPeakFileName(EPeakFileKind(kind), audioName);
        ReleasePeakFileSlot(slot, discard);
        existed[kind] = !names[kind].IsEmpty() && TFile::Exists(names[kind]);
    }
    if (discard)
        return;
    for (int kind = 0; kind < 2; ++kind) {
        if (!existed[kind])
            continue;
        // Deletes the files if the preferences ask for it. Otherwise they are re-dated: with
        // reDatePeakFiles an invalid date is passed, which makes UpdatePeakFileDate read the date
        // from disk.
        if (gWavePreferences.deletePeakFiles)
            TFile::Remove(names[kind], false, true);
        else if (!audioName.IsEmpty() && (file.modificationTime.isValid() || file.reDatePeakFiles))
            UpdatePeakFileDate(names[kind], audioName, file.reDatePeakFiles ? QDateTime() : file.modificationTime);
    }
}

int PeakLiveGeneration(int kind)
{
    return gLiveGeneration[kind & 1];
}

bool IsPeakFileBuildPending()
{
    TPeakQueue& queue = Queue();
    const std::lock_guard lock(queue.mutex);
    // False does not mean that the end message has been handled, so a slot may still be waiting to
    // turn idle.
    return queue.running || !queue.jobs.empty();
}

// Without a thread there is nothing to do. Jobs that were not started stay in the queue.
void StopPeakFileBuildThread()
{
    TPeakQueue& queue = Queue();
    if (!queue.thread)
        return;
    queue.thread->Stop();
    queue.thread->wait(kStopWaitMs);
    queue.thread.reset();
    // Comes after the thread is destroyed, because its destructor calls Stop and raises the flag
    // once more.
    gStopping = false;
}
