/*
 * Holds the settings for one audio device, brings their bus lists into a canonical form and
 * decides whether a stream may start on them. Buses are addressed by token, and the setters
 * replace or append through SetIn. Reading fills the lists through those setters and ends with
 * Normalize; writing with flags 0 normalises a copy first. The answers to the missing ports
 * question are process-wide state that ConfirmPlaybackChannels shares with the functions that
 * remember and reset them.
 */
#include "audio_io/connections/audio_connections_config.h"

#include "app/startup_switches.h"
#include "audio/values/channels/channel_config.h"
#include "audio/values/sample_pattern.h"
#include "audio_io/connections/dialogs/audio_connections_dialog.h"
#include "audio_io/connections/dialogs/missing_audio_ports_dialog.h"
#include "qtx/application/gui_application.h"
#include "qtx/application/log/product_log_categories.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <atomic>

namespace {

// Returns the first match. The pointer goes into the vector's storage, so it is valid only until
// the list next changes in size or order.
template <class Bus>
Bus* FindIn(QVector<Bus>& list, qint64 token)
{
    for (Bus& bus : list)
        if (bus.token == token)
            return &bus;
    return nullptr;
}

template <class Bus>
const Bus* FindIn(const QVector<Bus>& list, qint64 token)
{
    for (const Bus& bus : list)
        if (bus.token == token)
            return &bus;
    return nullptr;
}

// Replaces or inserts by token. A known token keeps its position and takes the new contents; an
// unknown one goes to the end. The token argument wins over bus.token, so a default or freshly
// read bus needs no token of its own.
template <class Bus>
Bus& SetIn(QVector<Bus>& list, qint64 token, const Bus& bus)
{
    Bus* existing = FindIn(list, token);
    if (!existing) {
        list.append(bus);
        existing = &list.last();
    } else {
        *existing = bus;
    }
    existing->token = token;
    return *existing;
}

// An empty list leaves no chunk, which ReadList takes as no entries. A bus is stored as a pair
// under one index: its token as key, its contents as val.
template <class Bus>
void WriteList(TTaggedOutputStream& out, const QVector<Bus>& list, const char* tag)
{
    if (list.isEmpty())
        return;
    const auto chunk = out.Chunk(tag);
    out.WriteInt32(int32_t(list.size()), "cnt");
    for (int i = 0; i < list.size(); ++i) {
        out.WriteInt64(list[i].token, "key", i);
        list[i].Write(out, "val", i);
    }
}

// Hands the stored pairs to store in index order; clearing the old list is up to the caller. With
// a count of 5 but entries at 0 and 1 alone, two buses are stored and the loop ends at index 2.
template <class Bus, class Store>
void ReadList(TTaggedInputStream& in, const char* tag, Store store)
{
    const auto chunk = in.Chunk(tag);
    if (!chunk)
        return;
    const int count = in.ReadInt32(0, "cnt");
    for (int i = 0; i < count; ++i) {
        // A damaged count must not make the reader spin: past the stored entries there is nothing to read.
        if (!in.HasTag("val", i) && !in.HasTag("key", i))
            break;
        const qint64 token = in.ReadInt64(0, "key", i);
        Bus bus;
        bus.Read(in, "val", i);
        store(token, bus);
    }
}

// Keeps the order of the other buses: tokens 7, 8, 1 become 1, 7, 8 when 1 is moved. The search
// starts at index 1 because a bus at 0 is already in place; an absent token changes nothing.
template <class Bus>
void MoveToFront(QVector<Bus>& list, qint64 token)
{
    for (int i = 1; i < list.size(); ++i)
        if (list[i].token == token) {
            list.move(i, 0);
            return;
        }
}

// The range matches the four slots of taken in Normalize, which uses the category as an index, so
// the two must change together.
bool IsSpeakerSet(EPlaybackBusCategory category)
{
    return int(category) >= 0 && int(category) <= 3;
}

// Position counts: the same buses in another order compare as different. Passing both end
// iterators makes lists of unequal length differ instead of running past the shorter one.
bool SamePlaybackLists(const QVector<TPlaybackBus>& a, const QVector<TPlaybackBus>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TPlaybackBus& x, const TPlaybackBus& y) {
        return x.token == y.token && x.layout == y.layout && x.channels == y.channels && x.category == y.category &&
               x.name == y.name;
    });
}

