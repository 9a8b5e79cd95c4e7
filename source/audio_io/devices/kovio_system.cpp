/*
 * Owns the device manager and the loaded device, and takes the program from no audio to a usable
 * device and back. CreateKovioSystem builds the manager, ties it to the host classes and the
 * processor, then applies the audio-connection configuration. loadDevice unloads the old device
 * before it loads another, so m_loadedDevices holds one record at most. Teardown stops the
 * callback, unloads the device, terminates and releases the manager, and resets the exchange last.
 * The flags m_managerCreated, m_terminating and m_suspended decide which steps still apply.
 */
#include "audio_io/devices/kovio_system.h"

#include "audio_engine/ae_audio_engine.h"
#include "audio_engine/ae_audio_queue.h"
#include "audio_io/connections/audio_connections_config.h"
#include "audio_io/devices/host_classes.h"
#include "audio_io/devices/kovio_processor.h"
#include "audio_io/devices/rtaudio_device_manager.h"
#include "audio_io/ports/port_buffer_exchange.h"
#include "base/time/stopwatch.h"
#include "qtx/application/log/product_log_categories.h"
#include "qtx/application/run_modes.h"
#include "qtx/style/cursors/wait_cursor.h"

#include <QThread>

namespace {

TKovioSystem* gSystem = nullptr;

Quillmark::IDeviceManager* MakeRtAudioManager()
{
    return new TRtAudioDeviceManager;
}

TDeviceManagerFactory gManagerFactory = &MakeRtAudioManager;

qint64 ClockMilliseconds()
{
    return ProcessClockNanoseconds() / 1'000'000;
}

} // namespace

// Null brings back the RtAudio manager. A new factory is used the next time a manager is created;
// one that already exists stays.
void SetDeviceManagerFactory(TDeviceManagerFactory factory)
{
    gManagerFactory = factory ? factory : &MakeRtAudioManager;
}

// Callers connect to the facade and need not know the system, so each signal is passed on from
// here.
TKovioSystem::TKovioSystem()
{
    connect(this, &TKovioSystem::signalStateChange, &facade, &TKovioFacade::signalStateChange);
    connect(this, &TKovioSystem::signalAudioConnectionsConfigApplied, &facade,
            &TKovioFacade::signalAudioConnectionsConfigApplied);
    connect(this, &TKovioSystem::signalDeviceReset, &facade, &TKovioFacade::signalDeviceReset);
    connect(this, &TKovioSystem::signalNewDevice, &facade, &TKovioFacade::signalNewDevice);
    connect(this, &TKovioSystem::signalSampleRateMessage, &facade, &TKovioFacade::signalSampleRateMessage);
}

TKovioSystem::~TKovioSystem()
{
    // Does nothing when DestroyKovioSystem has already torn the manager down, since
    // m_managerCreated is false by then.
    destroyDeviceManager();
    if (THostClasses* host = THostClasses::Instance())
        host->messenger()->Forget(this);
}

TKovioSystem* TKovioSystem::Instance()
{
    return gSystem;
}

void CreateKovioSystem()
{
    // A run without windows plays nothing.
    if (gSystem || !RunsWithUserInterface())
        return;
    // Registration under these names lets Qt carry the pointer types as arguments of queued calls.
    qRegisterMetaType<QVector<TKovioDevice>*>("QVector<TKovioDevice>*");
    qRegisterMetaType<QByteArray*>("QByteArray*");
    qRegisterMetaType<int*>("int*");
    gSystem = new TKovioSystem;
    gSystem->facade.ensureDeviceManagerIsCreated();
    // TODO(audio_io): on the first run, make the default audio-connection settings and set "KovioInitDoneOnce".
    gSystem->facade.ensureActiveAudioDevice();
}

void DestroyKovioSystem()
{
    if (TAudioEngine* engine = TAudioEngine::Instance())
        if (TAudioQueueThread* playback = engine->playbackQueue())
            playback->executeAction(3);
    if (!gSystem)
        return;
    gSystem->facade.destroy();
    // gSystem becomes null before the destructor runs, so Instance() and the facade lookup return
    // null during it. The exchange is reset afterwards because stopping the callback still uses
    // it.
    delete std::exchange(gSystem, nullptr);
    TPortBufferExchange::Instance().reset();
}

