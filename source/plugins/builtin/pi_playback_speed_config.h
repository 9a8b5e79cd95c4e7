#pragma once

#include "qtx/presets/preset_of.h"

#include <QMutex>
#include <QString>

#include <array>
#include <memory>
#include <tuple>

/// Guards every copy between two playback-speed records, since the presets are edited on the main thread while the
/// playback queue copies them at prepare.
QMutex& PlaybackSpeedMutex();

/// One playback-speed preset: the speed change of the time-stretch element and the low-level skipping of the
/// skipper. Copies between two records hold PlaybackSpeedMutex.
class TPlaybackSpeedConfig : public TPresetOf<TPlaybackSpeedConfig> {
public:
    TPlaybackSpeedConfig();
    TPlaybackSpeedConfig(const TPlaybackSpeedConfig& other);
    TPlaybackSpeedConfig& operator=(const TPlaybackSpeedConfig& other);

    /// The float nearest -24 dB.
    static constexpr float kDefaultThreshold = 0.063095734f;

    static void Fields(auto& stream, auto& self)
    {
        stream.Field(self.doTimeStretch, "dts");
        stream.Field(self.speedFactor, "sco");
        stream.Field(self.keepConstantPitch, "kcp");
        stream.Field(self.skipMode, "skm");
        stream.Field(self.levelTimeMs, "rms");
        stream.Field(self.levelThreshold, "lev");
        stream.Field(self.algorithm, "alg");
        stream.Field(self.name, "qna");
    }
    /// Floating values compare exactly, so a NaN never equals anything.
    auto Values() const
    {
        return std::tie(doTimeStretch, speedFactor, keepConstantPitch, skipMode, levelTimeMs, levelThreshold, algorithm,
                        name);
    }

    bool doTimeStretch = true;
    double speedFactor = 1.0;
    qint32 algorithm = 0;
    bool keepConstantPitch = true;
    bool skipMode = false;
    qint32 levelTimeMs = 20;
    float levelThreshold = kDefaultThreshold;
    QString name;

private:
    void CopyFields(const TPlaybackSpeedConfig& other);
};

/// The ten playback-speed presets, entries 0 to 9. A speed selection n of 1 to 10 means entry n - 1; 0 is normal
/// speed. Readers off the main thread take a copy.
class TAutoSetting_PlaybackSpeed {
public:
    static constexpr int kCount = 10;

    static TAutoSetting_PlaybackSpeed& Instance();

    TPlaybackSpeedConfig& Entry(int index) { return *m_entries[size_t(index)]; }
    /// The preset of selection n, copied under the lock; a default record outside 1 to 10.
    TPlaybackSpeedConfig CopyForSelection(int selection) const;
    /// Gives entry i, 0 to 3, the values of its factory preset.
    static void ApplyFactoryPreset(int index, TPlaybackSpeedConfig& config);
    /// Entries 0 to 3 that equal the defaults take their factory presets.
    void Load();

private:
    TAutoSetting_PlaybackSpeed();
    std::array<std::unique_ptr<TPlaybackSpeedConfig>, kCount> m_entries;
};
