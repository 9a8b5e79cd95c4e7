#pragma once

#include "components/dsp/tools/display_progress.h"
#include "components/dsp/tools/multi_thread.h"
#include "components/dsp/tools/small_matrix.h"
#include "components/dsp/transforms/fft_complex.h"
#include "components/dsp/vector/aligned_buffer.h"
#include "components/spectral/stft_window.h"

#include <cstdint>
#include <memory>

namespace Quillmark::Spectral {

using DSP::AlignedBuffer;
using DSP::Data::SmallColumnMatrix;
using DSP::Tool::BaseDynamicTool;
using DSP::Tool::IMultiThread;
using DSP::Tool::MultiThreadFactory;

/// Frames that a signal of this length is cut into: one when it is shorter than a window.
uint32_t stftFrameCount(uint32_t length, uint32_t windowLength, uint32_t hop);
/// Frequency bins of one frame.
uint32_t stftBinCount(uint32_t windowLength, uint32_t zeroPadding);

/// The working memory of one worker of an STFTMT.
class STFTMemoryPool : public BaseDynamicTool {
public:
    bool create() override;
    bool destroy() override;

    DSP::Tool::Transform::FFTComplex<float> fft;
    AlignedBuffer<float> frame;
    AlignedBuffer<float> real;
    AlignedBuffer<float> imaginary;
    uint32_t windowLength = 1024;
    uint32_t zeroPadding = 0;
};

/// The working memory of one worker of an ISTFTMT.
class ISTFTMemoryPool : public BaseDynamicTool {
public:
    bool create() override;
    bool destroy() override;

    DSP::Tool::Transform::InverseFFTComplex<float> fft;
    AlignedBuffer<float> outReal;
    AlignedBuffer<float> outImaginary;
    AlignedBuffer<float> inReal;
    AlignedBuffer<float> inImaginary;
    uint32_t windowLength = 1024;
    uint32_t zeroPadding = 0;
};

/// What both directions of the short-time transform share: the settings and the runner of their tasks.
class ShortTimeTransformBase : public BaseDynamicTool {
public:
    ~ShortTimeTransformBase() override;

    void setWindowLength(uint32_t length) { windowLength = length; }
    void setZeroPadding(uint32_t padding) { zeroPadding = padding; }
    void setHop(uint32_t value) { hop = value; }
    void setMultiThread(const MultiThreadFactory& factory, int tasks)
    {
        multiThreadFactory = factory;
        numberOfTasks = uint32_t(tasks);
    }

    uint32_t fftSize = 0;
    uint32_t windowLength = 1024;
    uint32_t zeroPadding = 0;
    uint32_t hop = 256;

protected:
    /// Makes the runner with one task for each task index and the given kind of pool.
    template <typename Pool>
    void makeMultiThread(std::function<void(int task, Pool& pool)> work);
    /// Destroys and forgets the runner; true when that failed.
    bool destroyMultiThread();
    void run();

    MultiThreadFactory multiThreadFactory = DSP::Tool::defaultMultiThreadFactory;
    uint32_t numberOfTasks = 128;
    std::unique_ptr<IMultiThread> multiThread;
    BaseDynamicTool* lastPool = nullptr;
};

/// The short-time Fourier transform of a signal into a matrix of magnitudes and one of phases, a column for each
/// frame. Its frames are spread over the tasks of a runner.
class STFTMT : public ShortTimeTransformBase {
public:
    void setWindowType(int32_t type) { windowType = type; }
    void setWindowFunction(const WindowFunction& function) { windowFunction = function; }

    bool create() override;
    bool destroy() override;
    void reset() override {}

    /// Fills the first bins rows of frames(length) columns. With skipPhases only magnitudes are written, with
    /// skipMagnitudes alone only phases.
    void process(const float* input, uint32_t length, SmallColumnMatrix* magnitudes, SmallColumnMatrix* phases,
                 bool skipMagnitudes, bool skipPhases);

    int32_t windowType = StftWindow::Hamming;
    WindowFunction windowFunction;
    AlignedBuffer<float> window;
    AlignedBuffer<float> zeroImaginary;

private:
    void analyse(uint32_t frame, STFTMemoryPool& pool);

    int32_t m_frames = 0;
    int32_t m_framesPerTask = 0;
    const float* m_input = nullptr;
    uint32_t m_length = 0;
    SmallColumnMatrix* m_magnitudes = nullptr;
    SmallColumnMatrix* m_phases = nullptr;
    bool m_skipMagnitudes = false;
    bool m_skipPhases = false;
    uint32_t m_bins = 0;
};

/// The inverse short-time transform by weighted overlap-add. Frames four apart never overlap (with a hop of at
/// least a quarter window), so each of four passes runs its frames concurrently.
class ISTFTMT : public ShortTimeTransformBase {
public:
    void setAnalysisWindowType(int32_t type) { analysisWindowType = type; }
    void setAnalysisWindowFunction(const WindowFunction& function) { analysisWindowFunction = function; }
    void setSynthesisWindowType(int32_t type) { synthesisWindowType = type; }
    void setSynthesisWindowFunction(const WindowFunction& function) { synthesisWindowFunction = function; }

    bool create() override;
    bool destroy() override;
    void reset() override {}

    /// Overwrites length samples of the output with the synthesis of the matrices.
    void process(const SmallColumnMatrix* magnitudes, const SmallColumnMatrix* phases, float* output, uint32_t length);

    int32_t analysisWindowType = StftWindow::Hamming;
    int32_t synthesisWindowType = StftWindow::Hamming;
    WindowFunction analysisWindowFunction;
    WindowFunction synthesisWindowFunction;
    AlignedBuffer<float> analysisWindow;
    AlignedBuffer<float> synthesisWindow;
    float gain = 1.0f;

private:
    void synthesise(uint32_t frame, ISTFTMemoryPool& pool);

    int32_t m_frames = 0;
    int32_t m_framesPerTask = 0;
    int32_t m_pass = 0;
    const SmallColumnMatrix* m_magnitudes = nullptr;
    const SmallColumnMatrix* m_phases = nullptr;
    float* m_output = nullptr;
    uint32_t m_length = 0;
    uint32_t m_bins = 0;
};

} // namespace Quillmark::Spectral
