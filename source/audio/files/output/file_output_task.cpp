/*
 * Feeds one stream of input blocks to between 1 and 64 output files and lets them succeed or fail
 * together. The constructor settles the format, counts the files and prepares one TSubTask for
 * each. Write, WriteCopy and WriteRaw pass every block to the sub-tasks in order. Close finishes
 * them all and renames the results over their targets in one commit, or leaves that to a caller
 * who sets commitLater. The sub-tasks report errors through this object, which takes up only the
 * first one.
 */
#include "audio/files/output/file_output_task.h"

#include "audio/files/output/file_output_sub_task.h"
#include "audio/files/registry/fio_plugin.h"
#include "audio/files/registry/fio_registry.h"
#include "audio/values/channels/speakers.h"
#include "base/core/exception.h"
#include "base/files/safe_save.h"
#include "base/logging/log.h"
#include "meters/audio_meter_manager.h"

#include <QCoreApplication>

#include <atomic>

namespace {

// The number of live tasks, atomic so that it can be read from any thread.
std::atomic<int> gTaskCount = 0;

QString Translate(const char* text)
{
    return QCoreApplication::translate("QFile", text);
}

// The pattern that a file of the setting takes for the input: what the setting chooses, the input's values where it
// follows them.
TSamplePattern FilePatternFor(const TAudioFileFormatConfig& format, const TSamplePattern& input,
                              const TChannelConfig& channels, bool rawInput)
{
    // Raw bytes are copied unchanged, so the file must have exactly the input's pattern.
    if (rawInput)
        return input;
    const TFormatChoice& choice = format;
    TSamplePattern pattern = input;
    pattern.channels = channels;
    if (choice.sampleRate > 0)
        pattern.sampleRate = choice.sampleRate;
    // A 0 in the setting means that the input decides. With 44100 Hz, 16-bit input, a setting of
    // 48000 Hz and 0 bits gives a file of 48000 Hz and 16 bits. The sample format is chosen last,
    // as it depends on both the encoding and the resolved depth.
    const int bits = choice.bits != 0 ? choice.bits : input.DepthCode();
    const EFileType encoding = choice.encoding == EFileType::MatchSource ? EFileType::Wav : choice.encoding;
    pattern.sampleFormat = TSampleFormat(SelectSampleFormat(encoding, bits));
    return pattern;
}

} // namespace

bool TFileOutputTask::Encodes(const TAudioFileFormatConfig& format)
{
    // An encoding without a module counts as PCM. The module's flags may depend on the depth, so
    // the bits are filled in before asking.
    const FIO_TPluginInfo* module = FindFioPluginById(format.encoding);
    if (!module)
        return false;
    TFIO_FileProperties properties;
    properties.bits = format.bits;
    return !(module->FlagsFor(properties) & kFioPcmContainer);
}

int TFileOutputTask::GetTaskCount()
{
    return gTaskCount.load();
}

TFileOutputTask::TFileOutputTask(const TFileOutputRequest& request)
    : m_hold(request.document), m_input(request.input), m_startTime(QTime::currentTime())
{
    setObjectName(QStringLiteral("TFileOutputTask"));
    // A value is chosen only while the setting does not follow the source in it.
    TFileOutputRequest chosen = request;
    // Clearing the followed values matters, because a setting may still carry an old choice beside
    // its follow flag. 0 and FollowSource are then resolved for each file in CreateSubTasks.
    TAudioFileFormatConfig& format = chosen.format;
    if (format.followChannels)
        format.channelChoice = EChannelChoice::FollowSource;
    if (format.followSampleRate)
        format.sampleRate = 0;
    if (format.followBits)
        format.bits = 0;
    if (const FIO_TPluginInfo* module = FindFioPluginById(format.encoding)) {
        TFIO_FileProperties properties;
        properties.bits = format.bits;
        // A module that can neither encode nor serve as a PCM container has no way to write, so
        // this ends before any file is made.
        if (!module->Encode && !(module->FlagsFor(properties) & kFioPcmContainer))
            throw TException({}, 0);
    }
    m_fileCount = CountFiles(format, m_input.channels);
    // A split that gives no file is a setting that cannot be written for this input.
    if (m_fileCount < 1 || m_fileCount > 64)
        TException::Throw(Translate("The channels of the audio cannot be written in this channel mode."));
    BuildChannelCodes();
    try {
        CreateSubTasks(chosen);
    } catch (...) {
        // The destructor does not run for a constructor that throws. Files already prepared are
        // dropped here, while the members that the sub-tasks reach through their owner reference
        // still exist.
        for (std::unique_ptr<TSubTask>& subTask : m_subTasks)
            subTask.reset();
        throw;
    }
    // Counted only when all files are open, so a failed constructor leaves the number unchanged.
    gTaskCount.fetch_add(1);
    m_counted = true;
}

