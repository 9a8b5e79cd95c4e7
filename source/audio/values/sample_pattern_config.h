#pragma once

#include "audio/values/sample_pattern.h"
#include "qtx/presets/preset_of.h"

/// The audio properties of a new or changed document as a named preset of "Presets/Audio Properties". Two configs
/// with the same format, channels and rate are the same preset whatever their sample size says. A plain value.
class TSamplePatternConfig : public TCopyablePreset<TSamplePatternConfig> {
public:
    TSamplePatternConfig();

    int ap_compare(const TAbstractPreset& other, int flags = 0) const override;
    void ap_writeContents(TTaggedOutputStream& out, int flags, const char* tag, int index = 0) const override;
    bool ap_readContents(TTaggedInputStream& in, int flags, const char* tag, int index = 0) override;

    TSamplePattern pattern = kDefaultSamplePattern;
};
