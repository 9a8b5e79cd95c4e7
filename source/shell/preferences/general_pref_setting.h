#pragma once

#include "base/settings/auto_setting.h"

/// Loads the general preferences from the chunk "GeneralPref" of the global settings at start-up and saves them
/// at quit. It keeps no values of its own: each one is a process-wide variable of the area that reads it. A key
/// that is missing gives that value's default; some keep the value in use. Main thread.
class TAutoSetting_GeneralPref final : public TAutoSetting {
public:
    TAutoSetting_GeneralPref();
    ~TAutoSetting_GeneralPref() override;

    void ReadFromStream(TTaggedInputStream& stream) override;
    void WriteToStream(TTaggedOutputStream& stream) override;
};

/// The one instance, registered at static initialisation.
TAutoSetting_GeneralPref& GeneralPrefSetting();
