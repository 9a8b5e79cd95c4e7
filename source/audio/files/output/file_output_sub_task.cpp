/*
 * Turns blocks of double samples into the bytes of one output file. Prepare chooses a write path
 * beside the target and opens either a plain PCM file or a format module's encoder, so it has to
 * run before the first WriteBlock. WriteBlock maps or mixes the channels, converts the sample rate
 * where needed and hands the result through WritePass to the PCM writer or the encoder. A module
 * that writes through a stream comes back into this object by WriteAt, ReadAt and CloseFile, which
 * work on m_output. An exception caught in WriteBlock sets m_failed, and later blocks are then
 * refused.
 */
#include "audio/files/output/file_output_sub_task.h"

#include "audio/files/creating/create_audio_file.h"
#include "audio/files/objects/audio_file.h"
#include "audio/files/output/file_output_task.h"
#include "audio/files/registry/fio_plugin.h"
#include "audio/files/registry/fio_registry.h"
#include "base/core/exception.h"
#include "base/files/file.h"
#include "base/files/safe_save.h"
#include "base/logging/log.h"
#include "components/dsp/conversion/sample_conversion.h"
#include "components/dsp/resampling/sample_rate_converter.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Serves as the output size of the converter, the piece size for long blocks and the fill at which
// the encoder is first called. The length of Silence() is derived from it too.
constexpr int kBlockFrames = 4096;
// Sixteen times kBlockFrames, so an encoder that leaves frames unconsumed still has room for new
// ones behind them.
constexpr int kEncoderFrames = 65536;

QString Translate(const char* text)
{
    return QCoreApplication::translate("QFile", text);
}

QString EncoderErrorText()
{
    return Translate("An error has occurred in the encoder.");
}

// For OfFile the depth code decides, and a negative code means floating point: -32 gives the
// Float32 format and -64 the Float64 one. 8, 24 and 32 give integers, and any other code, 16 and 0
// included, ends in the 16-bit default.
uint32_t EncoderSampleFormat(EFioSampleType type, int bits)
{
    switch (type) {
    case EFioSampleType::Int8: return 0x2105;
    case EFioSampleType::Int16: return 0x8105;
    case EFioSampleType::Int24In32: return 0x20505;
    case EFioSampleType::Int32: return 0x40105;
    case EFioSampleType::Float32: return 0x40111;
    case EFioSampleType::Float64: return 0x80111;
    case EFioSampleType::OfFile:
        switch (bits) {
        case -64: return 0x80111;
        case -32: return 0x40111;
        case 8: return 0x2105;
        case 24: return 0x20505;
        case 32: return 0x40105;
        default: return 0x8105;
        }
    default: {
        // Encode asks for the format on every call with samples, so without this flag one odd
        // module would fill the log.
        static bool warned = false;
        if (!warned) {
            warned = true;
            LOG_UNEXPECTED() << "a format module asks for samples of an unknown type; it gets 16-bit integers";
        }
        return 0x8105;
    }
    }
}

// One shared run of 4096 * 16 = 65536 zeros that stands in for channels without input. A reader
// that takes more frames than that would run past its end, which is why WriteBlock cuts longer
// blocks into pieces.
const double* Silence()
{
    static const std::vector<double> silence(kBlockFrames * 16);
    return silence.data();
}

} // namespace

TSubTask::TSubTask(TFileOutputTask& owner, const TAudioFileFormatConfig& format, int index, bool lastFile)
    : m_owner(owner), m_format(format), m_index(index), m_lastFile(lastFile)
{
    // -1 means that no input channel feeds this file channel, and it then stays silent. The zeros
    // from the member's initializer would instead point every file channel at input 0.
    m_channelMap.fill(-1);
}

