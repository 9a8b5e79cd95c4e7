#pragma once

#include <array>
#include <cstdint>

// The 16-bit value of every byte in each of the 8-bit formats.
extern const std::array<int16_t, 256> signed8ToInt16;
extern const std::array<int16_t, 256> unsigned8ToInt16;
extern const std::array<int16_t, 256> muLawToInt16;
extern const std::array<int16_t, 256> aLawToInt16;

/// ITU-T G.711 µ-law. The all-zero code, which some lines cannot carry, is replaced by 0x02.
uint8_t Int16ToMuLaw(int16_t sample);
/// ITU-T G.711 A-law.
uint8_t Int16ToALaw(int16_t sample);