bool SameRecordingLists(const QVector<TRecordingBus>& a, const QVector<TRecordingBus>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TRecordingBus& x, const TRecordingBus& y) {
        return x.token == y.token && x.layout == y.layout && x.channels == y.channels && x.name == y.name;
    });
}

bool SameExternalFxLists(const QVector<TExternalFxBus>& a, const QVector<TExternalFxBus>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TExternalFxBus& x, const TExternalFxBus& y) {
        return x.token == y.token && x.sends == y.sends && x.returns == y.returns && x.name == y.name &&
               x.latency == y.latency;
    });
}

// Milliseconds since 2000-01-01 00:00 UTC times 100000, the scheme of bus tokens.
qint64 TokenOfTime(const QDateTime& time)
{
    // The product stays far inside 64 bits: noon UTC on 2018-01-01 lies 568123200000 ms after the
    // start of 2000, which gives 56812320000000000. The factor leaves 100000 token values per
    // millisecond.
    static const qint64 epoch2000 = QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    return (time.toMSecsSinceEpoch() - epoch2000) * 100000;
}

} // namespace

// Device entries

void TAudioDeviceEntry::Write(TTaggedOutputStream& out, const char* tag, int index) const
{
    const auto chunk = out.Chunk(tag, index);
    out.WriteQString(deviceName, "nam");
    out.WriteBytes(deviceId, "did");
    out.WriteQStringList(inputPortNames, "Inp");
    out.WriteQStringList(outputPortNames, "Out");
}

// An absent chunk gives false and leaves the entry as it was. The tags must stay the ones that
// Write uses.
bool TAudioDeviceEntry::Read(TTaggedInputStream& in, const char* tag, int index)
{
    const auto chunk = in.Chunk(tag, index);
    if (!chunk)
        return false;
    in.Field(deviceName, "nam");
    in.Field(deviceId, "did");
    in.Field(inputPortNames, "Inp");
    in.Field(outputPortNames, "Out");
    return true;
}

QVector<TAudioDeviceEntry>& AudioDeviceList()
{
    static QVector<TAudioDeviceEntry> devices;
    return devices;
}

// The result points into AudioDeviceList, so it must not be kept across a change of that list. Of
// two entries with the same id the first is found.
TAudioDeviceEntry* FindDevicePortNames(const QByteArray& deviceId)
{
    for (TAudioDeviceEntry& entry : AudioDeviceList())
        if (entry.deviceId == deviceId)
            return &entry;
    return nullptr;
}

// The configuration

TAudioConnectionsConfig::TAudioConnectionsConfig()
    : TCopyablePreset("AudioStreaming", "Presets/Audio Connections"),
      releaseDriverPolicy(gStartupSwitches.noExchange ? kReleaseNever : kReleaseForCompanion)
{
}

// Takes the current time as the token, or the previous token plus one when the clock has not moved
// on or has gone back. Two calls at the time value 5000000 give 5000000 and 5000001.
qint64 TAudioConnectionsConfig::NewBusToken()
{
    static std::atomic<qint64> last = 0;
    const qint64 now = TokenOfTime(QDateTime::currentDateTimeUtc());
    qint64 previous = last.load();
    qint64 next = 0;
    // A failed exchange loads the value that another thread stored into previous, so next is
    // worked out afresh from it before the retry.
    do
        next = std::max(now, previous + 1);
    while (!last.compare_exchange_weak(previous, next));
    return next;
}

qint64 TAudioConnectionsConfig::CutOffToken()
{
    static const qint64 cutOff =
        TokenOfTime(QDateTime::fromString(QStringLiteral("2018-01-01T12:00:00"), Qt::ISODate).toLocalTime());
    return cutOff;
}

