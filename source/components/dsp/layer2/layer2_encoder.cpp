/*
 * Turns interleaved float input into a Layer II stream, one 1152-sample frame at a time.
 * Mp2EncoderCreate checks the settings and fixes the average frame length and the allocation
 * table. Mp2EncoderEncode then collects samples and, once a frame is full, runs CodeFrame, where
 * each analysis, masking, allocation and writing step uses what earlier ones left in TMp2Encoder.
 * The bit writer stages its bytes in the encoder, so output lags behind input and reaches the
 * caller in batches. The finishing calls must come before Mp2EncoderDestroy, which drops any bytes
 * still staged.
 */
#include "components/dsp/layer2/layer2_encoder.h"

#include "components/dsp/transforms/fft.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace Quillmark::Mp2 {

namespace {

constexpr int kFrameSamples = 1152;

/// The kHz value of a header's rate, as the frame length and the table choice use it.
double RateInKilohertz(const TMp2FrameHeader& header)
{
    static constexpr double kRates[2][3] = {{22.05, 24.0, 16.0}, {44.1, 48.0, 32.0}};
    return kRates[header.ID ? 1 : 0][header.sampling_frequency];
}

template <typename T>
std::unique_ptr<T[]> ZeroedArray(size_t count)
{
    std::unique_ptr<T[]> area(new (std::nothrow) T[count]());
    // Allocation failure becomes the integer 0, the exception that Mp2EncoderCreate promises its
    // callers.
    if (!area)
        throw 0;
    return area;
}

// Spreads the fractional byte of the average frame length over the stream; slotLag is the running
// balance and stays between -1 and 0. At 192 kbit/s and 44.1 kHz a frame averages 626.94 bytes:
// slotLag starts at -0.94, which is not above -0.06, so the first frame takes an extra byte and
// slotLag rises to -0.88. After fifteen such frames it is about -0.02 and one frame goes without.
void DecidePadding(TMp2Encoder& e)
{
    if (e.fraction == 0.0) {
        e.extraSlot = 0;
        e.header.padding_bit = 0;
        return;
    }
    if (e.slotLag > e.fraction - 1.0) {
        e.extraSlot = 0;
        e.slotLag -= e.fraction;
    } else {
        e.extraSlot = 1;
        e.slotLag += 1.0 - e.fraction;
    }
    e.header.padding_bit = e.extraSlot;
}

// Hands the oldest staged bytes to the output area of the current Mp2EncoderEncode call and moves
// the rest to the front: with 4096 staged and a count of 4092, 4 bytes stay and byteIndex becomes
// 4.
void ReleaseStaged(TMp2Encoder& e, int32_t count)
{
    TMp2BitWriter& w = e.bitWriter;
    std::memcpy(e.outputArea + e.outputLength, w.data.data(), size_t(count));
    e.outputLength += count;
    std::memmove(w.data.data(), w.data.data() + count, size_t(w.byteIndex - count));
    w.byteIndex -= count;
}

void CodeFrame(TMp2Encoder& e)
{
    const TMp2EncoderFrameInfo& frame = e.frame;
    int32_t peaks[2] = {};
    if (e.encodePeaks) {
        for (int ch = 0; ch < 2; ++ch) {
            float peak = 0.0f;
            for (float sample : e.frameBuffer[ch])
                peak = std::max(peak, std::fabs(sample));
            peaks[ch] = int32_t(peak * 32767.0f);
        }
    }
    e.bufferedSamples = 0;
    // Mp2EncWindowInput advances these by 32 samples a call, so they must return to the start for
    // each frame; its 36 calls per channel then use up exactly 1152 samples.
    e.readPositions[0] = e.frameBuffer[0];
    e.readPositions[1] = e.frameBuffer[1];
    DecidePadding(e);
    e.availableBits = (e.wholeBytes + e.extraSlot) * e.bitsPerSlot;
    // The peak trailer is taken off before allocation can spend it: 16 bits for each input channel
    // and a zero byte, so 24 or 40 bits.
    if (e.encodePeaks)
        e.availableBits -= e.inputChannels == 1 ? 24 : 40;

    // Blocks must run in time order, because each channel's window history carries over from block
    // to block and from frame to frame.
    for (int part = 0; part < 3; ++part)
        for (int block = 0; block < 12; ++block)
            for (int ch = 0; ch < frame.channels; ++ch) {
                Mp2EncWindowInput(e, ch);
                Mp2EncFilterSubbands(e.windowed[ch], e.subbandSamples[ch][part][block]);
            }
    Mp2EncScaleFactors(e.subbandSamples.get(), e.scaleIndex, frame.channels, frame.sblimit);
    const double* scale = mp2ScaleFactors();
    for (int ch = 0; ch < 2; ++ch)
        for (int sb = 0; sb < 32; ++sb) {
            if (ch < frame.channels && sb < frame.sblimit) {
                const uint32_t* index = &e.scaleIndex[ch][0][sb];
                // The lowest index stands for the largest factor, and a step of 32 reaches the
                // same subband in the next part. This must happen before Mp2EncChooseScfsi
                // rewrites the indices.
                e.maxScale[ch][sb] = scale[std::min({index[0], index[32], index[64]})];
            } else if (sb >= frame.sblimit) {
                e.maxScale[ch][sb] = 1e-20;
            }
        }
    if (frame.actualMode == 1) {
        for (int part = 0; part < 3; ++part)
            for (int block = 0; block < 12; ++block)
                for (int sb = 0; sb < frame.sblimit; ++sb)
                    e.jointSamples[part][block][sb] =
                        0.5 * (e.subbandSamples[0][part][block][sb] + e.subbandSamples[1][part][block][sb]);
        // The casts present the mix as an array of one channel, so the same scale factor search
        // serves it.
        Mp2EncScaleFactors(reinterpret_cast<const double(*)[3][12][32]>(e.jointSamples.get()),
                           reinterpret_cast<uint32_t(*)[3][32]>(e.jointScaleIndex), 1, frame.sblimit);
    }
    Mp2PsychoModel1(e, e.frameBuffer, e.maxScale, e.smr, frame);
    Mp2EncChooseScfsi(e.scaleIndex, e.scfsi, frame);
    // Needs the ratios and the scfsi codes from the steps above, and must precede allocation,
    // check word and header, which all depend on the mode and bound it picks.
    if (frame.actualMode == 1)
        Mp2EncChooseJointBound(e);
    Mp2EncAllocateBits(e, e.smr, e.scfsi, e.allocation, e.availableBits, frame);
    if (e.header.errorProtection)
        Mp2EncLayerIICrc(frame, e.allocation, e.scfsi, e.crc);

    TMp2BitWriter& w = e.bitWriter;
    Mp2EncWriteHeader(e, frame, w);
    if (e.header.errorProtection)
        Mp2PutBits(e, w, e.crc & 0xFFFF, 16);
    const TMp2AllocTable& table = *frame.allocTable;
    for (int sb = 0; sb < frame.sblimit; ++sb)
        for (int ch = 0; ch < (sb < frame.jsbound ? frame.channels : 1); ++ch)
            Mp2PutBits(e, w, e.allocation[ch][sb], table.entries[sb][0].bits);
    Mp2EncWriteScaleFactors(e, e.allocation, e.scfsi, e.scaleIndex, frame, w);
    Mp2EncQuantize(e.scaleIndex, e.subbandSamples.get(), e.jointScaleIndex, e.jointSamples.get(), e.allocation,
                   e.sampleCodes.get(), frame);
    Mp2EncWriteSamples(e, e.sampleCodes.get(), e.allocation, frame, w);
    // Mp2EncAllocateBits has left only the unspent bits here. Zeros use them up, so that the peaks
    // land at the very end of the frame, where the reserved bits are.
    for (int i = 0; i < e.availableBits; ++i)
        Mp2PutBit(e, w, 0);
    if (e.encodePeaks) {
        if (e.inputChannels == 2)
            Mp2PutBits(e, w, uint32_t(peaks[1]) & 0xFFFF, 16);
        Mp2PutBits(e, w, 0, 8);
        Mp2PutBits(e, w, uint32_t(peaks[0]) & 0xFFFF, 16);
    }
}

} // namespace

