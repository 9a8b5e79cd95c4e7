#include "components/dsp/layer2/layer2_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace Quillmark::Mp2 {

namespace {

// Precomputed positions for the windowing in Mp2SynthesisFilter. Each output sample j sums 16
// products; buffer gives the place in the circular synthesis buffer for each of its 16 possible
// offsets, in steps of 64. For offset step 15, j = 0 and i = 1 the sum is 32 + 64 + 960 = 1056,
// which wraps to 32.
struct SynthesisIndexTables {
    int16_t window[32][16];
    int16_t buffer[16][32][16];

    SynthesisIndexTables()
    {
        for (int j = 0; j < 32; ++j) {
            for (int i = 0; i < 16; ++i) {
                window[j][i] = int16_t(j + 32 * i);
                for (int o = 0; o < 16; ++o)
                    buffer[o][j][i] = int16_t((j + 32 * i + ((i + 1) / 2) * 64 + 64 * o) % 1024);
            }
        }
    }
};

// Built on first use and then shared by all decoders, which only read it.
const SynthesisIndexTables& indexTables()
{
    static const SynthesisIndexTables tables;
    return tables;
}

/// Looks at the front of the input; false when it holds no acceptable frame header.
bool readFrame(TMp2Decoder& d)
{
    if (d.inputFill < 4)
        return false;
    const uint8_t* b = d.input.get();
    // A frame starts with twelve set bits.
    if (b[0] != 0xFF || (b[1] & 0xF0) != 0xF0)
        return false;
    TMp2FrameHeader header;
    header.ID = (b[1] >> 3) & 1;
    // The layer is coded backwards: 3 means Layer I, 2 Layer II and 1 Layer III. The code 0 gives
    // 4, which is refused below.
    header.layer = 4 - ((b[1] >> 1) & 3);
    header.bitrate_index = b[2] >> 4;
    header.sampling_frequency = (b[2] >> 2) & 3;
    header.padding_bit = (b[2] >> 1) & 1;
    if (header.layer == 4 || header.bitrate_index == 0 || header.bitrate_index == 15 || header.sampling_frequency == 3)
        return false;
    // For Layer III the header alone is enough, because Mp2DecodeFrame turns the frame down once
    // it is parsed.
    const int length = header.layer == 3 ? 4 : mp2FrameLength(header);
    // The bit buffer has room for kMp2LargestFrame bytes, so a longer frame must not reach the
    // loop below.
    if (length <= 0 || length > kMp2LargestFrame)
        return false;
    // A damaged or cut frame is never read beyond the bytes that the buffer holds; the rest reads as zeros.
    const int held = std::min(length, d.inputFill);
    TMp2BitReader& reader = d.bitReader;
    reader.data = b;
    reader.bytePosition = 0;
    for (int i = 0; i < length; ++i) {
        const uint8_t byte = i < held ? b[i] : 0;
        for (int bit = 0; bit < 8; ++bit)
            reader.bits[i * 8 + bit] = (byte >> (7 - bit)) & 1;
    }
    reader.size = 8 * length;
    // Skips the twelve sync bits; parseHeader starts here.
    reader.position = 12;
    d.frameBytes = length;
    return true;
}

// Reads the 20 bits after the sync word, which leaves the position at 32, where the check word or
// the body starts. The order of the reads is the layout of the header and must not change.
void parseHeader(TMp2Decoder& d)
{
    TMp2BitReader& r = d.bitReader;
    TMp2FrameHeader& h = d.frameInfo.header;
    h.ID = int32_t(r.read(1));
    h.layer = 4 - int32_t(r.read(2));
    // The bit is inverted: 0 means that a check word follows the header.
    h.errorProtection = r.read(1) == 0 ? 1 : 0;
    h.bitrate_index = int32_t(r.read(4));
    h.sampling_frequency = int32_t(r.read(2));
    h.padding_bit = int32_t(r.read(1));
    h.private_bit = int32_t(r.read(1));
    h.mode = int32_t(r.read(2));
    h.mode_extension = int32_t(r.read(2));
    h.copyright = int32_t(r.read(1));
    h.original_copy = int32_t(r.read(1));
    h.emphasis = int32_t(r.read(2));
}

// Provides the allocation table for the current header and returns the result of expanding it,
// which the caller uses as the number of coded subbands. The memory is kept while the table number
// stays the same.
int pickAllocTable(TMp2Decoder& d)
{
    TMp2FrameInfo& info = d.frameInfo;
    const int number = mp2AllocTableNumber(info.header);
    if (number == info.allocTableNumber && info.allocTable)
        return mp2ExpandAllocTable(number, *info.allocTable);
    info.allocTable.reset();
    // Set before the allocation, so that a failure does not leave a number without its table.
    info.allocTableNumber = -1;
    info.allocTable.reset(new (std::nothrow) TMp2AllocTable);
    if (!info.allocTable)
        throw 0;
    info.allocTableNumber = number;
    return mp2ExpandAllocTable(number, *info.allocTable);
}

/// The check word over the header's last 16 bits and the bits from the end of the check word to position.
uint32_t frameCrc(const TMp2Decoder& d, int start, int end)
{
    uint32_t crc = mp2CrcUpdate(0xFFFF, d.bitReader.bits.get() + 16, 16);
    return mp2CrcUpdate(crc, d.bitReader.bits.get() + start, end - start);
}

// Reads the body in its fixed order: allocations, scale factor selectors, scale factors, then 12
// groups of three samples per subband. The check word must already be read, since the protected
// bits are taken to start at the current position.
void decodeLayerII(TMp2Decoder& d)
{
    TMp2FrameInfo& info = d.frameInfo;
    TMp2BitReader& r = d.bitReader;
    const TMp2AllocTable& table = *info.allocTable;
    const int channels = info.channels;
    const int sblimit = info.sblimit;
    const int jsbound = std::min(info.jsbound, sblimit);
    const int protectedStart = r.position;

    for (int sb = 0; sb < 32; ++sb) {
        // The first entry of a row gives the width of that subband's allocation field.
        const int nbal = sb < sblimit ? table.entries[sb][0].bits : 0;
        if (sb >= sblimit) {
            d.layerIIAllocation[0][sb] = d.layerIIAllocation[1][sb] = 0;
        } else if (sb < jsbound) {
            for (int c = 0; c < channels; ++c)
                d.layerIIAllocation[c][sb] = int32_t(r.read(nbal));
        } else {
            // From jsbound upwards both channels share one allocation and one set of sample codes,
            // but each has its own scale factors.
            d.layerIIAllocation[0][sb] = d.layerIIAllocation[1][sb] = int32_t(r.read(nbal));
        }
    }
    for (int sb = 0; sb < 32; ++sb) {
        // Only a subband with an allocation has a selector in the stream. The 4 lies outside the
        // range of two bits and marks the others.
        for (int c = 0; c < 2; ++c)
            d.scfsi[c][sb] = (sb < sblimit && c < channels && d.layerIIAllocation[c][sb]) ? int32_t(r.read(2)) : 4;
    }
    // The check word covers the allocations and the selectors, but not the scale factors that
    // follow.
    const int protectedEnd = r.position;
    for (int sb = 0; sb < 32; ++sb) {
        for (int c = 0; c < 2; ++c) {
            int32_t* part = nullptr;
            int32_t indices[3] = {63, 63, 63};
            if (sb < sblimit && c < channels && d.layerIIAllocation[c][sb]) {
                // The selector tells which of the frame's three parts share a scale factor: 0
                // none, 1 the first two, 2 all three, 3 the last two.
                switch (d.scfsi[c][sb]) {
                case 0:
                    for (int32_t& index : indices)
                        index = int32_t(r.read(6));
                    break;
                case 1:
                    indices[0] = indices[1] = int32_t(r.read(6));
                    indices[2] = int32_t(r.read(6));
                    break;
                case 2: indices[0] = indices[1] = indices[2] = int32_t(r.read(6)); break;
                default:
                    indices[0] = int32_t(r.read(6));
                    indices[1] = indices[2] = int32_t(r.read(6));
                    break;
                }
            }
            for (int p = 0; p < 3; ++p) {
                part = &d.scaleFactorIndices[c][p][sb];
                *part = indices[p];
            }
        }
    }
    // The result is only stored beside crc_check; the decoding does not depend on it.
    if (info.header.errorProtection)
        d.crcComputed = frameCrc(d, protectedStart, protectedEnd);

    const double* quantC = mp2QuantC();
    const double* quantD = mp2QuantD();
    const double* scale = mp2ScaleFactors();
    for (int g = 0; g < 12; ++g) {
        std::memset(d.sampleCodes, 0, sizeof d.sampleCodes);
        for (int sb = 0; sb < sblimit; ++sb) {
            const int readChannels = sb < jsbound ? channels : 1;
            for (int c = 0; c < readChannels; ++c) {
                const int a = d.layerIIAllocation[c][sb];
                if (a == 0)
                    continue;
                const TMp2AllocEntry& e = table.entries[sb][a];
                // Either three separate codes follow, or one code that packs three samples as
                // digits in base steps, the first one lowest. With 3 steps, the code 14 unpacks to
                // 2, 1 and 1.
                if (e.group == 3) {
                    for (int t = 0; t < 3; ++t)
                        d.sampleCodes[c][t][sb] = r.read(e.bits);
                } else {
                    uint32_t code = r.read(e.bits);
                    for (int t = 0; t < 3; ++t) {
                        d.sampleCodes[c][t][sb] = code % uint32_t(e.steps);
                        code /= uint32_t(e.steps);
                    }
                }
            }
            if (channels == 2 && sb >= jsbound) {
                for (int t = 0; t < 3; ++t)
                    d.sampleCodes[1][t][sb] = d.sampleCodes[0][t][sb];
            }
        }
        for (int sb = 0; sb < 32; ++sb) {
            for (int c = 0; c < channels; ++c) {
                const int a = sb < sblimit ? d.layerIIAllocation[c][sb] : 0;
                for (int t = 0; t < 3; ++t) {
                    double value = 0.0;
                    if (a != 0) {
                        const TMp2AllocEntry& e = table.entries[sb][a];
                        // Finds the smallest x for which 2^x reaches the number of steps: 3 steps
                        // need 2 bits, 9 need 4. A grouped entry's bits field cannot serve here,
                        // as it is the width of the packed code.
                        int x = 0;
                        while ((1 << x) < e.steps)
                            ++x;
                        const uint32_t s = d.sampleCodes[c][t][sb];
                        const uint32_t half = 1u << (x - 1);
                        // Reads the code as a fraction from -1 up to, but not including, 1, with
                        // its top bit inverted as the sign. For x = 2 the codes 0, 1, 2 and 3 give
                        // -1, -0.5, 0 and 0.5.
                        double f = double(s % half) / double(half);
                        if ((s & half) == 0)
                            f -= 1.0;
                        value = quantC[e.quant] * (f + quantD[e.quant]);
                    }
                    // Each scale factor part covers four groups, so g = 5 uses part 1.
                    if (sb < sblimit)
                        value *= scale[d.scaleFactorIndices[c][g / 4][sb]];
                    d.requantised[c][sb][t * 12 + g] = value;
                }
            }
        }
    }
    // Three sets of four groups, which make 36 slots of 32 samples, or 1152 per channel.
    d.granuleGroups = 3;
    d.outputChannels = channels;
}

void decodeLayerI(TMp2Decoder& d)
{
    TMp2FrameInfo& info = d.frameInfo;
    TMp2BitReader& r = d.bitReader;
    const int channels = info.channels;
    const int jsbound = info.jsbound;
    const int protectedStart = r.position;
    for (int sb = 0; sb < 32; ++sb) {
        if (sb < jsbound) {
            for (int c = 0; c < channels; ++c)
                d.layerIAllocation[c][sb] = int32_t(r.read(4));
        } else {
            d.layerIAllocation[0][sb] = d.layerIAllocation[1][sb] = int32_t(r.read(4));
        }
    }
    // Here only the allocations are protected.
    const int protectedEnd = r.position;
    for (int sb = 0; sb < 32; ++sb) {
        for (int c = 0; c < channels; ++c)
            d.scaleFactorIndices[c][0][sb] = d.layerIAllocation[c][sb] ? int32_t(r.read(6)) : 63;
    }
    if (info.header.errorProtection)
        d.crcComputed = frameCrc(d, protectedStart, protectedEnd);

    const double* scale = mp2ScaleFactors();
    for (int n = 0; n < 12; ++n) {
        uint32_t codes[2][32] = {};
        for (int sb = 0; sb < 32; ++sb) {
            if (sb < jsbound) {
                // An allocation of a stands for codes of a + 1 bits, and 0 for no samples at all.
                for (int c = 0; c < channels; ++c)
                    codes[c][sb] = d.layerIAllocation[c][sb] ? r.read(d.layerIAllocation[c][sb] + 1) : 0;
            } else {
                const uint32_t code = d.layerIAllocation[0][sb] ? r.read(d.layerIAllocation[0][sb] + 1) : 0;
                codes[0][sb] = codes[1][sb] = code;
            }
        }
        for (int sb = 0; sb < 32; ++sb) {
            for (int c = 0; c < channels; ++c) {
                const int a = sb < jsbound ? d.layerIAllocation[c][sb] : d.layerIAllocation[0][sb];
                double value = 0.0;
                if (a != 0) {
                    const int nb = a + 1;
                    const uint32_t s = codes[c][sb];
                    const uint32_t half = 1u << a;
                    double f = double(s % half) / double(half);
                    if ((s & half) == 0)
                        f -= 1.0;
                    const double levels = std::ldexp(1.0, nb);
                    // Shifts and stretches the fraction so that the levels lie evenly around zero.
                    // With a = 1, the codes 0, 1 and 2 start as -1, -0.5 and 0 and become -2/3, 0
                    // and 2/3.
                    value = levels / (levels - 1) * (f + std::ldexp(1.0, 1 - nb));
                }
                // Samples arrive in time order but are stored as the synthesis reads them, by
                // place in the group of three and then by group. Sample 7 goes to 1 * 12 + 2 = 14.
                d.requantised[c][sb][(n % 3) * 12 + n / 3] = value * scale[d.scaleFactorIndices[c][0][sb]];
            }
        }
    }
    // One set of four groups: 12 slots of 32 samples, or 384 per channel.
    d.granuleGroups = 1;
    d.outputChannels = channels;
}

/// Runs the synthesis over the frame and fills the staging buffer; returns its bytes.
int synthesise(TMp2Decoder& d)
{
    const int granules = 4 * d.granuleGroups;
    const int channels = d.outputChannels;
    // Turns the layout round, so that the 32 subband values of a slot lie side by side as the
    // filter expects.
    for (int g = 0; g < granules; ++g)
        for (int c = 0; c < channels; ++c)
            for (int t = 0; t < 3; ++t)
                for (int k = 0; k < 32; ++k)
                    d.synthesisInput[g][c][t][k] = d.requantised[c][k][t * 12 + g];

    auto* out = reinterpret_cast<int16_t*>(d.staging.get());
    int written = 0;
    for (int g = 0; g < granules; ++g) {
        // Both channels of a slot must be run before the next slot, channel 0 first, because only
        // channel 0 moves the buffer offset that they share.
        for (int t = 0; t < 3; ++t)
            for (int c = 0; c < channels; ++c)
                Mp2SynthesisFilter(&d, d.synthesisInput[g][c][t], c, d.pcmBlock[c] + t * 32);
        // The filter has already limited the values to 16 bits, so the narrowing below loses
        // nothing.
        for (int t = 0; t < 3; ++t)
            for (int j = 0; j < 32; ++j)
                for (int c = 0; c < channels; ++c)
                    out[written++] = int16_t(d.pcmBlock[c][t * 32 + j]);
    }
    return written * 2;
}

} // namespace

