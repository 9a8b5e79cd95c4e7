#include "audio_io/connections/audio_connections_config.h"

#include "audio/values/sample_pattern.h"

TAudioConnectionsConfig::TAudioConnectionsConfig()
{
    // TODO(audio_io): read the buses from the stored audio connections once they can be edited.
    TPlaybackBus main;
    main.token = MainPlaybackBusToken;
    main.category = EPlaybackBusCategory::Main;
    main.name = QStringLiteral("Main");
    main.channels.Assign(ESpeaker::L, 0);
    main.channels.Assign(ESpeaker::R, 1);
    playbackBuses.append(main);
}

TAudioConnectionsConfig& TAudioConnectionsConfig::Current()
{
    static TAudioConnectionsConfig config;
    return config;
}

const TPlaybackBus* TAudioConnectionsConfig::FindPlaybackBus(qint64 token) const
{
    for (const TPlaybackBus& bus : playbackBuses)
        if (bus.token == token)
            return &bus;
    return nullptr;
}

bool TAudioConnectionsConfig::PreparePlaybackConnection(const TSamplePattern& pattern) const
{
    const TPlaybackBus* main = FindPlaybackBus(MainPlaybackBusToken);
    if (!main)
        return false;
    for (ESpeaker speaker : pattern.channels.GetSpeakerMap())
        if (main->channels.PortOf(speaker) >= 0)
            return true;
    return false;
}
