#pragma once

#include "components/dsp/vector/aligned_buffer.h"
#include "components/dsp/vector/vector_math.h"

namespace Quillmark::DSP::Tool::Filter {

/// The delay line of a filter without feedback. It presents the input in pieces that have their past right before
/// them, so the filter needs no special case for the start of a block and may work in place.
class DelayedInput {
public:
    static constexpr int kPieceLength = 512;

    /// True on failure.
    bool allocate(int historyLength)
    {
        m_historyLength = historyLength;
        return !m_samples.allocate(historyLength + kPieceLength);
    }

    void release() { m_samples.release(); }
    void clear() { m_samples.zero(); }

    /// Calls filter(piece, its offset in the source, its length); piece[-historyLength] is still readable.
    template <typename Filter>
    void forEachPiece(const double* source, int count, Filter filter)
    {
        double* piece = m_samples.data() + m_historyLength;
        for (int offset = 0; offset < count; offset += kPieceLength) {
            const int length = std::min(kPieceLength, count - offset);
            Vector::copy(source + offset, piece, length);
            filter(piece, offset, length);
            Vector::copy(m_samples.data() + length, m_samples.data(), m_historyLength);
        }
    }

private:
    AlignedBuffer<double> m_samples;
    int m_historyLength = 0;
};

} // namespace Quillmark::DSP::Tool::Filter
