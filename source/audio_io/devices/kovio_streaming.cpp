#include "audio_io/devices/kovio_processor.h"
#include "audio_io/devices/kovio_system.h"
#include "audio_io/ports/port_buffer_exchange.h"
#include "qtx/application/log/product_log_categories.h"

// Starting and stopping the process callback, and the device manager's messages.

namespace {

// TODO(audio_io): take the guard and the fade options ("agd", "fad", "fut") from the audio-connection settings.
constexpr double kGuardMilliseconds = 75;
constexpr bool kFadeInRamp = true;
constexpr bool kFadeOutRamp = true;

} // namespace

bool TKovioSystem::startProcessCallback(bool lowLevel)
{
    TKovioProcessor* processor = TKovioProcessor::Instance();
    if (!m_deviceManager || !processor)
        return false;
    if (lowLevel)
        return m_deviceManager->start() == Quillmark::kResultOk;
    if (m_loadedDevices.empty())
        return false;

    processor->doBeforeLaunchingThread();
    if (m_deviceManager->start() != Quillmark::kResultOk) {
        qCWarning(LogCategoryAudioStreaming) << "The device manager did not start";
        return false;
    }
    TPortBufferExchange& exchange = TPortBufferExchange::Instance();
    // TODO(audio_io): the multi-buffer ports of the playback connection with key 1, the patch bay's configuration and
    // the fixed-variant ports of the external-effect connections.
    exchange.buildPortTables(*m_loadedDevices.front()->device);
    const qint32 blockSize = m_deviceManager->getBlockSize();
    const qint32 sampleRate = qint32(m_deviceManager->getSampleRate());
    const qint32 guard = TPortBufferExchange::ExpectedGuardBlocks(kGuardMilliseconds, sampleRate, blockSize);
    exchange.prepare(blockSize, sampleRate, {blockSize, guard}, m_portsChanged);
    m_portsChanged = false;
    exchange.deviceManager = m_deviceManager;
    exchange.fadeInRamp = kFadeInRamp;
    exchange.fadeOutRamp = kFadeOutRamp;
    exchange.requestStop(false);
    processor->clientReadyToProcess = 1;
    m_processStarted = true;
    emit signalStateChange(blockSize, sampleRate);
    return true;
}

bool TKovioSystem::stopProcessCallback(bool lowLevel)
{
    if (!m_deviceManager)
        return !lowLevel;
    if (lowLevel) {
        const bool stopped = m_deviceManager->stop(true) == Quillmark::kResultOk;
        idleStep();
        return stopped;
    }
    if (TKovioProcessor* processor = TKovioProcessor::Instance())
        processor->clientReadyToProcess = 0;
    // A producer that waits for room would wait for ever once the device stops taking blocks.
    TPortBufferExchange::Instance().requestStop(true);
    m_deviceManager->stop(true);
    m_processStarted = false;
    return true;
}

int TKovioSystem::warmUpDevice()
{
    // TODO(audio_io): the warm-up that starts the manager, lets it run about a second and stops it.
    return 0;
}

void TKovioSystem::releaseAudioDevice(bool removeDevices)
{
    qCInfo(LogCategoryAudioStreaming) << "StopEngineEx" << (removeDevices ? "Remove Devices" : "");
    stopProcessCallback(false);
    if (removeDevices)
        removeAllDevices();
}

void TKovioSystem::notify(const Quillmark::TMessage& message)
{
    qCInfo(LogCategoryAudioStreaming) << "Device message" << message.id << message.value << message.text;
    if (message.id == Quillmark::DeviceMessages::kSampleRateChanged) {
        emit signalSampleRateMessage(2, int(message.value));
    } else if (message.id == Quillmark::DeviceMessages::kStopped) {
        // TODO(audio_io): restart the stream when the device comes back.
        stopProcessCallback(false);
        emit signalDeviceReset();
    } else if (message.id == Quillmark::DeviceMessages::kDeviceWasRemoved) {
        removeAllDevices();
        emit signalDeviceReset();
    }
}
