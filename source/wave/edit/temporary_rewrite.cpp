/*
 * Computes replacement audio for a range of a wave without touching its existing files.
 * RewriteRange reads the current content block by block as floats, lets a rule change each block
 * in place, and stores every channel of it in a mono temporary file; the segments gather in
 * separate lists that replace the range only after the last block. BlockFunctionRule adapts a
 * processing block function to such a rule. ReadSampleAsFloat stands apart from that path and
 * decodes a single stored sample by its format word.
 */
#include "wave/edit/temporary_rewrite.h"

#include "audio/files/creating/create_audio_file.h"
#include "audio/files/objects/audio_file.h"
#include "audio/files/segments/audio_segment.h"
#include "base/core/exception.h"
#include "components/dsp/buffers/channel_buffers.h"
#include "components/dsp/conversion/sample_format.h"
#include "processing/passes/process_blocks.h"
#include "wave/document/wave.h"
#include "wave/edit/wave_edit_support.h"

#include <QCoreApplication>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace {

// Bounds the memory of a rewrite and sets the number of files: 2,500,000 frames make blocks of
// 1048576, 1048576 and 402848, so a stereo range gives six files.
constexpr int64_t kRewriteBlockFrames = 1 << 20;

TSamplePattern MonoFloatPattern(int sampleRate)
{
    TSamplePattern pattern;
    pattern.sampleFormat = TSampleFormat(kFormatFloat64);
    pattern.channels.AssignLayout(EChannelLayout::Mono);
    pattern.sampleRate = sampleRate;
    return pattern;
}

template <typename T>
T Element(const void* block, int64_t index, bool swapped)
{
    T value;
    // Copied bytewise because packed audio need not be aligned for T.
    std::memcpy(&value, static_cast<const char*>(block) + index * int64_t(sizeof(T)), sizeof(T));
    if (swapped) {
        auto* bytes = reinterpret_cast<unsigned char*>(&value);
        std::reverse(bytes, bytes + sizeof(T));
    }
    return value;
}

int16_t MuLawToLinear(uint8_t byte)
{
    const uint8_t u = ~byte;
    // The bias 0x84 is added before the shift and taken off after it. Byte 0x80 complements to
    // 0x7F: 120 + 132 = 252, shifted by 7 is 32256, less 132 gives 32124; byte 0xFF gives 0.
    int t = ((u & 0x0F) << 3) + 0x84;
    t <<= (u & 0x70) >> 4;
    return int16_t((u & 0x80) ? 0x84 - t : t - 0x84);
}

int16_t ALawToLinear(uint8_t byte)
{
    // Undoes the inversion of every other bit that A-law applies. Byte 0xD5 becomes 0x80, segment
    // 0, and gives 8; byte 0xAA becomes 0xFF and gives (240 + 264) << 6 = 32256.
    const uint8_t a = byte ^ 0x55;
    int t = (a & 0x0F) << 4;
    const int segment = (a & 0x70) >> 4;
    if (segment == 0)
        t += 8;
    else
        t = (t + 0x108) << (segment - 1);
    return int16_t((a & 0x80) ? t : -t);
}

} // namespace

void ReadSampleAsFloat(const void* block, int64_t frame, int stride, uint32_t format, float& value)
{
    if (!block) {
        value = 0.0f;
        return;
    }
    const int64_t i = frame * stride;
    const bool swapped = format & 0x2;
    const auto* bytes = static_cast<const uint8_t*>(block);
    // The order of the tests matters: the two words compared whole below also contain the bit
    // 0x20000, and would be read in steps of three bytes instead of four if that test came first.
    if ((format & 0x40010) == 0x40010) {
        value = Element<float>(block, i, swapped);
    } else if (format & 0x8000) {
        value = float(Element<int16_t>(block, i, swapped)) / 32768.0f;
    } else if (format == 0x20605) {
        value = float(Element<int32_t>(block, i, false) >> 8) / 8388608.0f;
    } else if (format == 0x20505) {
        value = float(Element<int32_t>(block, i, false)) / 8388608.0f;
    } else if (format & 0x20000) {
        const uint8_t* b = bytes + 3 * i;
        const uint32_t word = swapped ? (uint32_t(b[0]) << 16 | uint32_t(b[1]) << 8 | b[2])
                                      : (uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0]);
        // Shifting up and back down extends the sign of the 24-bit value: 0xC00000 becomes
        // -4194304, which gives -0.5.
        value = float(int32_t(word << 8) >> 8) / 8388608.0f;
    } else if (format & 0x10000) {
        const uint8_t* b = bytes + 3 * i;
        int32_t sample;
        if (swapped)
            sample = int32_t((uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8)) >> 12;
        else if (format & 0x200)
            sample = int32_t((uint32_t(b[2]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[0]) << 8)) >> 12;
        else
            sample = int32_t((uint32_t(b[2] & 0x0F) << 16 | uint32_t(b[1]) << 8 | b[0]) << 12) >> 12;
        value = float(sample) / 524288.0f;
    } else if ((format & 0x80010) == 0x80010) {
        value = float(Element<double>(block, i, swapped));
    } else if ((format & 0x40004) == 0x40004) {
        value = float(double(Element<int32_t>(block, i, swapped)) / 2147483648.0);
    } else if (format & 0x2000) {
        const uint8_t byte = bytes[i];
        int16_t linear;
        if (format & 0x40)
            linear = MuLawToLinear(byte);
        else if (format & 0x80)
            linear = ALawToLinear(byte);
        else if (format & 0x4)
            linear = int16_t(int8_t(byte) * 256);
        else
            linear = int16_t((int(byte) - 128) * 256);
        value = float(linear) / 32768.0f;
    }
}

