/*
 * Converts a signal to magnitudes and phases and back, with the frames spread over the tasks of a
 * runner. In both directions create() builds the windows and the runner, whose tool factory makes
 * the pools of working memory. process() stores its arguments in members, and the tasks read them
 * while run() is active, so one object cannot serve two process() calls at once. STFTMT gives each
 * frame its own matrix column, while ISTFTMT adds overlapping frames into one output and therefore
 * works in four passes.
 */
#include "components/spectral/stft.h"

#include <algorithm>
#include <cmath>

namespace Quillmark::Spectral {

namespace {

/// Fills a window of length + 1 points; only the first length are used, which gives the periodic form of the cosine
/// windows. True when the window is custom and its function is missing.
bool computeWindow(AlignedBuffer<float>& window, uint32_t length, int32_t type, const WindowFunction& function)
{
    float* values = window.data();
    // The window function is applied in place to ones, so what it leaves in the buffer is the
    // window itself.
    std::fill(values, values + length + 1, 1.0f);
    if (type == StftWindow::Custom) {
        if (!function)
            return true;
        function(values, values, length + 1);
        return false;
    }
    applyWindow(values, values, length + 1, type);
    return false;
}

DSP::Data::NoDisplayProgress& sharedNoProgress()
{
    static DSP::Data::NoDisplayProgress progress;
    return progress;
}

} // namespace

uint32_t stftFrameCount(uint32_t length, uint32_t windowLength, uint32_t hop)
{
    // Without this case the unsigned subtraction below would wrap around.
    if (length < windowLength)
        return 1;
    // A length of 2500 with a window of 1024 and a hop of 256 gives 1476 / 256, rounded up to 6,
    // plus 1 = 7 frames. The last starts at 1536 and runs past the end; analyse() fills the rest
    // with zeros.
    return uint32_t(std::ceil(double(length - windowLength) / double(hop))) + 1;
}

uint32_t stftBinCount(uint32_t windowLength, uint32_t zeroPadding)
{
    return (windowLength + zeroPadding) / 2 + 1;
}

bool STFTMemoryPool::create()
{
    created = true;
    fft.size = windowLength + zeroPadding;
    const bool fftFailed = fft.create();
    // The order is read after fft.create(), and the buffers follow it rather than the requested
    // size.
    const size_t length = size_t(1) << fft.order;
    const bool missing = !frame.allocate(length) || !real.allocate(length) || !imaginary.allocate(length);
    return fftFailed || missing;
}

bool STFTMemoryPool::destroy()
{
    fft.destroy();
    frame.release();
    real.release();
    imaginary.release();
    return BaseDynamicTool::destroy();
}

bool ISTFTMemoryPool::create()
{
    created = true;
    fft.size = windowLength + zeroPadding;
    const bool fftFailed = fft.create();
    const size_t length = size_t(1) << fft.order;
    const bool missing = !outReal.allocate(length) || !outImaginary.allocate(length) || !inReal.allocate(length) ||
                         !inImaginary.allocate(length);
    return fftFailed || missing;
}

bool ISTFTMemoryPool::destroy()
{
    fft.destroy();
    outReal.release();
    outImaginary.release();
    inReal.release();
    inImaginary.release();
    return BaseDynamicTool::destroy();
}

ShortTimeTransformBase::~ShortTimeTransformBase() = default;

// Pool is the type that the tool factory makes and also the one the task casts to, which keeps the
// cast valid. The factory reads the window length and padding when it makes a pool, not when it is
// installed.
template <typename Pool>
void ShortTimeTransformBase::makeMultiThread(std::function<void(int task, Pool& pool)> work)
{
    multiThread.reset(multiThreadFactory());
    multiThread->setNumberOfTasks(int(numberOfTasks));
    multiThread->setTaskFactory([work](int) {
        return [work](int task, BaseDynamicTool* tool, DSP::Data::IDisplayProgress&) {
            work(task, *static_cast<Pool*>(tool));
        };
    });
    multiThread->setToolFactory([this] {
        auto* pool = new Pool;
        pool->windowLength = windowLength;
        pool->zeroPadding = zeroPadding;
        // Not owned: create() only uses it to learn the transform size and whether a pool was made
        // at all.
        lastPool = pool;
        return pool;
    });
}

bool ShortTimeTransformBase::destroyMultiThread()
{
    // Having no runner counts as success, so destroy() also works before create() or a second
    // time.
    if (!multiThread)
        return false;
    const bool failed = multiThread->destroy();
    multiThread.reset();
    lastPool = nullptr;
    return failed;
}

void ShortTimeTransformBase::run()
{
    multiThread->run(sharedNoProgress());
}

bool STFTMT::create()
{
    created = true;
    if (!window.allocate(size_t(windowLength) + 1))
        return true;
    const bool missingFunction = computeWindow(window, windowLength, windowType, windowFunction);

    // The lambda reads the frame counts at run time, so process() must set them before run().
    // Tasks whose first frame lies past the end do nothing.
    makeMultiThread<STFTMemoryPool>([this](int task, STFTMemoryPool& pool) {
        const int64_t first = int64_t(task) * m_framesPerTask;
        for (int64_t f = first; f < first + m_framesPerTask && f < m_frames; ++f)
            analyse(uint32_t(f), pool);
    });
    if (missingFunction)
        return true;
    const bool failed = multiThread->create();
    if (!lastPool)
        return true;
    // The transform size is known only once a pool has created its FFT.
    fftSize = uint32_t(1) << static_cast<STFTMemoryPool*>(lastPool)->fft.order;
    return !zeroImaginary.allocate(fftSize) || failed;
}

bool STFTMT::destroy()
{
    window.release();
    zeroImaginary.release();
    const bool failed = destroyMultiThread();
    if (!failed)
        created = false;
    return failed;
}

void STFTMT::process(const float* input, uint32_t length, SmallColumnMatrix* magnitudes, SmallColumnMatrix* phases,
                     bool skipMagnitudes, bool skipPhases)
{
    m_frames = int32_t(stftFrameCount(length, windowLength, hop));
    m_bins = stftBinCount(windowLength, zeroPadding);
    m_input = input;
    m_length = length;
    m_magnitudes = magnitudes;
    m_phases = phases;
    m_skipMagnitudes = skipMagnitudes;
    m_skipPhases = skipPhases;
    // Adding 1 makes the tasks cover the remainder: 300 frames over 128 tasks give 3 each, so
    // tasks 0 to 99 do the work and the others find none.
    m_framesPerTask = int32_t(uint32_t(m_frames) / numberOfTasks + 1);
    run();
}

void STFTMT::analyse(uint32_t f, STFTMemoryPool& pool)
{
    const size_t start = size_t(f) * hop;
    // The comparison keeps the unsigned difference from wrapping when a frame starts beyond the
    // signal.
    const size_t available = start < m_length ? m_length - start : 0;
    const size_t n = std::min<size_t>(windowLength, available);
    float* frame = pool.frame.data();
    for (size_t k = 0; k < n; ++k)
        frame[k] = m_input[start + k] * window.data()[k];
    // The pool still holds the previous frame, so everything after the samples must be cleared up
    // to the full transform size.
    std::fill(frame + n, frame + fftSize, 0.0f);
    // The imaginary input is one buffer shared by the concurrent tasks, so the transform must
    // leave it unchanged.
    pool.fft.forward(frame, zeroImaginary.data(), pool.real.data(), pool.imaginary.data());

    const float* re = pool.real.data();
    const float* im = pool.imaginary.data();
    // With both skip flags set the magnitudes are still written.
    const bool writeMagnitudes = m_skipPhases || !m_skipMagnitudes;
    const bool writePhases = !m_skipPhases;
    float* magnitude = writeMagnitudes ? m_magnitudes->column(f) : nullptr;
    float* phase = writePhases ? m_phases->column(f) : nullptr;
    for (uint32_t k = 0; k < m_bins; ++k) {
        if (magnitude)
            magnitude[k] = std::sqrt(re[k] * re[k] + im[k] * im[k]);
        if (phase)
            phase[k] = std::atan2(im[k], re[k]);
    }
}

bool ISTFTMT::create()
{
    created = true;
    if (!analysisWindow.allocate(size_t(windowLength) + 1) || !synthesisWindow.allocate(size_t(windowLength) + 1))
        return true;
    const bool missingAnalysis =
        computeWindow(analysisWindow, windowLength, analysisWindowType, analysisWindowFunction);
    const bool missingSynthesis =
        computeWindow(synthesisWindow, windowLength, synthesisWindowType, synthesisWindowFunction);

    // The analysis window serves only this gain, so it must match the one used in the forward
    // transform. With both windows all ones, a length of 1024 and a hop of 256, the gain is 256 /
    // 1024 = 0.25, which cancels the four frames that overlap on a sample.
    double dot = 0;
    for (uint32_t k = 0; k < windowLength; ++k)
        dot += double(analysisWindow.data()[k]) * synthesisWindow.data()[k];
    // The inverse transform already divides by its length, so zero padding needs no correction here: the overlap of
    // the window products alone sets the gain.
    gain = float(double(hop) / dot);

    makeMultiThread<ISTFTMemoryPool>([this](int task, ISTFTMemoryPool& pool) {
        const int64_t first = int64_t(task) * m_framesPerTask;
        // Index i counts within a pass: pass 2 handles frames 2, 6, 10 and so on.
        for (int64_t i = first; i < first + m_framesPerTask && i < m_frames; ++i)
            synthesise(uint32_t(4 * i + m_pass), pool);
    });
    if (missingAnalysis || missingSynthesis)
        return true;
    const bool failed = multiThread->create();
    if (!lastPool)
        return true;
    fftSize = uint32_t(1) << static_cast<ISTFTMemoryPool*>(lastPool)->fft.order;
    return failed;
}

bool ISTFTMT::destroy()
{
    analysisWindow.release();
    synthesisWindow.release();
    const bool failed = destroyMultiThread();
    if (!failed)
        created = false;
    return failed;
}

void ISTFTMT::process(const SmallColumnMatrix* magnitudes, const SmallColumnMatrix* phases, float* output,
                      uint32_t length)
{
    const uint32_t total = stftFrameCount(length, windowLength, hop);
    m_bins = stftBinCount(windowLength, zeroPadding);
    m_magnitudes = magnitudes;
    m_phases = phases;
    m_output = output;
    m_length = length;
    // Cleared once before the passes, because synthesise() adds to the output.
    std::fill(output, output + length, 0.0f);
    for (m_pass = 0; m_pass < 4; ++m_pass) {
        // Ten frames split into 3, 3, 2 and 2; a single frame leaves passes 1 to 3 empty.
        m_frames = std::max(0, int32_t(std::ceil(float(int64_t(total) - m_pass) / 4.0f)));
        m_framesPerTask = int32_t(uint32_t(m_frames) / numberOfTasks + 1);
        run();
    }
}

void ISTFTMT::synthesise(uint32_t f, ISTFTMemoryPool& pool)
{
    float* re = pool.inReal.data();
    float* im = pool.inImaginary.data();
    const float* magnitude = m_magnitudes->column(f);
    const float* phase = m_phases->column(f);
    for (uint32_t k = 0; k < m_bins; ++k) {
        re[k] = magnitude[k] * std::cos(phase[k]);
        im[k] = magnitude[k] * std::sin(phase[k]);
    }
    // The spectrum of a real frame is conjugate-symmetric. With bins at most fftSize / 2 + 1 the mirror of a bin
    // never lands on another bin; the last bin of an even size is its own mirror.
    std::fill(re + m_bins, re + fftSize, 0.0f);
    std::fill(im + m_bins, im + fftSize, 0.0f);
    // Bin 0 is left out, as its mirror index would be fftSize, one past the end.
    for (uint32_t k = 1; k < m_bins; ++k) {
        re[fftSize - k] = re[k];
        im[fftSize - k] = -im[k];
    }
    pool.fft.inverse(re, im, pool.outReal.data(), pool.outImaginary.data());

    const size_t start = size_t(f) * hop;
    const size_t available = start < m_length ? m_length - start : 0;
    const size_t n = std::min<size_t>(windowLength, available);
    const float* out = pool.outReal.data();
    const float* w = synthesisWindow.data();
    // Adding without a lock relies on the pass order: frames that share samples must not run in
    // the same pass. The count n cuts the last frame at the end of the output.
    for (size_t k = 0; k < n; ++k)
        m_output[start + k] += out[k] * w[k] * gain;
}

} // namespace Quillmark::Spectral
