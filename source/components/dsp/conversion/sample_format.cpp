/*
 * Interprets the bits of a format word: how wide a sample is, how many bytes it takes and which
 * word belongs to a depth code. TSampleFormat derives its size through the same table of size
 * flags. Unusable input falls back to 16-bit integers with a warning.
 */
#include "components/dsp/conversion/sample_format.h"

#include <QtGlobal>

#include <atomic>

namespace {

int BitsPerSample(uint32_t format)
{
    static constexpr struct {
        ESampleFormatFlag flag;
        int bits;
    } kSizes[] = {{kSize8, 8},   {kSize12, 12}, {kSize16, 16}, {kSize20, 20},
                  {kSize24, 24}, {kSize32, 32}, {kSize64, 64}};

    // The smallest size wins if several flags are set.
    for (const auto& size : kSizes) {
        if (format & size.flag)
            return size.bits;
    }
    return 0;
}

} // namespace

int BytesPerSample(uint32_t format)
{
    // Compared as whole words, as WithOrderedCodec does, because the size flag alone would give 3
    // bytes.
    if (format == kFormatInt24In32Low || format == kFormatInt24In32High)
        return 4;
    // Rounds up, so 20 bits take 3 bytes and 12 bits take 2.
    return (BitsPerSample(format) + 7) / 8;
}

uint32_t GetSampleFormatFromDescription(int depthCode, bool bigEndian, bool unsigned8Bit)
{
    const auto ordered = [=](uint32_t format) { return bigEndian ? BigEndianSampleFormat(format) : format; };
    switch (depthCode) {
    case 8: return unsigned8Bit ? kFormatUInt8 : kFormatInt8;
    case 16: return ordered(kFormatInt16);
    case 20: return ordered(kFormatInt20);
    case 24: return ordered(kFormatInt24);
    case 32: return ordered(kFormatInt32);
    case -32: return ordered(kFormatFloat32);
    case -64: return ordered(kFormatFloat64);
    }

    // Limits the warning to one per run, even when several threads get here together.
    static std::atomic_flag warned;
    if (!warned.test_and_set())
        qWarning("GetSampleFormatFromDescription: unknown depth %d", depthCode);
    return kFormatInt16;
}

TSampleFormat::TSampleFormat(uint32_t word) : format(word)
{
    setSizeFromFormat();
}

void TSampleFormat::setSizeFromFormat()
{
    // Replaced before the size is derived, so the size becomes 16.
    if (format == 0 || format == UINT32_MAX) {
        static std::atomic_flag warned;
        if (!warned.test_and_set())
            qWarning("setSizeFromFormat: invalid sample format");
        format = kFormatInt16;
    }
    size = BitsPerSample(format);
}
