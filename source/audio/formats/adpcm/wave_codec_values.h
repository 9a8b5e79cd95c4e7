#pragma once

#include "audio/files/registry/fio_properties.h"
#include "audio/values/wave_preferences.h"

#include <algorithm>
#include <initializer_list>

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

/// The answer of a telephony encoder's EncoderCan: a rate of the list or the default rate of files without a header
/// stays, any other becomes that default and gives 0; otherwise 0 when the channels were changed, else 1.
inline int32_t TelephonyEncoderAnswer(int32_t* sampleRate, bool channelsChanged, std::initializer_list<int32_t> rates)
{
    if (sampleRate && std::find(rates.begin(), rates.end(), *sampleRate) == rates.end() &&
        *sampleRate != gWavePreferences.defSampleRate) {
        *sampleRate = gWavePreferences.defSampleRate;
        return 0;
    }
    return channelsChanged ? 0 : 1;
}
