#pragma once

#include "components/dsp/tools/algo_result.h"

#include <cstdint>

namespace Quillmark::DSP {

/// A meter or one of its stages, used by one thread at a time. Construct it; create; reset; set the channels; process;
/// destroy or delete. A new sample rate or block size takes effect at the next create(). Whatever allocates throws
/// TException when memory runs out.
template <typename T>
class IAlgo {
public:
    virtual ~IAlgo() = default;

    virtual void initialize() = 0;
    virtual void setActive(bool active) = 0;
    virtual bool isActive() const = 0;
    virtual void setMaxBlockSize(int frames) = 0;
    virtual EAlgoResult setSampleRate(double sampleRate) = 0;
    virtual double getSampleRate() const = 0;
    virtual EAlgoResult setOption() = 0;
    virtual EAlgoResult setSpeakerArrangement(int inputs, int outputs, uint64_t speakerMask) = 0;
    virtual EAlgoResult setChannelCount(int inputs, int outputs) = 0;
    virtual int getLatency() const = 0;
    virtual int getDelay() const = 0;

    virtual EAlgoResult create() = 0;
    virtual EAlgoResult destroy() = 0;
    /// Clears the running state and keeps the memory.
    virtual void reset() = 0;
    /// Resets, if there has been input since this was last called.
    virtual void applyPendingReset() = 0;
    virtual void process(const float* const* inputs, float* const* outputs, int frames) = 0;
    /// For algorithms that have one channel.
    virtual void processSingle(const T* const* inputs, T* const* outputs, int frames) = 0;
};

/// Keeps the common settings, and declines whatever an algorithm does not override.
template <typename T>
class Algo : public IAlgo<T> {
public:
    void initialize() override {}
    void setActive(bool active) override { m_active = active; }
    bool isActive() const override { return m_active; }
    void setMaxBlockSize(int frames) override { m_maxBlockSize = frames; }
    int getMaxBlockSize() const { return m_maxBlockSize; }

    EAlgoResult setSampleRate(double sampleRate) override
    {
        m_sampleRate = sampleRate;
        return kAlgoOk;
    }

    double getSampleRate() const override { return m_sampleRate; }
    EAlgoResult setOption() override { return kAlgoNotSupported; }
    EAlgoResult setSpeakerArrangement(int, int, uint64_t) override { return kAlgoRefused; }
    int getLatency() const override { return 0; }
    int getDelay() const override { return this->getLatency(); }
    void applyPendingReset() override {}
    void process(const float* const*, float* const*, int) override {}
    void processSingle(const T* const*, T* const*, int) override {}

protected:
    Algo(double sampleRate, int maxBlockSize) : m_sampleRate(sampleRate), m_maxBlockSize(maxBlockSize) {}

    double m_sampleRate;
    int m_maxBlockSize;
    bool m_active = false;
};

} // namespace Quillmark::DSP
