/*
 * Filters a stream by short-time transforms with overlap-add. Each block completes a window from
 * the kept history, is transformed, scaled bin by bin, transformed back and stored in a ring of
 * recent frames, whose overlapping parts are summed into one hop of output. create() only
 * allocates; reset() computes the windows and the normalisation and must run before the first
 * block. The ring works because ringSize times hop equals windowLength.
 */
#include "components/spectral/spectral_gain_online.h"

#include "components/spectral/stft_window.h"

#include <algorithm>
#include <cmath>

namespace Quillmark::Spectral {

namespace {

void allocateEach(std::vector<DSP::AlignedBuffer<double>>& buffers, size_t count, size_t length)
{
    buffers.resize(count);
    for (DSP::AlignedBuffer<double>& buffer : buffers)
        buffer.allocate(length);
}

} // namespace

SpectralGainOnline::SpectralGainOnline()
    : analysisWindowType(StftWindow::Hann), synthesisWindowType(StftWindow::Hamming)
{
    // processBlock() ignores its length argument and handles hop samples, so the block length has
    // to equal hop.
    m_blockLength = hop;
}

DSP::EAlgoResult SpectralGainOnline::setChannelCount(int inputs, int outputs)
{
    m_channelCount = std::max(inputs, outputs);
    return DSP::kAlgoOk;
}

bool SpectralGainOnline::create()
{
    const bool collectorFailed = SampleCollector<float>::create();
    // A negative channel count becomes zero before the conversion to an unsigned type.
    const size_t channels = size_t(std::max(0, m_channelCount));
    allocateEach(frameRing, ringSize * channels, windowLength);
    allocateEach(history, channels, windowLength - hop);
    fft.size = windowLength;
    ifft.size = windowLength;
    const bool fftFailed = fft.create();
    const bool ifftFailed = ifft.create();
    allocateEach(realSpectrum, channels, windowLength);
    allocateEach(imaginarySpectrum, channels, windowLength);
    zeroImaginary.allocate(windowLength);
    scratch.allocate(windowLength);
    analysisWindow.allocate(size_t(windowLength) + 1);
    synthesisWindow.allocate(size_t(windowLength) + 1);
    allocateEach(magnitudes, channels, bins);
    allocateEach(phases, channels, bins);
    allocateEach(gains, channels, bins);
    return collectorFailed || fftFailed || ifftFailed;
}

bool SpectralGainOnline::destroy()
{
    const bool failed = SampleCollector<float>::destroy();
    // The buffers go even if the collector failed; the two transforms are destroyed only if it did
    // not.
    for (auto* buffers : {&frameRing, &history, &realSpectrum, &imaginarySpectrum, &magnitudes, &phases, &gains})
        buffers->clear();
    zeroImaginary.release();
    scratch.release();
    analysisWindow.release();
    synthesisWindow.release();
    if (!failed) {
        fft.destroy();
        ifft.destroy();
    }
    return failed;
}

void SpectralGainOnline::reset()
{
    SampleCollector<float>::reset();
    for (auto* buffers : {&frameRing, &history})
        for (Buffer& buffer : *buffers)
            buffer.zero();
    ringIndex = 0;
    zeroImaginary.zero();
    for (Buffer& channel : gains)
        std::fill_n(channel.data(), bins, 1.0);

    // The windows are built in place over ones, with one point more than a frame. The loops read
    // only the first windowLength points, which for a symmetric window make up one full period.
    for (Buffer* window : {&analysisWindow, &synthesisWindow})
        std::fill_n(window->data(), windowLength + 1, 1.0);
    applyWindow(analysisWindow.data(), analysisWindow.data(), windowLength + 1, analysisWindowType);
    applyWindow(synthesisWindow.data(), synthesisWindow.data(), windowLength + 1, synthesisWindowType);
    double dot = 0;
    for (uint32_t n = 0; n < windowLength; ++n)
        dot += analysisWindow.data()[n] * synthesisWindow.data()[n];
    // Frames start every hop samples, so the window products overlapping at one output sample add
    // up to dot / hop on average. With dot = 512 that is 2, and the factor 0.5 brings it back to
    // 1.
    normalisation = double(hop) / dot;
}

void SpectralGainOnline::setGains(const float* const* channelGains)
{
    // Needs create() first, which sets the number of channels, and must follow reset(), which
    // would overwrite these values.
    for (size_t c = 0; c < gains.size(); ++c)
        std::copy_n(channelGains[c], bins, gains[c].data());
}

void SpectralGainOnline::processBlock(float** inputBlocks, float** outputBlocks, uint32_t)
{
    const uint32_t k = ringIndex;
    const uint32_t kept = windowLength - hop;
    for (int c = 0; c < m_channelCount; ++c) {
        double* frame = ringFrame(k, c).data();
        // The frame is 768 past samples followed by the 256 new ones. Windowing changes only this
        // copy, so the history keeps the plain input.
        std::copy_n(history[c].data(), kept, frame);
        std::copy_n(inputBlocks[c], hop, frame + kept);

        for (uint32_t n = 0; n < windowLength; ++n)
            frame[n] *= analysisWindow.data()[n];
        double* re = realSpectrum[c].data();
        double* im = imaginarySpectrum[c].data();
        fft.forward(frame, zeroImaginary.data(), re, im);
        const double* gain = gains[c].data();
        for (uint32_t b = 0; b < bins; ++b) {
            const double magnitude = std::sqrt(re[b] * re[b] + im[b] * im[b]) * gain[b];
            const double phase = std::atan2(im[b], re[b]);
            magnitudes[c].data()[b] = magnitude;
            phases[c].data()[b] = phase;
            re[b] = magnitude * std::cos(phase);
            im[b] = magnitude * std::sin(phase);
        }
        // The gains were applied to bins 0 to 512 only. The upper half is rebuilt as their
        // mirrored conjugate, bin 513 from 511 and bin 1023 from 1, so that the inverse gives a
        // real signal.
        for (uint32_t l = bins; l < windowLength; ++l) {
            re[l] = re[windowLength - l];
            im[l] = -im[windowLength - l];
        }
        // The imaginary output goes to scratch and is not read; the next loop reuses that buffer
        // for its sums.
        ifft.inverse(re, im, frame, scratch.data());
        for (uint32_t n = 0; n < windowLength; ++n)
            frame[n] *= synthesisWindow.data()[n] * normalisation;
    }

    for (int c = 0; c < m_channelCount; ++c) {
        double* sum = scratch.data();
        std::fill_n(sum, hop, 0.0);
        for (uint32_t j = 0; j < ringSize; ++j) {
            // A frame j blocks old contributes its part starting at j * hop. For k = 1 the slots
            // are 1, 0, 3, 2 at offsets 0, 256, 512, 768. The last one has then been used up and
            // is overwritten by the next block.
            const double* older = ringFrame((k + ringSize - j) % ringSize, c).data() + size_t(j) * hop;
            for (uint32_t n = 0; n < hop; ++n)
                sum[n] += older[n];
        }
        for (uint32_t n = 0; n < hop; ++n)
            outputBlocks[c][n] = float(sum[n]);
    }
    ringIndex = (k + 1) % ringSize;

    // The input is read again after the output has been written, so input and output blocks must
    // be separate buffers.
    for (int c = 0; c < m_channelCount; ++c) {
        double* past = history[c].data();
        // The ranges overlap, but copying towards the front is well defined: samples 256 to 767
        // move to 0 to 511, and the new hop fills the rest.
        std::copy(past + hop, past + kept, past);
        std::copy_n(inputBlocks[c], hop, past + kept - hop);
    }
}

} // namespace Quillmark::Spectral
