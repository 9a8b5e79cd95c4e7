#pragma once

#include "base/file_names/file_name.h"
#include "qtx/presets/preset_of.h"

#include <cstdint>
#include <type_traits>

class QString;
class QWidget;
class TWave;
struct TWaveCopyRange;

/// What the silence is made of.
enum ESilenceType : int32_t { k_trueSilence = 0, k_ambienceFile = 1 };
/// Where the silence goes.
enum ESilenceDestination : int32_t { k_replaceSelection = 0, k_insertAtCursor = 1, k_untilCursor = 2 };

/// The settings of the silence process, kept as presets of "Presets/Silence".
class TSilenceConfig : public TPresetOf<TSilenceConfig> {
public:
    TSilenceConfig() : TPresetOf("Silence", "Presets/Silence") {}

    template <class Stream, class Self>
    static void Fields(Stream& stream, Self& self)
    {
        stream.Field(self.silenceLength, "fra");
        stream.Field(self.asSelection, "sel");
        stream.Field(self.canFade, "cfa");
        stream.Field(self.fadeTime, "fad");
        stream.Field(self.silenceType, "typ");
        // The path is plain wide text, without the portable forms of stored file names.
        if constexpr (std::is_const_v<Self>) {
            stream.Field(static_cast<const TWString&>(self.noiseFileName), "fil");
        } else {
            TWString path = self.noiseFileName;
            stream.Field(path, "fil");
            self.noiseFileName = TFileName(path);
        }
        stream.Field(self.gain, "gai");
        stream.Field(self.destination, "emo");
    }
    auto Values() const
    {
        return std::tie(silenceLength, asSelection, canFade, fadeTime, silenceType, noiseFileName, gain, destination);
    }

    int64_t silenceLength = 44100; ///< In frames, unless the length is the selection's.
    bool asSelection = false;
    bool canFade = true;
    int32_t fadeTime = 10; ///< Milliseconds of crossfade at each edge.
    int32_t silenceType = k_trueSilence;
    TFileName noiseFileName; ///< The ambience sound, looped.
    float gain = 1.0f;       ///< Linear factor of the ambience sound.
    int32_t destination = k_replaceSelection;
};

/// Loads the preset file and runs ApplySilence with it; a preset that cannot be read runs nothing. `wave` may be null.
void ApplySilencePreset(QWidget* parent, TWave* wave, const QString& presetFile, bool quiet, int channelEditMode);

/// Resolves the range from the wave's selection and cursor and puts the silence there as one undoable step "Audio
/// Silenced". With `quiet` a missing selection is not reported. Main thread.
void ApplySilence(QWidget* parent, TWave* wave, const TSilenceConfig& config, bool quiet, int channelEditMode);

/// Puts the silence of the config on frames start..end of the range's channels, for the destination. Opens no undo
/// step: the caller holds a transaction on the wave. False, after any message, when it refused or failed; the wave is
/// then as it was. Main thread.
bool InsertSilence(QWidget* parent, TWave& wave, const TSilenceConfig& config, int destination, int channelEditMode,
                   const TWaveCopyRange& range);
