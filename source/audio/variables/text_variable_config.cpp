/*
 * Implements a preset that owns its text variables through unique pointers. Copying clones each
 * variable, so a copy can be changed or destroyed without touching its source, and resetting
 * assigns a freshly built config. Reading follows the same nesting that writing produces: the
 * tagged chunk, the base part, then a "var" chunk with a count and numbered elements.
 */
#include "audio/variables/text_variable_config.h"

TTextVariableConfig::TTextVariableConfig() : TCopyablePreset("TextVariableConfig", "Presets/TextVariables") {}

TTextVariableConfig::TTextVariableConfig(const TTextVariableConfig& other) : TCopyablePreset(other)
{
    for (const auto& variable : other.variables)
        variables.emplace_back(variable->Clone());
}

TTextVariableConfig& TTextVariableConfig::operator=(const TTextVariableConfig& other)
{
    // Without this check, clearing the list below would destroy the variables that are about to be
    // cloned.
    if (this == &other)
        return *this;
    TAbstractPreset::operator=(other);
    variables.clear();
    for (const auto& variable : other.variables)
        variables.emplace_back(variable->Clone());
    return *this;
}

int TTextVariableConfig::ap_compare(const TAbstractPreset& other, int) const
{
    if (&other == this)
        return kSame;
    const auto* theirs = dynamic_cast<const TTextVariableConfig*>(&other);
    if (!theirs)
        return kOtherKind;
    // Equal sizes make the index valid in both lists below, where variables are compared by
    // position.
    if (variables.size() != theirs->variables.size())
        return kDifferent;
    for (size_t i = 0; i < variables.size(); ++i) {
        if (variables[i]->Compare(*theirs->variables[i]) != 0)
            return kDifferent;
    }
    return kSame;
}

bool TTextVariableConfig::ap_resetToDefault(int, int)
{
    *this = TTextVariableConfig();
    return true;
}

void TTextVariableConfig::ap_writeContents(TTaggedOutputStream& out, int flags, const char* tag, int index) const
{
    const auto chunk = out.Chunk(tag, index);
    WriteBase(out, flags);
    const auto list = out.Chunk("var");
    out.WriteInt32(int32_t(variables.size()), "Siz");
    for (size_t i = 0; i < variables.size(); ++i)
        variables[i]->Write(out, "E", int(i));
}

bool TTextVariableConfig::ap_readContents(TTaggedInputStream& in, int flags, const char* tag, int index)
{
    const auto chunk = in.Chunk(tag, index);
    if (!chunk)
        return false;
    ReadBase(in, flags);
    // Cleared before the list is looked for, so a preset stored without one ends up empty instead
    // of keeping its former variables.
    variables.clear();
    if (const auto list = in.Chunk("var")) {
        const int count = in.ReadCount("Siz");
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<TTextVariable> variable(CreateTextVariable());
            // An element that cannot be read is dropped, so the list may end up shorter than the
            // stored count.
            if (variable->Read(in, "E", i))
                variables.push_back(std::move(variable));
        }
    }
    return true;
}
