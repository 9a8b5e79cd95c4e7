#include "qtx/commands/controllable_parameter.h"

#include <QApplication>

namespace {

void WarnStateOnce()
{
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
    const auto& parameter = static_cast<const TControllableParameter&>(other);
    return index == parameter.index && key == parameter.key;
}

int TControllableParameter::obj_getHashedValue() const
{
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
    return (flags & kModalAllowed) != 0 || !QApplication::activeModalWidget();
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
