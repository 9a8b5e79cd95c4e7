/*
 * Streams a range of frames of selected channels out of a wave's content, either into a
 * file-output task or straight into a WAV file. Both ways pick the segment lists by the channel
 * mask, then read block after block as doubles, one column per channel, and pass each block on
 * before reading the next, so the sample columns do not grow with the length of the range. A false
 * from the progress function ends the streaming with false, while failures leave as exceptions.
 */
#include "wave/document/saving/wave_stream_writer.h"

#include "audio/files/buffers/multi_file_buffer.h"
#include "audio/files/creating/create_audio_file.h"
#include "audio/files/objects/audio_file.h"
#include "audio/files/output/file_output_task.h"
#include "audio/files/segments/channel_reading.h"
#include "base/core/exception.h"
#include "base/files/file.h"
#include "components/dsp/conversion/sample_conversion.h"
#include "wave/document/wave.h"

#include <QCoreApplication>

#include <bit>
#include <vector>

namespace {

// A range of 10000 frames goes out as blocks of 4096, 4096 and 1808 frames, with the progress
// function asked before each.
constexpr int64_t kBlockFrames = 4096;

QString Translate(const char* text)
{
    return QCoreApplication::translate("TWave", text);
}

// A list's place in the result is its rank among the set bits, not its channel number: mask 0b101
// on three channels puts channel 0 at index 0 and channel 2 at index 1. Bits beyond the content's
// channels add nothing, and the bound of 64 keeps the shift inside the mask's width.
TChannelSegmentLists SelectedLists(const TWaveStreamRequest& request)
{
    TChannelSegmentLists lists;
    for (int c = 0; c < request.content->segmentLists.size() && c < 64; ++c) {
        if (request.channels & (uint64_t(1) << c))
            lists.append(request.content->segmentLists[c]);
    }
    return lists;
}

} // namespace

bool StreamWaveToTask(const TWaveStreamRequest& request, TFileOutputTask& task)
{
    const TChannelSegmentLists lists = SelectedLists(request);
    const int count = int(lists.size());
    if (count == 0 || count != task.InputPattern().channels.count)
        throw TException(Translate("The file could not be written completely."));
    // Both ends belong to the range, so 100..199 is 100 frames and the default 0..-1 is none.
    const int64_t total = std::max<int64_t>(request.last - request.first + 1, 0);
    TAudioFileReadBuffer buffer(count);
    // The reader's mask counts the selected lists from 0, so two lists give 0b11 whichever
    // channels they came from. 64 lists are handled apart because shifting a 64-bit value by 64 is
    // undefined.
    TChannelReadContext reader{{}, &buffer, count >= 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1};
    if (total > 0)
        MakeReadIterators(reader.iterators, lists, &buffer, count, 1 << 20, request.first, request.last);
    std::vector<std::vector<double>> columns(static_cast<size_t>(count),
                                             std::vector<double>(static_cast<size_t>(kBlockFrames)));
    std::vector<double*> pointers;
    for (std::vector<double>& column : columns)
        pointers.push_back(column.data());
    for (int64_t done = 0; done < total;) {
        if (request.progress && !request.progress(done, total))
            return false;
        const int64_t frames = std::min(kBlockFrames, total - done);
        const int64_t read = ReadChannelsDouble(reader, lists, pointers.data(), 0, request.first + done, frames, true,
                                                0, 0, EStereoTransform::None, false);
        if (read != frames)
            throw TException(Translate("The audio could not be read completely."));
        // The task has shown why it failed.
        if (!task.Write(pointers.data(), int(frames)))
            throw TException();
        done += frames;
    }
    // The closing call can still turn the result into false, although every frame has been handed
    // over by then.
    return !request.progress || request.progress(total, total);
}

TSamplePattern OutputPatternFor(const TWaveReadContext& content, uint64_t channels, int bits, int sampleRate)
{
    TSamplePattern pattern = content.pattern;
    const int count = std::popcount(channels);
    // A matching count keeps the content's own channel layout; a different one gets a layout made
    // from the number alone, as when mask 0b10 takes one channel out of two.
    if (count != pattern.channels.count)
        pattern.channels = TChannelConfig::OfCount(count);
    if (bits != 0) {
        pattern.sampleFormat = TSampleFormat(TWave::SampleFormatForBitDepth(bits));
    }
    if (sampleRate > 0)
        pattern.sampleRate = sampleRate;
    return pattern;
}

bool StreamWaveToWavFile(const TWaveStreamRequest& request, const TFileName& path)
{
    const TChannelSegmentLists lists = SelectedLists(request);
    const int count = int(lists.size());
    if (count == 0 || count != request.output.channels.count)
        throw TException(Translate("The file could not be written completely."));
    const int64_t total = std::max<int64_t>(request.last - request.first + 1, 0);

    int64_t expected = total;
    const std::shared_ptr<TAudioFile> output =
        CreateOutputAudioFile(path, TAudioFileFormat(EFileType::Wav, EFileType::Wav), request.output, request.metadata,
                              {}, &expected, request.sampler);
    if (!output)
        throw TException(Translate("The file could not be created."));
    output->OpenFileHandle(-1, path, kFileReadWrite | kFileShareDefault | kFileLocked, true);
    TFile& disk = *output->GetDiskFile();

    TAudioFileReadBuffer buffer(count);
    TChannelReadContext reader{{}, &buffer, count >= 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1};
    if (total > 0)
        MakeReadIterators(reader.iterators, lists, &buffer, count, 1 << 20, request.first, request.last);
    std::vector<std::vector<double>> columns(static_cast<size_t>(count),
                                             std::vector<double>(static_cast<size_t>(kBlockFrames)));
    std::vector<double*> pointers;
    for (std::vector<double>& column : columns)
        pointers.push_back(column.data());
    const uint32_t format = request.output.sampleFormat.format;
    const int frameBytes = request.output.BytesPerFrame();
    // Holds one interleaved block in the output format: 16-bit stereo has 4 bytes per frame, so
    // 16384 bytes.
    std::vector<char> bytes(static_cast<size_t>(kBlockFrames * frameBytes));

    disk.Seek(output->dataOffset);
    int64_t done = 0;
    while (done < total) {
        if (request.progress && !request.progress(done, total))
            return false;
        const int64_t frames = std::min(kBlockFrames, total - done);
        // Reads fail loudly: a block that cannot be read is no end of the audio.
        const int64_t read = ReadChannelsDouble(reader, lists, pointers.data(), 0, request.first + done, frames, true,
                                                0, 0, EStereoTransform::None, false);
        if (read != frames)
            throw TException(Translate("The audio could not be read completely."));
        ConvertAudioSamples(pointers.data(), kAllChannels, 0, count, int(frames), bytes.data(), 0, format);
        disk.Write(bytes.data(), frames * frameBytes);
        done += frames;
    }
    if (request.progress && !request.progress(done, total))
        return false;
    const int64_t dataSize = done * frameBytes;
    if (done != total || !FinishOutputAudioFile(*output, disk, dataSize, done, request.sampler, {}))
        throw TException(Translate("The file could not be written completely."));
    // The handle is taken out of the output so that the result of its close can be checked, and
    // the size is asked only afterwards. With audio from byte 44 and 4000 bytes of it, the file
    // must have at least 4044 bytes; more is accepted, since other chunks or a pad byte can follow
    // the audio.
    std::unique_ptr<TFile> closing = output->TakeDiskFile();
    if (!closing->Close() || TFile::GetFileSize(path) < output->dataOffset + dataSize)
        throw TException(Translate("The file could not be written completely."));
    return true;
}
