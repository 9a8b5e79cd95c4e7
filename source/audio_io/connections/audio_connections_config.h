#pragma once

#include "audio_io/connections/channel_port_map.h"

#include <QString>
#include <QVector>

struct TSamplePattern;

/// The categories of playback buses; the values are stored.
enum class EPlaybackBusCategory : int { BeforeArc = -2, ReferenceTrack = -1, Main = 0, Other = 1 };

/// The bus token of the main playback bus.
constexpr qint64 MainPlaybackBusToken = 1;

/// A playback bus: the channels of its layout on device output ports.
struct TPlaybackBus {
    qint64 token = 0;
    EPlaybackBusCategory category = EPlaybackBusCategory::Main;
    QString name;
    TChannelPortMap channels;
};

/// An outboard effect reached through device ports.
struct TExternalFxBus {
    qint64 token = 0;
    QString name;
    TChannelPortMap sends;
    TChannelPortMap returns;
};

/// The buses through which playback reaches the device. Until the connections can be edited, the main bus puts the
/// stereo channels, and the channel of a mono file, on the first two output ports. Main thread; the device layer
/// copies what it needs before streaming starts.
class TAudioConnectionsConfig {
public:
    TAudioConnectionsConfig();

    /// The configuration in use.
    static TAudioConnectionsConfig& Current();

    QVector<TPlaybackBus> playbackBuses;
    QVector<TExternalFxBus> externalFxBuses;

    /// The bus of the token, or null.
    const TPlaybackBus* FindPlaybackBus(qint64 token) const;
    /// Whether the playback connection can carry a stream of the pattern: its main bus has a port for at least one
    /// of the stream's speakers.
    bool PreparePlaybackConnection(const TSamplePattern& pattern) const;
};
