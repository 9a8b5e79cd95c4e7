#pragma once

#include <cstddef>
#include <cstring>

/// Copies bytes between regions that do not overlap and returns the destination. Note that the source comes first.
/// A length of 0 or less copies nothing. Any thread, the real-time one included.
inline void* FastMemCopy(const void* source, void* destination, std::ptrdiff_t length) noexcept
{
    if (length > 0 && source != destination)
        std::memcpy(destination, source, static_cast<std::size_t>(length));
    return destination;
}

/// Clears bytes. A null destination or a length of 0 or less does nothing.
inline void FastMemZero(void* destination, std::ptrdiff_t length) noexcept
{
    if (destination && length > 0)
        std::memset(destination, 0, static_cast<std::size_t>(length));
}
