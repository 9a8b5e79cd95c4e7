#pragma once

#include <QVarLengthArray>

#include <cstdint>

// In a channel mask bit i selects channel i of a layout, whichever speaker that channel has.

using TChannelIndices = QVarLengthArray<uint8_t, 64>;

/// The first `count` channels; all bits from 64 channels on.
constexpr uint64_t FullChannelMask(int count)
{
    return count <= 0 ? 0 : count >= 64 ? UINT64_MAX : (uint64_t(1) << count) - 1;
}

/// In ascending order. Allocates nothing.
TChannelIndices ChannelIndicesFromMask(uint64_t mask);

/// Keeps the `count` lowest channels.
uint64_t TruncateChannelMask(uint64_t mask, int count);