// Defined here because the header only declares FFT, and destroying the unique_ptr to it needs the
// complete type.
TMp2Encoder::TMp2Encoder() = default;
TMp2Encoder::~TMp2Encoder() = default;

bool Mp2EncoderCreate(TMp2Encoder& e, int32_t channels, int32_t sampleRate, const TMp2EncoderSettings& settings)
{
    e.inputChannels = channels;
    e.subbandSamples = ZeroedArray<double[3][12][32]>(2);
    e.jointSamples = ZeroedArray<double[12][32]>(3);
    e.windowed = ZeroedArray<double[512]>(2);
    e.sampleCodes = ZeroedArray<uint32_t[3][12][32]>(2);
    e.readPositions[0] = e.readPositions[1] = nullptr;
    std::memset(e.frameBuffer, 0, sizeof e.frameBuffer);
    e.bufferedSamples = 0;

    // Steps that receive only the frame info see each frame's padding, mode and extension through
    // this pointer.
    e.frame.header = &e.header;
    e.frame.tableNumber = -1;
    e.frame.allocTable.reset();
    e.header = {};
    e.header.ID = 1;
    e.header.layer = 2;
    e.psychoModel = settings.psychoModel;
    e.header.mode = settings.mode;
    e.header.mode_extension = 0;
    e.encodePeaks = settings.encodePeaks != 0;
    if (channels == 1)
        e.header.mode = 3;

    struct Rate {
        int32_t hertz, id, index;
    };
    static constexpr Rate kRates[] = {{44100, 1, 0}, {48000, 1, 1}, {32000, 1, 2},
                                      {22050, 0, 0}, {24000, 0, 1}, {16000, 0, 2}};
    const auto rate = std::find_if(std::begin(kRates), std::end(kRates),
                                   [sampleRate](const Rate& r) { return r.hertz == sampleRate; });
    if (rate == std::end(kRates)) {
        e.header.sampling_frequency = -1;
        return false;
    }
    e.header.ID = rate->id;
    e.header.sampling_frequency = rate->index;
    e.header.emphasis = 0;
    e.header.copyright = settings.copyright;
    e.header.original_copy = settings.originalCopy;
    e.header.errorProtection = settings.errorProtection ? 1 : 0;
    e.header.private_bit = settings.privateBit;

    const int32_t kbps = settings.bitRate == 0 ? mp2BitRate(e.header.ID, 2, 14) : settings.bitRate;
    e.header.bitrate_index = -1;
    for (int i = 0; i <= 14; ++i)
        if (mp2BitRate(e.header.ID, 2, i) == kbps) {
            e.header.bitrate_index = i;
            break;
        }
    if (e.header.bitrate_index < 0)
        return false;
    // TODO(components): the second psychoacoustic model, with its threshold in quiet per spectral line.
    if (e.psychoModel != 1)
        return false;

    // Keeps the requested mode, while Mp2EncChooseJointBound rewrites header.mode for each
    // joint-stereo frame.
    e.frame.actualMode = e.header.mode;
    e.frame.channels = e.header.mode == 3 ? 1 : 2;
    e.frame.sblimit = Mp2EncPickAllocTable(e.frame);
    e.frame.jsbound = e.frame.actualMode == 1 ? mp2JointStereoBound(0) : e.frame.sblimit;
    e.bitsPerSlot = 8;

    // Bytes per frame are the rate in bytes per millisecond times the frame's duration in
    // milliseconds. 192 kbit/s at 48 kHz gives 24 * 24 = 576 with no fraction, so no frame is
    // padded.
    const double average = kbps * 0.125 * (1152.0 / RateInKilohertz(e.header));
    e.wholeBytes = int32_t(average);
    e.fraction = average - e.wholeBytes;
    e.slotLag = -e.fraction;
    e.header.padding_bit = 0;

    e.bitWriter.data.assign(4096, 0);
    e.bitWriter.size = 4096;
    e.bitWriter.byteIndex = 0;
    e.bitWriter.bitsFree = 8;
    e.bitWriter.released = false;
    return true;
}

