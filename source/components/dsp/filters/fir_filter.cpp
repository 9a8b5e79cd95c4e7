/*
 * Runs filters without feedback over double samples: a general one with optional upsampling, and a
 * running mean or sum. Both take their input through a DelayedInput, which keeps the past samples
 * between calls, so create() must succeed before filter() is called. The create() methods return
 * true on failure.
 */
#include "components/dsp/filters/fir_filter.h"

#include <numeric>

namespace Quillmark::DSP::Tool::Filter {

template <uint32_t L>
bool FIRFilter<L>::create()
{
    created = true;
    if (tapsLength == 0 || tapsLength > L || upsampling == 0)
        return true;

    // Of the taps, only every upsampling-th meets a sample that is not zero; which ones depends on the output's phase.
    m_tapsPerPhase = (tapsLength + upsampling - 1) / upsampling;
    if (!m_phaseTaps.allocate(m_tapsPerPhase * upsampling))
        return true;
    // Groups the taps by output phase. With 5 taps and an upsampling of 2, each phase has 3
    // places, and tap 3 goes to phase 1, place 1, which is index 4.
    for (uint32_t k = 0; k < tapsLength; ++k)
        m_phaseTaps[k % upsampling * m_tapsPerPhase + k / upsampling] = taps[k];
    return m_input.allocate(m_tapsPerPhase - 1);
}

template <uint32_t L>
bool FIRFilter<L>::destroy()
{
    m_input.release();
    m_phaseTaps.release();
    return BaseDynamicTool::destroy();
}

template <uint32_t L>
void FIRFilter<L>::filter(const double* source, double* destination, int count)
{
    const size_t phases = upsampling;
    m_input.forEachPiece(source, count, [&](const double* piece, int offset, int length) {
        std::array<double, DelayedInput::kPieceLength> filtered;
        for (size_t phase = 0; phase < phases; ++phase) {
            Vector::convolve(&m_phaseTaps[phase * m_tapsPerPhase], m_tapsPerPhase, piece, filtered.data(), length);
            // Interleaves the phases: with an upsampling of 3, input sample 2 fills outputs 6 to
            // 8.
            for (int i = 0; i < length; ++i)
                destination[(offset + i) * phases + phase] = filtered[i];
        }
    });
}

template <uint32_t L>
bool MeanFilter<L>::create()
{
    created = true;
    // The window includes the current sample, so only order - 1 past ones are kept. The test for 0
    // comes first because order - 1 would wrap around.
    return order == 0 || order > L || m_input.allocate(order - 1);
}

template <uint32_t L>
bool MeanFilter<L>::destroy()
{
    m_input.release();
    return BaseDynamicTool::destroy();
}

template <uint32_t L>
void MeanFilter<L>::filter(const double* source, double* destination, int count)
{
    const int history = int(order) - 1;
    const double scale = normalise ? 1.0 / order : 1.0;
    m_input.forEachPiece(source, count, [&](const double* piece, int offset, int length) {
        // The sum starts afresh with each piece and has spare precision, so no rounding error builds up in it.
        long double sum = std::accumulate(piece - history, piece, 0.0L);
        for (int i = 0; i < length; ++i) {
            sum += piece[i];
            destination[offset + i] = double(sum) * scale;
            // Between steps the sum holds just the order - 1 samples that the next window shares.
            sum -= piece[i - history];
        }
    });
}

// The member definitions are visible only here, so another size needs its own line here and in the
// header.
template class FIRFilter<64>;
template class FIRFilter<512>;
template class MeanFilter<64>;
template class MeanFilter<512>;

} // namespace Quillmark::DSP::Tool::Filter
