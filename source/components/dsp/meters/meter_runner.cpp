/*
 * Cuts a run of audio into pieces that the given meters can take and has them measure each piece.
 * processInBlocks() moves a set of channel pointers along the run, and runMeters() either calls
 * the meters in turn on this thread or gives each its own job in the group. The jobs share the
 * channel pointers but never a meter.
 */
#include "components/dsp/meters/meter_runner.h"

#include "components/dsp/meters/loudness.h"
#include "components/dsp/meters/true_peak.h"

#include <QVarLengthArray>

#include <limits>

namespace Quillmark::DSP {

namespace {

// Up to this many channel pointers fit into the array object itself; more would go to the heap.
constexpr int kChannelsWithoutAllocation = 64;

/// One piece of audio for the meters that are not null.
struct Job {
    Loudness* loudness;
    TruePeak* truePeak;
    const double* const* channels;
    int frames;

    void run() const
    {
        if (loudness)
            loudness->measureFromDoubles(channels, frames);
        if (truePeak)
            truePeak->measure(channels, frames);
    }
};

struct MeterTask final : IRunnable {
    void Run() override { job.run(); }

    Job job{};
};

// A missing meter sets no limit, so the minimum of both is the limit of the one that is there.
int blockLimitOf(const Algo<double>* meter)
{
    return meter ? meter->getMaxBlockSize() : std::numeric_limits<int>::max();
}

} // namespace

void processInBlocks(TParallelTaskGroup* group, Loudness* loudness, TruePeak* truePeak, const double* const* channels,
                     int channelCount, int frames, int offset)
{
    const int limit = std::min(blockLimitOf(loudness), blockLimitOf(truePeak));
    QVarLengthArray<const double*, kChannelsWithoutAllocation> piece(channelCount);
    // With a limit of 1024, a run of 2500 frames becomes pieces of 1024, 1024 and 452. A limit of
    // 0 would never advance, hence the second condition.
    for (int done = 0; done < frames && limit > 0;) {
        for (int channel = 0; channel < channelCount; ++channel)
            piece[channel] = channels[channel] + offset + done;
        const int length = std::min(frames - done, limit);
        // The next round overwrites the pointers, so the meters must be done with this piece when
        // the call returns.
        runMeters(group, loudness, truePeak, piece.data(), length);
        done += length;
    }
}

void runMeters(TParallelTaskGroup* group, Loudness* loudness, TruePeak* truePeak, const double* const* channels,
               int frames)
{
    if (!group || !loudness || !truePeak)
        return Job{loudness, truePeak, channels, frames}.run();

    // The true peak comes last and so stays on this thread, from where it can share out its channels to the pool.
    const std::array<Job, 2> jobs{{{loudness, nullptr, channels, frames}, {nullptr, truePeak, channels, frames}}};
    // The tasks are made on first use and kept, and later calls only give them new jobs. Workers
    // of another kind or number would break the cast and the index into jobs below.
    if (group->WorkerCount() == 0) {
        group->SetWorkerCount(int(jobs.size()));
        for (int index = 0; index < group->WorkerCount(); ++index)
            group->SetWorker(index, std::make_unique<MeterTask>());
    }
    group->RunOnWorkers([&jobs](int index, IRunnable& task) { static_cast<MeterTask&>(task).job = jobs[index]; });
}

} // namespace Quillmark::DSP