uint32_t Mp2EncoderEncode(TMp2Encoder& e, const float* samples, int32_t byteCount, int32_t* consumedBytes,
                          uint8_t* outputArea, int32_t outputCapacity)
{
    e.outputArea = outputArea;
    e.outputCapacity = outputCapacity;
    e.outputLength = 0;
    // Only whole sample frames are taken: 20 bytes of two-channel input give 2 frames and
    // consumedBytes becomes 16. The caller must offer the rest again, as it must when the buffer
    // fills early.
    const int32_t frames = e.inputChannels > 0 ? byteCount / (4 * e.inputChannels) : 0;
    int32_t copied = 0;
    while (copied < frames && e.bufferedSamples < kFrameSamples) {
        const float* frame = samples + size_t(copied) * size_t(e.inputChannels);
        e.frameBuffer[0][e.bufferedSamples] = frame[0];
        e.frameBuffer[1][e.bufferedSamples] = e.inputChannels == 2 ? frame[1] : 0.0f;
        ++e.bufferedSamples;
        ++copied;
    }
    if (consumedBytes)
        *consumedBytes = copied * e.inputChannels * 4;
    if (e.bufferedSamples < kFrameSamples) {
        if (byteCount != 0)
            return 0;
        if (e.bufferedSamples == 0) {
            Mp2BitWriterFlush(e, e.bitWriter);
            return uint32_t(e.outputLength);
        }
        for (int ch = 0; ch < 2; ++ch)
            std::fill(e.frameBuffer[ch] + e.bufferedSamples, e.frameBuffer[ch] + kFrameSamples, 0.0f);
    }
    // After a flush the staging area is gone, so a full buffer is no longer coded and the call
    // answers 0.
    if (e.bitWriter.released)
        return uint32_t(e.outputLength);
    CodeFrame(e);
    if (byteCount == 0)
        Mp2BitWriterFlush(e, e.bitWriter);
    return uint32_t(e.outputLength);
}

