#pragma once

#include <cstdint>

/// The start of the format chunk of a WAV file. `extraSize` bytes of the codec's own follow it.
struct [[gnu::packed]] TWaveFormatEx {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint32_t bytesPerSecond = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
};

enum EWaveFormatTag : uint16_t {
    kWaveFormatPcm = 0x1,
    kWaveFormatMsAdpcm = 0x2,
    kWaveFormatFloat = 0x3,
    kWaveFormatALaw = 0x6,
    kWaveFormatMuLaw = 0x7,
    kWaveFormatOkiAdpcm = 0x17,
    kWaveFormatMpeg = 0x50, ///< Its first extra word is an EWaveMpegLayer.
    kWaveFormatMpegLayer3 = 0x55,
    kWaveFormatHeAac = 0x1610,
    kWaveFormatExtensible = 0xFFFE,
};

enum EWaveMpegLayer : uint16_t { kWaveMpegLayer1 = 1, kWaveMpegLayer2 = 2, kWaveMpegLayer3 = 4 };