TSubTask::~TSubTask()
{
    if (!m_finished)
        m_discarded = true;
    // The module is ended while m_output is still open, since it may write through this object's
    // stream until then.
    if (m_writer && m_fileTypeModule && m_fileTypeModule->EndEncoding) {
        QString error;
        m_fileTypeModule->EndEncoding(m_writer, -1, nullptr, &error);
        m_writer = nullptr;
    }
    // The handles are closed first, because the save then removes the very file they had open.
    DropFiles();
    // An uncommitted save removes what was written beside the target.
    m_save.reset();
}

// Runs from the destructor, where an escaping exception would end the program, so a failed close
// is only logged. m_header is shared, so its disk file is taken out and closed here without
// waiting for the last holder.
void TSubTask::DropFiles() noexcept
{
    try {
        if (m_header) {
            if (std::unique_ptr<TFile> disk = m_header->TakeDiskFile())
                disk->Close();
            m_header.reset();
        }
        if (m_output) {
            m_output->Close();
            m_output.reset();
        }
    } catch (const TException& exception) {
        LOG_UNEXPECTED() << "closing an output file:" << exception.message;
    }
}

bool TSubTask::Encodes() const
{
    return TFileOutputTask::Encodes(m_format);
}

void TSubTask::Prepare(const TFileName& name, const TFileName& finalName, const TSamplePattern& input,
                       const TSamplePattern& file, int64_t lengthToWrite, bool rawInput, bool keepMarkerFile)
{
    // A final name, if given, replaces the plain name as the target. If anything below throws,
    // CreateSubTasks still holds this object in a local unique_ptr, whose destructor call drops
    // whatever was opened.
    m_name = finalName.IsEmpty() ? name : finalName;
    m_finalName = finalName;
    m_input = input;
    m_file = file;
    m_rawInput = rawInput;
    m_keepMarkerFile = keepMarkerFile;
    const TFormatChoice& choice = m_format;
    // TODO(audio): temporary and cache files of documents, once documents ask the task for them.
    if (m_name.IsEmpty())
        TException::Throw(Translate("The file could not be created."));
    // May be null for a type without a module; both open methods test for that.
    m_fileTypeModule = FindFioPluginById(choice.fileType);
    m_frameSize = m_file.BytesPerFrame();

    const TFileName folder = m_name.GetParent();
    if (!folder.IsEmpty() && !TFile::IsFolder(folder))
        TFile::CreateFolder(folder, true);
    // Encoded data is assumed to need a quarter of the PCM size: a 4-byte frame counts as 1 byte.
    // A quotient of 0, as for a 2-byte frame, is raised to 1 inside the check. The test comes
    // before the file is created.
    CheckFreeSpace(lengthToWrite, Encodes() ? m_frameSize / 4 : m_frameSize);
    m_save = std::make_unique<TSafeSave>(m_name);
    m_writePath = m_save->GetWritePath();

    const int fileChannels = m_file.channels.count;
    const bool split = m_owner.FileCount() > 1;
    if (!rawInput && !split && input.channels.count != fileChannels) {
        // One input channel is copied to every file channel, and several inputs are mixed down to
        // one or two. Other pairs, such as 6 inputs into 4 file channels, keep None, and the
        // channel map then picks the inputs. Split files are left out above because they get their
        // channels from the map as well.
        if (input.channels.count == 1)
            m_adaptation = EAdaptation::CopyMonoToStereo;
        else if (fileChannels == 1)
            m_adaptation = EAdaptation::FoldToMono;
        else if (fileChannels == 2)
            m_adaptation = EAdaptation::DownmixToStereo;
        if (m_adaptation != EAdaptation::None)
            m_work.SetSize(fileChannels, kBlockFrames, EBufferClear::All);
    }
    // The converter works on the file's channel count, because WriteBlock has already mapped or
    // mixed the channels when it calls Process.
    if (!rawInput && input.sampleRate > 0 && m_file.sampleRate > 0 && input.sampleRate != m_file.sampleRate) {
        int latency = 0;
        // A quality outside 0 to 3 falls back to the converter's preferred one.
        const int quality = m_format.resamplingQuality >= 0 && m_format.resamplingQuality <= 3
                                ? m_format.resamplingQuality
                                : TSampleRateConverter::kPreferredQuality;
        m_converter =
            std::make_unique<TSampleRateConverter>(fileChannels, TSampleRateConverter::kUnknownLength, input.sampleRate,
                                                   &latency, quality, double(m_file.sampleRate));
        m_converted = TChannelBlock<double>(fileChannels, kBlockFrames);
        // The converter's own delay is filled with silence, so that the first output frame is the first input frame.
        for (int left = latency; left > 0;) {
            // A latency of 10000 frames, for example, is fed as 4096, 4096 and 1808 frames of
            // silence. The limit also keeps each pass within the converted block's size.
            const int frames = std::min(left, kBlockFrames);
            std::vector<const double*> silence(size_t(fileChannels), Silence());
            EBlockMode mode = EBlockMode::Start;
            while (m_converter->Process(silence.data(), frames, m_converted, mode) == EBlockResult::CallAgain)
                mode = EBlockMode::Continue;
            // Frames that came out already would be silence ahead of the first input frame and
            // would shift the whole file, so this counts as a failure.
            if (m_converted.frameCount > 0)
                TException::Throw(Translate("The sample rate could not be converted."));
            left -= frames;
        }
    }
    // TODO(audio): the peak side file, the loudness and true-peak meters and the MD5 digest of the written data.
    if (Encodes())
        OpenThroughFormat();
    else
        OpenPcmFile();
}

