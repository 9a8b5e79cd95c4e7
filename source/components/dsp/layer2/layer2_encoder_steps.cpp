/*
 * Holds the steps that CodeFrame runs for each Layer II frame, from windowed input to packed
 * sample codes. Windowing and the filter bank give subband samples, whose peaks select scale
 * factors; the scfsi step then merges similar factors so that fewer are sent. The joint bound and
 * the greedy allocation weigh signal-to-mask ratios against the frame's bits, and the quantizer
 * and writers follow the resulting allocation. The steps share the frame's jsbound and sblimit, so
 * counting, check word and writing must walk subbands and channels by the same rules, or the bits
 * counted would not match the bits sent.
 */
#include "components/dsp/layer2/layer2_encoder.h"
#include "components/dsp/layer2/layer2_encoder_tables.h"

#include <algorithm>
#include <cmath>

namespace Quillmark::Mp2 {

namespace {

// Signal-to-noise ratios in dB. Entry 0 is for a subband without bits, so a quantizer is looked up
// at its quant number plus 1.
constexpr double kSnr[18] = {0.00,  7.00,  11.00, 16.00, 20.84, 25.28, 31.59, 37.75, 43.84,
                             49.89, 55.93, 61.96, 67.98, 74.01, 80.03, 86.05, 92.01, 98.01};
// Scale and offset by quant number, applied as x * A + B. Each B is A - 1 up to rounding, which
// maps -1 to -1 and +1 to 2A - 1, just below 1; the first pair maps +1 to 0.5.
constexpr double kQuantA[17] = {0.75,        0.625,      0.875,       0.5625,      0.9375,      0.96875,
                                0.984375,    0.9921875,  0.99609375,  0.998046875, 0.999023438, 0.999511719,
                                0.999755859, 0.99987793, 0.999938965, 0.999969482, 0.999984741};
constexpr double kQuantB[17] = {-0.25,        -0.375,      -0.125,       -0.4375,      -0.0625,      -0.03125,
                                -0.015625,    -0.0078125,  -0.00390625,  -0.001953125, -0.000976563, -0.000488281,
                                -0.000244141, -0.00012207, -0.000061035, -0.000030518, -0.000015259};
// Indexed by the scfsi code: how many of the three 6-bit scale factors are transmitted.
constexpr int kScaleFactorsSent[4] = {3, 2, 1, 2};

/// The analysis matrix, rounded to nine places as the standard prints it.
struct AnalysisMatrix {
    double m[32][64];

    AnalysisMatrix()
    {
        for (int i = 0; i < 32; ++i)
            for (int k = 0; k < 64; ++k) {
                const double value = std::cos((2 * i + 1) * (16 - k) * 3.14159265358979 / 64.0) * 1e9;
                // Rounds half away from zero at the ninth decimal: for i = 0 and k = 0 the cosine
                // of a quarter of pi becomes 0.707106781.
                m[i][k] = std::trunc(value >= 0 ? value + 0.5 : value - 0.5) * 1e-9;
            }
    }
};

const AnalysisMatrix& analysisMatrix()
{
    // Built on first use, which the language makes thread-safe, then shared read-only by every
    // encoder.
    static const AnalysisMatrix matrix;
    return matrix;
}

// The smallest n for which 2^n reaches the number of steps: 3 steps need 2 bits, 5 need 3 and 15
// need 4.
int CodeWidth(int steps)
{
    int n = 0;
    while ((1 << n) < steps)
        ++n;
    return n;
}

int ChannelsAt(const TMp2EncoderFrameInfo& frame, int sb)
{
    return sb < frame.jsbound ? frame.channels : 1;
}

// Not the same as ChannelsAt giving 1, which is also the answer for a single-channel frame. Here
// two channels share one set of samples.
bool SharedAbove(const TMp2EncoderFrameInfo& frame, int sb)
{
    return frame.channels == 2 && sb >= frame.jsbound;
}

int AllocationFieldBits(const TMp2EncoderFrameInfo& frame)
{
    int bits = 0;
    // Entry 0 of a subband carries the width of its allocation field. A shared subband has one
    // field for both channels.
    for (int sb = 0; sb < frame.sblimit; ++sb)
        bits += ChannelsAt(frame, sb) * frame.allocTable->entries[sb][0].bits;
    return bits;
}

// Sorts an index difference into the pattern table's rows and columns: up to -3, then -2 to -1, 0,
// 1 to 2, and 3 or more.
int DifferenceClass(int d)
{
    if (d <= -3)
        return 0;
    if (d < 0)
        return 1;
    if (d == 0)
        return 2;
    if (d < 3)
        return 3;
    return 4;
}

/// Feeds the low bits of a value to the check word, most significant first.
void CrcBits(uint32_t& crc, uint32_t value, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        const uint32_t bit = (value >> i) & 1;
        const bool top = (crc & 0x8000) != 0;
        crc = (crc << 1) & 0xFFFF;
        // The register is shifted first, then the polynomial is applied when the bit shifted out
        // differs from the input bit. From 0xFFFF, a 1 gives 0xFFFE and a 0 gives 0x7FFB.
        if (top != (bit != 0))
            crc ^= 0x8005;
    }
}

} // namespace

