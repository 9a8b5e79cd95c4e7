#pragma once

#include "audio/variables/text_variable.h"
#include "qtx/presets/preset_of.h"

#include <memory>
#include <vector>

/// A named set of user variables, stored as a preset of its own kind. The variables dialog keeps one as the mirror of
/// its table of custom variables. Main thread.
class TTextVariableConfig : public TCopyablePreset<TTextVariableConfig> {
public:
    TTextVariableConfig();
    TTextVariableConfig(const TTextVariableConfig& other);
    TTextVariableConfig& operator=(const TTextVariableConfig& other);

    /// 0 when both hold equal variables in the same order, else 1.
    int ap_compare(const TAbstractPreset& other, int flags = 0) const override;
    /// Without variables.
    bool ap_resetToDefault(int context = 0, int reserved = 0) override;
    void ap_writeContents(TTaggedOutputStream& out, int flags, const char* tag, int index = 0) const override;
    bool ap_readContents(TTaggedInputStream& in, int flags, const char* tag, int index = 0) override;

    std::vector<std::unique_ptr<TTextVariable>> variables;
};