void TSubTask::CheckFreeSpace(int64_t lengthToWrite, int frameSize)
{
    // An unknown or zero length skips the check, and so does a volume whose free space cannot be
    // read.
    if (lengthToWrite <= 0)
        return;
    const int64_t bytes = lengthToWrite * std::max(frameSize, 1);
    // Adds one percent and one mebibyte as a margin. 1000000 frames of 4 bytes need 4000000 +
    // 40000 + 1048576 = 5088576 bytes, and free space must be greater than that, not just equal.
    const uint64_t required = uint64_t(bytes + bytes / 100 + 1048576);
    bool known = false;
    const uint64_t free = TFile::GetFreeSpace(m_name.GetParent(), nullptr, &known);
    if (known && required >= free)
        throw TException(
            Translate("There is not enough disk space on partition %1.").arg(m_name.GetVolume().ToQString()), 112);
}

void TSubTask::OpenPcmFile()
{
    const TFormatChoice& choice = m_format;
    const FIO_TPluginInfo* container = m_fileTypeModule;
    // With such a module the samples go to m_output and m_header stays null. Without one, the file
    // object below writes the header and lends its own disk file. WritePcm and WriteRawBytes tell
    // the two cases apart by m_header alone.
    if (container && container->InitEncoding) {
        // A module that writes only the header of its container: the samples are ours.
        m_fileFormat = TAudioFileFormat(choice);
        TFIO_FileProperties& properties = m_fileFormat.properties;
        properties.channels = m_file.channels.count;
        properties.sampleRate = m_file.sampleRate;
        properties.bits = m_file.DepthCode();
        properties.fileName = m_writePath.GetFileName().ToQString();
        properties.filePath = m_writePath.ToQString();
        // A module with this flag gets a path and opens the file itself. Any other writes through
        // WriteAt, which returns -1 without m_output, so for those the file has to be open before
        // InitEncoding.
        const bool byName = container->FlagsFor(properties) & kFioOwnContainer;
        if (!byName)
            m_output = std::make_unique<TFile>(m_writePath, kFileReadWrite | kFileCreate | kFileShareDefault);
        QString error;
        const QByteArray utf8 = m_writePath.ToQString().toUtf8();
        // The first argument is either the UTF-8 path or the stream. The cast makes sure that the
        // module receives the address of the interface part of this object.
        m_writer = byName ? container->InitEncoding(utf8.constData(), &properties, &error, this)
                          : container->InitEncoding(static_cast<IAudioFileStreamer*>(this), &properties, &error, this);
        if (!m_writer) {
            m_owner.ReportWriteError(error, Translate("An error has occurred. The file could not be written "
                                                      "successfully.") +
                                                "\n\n\"" + m_name.ToQString() + '"');
            // The task already has the error text, so this exception carries none.
            throw TException({}, 0);
        }
        // Here the module has worked on the path by itself. The file is therefore opened without
        // the create flag, and the samples follow through this handle.
        if (!m_output)
            m_output = std::make_unique<TFile>(m_writePath, kFileReadWrite | kFileShareDefault);
        // The module reports in dataOffset where its header ends; the first sample goes there.
        m_dataStart = m_writePosition = properties.dataOffset;
        return;
    }
    // Only these types can be written without a module's InitEncoding.
    switch (choice.fileType) {
    case EFileType::Wav:
    case EFileType::Aiff:
    case EFileType::Au:
    case EFileType::RawLittleEndian:
    case EFileType::RawBigEndian:
    case EFileType::MuLaw:
    case EFileType::ALaw: break;
    default: TException::Throw(Translate("This file format cannot be written."));
    }
    int64_t frames = 0;
    m_header = CreateOutputAudioFile(m_writePath, TAudioFileFormat(choice.fileType, choice.fileType), m_file, {}, {},
                                     &frames, nullptr);
    if (!m_header)
        TException::Throw(Translate("The file could not be created."));
    m_header->OpenFileHandle(-1, m_writePath, kFileReadWrite | kFileShareDefault | kFileLocked, true);
    // The samples follow directly on the header that CreateOutputAudioFile has made.
    m_dataStart = m_writePosition = m_header->dataOffset;
}

