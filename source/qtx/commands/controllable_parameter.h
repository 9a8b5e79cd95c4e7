#pragma once

#include "base/containers/list_element.h"
#include "base/strings/tstring.h"

#include "qtx/commands/action_key.h"

#include <QByteArray>

class TTaggedInputStream;
class TTaggedOutputStream;

/// The bits of a controllable parameter's flags.
enum EControllableFlag : int {
    NumberedName = 0x1,    ///< The shown name is followed by the instance number in brackets.
    ProviderValue = 0x4,   ///< A command takes its value from the application.
    NotOwned = 0x8,        ///< The registry does not delete it.
    ModalAllowed = 0x10,   ///< Available while a modal window is open.
    DynamicTarget = 0x100, ///< Its target changes while the application runs.
};

/// One row of a static table of parameters; a null key name ends the table.
struct TControllableParameterDescriptor {
    const char* context = nullptr; ///< "Global", "Wave", or a list such as "Wave|AudioMontage".
    const char* keyName = nullptr; ///< "TogglePlayback"; the key is the context followed by the key name.
    int index = 0;                 ///< The instance of a parameter that exists several times.
    int reserved = 0;
    const char* category = nullptr; ///< Translated in the context "ControllableCateg".
    const char* name = nullptr;     ///< Translated in the context "ControllableParam".
    int type = 0;
    int kind = 0; ///< 1 press, 2 switch; other kinds are values.
    int flags = 0;
    int reserved2 = 0;
};

/// Something a remote control or a MIDI controller can move or press: a fader, a zoom, a numeric box, a command.
/// Its identity is its key (a context followed by a key name) with an instance index. Owners give it a key and
/// register it; the base registers nothing by itself. Main thread.
class TControllableParameter : public THashableElement {
public:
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
    /// The MD5 digest of the key followed by the index as four little-endian bytes.
    virtual QByteArray GetId() const;
    /// For the remote-control layer: whether the parameter dispatches its values itself, and has a target now.
    virtual bool UsesCustomDispatch() const { return false; }
    virtual bool HasLiveTarget() const { return false; }
    /// The state of the parameter in a stream. The base stores nothing and says so once in the log.
    virtual void WriteState(TTaggedOutputStream& stream, const char* name) const;
    virtual bool ReadState(TTaggedInputStream& stream, const char* name);

    TAString key;
    int index = 0;
    int type = 0;
    int kind = 0;
    int flags = 0;
    const TControllableParameterDescriptor* descriptor = nullptr;
};

/// A parameter that runs a command: "Act" followed by the key name. A switch (kind 2) sets the command's checked
/// state; a press runs it.
class TControllableAction : public TControllableParameter {
public:
    explicit TControllableAction(const TControllableParameterDescriptor& descriptor);

    void ApplyControllerValue(int mode, double value) override;
    void SetValue(double value) override;
    double GetValue() const override;

    TActionKey commandKey;
};

/// A parameter that passes its values on to a target that it chooses when a value arrives.
class TAbstractPolymorhControllableParameter : public TControllableParameter {
public:
    void ApplyControllerValue(int mode, double value) override;
    void SetValue(double value) override;

protected:
    /// False when there is no target now.
    virtual bool ResolveTarget() = 0;

    TControllableParameter* m_target = nullptr;
};

/// The stored address of a parameter in a controller's mapping.
struct TControllableParameterRef {
    TControllableParameterRef() = default;
    explicit TControllableParameterRef(const TControllableParameter& parameter);
    TControllableParameterRef(const char* context, const char* keyName, int index);

    void Write(TTaggedOutputStream& stream, const char* name, int index) const;
    /// False, and the reference unchanged, when the chunk is missing.
    bool Read(TTaggedInputStream& stream, const char* name, int index);

    TAString key; ///< The context followed by the key name.
    TAString context;
    TAString keyName;
    int index = 0;
};
