#pragma once

#include "base/threads/parallel_task_group.h"
#include "components/dsp/meters/algo.h"

#include <memory>
#include <vector>

namespace Quillmark::DSP {

/// Finds the peaks between the samples of each channel by oversampling (ITU-R BS.1770, annex 2). Values are linear.
/// Create it, set the channel count and feed it through processInBlocks; all of it belongs to one thread.
class TruePeak : public Algo<double> {
public:
    static constexpr int kFactor = 4;

    /// The channels of a long block are measured at the same time on a pool of this kind.
    TruePeak(double sampleRate, int maxBlockSize, int channelCount = 1, EPoolKind pool = EPoolKind::Automatic);
    ~TruePeak() override;

    /// Refuses unequal counts. Another count starts everything afresh.
    EAlgoResult setChannelCount(int inputs, int outputs) override;
    int getChannelCount() const { return m_channelCount; }
    /// In oversampled samples: divide by kFactor for frames.
    int getLatency() const override;

    EAlgoResult create() override;
    EAlgoResult destroy() override;
    /// Restarts the maxima and the count of frames. The filters keep their history.
    void reset() override;
    /// Restarts the maxima only.
    void clearMaxima();

    /// For at most the maximum block size. peaksOut, if given, receives the true peak of every frame, late by the
    /// latency.
    void measure(const double* const* channels, int frames, double* const* peaksOut = nullptr);

    double overallMaximum() const;
    double channelMaximum(int channel) const;
    /// The frame of the channel's maximum, late by the latency; -1 while there is none.
    int64_t channelPosition(int channel) const;
    /// The last block, oversampled.
    const double* upsampledData(int channel) const;
    /// The frames measured since the reset.
    int64_t position() const { return m_position; }

private:
    struct Channel;

    void measureChannel(int index);

    int m_channelCount;
    int64_t m_position = 0;
    std::vector<std::unique_ptr<Channel>> m_channels;
    struct {
        const double* const* channels;
        int frames;
        double* const* peaksOut;
    } m_block{};
    TParallelTaskGroup m_tasks;
};

} // namespace Quillmark::DSP