// Returns the number of coded subbands, which the caller must store in sblimit: when the table
// number is unchanged, the stored value is the answer and nothing is expanded again.
int32_t Mp2EncPickAllocTable(TMp2EncoderFrameInfo& frame)
{
    const int number = mp2AllocTableNumber(*frame.header);
    if (frame.allocTable && frame.tableNumber == number)
        return frame.sblimit;
    frame.allocTable.reset(new (std::nothrow) TMp2AllocTable());
    if (!frame.allocTable)
        throw 0;
    frame.tableNumber = number;
    return mp2ExpandAllocTable(number, *frame.allocTable);
}

// Puts the channel's next 32 samples into its 512-sample ring and writes the windowed history,
// newest sample first. Each call moves the channel's read position on, so calls must follow the
// blocks in time.
void Mp2EncWindowInput(TMp2Encoder& e, int channel)
{
    const int o = e.windowOffset[channel];
    double* history = e.history[channel];
    const float* input = e.readPositions[channel];
    for (int j = 0; j < 32; ++j)
        history[o + 31 - j] = double(input[j]);
    e.readPositions[channel] = input + 32;
    double* windowed = e.windowed[channel];
    // Two loops replace a modulo on each access: the first reads from the offset to the ring's
    // end, the second continues from its start.
    for (int i = 0; i < 512 - o; ++i)
        windowed[i] = kMp2AnalysisWindow[i] * history[i + o];
    for (int i = 512 - o; i < 512; ++i)
        windowed[i] = kMp2AnalysisWindow[i] * history[i + o - 512];
    // Adding 480 modulo 512 steps back by 32. After offset 0 comes 480: the new block fills 480 to
    // 511, and the one before it, at 0 to 31, follows on as window positions 32 to 63.
    e.windowOffset[channel] = (o + 480) % 512;
}

void Mp2EncFilterSubbands(const double* z, double* output)
{
    double y[64];
    // Folds the 512 windowed values into 64 sums of eight, which is enough because the cosine
    // matrix needs only 64 columns.
    for (int k = 0; k < 64; ++k) {
        double sum = 0.0;
        for (int m = 0; m < 8; ++m)
            sum += z[k + 64 * m];
        y[k] = sum;
    }
    const AnalysisMatrix& matrix = analysisMatrix();
    for (int i = 0; i < 32; ++i) {
        double sum = 0.0;
        for (int k = 0; k < 64; ++k)
            sum += matrix.m[i][k] * y[k];
        output[i] = sum;
    }
}

void Mp2EncScaleFactors(const double (*samples)[3][12][32], uint32_t (*indices)[3][32], int channels, int sblimit)
{
    const double* scale = mp2ScaleFactors();
    for (int ch = 0; ch < channels; ++ch)
        for (int part = 0; part < 3; ++part)
            for (int sb = 0; sb < 32; ++sb) {
                if (sb >= sblimit) {
                    // Marks subbands that are not coded; the search below yields at most 62.
                    indices[ch][part][sb] = 63;
                    continue;
                }
                double peak = 0.0;
                for (int block = 0; block < 12; ++block)
                    peak = std::max(peak, std::fabs(samples[ch][part][block][sb]));
                uint32_t index = 0;
                // Searching from the smallest factor upwards finds the tightest one that still
                // covers the peak. Silence gets index 62, and a peak above every factor keeps
                // index 0. With Layer II factors, a peak of 0.9 gets index 3, whose factor is 1.0.
                for (int j = 62; j >= 0; --j)
                    if (scale[j] >= peak) {
                        index = uint32_t(j);
                        break;
                    }
                indices[ch][part][sb] = index;
            }
}

