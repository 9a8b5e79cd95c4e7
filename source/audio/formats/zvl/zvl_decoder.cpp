/*
 * Decodes the sample stream block by block, strictly forwards. Decode reads a header when the last
 * block is used up, then takes a value per channel from DecodeValue, which adds a residual to a
 * prediction from the channel's history row. Decode then resolves the stereo form, pushes the
 * results back into the rows and writes the frame. The bit stream reads from the decoder's own
 * window and, on refilling, moves the decoder's file position and remaining byte count. Each value
 * depends on the ones before it, so frames cannot be skipped or reordered.
 */
#include "audio/formats/zvl/zvl_decoder.h"

#include "audio/files/registry/fio_plugin.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The bit position starts at this value, which marks the window as fully consumed, so the first
// read fills it.
constexpr int32_t kWindowBits = kZvlWindowBytes * 8;

// Sample arithmetic is 32-bit two's complement and wraps on overflow.
int32_t Add(int32_t a, int32_t b)
{
    return int32_t(uint32_t(a) + uint32_t(b));
}

int32_t Sub(int32_t a, int32_t b)
{
    return int32_t(uint32_t(a) - uint32_t(b));
}

int32_t Times(int32_t a, uint32_t factor)
{
    return int32_t(uint32_t(a) * factor);
}

// Rounds towards zero: -3 gives -1, where a right shift would give -2. The predictors rely on
// this, so exchanging the two changes the decoded samples.
int32_t Half(int32_t a)
{
    return a / 2;
}

int32_t Third(int32_t a)
{
    return a / 3;
}

int32_t ShiftUp(int32_t a)
{
    return int32_t(uint32_t(a) << 8);
}

int32_t ShiftDown(int32_t a)
{
    return a >> 8;
}

// Moves the oldest value first; in the other order one value would spread over all taps.
void Push(TZvlHistoryRow& row, int32_t value)
{
    row.taps[3] = row.taps[2];
    row.taps[2] = row.taps[1];
    row.taps[1] = row.taps[0];
    row.taps[0] = value;
}

} // namespace

void TZvlRiceWindow::Reset()
{
    size = 3;
    std::memset(entries, 0, sizeof entries);
    sum = 0;
    count = 0;
    position = 0;
}

// Keeps the last three magnitudes in a ring and turns their mean m into the largest k with 2^k <=
// m. Residuals 10, -20 and 30 give means 10, 15 and 20, and so k = 3, 3 and 4. Until the ring is
// full, the mean covers only the entries taken so far.
int32_t TZvlRiceWindow::Adapt(int32_t residual)
{
    const int32_t magnitude = residual < 0 ? int32_t(0u - uint32_t(residual)) : residual;
    sum += double(Sub(magnitude, entries[position]));
    entries[position] = magnitude;
    if (count < size)
        ++count;
    // At each wrap the sum is rebuilt from the entries, so a difference that wrapped in Sub lasts
    // no longer than one round.
    if (++position == size) {
        position = 0;
        sum = 0.0;
        for (int32_t i = 0; i < count; ++i)
            sum += double(entries[i]);
    }
    const double mean = sum / double(count);
    // The mean of three 32-bit magnitudes fits; a cast outside the range would be undefined.
    const auto m = int32_t(std::fmax(std::fmin(mean, 2147483647.0), -2147483648.0));
    // As an unsigned number a negative mean is large, so it passes this test and ends at the last
    // return, also with 1.
    if (uint32_t(m) < 4)
        return 1;
    if (m > 0 && m < (1 << 30)) {
        int32_t k = 0;
        while ((m >> (k + 1)) != 0)
            ++k;
        return k;
    }
    // From 2^30 upwards a logarithm takes over from the shift loop; it yields 29 or 30, which
    // ReadRice still accepts.
    if (m > 0) {
        const auto k = int32_t(std::log(double(m) * 0.6931471805599453) * 1.4426952 + 0.5);
        return k < 1 ? 1 : k;
    }
    return 1;
}

