#pragma once

#include "components/dsp/tools/base_dynamic_tool.h"
#include "components/dsp/vector/aligned_buffer.h"

#include <cstdint>
#include <memory>

namespace Quillmark::DSP::Tool::Transform {

/// The complex transforms of split arrays (one of real parts, one of imaginary parts) of a power-of-two length, for
/// one thread at a time. The forward transform is unscaled, the inverse one divides by the length. Input and output
/// arrays are separate. Exist for float and double.
template <typename T, bool Inverse>
class ComplexTransform : public BaseDynamicTool {
public:
    ~ComplexTransform() override;

    /// Plans for the power of two at or above size (1 for 0); size itself stays as it is.
    bool create() override;
    bool destroy() override;
    void reset() override {}

    /// log2 of the transform length, set by create().
    int32_t order = 0;
    /// The requested length, set before create().
    uint32_t size = 0;

protected:
    void transform(const T* realIn, const T* imaginaryIn, T* realOut, T* imaginaryOut);

private:
    struct DestroyPlan {
        void operator()(void* plan) const;
    };

    std::unique_ptr<void, DestroyPlan> m_plan;
    /// The arrays that the plan is made on.
    AlignedBuffer<T> m_work;
};

template <typename T>
class FFTComplex : public ComplexTransform<T, false> {
public:
    /// X[k] = sum of x[n] e^(-2 pi i nk / N).
    void forward(const T* realIn, const T* imaginaryIn, T* realOut, T* imaginaryOut)
    {
        this->transform(realIn, imaginaryIn, realOut, imaginaryOut);
    }
};

template <typename T>
class InverseFFTComplex : public ComplexTransform<T, true> {
public:
    /// x[n] = (1 / N) sum of X[k] e^(+2 pi i nk / N).
    void inverse(const T* realIn, const T* imaginaryIn, T* realOut, T* imaginaryOut)
    {
        this->transform(realIn, imaginaryIn, realOut, imaginaryOut);
    }
};

extern template class ComplexTransform<float, false>;
extern template class ComplexTransform<float, true>;
extern template class ComplexTransform<double, false>;
extern template class ComplexTransform<double, true>;

} // namespace Quillmark::DSP::Tool::Transform