void Mp2EncoderDestroy(TMp2Encoder& e)
{
    e.subbandSamples.reset();
    e.jointSamples.reset();
    e.windowed.reset();
    e.sampleCodes.reset();
    e.frame.allocTable.reset();
    e.bitWriter.data.clear();
    e.bitWriter.data.shrink_to_fit();
    e.model1History.reset();
    e.model1Lines = {};
    e.model1Thresholds = {};
    e.bandBounds = {};
    e.model1Transform.reset();
    e.model1Spectrum = {};
}

void Mp2PutBits(TMp2Encoder& e, TMp2BitWriter& w, uint32_t value, int32_t count)
{
    if (w.released)
        return;
    while (count > 0) {
        const int32_t j = std::min(count, w.bitsFree);
        // Takes the highest j bits not yet written. With 3 bits free, the 5-bit value 10110 first
        // puts 101 at the end of the current byte, then 10 at the top of the next, leaving 6 free.
        const uint32_t bits = (value >> (count - j)) & ((1u << j) - 1);
        w.data[size_t(w.byteIndex)] |= uint8_t(bits << (w.bitsFree - j));
        w.bitsFree -= j;
        count -= j;
        if (w.bitsFree == 0) {
            w.bitsFree = 8;
            ++w.byteIndex;
            // Room must be made before the next byte is cleared, or the index would run past the
            // end. The clearing itself matters because bits are only ever ORed in.
            if (w.byteIndex == w.size)
                ReleaseStaged(e, w.size - 4);
            w.data[size_t(w.byteIndex)] = 0;
        }
    }
}

void Mp2PutBit(TMp2Encoder& e, TMp2BitWriter& w, uint32_t bit)
{
    Mp2PutBits(e, w, bit & 1, 1);
}

void Mp2BitWriterFlush(TMp2Encoder& e, TMp2BitWriter& w)
{
    if (w.released)
        return;
    // Only complete bytes go out; the bits of a partly filled byte would be lost with the staging
    // area.
    std::memcpy(e.outputArea + e.outputLength, w.data.data(), size_t(w.byteIndex));
    e.outputLength += w.byteIndex;
    w.byteIndex = 0;
    w.released = true;
    w.data.clear();
    w.data.shrink_to_fit();
}

} // namespace Quillmark::Mp2
