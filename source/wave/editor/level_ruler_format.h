#pragma once

#include "base/settings/auto_setting.h"

/// The default units of the level rulers of new main views and overviews (setting "LevelRulerFormat"). Main thread.
class TAutoSetting_LevelRulerFormat : public TAutoSetting {
public:
    TAutoSetting_LevelRulerFormat();

    /// View 0 is the main view, 1 the overview.
    static int DefaultUnit(int view);
    /// Only the units 0 to 4 are stored.
    static void SetDefaultUnit(int view, int unit);
};
