#pragma once

#include "components/dsp/buffers/channel_block.h"
#include "components/dsp/buffers/channel_ring.h"
#include "components/dsp/resampling/block_protocol.h"
#include "components/dsp/resampling/sinc_table.h"

#include <cstdint>
#include <functional>

/// Gives the speed, in input frames for each output frame, once this many input frames have been passed.
using TSpeedFunction = std::function<float(int64_t consumed)>;

/// The engine of TSampleRateConverter for any ratio, even one that changes with every frame. It allocates only at
/// construction.
class TSincInterpolator {
public:
    /// ratio is in input frames for each output frame. A speed function, when there is one, takes its place.
    TSincInterpolator(int channels, int64_t totalLength, double ratio, TSpeedFunction speed, bool absorbWhenFull);

    EBlockResult Process(const double* const* input, int frames, TChannelBlock<double>& output, EBlockMode mode);

    int Latency() const { return m_latency; }
    int64_t Consumed() const { return m_consumed; }
    int PendingFrames() const { return m_pendingCount; }
    void SetTotalLength(int64_t frames) { m_totalLength = frames; }

private:
    void BeginDraining();
    bool FillHistory(const double* const* input);
    void Interpolate(TChannelBlock<double>& output);
    bool Advance(const double* const* input);
    bool ReachedEnd() const { return m_totalLength >= 0 && m_consumed >= m_totalLength; }

    double m_step; ///< In phases.
    TSincTable m_table;
    int m_latency;
    TChannelRing<double> m_history;
    std::vector<double> m_taps;
    TSpeedFunction m_speed;
    bool m_absorbWhenFull;

    int64_t m_totalLength;
    int64_t m_consumed = 0;
    double m_phase = 0;
    int m_pendingOffset = 0;
    int m_pendingCount = 0;
    int m_leadIn;           ///< The part of the latency that lies before the taps of the first output frame.
    int m_framesToDrop = 0; ///< Frames that the position has passed and the history has not yet let go.
    bool m_draining = false;
};