// m_managerCreated is set only at the end, so a failed attempt can be repeated by calling again;
// after a success, further calls return at once.
bool TKovioSystem::ensureDeviceManagerIsCreated()
{
    if (m_managerCreated)
        return true;
    THostClasses::create();
    TKovioProcessor::create();
    Quillmark::IDeviceManager* manager = gManagerFactory();
    if (!manager) {
        qCWarning(LogCategoryAudioStreaming) << "Fail to create IDeviceManager";
        LOG_NO_GO_ZONE_ONCE();
        return false;
    }
    m_deviceManager = manager;
    m_terminating = 0;
    manager->setMessageReceiver(this);
    manager->setOption(64);
    manager->initialize(THostClasses::Instance());
    // process() returns early without a manager, so the pointer is stored before the manager
    // learns of the processor.
    TKovioProcessor::Instance()->deviceManager = manager;
    manager->setProcessor(TKovioProcessor::Instance());
    m_managerCreated = true;
    qCInfo(LogCategoryAudioStreaming, "Sample Rate of Device Manager at Startup: %d", int(manager->getSampleRate()));
    return true;
}

void TKovioSystem::destroyDeviceManager()
{
    if (!m_managerCreated)
        return;
    // Must come while the manager still exists, because unloadDevice hands each device back to it.
    removeAllDevices();
    if (m_deviceManager) {
        m_deviceManager->terminate();
        // From here on idleStep does nothing, so no host work runs during the release. The idle
        // steps of the unloading above still run.
        m_terminating.store(1);
        m_deviceManager->release();
        m_deviceManager = nullptr;
        if (TKovioProcessor* processor = TKovioProcessor::Instance())
            processor->deviceManager = nullptr;
    }
    m_managerCreated = false;
}

// The callback stops first, since it works on the device's ports. unloadDevice erases the record
// it is given, which is what ends the loop.
void TKovioSystem::removeAllDevices()
{
    stopProcessCallback(false);
    while (!m_loadedDevices.empty())
        unloadDevice(m_loadedDevices.back()->device);
}

Quillmark::Kovio::IDevice* TKovioSystem::loadDevice(const TKovioDevice& device, bool* wasLoaded)
{
    if (wasLoaded)
        *wasLoaded = false;
    if (device.id.contains("DirectX") || !m_deviceManager)
        return nullptr;
    // Asking for the device that is already loaded returns it as it is, without a stop or a
    // reload, and reports this through wasLoaded when the caller passed one.
    for (const auto& record : m_loadedDevices)
        if (record->id == device.id) {
            if (wasLoaded)
                *wasLoaded = true;
            qCInfo(LogCategoryAudioConnections, "Loading device: %s ...was already loaded.", qPrintable(device.name));
            return record->device;
        }
    // The old device goes before the new one is tried, so a failed load leaves no device at all
    // and the caller gets null.
    while (!m_loadedDevices.empty())
        unloadDevice(m_loadedDevices.back()->device);
    qCInfo(LogCategoryAudioConnections, "Will load device: %s / %s", qPrintable(device.name), device.id.constData());
    const TWaitCursor busy;
    QString error;
    Quillmark::Kovio::IDevice* loaded = m_deviceManager->loadDevice(device.id, error);
    // Start, restart and warm-up state belonged to the previous device, so it is cleared whether
    // or not the load succeeded.
    m_processStarted = m_restartPending = false;
    m_warmUpDeadline = 0;
    if (!loaded) {
        qCInfo(LogCategoryAudioConnections, "Loading device FAILED: %s", qPrintable(device.name));
        return nullptr;
    }
    qCInfo(LogCategoryAudioConnections, "Loaded device: %s / %s", qPrintable(device.name), device.id.constData());
    m_loadedDevices.push_back(
        std::make_unique<LoadedDevice>(LoadedDevice{device.id, device.name, loaded, ClockMilliseconds()}));
    notePortNames(device.id, loaded);
    return loaded;
}

