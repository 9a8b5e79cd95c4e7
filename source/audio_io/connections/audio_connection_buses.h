#pragma once

#include "audio_io/connections/channel_port_map.h"

#include <QString>

class TTaggedInputStream;
class TTaggedOutputStream;

/// Where a playback bus is offered; the values are stored. Main to Main4 are the four speaker sets.
enum class EPlaybackBusCategory : int {
    Unused = -3,
    BeforeArc = -2,
    ReferenceTrack = -1,
    Main = 0,
    Main2 = 1,
    Main3 = 2,
    Main4 = 3,
};

/// The bus token of the main playback bus.
constexpr qint64 MainPlaybackBusToken = 1;
/// Never the key of a bus: in choice lists it stands for the master section's playback processing.
constexpr qint64 MasterSectionPlaybackToken = 100;
/// The bus token of the main recording bus.
constexpr qint64 MainRecordingBusToken = 1000;

/// The log text of a category: "Main", "Main 2", ..., "???" for a value without a name.
const char* PlaybackBusCategoryLogText(EPlaybackBusCategory category);

// The three kinds of bus: plain values. `token` is the key under which the configuration lists the bus; it is stored
// with the list, not with the record. Read() returns false, leaving the record as it was, when the chunk is missing;
// the index is the bus's place in the stored list and numbers a default name. Dump() logs the record on
// "Log.AudioConnections" at the info level.

/// Sends an output of the program to device output ports.
struct TPlaybackBus {
    qint64 token = 0;
    TChannelPortMap channels;
    QString name;
    EPlaybackBusCategory category = EPlaybackBusCategory::Main;
    EChannelLayout layout = EChannelLayout::Stereo;

    void Write(TTaggedOutputStream& out, const char* tag, int index) const;
    bool Read(TTaggedInputStream& in, const char* tag, int index);
    void Dump() const;
};

/// Takes a recording from device input ports.
struct TRecordingBus {
    qint64 token = 0;
    TChannelPortMap channels;
    QString name;
    EChannelLayout layout = EChannelLayout::Stereo;

    void Write(TTaggedOutputStream& out, const char* tag, int index) const;
    bool Read(TTaggedInputStream& in, const char* tag, int index);
    void Dump() const;
};

/// An outboard effect: sent through device output ports, returned through input ports. Both maps lie on the speakers
/// of Stereo.
struct TExternalFxBus {
    qint64 token = 0;
    TChannelPortMap sends;
    TChannelPortMap returns;
    QString name;
    /// The picture of the outboard device, in the images folder beside the configuration's preset file.
    QString pictureName;
    qint32 latency = 0;

    void Write(TTaggedOutputStream& out, const char* tag, int index) const;
    bool Read(TTaggedInputStream& in, const char* tag, int index);
    void Dump() const;
};