// The cast tells an object of another class apart before contents are compared. Differs looks at
// the fields of this class, not at those of the preset base.
int TAudioConnectionsConfig::ap_compare(const TAbstractPreset& other, int) const
{
    const auto* theirs = dynamic_cast<const TAudioConnectionsConfig*>(&other);
    if (!theirs)
        return kOtherKind;
    return Differs(*theirs) ? kDifferent : kSame;
}

void TAudioConnectionsConfig::ap_writeContents(TTaggedOutputStream& out, int flags, const char* tag, int index) const
{
    // The method is const, so the normalised form is made on a copy. Writing that copy with flags
    // 1 skips this branch and so ends the recursion after one step.
    if (flags == 0) {
        TAudioConnectionsConfig normalised(*this);
        normalised.Normalize();
        normalised.ap_writeContents(out, 1, tag, index);
        return;
    }
    // Tags and types must agree with ap_readContents. A new setting needs a line in both, and one
    // in Differs or DiffersForDevice to count as a change.
    const auto chunk = out.Chunk(tag, index);
    WriteBase(out, flags, "bas", index);
    out.WriteBool(playbackFadeIn, "fad");
    out.WriteBool(playbackFadeOut, "fut");
    out.WriteInt32(releaseDriverPolicy, "Rdp");
    out.WriteInt32(preferredSampleRate, "psr");
    out.WriteInt32(sampleRateTimeout, "srt");
    out.WriteInt32(recordingLatency, "rls");
    out.WriteBool(adjustRecordingLatency, "alt");
    out.WriteInt64(brixGuard, "agd");
    out.WriteBytes(deviceId, "oid");
    out.WriteQString(deviceName, "odn");
    out.WriteQStringList(inputPortNames, "Inp");
    out.WriteQStringList(outputPortNames, "Out");
    WriteList(out, playbackBuses, "pc");
    WriteList(out, recordingBuses, "rc");
    WriteList(out, externalFxBuses, "xc");
}

// Without the chunk it returns false before a field is touched. Of two stored buses with the same
// token, the later one's contents survive at the earlier one's position, because the setters
// replace by token.
bool TAudioConnectionsConfig::ap_readContents(TTaggedInputStream& in, int flags, const char* tag, int index)
{
    const auto chunk = in.Chunk(tag, index);
    if (!chunk)
        return false;
    ReadBase(in, flags, "bas", index);
    in.Field(playbackFadeIn, "fad");
    in.Field(playbackFadeOut, "fut");
    in.Field(releaseDriverPolicy, "Rdp");
    in.Field(preferredSampleRate, "psr");
    in.Field(sampleRateTimeout, "srt");
    in.Field(recordingLatency, "rls");
    in.Field(adjustRecordingLatency, "alt");
    in.Field(brixGuard, "agd");
    in.Field(deviceId, "oid");
    in.Field(deviceName, "odn");
    in.Field(inputPortNames, "Inp");
    in.Field(outputPortNames, "Out");
    // The setters add to what is there, so buses from before the read would survive without this.
    // It also makes a missing list chunk mean an empty list.
    playbackBuses.clear();
    ReadList<TPlaybackBus>(in, "pc", [this](qint64 token, const TPlaybackBus& bus) { SetPlaybackBus(token, bus); });
    recordingBuses.clear();
    ReadList<TRecordingBus>(in, "rc", [this](qint64 token, const TRecordingBus& bus) { SetRecordingBus(token, bus); });
    externalFxBuses.clear();
    ReadList<TExternalFxBus>(in, "xc",
                             [this](qint64 token, const TExternalFxBus& bus) { SetExternalFxBus(token, bus); });
    Normalize();
    return true;
}

bool TAudioConnectionsConfig::DiffersForDevice(const TAudioConnectionsConfig& other) const
{
    return deviceId != other.deviceId || deviceName != other.deviceName ||
           !SamePlaybackLists(playbackBuses, other.playbackBuses) ||
           !SameRecordingLists(recordingBuses, other.recordingBuses) ||
           !SameExternalFxLists(externalFxBuses, other.externalFxBuses) || playbackFadeIn != other.playbackFadeIn ||
           playbackFadeOut != other.playbackFadeOut;
}

