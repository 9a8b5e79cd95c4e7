#pragma once

#include <cstdint>

/// The bits of a sample-format word. Files and presets store the word, so the values are fixed.
enum ESampleFormatFlag : uint32_t {
    kLittleEndian = 0x1,
    kBigEndian = 0x2,
    kSigned = 0x4,
    kUnsigned = 0x8, ///< Offset binary; 8-bit samples only.
    kFloat = 0x10,
    kMuLaw = 0x40,
    kALaw = 0x80,
    kAlignLow = 0x100,    ///< The sample sits at the low end of its container: the usual case.
    kAlignHigh = 0x200,   ///< The sample sits at the high end and the bits below it are zero.
    kContainer32 = 0x400, ///< 24-bit samples take four bytes.
    kSize8 = 0x2000,
    kSize12 = 0x4000,
    kSize16 = 0x8000,
    kSize20 = 0x10000,
    kSize24 = 0x20000,
    kSize32 = 0x40000,
    kSize64 = 0x80000,
};

// The words in common use. Those of more than one byte are little-endian.
inline constexpr uint32_t kFormatInt8 = kSize8 | kAlignLow | kSigned;
inline constexpr uint32_t kFormatUInt8 = kSize8 | kAlignLow | kUnsigned;
inline constexpr uint32_t kFormatMuLaw = kSize8 | kAlignLow | kMuLaw;
inline constexpr uint32_t kFormatALaw = kSize8 | kAlignLow | kALaw;
inline constexpr uint32_t kFormatInt16 = kSize16 | kAlignLow | kSigned | kLittleEndian;
inline constexpr uint32_t kFormatInt20 = kSize20 | kAlignHigh | kSigned | kLittleEndian;
inline constexpr uint32_t kFormatInt24 = kSize24 | kAlignLow | kSigned | kLittleEndian;
inline constexpr uint32_t kFormatInt24In32Low = kSize24 | kContainer32 | kAlignLow | kSigned | kLittleEndian;
inline constexpr uint32_t kFormatInt24In32High = kSize24 | kContainer32 | kAlignHigh | kSigned | kLittleEndian;
inline constexpr uint32_t kFormatInt32 = kSize32 | kAlignLow | kSigned | kLittleEndian;
inline constexpr uint32_t kFormatFloat32 = kSize32 | kAlignLow | kFloat | kLittleEndian;
inline constexpr uint32_t kFormatFloat64 = kSize64 | kAlignLow | kFloat | kLittleEndian;

/// The same format with the most significant byte first. 8-bit words have no byte order and stay as they are.
constexpr uint32_t BigEndianSampleFormat(uint32_t format)
{
    return format & kSize8 ? format : (format & ~kLittleEndian) | kBigEndian;
}

/// The room that one sample takes; 0 for a word without a size.
int BytesPerSample(uint32_t format);

/// The word for a depth code: 8, 16, 20, 24 or 32 for integers, -32 or -64 for floating point. Any other code gives
/// kFormatInt16.
uint32_t GetSampleFormatFromDescription(int depthCode, bool bigEndian, bool unsigned8Bit);

/// How a sample is encoded.
struct TSampleFormat {
    uint32_t format = 0; ///< ESampleFormatFlag bits.
    int32_t size = 0;    ///< In bits; derived from the word and never stored.

    TSampleFormat() = default;
    explicit TSampleFormat(uint32_t word);

    /// To be called after every change of the word. A word of all zeros or all ones becomes kFormatInt16.
    void setSizeFromFormat();

    bool operator==(const TSampleFormat&) const = default;
};