TFileOutputTask::~TFileOutputTask()
{
    // A file whose finishing never started is discarded with it.
    for (std::unique_ptr<TSubTask>& subTask : m_subTasks)
        subTask.reset();
    if (m_counted)
        gTaskCount.fetch_sub(1);
}

// Gives each input channel the side code that the sub-tasks use for mixing down: 1 for left, 2 for
// right, 3 for both, 0 for neither.
void TFileOutputTask::BuildChannelCodes()
{
    const TChannelConfig& input = m_input.channels;
    m_channelCodes.fill(0);
    if (input.layout == EChannelLayout::Unclassified) {
        // Without speaker positions, even channels count as left and odd ones as right, if their
        // mask bit is set. Four channels with bits 0, 1 and 3 set get the codes 1, 2, 0 and 2.
        for (int i = 0; i < input.count && i < 64; ++i) {
            if (input.mask & (uint64_t(1) << i))
                m_channelCodes[size_t(i)] = i % 2 == 0 ? 1 : 2;
        }
        return;
    }
    if (input.count == 1) {
        // A single channel belongs to both sides.
        m_channelCodes[0] = 3;
        return;
    }
    const TSpeakerMap speakers = input.GetSpeakerMap();
    for (int i = 0; i < input.count && i < 64; ++i) {
        const ESpeaker speaker = speakers[i];
        m_channelCodes[size_t(i)] = speaker == ESpeaker::None ? 0 : int(GetSpeakerSide(speaker));
    }
}

