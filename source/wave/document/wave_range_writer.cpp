/*
 * Copies a frame range of selected channels into a new float WAV file. WriteRangeToFile collects
 * the segment lists of the channels, creates and opens the output, and lets WriteFrames read,
 * interleave and write one block at a time, so memory use does not grow with the range. Failures
 * below travel as TException to a single handler, which removes the file and shows the message.
 */
#include "wave/document/wave_range_writer.h"

#include "audio/files/buffers/multi_file_buffer.h"
#include "audio/files/creating/create_audio_file.h"
#include "audio/files/objects/audio_file.h"
#include "audio/files/segments/channel_reading.h"
#include "base/core/exception.h"
#include "base/files/file.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/dialogs/progress/scoped_progress_bar.h"
#include "wave/document/wave.h"

#include <QCoreApplication>

#include <vector>

namespace {

constexpr int64_t kBlockFrames = 65536;

// Writes the frames block by block; throws TException.
void WriteFrames(TAudioFile& output, TFile& disk, const TChannelSegmentLists& lists, const TFrameRange& range)
{
    const int count = lists.size();
    TAudioFileReadBuffer buffer(count);
    // Shifting a 64-bit value by 64 is undefined, so 64 channels get the full mask directly. For 2
    // channels the shift gives (1 << 2) - 1 = 3.
    TChannelReadContext reader{{}, &buffer, count >= 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1};
    MakeReadIterators(reader.iterators, lists, &buffer, count, 65536, range.start, range.end);
    std::vector<std::vector<float>> columns(static_cast<size_t>(count), std::vector<float>(kBlockFrames));
    std::vector<float*> pointers;
    for (std::vector<float>& column : columns)
        pointers.push_back(column.data());
    std::vector<float> interleaved(size_t(kBlockFrames * count));

    // The samples start behind the header, whose size the created file knows.
    disk.Seek(output.dataOffset);
    for (int64_t done = 0; done < range.Length();) {
        // The last block may be shorter: 100000 frames are written as 65536 and then 34464.
        const int64_t frames = std::min<int64_t>(kBlockFrames, range.Length() - done);
        ReadChannelsFloat(reader, lists, pointers.data(), 0, range.start + done, frames, true, 0, 0,
                          EStereoTransform::None, false);
        for (int64_t i = 0; i < frames; ++i) {
            // Channels are read into separate columns but stored frame by frame. With 2 channels,
            // frame 5 of channel 1 lands at 5 * 2 + 1 = 11.
            for (int c = 0; c < count; ++c)
                interleaved[size_t(i * count + c)] = columns[size_t(c)][size_t(i)];
        }
        disk.Write(interleaved.data(), frames * count * int64_t(sizeof(float)));
        done += frames;
        ReportProgress(done);
    }
    const int64_t dataSize = range.Length() * count * int64_t(sizeof(float));
    // Finishing and closing both have to succeed before the file counts as written. Close is
    // tested here because an error that shows up only on closing would otherwise go unnoticed.
    if (!FinishOutputAudioFile(output, disk, dataSize, range.Length(), nullptr, {}) || !disk.Close())
        throw TException(QCoreApplication::translate("TWave", "The file could not be written completely."));
}

} // namespace

bool WriteRangeToFile(QWidget* parent, const TWave& wave, const TFileName& file, const TFrameRange& range,
                      uint64_t channels)
{
    TChannelSegmentLists lists;
    // The chosen channels are packed together: a mask of 5 takes channels 0 and 2, which become
    // channels 0 and 1 of the file. The limit of 64 keeps the shift within the mask.
    for (int c = 0; c < wave.GetChannelCount() && c < 64; ++c) {
        if (channels & (uint64_t(1) << c))
            lists.append(wave.Content().segmentLists.value(c));
    }
    // Nothing to write: answered before any file is created or progress shown.
    if (lists.isEmpty() || range.IsEmpty())
        return false;
    TSamplePattern pattern = kFloatSamplePattern;
    pattern.channels = TChannelConfig::OfCount(lists.size());
    pattern.sampleRate = wave.GetSamplePattern().sampleRate;

    const TScopedProgressBar progress(parent, range.Length(), QCoreApplication::translate("TWave", "Writing File"));
    try {
        int64_t size = range.Length();
        // Only the sample type is fixed; channel count and rate were set in the pattern above and
        // have to be there before creation.
        const std::shared_ptr<TAudioFile> output = CreateOutputAudioFile(
            file, TAudioFileFormat(EFileType::Wav, EFileType::Wav), pattern, {}, {}, &size, nullptr);
        if (!output)
            throw TException(QCoreApplication::translate("TWave", "The file could not be created."));
        output->OpenFileHandle(-1, file, kFileReadWrite | kFileShareDefault | kFileLocked, true);
        WriteFrames(*output, *output->GetDiskFile(), lists, range);
        return true;
    } catch (const TException& exception) {
        // The local output pointer has been released by the time the handler runs, so this
        // function no longer holds the file it removes.
        TFile::Remove(file, false);
        // An exception without a message ends the writing silently; the caller still gets false.
        if (!exception.message.isEmpty())
            ShowErrorMessage(QCoreApplication::translate("TWave", "\"%1\" could not be written.").arg(file.ToQString()),
                             exception.message);
        return false;
    }
}