void TSubTask::OpenThroughFormat()
{
    const TFormatChoice& choice = m_format;
    // TODO(audio): encoded data wrapped in a WAV file, once WAV headers can be written around a module's data.
    if (choice.fileType == EFileType::Wav || !m_fileTypeModule || !m_fileTypeModule->InitEncoding)
        TException::Throw(Translate("This file format cannot be written."));
    m_fileFormat = TAudioFileFormat(choice);
    TFIO_FileProperties& properties = m_fileFormat.properties;
    properties.channels = m_file.channels.count;
    properties.sampleRate = m_file.sampleRate;
    properties.bits = choice.bits;
    properties.encoderBlock = choice.encoderBlock;
    // A metadata policy below 2 keeps both blocks away from the module.
    properties.attributeBlock = m_format.metadataPolicy < 2 ? QByteArray() : choice.attributeBlock;
    properties.metadataBlock = m_format.metadataPolicy < 2 ? QByteArray() : choice.metadataBlock;
    // The module may correct the properties here, so this runs before the check for a missing
    // encoder block and before FlagsFor and InitEncoding read them.
    if (m_fileTypeModule->EditEncoding)
        m_fileTypeModule->EditEncoding(0, &properties, EFioEncodingAction::EnsureValid, nullptr);
    // An empty block asks a module without settings of its own for its defaults.
    if (properties.encoderBlock.isNull())
        properties.encoderBlock = QByteArray("");
    // The module is given the target's file name but the path of the file beside it, so a name it
    // stores is the final one while its bytes go to the temporary place.
    properties.fileName = m_name.GetFileName().ToQString();
    properties.filePath = m_writePath.ToQString();

    const bool byName = m_fileTypeModule->FlagsFor(properties) & kFioOwnContainer;
    if (!byName)
        m_output = std::make_unique<TFile>(m_writePath, kFileReadWrite | kFileCreate | kFileShareDefault);
    QString error;
    const QByteArray utf8 = m_writePath.ToQString().toUtf8();
    m_writer = byName
                   ? m_fileTypeModule->InitEncoding(utf8.constData(), &properties, &error, this)
                   : m_fileTypeModule->InitEncoding(static_cast<IAudioFileStreamer*>(this), &properties, &error, this);
    if (!m_writer) {
        QString text = error;
        if (text.isEmpty())
            text = Translate("An error has occurred. The file could not be written successfully.") + "\n\n\"" +
                   m_name.ToQString() + '"';
        const QString title = m_format.ap_titleText();
        if (!title.isEmpty())
            text += "\n\n" + Translate("Audio file format preset name:") + ' ' + title;
        m_owner.ReportWriteError(text);
        throw TException({}, 0);
    }
    // m_writePosition is not needed on this path: the encoder chooses its own positions and passes
    // them to WriteAt.
    m_dataStart = properties.dataOffset;
    const int channels = m_file.channels.count;
    m_encoderInput.SetSize(channels, kEncoderFrames, EBufferClear::All);
    // 65536 frames of the largest sample, 8 bytes for Float64, make 524288 bytes per channel, so a
    // full m_encoderInput fits in any of the module formats.
    m_encoderBytes.resize(size_t(channels) * 524288);
}

