#pragma once

class TParallelTaskGroup;

namespace Quillmark::DSP {

class Loudness;
class TruePeak;

/// Feeds a run of any length, from the offset on, to the meters that are not null, and returns when they have measured
/// it. Given a group, which must serve nothing else, two meters work at the same time.
void processInBlocks(TParallelTaskGroup* group, Loudness* loudness, TruePeak* truePeak, const double* const* channels,
                     int channelCount, int frames, int offset = 0);

/// The same for one piece that both meters can take whole.
void runMeters(TParallelTaskGroup* group, Loudness* loudness, TruePeak* truePeak, const double* const* channels,
               int frames);

} // namespace Quillmark::DSP