void RewriteRange(TWave& wave, const TWaveCopyRange& range, bool backwards, const TSampleRule& rule)
{
    const uint64_t mask = range.channels & wave.GetSamplePattern().channels.mask;
    const int channels = std::popcount(mask);
    if (range.end < range.start || channels == 0)
        return;
    const TRef<TWaveReadContext> content = wave.VersionControl().CurrentHandle();
    const TSamplePattern pattern = MonoFloatPattern(wave.GetSamplePattern().sampleRate);
    // The result is built aside, one list per channel, and goes in only when every block is written.
    std::vector<TAudioSegmentListRef> results(channels);
    for (TAudioSegmentListRef& list : results)
        list = MakeRef<TAudioSegmentList>();
    const int64_t total = range.end - range.start + 1;
    TChannelBuffers<float> block;
    TChannelBuffers<double> column;
    for (int64_t done = 0; done < total; done += kRewriteBlockFrames) {
        const int frames = int(std::min(kRewriteBlockFrames, total - done));
        // Backwards, the blocks walk down from the end: for 0..2499999 the first one starts at
        // 1451424 and the last, of 402848 frames, at 0. Reversing each block as well completes the
        // reversal of the whole range.
        const int64_t first = backwards ? range.end - done - frames + 1 : range.start + done;
        if (!TWave::ReadRangeIntoBuffer(content, {first, first + frames - 1, mask}, block))
            ThrowUnreadableAudio();
        if (backwards) {
            for (int c = 0; c < channels; ++c)
                std::reverse(block[c], block[c] + frames);
        }
        // Runs after the reversal, so the rule sees samples in the order of the result, which
        // `done` counts from 0.
        rule(block.Channels(), channels, frames, done);
        column.SetSize(1, frames);
        for (int c = 0; c < channels; ++c) {
            std::copy(block[c], block[c] + frames, column[0]);
            std::shared_ptr<TAudioFile> file = CreateAudioFileFromBuffer(column, frames, pattern);
            if (!file)
                TException::Throw(QCoreApplication::translate("Audio", "The edited audio could not be written."));
            TAudioSegmentList::InsertSegment(*results[c], std::make_unique<TAudioFileSegment>(file, 0, 0, frames),
                                             done);
        }
    }
    // Results are packed by rank in the mask: with mask 5, channel 0 takes results[0] and channel
    // 2 takes results[1].
    int k = 0;
    for (int c = 0; c < wave.GetChannelCount() && c < 64; ++c) {
        if (mask & (uint64_t(1) << c))
            TAudioSegmentList::OverwriteAt(wave.GetChannelSegmentListForEdit(c), range.start, results[k++]);
    }
}

TSampleRule BlockFunctionRule(BlockFunction function, void* context)
{
    // The context is captured as a bare pointer and has to outlive the rule. The function gets
    // Input calls only, so one that holds frames back for a later call fails the length check
    // below.
    return [function, context](float* const* columns, int channels, int frames, int64_t) {
        for (int done = 0; done < frames; done += kProcessBlockFrames) {
            const int count = std::min(kProcessBlockFrames, frames - done);
            TChannelBuffers<double> in(channels, count);
            for (int c = 0; c < channels; ++c)
                std::copy(columns[c] + done, columns[c] + done + count, in[c]);
            TProcessInput input;
            input.frames = count;
            input.channels = in.Channels();
            input.channelCount = channels;
            TProcessBlock output(channels);
            function(context, input, output, EBlockCall::Input);
            if (output.frames != count)
                TException::Throw(QCoreApplication::translate("Audio", "The process gave back another length."));
            for (int c = 0; c < channels; ++c)
                std::transform(output.Channels()[c], output.Channels()[c] + count, columns[c] + done,
                               [](double value) { return float(value); });
        }
    };
}
