#pragma once

#include "base/settings/auto_setting.h"
#include "qtx/presets/preset_of.h"

#include <QGradientStops>

#include <cstdint>

/// The frequency axis of the spectral displays, with its stored values.
enum class EFrequencyScale : int32_t { Linear = 0, Logarithmic = 1, Bark = 2, Mel = 3, Erb = 4 };

/// How the spectrogram and wavelet displays analyse and draw: FFT size and window, constant-Q bands per octave,
/// frequency scale, magnitude range, colour scheme and the opacity of the spectral selection. A named preset of
/// "Presets/SpectrogramDisplayConfig"; every wave view owns one and keeps it in its memento. Main thread.
class TSpectrumDisplayConfig : public TCopyablePreset<TSpectrumDisplayConfig> {
public:
    /// Kind 2 starts from the user's default preset when there is one, and then sets *result to 2; otherwise the
    /// built-in values and 0.
    explicit TSpectrumDisplayConfig(int kind = 0, int* result = nullptr);
    TSpectrumDisplayConfig(const TSpectrumDisplayConfig&) = default;
    TSpectrumDisplayConfig& operator=(const TSpectrumDisplayConfig&) = default;

    bool IsDifferent(const TSpectrumDisplayConfig& other) const;
    /// 4 when the analysis differs (the spectrum must be rebuilt), 2 when only the drawing does, else 0.
    static int GetChangeLevel(const TSpectrumDisplayConfig& first, const TSpectrumDisplayConfig& second);

    int ap_compare(const TAbstractPreset& other, int flags = 0) const override;
    std::unique_ptr<TAbstractPreset> ap_createDefault(int reserved = 0, int* status = nullptr) const override;
    bool ap_resetToDefault(int context = 0, int reserved = 0) override;
    void ap_writeContents(TTaggedOutputStream& out, int flags, const char* tag, int index = 0) const override;
    bool ap_readContents(TTaggedInputStream& in, int flags, const char* tag, int index = 0) override;

    int32_t fftSize = 2048;
    int32_t cqtBandsPerOctave = 60;
    int32_t fftWindow = 3; ///< The Hann window.
    EFrequencyScale frequencyScale = EFrequencyScale::Mel;
    int32_t minDb = -73;
    int32_t maxDb = -12;
    double selectionOpacity = 0.21;
    QGradientStops colorPoints; ///< From the highest level down.
};

/// White, two blues and black: the built-in colour scheme.
QGradientStops MakeDefaultColorPoints();

/// The user's stored default preset; null until a record of kind 2 is first made, and again after quit.
extern TSpectrumDisplayConfig* gSpectrumDisplayDefault;

/// Deletes the shared default record when the settings are saved at quit; stores nothing.
class TAutoSetting_SpectrumDisplay : public TAutoSetting {
public:
    TAutoSetting_SpectrumDisplay();

private:
    void FreeDeinit() override;
};
