#pragma once

#include "components/dsp/tools/base_dynamic_tool.h"
#include "components/dsp/vector/aligned_buffer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Quillmark::DSP::Tool::Transform {

/// The forward transform of real samples, for one power-of-two length and one thread at a time. Exists for float and
/// double.
template <typename T>
class FFT : public BaseDynamicTool {
public:
    bool create() override;
    bool destroy() override;

    /// Turns length() samples into length() + 2 values: real and imaginary part of bins 0 to length() / 2, unscaled.
    /// Source and destination may be the same, and may be buffer(); the content of buffer() is otherwise lost.
    void forward(const T* source, T* destination);

    uint32_t length() const { return m_length; }
    uint32_t order() const;
    /// Room for one frame or spectrum.
    T* buffer() { return m_buffer.data(); }

    /// Set before create(), which rounds it up to a power of two.
    uint32_t requestedLength = 0;

private:
    struct DestroyPlan {
        void operator()(void* plan) const;
    };

    uint32_t m_length = 0;
    AlignedBuffer<T> m_buffer;
    std::unique_ptr<void, DestroyPlan> m_plan;
};

extern template class FFT<float>;
extern template class FFT<double>;

/// Transforms of one length and one precision, one for each channel or worker.
class FFTBank {
public:
    explicit FFTBank(bool useDouble = false) : m_useDouble(useDouble) {}

    /// Plans anew unless order and count are as before. False when a transform could not be made.
    bool configure(int order, int count);
    void release();

    /// Only the transforms of the bank's precision are created.
    FFT<float>& floatFFT(int row) { return m_pairs[row].single; }
    FFT<double>& doubleFFT(int row) { return m_pairs[row].precise; }

    int order() const { return m_order; }
    int length() const { return 1 << m_order; }
    int count() const { return int(m_pairs.size()); }

private:
    struct Pair {
        FFT<float> single;
        FFT<double> precise;
    };

    int m_order = 0;
    bool m_useDouble;
    std::vector<Pair> m_pairs;
};

/// Rates the processor by the transforms that it completes in 10 ms; the reference machine scores 1.0.
double measureFFTSpeed();

} // namespace Quillmark::DSP::Tool::Transform
