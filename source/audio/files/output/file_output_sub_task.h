#pragma once

#include "audio/files/registry/audio_file_format.h"
#include "audio/files/registry/audio_file_format_config.h"
#include "audio/files/registry/fio_host.h"
#include "audio/values/sample_pattern.h"
#include "base/file_names/file_name.h"
#include "components/dsp/buffers/channel_block.h"

#include <QByteArray>

#include <array>
#include <memory>
#include <vector>

class TAudioFile;
class TFile;
class TFileOutputTask;
class TSafeSave;
class TSampleRateConverter;

/// One file of a file-output task: where its bytes go, how a block becomes those bytes, and how the file is finished.
/// Also the byte stream through which a format module writes its file. Owned by its task and used on the task's
/// thread only.
class TSubTask final : public IAudioFileStreamer {
public:
    TSubTask(TFileOutputTask& owner, const TAudioFileFormatConfig& format, int index, bool lastFile);
    ~TSubTask();

    /// Opens the file beside its target and sets up what writing needs. Throws TException; the file is then gone.
    void Prepare(const TFileName& name, const TFileName& finalName, const TSamplePattern& input,
                 const TSamplePattern& file, int64_t lengthToWrite, bool rawInput, bool keepMarkerFile);

    /// Writes a block; no channels and 0 frames is the end of the stream. False once the file has failed.
    bool WriteBlock(const double* const* channels, const void* raw, int frames, int64_t* bytePosition);
    /// Hands `frames` pending frames to the module's encoder.
    bool Encode(int frames, int* consumed, int64_t* bytePosition, QString* errorText);

    /// Completes the file beside its target (complete) or discards it. True when the file is complete.
    bool Finish(bool complete, bool quiet);
    /// The finished file's target and the file that renames over it; null when the file was not finished.
    TSafeSave* GetSave() const { return m_discarded ? nullptr : m_save.get(); }
    /// Deletes a stale marker side file once the new file has its name.
    void AfterCommit();

    int32_t WriteAt(int64_t position, const void* data, int32_t size) override;
    int32_t ReadAt(int64_t position, void* buffer, int32_t size) override;
    int32_t CloseFile() override;

    void SetChannelMap(const std::array<int, 64>& map) { m_channelMap = map; }
    const TSamplePattern& FilePattern() const { return m_file; }
    const TAudioFileFormatConfig& Format() const { return m_format; }
    /// The target of the file.
    const TFileName& GetName() const { return m_name; }
    int64_t FramesWritten() const { return m_framesWritten; }
    bool IsFailed() const { return m_failed; }
    bool IsDiscarded() const { return m_discarded; }
    void MarkDiscarded() { m_discarded = true; }

private:
    enum class EAdaptation { None, CopyMonoToStereo, FoldToMono, DownmixToStereo };

    bool Encodes() const;
    void CheckFreeSpace(int64_t lengthToWrite, int frameSize);
    void OpenThroughFormat();
    void OpenPcmFile();
    void Adapt(const double* const* channels, int frames);
    void WritePass(const double* const* source, bool mapped, int frames, int64_t* bytePosition);
    void WritePcm(const double* const* source, bool mapped, int frames, int64_t* bytePosition);
    void WriteRawBytes(const void* raw, int frames, int64_t* bytePosition);
    void FeedEncoder(const double* const* source, bool mapped, int frames, int64_t* bytePosition);
    void FlushConverter(int64_t* bytePosition);
    bool FinishPcm();
    bool FinishEncoded(bool keep, bool quiet);
    void DropFiles() noexcept;

    TFileOutputTask& m_owner;
    TAudioFileFormatConfig m_format;
    int m_index;
    bool m_lastFile;

    TFileName m_name;
    TFileName m_finalName;
    std::unique_ptr<TSafeSave> m_save;
    TFileName m_writePath;
    std::unique_ptr<TFile> m_output;
    std::shared_ptr<TAudioFile> m_header;
    const FIO_TPluginInfo* m_fileTypeModule = nullptr;
    TAudioFileFormat m_fileFormat;
    void* m_writer = nullptr;
    bool m_keepMarkerFile = false;

    TSamplePattern m_input;
    TSamplePattern m_file;
    std::array<int, 64> m_channelMap{};
    EAdaptation m_adaptation = EAdaptation::None;
    bool m_rawInput = false;
    int m_frameSize = 0;
    TChannelBuffers<double> m_work;
    std::vector<char> m_bytes;

    std::unique_ptr<TSampleRateConverter> m_converter;
    TChannelBlock<double> m_converted;

    TChannelBuffers<double> m_encoderInput;
    int m_encoderFill = 0;
    std::vector<char> m_encoderBytes;
    TChannelBuffers<float> m_handOver;

    int64_t m_dataStart = 0;
    int64_t m_writePosition = 0;
    int64_t m_expectedSize = 0;
    int64_t m_framesWritten = 0;
    bool m_finished = false;
    bool m_failed = false;
    bool m_discarded = false;
};
