/*
 * Gives remote controls and MIDI controllers one interface to things that take a value or a press.
 * The base class supplies identity by key and index and otherwise harmless defaults; one subclass
 * turns values into commands run in the main window, another passes them to a target resolved for
 * each value. A separate reference type stores the address of a parameter in a stream, so that a
 * mapping can name it without a pointer.
 */
#include "qtx/commands/controllable_parameter.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_descriptor.h"
#include "qtx/commands/action_registry.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QtEndian>

namespace {

void WarnStateOnce()
{
    // The flag is shared by reading and writing and by all parameters, so the log gets one line
    // per run, not one per parameter.
    static bool warned = false;
    if (!warned) {
        warned = true;
        qWarning("a controllable parameter without a state of its own was asked to store or read it");
    }
}

} // namespace

TControllableParameter::~TControllableParameter() = default;

bool TControllableParameter::obj_isEqual(const TListElement& other, TCompareMode) const
{
    // The cast is unchecked: lists and hash tables that compare through this method may hold only
    // controllable parameters.
    const auto& parameter = static_cast<const TControllableParameter&>(other);
    return index == parameter.index && key == parameter.key;
}

int TControllableParameter::obj_getHashedValue() const
{
    // Uses the same two fields as obj_isEqual, as hashing needs: equal parameters must get equal
    // hashes. A change of key or index while the parameter is in a hash table would make it
    // unfindable there.
    return int(qHash(key, uint(index)));
}

void TControllableParameter::ApplyControllerValue(int, double) {}

void TControllableParameter::SetValue(double) {}

double TControllableParameter::GetValue() const
{
    return -1.0;
}

bool TControllableParameter::IsAvailable() const
{
    return (flags & ModalAllowed) != 0 || !QApplication::activeModalWidget();
}

QByteArray TControllableParameter::GetId() const
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(key.c_str(), key.GetLength());
    char bytes[4];
    // The fixed byte order makes the digest the same on every platform; index 1 adds the bytes 01
    // 00 00 00.
    qToLittleEndian<qint32>(index, bytes);
    hash.addData(bytes, 4);
    return hash.result();
}

void TControllableParameter::WriteState(TTaggedOutputStream&, const char*) const
{
    WarnStateOnce();
}

bool TControllableParameter::ReadState(TTaggedInputStream&, const char*)
{
    WarnStateOnce();
    return false;
}

namespace {

constexpr int kSwitch = 2;

} // namespace

// The context belongs to the parameter's key but not to the command's: "Global" and
// "TogglePlayback" give the key "GlobalTogglePlayback" and the command "ActTogglePlayback". The
// descriptor is kept by address, so the table row must outlive the parameter.
TControllableAction::TControllableAction(const TControllableParameterDescriptor& source)
{
    key = TAString(source.context ? source.context : "") + TAString(source.keyName ? source.keyName : "");
    index = source.index;
    type = source.type;
    kind = source.kind;
    flags = source.flags;
    descriptor = &source;
    commandKey = TActionKey("Act") + TActionKey(source.keyName ? source.keyName : "");
}

void TControllableAction::ApplyControllerValue(int, double value)
{
    // Only the sign of the step counts: 3 ticks become 1.0, while 0 or -2 become 0.0.
    SetValue(value > 0 ? 1.0 : 0.0);
}

void TControllableAction::SetValue(double value)
{
    QWidget* main = nullptr;
    if (TGuiApplication* application = TGuiApplication::GetInstance())
        main = application->GetMainWindow();
    if (kind == kSwitch) {
        // A switch leaves a command that is already in the wanted state alone.
        const TAction* action = TActionRegistry::FindActionInWindow(commandKey, main, nullptr);
        // A command that is not found or not checkable passes this test and is run below.
        if (action && action->isCheckable() && action->isChecked() == (value != 0))
            return;
    }
    TActionRegistry::ExecuteInWindow(commandKey, main);
}

double TControllableAction::GetValue() const
{
    // With this flag the application answers alone, and the action's checked state is not
    // consulted.
    if (flags & ProviderValue) {
        TGuiApplication* application = TGuiApplication::GetInstance();
        return application ? application->GetParameter(*this) : -1.0;
    }
    const TAction* action = TActionRegistry::FindActionInWindow(commandKey, nullptr, nullptr);
    if (action && action->Descriptor() && (action->Descriptor()->flags & EActionFlag::Checkable))
        return action->isChecked() ? 1.0 : 0.0;
    return -1.0;
}

void TAbstractPolymorhControllableParameter::ApplyControllerValue(int mode, double value)
{
    // The target is resolved anew for each value, so successive values may reach different
    // targets; without one the value is dropped.
    if (ResolveTarget() && m_target)
        m_target->ApplyControllerValue(mode, value);
}

void TAbstractPolymorhControllableParameter::SetValue(double value)
{
    if (ResolveTarget() && m_target)
        m_target->SetValue(value);
}

TControllableParameterRef::TControllableParameterRef(const TControllableParameter& parameter)
    : key(parameter.key), index(parameter.index)
{
    // Without a descriptor the two parts stay empty, while key and index are still set.
    if (parameter.descriptor) {
        context = TAString(parameter.descriptor->context ? parameter.descriptor->context : "");
        keyName = TAString(parameter.descriptor->keyName ? parameter.descriptor->keyName : "");
    }
}

TControllableParameterRef::TControllableParameterRef(const char* context, const char* keyName, int index)
    : context(context ? context : ""), keyName(keyName ? keyName : ""), index(index)
{
    // The arguments hide the members of the same names; without "this" the line would add two
    // character pointers, which does not compile.
    key = this->context + this->keyName;
}

void TControllableParameterRef::Write(TTaggedOutputStream& stream, const char* name, int chunkIndex) const
{
    // The named local lives to the end of the method and so spans the three fields. The key is not
    // written, because Read joins it again from its parts.
    const auto chunk = stream.Chunk(name, chunkIndex);
    stream.Field(context, "Context");
    stream.Field(keyName, "KeyName");
    stream.Field(qint32(index), "Index");
}

bool TControllableParameterRef::Read(TTaggedInputStream& stream, const char* name, int chunkIndex)
{
    const auto chunk = stream.Chunk(name, chunkIndex);
    if (!chunk)
        return false;
    context = stream.ReadString("", "Context");
    keyName = stream.ReadString("", "KeyName");
    index = stream.ReadInt32(0, "Index");
    key = context + keyName;
    return true;
}
