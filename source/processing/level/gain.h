#pragma once

#include "qtx/presets/preset_of.h"

#include <QString>

#include <cstdint>

struct TProcessInput;
struct TProcessBlock;
struct TWaveCopyRange;
enum class EBlockCall : int32_t;
class QWidget;
class TWave;

/// The settings of the gain process, kept as presets of "Presets/Gain".
class TGainConfig : public TPresetOf<TGainConfig> {
public:
    TGainConfig() : TPresetOf("Gain", "Presets/Gain") {}

    template <class Stream, class Self>
    static void Fields(Stream& stream, Self& self)
    {
        stream.Field(self.gain, "gai");
    }
    auto Values() const { return std::tie(gain); }

    float gain = 1.0f; ///< The linear amplitude factor; 0 turns the range into silence.
};

/// The floor of the level display.
inline constexpr double kGainFloorDb = -144.0;

/// 1.0 gives 0 dB, a factor below 1e-50 the floor; otherwise 20·log10, raised to the floor.
double GainFactorToDb(double factor);
/// 0 dB gives 1.0 and the floor or less silence; otherwise 10^(dB/20) in single precision.
float GainDbToFactor(double db);

/// The block function of the gain: every sample times the float factor that the context points to.
int32_t GainBlock(void* context, const TProcessInput& input, TProcessBlock& output, EBlockCall call);

/// Multiplies the range of the wave by the factor, inside the caller's transaction. Only the channels of the mask
/// change; with channel mode 1 on a stereo pair a single selected channel scales the side or the mid signal. Throws
/// TException when the audio cannot be read or written; the wave is then unchanged.
void GainWaveRange(QWidget* parent, TWave& wave, int channelMode, float factor, const TWaveCopyRange& range);

/// Applies the factor to the wave's range to process as one undoable step "Level Changed"; nothing while the wave
/// is busy. Throws what GainWaveRange throws.
void ApplyGainToWave(QWidget* parent, TWave& wave, int channelMode, double factor);

/// The explicit entry: loads the preset file and applies its factor to the wave; a preset that cannot be read
/// changes nothing. Errors are shown.
void ApplyGainPreset(QWidget* parent, TWave* wave, const QString& presetPath, int channelMode);

/// Shows the highest channel peak of the wave's range to process in a message. `kind` is an EPeakKind.
void ShowPeakLevel(QWidget* parent, TWave& wave, int kind, int channelMode);

/// A level in decibels with up to three decimals and the unit " dB"; minus infinity at or below 2^-23.
QString AudioLevelToString(double linear);