// What differs for the device differs here too, but not the reverse: a new preferred sample rate
// alone makes this true and DiffersForDevice false.
bool TAudioConnectionsConfig::Differs(const TAudioConnectionsConfig& other) const
{
    return DiffersForDevice(other) || inputPortNames != other.inputPortNames ||
           outputPortNames != other.outputPortNames || preferredSampleRate != other.preferredSampleRate ||
           sampleRateTimeout != other.sampleRateTimeout || recordingLatency != other.recordingLatency ||
           adjustRecordingLatency != other.adjustRecordingLatency || brixGuard != other.brixGuard ||
           releaseDriverPolicy != other.releaseDriverPolicy;
}

// Treats the playback list, then the recording list; external effect buses pass unchanged. Both
// lists are taken out and put back through their setters, which merges equal tokens. A list
// without its main bus is emptied altogether, and no default is created here: that is the work of
// the Ensure methods.
void TAudioConnectionsConfig::Normalize()
{
    const qint64 cutOff = CutOffToken();
    if (!FindPlaybackBus(MainPlaybackBusToken))
        playbackBuses.clear();
    // Taking the list out first lets the loop read the old buses while SetPlaybackBus fills the
    // emptied member. The loop copies each bus because it may change the category.
    const QVector<TPlaybackBus> playback = std::exchange(playbackBuses, {});
    for (TPlaybackBus bus : playback) {
        // The main token is tested first, so the cut-off in the next branch is not applied to the
        // main bus.
        if (bus.token == MainPlaybackBusToken)
            bus.category = EPlaybackBusCategory::Main;
        else if (bus.token < cutOff)
            continue;
        SetPlaybackBus(bus.token, bus);
    }
    for (TPlaybackBus& bus : playbackBuses)
        bus.channels.KeepLayoutSpeakers(bus.layout);
    bool taken[4] = {};
    for (TPlaybackBus& bus : playbackBuses) {
        if (!IsSpeakerSet(bus.category))
            continue;
        // IsSpeakerSet has to pass before this line: its range from 0 to 3 keeps the index inside
        // taken.
        bool& set = taken[int(bus.category)];
        if (set)
            bus.category = EPlaybackBusCategory::Unused;
        else
            set = true;
    }
    MoveToFront(playbackBuses, MainPlaybackBusToken);

    if (!FindRecordingBus(MainRecordingBusToken))
        recordingBuses.clear();
    const QVector<TRecordingBus> recording = std::exchange(recordingBuses, {});
    // A token equal to the cut-off stays, as in the playback loop, which drops just those below
    // it.
    for (const TRecordingBus& bus : recording)
        if (bus.token == MainRecordingBusToken || bus.token >= cutOff)
            SetRecordingBus(bus.token, bus);
    for (TRecordingBus& bus : recordingBuses)
        bus.channels.KeepLayoutSpeakers(bus.layout);
    MoveToFront(recordingBuses, MainRecordingBusToken);

    if (TPlaybackBus* main = FindIn(playbackBuses, MainPlaybackBusToken))
        main->category = EPlaybackBusCategory::Main;
}

// The returned reference goes into the list, so it must not be used after another bus has been
// added.
TPlaybackBus& TAudioConnectionsConfig::SetPlaybackBus(qint64 token, const TPlaybackBus& bus)
{
    return SetIn(playbackBuses, token, bus);
}

TRecordingBus& TAudioConnectionsConfig::SetRecordingBus(qint64 token, const TRecordingBus& bus)
{
    return SetIn(recordingBuses, token, bus);
}

TExternalFxBus& TAudioConnectionsConfig::SetExternalFxBus(qint64 token, const TExternalFxBus& bus)
{
    return SetIn(externalFxBuses, token, bus);
}

