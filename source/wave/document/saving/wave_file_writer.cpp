/*
 * Writes the audio of a wave into files, either over or beside the files it reads from.
 * TWaveFilesWriter takes a snapshot of the content, streams each output into a temporary place
 * next to its target, and only when all are complete commits them together on the main thread.
 * Sources whose names are about to be taken over get a second name first, so history and open
 * readers keep the old audio; afterwards the wave may be switched to the new files. Two further
 * functions write a whole wave or a range of it and leave the document as it is.
 */
#include "wave/document/saving/wave_file_writer.h"

#include "audio/files/objects/audio_file.h"
#include "audio/files/opening/open_audio_file.h"
#include "audio/files/output/file_output_task.h"
#include "audio/files/registry/audio_file_format_config.h"
#include "audio/files/registry/format_choice.h"
#include "base/core/exception.h"
#include "base/files/file.h"
#include "base/files/safe_save.h"
#include "base/files/system_file.h"
#include "base/logging/log.h"
#include "qtx/application/application.h"
#include "qtx/dialogs/progress/scoped_progress_bar.h"
#include "qtx/documents/document.h"
#include "wave/document/saving/main_thread_step.h"
#include "wave/document/saving/wave_stream_writer.h"
#include "wave/document/wave.h"

#include <QCoreApplication>

#include <memory>
#include <mutex>

#include <unistd.h>

namespace {

// A free function has no translation context of its own, so the texts are looked up under that of
// TWave.
QString Translate(const char* text)
{
    return QCoreApplication::translate("TWave", text);
}

void Warn(const TException& exception)
{
    // An empty message marks a cancelled or already ended write; it is passed over in silence.
    // StreamWaveToTask returning false reaches this point in that form.
    if (exception.message.isEmpty())
        return;
    if (TApplication* application = TApplication::GetInstance())
        application->WarnUser(exception);
    else
        qWarning().noquote() << exception.message;
}

constexpr unsigned kSourceOpenFlags = kFileRead | kFileShareDefault | kFileLocked | kFileReadCache;

// A source file of the wave whose name a target takes over. A second name keeps its content for the history, the
// clipboard and the readers that hold it; the name is never without a file meanwhile.
struct TKeptSource {
    std::shared_ptr<TAudioFile> file;
    TFileName name;
    // Empty until KeepAside has chosen a name, which is how PutBack knows whether there is a
    // second name to remove.
    TFileName kept;
};

void Reopen(TAudioFile& file, const TFileName& path)
{
    // Keeps readers of this file out while its handle is exchanged. Install already holds the
    // wave's mutex here, so the order of locking is wave first, then file.
    const std::unique_lock lock(file.AccessLock());
    if (std::unique_ptr<TFile> old = file.TakeDiskFile())
        old->Close();
    file.OpenFileHandle(file.ownerTag, path, kSourceOpenFlags, true);
}

void KeepAside(TKeptSource& source)
{
    // The second name lies in the folder of the source because a hard link cannot cross file
    // systems.
    source.kept = GetTempName(source.name.GetParent(), TWString(u".kept"), TWString(u"$$$"));
    const QByteArray from = SystemFile::Encode(source.name);
    const QByteArray to = SystemFile::Encode(source.kept);
    ::unlink(to.constData());
    // link() fails if the new name exists, hence the unlink before it. A link moves no audio data
    // and leaves the old name in place; where the file system refuses one, the file is copied in
    // full.
    if (::link(from.constData(), to.constData()) != 0)
        TFile::Copy(source.name, source.kept, false, true);
    // From here on readers go through the second name, so the commit can put a new file under the
    // first one without disturbing them.
    Reopen(*source.file, source.kept);
}

void PutBack(TKeptSource& source) noexcept
{
    try {
        // Also fits a source that KeepAside never reached: its name is unchanged and `kept` is
        // empty, so neither step does anything.
        if (source.file->GetFileName() != source.name)
            Reopen(*source.file, source.name);
    } catch (const TException& exception) {
        // Logged instead of thrown, so that the remaining sources in the caller's loop are still
        // put back.
        LOG_UNEXPECTED() << "a source file could not be reopened:" << exception.message;
    }
    if (!source.kept.IsEmpty())
        TFile::Remove(source.kept, false);
}

bool IsWriteProtected(const TFileName& path)
{
    // A target that does not exist yet is not protected; without the first test a new name would
    // depend on what the read-only query says about a missing file.
    return TFile::Exists(path, EPathKind::Any) && TFile::IsReadOnly(path);
}

QString WriteProtectedText(const TFileName& target)
{
    return Translate("The file \"%1\" is write-protected. You can therefore not save the changes. Try saving the file "
                     "under another name.")
        .arg(target.ToQString());
}

// One output: its channels, its target and the file beside the target that takes the audio.
struct TOutput {
    // -1 stands for all channels in one file; 0 and above names the one channel of a two-file
    // wave.
    int channel = -1;
    TFileName target;
    // One bit per channel, bit 0 for the first.
    uint64_t channels = 0;
    std::unique_ptr<TSafeSave> save;
    /// Writes the formats that the WAV writer does not; its files may be several.
    std::unique_ptr<TFileOutputTask> task;
    QVector<TFileName> names;
};

// Serves a single call of Run: the outputs and kept sources pile up in the members and are not
// reset. Run fills the outputs, WriteAll streams them, Install commits them, and the later steps
// rely on that order.
class TWaveFilesWriter {
public:
    TWaveFilesWriter(TWave& wave, QWidget* parent, const TAudioFileFormatConfig& format, const TSaveRequest& options,
                     const TSaveProgressFunction& progress, TAudioFileSavingThread* thread)
        : m_wave(wave), m_parent(parent), m_format(format), m_options(options), m_progress(progress), m_thread(thread)
    {
    }

