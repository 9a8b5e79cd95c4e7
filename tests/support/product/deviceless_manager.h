#pragma once

#include "audio_io/devices/device_interfaces.h"

#include <atomic>

/// A device layer without any device that answers with fixed values. A running one starts at once, reports itself
/// started and takes every rate at 48 kHz with blocks of blockSize frames; one that does not run fails to start and
/// to set a rate, takes no rate and reports 44.1 kHz with blocks of 0 frames, so that playback finds its
/// connections invalid.
class TDevicelessManager : public Quillmark::IDeviceManager {
public:
    explicit TDevicelessManager(bool running, qint32 frames = 0) : blockSize(frames), m_running(running) {}

    Quillmark::tresult queryInterface(Quillmark::TInterfaceId, void**) override { return Quillmark::kNoInterface; }
    quint32 addRef() override { return 1; }
    quint32 release() override { return 1; }
    Quillmark::tresult initialize(Quillmark::IHostClasses*) override { return 0; }
    Quillmark::tresult terminate() override { return 0; }
    Quillmark::tresult start() override { return m_running ? 0 : 1; }
    Quillmark::tresult stop(bool) override { return 0; }
    bool isStarted() override { return m_running; }
    Quillmark::tresult suspend(bool) override { return 0; }
    qint32 countRegisteredDevices() override { return 0; }
    QString getDeviceName(qint32) override { return {}; }
    QByteArray getDeviceId(qint32) override { return {}; }
    Quillmark::Kovio::IDevice* loadDevice(const QByteArray&, QString&) override { return nullptr; }
    Quillmark::tresult unloadDevice(Quillmark::Kovio::IDevice*) override { return 0; }
    Quillmark::tresult performPortActivations() override { return 0; }
    Quillmark::tresult setProcessor(Quillmark::Kovio::IProcessor*) override { return 0; }
    Quillmark::tresult setOption(qint32) override { return 0; }
    Quillmark::tresult setMessageReceiver(Quillmark::IMessageReceiver*) override { return 0; }
    qint32 getBlockSize() override { return blockSize; }
    bool isSampleRateSupported(double) override { return m_running; }
    double getSampleRate() override { return m_running ? 48000 : 44100; }
    Quillmark::tresult setSampleRate(double) override { return m_running ? 0 : 1; }

    std::atomic<qint32> blockSize;

private:
    bool m_running;
};
