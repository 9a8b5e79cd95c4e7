#pragma once

#include <cstdint>
#include <mutex>

namespace Quillmark::DSP::Tool::Transform {

/// FFTW runs plans on any thread but has one planner: whoever makes or destroys a plan holds this lock.
std::mutex& fftPlannerMutex();

/// The length that is planned for a request: the power of two at or above it. 0 when that is too long.
uint32_t fftLengthFor(uint32_t requestedLength);

} // namespace Quillmark::DSP::Tool::Transform