// Decides which of the three parts share a scale factor and rewrites the indices to match, so that
// Mp2EncQuantize divides by the factors actually sent. No rewrite raises an index, so a shared
// factor still covers the peaks of every part that uses it; a changed pattern table must keep
// this.
void Mp2EncChooseScfsi(uint32_t (*scaleIndex)[3][32], uint32_t (*scfsi)[32], const TMp2EncoderFrameInfo& frame)
{
    // Patterns by the class of the first difference (rows) and of the second (columns).
    static constexpr int kPatterns[5][5] = {
        {123, 122, 122, 133, 123}, {113, 111, 111, 444, 113}, {111, 111, 111, 333, 113},
        {222, 222, 222, 333, 123}, {123, 122, 122, 133, 123},
    };
    for (int ch = 0; ch < frame.channels; ++ch)
        for (int sb = 0; sb < frame.sblimit; ++sb) {
            uint32_t& s0 = scaleIndex[ch][0][sb];
            uint32_t& s1 = scaleIndex[ch][1][sb];
            uint32_t& s2 = scaleIndex[ch][2][sb];
            const int d0 = int(s0) - int(s1);
            const int d1 = int(s1) - int(s2);
            // Indices 20, 21, 30 differ by -1 and -9, which gives 113: the second becomes 20 and
            // two factors are sent.
            switch (kPatterns[DifferenceClass(d0)][DifferenceClass(d1)]) {
            case 123: scfsi[ch][sb] = 0; break;
            case 122:
                scfsi[ch][sb] = 3;
                s2 = s1;
                break;
            case 133:
                scfsi[ch][sb] = 3;
                s1 = s2;
                break;
            case 113:
                scfsi[ch][sb] = 1;
                s1 = s0;
                break;
            case 111:
                scfsi[ch][sb] = 2;
                s1 = s2 = s0;
                break;
            case 222:
                scfsi[ch][sb] = 2;
                s0 = s2 = s1;
                break;
            case 333:
                scfsi[ch][sb] = 2;
                s0 = s1 = s2;
                break;
            default: // 444
                scfsi[ch][sb] = 2;
                // Reached when the middle index is slightly above both neighbours: 10, 12, 11 all
                // become 10.
                s0 = s1 = s2 = std::min(s0, s2);
                break;
            }
        }
}

// Counts the bits a frame would need to push the noise below the masking threshold in each subband
// at the current jsbound. Mp2EncChooseJointBound compares this with the whole frame, so the
// header, check word and allocation fields are included.
int32_t Mp2EncBitsForMasking(const double (*smr)[32], const uint32_t (*scfsi)[32], const TMp2EncoderFrameInfo& frame)
{
    const TMp2AllocTable& table = *frame.allocTable;
    int32_t need = 32 + (frame.header->errorProtection ? 16 : 0) + AllocationFieldBits(frame);
    for (int sb = 0; sb < frame.sblimit; ++sb) {
        const int top = (1 << table.entries[sb][0].bits) - 2;
        for (int ch = 0; ch < ChannelsAt(frame, sb); ++ch) {
            // An allocation suffices when its signal-to-noise ratio is at least the channel's
            // signal-to-mask ratio. Allocation 0 uses the table's first entry rather than the
            // shifted one.
            const auto reaches = [&](int a, int channel) {
                return kSnr[table.entries[sb][a].quant + (a > 0 ? 1 : 0)] - smr[channel][sb] >= 0;
            };
            int a = 0;
            while (a < top && !reaches(a, ch))
                ++a;
            const bool shared = SharedAbove(frame, sb);
            // Continuing from the first channel's result gives the shared samples enough precision
            // for both channels.
            if (shared)
                while (a < top && !reaches(a, 1 - ch))
                    ++a;
            if (a > 0) {
                // A subband holds 12 triples of samples per frame. A triple packed into one 5-bit
                // code costs 12 * 1 * 5 = 60 bits, three separate 3-bit codes cost 12 * 3 * 3 =
                // 108. The scfsi field adds 2 bits and each factor sent 6.
                need += 12 * table.entries[sb][a].group * table.entries[sb][a].bits + 2 +
                        6 * kScaleFactorsSent[scfsi[ch][sb]];
                // Shared samples are counted once, but both channels still send their own scfsi
                // and scale factors.
                if (shared)
                    need += 2 + 6 * kScaleFactorsSent[scfsi[1 - ch][sb]];
            }
        }
    }
    return need;
}

