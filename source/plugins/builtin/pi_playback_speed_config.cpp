/*
 * Keeps ten playback-speed records in one process-wide store and copies them field by field under
 * a shared mutex. The store's constructor creates default records, then Load turns the untouched
 * ones among the first four into factory presets. Playback code picks a record by selection number
 * and gets its own copy, which later edits do not reach.
 */
#include "plugins/builtin/pi_playback_speed_config.h"

QMutex& PlaybackSpeedMutex()
{
    static QMutex mutex;
    return mutex;
}

TPlaybackSpeedConfig::TPlaybackSpeedConfig() : TPresetOf("PlaybackSpeedConfig", "Presets/Playback Speed") {}

TPlaybackSpeedConfig::TPlaybackSpeedConfig(const TPlaybackSpeedConfig& other) : TPresetOf(other)
{
    const QMutexLocker lock(&PlaybackSpeedMutex());
    TAbstractPreset::operator=(other);
    CopyFields(other);
}

TPlaybackSpeedConfig& TPlaybackSpeedConfig::operator=(const TPlaybackSpeedConfig& other)
{
    if (this != &other) {
        const QMutexLocker lock(&PlaybackSpeedMutex());
        TAbstractPreset::operator=(other);
        CopyFields(other);
    }
    return *this;
}

// The caller holds PlaybackSpeedMutex, which is not recursive, so nothing here may lock it. A new
// field must be added here as well as to Fields and Values.
void TPlaybackSpeedConfig::CopyFields(const TPlaybackSpeedConfig& other)
{
    doTimeStretch = other.doTimeStretch;
    speedFactor = other.speedFactor;
    algorithm = other.algorithm;
    keepConstantPitch = other.keepConstantPitch;
    skipMode = other.skipMode;
    levelTimeMs = other.levelTimeMs;
    levelThreshold = other.levelThreshold;
    name = other.name;
}

TAutoSetting_PlaybackSpeed& TAutoSetting_PlaybackSpeed::Instance()
{
    static TAutoSetting_PlaybackSpeed store;
    return store;
}

TAutoSetting_PlaybackSpeed::TAutoSetting_PlaybackSpeed()
{
    for (auto& entry : m_entries)
        entry = std::make_unique<TPlaybackSpeedConfig>();
    Load();
}

TPlaybackSpeedConfig TAutoSetting_PlaybackSpeed::CopyForSelection(int selection) const
{
    // Selection 3 yields entry 2; selection 0 yields a default record, which plays at speed 1.0.
    if (selection < 1 || selection > kCount)
        return {};
    return *m_entries[size_t(selection - 1)];
}

void TAutoSetting_PlaybackSpeed::ApplyFactoryPreset(int index, TPlaybackSpeedConfig& config)
{
    static const char* const kNames[] = {"Speed-Up 1.5", "Speech Speed-Up 1.5", "Skip Silences",
                                         "Speed-Up 1.5 + Skip Silences"};
    if (index < 0 || index > 3)
        return;
    const QMutexLocker lock(&PlaybackSpeedMutex());
    config.name = QString::fromLatin1(kNames[index]);
    config.doTimeStretch = true;
    // Index 2 only skips silences, so its speed stays 1.0.
    config.speedFactor = index == 2 ? 1.0 : 1.5;
    config.algorithm = 0;
    config.keepConstantPitch = true;
    config.skipMode = index >= 2;
    config.levelTimeMs = 20;
    config.levelThreshold = index >= 2 ? 0.1f : TPlaybackSpeedConfig::kDefaultThreshold;
}

void TAutoSetting_PlaybackSpeed::Load()
{
    // TODO(audio_io): read entry i from "Preset-i.dat" in the presets' folder, register the store as the auto setting
    // "PlaybackSpeed" and write the files when the editor commits.
    const TPlaybackSpeedConfig defaults;
    // Fresh records equal the defaults, so the first load fills all four; a later call leaves
    // changed ones alone.
    for (int i = 0; i < 4; ++i)
        if (m_entries[size_t(i)]->ap_compare(defaults) == TAbstractPreset::kSame)
            ApplyFactoryPreset(i, *m_entries[size_t(i)]);
}
