// The device system's side of the audio connections: loading the configured device and activating its ports.

#include "audio_io/connections/audio_connections_config.h"
#include "audio_io/devices/kovio_system.h"
#include "base/time/stopwatch.h"
#include "qtx/application/log/product_log_categories.h"
#include "qtx/style/cursors/wait_cursor.h"

namespace {

// Tells whether a channel of these buses is mapped to the port. The caller's mapOf picks the map
// to search, which lets the same loop serve the sends and the returns of an effects bus. With no
// buses the result is false.
template <class Bus, class MapOf>
bool UsesPort(const QVector<Bus>& buses, qint16 port, MapOf mapOf)
{
    for (const Bus& bus : buses)
        for (const TChannelPortMap::TEntry& entry : mapOf(bus))
            if (entry.port == port)
                return true;
    return false;
}

} // namespace

// Rebuilds the stored port names of a device from the loaded device itself. Without an entry for
// the id, or without a device, nothing changes.
void TKovioSystem::notePortNames(const QByteArray& id, Quillmark::Kovio::IDevice* device)
{
    TAudioDeviceEntry* entry = FindDevicePortNames(id);
    if (!entry || !device)
        return;
    entry->inputPortNames.clear();
    entry->outputPortNames.clear();
    for (qint32 direction : {Quillmark::Kovio::kInput, Quillmark::Kovio::kOutput}) {
        QStringList& names = direction == Quillmark::Kovio::kInput ? entry->inputPortNames : entry->outputPortNames;
        const qint32 count = device->countPorts(direction);
        for (qint32 i = 0; i < count; ++i) {
            Quillmark::Kovio::IPort* port = device->getPort(direction, i);
            // A name is appended even for a null or nameless port, so that the list index stays
            // equal to the port number. The fallback counts from one: the input at index 2 becomes
            // "In 3".
            QString name = port ? port->getName().trimmed() : QString();
            if (name.isEmpty())
                name = (direction == Quillmark::Kovio::kInput ? QStringLiteral("In %1") : QStringLiteral("Out %1"))
                           .arg(i + 1);
            names.append(name);
        }
    }
}

// Makes the configured device the loaded one, completes the main buses and activates the ports
// that the buses use. Returns 0 on success, 1 when no device could be loaded, and otherwise the
// code of activatePorts. The config is passed by reference because missing main buses are added to
// it.
int TKovioSystem::applyAudioConnectionsConfig(TAudioConnectionsConfig& config)
{
    qCInfo(LogCategoryAudioConnections) << "Start of"
                                        << "TKovioSystem::applyAudioConnectionsConfig";
    config.LogConfiguration();
    // A device that is already loaded is unloaded when its settings differ from those last
    // applied, or when none have been applied yet, so that it is loaded afresh below. The loop
    // ends right after the unload, since that call may change the list being walked.
    for (const auto& record : m_loadedDevices)
        if (record->id == config.deviceId && (!m_lastApplied || m_lastApplied->DiffersForDevice(config))) {
            unloadDevice(record->device);
            break;
        }
    Quillmark::Kovio::IDevice* device = nullptr;
    if (m_deviceManager) {
        // Id and name are copied, because the record they come from may be gone once the device is
        // unloaded and the fallback needs them.
        TKovioDevice previous;
        if (!m_loadedDevices.empty())
            previous = {m_loadedDevices.front()->id, m_loadedDevices.front()->name};
        bool failed = false;
        if (!m_loadedDevices.empty() && m_loadedDevices.front()->id == config.deviceId) {
            device = m_loadedDevices.front()->device;
        } else {
            // If the current device cannot be unloaded, neither the new device nor the fallback is
            // tried, and the method ends with 1.
            if (!m_loadedDevices.empty() && !unloadDevice(m_loadedDevices.front()->device))
                failed = true;
            if (!failed && !config.deviceId.isEmpty()) {
                const TWaitCursor busy;
                device = loadDevice({config.deviceId, config.deviceName});
                // A device without ports in either direction is of no use to the buses, so it is
                // treated like a failed load and the previous device gets its turn.
                if (device && device->countPorts(Quillmark::Kovio::kInput) == 0 &&
                    device->countPorts(Quillmark::Kovio::kOutput) == 0) {
                    unloadDevice(device);
                    device = nullptr;
                }
            }
            // Falls back to the device that was loaded before, so that a failed switch does not
            // leave the program without one.
            if (!failed && !device && !previous.id.isEmpty()) {
                const TWaitCursor busy;
                device = loadDevice(previous);
            }
        }
    }
    if (!device) {
        // TODO(audio_io): mark the device list dirty, so that the next update asks the manager again.
        qCInfo(LogCategoryAudioConnections) << "End of"
                                            << "TKovioSystem::applyAudioConnectionsConfig";
        return 1;
    }
    // Both results are stored before they are combined. Calling the two methods inside the
    // condition would skip the recording bus whenever a playback bus had been added.
    const bool playbackAdded = config.EnsureMainPlaybackBus();
    // TODO(audio_io): build the recording buses from the names of the device's input ports.
    const bool recordingAdded = config.EnsureMainRecordingBus();
    // Saved only when a bus was added, and before the activation, so the new bus is kept in the
    // file even if activatePorts then reports an error.
    if (playbackAdded || recordingAdded)
        config.ap_writeFile(nullptr, config.GetLastPresetFile(), true, false);
    const int result = activatePorts(device, config);
    if (result == 0) {
        m_portsChanged = true;
        emit signalAudioConnectionsConfigApplied();
        // The next call compares its config with this copy. After an error the older copy stays,
        // so the comparison is still made against the last config that succeeded.
        m_lastApplied = std::make_unique<TAudioConnectionsConfig>(config);
    }
    qCInfo(LogCategoryAudioConnections) << "End of"
                                        << "TKovioSystem::applyAudioConnectionsConfig";
    return result;
}

