#pragma once

#include "base/core/ref_counted.h"
#include "base/settings/auto_setting.h"

#include <QVarLengthArray>

#include <array>
#include <atomic>
#include <memory>

class TAudioConnectionsConfig;

/// The routing of the main playback bus to the selected speaker set: pairs of device output ports, sorted by the
/// port they come from, each from-port once. Shared by reference count; read-only once built.
struct TSpeakerRouting : TRefCounted<> {
    struct TPortPair {
        qint16 from = 0;
        qint16 to = 0;
    };

    QVarLengthArray<TPortPair, 64> pairs;
    double level = 1.0;
    /// True while every port plays on itself.
    bool identity = true;

    /// Adds the pair at its sorted place, or replaces the to-port of its from-port.
    void Store(qint16 from, qint16 to);
};

/// The setting that owns the current audio connections configuration (loaded at start-up from the last-used preset of
/// "Presets/Audio Connections", destroyed at quit) and keeps the master section's streaming values: its playback
/// switch, the selected speaker set and the level of each of the four sets. Main thread.
class TAutoSetting_AudioStreamingSettings : public TAutoSetting {
public:
    TAutoSetting_AudioStreamingSettings();
    ~TAutoSetting_AudioStreamingSettings() override;

    /// The configuration in force; null before the load and after the save.
    static TAudioConnectionsConfig* Config();
    /// Makes a configuration with its defaults the current one, for a run that loads no settings.
    static TAudioConnectionsConfig& EnsureConfig();

    /// The master section's playback switch.
    static std::atomic<bool> masterSectionPlays;
    /// 0 to 3: the speaker set that the main playback bus plays on.
    static int selectedSpeakerSet;
    /// Linear levels of the speaker sets.
    static std::array<double, 4> speakerSetLevels;

    /// The routing of the main playback bus to the selected set, at its level.
    static TRef<TSpeakerRouting> BuildSpeakerRouting();

protected:
    void ReadFromStream(TTaggedInputStream& in) override;
    void WriteToStream(TTaggedOutputStream& out) override;
};
