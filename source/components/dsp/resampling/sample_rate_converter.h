#pragma once

#include "components/dsp/resampling/sinc_interpolator.h"

#include <memory>

class TVitreoResampler2;

/// Converts a stream of double audio to another rate, block by block, on one thread. A fixed whole-number rate goes to
/// TVitreoResampler2; variable speed, a fractional rate and whatever that one refuses go to TSincInterpolator.
///
/// Feed Latency() frames of silence, or of the audio just before the range, so that output frame 0 lines up with the
/// first real frame. Offer each block with Start, repeat with Continue while the result is CallAgain, and finally call
/// with End until the result is Finished.
class TSampleRateConverter {
public:
    static constexpr int64_t kUnknownLength = -1;
    /// Like every quality above 3, it stands for DefaultQuality().
    static constexpr int kPreferredQuality = 4;

    /// The latency, in input frames, is also written to *latency unless that is null.
    TSampleRateConverter(int channels, int64_t totalLength, int sourceRate, int* latency, int quality,
                         double targetRate);
    /// Variable speed. With absorbWhenFull, a call that fills the output still takes in as much input as it can.
    TSampleRateConverter(int channels, int64_t totalLength, int sourceRate, int* latency, TSpeedFunction speed,
                         bool absorbWhenFull);
    ~TSampleRateConverter();

    /// Sets output.frameCount. The high-quality engine enlarges the output when it has to. *pendingLeft receives the
    /// frames of the input that are not yet taken.
    EBlockResult Process(const double* const* input, int frames, TChannelBlock<double>& output, EBlockMode mode,
                         int* pendingLeft = nullptr);
    /// Process in the shape of the block callback of the offline runners.
    static EBlockResult ProcessBlock(TSampleRateConverter& converter, const TChannelBlock<double>& input,
                                     TChannelBlock<double>& output, EBlockMode mode);

    /// The number of real input frames, at which the interpolator stops.
    void SetTotalLength(int64_t frames);
    int Latency() const;
    /// The input frames that the interpolator has passed.
    int64_t Consumed() const;
    bool UsesHighQuality() const { return bool(m_highQuality); }
    int ChannelCount() const { return m_channels; }
    int SourceRate() const { return m_sourceRate; }
    /// 0 for variable speed.
    double TargetRate() const { return m_targetRate; }

    /// The user's "SampleRateQuality" preference, 0 to 3. Any thread.
    static int DefaultQuality();
    static void SetDefaultQuality(int quality);

private:
    void TryHighQuality(int quality);
    EBlockResult Convert(const double* const* input, int frames, TChannelBlock<double>& output);
    EBlockResult Flush(TChannelBlock<double>& output);

    int m_channels;
    int m_sourceRate;
    double m_targetRate = 0;
    std::unique_ptr<TSincInterpolator> m_interpolator;
    std::unique_ptr<TVitreoResampler2> m_highQuality;
    TChannelBuffers<double> m_converted;
    std::vector<const double*> m_cursors;
    bool m_flushing = false;
};