// Switches each port of the device on or off according to the bus maps, then has the manager carry
// out the activations. Returns 2 when too few outputs are used, 3 when no input is used, and 0
// otherwise.
int TKovioSystem::activatePorts(Quillmark::Kovio::IDevice* device, const TAudioConnectionsConfig& config)
{
    const qint32 inputs = device->countPorts(Quillmark::Kovio::kInput);
    qCInfo(LogCategoryAudioConnections, "Num Input Ports #%d", inputs);
    int wantedInputs = 0;
    for (qint16 i = 0; i < inputs; ++i) {
        // A port can be in a recording bus and an effects return at once. Recording is tested
        // first and the return only if that fails, so an input 3 used by both is counted once and
        // logged as a record port.
        const bool recording = UsesPort(
            config.recordingBuses, i, [](const TRecordingBus& bus) -> const TChannelPortMap& { return bus.channels; });
        const bool fxReturn =
            !recording && UsesPort(config.externalFxBuses, i,
                                   [](const TExternalFxBus& bus) -> const TChannelPortMap& { return bus.returns; });
        const bool wanted = recording || fxReturn;
        // Ports already in the wanted state are left alone; one that no bus uses any more is
        // switched off here.
        if (Quillmark::Kovio::IPort* port = device->getPort(Quillmark::Kovio::kInput, i))
            if (port->isActive() != wanted)
                port->activate(wanted);
        if (wanted) {
            ++wantedInputs;
            qCInfo(LogCategoryAudioConnections, recording ? "Activate Record Port #%d" : "Activate Fx-Return Port #%d",
                   int(i));
        }
    }
    const qint32 outputs = device->countPorts(Quillmark::Kovio::kOutput);
    qCInfo(LogCategoryAudioConnections, "Num Output Ports #%d", outputs);
    int wantedOutputs = 0;
    for (qint16 i = 0; i < outputs; ++i) {
        // Outputs follow the same pattern, with playback taking precedence over effects sends. A
        // send counts towards the minimum below just as a playback channel does.
        const bool playback = UsesPort(config.playbackBuses, i,
                                       [](const TPlaybackBus& bus) -> const TChannelPortMap& { return bus.channels; });
        const bool fxSend =
            !playback && UsesPort(config.externalFxBuses, i,
                                  [](const TExternalFxBus& bus) -> const TChannelPortMap& { return bus.sends; });
        const bool wanted = playback || fxSend;
        if (Quillmark::Kovio::IPort* port = device->getPort(Quillmark::Kovio::kOutput, i))
            if (port->isActive() != wanted)
                port->activate(wanted);
        if (wanted) {
            ++wantedOutputs;
            qCInfo(LogCategoryAudioConnections, playback ? "Activate Output Port #%d" : "Activate Fx-Send Port #%d",
                   int(i));
        }
    }
    // A device with 8 outputs of which one is mapped gives 2. A device without outputs skips this
    // test, so an input-only device can pass.
    if (outputs > 0 && wantedOutputs < 2)
        return 2;
    // One used input is enough, and a device without inputs is not held to it.
    if (inputs > 0 && wantedInputs == 0)
        return 3;
    const Quillmark::tresult performed = m_deviceManager->performPortActivations();
    // The manager reports success as 0, which is turned round for the log: 1 there means that the
    // call succeeded.
    qCInfo(LogCategoryAudioConnections, "m_deviceManager->performPortActivations() -> %d", performed == 0 ? 1 : 0);
    idleStep();
    return 0;
}