TZvlInputMemoryBitStream::TZvlInputMemoryBitStream(TZvlDecoder* source, uint8_t* window)
    : m_source(source), m_window(window), m_bitPosition(kWindowBits), m_bitLength(kWindowBits)
{
}

// Drops the bytes already consumed from the front and appends as many new ones, so valid data
// always ends at the window's end and m_bitLength stays constant. At bit 127995, 15999 whole bytes
// are used; after a full refill the position is 3, still inside the same partly read byte. With
// only 100 bytes left in the stream, the window moves by 100 and the position by 800 bits.
bool TZvlInputMemoryBitStream::Refill()
{
    TZvlDecoder& source = *m_source;
    const int64_t inFile = std::max<int64_t>(0, source.fileSize - source.nextFilePosition);
    const auto c = int32_t(std::min<int64_t>({source.streamBytesRemaining, m_bitPosition / 8, inFile}));
    if (c < 0)
        return false;
    // Read first, so that a failed read leaves the window as it was.
    uint8_t fresh[kZvlWindowBytes];
    if (source.host->ReadFile(source.file, source.nextFilePosition, reinterpret_cast<char*>(fresh), c) != 0)
        return false;
    if (c > 0) {
        std::memmove(m_window, m_window + c, size_t(kZvlWindowBytes - c));
        std::memcpy(m_window + kZvlWindowBytes - c, fresh, size_t(c));
        m_bitPosition -= 8 * c;
    }
    source.nextFilePosition += c;
    source.streamBytesRemaining -= c;
    return true;
}

// The bits are counted again instead of trusting Refill's answer, since Refill also succeeds when
// it adds nothing. Once set, m_failed stays set.
bool TZvlInputMemoryBitStream::Ensure(int32_t n)
{
    if (m_bitLength - m_bitPosition >= n)
        return true;
    Refill();
    if (m_bitLength - m_bitPosition >= n)
        return true;
    m_failed = true;
    return false;
}

// Gathers the field in pieces, each up to the next byte boundary: 12 bits from bit offset 5 come
// as 3, 8 and 1. A width of 0 consumes nothing, which ReadRice needs for k = 0.
int32_t TZvlInputMemoryBitStream::ReadBits(int32_t n, bool isSigned)
{
    if (n <= 0)
        return 0;
    if (n > 32) {
        m_failed = true;
        return 0;
    }
    if (!Ensure(n))
        return 0;
    uint32_t value = 0;
    int32_t taken = 0;
    while (taken < n) {
        const int32_t offset = m_bitPosition & 7;
        const int32_t step = std::min(8 - offset, n - taken);
        const uint32_t bits = (uint32_t(m_window[m_bitPosition >> 3]) >> offset) & ((1u << step) - 1);
        value |= bits << taken;
        taken += step;
        m_bitPosition += step;
    }
    // Copies the field's top bit upwards: the 4-bit value 13 becomes -3. Width 32 is left out
    // because it needs no extension and a shift by 32 is undefined.
    if (isSigned && n != 32 && (value >> (n - 1)) & 1)
        value |= ~0u << n;
    return int32_t(value);
}

// Running out here does not set m_failed, unlike in ReadBits. A block header at the end of the
// data therefore fails at its first Rice field.
int32_t TZvlInputMemoryBitStream::ReadBit()
{
    if (m_bitPosition >= m_bitLength && (!Refill() || m_bitPosition >= m_bitLength))
        return 0;
    const int32_t bit = (m_window[m_bitPosition >> 3] >> (m_bitPosition & 7)) & 1;
    ++m_bitPosition;
    return bit;
}

