/*
 * Passes requests about the audio device on to TKovioSystem after logging them, and trades
 * messages with the real-time thread through the two queues of TKovioProcessor. Commands go out
 * through commandQueue, which is filled only while the device manager runs. Events and objects
 * that are no longer needed come back through returnQueue, which is emptied here on the main
 * thread. An emergency stop found on that way back ends the process callback. The processor is
 * looked up anew on each use, because it can be absent while the facade exists.
 */
#include "audio_io/devices/kovio_facade.h"

#include "audio_io/devices/kovio_processor.h"
#include "audio_io/devices/kovio_system.h"
#include "base/core/event_ids.h"
#include "qtx/application/log/product_log_categories.h"
#include "qtx/application/run_modes.h"

namespace {

void LogConnections(const char* text)
{
    qCInfo(LogCategoryAudioConnections) << text;
}

void LogStreaming(const char* text)
{
    qCInfo(LogCategoryAudioStreaming) << text;
}

} // namespace

TKovioFacade::TKovioFacade(TKovioSystem* system) : m_system(system) {}

TKovioFacade::~TKovioFacade() = default;

// The result is a member of the system, not an object of its own: callers must not delete it or
// keep it past DestroyKovioSystem.
TKovioFacade* TKovioFacade::Instance()
{
    TKovioSystem* system = TKovioSystem::Instance();
    return system ? &system->facade : nullptr;
}

bool TKovioFacade::ensureDeviceManagerIsCreated()
{
    LogConnections("TKovioFacade::ensureDeviceManagerIsCreated");
    return m_system->ensureDeviceManagerIsCreated();
}

void TKovioFacade::destroy()
{
    LogConnections("TKovioFacade::destroy");
    m_system->destroyDeviceManager();
}

bool TKovioFacade::startProcessCallback(bool lowLevel)
{
    LogStreaming("TKovioFacade::startProcessCallback");
    return m_system->startProcessCallback(lowLevel);
}

bool TKovioFacade::stopProcessCallback(bool lowLevel)
{
    LogStreaming("TKovioFacade::stopProcessCallback");
    return m_system->stopProcessCallback(lowLevel);
}

int TKovioFacade::warmUpDevice()
{
    LogStreaming("TKovioFacade::warmUpDevice");
    return m_system->warmUpDevice();
}

bool TKovioFacade::canSampleRate(int rate)
{
    qCInfo(LogCategoryAudioStreaming).noquote() << QStringLiteral("TKovioFacade::canSampleRate: %1").arg(rate);
    return m_system->canSampleRate(rate);
}

bool TKovioFacade::setKovioSampleRate(int rate)
{
    qCInfo(LogCategoryAudioStreaming).noquote() << QStringLiteral("TKovioFacade::setKovioSampleRate: %1").arg(rate);
    return m_system->setKovioSampleRate(rate);
}

int TKovioFacade::activeSampleRate()
{
    LogStreaming("TKovioFacade::activeSampleRate");
    const int rate = m_system->activeSampleRate();
    qCInfo(LogCategoryAudioStreaming, "TKovioFacade::activeSampleRate: %d", rate);
    return rate;
}

int TKovioFacade::processingBlockSize()
{
    LogStreaming("TKovioFacade::processingBlockSize");
    const int frames = m_system->processingBlockSize();
    qCInfo(LogCategoryAudioStreaming, "TKovioFacade::processingBlockSize: %d", frames);
    return frames;
}

void TKovioFacade::openControlPanel()
{
    LogConnections("TKovioFacade::openControlPanel");
    m_system->openControlPanel();
}

Quillmark::Kovio::IDevice* TKovioFacade::replaceLoadedDevice(const TKovioDevice& device)
{
    LogConnections("TKovioFacade::replaceLoadedDevice");
    return m_system->loadDevice(device);
}

bool TKovioFacade::releaseAudioDevice()
{
    LogConnections("TKovioFacade::releaseAudioDevice");
    // The argument asks for the devices to be unloaded after the stop. The call gives no result,
    // so the answer below is true in every case.
    m_system->releaseAudioDevice(true);
    return true;
}

QVector<TKovioDevice> TKovioFacade::updateKovioDeviceList()
{
    LogConnections("TKovioFacade::updateKovioDeviceList");
    return m_system->refreshDeviceList();
}

bool TKovioFacade::ensureActiveAudioDevice()
{
    // A run without windows gets false before m_system is touched.
    if (!RunsWithUserInterface())
        return false;
    LogConnections("TKovioFacade::ensureActiveAudioDevice");
    return m_system->ensureActiveAudioDevice();
}

bool TKovioFacade::suspend(bool suspend)
{
    LogStreaming("TKovioFacade::suspend");
    return m_system->suspend(suspend);
}

void TKovioFacade::postToStreamingThread(TInplaceAny command)
{
    TKovioProcessor* processor = TKovioProcessor::Instance();
    // Callers on several threads come this way, so the manager is read from the processor's atomic
    // pointer and not through m_system.
    Quillmark::IDeviceManager* manager = processor ? processor->deviceManager.load() : nullptr;
    if (!manager || !manager->isStarted())
        return;
    // Several threads post; the device thread, the only consumer, never takes this mutex.
    std::lock_guard lock(processor->commandQueue.producerMutex);
    processor->commandQueue.Push(command);
}

void TKovioFacade::setSpeakerMap(TRef<Kovio::TSpeakerMap> map)
{
    TKovioProcessor* processor = TKovioProcessor::Instance();
    if (!processor)
        return;
    Quillmark::IDeviceManager* manager = m_system->deviceManager();
    if (manager && manager->isStarted()) {
        // While the manager runs, process() reads speakerMap on the device thread, so the map
        // travels as a command and handleStreamingEvent puts it in place there, before the next
        // container is played.
        TInplaceAny command{std::move(map)};
        std::lock_guard lock(processor->commandQueue.producerMutex);
        processor->commandQueue.Push(command);
    } else {
        // With the manager stopped no block is being processed, so the member can be assigned
        // directly and the reference to the old map is dropped on this thread.
        processor->speakerMap = std::move(map);
    }
}

double TKovioFacade::detectExternalFxLatency(QVector<qint16> sendPorts, QVector<qint16> returnPorts)
{
    TKovioProcessor* processor = TKovioProcessor::Instance();
    // Blocks until the pulse has come back or the wait has run out; a missing processor gives the
    // same -1 as a failed measurement.
    return processor ? processor->measureExternalFxLatency(std::move(sendPorts), std::move(returnPorts)) : -1;
}

void TKovioFacade::handleStreamingReturns()
{
    TKovioProcessor* processor = TKovioProcessor::Instance();
    if (!processor)
        return;
    processor->LogDeviceThreadEvents();
    // Collected over the whole queue, so that several emergency events in one pass lead to a
    // single stop.
    bool emergency = false;
    // Each payload is destroyed on this thread. That is how a replaced speaker map, sent back by
    // the device thread, can be freed without the device thread doing it.
    for (TInplaceAny value; processor->returnQueue.Pop(value);) {
        if (TTypeId::Find(value.Type()) == TTypeId::Of<EventId::EmergencyStopEvent_tag>())
            emergency = true;
        value.Reset();
    }
    // The flag catches an emergency whose event found the return queue full.
    if (processor->TakeEmergencyStop() || emergency) {
        // TODO(audio_io): TAudioDeviceMediator::triggerEmergencyStop, which also suspends the playback queue.
        m_system->stopProcessCallback(false);
    }
}

void TKovioFacade::Idle()
{
    qCInfo(LogCategoryAudioStreaming) << "TKovioFacade::Idle";
    m_system->idleStep();
}