// Gathers the bits with the first one highest, so 1, 0, 1 gives 5. Since a failed read looks like
// a zero, callers cannot tell the two apart by the result. A count of 0 is valid.
uint32_t TMp2BitReader::read(int count)
{
    if (count <= 0 || size - position < count)
        return 0;
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 1) | bits[position + i];
    position += count;
    return value;
}

TMp2Decoder* NewMp2Decoder()
{
    auto* decoder = new (std::nothrow) TMp2Decoder;
    if (!decoder)
        return nullptr;
    // Turns the integer that Mp2DecoderInit throws into a null result.
    try {
        Mp2DecoderInit(decoder);
    } catch (int) {
        delete decoder;
        return nullptr;
    }
    decoder->endOfInput = 0;
    return decoder;
}

int Mp2DecoderInit(TMp2Decoder* d)
{
    // Eight bytes for each frame byte, as every bit gets a byte of its own.
    d->bitReader.bits.reset(new (std::nothrow) uint8_t[kMp2LargestFrame * 8]());
    d->input.reset(new (std::nothrow) uint8_t[size_t(d->inputSize)]());
    d->staging.reset(new (std::nothrow) uint8_t[size_t(d->stagingSize)]());
    if (!d->bitReader.bits || !d->input || !d->staging) {
        // Drops whichever buffers were obtained, so a failed start leaves none behind.
        Mp2DecoderFree(d);
        throw 0;
    }
    d->frameInfo.allocTableNumber = -1;
    d->inputFree = d->inputSize;
    d->inputFill = 0;
    std::memset(d->synthesisBuffers, 0, sizeof d->synthesisBuffers);
    constexpr double kPi = 3.14159265358979;
    for (int i = 0; i < 64; ++i) {
        for (int k = 0; k < 32; ++k) {
            // The cosines of the synthesis matrix, rounded to nine decimals with halves going away
            // from zero. For i = 0 and k = 0 this gives 0.707106781; the row i = 16, whose cosines
            // vanish, becomes zero.
            const double x = 1e9 * std::cos((2 * k + 1) * (i * kPi / 64 + kPi / 4));
            const double rounded = x >= 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5);
            d->synthesisMatrix[i][k] = rounded * 1e-9;
        }
    }
    // The first call for channel 0 moves this to 0.
    d->synthesisOffset = 64;
    return 1;
}

