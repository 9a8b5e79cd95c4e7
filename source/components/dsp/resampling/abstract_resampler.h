#pragma once

/// A converter of planar double audio between two fixed rates, for one thread and one stream.
class TAbstractResampler {
public:
    virtual ~TAbstractResampler() = default;

    /// True on SUCCESS, unlike the create() of the DSP tools.
    virtual bool create() = 0;
    /// Fetches what is left once the input has ended; repeat until *outFrames comes back 0.
    virtual int flush(double* const* out, int* outFrames) = 0;
    /// *inFrames offers frames and receives the number taken, which is also returned; *outFrames gives the room and
    /// receives the number produced. The last input is offered as the complement (~) of its count; a null input ends
    /// the stream as well.
    virtual int process(const double* const* in, double* const* out, int* inFrames, int* outFrames) = 0;
};