void TFileOutputTask::CreateSubTasks(const TFileOutputRequest& request)
{
    for (int j = 0; j < m_fileCount; ++j) {
        TAudioFileFormatConfig format = request.format;
        TFileName name = request.name;
        TChannelConfig fileChannels = m_input.channels;
        std::array<int, 64> map{};
        // Counts the channels that the files before this one have taken: after files of 2 and 1
        // channels the value is 3. The sub-tasks must therefore be created in order.
        int earlier = 0;
        for (int i = 0; i < j; ++i)
            earlier += m_subTasks[size_t(i)]->FilePattern().channels.count;
        int channels = AssignFileChannels(m_input.channels, m_fileCount, j, format, fileChannels, name, map, earlier);
        // Without a count of its own, a split file keeps the channels assigned to it and a single
        // file takes all of the input's.
        if (channels < 1)
            channels = m_fileCount > 1 ? fileChannels.count : m_input.channels.count;
        if (m_fileCount < 2 && channels != fileChannels.count) {
            fileChannels.count = channels;
            // Shifting a 64-bit value by 64 is undefined in C++, so a full set is written out. Six
            // channels give the mask 0x3F.
            fileChannels.mask = channels >= 64 ? ~uint64_t(0) : (uint64_t(1) << channels) - 1;
            fileChannels.UpdateLayout();
        }
        TFormatChoice& choice = format;
        const int inputCount = m_input.channels.count;
        if (m_fileCount < 2 && !request.rawInput) {
            // A file that is not split takes what its channel choice asks of the input.
            switch (choice.channelChoice) {
            case EChannelChoice::Left:
            case EChannelChoice::Right:
            case EChannelChoice::MonoMix:
            case EChannelChoice::MonoMixMinus3dB:
            case EChannelChoice::MonoMixMinus6dB: fileChannels = kMonoChannels; break;
            case EChannelChoice::Stereo: fileChannels = kStereoChannels; break;
            default: break;
            }
        }
        if (request.nameList && !name.IsEmpty())
            request.nameList->append(name);
        // Has to come before the choices below are filled in, because FilePatternFor reads 0 and
        // MatchSource as signs to follow the input. After it the sub-task gets real values only.
        const TSamplePattern file = FilePatternFor(format, m_input, fileChannels, request.rawInput);
        if (choice.fileType == EFileType::MatchSource) {
            choice.fileType = EFileType::Wav;
            choice.encoding = EFileType::Wav;
        }
        if (choice.bits == 0)
            choice.bits = file.DepthCode();
        if (choice.sampleRate == 0)
            choice.sampleRate = file.sampleRate;
        // The file's channel count is tested before the input's, so a mono file becomes a mono mix
        // even when the input has six channels.
        if (choice.channelChoice == EChannelChoice::FollowSource)
            choice.channelChoice = file.channels.count == 1 ? EChannelChoice::MonoMix
                                   : inputCount > 2         ? EChannelChoice::MultiChannel
                                                            : EChannelChoice::Stereo;
        auto subTask = std::make_unique<TSubTask>(*this, format, j, j == m_fileCount - 1);
        subTask->SetChannelMap(map);
        // Several files cannot share one final name, so with a split each keeps its own.
        const TFileName finalName = m_fileCount < 2 ? request.finalName : TFileName();
        int64_t length = request.lengthToWrite;
        // -1 stands for the total length, and any other negative value is used by its size: -5000
        // becomes 5000. Prepare uses the length for its check of the disk space.
        if (length == -1)
            length = request.totalLength;
        else if (length < 0)
            length = -length;
        subTask->Prepare(name, finalName, m_input, file, length, request.rawInput, request.keepMarkerFile);
        // Stored only after Prepare has succeeded, so the list never holds a half-opened file.
        m_subTasks[size_t(j)] = std::move(subTask);
    }
}

bool TFileOutputTask::Write(const double* const* channels, int frames, int64_t* bytePosition)
{
    // Stops at the first file that fails, though the files before it already have the block. Each
    // file overwrites bytePosition, so with a split the last one's value remains.
    for (int j = 0; j < m_fileCount; ++j) {
        if (!m_subTasks[size_t(j)]->WriteBlock(channels, nullptr, frames, bytePosition))
            return false;
    }
    TAudioMeterManager* meters = TAudioMeterManager::Instance();
    // The meters get the input as it came, not the mixed or resampled file data, and only once
    // every file has accepted the block.
    if (meters && m_fileCount > 0 && meters->Mode() == EModeMonitoring::FileRendering)
        meters->FeedAudio(channels, 0, frames, m_input.channels.count, m_input.channels.mask, {0, 0}, false, &m_input,
                          0);
    return true;
}

bool TFileOutputTask::WriteCopy(const double* const* channels, int frames, int64_t* bytePosition, bool* done)
{
    // Needs a valid pointer for every input channel, so the null block that ends a stream has to
    // go through Write. The columns are kept between calls and only grow.
    const int count = m_input.channels.count;
    if (int(m_copy.size()) != count)
        m_copy.assign(size_t(count), {});
    std::vector<const double*> copied(static_cast<size_t>(count));
    for (int c = 0; c < count; ++c) {
        std::vector<double>& column = m_copy[size_t(c)];
        if (int(column.size()) < frames)
            column.resize(size_t(frames));
        std::copy_n(channels[c], frames, column.data());
        copied[size_t(c)] = column.data();
    }
    // Set as soon as the copy exists, before writing, so it says nothing about the result of the
    // write.
    if (done)
        *done = true;
    return Write(copied.data(), frames, bytePosition);
}