bool TKovioSystem::unloadDevice(Quillmark::Kovio::IDevice* device)
{
    if (!device)
        return false;
    // Name and load time are copied out because erasing the record destroys them, while the log
    // lines and the wait below still need them.
    QString name = QStringLiteral("??? not found!");
    qint64 loadTime = 0;
    bool found = false;
    for (auto it = m_loadedDevices.begin(); it != m_loadedDevices.end(); ++it)
        if ((*it)->device == device) {
            name = (*it)->name;
            loadTime = (*it)->loadTimeMs;
            m_loadedDevices.erase(it);
            found = true;
            break;
        }
    qCInfo(LogCategoryAudioConnections, "Will unload device: %s", qPrintable(name));
    qCInfo(LogCategoryAudioConnections) << "Num remaining devices still loaded:" << m_loadedDevices.size();
    if (found) {
        // A device must have been loaded for a minimum time before it is unloaded: 500 ms for
        // names that match here, 100 ms for others. A matching device loaded 120 ms ago makes the
        // calling thread sleep for 380 ms.
        const qint64 minimum = name.contains(QLatin1String("Sonic Core"), Qt::CaseInsensitive) ? 500 : 100;
        const qint64 elapsed = ClockMilliseconds() - loadTime;
        if (elapsed > 0) {
            qCInfo(LogCategoryAudioConnections, "Device was loaded during %d ms", int(elapsed));
            if (elapsed < minimum) {
                qCInfo(LogCategoryAudioConnections, "Waiting %d ms", int(minimum - elapsed));
                QThread::msleep(unsigned(minimum - elapsed));
            }
        }
    }
    Quillmark::tresult result = Quillmark::kResultOk;
    // While suspended, the manager is not asked to unload. The result then stays kResultOk, and
    // the device is still released below.
    if (!m_suspended && m_deviceManager)
        result = m_deviceManager->unloadDevice(device);
    // Host work that is still pending gets its turn while the device is held; the reference is
    // given up only after that.
    idleStep();
    device->release();
    if (result == Quillmark::kResultOk)
        qCInfo(LogCategoryAudioConnections, "Unloaded device: %s", qPrintable(name));
    else
        qCWarning(LogCategoryAudioConnections, "Unloaded device FAILED: %s (err code: %d)", qPrintable(name), result);
    return result == Quillmark::kResultOk;
}

QVector<TKovioDevice> TKovioSystem::refreshDeviceList()
{
    // TODO(audio_io): keep the device list in its cache file.
    QVector<TKovioDevice> devices;
    if (!m_deviceManager)
        return devices;
    QVector<TAudioDeviceEntry>& list = AudioDeviceList();
    // The shared list is rebuilt from nothing, so devices that have gone drop out. The old entries
    // are kept aside because port names are read from loaded devices only, and the others would
    // lose theirs.
    QVector<TAudioDeviceEntry> previous = std::exchange(list, {});
    for (qint32 i = 0; i < m_deviceManager->countRegisteredDevices(); ++i) {
        devices.append({m_deviceManager->getDeviceId(i), m_deviceManager->getDeviceName(i)});
        TAudioDeviceEntry entry{.deviceId = devices.last().id, .deviceName = devices.last().name};
        for (const TAudioDeviceEntry& known : previous)
            if (known.deviceId == entry.deviceId) {
                entry.inputPortNames = known.inputPortNames;
                entry.outputPortNames = known.outputPortNames;
            }
        list.append(entry);
    }
    // Runs after the copying above, so that a loaded device's current port names are noted last.
    for (const auto& record : m_loadedDevices)
        notePortNames(record->id, record->device);
    // A configuration whose device is gone takes the first one that is there.
    if (!list.isEmpty())
        TAudioConnectionsConfig::Current().ReplaceDevice(list, list.front());
    return devices;
}

bool TKovioSystem::ensureActiveAudioDevice()
{
    qCInfo(LogCategoryAudioConnections) << "TKovioSystem::ensureActiveAudioDevice";
    TAudioConnectionsConfig& config = TAudioConnectionsConfig::Current();
    // A configuration without a device needs a filled list first, so that refreshDeviceList can
    // give it one.
    if (config.deviceId.isEmpty())
        refreshDeviceList();
    bool outcome = !m_loadedDevices.empty();
    if (!outcome) {
        // Applies the configuration up to three times. Result 3 sets the default recording bus and
        // result 2 the default playback bus before the second try. If the result is still not 0,
        // the device list is refreshed, which may change the configured device, and the last try
        // decides. A first result of 3 followed by 0 therefore ends without a refresh.
        int result = applyAudioConnectionsConfig(config);
        if (result == 3 || result == 2) {
            if (result == 3)
                config.SetDefaultMainRecordingBus();
            else
                config.SetDefaultMainPlaybackBus();
            result = applyAudioConnectionsConfig(config);
        }
        if (result != 0) {
            refreshDeviceList();
            result = applyAudioConnectionsConfig(config);
        }
        outcome = result == 0;
    }
    // Lifts a suspension even when no device could be activated; the outcome of that call does not
    // change the return value.
    if (m_suspended)
        suspend(false);
    return outcome;
}

