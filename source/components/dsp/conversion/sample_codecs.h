#pragma once

#include "components/dsp/conversion/companding.h"
#include "components/dsp/conversion/sample_format.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <type_traits>

/// One small type for each way of storing a sample. Each has kBytes, Store, Load and LoadInt16, so that the conversion
/// loops are written once and compiled for every format.
namespace SampleCodecs {

/// Scales to a signed integer of this many bits, saturating and truncating toward zero.
template <int Bits, typename T>
int32_t Quantise(T sample)
{
    constexpr T kScale = T(int64_t(1) << (Bits - 1));
    // A float cannot hold 2^31 - 1; this is the largest one below it.
    constexpr T kLargest = Bits == 32 && std::is_same_v<T, float> ? T(2147483520.0) : kScale - 1;
    T scaled = sample == sample ? sample * kScale : T(0);
    scaled = scaled < kLargest ? scaled : kLargest;
    return int32_t(scaled > -kScale ? scaled : -kScale);
}

template <int Bits, typename T>
T Normalise(int32_t value)
{
    return T(value) * (T(1) / T(int64_t(1) << (Bits - 1)));
}

template <bool BigEndian, typename Word>
void StoreWord(Word word, uint8_t* bytes)
{
    BigEndian ? qToBigEndian(word, bytes) : qToLittleEndian(word, bytes);
}

template <bool BigEndian, typename Word>
Word LoadWord(const uint8_t* bytes)
{
    return BigEndian ? qFromBigEndian<Word>(bytes) : qFromLittleEndian<Word>(bytes);
}

/// A signed integer in a container of the machine's own, shifted up by Shift bits.
template <typename Word, int Bits, bool BigEndian, int Shift = 0>
struct TWordLayout {
    static constexpr int kBytes = sizeof(Word);
    static constexpr int kBits = Bits;

    static void Put(int32_t value, uint8_t* bytes) { StoreWord<BigEndian>(Word(value << Shift), bytes); }
    static int32_t Get(const uint8_t* bytes) { return LoadWord<BigEndian, Word>(bytes) >> Shift; }
};

/// A signed integer in three bytes, shifted up by Shift bits. The bits around it are written as zero and not read.
template <int Bits, bool BigEndian, int Shift = 0>
struct TThreeByteLayout {
    static constexpr int kBytes = 3;
    static constexpr int kBits = Bits;
    static constexpr int kLow = BigEndian ? 2 : 0;
    static constexpr int kHigh = 2 - kLow;

    static void Put(int32_t value, uint8_t* bytes)
    {
        const uint32_t word = (uint32_t(value) & ((1u << Bits) - 1)) << Shift;
        bytes[kLow] = uint8_t(word);
        bytes[1] = uint8_t(word >> 8);
        bytes[kHigh] = uint8_t(word >> 16);
    }

    static int32_t Get(const uint8_t* bytes)
    {
        const uint32_t word = bytes[kLow] | bytes[1] << 8 | bytes[kHigh] << 16;
        return int32_t(word << (32 - Bits - Shift)) >> (32 - Bits);
    }
};

/// A byte that stands for a 16-bit value.
template <uint8_t (*Encode)(int16_t), const std::array<int16_t, 256>& Table>
struct TByteLayout {
    static constexpr int kBytes = 1;
    static constexpr int kBits = 16;

    static void Put(int32_t value, uint8_t* bytes) { *bytes = Encode(int16_t(value)); }
    static int32_t Get(const uint8_t* bytes) { return Table[*bytes]; }
};

inline uint8_t Int16ToSigned8(int16_t sample)
{
    return uint8_t(sample >> 8);
}

inline uint8_t Int16ToUnsigned8(int16_t sample)
{
    return uint8_t((sample + 32768) >> 8);
}

/// With QuantiseBits above the layout's own, the surplus bits are cut off, which rounds down instead of toward zero.
template <typename Layout, int QuantiseBits = Layout::kBits>
struct TIntegerCodec {
    static constexpr int kBytes = Layout::kBytes;

    template <typename T>
    static void Store(T sample, uint8_t* bytes)
    {
        Layout::Put(Quantise<QuantiseBits>(sample) >> (QuantiseBits - Layout::kBits), bytes);
    }

    template <typename T>
    static T Load(const uint8_t* bytes)
    {
        return Normalise<Layout::kBits, T>(Layout::Get(bytes));
    }

    static int16_t LoadInt16(const uint8_t* bytes) { return int16_t(Layout::Get(bytes) >> (Layout::kBits - 16)); }
};

template <typename Real, bool BigEndian>
struct TFloatCodec {
    static constexpr int kBytes = sizeof(Real);

    template <typename T>
    static void Store(T sample, uint8_t* bytes)
    {
        StoreWord<BigEndian>(Real(sample), bytes);
    }

    template <typename T>
    static T Load(const uint8_t* bytes)
    {
        const T sample = T(LoadWord<BigEndian, Real>(bytes));
        const T number = sample == sample ? sample : T(0);
        return std::isinf(number) ? std::copysign(T(1), number) : number;
    }

    static int16_t LoadInt16(const uint8_t* bytes) { return int16_t(Quantise<24>(Load<Real>(bytes)) >> 8); }
};

template <bool BigEndian, typename Action>
void WithOrderedCodec(uint32_t format, Action action)
{
    if (format & kSize16)
        action(TIntegerCodec<TWordLayout<int16_t, 16, BigEndian>>());
    else if (format == kFormatInt24In32High)
        action(TIntegerCodec<TWordLayout<int32_t, 24, false, 8>>());
    else if (format == kFormatInt24In32Low)
        action(TIntegerCodec<TWordLayout<int32_t, 24, false>>());
    else if (format & kSize24)
        action(TIntegerCodec<TThreeByteLayout<24, BigEndian>>());
    else if ((format & kSize20) && BigEndian)
        action(TIntegerCodec<TThreeByteLayout<20, true, 4>>());
    else if ((format & kSize20) && (format & kAlignHigh))
        action(TIntegerCodec<TThreeByteLayout<20, false, 4>, 24>());
    else if (format & kSize20)
        action(TIntegerCodec<TThreeByteLayout<20, false>>());
    else if ((format & kSize32) && (format & kFloat))
        action(TFloatCodec<float, BigEndian>());
    else if ((format & kSize64) && (format & kFloat))
        action(TFloatCodec<double, BigEndian>());
    else if (format & kSize32)
        action(TIntegerCodec<TWordLayout<int32_t, 32, BigEndian>>());
    else if ((format & kSize8) && (format & kMuLaw))
        action(TIntegerCodec<TByteLayout<Int16ToMuLaw, muLawToInt16>>());
    else if ((format & kSize8) && (format & kALaw))
        action(TIntegerCodec<TByteLayout<Int16ToALaw, aLawToInt16>>());
    else if ((format & kSize8) && (format & kSigned))
        action(TIntegerCodec<TByteLayout<Int16ToSigned8, signed8ToInt16>>());
    else if ((format & kSize8) && (format & kUnsigned))
        action(TIntegerCodec<TByteLayout<Int16ToUnsigned8, unsigned8ToInt16>>());
}

/// Calls the action with the codec of a sample-format word, or not at all when there is none.
template <typename Action>
void WithCodec(uint32_t format, Action action)
{
    if (format & kBigEndian)
        WithOrderedCodec<true>(format, action);
    else
        WithOrderedCodec<false>(format, action);
}

} // namespace SampleCodecs
