/*
 * Wraps FFTW's real-to-complex transform as a tool, groups such tools in a bank of one length, and
 * rates the processor with a bank. create() makes an in-place plan on the tool's own buffer;
 * forward() runs it on the destination or, where the alignment differs, on that buffer. Mind the
 * results: create() returns true for failure, FFTBank::configure() returns true for success.
 */
#include "components/dsp/transforms/fft.h"

#include "base/core/exception.h"
#include "components/dsp/transforms/fft_planner.h"
#include "components/dsp/vector/vector_math.h"

#include <QElapsedTimer>

#include <fftw3.h>

#include <bit>

namespace Quillmark::DSP::Tool::Transform {

namespace {

/// FFTW has one set of names for each precision.
template <typename T>
struct Fftw;

template <>
struct Fftw<float> {
    using Plan = fftwf_plan;
    using Complex = fftwf_complex;
    static constexpr auto plan = fftwf_plan_dft_r2c_1d;
    static constexpr auto execute = fftwf_execute_dft_r2c;
    static constexpr auto destroy = fftwf_destroy_plan;
    static constexpr auto misalignment = fftwf_alignment_of;
};

template <>
struct Fftw<double> {
    using Plan = fftw_plan;
    using Complex = fftw_complex;
    static constexpr auto plan = fftw_plan_dft_r2c_1d;
    static constexpr auto execute = fftw_execute_dft_r2c;
    static constexpr auto destroy = fftw_destroy_plan;
    static constexpr auto misalignment = fftw_alignment_of;
};

template <typename T>
auto* asComplex(T* values)
{
    return reinterpret_cast<typename Fftw<T>::Complex*>(values);
}

template <typename T>
bool createWithLength(FFT<T>& fft, uint32_t length)
{
    fft.requestedLength = length;
    return fft.create();
}

} // namespace

template <typename T>
bool FFT<T>::create()
{
    created = true;
    // The old plan has to go before the lock is taken, because its deleter locks the same
    // non-recursive mutex.
    m_plan.reset();
    m_length = fftLengthFor(requestedLength);
    // The in-place result has length / 2 + 1 complex values, two numbers more than the input: 1026
    // for a length of 1024.
    if (m_length == 0 || !m_buffer.allocate(m_length + 2))
        return true;

    // An estimated plan is ready at once, and gives the same rounding in every run.
    const std::lock_guard lock(fftPlannerMutex());
    m_plan.reset(Fftw<T>::plan(int(m_length), buffer(), asComplex(buffer()), FFTW_ESTIMATE));
    return !m_plan;
}

template <typename T>
bool FFT<T>::destroy()
{
    m_plan.reset();
    m_buffer.release();
    return BaseDynamicTool::destroy();
}

template <typename T>
void FFT<T>::forward(const T* source, T* destination)
{
    // The plan works in place, and only on memory that is aligned like the buffer it was made for.
    T* work = Fftw<T>::misalignment(destination) ? buffer() : destination;
    // The plan overwrites its input, so a separate source is copied first and stays intact unless
    // it is buffer().
    if (work != source)
        Vector::copy(source, work, m_length);
    Fftw<T>::execute(static_cast<typename Fftw<T>::Plan>(m_plan.get()), work, asComplex(work));
    if (work != destination)
        Vector::copy(work, destination, m_length + 2);
}

template <typename T>
uint32_t FFT<T>::order() const
{
    // 1024 gives 10. Before create() the length is 0, for which countr_zero would return 32.
    return m_length ? std::countr_zero(m_length) : 0;
}

template <typename T>
void FFT<T>::DestroyPlan::operator()(void* plan) const
{
    const std::lock_guard lock(fftPlannerMutex());
    Fftw<T>::destroy(static_cast<typename Fftw<T>::Plan>(plan));
}

// The header declares these two as extern, so the member functions are emitted here. Another
// element type would need its own Fftw specialisation as well.
template class FFT<float>;
template class FFT<double>;

bool FFTBank::configure(int order, int count)
{
    if (order == m_order && count == this->count())
        return true;

    release();
    // An order of 31 would overflow the shift in length(); 30 gives the longest length that
    // fftLengthFor() accepts. The bank is already empty when a bad argument is turned down.
    if (order < 0 || order >= std::numeric_limits<int>::digits || count < 0)
        return false;
    // Set before the loop, because length() is derived from it.
    m_order = order;
    m_pairs.resize(count);
    for (Pair& pair : m_pairs) {
        if (m_useDouble ? createWithLength(pair.precise, length()) : createWithLength(pair.single, length())) {
            // Brings the count back to 0, so the same request plans anew next time instead of
            // passing the check at the top.
            release();
            return false;
        }
    }
    return true;
}

void FFTBank::release()
{
    m_pairs.clear();
}

double measureFFTSpeed()
{
    constexpr int kOrder = 11;
    constexpr int kSquareWavePeriod = 10;
    constexpr int kMilliseconds = 10;
    constexpr double kReferenceCount = 2460;

    FFTBank bank(true);
    double* samples = bank.configure(kOrder, 1) ? bank.doubleFFT(0).buffer() : nullptr;
    CheckAllocation(samples);
    for (int i = 0; i < bank.length(); ++i)
        samples[i] = i % kSquareWavePeriod < kSquareWavePeriod / 2 ? -1 : 1;

    QElapsedTimer timer;
    timer.start();
    int count = 1;
    for (; timer.elapsed() < kMilliseconds; ++count)
        bank.doubleFFT(0).forward(samples, samples);
    // count starts at 1, so 2459 completed transforms give 1.0.
    return count / kReferenceCount;
}

} // namespace Quillmark::DSP::Tool::Transform
