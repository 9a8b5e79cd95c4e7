#pragma once

#include "audio/files/registry/fio_properties.h"

// The telephony codecs of WAV files keep the byte count of the data chunk in the last two of their own values of the
// file properties, as the low and the high word.

inline void SetWaveCodecDataLength(TFIO_FileProperties& properties, int64_t length)
{
    properties.codecValues[2] = int32_t(uint32_t(uint64_t(length)));
    properties.codecValues[3] = int32_t(uint64_t(length) >> 32);
}

inline int64_t WaveCodecDataLength(const TFIO_FileProperties& properties)
{
    return int64_t(uint64_t(uint32_t(properties.codecValues[3])) << 32 | uint32_t(properties.codecValues[2]));
}
