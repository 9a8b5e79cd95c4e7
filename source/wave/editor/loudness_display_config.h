#pragma once

#include "base/settings/auto_setting.h"
#include "qtx/presets/preset_of.h"

#include <QColor>

#include <cstdint>

/// How the loudness display draws an audio file: which curves, in which colours and thickness, the range bands of
/// the momentary and short-term curves, three axes at LUFS levels and the background. A named preset of
/// "Presets/LoudnessDisplay"; every wave view owns one and keeps it in its memento. A plain value; main thread.
class TLoudnessDisplayConfig : public TCopyablePreset<TLoudnessDisplayConfig> {
public:
    /// Mode 2 starts from the user's default preset when there is one, and then sets *result to 2; otherwise the
    /// built-in values and 0.
    explicit TLoudnessDisplayConfig(int mode = 0, int* result = nullptr);
    TLoudnessDisplayConfig(const TLoudnessDisplayConfig&) = default;
    TLoudnessDisplayConfig& operator=(const TLoudnessDisplayConfig&) = default;

    bool operator==(const TLoudnessDisplayConfig& other) const;

    int ap_compare(const TAbstractPreset& other, int flags = 0) const override;
    std::unique_ptr<TAbstractPreset> ap_createDefault(int reserved = 0, int* status = nullptr) const override;
    bool ap_resetToDefault(int context = 0, int reserved = 0) override;
    void ap_writeContents(TTaggedOutputStream& out, int flags, const char* tag, int index = 0) const override;
    bool ap_readContents(TTaggedInputStream& in, int flags, const char* tag, int index = 0) override;

    /// Forgets the shared record of the user's default preset; at quit.
    static void ReleaseSharedDefault();

    QColor colorM{255, 140, 0};
    QColor colorS{0, 255, 0};
    QColor colorI{0, 0, 255};
    QColor colorR{224, 23, 151};
    QColor colorTP{254, 209, 224};
    bool loudnessM = true;
    bool loudnessS = true;
    bool loudnessI = true;
    bool loudnessR = true;
    bool truePeak = true;
    bool curveSmoothing = true;
    bool showMomentaryRange = false;
    bool showShortTermRange = true;
    bool showTruePeakHotPointsOnly = true;
    bool refAxis = true;
    bool upperAxis = true;
    bool lowerAxis = true;
    int32_t thicknessM = 0; ///< 0 automatic, 1 thin, 2 average, 3 thick.
    int32_t thicknessS = 0;
    int32_t thicknessI = 3;
    int32_t thicknessR = 0;
    int32_t thicknessTP = 1;
    QColor colorBack{0, 0, 0};
    QColor colorSelection{105, 105, 105};
    QColor refAxisColor{67, 67, 67};
    QColor upperAxisColor{47, 79, 79};
    QColor lowerAxisColor{47, 79, 79};
    int32_t refAxisLevel = -23; ///< LUFS
    int32_t upperAxisLevel = -17;
    int32_t lowerAxisLevel = -29;
    int32_t momentaryRangeTransp = 3; ///< 0 the colour's own alpha; 1 to 4 ever more transparent.
    int32_t shortTermRangeTransp = 3;
    int32_t shortTermInertia = 10; ///< Seconds.
    int32_t momentaryInertia = 3;
};

/// Releases the shared default record when the settings are saved at quit; stores nothing.
class TAutoSetting_LoudnessDisplayConfig : public TAutoSetting {
public:
    TAutoSetting_LoudnessDisplayConfig();

private:
    void FreeDeinit() override;
};
