/*
 * Saves the SSE control register, switches on flush-to-zero and denormals-are-zero, and restores
 * the whole register at the end; without SSE2 nothing happens.
 */
#include "components/dsp/vector/denormals.h"

#ifdef __SSE2__
#include <pmmintrin.h>
#endif

namespace Quillmark::DSP {

ScopedDenormalsAreZero::ScopedDenormalsAreZero()
{
#ifdef __SSE2__
    m_previousMode = _mm_getcsr();
    _mm_setcsr(m_previousMode | _MM_DENORMALS_ZERO_ON | _MM_FLUSH_ZERO_ON);
#endif
}

ScopedDenormalsAreZero::~ScopedDenormalsAreZero()
{
#ifdef __SSE2__
    _mm_setcsr(m_previousMode);
#endif
}

} // namespace Quillmark::DSP
