/*
 * Loads a range of a wave into float or double channel buffers for processing, and keeps the
 * paste-mix settings that tagged streams read and write. Both public readers share one template,
 * which sizes the buffers and fills them piece by piece from a streamer on the wave's current
 * content. The settings live in one static object that the stream methods and other callers reach
 * through Values().
 */
#include "wave/edit/audio_process_misc.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "components/dsp/buffers/channel_buffers.h"
#include "wave/document/wave.h"
#include "wave/document/wave_input_streamer.h"

#include <QCoreApplication>

#include <algorithm>
#include <bit>

namespace {

// True means that nothing failed, not that the range was filled: audio that ends early also gives
// true. Exceptions are turned into false, so callers have only the result to check.
template <typename T>
bool ReadRange(const TWave& wave, TChannelBuffers<T>& buffers, int editMode, const TWaveCopyRange& range)
{
    try {
        // The buffers get one channel for each set mask bit, so mask 5 needs two. The range end is
        // inclusive: 100 to 199 are 100 frames, and an end before the start gives 0.
        const int channels = std::popcount(range.channels);
        const auto frames = int(std::max<int64_t>(range.end - range.start + 1, 0));
        // Buffers that already have the right channel count and enough room are reused; otherwise
        // they are sized anew and cleared.
        if (buffers.ChannelCount() == channels && buffers.Capacity() >= frames)
            buffers.SetFrameCount(frames, true);
        else
            buffers.SetSize(channels, frames, EBufferClear::All);
        // An empty range counts as success. The test follows the sizing, so the buffers match the
        // request even then.
        if (frames == 0 || channels == 0)
            return true;
        // The current content is read rather than the published one, so an edit not yet published
        // is included. The read map takes an exclusive end, hence the + 1.
        TWaveInputStreamer streamer(wave.VersionControl().CurrentHandle(), range.channels,
                                    TAudioReadOptions::Playback(), TReadMapSystem(range.start, range.end + 1));
        const auto transform = qint32(editMode == 1 ? EStereoTransform::MidSide : EStereoTransform::None);
        int done = 0;
        while (done < frames) {
            // Pieces hold at most 65536 frames: 150000 frames are read as 65536, 65536 and 18928,
            // each written at offset `done`.
            const int piece = std::min(frames - done, 1 << 16);
            int read = 0;
            // Each sample type has its own form of ReadSamples, chosen at compile time; keep
            // offset, piece and transform alike in both branches.
            if constexpr (std::is_same_v<T, float>) {
                read = streamer.ReadSamples(buffers.Channels(), done, piece, true, transform, false, nullptr, nullptr,
                                            0, 0);
            } else {
                TStreamBlock block;
                block.channels = buffers.Channels();
                block.offset = done;
                block.frames = piece;
                block.channelTransform = transform;
                read = streamer.ReadSamples(block, nullptr);
            }
            if (read < 0)
                return false;
            // Without this stop, a streamer that has no more frames would keep the loop running
            // forever.
            if (read == 0)
                break;
            done += read;
        }
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

TAutoSetting_AudioProcessMisc::TAutoSetting_AudioProcessMisc() : TAutoSetting(200, "AudioProcessMisc") {}

TPasteMixSettings& TAutoSetting_AudioProcessMisc::Values()
{
    // Built at the first call, so the settings can be used even while other global objects are
    // still being constructed.
    static TPasteMixSettings values;
    return values;
}

void TAutoSetting_AudioProcessMisc::ReadFromStream(TTaggedInputStream& stream)
{
    TPasteMixSettings& values = Values();
    // The tag names must match those in WriteToStream, or a stored value is not found again.
    values.invertClipboard = stream.ReadBool(false, "invertClipboard");
    values.invertDest = stream.ReadBool(false, "invertDest");
    values.mixDestGain = stream.ReadFloat(1.0f, "mixDestGain");
    values.mixClipboardGain = stream.ReadFloat(1.0f, "mixClipboardGain");
}

void TAutoSetting_AudioProcessMisc::WriteToStream(TTaggedOutputStream& stream)
{
    const TPasteMixSettings& values = Values();
    stream.WriteBool(values.invertClipboard, "invertClipboard");
    stream.WriteBool(values.invertDest, "invertDest");
    stream.WriteFloat(values.mixDestGain, "mixDestGain");
    stream.WriteFloat(values.mixClipboardGain, "mixClipboardGain");
}

TAutoSetting_AudioProcessMisc gAudioProcessMisc;

bool ReadWaveRangeIntoDoubleBuffers(const TWave& wave, TChannelBuffers<double>& buffers, int editMode,
                                    const TWaveCopyRange& range)
{
    return ReadRange(wave, buffers, editMode, range);
}

bool ReadWaveRangeIntoFloatBuffers(const TWave& wave, TChannelBuffers<float>& buffers, int editMode,
                                   const TWaveCopyRange& range)
{
    return ReadRange(wave, buffers, editMode, range);
}

// Only the text is made here; checking the length is up to the caller.
QString MinimumLengthMessage(int milliseconds)
{
    return QCoreApplication::translate("Audio", "This process must be applied to at least %1 milliseconds of audio.")
        .arg(milliseconds);
}

bool AlwaysContinue()
{
    return true;
}