// Counts zero bits up to a one as the quotient, then reads k low bits and, if signed, a sign bit.
// For k = 4, two zeros, a one, the field 5 and a set sign bit give (2 << 4) | 5 = 37, so -37.
int32_t TZvlInputMemoryBitStream::ReadRice(int32_t k, bool isSigned)
{
    if (k < 0 || k > 31) {
        m_failed = true;
        return 0;
    }
    uint32_t q = 0;
    for (;;) {
        if (!Ensure(1))
            return 0;
        const int32_t bit = (m_window[m_bitPosition >> 3] >> (m_bitPosition & 7)) & 1;
        ++m_bitPosition;
        if (bit)
            break;
        ++q;
    }
    const uint32_t value = (k == 0 ? q : q << k) | uint32_t(ReadBits(k, false));
    if (m_failed || !isSigned)
        return int32_t(value);
    // When the data ends just before the sign bit, the value counts as positive and the stream is
    // not marked as failed.
    if (m_bitPosition >= m_bitLength && (!Refill() || m_bitPosition >= m_bitLength))
        return int32_t(value);
    return ReadBit() ? int32_t(0u - value) : int32_t(value);
}

// Rounds up, so 13 becomes 16 and 16 stays. Refill moves the window by whole bytes, so boundaries
// here are boundaries in the stream too.
void TZvlInputMemoryBitStream::AlignToByte()
{
    m_bitPosition = (m_bitPosition + 7) & ~7;
}

// Reads no audio yet. The bit stream keeps pointers to this object and its window, so a decoder
// must stay at one address.
TZvlDecoder::TZvlDecoder(const TZvlStreamInfo& info)
    : totalFrames(info.frameCount), framesRemaining(info.frameCount), streamBytesRemaining(info.streamBytes),
      host(info.host), file(info.file), fileSize(info.host->GetFileSize(info.file)), nextFilePosition(info.dataOffset),
      channels(info.channels), blockLength(info.blockLength), bitsPerSample(info.bitsPerSample), bits(this, window)
{
}

// Sets up the channels for one block. Methods 1 and 2 carry a Rice parameter, which only method 2
// adapts later, and method 3 carries a raw width. The taps survive from block to block; the half
// residuals and Rice windows start afresh.
void TZvlDecoder::ReadBlockHeader()
{
    bits.AlignToByte();
    bits.ReadBit();
    stereoDifference = bits.ReadBit() != 0;
    shift = bits.ReadBit() != 0;
    for (int c = 0; c < channels; ++c) {
        predictionMode[c] = bits.ReadRice(5, false);
        codingMethod[c] = bits.ReadRice(3, false);
        if (codingMethod[c] == 1 || codingMethod[c] == 2)
            riceParameter[c] = bits.ReadRice(4, false);
        else if (codingMethod[c] == 3)
            rawWidth[c] = bits.ReadRice(4, false);
        riceWindows[c].Reset();
    }
    channelRow[1] = stereoDifference ? 2 : 1;
    for (TZvlHistoryRow& row : rows)
        row.halfResidual = 0;
}

// Method 0 yields 0 without reading bits or consulting the predictor. Otherwise p2 extends a line
// and p3 a parabola through the latest taps: 30, 20 and 12 give 40 and 42. Mode 7 averages these
// to 41, so a residual of 5 with a stored half of -1 gives 45.
int32_t TZvlDecoder::DecodeValue(int c)
{
    int32_t r = 0;
    switch (codingMethod[c]) {
    case 0: return 0;
    case 1:
    case 2: r = bits.ReadRice(riceParameter[c], true); break;
    case 3: r = bits.ReadBits(rawWidth[c], true); break;
    default: break;
    }
    TZvlHistoryRow& row = rows[channelRow[c]];
    const int32_t h1 = row.taps[0], h2 = row.taps[1], h3 = row.taps[2], h4 = row.taps[3];
    const int32_t e = row.halfResidual;
    const int32_t p2 = Sub(Times(h1, 2), h2);
    const int32_t p3 = Add(Times(Sub(h1, h2), 3), h3);
    bool halves = false;
    int32_t v = r;
    switch (predictionMode[c]) {
    case 1: v = Add(h1, r); break;
    case 2: v = Add(Add(h1, r), e), halves = true; break;
    case 3: v = Add(p2, r); break;
    case 4: v = Add(Add(p2, r), e), halves = true; break;
    case 5: v = Add(p3, r); break;
    case 6: v = Add(Add(p3, r), e), halves = true; break;
    case 7: v = Add(Add(Half(Add(p2, p3)), r), e), halves = true; break;
    case 8: v = Add(Half(Add(p2, p3)), r); break;
    case 9: v = Add(Add(Third(Add(Times(p2, 2), p3)), r), e), halves = true; break;
    case 10: v = Add(Add(Third(Add(p2, Times(p3, 2))), r), e), halves = true; break;
    case 11: v = Add(Half(Add(h1, h2)), r); break;
    case 12: v = Add(h2, r); break;
    case 13: v = Add(Half(Add(h2, h4)), r); break;
    case 14: v = Add(Add(Half(Add(p2, h1)), r), e), halves = true; break;
    default: break;
    }
    // Stored only after the old half has been used; it corrects the next value of this row.
    if (halves)
        row.halfResidual = Half(r);
    // The adapted parameter applies from the next residual on, so this must follow the read above.
    if (codingMethod[c] == 2)
        riceParameter[c] = riceWindows[c].Adapt(r);
    return shift ? ShiftUp(v) : v;
}