// Writing

void TSubTask::Adapt(const double* const* channels, int frames)
{
    // Blocks that are adapted are not cut into pieces, so the buffer has to grow to the longest
    // block seen. Its channel count is that of the file and stays as Prepare set it.
    if (m_work.FrameCount() < frames)
        m_work.SetSize(m_work.ChannelCount(), frames, EBufferClear::All);
    const int inputs = m_input.channels.count;
    // Adds up one frame of the channels whose side code passes the test. Code 1 counts as left, 2
    // as right, 3 as both, and 0 belongs to neither side. The bound of 64 matches the table of
    // codes.
    const auto sumOf = [&](int frame, auto takes) {
        double sum = 0;
        for (int c = 0; c < inputs && c < 64; ++c) {
            if (takes(m_owner.ChannelCode(c)))
                sum += channels[c][frame];
        }
        return sum;
    };
    switch (m_adaptation) {
    case EAdaptation::CopyMonoToStereo:
        for (int c = 0; c < m_work.ChannelCount(); ++c)
            std::copy_n(channels[0], frames, m_work[c]);
        break;
    case EAdaptation::DownmixToStereo:
        // The sums are not scaled. Codes 1, 2, 3, 0 with samples 0.1, 0.2, 0.3, 0.4 give 0.4 on
        // the left and 0.5 on the right, and the last channel is dropped.
        for (int i = 0; i < frames; ++i) {
            m_work[0][i] = sumOf(i, [](int code) { return code == 1 || code == 3; });
            m_work[1][i] = sumOf(i, [](int code) { return code == 2 || code == 3; });
        }
        break;
    case EAdaptation::FoldToMono: {
        const EChannelChoice choice = m_format.channelChoice;
        // Used by the mix only. Two channels at 0.5 give 1.0 as a plain mix, about 0.707 with
        // minus 3 dB and 0.5 with minus 6 dB.
        double factor = 1.0;
        if (choice == EChannelChoice::MonoMixMinus3dB)
            factor = 0.7071067690849304;
        else if (choice == EChannelChoice::MonoMixMinus6dB)
            factor = 0.5;
        double* out = m_work[0];
        // With two inputs the choice goes by position, whatever the side codes say. With more
        // inputs the codes decide, and channels of code 3 count for either side.
        if (inputs == 2 && choice == EChannelChoice::Left) {
            std::copy_n(channels[0], frames, out);
        } else if (inputs == 2 && choice == EChannelChoice::Right) {
            std::copy_n(channels[1], frames, out);
        } else if (choice == EChannelChoice::Left) {
            for (int i = 0; i < frames; ++i)
                out[i] = sumOf(i, [](int code) { return code == 1 || code == 3; });
        } else if (choice == EChannelChoice::Right) {
            for (int i = 0; i < frames; ++i)
                out[i] = sumOf(i, [](int code) { return code == 2 || code == 3; });
        } else {
            // A mix takes every channel, whichever side it is on.
            for (int i = 0; i < frames; ++i) {
                double sum = 0;
                for (int c = 0; c < inputs; ++c)
                    sum += channels[c][i];
                out[i] = sum * factor;
            }
        }
        break;
    }
    case EAdaptation::None: break;
    }
}