bool TFileOutputTask::WriteRaw(const void* bytes, int frames, int64_t* bytePosition)
{
    for (int j = 0; j < m_fileCount; ++j) {
        if (!m_subTasks[size_t(j)]->WriteBlock(nullptr, bytes, frames, bytePosition))
            return false;
    }
    return true;
}

bool TFileOutputTask::Close(bool complete, TFileOutputFinishing* finishing, bool quiet, QVector<TFileName>* names)
{
    // Works once; a second call returns false and touches nothing.
    if (m_closed)
        return false;
    m_closed = true;
    QVector<TFileName> collected;
    bool result = true;
    for (int j = 0; j < m_fileCount; ++j) {
        TSubTask& subTask = *m_subTasks[size_t(j)];
        if (!subTask.GetName().IsEmpty())
            collected.append(subTask.GetName());
        // The loop goes on after a failure, so that every file is finished and not only those
        // before the bad one.
        if (!subTask.Finish(complete, quiet))
            result = false;
    }
    // With commitLater the caller takes the saves from GetPendingSaves, commits them and then
    // calls FilesCommitted.
    if (result && !(finishing && finishing->commitLater)) {
        try {
            CommitFiles();
        } catch (const TException& exception) {
            ReportException(exception);
            result = false;
        }
    }
    if (!result) {
        // One failed file takes the others along, so that the targets stay as they were.
        for (int j = 0; j < m_fileCount; ++j)
            m_subTasks[size_t(j)]->MarkDiscarded();
    }
    if (result && names && *names != collected)
        *names = collected;
    // TODO(shell): add the files to the recent files when the finishing record asks for it.
    return result;
}

void TFileOutputTask::CommitFiles()
{
    std::vector<TSafeSave*> saves;
    GetPendingSaves(saves);
    TSafeSave::CommitTogether(saves);
    // Reached only if the commit did not throw, since AfterCommit relies on the new files having
    // their names.
    FilesCommitted();
}

// Appends without clearing the list. The sub-tasks still own the saves, so the pointers are valid
// only as long as this task lives.
void TFileOutputTask::GetPendingSaves(std::vector<TSafeSave*>& saves) const
{
    for (int j = 0; j < m_fileCount; ++j) {
        if (TSafeSave* save = m_subTasks[size_t(j)]->GetSave())
            saves.push_back(save);
    }
}

void TFileOutputTask::FilesCommitted()
{
    for (int j = 0; j < m_fileCount; ++j)
        m_subTasks[size_t(j)]->AfterCommit();
}

void TFileOutputTask::ReportWriteError(const QString& message, const QString& fallback)
{
    // One fault often makes several files or calls fail, and only the first is passed on.
    // ReportException shares the flag.
    if (m_errorReported)
        return;
    m_errorReported = true;
    QString text = !message.isEmpty()    ? message
                   : !fallback.isEmpty() ? fallback
                                         : Translate("An error has occurred. The audio file could not be written "
                                                     "successfully.");
    TException::ThrowUnless(true, text, 0);
}

void TFileOutputTask::ReportException(const TException& exception)
{
    if (m_errorReported)
        return;
    m_errorReported = true;
    if (exception.message.isEmpty())
        TException::ThrowUnless(true, Translate("An error has occurred. The audio file could not be written "
                                                "successfully."));
    else
        TException::ThrowCopyUnless(true, exception);
}

bool TFileOutputTask::_SimpleTerminateRecording(int discard)
{
    bool result;
    // A recording without any frames in its first file is dropped even if no discard was asked
    // for. Only a requested discard is closed quietly.
    if (discard != 0 || m_fileCount == 0 || m_subTasks[0]->FramesWritten() == 0) {
        if (m_fileCount > 0)
            m_subTasks[0]->MarkDiscarded();
        result = Close(false, nullptr, discard != 0, nullptr);
    } else {
        TFileOutputFinishing finishing;
        finishing.startTime = m_startTime;
        result = Close(true, &finishing, false, nullptr);
    }
    // Deletion waits for the event loop, so the result can still be returned. The task must be on
    // the heap, and callers must not use it after this.
    deleteLater();
    return result;
}
