#pragma once

#include "base/settings/auto_setting.h"

/// Loads the audio-file preferences at start-up and saves them at quit.
class TAutoSetting_WavePref final : public TAutoSetting {
public:
    TAutoSetting_WavePref();

    void ReadFromStream(TTaggedInputStream& stream) override;
    void WriteToStream(TTaggedOutputStream& stream) override;
};