    bool Run(const QVector<TWaveFileTarget>& files, QVector<TFileName>& written);

private:
    bool NeedsTask() const;
    bool WriteAll();
    void WriteThroughTask(TOutput& output, TWaveStreamRequest& request);
    void Install();
    void AdoptWrittenFiles();

    TWave& m_wave;
    QWidget* m_parent;
    const TAudioFileFormatConfig& m_format;
    const TSaveRequest& m_options;
    const TSaveProgressFunction& m_progress;
    TAudioFileSavingThread* m_thread;
    // The snapshot that the whole run reads, so edits made to the wave meanwhile do not reach the
    // files.
    TRef<TWaveReadContext> m_content;
    // Must not grow once WriteAll has begun, since each output task keeps a pointer to the `names`
    // of its element.
    std::vector<TOutput> m_outputs;
    std::vector<TKeptSource> m_kept;
};

// The direct WAV path serves only a plain WAV of all channels at the wave's own rate. A 44100 wave
// with a fixed format rate of 48000, for instance, makes `sameRate` false and goes through the
// task. MatchSource counts as WAV here.
bool TWaveFilesWriter::NeedsTask() const
{
    const bool wav = (m_format.fileType == EFileType::Wav || m_format.fileType == EFileType::MatchSource) &&
                     (m_format.encoding == EFileType::Wav || m_format.encoding == EFileType::MatchSource);
    const bool sameRate =
        m_format.followSampleRate || m_format.sampleRate == 0 || m_format.sampleRate == m_content->pattern.sampleRate;
    const bool allChannels = m_format.followChannels || m_format.channelChoice == EChannelChoice::FollowSource ||
                             m_format.channelChoice == EChannelChoice::MultiChannel;
    return !(wav && sameRate && allChannels);
}

void TWaveFilesWriter::WriteThroughTask(TOutput& output, TWaveStreamRequest& request)
{
    TFileOutputRequest task;
    task.format = m_format;
    if (output.channel >= 0) {
        // One channel of a two-file wave goes back into its own mono file.
        task.format.channelChoice = EChannelChoice::FollowSource;
        task.format.followChannels = true;
    }
    // The depth is fixed from the wave's own pattern because the input described to the task below
    // is 64 bit float, whatever the wave holds.
    if (task.format.followBits) {
        task.format.bits = m_content->pattern.DepthCode();
        task.format.followBits = false;
    }
    task.input = m_content->pattern;
    task.input.channels = request.output.channels;
    if (output.channel < 0)
        task.input.channels = m_content->pattern.channels;
    task.input.sampleFormat = TSampleFormat(kFormatFloat64);
    // `last` is inclusive: 0 to 999 makes 1000 frames.
    task.lengthToWrite = request.last - request.first + 1;
    task.name = output.target;
    task.nameList = &output.names;
    task.keepMarkerFile = true;
    output.task = std::make_unique<TFileOutputTask>(task);
    if (!StreamWaveToTask(request, *output.task))
        throw TException();
    TFileOutputFinishing finishing;
    // Leaves the finished files uncommitted, so that Install can collect them and commit all
    // outputs in one step.
    finishing.commitLater = true;
    if (!output.task->Close(true, &finishing))
        throw TException();
}

bool TWaveFilesWriter::WriteAll()
{
    // Counted in frames of each output, not per channel. A stereo wave of 1000 frames gives 1000
    // as one file and 2000 as two mono files.
    int64_t total = 0;
    for (const TOutput& output : m_outputs)
        total += m_content->segmentLists.value(output.channel < 0 ? 0 : output.channel)->GetLength();
    const QString title = Translate("Writing file: %1").arg(m_outputs.front().target.ToQString());
    // At least 1, so an empty wave still gives the bar a range. When the caller supplies a
    // progress function the bar stays hidden.
    const TScopedProgressBar bar(m_parent, std::max<int64_t>(total, 1), title, true,
                                 m_progress ? TScopedProgressBar::kNeverShow : TScopedProgressBar::kDefaultDelayMs);
    int64_t before = 0;
    for (TOutput& output : m_outputs) {
        TWaveStreamRequest request;
        request.content = m_content;
        request.channels = output.channels;
        const TAudioSegmentListRef& list = m_content->segmentLists.value(output.channel < 0 ? 0 : output.channel);
        // An empty list gives -1, which stands for no frames and adds 0 to `before` below.
        request.last = (list ? list->GetLength() : 0) - 1;
        request.output = OutputPatternFor(*m_content, output.channels, m_format.bits, 0);
        // Sampler data and metadata go into the single file or the first channel's file; the file
        // of the second channel gets neither.
        request.sampler = output.channel <= 0 ? m_content->musicInfo.get() : nullptr;
        // TODO(audio): the metadata that the output format setting chooses instead of the document's own.
        if (output.channel <= 0)
            request.metadata = m_content->fileFormat.properties.metadataBlock;
        request.progress = [&](int64_t done, int64_t) {
            if (!m_progress) {
                ReportProgress(before + done);
                return true;
            }
            // With two channels of 1000 frames, frame 500 of the second reports (1000 + 500) /
            // 2000 = 0.75. The function's answer is passed back to the stream writer.
            return m_progress(m_thread, total > 0 ? double(before + done) / double(total) : 1.0, -1, -1);
        };
        if (NeedsTask()) {
            WriteThroughTask(output, request);
        } else {
            // The audio goes to the write path of the TSafeSave; the target itself stays untouched
            // until Install commits.
            output.save = std::make_unique<TSafeSave>(output.target);
            if (!StreamWaveToWavFile(request, output.save->GetWritePath()))
                return false;
            output.save->Flush();
            output.names = {output.target};
        }
        before += request.last + 1;
    }
    return true;
}

void TWaveFilesWriter::Install()
{
    // Only a save that makes the wave read the written files moves its sources; a copy leaves them alone, and so does
    // an encoded file, after which the wave keeps its own audio for further editing.
    const bool replaces = m_options.mode != TSaveRequest::kSaveCopy && !TFileOutputTask::Encodes(m_format);
    // Held across the renaming, the commit and the switch to the new files, so that others who
    // take this mutex do not meet a half-exchanged wave.
    const std::lock_guard lock(m_wave.WaveMutex());
    if (replaces) {
        for (const std::shared_ptr<TAudioFile>& file : m_content->sourceFiles) {
            if (!file || !file->GetDiskFile())
                continue;
            const TFileName name = file->GetFileName();
            for (const TOutput& output : m_outputs) {
                for (const TFileName& target : output.names) {
                    // Saving a.wav over itself matches here and sets the old audio aside; saving
                    // it as a new b.wav matches nothing and `m_kept` stays empty.
                    if (TFile::IsSameFile(name, target))
                        m_kept.push_back({file, name, {}});
                }
            }
        }
    }
    try {
        // Has to come before the commit: afterwards the old name leads to the new audio and the
        // old data could no longer be linked.
        for (TKeptSource& source : m_kept)
            KeepAside(source);
        std::vector<TSafeSave*> saves;
        for (TOutput& output : m_outputs) {
            if (output.task)
                output.task->GetPendingSaves(saves);
            else
                saves.push_back(output.save.get());
        }
        // All outputs are committed in one call, so the two files of a per-channel save change
        // over together.
        TSafeSave::CommitTogether(saves);
        for (TOutput& output : m_outputs) {
            if (output.task)
                output.task->FilesCommitted();
        }
    } catch (...) {
        // Gives the sources their own names back and removes the second ones before the exception
        // goes on to Run, which reports it.
        for (TKeptSource& source : m_kept)
            PutBack(source);
        m_kept.clear();
        throw;
    }
    // The kept copies go with the last reader of the old audio.
    for (TKeptSource& source : m_kept) {
        // Set only after the commit has succeeded. Before that PutBack may return this object to
        // its real name, and the mark would then delete the user's file.
        source.file->deleteOnClose = true;
        if (TFile* disk = source.file->GetDiskFile())
            disk->DeleteOnClose();
    }
    if (replaces)
        AdoptWrittenFiles();
}

// Called from Install, thus on the main thread, with the wave's mutex held and the new files
// already in place.
void TWaveFilesWriter::AdoptWrittenFiles()
{
    for (const TOutput& output : m_outputs) {
        TSourceFiles files;
        for (const TFileName& name : output.names) {
            TOpenAudioFileOptions options;
            std::shared_ptr<TAudioFile> file = OpenAudioFile(name, options);
            if (!file)
                throw TException(Translate("The written file \"%1\" cannot be opened.").arg(name.ToQString()));
            files.append(std::move(file));
        }
        if (files.isEmpty())
            continue;
        if (output.channel < 0) {
            m_wave.ReplaceSourceFiles(files);
        } else {
            {
                // The scope groups the exchange of the file, the new segments and the edit marks
                // into one batch, which is closed before the version is published.
                const TScopedMutationTracker batch(m_wave);
                m_wave.GetSourceFileSlot(output.channel) = std::move(files.front());
                m_wave.RebuildChannelSegments(output.channel);
                m_wave.UpdateEditMarks();
            }
            m_wave.MutableVersionControl().Publish();
        }
    }
}

bool TWaveFilesWriter::Run(const QVector<TWaveFileTarget>& files, QVector<TFileName>& written)
{
    // The content is taken on the main thread, which owns it; what is taken stays as it is.
    RunOnMainThread([this] { m_content = m_wave.VersionControl().CurrentHandle(); });
    for (const TWaveFileTarget& file : files) {
        // The loop ends before WriteAll starts, so one protected target stops the save before any
        // output is written.
        if (IsWriteProtected(*file.target)) {
            Warn(TException(WriteProtectedText(*file.target)));
            return false;
        }
        const int channelCount = m_content->pattern.channels.count;
        // Two channels give binary 11. From 64 on the mask is written out as all ones, because
        // shifting a 64 bit value by 64 is undefined.
        const uint64_t all = channelCount >= 64 ? ~uint64_t(0) : (uint64_t(1) << channelCount) - 1;
        const uint64_t channels = file.channel < 0 ? all : uint64_t(1) << file.channel;
        m_outputs.push_back({file.channel, *file.target, channels, nullptr});
    }
    // No targets counts as failure here; a caller for whom nothing to write is fine, such as
    // SaveWaveFile, has to decide that beforehand.
    if (m_outputs.empty())
        return false;
    try {
        if (!WriteAll())
            return false;
        RunOnMainThread([this] { Install(); });
    } catch (const TException& exception) {
        Warn(exception);
        return false;
    } catch (const std::exception& exception) {
        LOG_UNEXPECTED() << "saving a wave:" << exception.what();
        return false;
    }
    // Filled only on success, so after a failure the caller's list is as it was.
    for (const TOutput& output : m_outputs)
        written += output.names;
    return true;
}

} // namespace

