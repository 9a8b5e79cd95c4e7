#pragma once

#include <cstdint>

/// Stores one value of full scale 1.0 as element `frame` × `stride` of a block in the format of the sample-format
/// word. Integers are clipped, then truncated toward zero; 32-bit floats are not clipped. A word that names no format
/// leaves the block unchanged. The 64-bit float format is for the callers to store themselves. Any thread, the
/// real-time thread included.
void StoreSampleValue(void* block, int64_t frame, int stride, uint32_t format, double value);