// Writes little-endian and moves the caller's pointer on. For 8 bits the top bit is flipped, which
// turns signed into unsigned samples: -128 becomes 0 and 0 becomes 128.
void TZvlDecoder::WriteSample(char*& out, int32_t sample) const
{
    const auto u = uint32_t(sample);
    if (bitsPerSample == 16) {
        *out++ = char(u & 0xff);
        *out++ = char((u >> 8) & 0xff);
    } else if (bitsPerSample == 8) {
        *out++ = char((u & 0xff) ^ 0x80);
    } else {
        *out++ = char(u & 0xff);
        *out++ = char((u >> 8) & 0xff);
        *out++ = char((u >> 16) & 0xff);
    }
}

int32_t TZvlDecoder::Decode(char* out, int32_t frames, double* progress)
{
    int32_t decoded = 0;
    // A stream that ended early has no more frames to give.
    if (bits.Failed())
        frames = 0, decoded = -1;
    // blockFramesLeft counts the frames of the block after the current one, so a block may span
    // calls. With blocks of 100 and a request for 30, the header sets 99 and the call ends at 70;
    // the next call lowers it to 69 before decoding.
    while (frames > 0 && framesRemaining > 0) {
        if (blockFramesLeft < 1) {
            ReadBlockHeader();
            blockFramesLeft = std::min<int64_t>(framesRemaining, blockLength) - 1;
        } else {
            --blockFramesLeft;
        }
        for (;;) {
            const int32_t c0 = DecodeValue(0);
            int32_t sample[2] = {c0, 0};
            if (channels > 1) {
                const int32_t c1 = DecodeValue(1);
                // Rows 1 and 2 are both kept up in either stereo form, so the next block can
                // switch forms with its history intact. Values 100 and -3 as a difference, or 100
                // and 97 as plain channels, both leave 97 in row 1 and -3 in row 2.
                const int32_t sum = stereoDifference ? Add(c0, c1) : c1;
                const int32_t difference = stereoDifference ? c1 : Sub(c1, c0);
                Push(rows[1], shift ? ShiftDown(sum) : sum);
                Push(rows[2], shift ? ShiftDown(difference) : difference);
                sample[1] = stereoDifference ? Add(c0, c1) : c1;
            }
            // With shift set, the rows hold values without the eight added bits, the scale in
            // which DecodeValue predicts.
            Push(rows[0], shift ? ShiftDown(c0) : c0);
            // Failed reads return numbers too, so the flag is tested before anything of this frame
            // is written.
            if (bits.Failed()) {
                // The data ended inside this frame: the frames before it are delivered.
                framesRemaining = 0;
                if (decoded == 0)
                    decoded = -1;
                frames = 0;
                break;
            }
            for (int c = 0; c < channels; ++c)
                WriteSample(out, sample[c]);
            ++decoded;
            ++framesDelivered;
            --framesRemaining;
            --frames;
            if (framesRemaining == 0 || frames == 0)
                break;
            if (blockFramesLeft == 0)
                break;
            --blockFramesLeft;
        }
    }
    if (progress)
        *progress = totalFrames > 0 ? double(framesDelivered) / double(totalFrames) : 1.0;
    return decoded;
}