// Left and right go to ports 0 and 1. An existing main bus is overwritten where it stands; a new
// one is appended and may sit behind others until Normalize moves it to the front.
void TAudioConnectionsConfig::SetDefaultMainPlaybackBus()
{
    TPlaybackBus bus;
    bus.channels.Assign(ESpeaker::L, 0);
    bus.channels.Assign(ESpeaker::R, 1);
    bus.name = QCoreApplication::translate("Audio", "Main Playback Bus");
    bus.category = EPlaybackBusCategory::Main;
    bus.layout = EChannelLayout::Stereo;
    SetPlaybackBus(MainPlaybackBusToken, bus);
}

void TAudioConnectionsConfig::SetDefaultMainRecordingBus()
{
    TRecordingBus bus;
    bus.channels.Assign(ESpeaker::L, 0);
    bus.channels.Assign(ESpeaker::R, 1);
    bus.name = QCoreApplication::translate("Audio", "Main Recording Bus");
    bus.layout = EChannelLayout::Stereo;
    SetRecordingBus(MainRecordingBusToken, bus);
}

// A main bus with one channel entry or none is replaced as a whole, its name and layout included.
// The test counts entries and does not look at their ports; other buses stay.
bool TAudioConnectionsConfig::EnsureMainPlaybackBus()
{
    const TPlaybackBus* main = FindPlaybackBus(MainPlaybackBusToken);
    if (main && main->channels.Count() > 1)
        return false;
    SetDefaultMainPlaybackBus();
    return true;
}

bool TAudioConnectionsConfig::EnsureMainRecordingBus()
{
    const TRecordingBus* main = FindRecordingBus(MainRecordingBusToken);
    if (main && main->channels.Count() > 0)
        return false;
    SetDefaultMainRecordingBus();
    return true;
}

const TPlaybackBus* TAudioConnectionsConfig::FindPlaybackBus(qint64 token) const
{
    return FindIn(playbackBuses, token);
}

const TRecordingBus* TAudioConnectionsConfig::FindRecordingBus(qint64 token) const
{
    return FindIn(recordingBuses, token);
}

const TExternalFxBus* TAudioConnectionsConfig::FindExternalFxBus(qint64 token) const
{
    return FindIn(externalFxBuses, token);
}

// A bus stays in the list even when it loses its channels, so its token can still be found.
void TAudioConnectionsConfig::RemoveInvalidPlaybackPorts(int outputCount)
{
    for (TPlaybackBus& bus : playbackBuses)
        bus.channels.KeepPortsBelow(outputCount);
}

void TAudioConnectionsConfig::RemoveInvalidRecordingPorts(int inputCount)
{
    for (TRecordingBus& bus : recordingBuses)
        bus.channels.KeepPortsBelow(inputCount);
}

// Sends leave through the device's outputs and returns come in through its inputs, hence the two
// limits.
void TAudioConnectionsConfig::RemoveInvalidExternalFxPorts(int outputCount, int inputCount)
{
    for (TExternalFxBus& bus : externalFxBuses) {
        bus.sends.KeepPortsBelow(outputCount);
        bus.returns.KeepPortsBelow(inputCount);
    }
}

// The first bus in list order wins. A category outside the speaker sets gives the default bus,
// even when a bus in the list carries it.
TPlaybackBus TAudioConnectionsConfig::GetMainCategoryBus(EPlaybackBusCategory category) const
{
    for (const TPlaybackBus& bus : playbackBuses)
        if (IsSpeakerSet(bus.category) && bus.category == category)
            return bus;
    return {};
}

// The set drops ports that several effects share and yields the rest in ascending order.
std::set<qint16> TAudioConnectionsConfig::CollectExternalFxSendPorts() const
{
    std::set<qint16> ports;
    for (const TExternalFxBus& bus : externalFxBuses)
        for (const TChannelPortMap::TEntry& entry : bus.sends)
            ports.insert(entry.port);
    return ports;
}

