#pragma once

#include "audio/files/registry/audio_file_format_config.h"
#include "audio/values/sample_pattern.h"
#include "base/core/exception.h"
#include "base/file_names/file_name.h"
#include "qtx/documents/doc_processing_ref.h"

#include <QObject>
#include <QTime>
#include <QVector>

#include <array>
#include <memory>
#include <vector>

class TSafeSave;
class TSubTask;

/// What a producer asks of a file-output task: the audio that it hands over and where and how it is written. A task
/// without a document is what recording, saving and the disc functions build.
struct TFileOutputRequest {
    /// Copied for every file; its channel choice may split the input into several files.
    TAudioFileFormatConfig format;
    TSamplePattern input;
    /// Frames: positive the count, -1 the total length, other negatives their absolute value, 0 unknown.
    int64_t lengthToWrite = 0;
    int64_t totalLength = -1;
    /// The file to write; each file of a split gets its suffix in front of the extension.
    TFileName name;
    /// The name under which the finished file is kept when it differs from the one written.
    TFileName finalName;
    /// The blocks are bytes in the file's sample format already, frames interleaved.
    bool rawInput = false;
    bool createPeakFile = false;
    /// Leaves a marker side file of the target as it is.
    bool keepMarkerFile = false;
    /// Each written name is appended, in file order.
    QVector<TFileName>* nameList = nullptr;
    /// Held against edits and closing while the task lives; may be null.
    TDocument* document = nullptr;
};

/// How a caller ends a task. Every field has the value that most callers want.
struct TFileOutputFinishing {
    QTime startTime;
    /// Adds each finished file to the recent files.
    bool addToRecentFiles = false;
    /// The files stay beside their targets after a successful close, until the caller renames them over the targets
    /// with TFileOutputTask::CommitFiles, all or none. Otherwise closing does that itself.
    bool commitLater = false;
};

/// The one object through which the program writes audio that it produces. It takes one input stream and writes it
/// into one file or, when the format's channel choice splits the channels, into several, one sub-task each.
///
/// Every file is written beside its target and flushed; only a close that completes every file renames them over
/// their targets, all or none, so that a target is always wholly old or wholly new. A task destroyed without such a
/// close leaves nothing but the old targets behind. At most one failure a task is shown to the user.
///
/// Built, written and closed by one thread at a time; the constructor throws TException for every failure, having
/// shown what the code 0 asks to be shown, and leaves no file behind.
class TFileOutputTask final : public QObject {
    Q_OBJECT

public:
    explicit TFileOutputTask(const TFileOutputRequest& request);
    ~TFileOutputTask() override;

    /// The number of tasks that exist in the process.
    static int GetTaskCount();

    /// Writes a block of `frames` samples of every input channel, or of interleaved bytes for raw input, into every
    /// file. False once any file has failed; the later blocks are then refused too.
    bool Write(const double* const* channels, int frames, int64_t* bytePosition = nullptr);
    bool WriteRaw(const void* bytes, int frames, int64_t* bytePosition = nullptr);
    /// Copies the block first, for a producer whose buffers are reused at once, then writes the copy. `done`, when
    /// given, is set once the block is written.
    // TODO(audio): hand the copy to a writer thread of the task's own, for the recorder.
    bool WriteCopy(const double* const* channels, int frames, int64_t* bytePosition = nullptr, bool* done = nullptr);

    /// Finishes every file (complete) or discards them all. True only when every file was completed; `names` then
    /// receives the names of the files. `quiet` keeps the encoder messages of the end to itself.
    bool Close(bool complete, TFileOutputFinishing* finishing = nullptr, bool quiet = false,
               QVector<TFileName>* names = nullptr);
    /// For a close with commitLater: renames the finished files over their targets, all or none. Throws TException.
    void CommitFiles();
    /// The same in two steps, for a caller that commits these files together with others: the saves of the finished
    /// files, and what follows once they have their names.
    void GetPendingSaves(std::vector<TSafeSave*>& saves) const;
    void FilesCommitted();

    /// Reports a write failure, once a task; never throws.
    void ReportWriteError(const QString& message, const QString& fallback = {});
    /// Shows the exception unless the task has shown one already.
    void ReportException(const TException& exception);

    /// Whether the setting's module encodes the samples, rather than writing the header around them.
    static bool Encodes(const TAudioFileFormatConfig& format);
    /// How many files one format setting makes of an input.
    static int CountFiles(const TAudioFileFormatConfig& format, const TChannelConfig& input);
    /// The channels of file `index` of `count`: fills the channel map (pairs of input channels for file channels 2i
    /// and 2i+1), adds the file's suffix to the name and may change the file's channel choice. Answers the file's
    /// channel count. Throws TException with code 0 after showing why the setting cannot be written.
    static int AssignFileChannels(const TChannelConfig& input, int count, int index, TAudioFileFormatConfig& format,
                                  TChannelConfig& fileChannels, TFileName& name, std::array<int, 64>& channelMap,
                                  int earlierChannels);

    int FileCount() const { return m_fileCount; }
    const TSubTask* GetSubTask(int index) const { return m_subTasks[size_t(index)].get(); }
    const TSamplePattern& InputPattern() const { return m_input; }
    /// The side of each input channel: 0 absent, 1 left, 2 right, 3 both.
    int ChannelCode(int channel) const { return m_channelCodes[size_t(channel)]; }
    bool HasReportedError() const { return m_errorReported; }

public slots:
    /// Ends a recording: discards it when asked or when nothing was written, else completes it; then deletes the task
    /// through the event loop.
    bool _SimpleTerminateRecording(int discard);

private:
    void BuildChannelCodes();
    void CreateSubTasks(const TFileOutputRequest& request);

    TDocProcessingRef m_hold;
    std::vector<std::vector<double>> m_copy;
    TSamplePattern m_input;
    QTime m_startTime;
    std::array<int, 64> m_channelCodes{};
    int m_fileCount = 0;
    std::array<std::unique_ptr<TSubTask>, 64> m_subTasks;
    bool m_counted = false;
    bool m_errorReported = false;
    bool m_closed = false;
};