void Mp2EncChooseJointBound(TMp2Encoder& e)
{
    TMp2EncoderFrameInfo& frame = e.frame;
    // Starts each frame as plain stereo, undoing the previous frame's choice, and keeps that if
    // the masking needs fit.
    e.header.mode = 0;
    e.header.mode_extension = 0;
    frame.jsbound = frame.sblimit;
    if (Mp2EncBitsForMasking(e.smr, e.scfsi, frame) <= e.availableBits)
        return;
    e.header.mode = 1;
    // Goes from the highest bound to the lowest, so that no more subbands are shared than
    // necessary. If even extension 0 is too costly it stays in force, and the allocation makes do
    // with the bits there are.
    for (int extension = 3; extension >= 0; --extension) {
        e.header.mode_extension = extension;
        frame.jsbound = mp2JointStereoBound(extension);
        if (Mp2EncBitsForMasking(e.smr, e.scfsi, frame) <= e.availableBits)
            return;
    }
}

// Spends the frame's bits greedily: each round raises the channel and subband with the lowest
// mask-to-noise ratio by one allocation step, or closes it. Every round does one or the other, so
// the loop ends. On return availableBits holds what was left unspent.
void Mp2EncAllocateBits(TMp2Encoder& e, const double (*smr)[32], const uint32_t (*scfsi)[32],
                        uint32_t (*allocation)[32], int32_t& availableBits, const TMp2EncoderFrameInfo& frame)
{
    if (!e.crcOverheadFixed) {
        e.crcOverheadFixed = true;
        e.crcOverheadBits = frame.header->errorProtection ? 16 : 0;
    }
    const TMp2AllocTable& table = *frame.allocTable;
    // The header, check word and allocation fields have a fixed cost for this frame and come off
    // first; the rest is for samples, scale factors and scfsi.
    const int32_t ad = availableBits - AllocationFieldBits(frame) - e.crcOverheadBits - 32;
    availableBits = ad;

    enum State { Fresh, Raised, Closed };
    double mnr[2][32];
    State state[2][32];
    for (int sb = 0; sb < 32; ++sb)
        for (int ch = 0; ch < 2; ++ch) {
            allocation[ch][sb] = 0;
            mnr[ch][sb] = kSnr[0] - smr[ch][sb];
            state[ch][sb] = ch < frame.channels && sb < frame.sblimit ? Fresh : Closed;
        }
    int32_t sampleBits = 0;
    int32_t scaleBits = 0;
    int32_t scfsiBits = 0;
    for (;;) {
        double best = 999999.0;
        int bestSb = -1;
        int bestCh = 0;
        for (int sb = 0; sb < frame.sblimit; ++sb)
            for (int ch = 0; ch < frame.channels; ++ch)
                if (state[ch][sb] != Closed && mnr[ch][sb] < best) {
                    best = mnr[ch][sb];
                    bestSb = sb;
                    bestCh = ch;
                }
        if (bestSb < 0)
            break;
        const int sb = bestSb;
        const int ch = bestCh;
        const bool shared = SharedAbove(frame, sb);
        const int a = int(allocation[ch][sb]);
        const int next = a + 1;
        int extraSamples = 12 * table.entries[sb][next].group * table.entries[sb][next].bits;
        int extraScfsi = 0;
        int extraScale = 0;
        // Going up a step costs only the difference, for example 108 - 60 = 48 bits. The scfsi and
        // scale factors are paid for once, with a subband's first step.
        if (state[ch][sb] == Raised) {
            extraSamples -= 12 * table.entries[sb][a].group * table.entries[sb][a].bits;
        } else {
            extraScfsi = 2;
            extraScale = 6 * kScaleFactorsSent[scfsi[ch][sb]];
            if (shared) {
                extraScfsi += 2;
                extraScale += 6 * kScaleFactorsSent[scfsi[1 - ch][sb]];
            }
        }
        if (ad >= sampleBits + scaleBits + scfsiBits + extraSamples + extraScale + extraScfsi) {
            allocation[ch][sb] = uint32_t(next);
            sampleBits += extraSamples;
            scaleBits += extraScale;
            scfsiBits += extraScfsi;
            state[ch][sb] = Raised;
            mnr[ch][sb] = kSnr[table.entries[sb][next].quant + 1] - smr[ch][sb];
            // The allocation field cannot express a higher value, so the subband is finished.
            if (next >= (1 << table.entries[sb][0].bits) - 1)
                state[ch][sb] = Closed;
        } else {
            // Only this subband gives up; another may still have a cheaper step that fits.
            state[ch][sb] = Closed;
        }
        // Both channels must keep the same allocation and state in a shared subband, since the
        // writers read either one. Their mask-to-noise ratios differ because each has its own
        // signal-to-mask ratio.
        if (shared) {
            const int other = 1 - ch;
            allocation[other][sb] = allocation[ch][sb];
            state[other][sb] = state[ch][sb];
            mnr[other][sb] = kSnr[table.entries[sb][allocation[ch][sb]].quant + 1] - smr[other][sb];
        }
    }
    availableBits = ad - sampleBits - scaleBits - scfsiBits;
    for (int ch = 0; ch < frame.channels; ++ch)
        for (int sb = frame.sblimit; sb < 32; ++sb)
            allocation[ch][sb] = 0;
}

