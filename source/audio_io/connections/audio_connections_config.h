#pragma once

#include "audio_io/connections/audio_connection_buses.h"
#include "qtx/presets/preset_of.h"

#include <QByteArray>
#include <QStringList>
#include <QVector>

#include <set>

struct TChannelConfig;
struct TSamplePattern;

/// A known audio device: its id, its name and the names that it reports for its ports, by port number.
struct TAudioDeviceEntry {
    QByteArray deviceId;
    QString deviceName;
    QStringList inputPortNames;
    QStringList outputPortNames;

    void Write(TTaggedOutputStream& out, const char* tag, int index = 0) const;
    bool Read(TTaggedInputStream& in, const char* tag, int index = 0);
};

/// The process-wide list of known devices, in the order of the device layer. Main thread.
QVector<TAudioDeviceEntry>& AudioDeviceList();
/// The entry of the device id in the list (compared byte by byte), or null.
TAudioDeviceEntry* FindDevicePortNames(const QByteArray& deviceId);

/// How the program uses the audio device: the device it was made for, custom port names, the playback, recording and
/// external-effect buses and the streaming options. A preset ("AudioStreaming" in "Presets/Audio Connections"). The
/// current one belongs to the audio streaming settings; the connections dialog edits it in place and the device layer
/// and the patch bay read it. Main thread; the device layer copies what it needs before streaming starts.
class TAudioConnectionsConfig : public TCopyablePreset<TAudioConnectionsConfig> {
    Q_DECLARE_TR_FUNCTIONS(TAudioConnectionsConfig)

public:
    /// Driver release policies: never, while the program is in the background, while a companion is in front.
    enum EReleaseDriverPolicy : int { kReleaseNever = 0, kReleaseInBackground = 1, kReleaseForCompanion = 2 };

    TAudioConnectionsConfig();

    /// The configuration in force: the audio streaming settings' one. Made with its defaults when a run (a test)
    /// has not loaded the settings.
    static TAudioConnectionsConfig& Current();

    // The preset's operations.
    int ap_compare(const TAbstractPreset& other, int flags = 0) const override;
    /// With flags 0 a normalised copy is written; with 1 this configuration as it is.
    void ap_writeContents(TTaggedOutputStream& out, int flags, const char* tag, int index = 0) const override;
    bool ap_readContents(TTaggedInputStream& in, int flags, const char* tag, int index = 0) override;

    bool Differs(const TAudioConnectionsConfig& other) const;
    /// Whether anything that the running device must apply differs: the device, the buses and the fades.
    bool DiffersForDevice(const TAudioConnectionsConfig& other) const;

    /// Brings the bus lists into their canonical form: the main buses first, stale tokens dropped, channels on the
    /// speakers of their layouts, each speaker set held by one bus at most.
    void Normalize();

    TPlaybackBus& SetPlaybackBus(qint64 token, const TPlaybackBus& bus);
    TRecordingBus& SetRecordingBus(qint64 token, const TRecordingBus& bus);
    TExternalFxBus& SetExternalFxBus(qint64 token, const TExternalFxBus& bus);
    /// Puts the default main playback bus in place unless one with two channel entries or more is there; true when it
    /// did.
    bool EnsureMainPlaybackBus();
    /// The same for the main recording bus, which needs one channel entry.
    bool EnsureMainRecordingBus();
    void SetDefaultMainPlaybackBus();
    void SetDefaultMainRecordingBus();

    /// The bus of the token, or null.
    const TPlaybackBus* FindPlaybackBus(qint64 token) const;
    const TRecordingBus* FindRecordingBus(qint64 token) const;
    const TExternalFxBus* FindExternalFxBus(qint64 token) const;

    void RemoveInvalidPlaybackPorts(int outputCount);
    void RemoveInvalidRecordingPorts(int inputCount);
    void RemoveInvalidExternalFxPorts(int outputCount, int inputCount);

    /// A copy of the bus that holds the speaker set, or a new stereo record without channels.
    TPlaybackBus GetMainCategoryBus(EPlaybackBusCategory category) const;
    std::set<qint16> CollectExternalFxSendPorts() const;
    /// Adopts the device of the entry when the configured one is not in the list.
    void ReplaceDevice(const QVector<TAudioDeviceEntry>& devices, const TAudioDeviceEntry& device);
    /// The user's name of the port, else the device's, else empty.
    QString GetPortName(const TAudioDeviceEntry& device, bool output, int port) const;
    /// The picture of the external effect at the position; the images folder for a bad position or no picture.
    QString GetExternalFxPicturePath(int position) const;
    void RemoveExternalFxPicture(int position) const;
    void LogConfiguration() const;

    /// Whether the playback connection can carry a stream of the pattern: its main bus has a port for at least one
    /// of the stream's speakers.
    bool PreparePlaybackConnection(const TSamplePattern& pattern) const;

    /// A new bus token: unique in this process and ascending with the time of creation.
    static qint64 NewBusToken();
    /// Stored tokens below this one, other than the two main ones, are dropped when read.
    static qint64 CutOffToken();

    QByteArray deviceId;
    QString deviceName;
    QStringList inputPortNames;
    QStringList outputPortNames;
    QVector<TPlaybackBus> playbackBuses;
    QVector<TRecordingBus> recordingBuses;
    QVector<TExternalFxBus> externalFxBuses;
    qint32 preferredSampleRate = 44100;
    /// Milliseconds that a requested rate change is waited for.
    qint32 sampleRateTimeout = 1000;
    /// Samples.
    qint32 recordingLatency = 0;
    bool adjustRecordingLatency = true;
    /// Milliseconds; sizes the device layer's buffering.
    qint64 brixGuard = 75;
    qint32 releaseDriverPolicy = kReleaseForCompanion;
    bool playbackFadeIn = true;
    bool playbackFadeOut = true;
};

/// The check before media streaming that the main playback bus has a port for each channel of the stream. When it
/// has not, the user is asked (once, until a stream fits again) whether to continue, open the connections, mix to
/// stereo or stop. False means that the stream is not to start, and that the user knows. Main thread.
bool ConfirmPlaybackChannels(const TAudioConnectionsConfig& config, const TChannelConfig& stream);
/// The answers of the missing ports question that last until the program quits.
void RememberMissingPortsAnswer(int answer);
/// For tests: forgets the answers.
void ResetMissingPortsAnswers();

/// The send and return ports of the external effect at the position of the current configuration, in map order.
void GetExternalFxPorts(int position, QVector<qint16>& sends, QVector<qint16>& returns);
