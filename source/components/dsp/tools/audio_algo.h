#pragma once

#include "components/dsp/tools/algo_result.h"

namespace Quillmark::DSP::Audio {

/// An algorithm that processes runs of samples on one thread. Set the sample rate, the largest block and the channel
/// count; create; reset; process; destroy. Boolean results of create and destroy are true on FAILURE.
template <typename T>
class IAlgo {
public:
    virtual ~IAlgo() = default;

    virtual EAlgoResult setSampleRate(float sampleRate) = 0;
    virtual float getSampleRate() const = 0;
    virtual void setMaxBlockSize(int frames) = 0;
    virtual EAlgoResult setChannelCount(int inputs, int outputs) = 0;
    virtual void setActive(bool active) = 0;
    virtual bool isActive() const = 0;
    virtual int getLatency() const = 0;
    virtual int getDelay() const = 0;

    virtual bool create() = 0;
    virtual bool destroy() = 0;
    virtual void reset() = 0;
    virtual void process(T* const* inputs, T* const* outputs, int frames) = 0;
};

/// Keeps the settings that all such algorithms have.
template <typename T>
class Algo : public IAlgo<T> {
public:
    EAlgoResult setSampleRate(float sampleRate) override
    {
        m_sampleRate = sampleRate;
        return kAlgoOk;
    }

    float getSampleRate() const override { return m_sampleRate; }
    void setMaxBlockSize(int frames) override { m_maxBlockSize = frames; }
    void setActive(bool active) override { m_active = active; }
    bool isActive() const override { return m_active; }
    int getDelay() const override { return this->getLatency(); }

    int getMaxBlockSize() const { return m_maxBlockSize; }
    int getChannelCount() const { return m_channelCount; }

protected:
    float m_sampleRate = 0;
    int m_maxBlockSize = 0;
    bool m_active = false;
    int m_channelCount = 0;
};

} // namespace Quillmark::DSP::Audio