bool TSubTask::WriteBlock(const double* const* channels, const void* raw, int frames, int64_t* bytePosition)
{
    // The error was reported when the flag was set, so later calls just return false.
    if (m_failed)
        return false;
    // An empty block that has a pointer is no end of stream and must not drain the converter. Only
    // null channels, null raw data and 0 frames together mean the end.
    if ((channels || raw) && frames == 0)
        return true;
    try {
        if (raw) {
            WriteRawBytes(raw, frames, bytePosition);
            return true;
        }
        const int fileChannels = m_file.channels.count;
        // Every file channel starts out as silence, and the steps below replace the pointers of
        // those that have a source.
        std::vector<const double*> source(size_t(std::max(fileChannels, 1)), Silence());
        if (channels) {
            if (frames > kBlockFrames * 16 && m_adaptation == EAdaptation::None) {
                // Long blocks go in pieces, so that an unmapped channel always has silence enough.
                for (int done = 0; done < frames;) {
                    // 70000 frames become 17 pieces of 4096 and one of 368. Each piece keeps the
                    // input's channel order, because the nested call applies the map again. A
                    // piece that fails has already set m_failed and reported, so only false is
                    // passed on. Adapted blocks need no pieces, as Adapt fills every file channel.
                    const int piece = std::min(frames - done, kBlockFrames);
                    std::vector<const double*> part(size_t(m_input.channels.count));
                    for (size_t c = 0; c < part.size(); ++c)
                        part[c] = channels[c] + done;
                    if (!WriteBlock(part.data(), nullptr, piece, bytePosition))
                        return false;
                    done += piece;
                }
                return true;
            }
            if (m_adaptation != EAdaptation::None) {
                Adapt(channels, frames);
                for (int c = 0; c < fileChannels; ++c)
                    source[size_t(c)] = m_work[c];
            } else {
                for (int c = 0; c < fileChannels && c < 64; ++c) {
                    // An entry of -1 or beyond the input's channels leaves the silence in place.
                    const int from = m_channelMap[size_t(c)];
                    if (from >= 0 && from < m_input.channels.count)
                        source[size_t(c)] = channels[from];
                }
            }
        }
        if (m_converter) {
            // The end of the stream reaches the converter, which still holds frames. Without a
            // converter such a call writes nothing.
            if (!channels) {
                FlushConverter(bytePosition);
                return true;
            }
            // Start brings in the block, and Continue fetches the rest of its output for as long
            // as the converter asks. Each pass is written before the next call, because
            // m_converted is reused.
            EBlockMode mode = EBlockMode::Start;
            for (;;) {
                const EBlockResult result = m_converter->Process(source.data(), frames, m_converted, mode);
                if (m_converted.frameCount > 0)
                    WritePass(m_converted.buffers.Channels(), false, m_converted.frameCount, bytePosition);
                if (result != EBlockResult::CallAgain)
                    break;
                mode = EBlockMode::Continue;
            }
        } else if (channels) {
            WritePass(source.data(), false, frames, bytePosition);
        }
        return true;
    } catch (const TException& exception) {
        // Set before the report, so that the file stays refused whatever the report does.
        m_failed = true;
        m_owner.ReportException(exception);
    } catch (const std::bad_alloc&) {
        m_failed = true;
        m_owner.ReportException(TException(Translate("Out of memory")));
    }
    return false;
}

void TSubTask::FlushConverter(int64_t* bytePosition)
{
    // Process gets 0 frames, so the silence only supplies a valid pointer for each channel.
    std::vector<const double*> silence(size_t(m_file.channels.count), Silence());
    for (;;) {
        const EBlockResult result = m_converter->Process(silence.data(), 0, m_converted, EBlockMode::End);
        if (m_converted.frameCount > 0)
            WritePass(m_converted.buffers.Channels(), false, m_converted.frameCount, bytePosition);
        if (result != EBlockResult::CallAgain)
            break;
    }
}