// Covers the 16 header bits after the protection bit, then the allocation fields and scfsi codes
// in the order they are written. Padding, mode and bound must therefore be final before this runs.
void Mp2EncLayerIICrc(const TMp2EncoderFrameInfo& frame, const uint32_t (*allocation)[32], const uint32_t (*scfsi)[32],
                      uint32_t& crc)
{
    const TMp2FrameHeader& h = *frame.header;
    crc = 0xFFFF;
    CrcBits(crc, uint32_t(h.bitrate_index), 4);
    CrcBits(crc, uint32_t(h.sampling_frequency), 2);
    CrcBits(crc, uint32_t(h.padding_bit), 1);
    CrcBits(crc, uint32_t(h.private_bit), 1);
    CrcBits(crc, uint32_t(h.mode), 2);
    CrcBits(crc, uint32_t(h.mode_extension), 2);
    CrcBits(crc, uint32_t(h.copyright), 1);
    CrcBits(crc, uint32_t(h.original_copy), 1);
    CrcBits(crc, uint32_t(h.emphasis), 2);
    for (int sb = 0; sb < frame.sblimit; ++sb)
        for (int ch = 0; ch < ChannelsAt(frame, sb); ++ch)
            CrcBits(crc, allocation[ch][sb], frame.allocTable->entries[sb][0].bits);
    for (int sb = 0; sb < frame.sblimit; ++sb)
        for (int ch = 0; ch < frame.channels; ++ch)
            if (allocation[ch][sb] != 0)
                CrcBits(crc, scfsi[ch][sb], 2);
}

void Mp2EncWriteHeader(TMp2Encoder& e, const TMp2EncoderFrameInfo& frame, TMp2BitWriter& w)
{
    const TMp2FrameHeader& h = *frame.header;
    Mp2PutBits(e, w, 0xFFF, 12);
    Mp2PutBits(e, w, uint32_t(h.ID), 1);
    // The code 2 stands for Layer II in the two-bit layer field.
    Mp2PutBits(e, w, 2, 2);
    // The stream's flag is inverted: 0 announces that a check word follows.
    Mp2PutBits(e, w, h.errorProtection ? 0 : 1, 1);
    Mp2PutBits(e, w, uint32_t(h.bitrate_index), 4);
    Mp2PutBits(e, w, uint32_t(h.sampling_frequency), 2);
    Mp2PutBits(e, w, uint32_t(h.padding_bit), 1);
    Mp2PutBits(e, w, uint32_t(h.private_bit), 1);
    Mp2PutBits(e, w, uint32_t(h.mode), 2);
    Mp2PutBits(e, w, uint32_t(h.mode_extension), 2);
    Mp2PutBits(e, w, uint32_t(h.copyright), 1);
    Mp2PutBits(e, w, uint32_t(h.original_copy), 1);
    Mp2PutBits(e, w, uint32_t(h.emphasis), 2);
}

void Mp2EncWriteScaleFactors(TMp2Encoder& e, const uint32_t (*allocation)[32], const uint32_t (*scfsi)[32],
                             const uint32_t (*scaleIndex)[3][32], const TMp2EncoderFrameInfo& frame, TMp2BitWriter& w)
{
    // All scfsi codes precede the first scale factor, hence two passes. Both visit every channel,
    // even in shared subbands, and skip those without an allocation.
    for (int sb = 0; sb < frame.sblimit; ++sb)
        for (int ch = 0; ch < frame.channels; ++ch)
            if (allocation[ch][sb] != 0)
                Mp2PutBits(e, w, scfsi[ch][sb], 2);
    for (int sb = 0; sb < frame.sblimit; ++sb)
        for (int ch = 0; ch < frame.channels; ++ch) {
            if (allocation[ch][sb] == 0)
                continue;
            const uint32_t* index = &scaleIndex[ch][0][sb];
            switch (scfsi[ch][sb]) {
            case 0:
                Mp2PutBits(e, w, index[0], 6);
                Mp2PutBits(e, w, index[32], 6);
                Mp2PutBits(e, w, index[64], 6);
                break;
            case 1:
            case 3:
                // The middle index equals one of its neighbours in both cases, so sending the
                // first and last covers all three parts.
                Mp2PutBits(e, w, index[0], 6);
                Mp2PutBits(e, w, index[64], 6);
                break;
            default: Mp2PutBits(e, w, index[0], 6); break;
            }
        }
}