// A configured device that is in the list stays and nothing changes. Otherwise the id and name
// come from device, while buses and custom port names are kept; ports that the new device lacks
// have to be removed by separate calls.
void TAudioConnectionsConfig::ReplaceDevice(const QVector<TAudioDeviceEntry>& devices, const TAudioDeviceEntry& device)
{
    for (const TAudioDeviceEntry& entry : devices)
        if (entry.deviceId == deviceId)
            return;
    if (LogCategoryAudioConnections().isInfoEnabled()) {
        QString newName = QStringLiteral("???");
        for (const TAudioDeviceEntry& entry : devices)
            if (entry.deviceId == device.deviceId) {
                newName = entry.deviceName;
                break;
            }
        qCInfo(LogCategoryAudioConnections, "%s",
               qPrintable(QStringLiteral("!!! Device %1 (not found) was replaced with %2").arg(deviceName, newName)));
    }
    deviceId = device.deviceId;
    deviceName = device.deviceName;
}

// An empty custom name falls through to the device's. With custom names Mic and empty, and
// reported names In 1 and In 2, port 0 gives Mic, port 1 gives In 2 and port 2 an empty string.
QString TAudioConnectionsConfig::GetPortName(const TAudioDeviceEntry& device, bool output, int port) const
{
    const QStringList& own = output ? outputPortNames : inputPortNames;
    if (port >= 0 && port < own.size() && !own[port].isEmpty())
        return own[port];
    const QStringList& reported = output ? device.outputPortNames : device.inputPortNames;
    if (port >= 0 && port < reported.size())
        return reported[port];
    return {};
}

// Pictures sit beside the preset file: a preset titled Studio keeps them in Studio_images. Since
// the bare folder is also a possible result, callers must test the path before treating it as a
// file.
QString TAudioConnectionsConfig::GetExternalFxPicturePath(int position) const
{
    const QFileInfo file(GetLastPresetFile().ToQString());
    const QString folder = QDir(file.absolutePath()).filePath(ap_titleText() + QStringLiteral("_images"));
    if (position < 0 || position >= externalFxBuses.size() || externalFxBuses[position].pictureName.isEmpty())
        return folder;
    return QDir(folder).filePath(externalFxBuses[position].pictureName);
}

void TAudioConnectionsConfig::RemoveExternalFxPicture(int position) const
{
    const QString path = GetExternalFxPicturePath(position);
    // The path is the images folder when the bus has no picture, so a plain removal without this
    // test could be aimed at a folder.
    if (QFileInfo(path).isFile())
        QFile::remove(path);
}

void TAudioConnectionsConfig::LogConfiguration() const
{
    if (!LogCategoryAudioConnections().isInfoEnabled())
        return;
    qCInfo(LogCategoryAudioConnections, "*** Configuration ***");
    qCInfo(LogCategoryAudioConnections) << deviceId << deviceName;
    qCInfo(LogCategoryAudioConnections, "brix guard: %d ms", int(brixGuard));
    qCInfo(LogCategoryAudioConnections, "release rriver policy: %d", releaseDriverPolicy);
    qCInfo(LogCategoryAudioConnections, "playback fade-in: %d", int(playbackFadeIn));
    qCInfo(LogCategoryAudioConnections, "playback fade-out: %d", int(playbackFadeOut));
    qCInfo(LogCategoryAudioConnections, "preferred sample rate: %d", preferredSampleRate);
    qCInfo(LogCategoryAudioConnections, "sample rate timeout: %d", sampleRateTimeout);
    qCInfo(LogCategoryAudioConnections, "recording latency: %d", recordingLatency);
    qCInfo(LogCategoryAudioConnections, "adjust recording latency: %d", int(adjustRecordingLatency));
    qCInfo(LogCategoryAudioConnections, "*** Playback Buses *** (%d)", int(playbackBuses.size()));
    for (const TPlaybackBus& bus : playbackBuses) {
        qCInfo(LogCategoryAudioConnections) << "id" << bus.token;
        bus.Dump();
    }
    qCInfo(LogCategoryAudioConnections, "*** Record Buses *** (%d)", int(recordingBuses.size()));
    for (const TRecordingBus& bus : recordingBuses) {
        qCInfo(LogCategoryAudioConnections) << "id" << bus.token;
        bus.Dump();
    }
    qCInfo(LogCategoryAudioConnections, "*** External FX Buses *** (%d)", int(externalFxBuses.size()));
    for (const TExternalFxBus& bus : externalFxBuses) {
        qCInfo(LogCategoryAudioConnections) << "id" << bus.token;
        bus.Dump();
    }
}