void TSubTask::WritePass(const double* const* source, bool mapped, int frames, int64_t* bytePosition)
{
    // The converter may return a pass without output, and neither writer needs to see it.
    if (frames <= 0)
        return;
    if (Encodes())
        FeedEncoder(source, mapped, frames, bytePosition);
    else
        WritePcm(source, mapped, frames, bytePosition);
}

void TSubTask::WritePcm(const double* const* source, bool, int frames, int64_t* bytePosition)
{
    // m_header is set only when this class writes the header itself; otherwise the samples go
    // beside the module's header in m_output.
    TFile& disk = m_header ? *m_header->GetDiskFile() : *m_output;
    const size_t bytes = size_t(frames) * size_t(m_frameSize);
    if (m_bytes.size() < bytes)
        m_bytes.resize(bytes);
    ConvertAudioSamples(source, kAllChannels, 0, m_file.channels.count, frames, m_bytes.data(), 0,
                        m_file.sampleFormat.format);
    // A module's stream calls use the same handle and may have moved it, so m_writePosition
    // decides and not the handle's own position.
    if (disk.GetPosition() != m_writePosition)
        disk.Seek(m_writePosition);
    disk.Write(m_bytes.data(), int64_t(bytes));
    // Advances only after Write has returned, so a failed write leaves both counters at the last
    // whole block. With data starting at 44, a block of 4096 frames of 4 bytes moves the position
    // to 16428.
    m_writePosition += int64_t(bytes);
    m_framesWritten += frames;
    if (bytePosition)
        *bytePosition = m_writePosition;
}

// The bytes must already be in the file's format, since no mapping, mixing or rate conversion is
// applied. An encoder needs samples, so raw data is refused for it.
void TSubTask::WriteRawBytes(const void* raw, int frames, int64_t* bytePosition)
{
    if (Encodes())
        TException::Throw(Translate("This file format cannot be written."));
    TFile& disk = m_header ? *m_header->GetDiskFile() : *m_output;
    if (disk.GetPosition() != m_writePosition)
        disk.Seek(m_writePosition);
    const int64_t bytes = int64_t(frames) * m_frameSize;
    disk.Write(raw, bytes);
    m_writePosition += bytes;
    m_framesWritten += frames;
    if (bytePosition)
        *bytePosition = m_writePosition;
}

void TSubTask::FeedEncoder(const double* const* source, bool, int frames, int64_t* bytePosition)
{
    const int channels = m_encoderInput.ChannelCount();
    for (int done = 0; done < frames;) {
        // Takes no more than the free room behind the pending frames; the loop comes back for the
        // rest.
        const int chunk = std::min(frames - done, m_encoderInput.FrameCount() - m_encoderFill);
        for (int c = 0; c < channels; ++c)
            std::copy_n(source[c] + done, chunk, m_encoderInput[c] + m_encoderFill);
        m_encoderFill += chunk;
        done += chunk;
        // Fewer frames than this stay in the buffer for the next call. With 3000 frames per call,
        // the first call only stores them and the second offers 6000 to the encoder. If it
        // consumes 4608, the other 1392 move to the front.
        if (m_encoderFill < kBlockFrames)
            continue;
        int consumed = 0;
        QString error;
        if (!Encode(m_encoderFill, &consumed, bytePosition, &error))
            throw TException(error.isEmpty() ? EncoderErrorText() : error);
        if (consumed > 0) {
            const int pending = m_encoderFill - consumed;
            // The two ranges can overlap, which memmove allows and copying with memcpy would not.
            for (int c = 0; c < channels; ++c)
                std::memmove(m_encoderInput[c], m_encoderInput[c] + consumed, size_t(pending) * sizeof(double));
            m_encoderFill = pending;
        } else if (m_encoderFill == m_encoderInput.FrameCount()) {
            // Consuming nothing is fine while there is room, as more frames may help. With a full
            // buffer the next chunk would be 0 frames long and the loop would never end.
            throw TException(EncoderErrorText());
        }
    }
}

