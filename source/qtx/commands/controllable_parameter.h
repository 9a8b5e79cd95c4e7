#pragma once

#include "base/containers/list_element.h"
#include "base/strings/tstring.h"

class TTaggedInputStream;
class TTaggedOutputStream;

/// Something a remote control or a MIDI controller can move or press: a fader, a zoom, a numeric box, a command.
/// Its identity is its key (a context followed by a key name) with an instance index. Owners give it a key and
/// register it; the base registers nothing by itself. Main thread.
class TControllableParameter : public THashableElement {
public:
    enum EFlag : int { kModalAllowed = 0x10 };

    TControllableParameter() = default;
    TControllableParameter(const TControllableParameter&) = delete;
    TControllableParameter& operator=(const TControllableParameter&) = delete;
    ~TControllableParameter() override;

    bool obj_isEqual(const TListElement& other, TCompareMode mode) const override;
    int obj_getHashedValue() const override;

    /// A relative step that a controller sends: `mode` is the speed, `value` the number of ticks.
    virtual void ApplyControllerValue(int mode, double value);
    /// An absolute value from a controller.
    virtual void SetValue(double value);
    /// The value shown on the controller; -1 when there is none.
    virtual double GetValue() const;
    /// True when the flags allow modal use or no modal widget is active.
    virtual bool IsAvailable() const;
    /// The state of the parameter in a stream. The base stores nothing and says so once in the log.
    virtual void WriteState(TTaggedOutputStream& stream, const char* name) const;
    virtual bool ReadState(TTaggedInputStream& stream, const char* name);

    TAString key;
    int index = 0;
    int type = 0;
    int kind = 0;
    int flags = 0;
};
