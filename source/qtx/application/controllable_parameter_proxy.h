#pragma once

class TControllableParameter;

/// What a remote control drives when a parameter belongs to the application or to a document. Main thread.
class TAbstractControllableParameterProxy {
public:
    enum ESpeed : int { kSpeedFine = 0, kSpeedNormal = 1, kSpeedCoarse = 2 };

    /// What GetParameter answers for a parameter that the proxy does not serve.
    static constexpr double kParameterNotServed = -1.0;

    /// A relative change by `amount` encoder ticks; `speed` is an ESpeed.
    virtual void ChangeParameter(const TControllableParameter& /*parameter*/, int /*speed*/, double /*amount*/) {}
    /// An absolute value from 0 to 1, or the press of a button.
    virtual void SetParameter(const TControllableParameter& /*parameter*/, double /*value*/) {}
    /// The current value, for the feedback to the device.
    virtual double GetParameter(const TControllableParameter& /*parameter*/) { return kParameterNotServed; }

protected:
    ~TAbstractControllableParameterProxy() = default;
};