// Changes nothing, despite its name. One speaker with a port is enough: a stereo bus accepts a
// six-channel stream that includes left. ConfirmPlaybackChannels is the stricter test.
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

// Appends without clearing, so a caller that reuses its vectors must empty them first; a position
// out of range adds nothing. A port used twice appears twice.
void GetExternalFxPorts(int position, QVector<qint16>& sends, QVector<qint16>& returns)
{
    const TAudioConnectionsConfig& config = TAudioConnectionsConfig::Current();
    if (position < 0 || position >= config.externalFxBuses.size())
        return;
    for (const TChannelPortMap::TEntry& entry : config.externalFxBuses[position].sends)
        sends.append(entry.port);
    for (const TChannelPortMap::TEntry& entry : config.externalFxBuses[position].returns)
        returns.append(entry.port);
}

// The check before media streaming

namespace {

// Set when the answer was to continue; it holds until a stream fits the main bus again.
bool gPortsAnswered = false;
// A flag of its own is needed because 0 in gRememberedPortsAnswer is also the valid answer
// kAnswerStop.
bool gPortsAnswerRemembered = false;
int gRememberedPortsAnswer = 0;

enum EMissingPortsAnswer : int { kAnswerStop = 0, kAnswerContinue = 1, kAnswerOpenConnections = 2, kAnswerMix = 3 };

} // namespace

void RememberMissingPortsAnswer(int answer)
{
    gRememberedPortsAnswer = answer;
    gPortsAnswerRemembered = true;
}

void ResetMissingPortsAnswers()
{
    gPortsAnswered = gPortsAnswerRemembered = false;
    gRememberedPortsAnswer = 0;
}

// With two channel entries on the main bus, a six-channel stream opens the dialog. After continue,
// further ones pass unasked until a stereo stream fits and clears gPortsAnswered; the next
// six-channel stream asks again. Without a main bus no stream fits.
bool ConfirmPlaybackChannels(const TAudioConnectionsConfig& config, const TChannelConfig& stream)
{
    const TPlaybackBus* main = config.FindPlaybackBus(MainPlaybackBusToken);
    if (main && main->channels.Count() >= stream.count) {
        gPortsAnswered = false;
        return true;
    }
    // TODO(processing): a master section that mixes to stereo plays any stream on two ports.
    if (gPortsAnswered)
        return true;
    // A remembered answer replaces the dialog, not the decision: a remembered stop still refuses
    // the stream.
    int answer = gRememberedPortsAnswer;
    if (!gPortsAnswerRemembered) {
        TGuiApplication* application = TGuiApplication::GetInstance();
        TMissingAudioPortsDialog dialog(application ? application->GetMainWindow() : nullptr, stream.layout);
        dialog.Exec();
        answer = dialog.answer;
    }
    if (answer == kAnswerContinue) {
        gPortsAnswered = true;
        return true;
    }
    if (answer == kAnswerMix) {
        // TODO(processing): switch on the master section's "ActMsMixStereo" and ask for "_ActGlobalPlayStart" again.
    } else if (answer == kAnswerOpenConnections) {
        TAudioConnectionsDialog::RequestStartTab(0);
        // The zero timer opens the dialog from the event loop, after this function has returned
        // false to its caller. The main window is looked up again because it may have changed by
        // then.
        QTimer::singleShot(0, [] {
            TGuiApplication* application = TGuiApplication::GetInstance();
            ShowAudioConnections(application ? application->GetMainWindow() : nullptr);
        });
    }
    return false;
}
