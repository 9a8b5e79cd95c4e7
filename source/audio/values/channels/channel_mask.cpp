#include "audio/values/channels/channel_mask.h"

#include <bit>

TChannelIndices ChannelIndicesFromMask(uint64_t mask)
{
    TChannelIndices indices;
    for (; mask; mask &= mask - 1)
        indices.append(uint8_t(std::countr_zero(mask)));
    return indices;
}

uint64_t TruncateChannelMask(uint64_t mask, int count)
{
    while (mask && std::popcount(mask) > count)
        mask ^= std::bit_floor(mask);
    return mask;
}