// Releases the buffers but not the decoder itself. It also marks the input as empty, so a later
// Mp2DecodeFrame returns -1 before it touches a buffer; Mp2DecoderInit makes the decoder usable
// again.
void Mp2DecoderFree(TMp2Decoder* d)
{
    d->bitReader.bits.reset();
    d->input.reset();
    d->staging.reset();
    d->frameInfo.allocTable.reset();
    d->frameInfo.allocTableNumber = -1;
    d->inputFree = d->inputSize;
    d->inputFill = 0;
}

// The capacity is ignored, so output must have room for the largest result: 1152 samples for two
// channels, or 4608 bytes. When no frame is decoded, the input stays as it is, and the same bytes
// are at the front on the next call.
int32_t Mp2DecodeFrame(TMp2Decoder* d, uint8_t* output, int32_t, int32_t* bytes)
{
    *bytes = 0;
    if (d->inputFree >= d->inputSize)
        return -1;
    if (!readFrame(*d)) {
        if (d->endOfInput)
            return -1;
        // More input can only help while there is room for it; a full buffer without a frame at
        // its front is an error.
        return d->inputFree != 0 ? 0 : -1;
    }
    parseHeader(*d);
    TMp2FrameInfo& info = d->frameInfo;
    if (info.header.layer == 3)
        return -1;
    info.mode = info.header.mode;
    info.channels = info.mode == 3 ? 1 : 2;
    info.sblimit = info.header.layer == 2 ? pickAllocTable(*d) : 32;
    // Only joint stereo shares subbands. In the other modes the bound equals sblimit, so the
    // shared branches are not taken.
    info.jsbound = info.mode == 1 ? mp2JointStereoBound(info.header.mode_extension) : info.sblimit;
    // Must come before the layer decoders, which take the position after it as the start of the
    // body.
    if (info.header.errorProtection)
        d->crc_check = d->bitReader.read(16);
    if (info.header.layer == 2)
        decodeLayerII(*d);
    else
        decodeLayerI(*d);

    const int produced = synthesise(*d);
    std::memcpy(output, d->staging.get(), size_t(produced));
    *bytes = produced;
    // A cut frame may claim more bytes than are held.
    const int consumed = std::min(d->frameBytes, d->inputFill);
    // Moves the next frame to the front, where readFrame looks for it. The ranges can overlap,
    // hence memmove.
    std::memmove(d->input.get(), d->input.get() + consumed, size_t(d->inputFill - consumed));
    d->inputFill -= consumed;
    d->inputFree = d->inputSize - d->inputFill;
    return 96 * 4 * d->granuleGroups;
}

