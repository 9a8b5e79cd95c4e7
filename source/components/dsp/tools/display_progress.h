#pragma once

namespace Quillmark::DSP::Data {

/// Through this a long operation reports how far it is and learns that it should stop.
class IDisplayProgress {
public:
    virtual ~IDisplayProgress() = default;

    virtual void begin(int stageCount) = 0;
    virtual void beginStage(int stepCount) = 0;
    virtual void step(int reached) = 0;
    virtual void end() = 0;
    virtual bool isCancelled() = 0;
};

/// Shows nothing and never cancels. It has no state, so threads may share one.
class NoDisplayProgress : public IDisplayProgress {
public:
    void begin(int) override {}
    void beginStage(int) override {}
    void step(int) override {}
    void end() override {}
    bool isCancelled() override { return false; }
};

} // namespace Quillmark::DSP::Data