void Mp2EncQuantize(const uint32_t (*scaleIndex)[3][32], const double (*subbandSamples)[3][12][32],
                    const uint32_t (*jointScaleIndex)[32], const double (*jointSamples)[12][32],
                    const uint32_t (*allocation)[32], uint32_t (*sampleCodes)[3][12][32],
                    const TMp2EncoderFrameInfo& frame)
{
    const double* scale = mp2ScaleFactors();
    const TMp2AllocTable& table = *frame.allocTable;
    for (int part = 0; part < 3; ++part)
        for (int block = 0; block < 12; ++block) {
            for (int sb = 0; sb < frame.sblimit; ++sb)
                for (int ch = 0; ch < ChannelsAt(frame, sb); ++ch) {
                    const uint32_t a = allocation[ch][sb];
                    if (a == 0)
                        continue;
                    // Shared subbands scale the mix by its own factors, while the stream carries
                    // each channel's factors, so a decoder can give the common samples a separate
                    // level per channel.
                    const double x = SharedAbove(frame, sb)
                                         ? jointSamples[part][block][sb] / scale[jointScaleIndex[part][sb]]
                                         : subbandSamples[ch][part][block][sb] / scale[scaleIndex[ch][part][sb]];
                    const int q = table.entries[sb][a].quant;
                    const double d = x * kQuantA[q] + kQuantB[q];
                    const int n = CodeWidth(table.entries[sb][a].steps);
                    // Keeps the top n bits of the two's complement fraction, with the sign bit
                    // inverted below. With 3 steps, A = 0.75, B = -0.25 and n = 2, x = 0 gives d =
                    // -0.25, and 0.75 * 2 truncates to code 1, the middle level; x = 0.5 gives
                    // code 2 and x = -1 gives 0.
                    uint32_t code = uint32_t(int64_t(std::ldexp(d >= 0 ? d : d + 1.0, n - 1)));
                    if (d >= 0)
                        code |= 1u << (n - 1);
                    // A sample exactly at its scale factor would give a code beyond the last level.
                    sampleCodes[ch][part][block][sb] = std::min(code, uint32_t(table.entries[sb][a].steps - 1));
                }
            for (int ch = 0; ch < frame.channels; ++ch)
                for (int sb = frame.sblimit; sb < 32; ++sb)
                    sampleCodes[ch][part][block][sb] = 0;
        }
}

void Mp2EncWriteSamples(TMp2Encoder& e, const uint32_t (*sampleCodes)[3][12][32], const uint32_t (*allocation)[32],
                        const TMp2EncoderFrameInfo& frame, TMp2BitWriter& w)
{
    const TMp2AllocTable& table = *frame.allocTable;
    for (int part = 0; part < 3; ++part)
        for (int group = 0; group < 12; group += 3)
            for (int sb = 0; sb < frame.sblimit; ++sb)
                for (int ch = 0; ch < ChannelsAt(frame, sb); ++ch) {
                    const uint32_t a = allocation[ch][sb];
                    if (a == 0)
                        continue;
                    const TMp2AllocEntry& entry = table.entries[sb][a];
                    const uint32_t* codes[3] = {&sampleCodes[ch][part][group][sb],
                                                &sampleCodes[ch][part][group + 1][sb],
                                                &sampleCodes[ch][part][group + 2][sb]};
                    if (entry.group == 3) {
                        for (const uint32_t* code : codes)
                            Mp2PutBits(e, w, *code, entry.bits);
                    } else {
                        const uint32_t steps = uint32_t(entry.steps);
                        // Packs the triple as a number in base steps, first sample lowest: codes
                        // 2, 0, 1 with 3 steps give 2 + 0 + 9 = 11. This can be undone only
                        // because Mp2EncQuantize keeps each code below steps.
                        Mp2PutBits(e, w, *codes[0] + steps * *codes[1] + steps * steps * *codes[2], entry.bits);
                    }
                }
}

} // namespace Quillmark::Mp2