bool TSubTask::Encode(int frames, int* consumed, int64_t* bytePosition, QString* errorText)
{
    const int channels = m_encoderInput.ChannelCount();
    const EFioSampleType type = m_fileTypeModule->encodeSampleType;
    const void* data = nullptr;
    // A planar module gets an array of channel pointers to floats, and the others get one packed
    // buffer in their own format. A call with 0 frames always takes the planar branch, which gives
    // the module valid pointers without any format conversion.
    if (type == EFioSampleType::PlanarFloat32 || frames == 0) {
        if (m_handOver.ChannelCount() != channels || m_handOver.FrameCount() < frames)
            m_handOver.SetSize(channels, std::max(frames, kBlockFrames));
        for (int c = 0; c < channels; ++c)
            std::transform(m_encoderInput[c], m_encoderInput[c] + frames, m_handOver[c],
                           [](double value) { return float(value); });
        data = m_handOver.Channels();
    } else {
        const uint32_t format = EncoderSampleFormat(type, m_fileFormat.properties.bits);
        const size_t bytes = size_t(frames) * size_t(channels) * size_t(BytesPerSample(format));
        if (m_encoderBytes.size() < bytes)
            m_encoderBytes.resize(bytes);
        ConvertAudioSamples(m_encoderInput.Channels(), kAllChannels, 0, channels, frames, m_encoderBytes.data(), 0,
                            format);
        data = m_encoderBytes.data();
    }
    QString error;
    // Any result other than 0 is a failure. The pending frames are left as they are; removing the
    // consumed ones is up to the caller.
    if (m_fileTypeModule->Encode(m_writer, data, frames, consumed, bytePosition, &error) != 0) {
        if (errorText)
            *errorText = error;
        return false;
    }
    // Counts the frames that the module took, not those offered. Without a consumed pointer all of
    // them count as taken.
    m_framesWritten += consumed ? *consumed : frames;
    return true;
}

// The stream of a format module

int32_t TSubTask::WriteAt(int64_t position, const void* data, int32_t size)
{
    // Null data is accepted as nothing to write and gives 0, the same as success. A failure gives
    // -1.
    if (!data)
        return 0;
    try {
        if (!m_output)
            return -1;
        if (m_output->GetPosition() != position)
            m_output->Seek(position);
        m_output->Write(data, size);
        // Keeps the furthest end reached. If the module goes back to rewrite its header at 0 after
        // 10000 bytes, the value stays 10000.
        m_expectedSize = std::max(m_expectedSize, position + size);
        return 0;
    } catch (const TException& exception) {
        m_owner.ReportException(exception);
    } catch (...) {
        m_owner.ReportWriteError({});
    }
    return -1;
}

int32_t TSubTask::ReadAt(int64_t position, void* buffer, int32_t size)
{
    if (!m_output)
        return 0;
    // The position is put back on every way out, so a module that reads back its header can go on
    // writing where it was.
    const int64_t was = m_output->GetPosition();
    try {
        // Pending writes have to reach the file first, or the read could miss them.
        m_output->WaitForWrites();
        if (m_output->Seek(position, ESeekOrigin::Start, false) != position) {
            m_output->Seek(was, ESeekOrigin::Start, false);
            return 0;
        }
        const bool read = m_output->Read(buffer, size);
        m_output->Seek(was);
        // The result is the full size or 0, so a short read counts as no data.
        return read ? size : 0;
    } catch (const TException&) {
        m_output->Seek(was, ESeekOrigin::Start, false);
        throw;
    }
}

int32_t TSubTask::CloseFile()
{
    // The TFile object stays in m_output after closing, and the IsOpen test makes a repeated call
    // do nothing.
    if (m_output && m_output->IsOpen())
        m_output->Close();
    return 0;
}