bool WriteWaveFiles(TWave& wave, QWidget* parent, const TAudioFileFormatConfig& format,
                    const QVector<TWaveFileTarget>& files, const TSaveRequest& options,
                    const TSaveProgressFunction& progress, TAudioFileSavingThread* thread, QVector<TFileName>& written)
{
    return TWaveFilesWriter(wave, parent, format, options, progress, thread).Run(files, written);
}

bool WriteWaveFile(TWave& wave, QWidget* parent, const TAudioFileFormatConfig& format, const TFileName& target,
                   int channel, const TSaveRequest& options, const TSaveProgressFunction& progress,
                   TAudioFileSavingThread* thread, QVector<TFileName>& written)
{
    return WriteWaveFiles(wave, parent, format, {{channel, &target}}, options, progress, thread, written);
}

// Failures leave as exceptions without a message, and `frames` is added to rather than set, so a
// caller can sum over several calls.
void WriteWaveToFiles(const TWave& wave, const TFormatChoice& format, const TFileName& file, int64_t& frames)
{
    TWaveStreamRequest request;
    request.content = wave.VersionControl().CurrentHandle();
    const int count = request.content->pattern.channels.count;
    request.channels = count >= 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
    request.last = wave.GetLength() - 1;
    request.output = OutputPatternFor(*request.content, request.channels, format.bits, 0);
    request.sampler = request.content->musicInfo.get();
    request.metadata = request.content->fileFormat.properties.metadataBlock;
    request.progress = [](int64_t done, int64_t) {
        ReportProgress(done);
        return true;
    };
    if (format.fileType != EFileType::Wav && format.fileType != EFileType::MatchSource) {
        TFileOutputRequest output;
        // Copies only the TFormatChoice part into the larger configuration. The follow flags are
        // then derived from it, 0 meaning the wave's own depth or rate, and must be set before
        // Resolve.
        static_cast<TFormatChoice&>(output.format) = format;
        output.format.followBits = format.bits == 0;
        output.format.followSampleRate = format.sampleRate == 0;
        output.format.followChannels = format.channelChoice == EChannelChoice::FollowSource;
        output.format.Resolve();
        output.input = request.content->pattern;
        output.input.sampleFormat = TSampleFormat(kFormatFloat64);
        output.lengthToWrite = request.last + 1;
        output.name = file;
        TFileOutputTask task(output);
        if (!StreamWaveToTask(request, task) || !task.Close(true))
            throw TException();
        frames += request.last + 1;
        return;
    }
    TSafeSave save(file);
    if (!StreamWaveToWavFile(request, save.GetWritePath()))
        throw TException();
    // Reached only after a complete stream; an exception before it leaves the target uncommitted.
    save.Commit();
    frames += request.last + 1;
}

