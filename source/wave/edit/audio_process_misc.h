#pragma once

#include "base/settings/auto_setting.h"

/// The values that the paste-mix command remembers: linear gains of the destination and of the clipboard audio,
/// and whether either is inverted first. Main thread.
struct TPasteMixSettings {
    bool invertClipboard = false;
    bool invertDest = false;
    float mixDestGain = 1.0f;
    float mixClipboardGain = 1.0f;
};

/// Loads and saves the paste-mix values with the general settings (chunk "AudioProcessMisc").
class TAutoSetting_AudioProcessMisc final : public TAutoSetting {
public:
    TAutoSetting_AudioProcessMisc();

    static TPasteMixSettings& Values();

    void ReadFromStream(TTaggedInputStream& stream) override;
    void WriteToStream(TTaggedOutputStream& stream) override;
};
