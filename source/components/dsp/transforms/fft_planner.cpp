#include "components/dsp/transforms/fft_planner.h"

#include <bit>

namespace Quillmark::DSP::Tool::Transform {

std::mutex& fftPlannerMutex()
{
    // Constant-initialised, because transforms are also created and destroyed with static objects.
    constinit static std::mutex mutex;
    return mutex;
}

uint32_t fftLengthFor(uint32_t requestedLength)
{
    constexpr uint32_t kLongest = 1u << 30;
    return requestedLength <= kLongest ? std::bit_ceil(requestedLength) : 0;
}

} // namespace Quillmark::DSP::Tool::Transform
