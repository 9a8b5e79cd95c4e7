/*
 * Runs complex transforms on split arrays with FFTW, in both directions from one template.
 * create() makes an out-of-place plan on four scratch arrays, and transform() applies that plan to
 * the caller's arrays, so create() must have succeeded first. The Inverse parameter decides
 * whether the real and imaginary parts trade places and whether the result is scaled.
 */
#include "components/dsp/transforms/fft_complex.h"

#include "components/dsp/transforms/fft_planner.h"

#include <fftw3.h>

#include <bit>

namespace Quillmark::DSP::Tool::Transform {

namespace {

template <typename T>
struct FftwSplit;

template <>
struct FftwSplit<float> {
    using Plan = fftwf_plan;
    using Dimension = fftwf_iodim;
    static constexpr auto plan = fftwf_plan_guru_split_dft;
    static constexpr auto execute = fftwf_execute_split_dft;
    static constexpr auto destroy = fftwf_destroy_plan;
};

template <>
struct FftwSplit<double> {
    using Plan = fftw_plan;
    using Dimension = fftw_iodim;
    static constexpr auto plan = fftw_plan_guru_split_dft;
    static constexpr auto execute = fftw_execute_split_dft;
    static constexpr auto destroy = fftw_destroy_plan;
};

} // namespace

// Destroying the plan takes the planner lock, so a thread must not hold fftPlannerMutex() while it
// deletes a transform.
template <typename T, bool Inverse>
ComplexTransform<T, Inverse>::~ComplexTransform() = default;

template <typename T, bool Inverse>
bool ComplexTransform<T, Inverse>::create()
{
    created = true;
    m_plan.reset();
    const uint32_t length = fftLengthFor(size == 0 ? 1 : size);
    if (length == 0)
        return true;
    order = std::countr_zero(length);
    // One block serves as four arrays of the rounded length: a size of 1000 gives length 1024,
    // order 10 and 4096 values.
    T* work = m_work.allocate(size_t(length) * 4);
    if (!work)
        return true;

    typename FftwSplit<T>::Dimension dimension{int(length), 1, 1};
    const std::lock_guard lock(fftPlannerMutex());
    // The split interface transforms forward only; the backward transform is the forward one with real and imaginary
    // parts swapped on both sides. Callers' arrays need not be aligned like the planning arrays.
    T* realIn = work;
    T* imaginaryIn = work + length;
    T* realOut = work + 2 * length;
    T* imaginaryOut = work + 3 * length;
    // Gives the planner the parts in the same exchanged roles in which transform() passes them
    // later.
    if (Inverse) {
        std::swap(realIn, imaginaryIn);
        std::swap(realOut, imaginaryOut);
    }
    m_plan.reset(FftwSplit<T>::plan(1, &dimension, 0, nullptr, realIn, imaginaryIn, realOut, imaginaryOut,
                                    FFTW_ESTIMATE | FFTW_UNALIGNED));
    return !m_plan;
}

template <typename T, bool Inverse>
bool ComplexTransform<T, Inverse>::destroy()
{
    m_plan.reset();
    m_work.release();
    return BaseDynamicTool::destroy();
}

template <typename T, bool Inverse>
void ComplexTransform<T, Inverse>::transform(const T* realIn, const T* imaginaryIn, T* realOut, T* imaginaryOut)
{
    auto plan = static_cast<typename FftwSplit<T>::Plan>(m_plan.get());
    if (!Inverse) {
        // FFTW takes its inputs without const, but an out-of-place complex plan leaves them
        // unchanged unless FFTW_DESTROY_INPUT is given.
        FftwSplit<T>::execute(plan, const_cast<T*>(realIn), const_cast<T*>(imaginaryIn), realOut, imaginaryOut);
        return;
    }
    // For length 4 with only X[1] = 4, the forward transform sees 4i at index 1 and yields 4i * -i
    // = 4 at output 1. That real part lands in imaginaryOut, and scaling by 1/4 gives x[1] = i, as
    // the inverse requires.
    FftwSplit<T>::execute(plan, const_cast<T*>(imaginaryIn), const_cast<T*>(realIn), imaginaryOut, realOut);
    // Taken from order, not from size, which may be no power of two. The reciprocal of a power of
    // two is exact, so multiplying by it rounds no worse than dividing.
    const size_t length = size_t(1) << order;
    const T scale = T(1) / T(length);
    for (size_t k = 0; k < length; ++k) {
        realOut[k] *= scale;
        imaginaryOut[k] *= scale;
    }
}

template <typename T, bool Inverse>
void ComplexTransform<T, Inverse>::DestroyPlan::operator()(void* plan) const
{
    const std::lock_guard lock(fftPlannerMutex());
    FftwSplit<T>::destroy(static_cast<typename FftwSplit<T>::Plan>(plan));
}

template class ComplexTransform<float, false>;
template class ComplexTransform<float, true>;
template class ComplexTransform<double, false>;
template class ComplexTransform<double, true>;

} // namespace Quillmark::DSP::Tool::Transform