void Mp2SynthesisFilter(TMp2Decoder* d, const double* subbands, int channel, int32_t* output)
{
    // Adding 960 modulo 1024 steps back by 64, so the newest block replaces the oldest of 16 and
    // nothing has to be shifted. Channel 1 reuses the offset that channel 0 has just set.
    if (channel == 0)
        d->synthesisOffset = (d->synthesisOffset + 960) & 1023;
    const int offset = d->synthesisOffset;
    double* v = d->synthesisBuffers[channel];
    for (int i = 0; i < 64; ++i) {
        double sum = 0;
        for (int k = 0; k < 32; ++k)
            sum += subbands[k] * d->synthesisMatrix[i][k];
        // The offset is a multiple of 64 and at most 960, so the block ends at 1023 at the latest
        // and needs no wrapping.
        v[offset + i] = sum;
    }
    const SynthesisIndexTables& tables = indexTables();
    const double* window = mp2SynthesisWindow();
    for (int j = 0; j < 32; ++j) {
        double sum = 0;
        for (int i = 0; i < 16; ++i)
            sum += window[tables.window[j][i]] * v[tables.buffer[offset / 64][j][i]];
        // Rounds to the nearest integer, then clips: a sum of 1.0 gives 32768, which becomes
        // 32767.
        const auto p = int32_t(std::floor(sum * 32768 + 0.5));
        output[j] = p >= 32768 ? 32767 : (p < -32768 ? -32768 : p);
    }
}

} // namespace Quillmark::Mp2