bool WriteWaveRangeToFile(QWidget* parent, const TWave& wave, const TFileName& file, uint32_t sampleFormat,
                          int64_t& frames, const TFrameRange& range, uint64_t channels)
{
    TWaveStreamRequest request;
    request.content = wave.VersionControl().CurrentHandle();
    for (int c = 0; c < wave.GetChannelCount() && c < 64; ++c) {
        // Drops bits beyond the wave's channels: a mask of binary 101 on a stereo wave becomes
        // 001. If nothing is left, the function returns false without creating a file.
        if (channels & (uint64_t(1) << c))
            request.channels |= uint64_t(1) << c;
    }
    if (request.channels == 0 || range.IsEmpty())
        return false;
    request.first = range.start;
    // `last` is inclusive, so the frame at range.end is written as well.
    request.last = range.end;
    request.output = OutputPatternFor(*request.content, request.channels, 0, 0);
    // Replaces the sample format that OutputPatternFor chose; the rest of its pattern is kept.
    request.output.sampleFormat = TSampleFormat(sampleFormat);
    const TScopedProgressBar progress(parent, range.Length(), Translate("Writing File"));
    request.progress = [](int64_t done, int64_t) {
        ReportProgress(done);
        return true;
    };
    try {
        if (!StreamWaveToWavFile(request, file))
            throw TException();
        frames += range.Length();
        return true;
    } catch (const TException& exception) {
        // The stream goes straight into `file`, without a TSafeSave, so an unfinished file has to
        // be removed here.
        TFile::Remove(file, false);
        // A cancelled write has no message.
        if (!exception.message.isEmpty())
            Warn(TException(Translate("\"%1\" could not be written.").arg(file.ToQString()) + "\n\n" +
                            exception.message));
        return false;
    }
}