bool TKovioSystem::suspend(bool suspend)
{
    if (!m_deviceManager) {
        qCWarning(LogCategoryAudioStreaming) << "suspend: no deviceManager";
        return false;
    }
    qCInfo(LogCategoryAudioStreaming, "will call suspend: %d", int(suspend));
    qCInfo(LogCategoryAudioStreaming, "before the call: isStarted: %d", int(m_deviceManager->isStarted()));
    // With nothing running there is nothing to suspend, so this counts as success and m_suspended
    // stays as it was. A later resume does not take this way out.
    if (suspend && !m_deviceManager->isStarted())
        return true;
    if (m_deviceManager->suspend(suspend) != Quillmark::kResultOk) {
        qCWarning(LogCategoryAudioStreaming, "m_deviceManager->suspend -> FAILED (arg: %d)", int(suspend));
        return false;
    }
    // Set only after the manager has agreed, because unloadDevice and ensureActiveAudioDevice act
    // on this flag.
    m_suspended = suspend;
    qCInfo(LogCategoryAudioStreaming, "after device suspend call: isStarted: %d", int(m_deviceManager->isStarted()));
    return true;
}

bool TKovioSystem::canSampleRate(int rate)
{
    // Without a manager the answer is false for every rate.
    const bool can = m_deviceManager && m_deviceManager->isSampleRateSupported(rate);
    qCInfo(LogCategoryAudioStreaming, "m_deviceManager->isSampleRateSupported %d -> %d", rate, int(can));
    return can;
}

bool TKovioSystem::setKovioSampleRate(int rate)
{
    if (!m_deviceManager)
        return false;
    qCInfo(LogCategoryAudioStreaming, "will call m_deviceManager->setSampleRate %d", rate);
    const Quillmark::tresult result = m_deviceManager->setSampleRate(rate);
    qCInfo(LogCategoryAudioStreaming, "result -> %d", result);
    return result == Quillmark::kResultOk;
}

int TKovioSystem::activeSampleRate()
{
    // 0 stands for no manager; otherwise the manager's rate is cut to a whole number.
    const int rate = m_deviceManager ? int(m_deviceManager->getSampleRate()) : 0;
    qCInfo(LogCategoryAudioStreaming, "m_deviceManager->getSampleRate %d", rate);
    return rate;
}

int TKovioSystem::processingBlockSize()
{
    const int frames = m_deviceManager ? m_deviceManager->getBlockSize() : 0;
    qCInfo(LogCategoryAudioStreaming, "m_deviceManager->getBlockSize %d", frames);
    return frames;
}

void TKovioSystem::openControlPanel()
{
    if (m_loadedDevices.empty())
        return;
    // The panel is opened by device code, and an exception from it must not travel on into the
    // caller. Only C++ exceptions are caught this way.
    try {
        m_loadedDevices.front()->device->openControlPanel();
    } catch (...) {
        qCWarning(LogCategoryAudioConnections) << "Crash in openControlPanel";
    }
}

// Called from the application's timer and also from within unloading and low-level stops, so it
// must tolerate a manager that is absent or about to be released.
void TKovioSystem::idleStep()
{
    if (!m_managerCreated || m_terminating.load() != 0)
        return;
    if (THostClasses* host = THostClasses::Instance())
        host->RunIdleStep();
}

Quillmark::tresult TKovioSystem::queryInterface(Quillmark::TInterfaceId iid, void** object)
{
    // Both interfaces are answered with the same IMessageReceiver pointer. No reference is added,
    // and an unknown id sets the output to null.
    const bool known =
        Quillmark::SameInterface(iid, FUnknown::iid) || Quillmark::SameInterface(iid, IMessageReceiver::iid);
    *object = known ? static_cast<IMessageReceiver*>(this) : nullptr;
    return known ? Quillmark::kResultOk : Quillmark::kNoInterface;
}
