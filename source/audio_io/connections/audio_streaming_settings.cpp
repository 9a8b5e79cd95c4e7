/*
 * Holds the audio connections configuration and the master section's streaming values for the
 * process, and derives the main bus's port routing from them. Loading settings replaces the
 * configuration and the values; saving destroys the configuration before it writes the values.
 * TAudioConnectionsConfig::Current hands out the same object, made with defaults when none exists.
 */
#include "audio_io/connections/audio_streaming_settings.h"

#include "audio_io/connections/audio_connections_config.h"

#include <algorithm>

namespace {

std::unique_ptr<TAudioConnectionsConfig> gConfig;

TAutoSetting_AudioStreamingSettings gAudioStreamingSettings;

} // namespace

std::atomic<bool> TAutoSetting_AudioStreamingSettings::masterSectionPlays = true;
int TAutoSetting_AudioStreamingSettings::selectedSpeakerSet = 0;
std::array<double, 4> TAutoSetting_AudioStreamingSettings::speakerSetLevels = {1.0, 1.0, 1.0, 1.0};

// The binary search relies on pairs being sorted by from-port, and inserting at the place it finds
// keeps them so. With the pairs 0 to 4 and 2 to 6, storing 1 to 5 lands between them, while
// storing 2 to 7 only replaces the 6.
void TSpeakerRouting::Store(qint16 from, qint16 to)
{
    auto place = std::lower_bound(pairs.begin(), pairs.end(), from,
                                  [](const TPortPair& pair, qint16 port) { return pair.from < port; });
    if (place != pairs.end() && place->from == from)
        place->to = to;
    else
        pairs.insert(place, {from, to});
}

TAutoSetting_AudioStreamingSettings::TAutoSetting_AudioStreamingSettings()
    : TAutoSetting(200, "AudioStreamingSettings", ESettingKind::Chunk)
{
}

TAutoSetting_AudioStreamingSettings::~TAutoSetting_AudioStreamingSettings() = default;

TAudioConnectionsConfig* TAutoSetting_AudioStreamingSettings::Config()
{
    return gConfig.get();
}

// The reference ends with the configuration, so it must not be kept across a settings load or
// save.
TAudioConnectionsConfig& TAutoSetting_AudioStreamingSettings::EnsureConfig()
{
    if (!gConfig)
        gConfig = std::make_unique<TAudioConnectionsConfig>();
    return *gConfig;
}

TAudioConnectionsConfig& TAudioConnectionsConfig::Current()
{
    return TAutoSetting_AudioStreamingSettings::EnsureConfig();
}

void TAutoSetting_AudioStreamingSettings::ReadFromStream(TTaggedInputStream& in)
{
    gConfig = std::make_unique<TAudioConnectionsConfig>();
    gConfig->LoadLast(false, {});
    masterSectionPlays = in.ReadBool(true, "MSPlay");
    // Each start begins on the first speaker set, whatever was selected when the program quit.
    selectedSpeakerSet = 0;
    // Zero stands for a level that was not read: without the chunk all four sets end at 1.0, and
    // stored levels of 0.5 and 0.0 load as 0.5 and 1.0.
    speakerSetLevels = {0.0, 0.0, 0.0, 0.0};
    if (const auto chunk = in.Chunk("spg"))
        for (int i = 0; i < 4; ++i)
            speakerSetLevels[size_t(i)] = in.ReadDouble(0.0, "itm", i);
    // A set is never loaded silent.
    for (double& level : speakerSetLevels)
        if (level == 0.0)
            level = 1.0;
}

void TAutoSetting_AudioStreamingSettings::WriteToStream(TTaggedOutputStream& out)
{
    gConfig.reset();
    out.WriteBool(masterSectionPlays, "MSPlay");
    out.WriteInt32(selectedSpeakerSet, "isp");
    const auto chunk = out.Chunk("spg");
    for (int i = 0; i < 4; ++i)
        out.WriteDouble(speakerSetLevels[size_t(i)], "itm", i);
}

TRef<TSpeakerRouting> TAutoSetting_AudioStreamingSettings::BuildSpeakerRouting()
{
    TRef<TSpeakerRouting> routing = MakeRef<TSpeakerRouting>();
    const TAudioConnectionsConfig& config = TAudioConnectionsConfig::Current();
    const int set = std::clamp(selectedSpeakerSet, 0, 3);
    routing->level = speakerSetLevels[size_t(set)];
    const TPlaybackBus* main = config.FindPlaybackBus(MainPlaybackBusToken);
    if (!main)
        return routing;
    const TPlaybackBus speakers = config.GetMainCategoryBus(EPlaybackBusCategory(set));
    for (const TChannelPortMap::TEntry& entry : main->channels) {
        if (entry.port < 0)
            continue;
        if (set == 0) {
            routing->Store(entry.port, entry.port);
            routing->identity = true;
            continue;
        }
        routing->identity = false;
        // Ports are matched through their channel: one on port 0 of the main bus and port 4 of the
        // set's bus gives the pair 0 to 4. A channel without a port in the set gets no pair.
        const qint16 to = speakers.channels.PortOf(entry.channel);
        if (to >= 0)
            routing->Store(entry.port, to);
    }
    return routing;
}
