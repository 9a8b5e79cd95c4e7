#pragma once

#include "audio_io/devices/device_interfaces.h"
#include "audio_io/devices/kovio_facade.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <vector>

/// The one owner of the program's link to the audio-device manager: creates the manager, keeps the one loaded device,
/// makes sure a usable device is active, suspends and resumes, starts and stops the process callback and receives the
/// manager's messages. The rest of the program calls the facade. Main thread.
class TAudioConnectionsConfig;

class TKovioSystem : public QObject, public Quillmark::IMessageReceiver {
    Q_OBJECT

public:
    struct LoadedDevice {
        QByteArray id;
        QString name;
        Quillmark::Kovio::IDevice* device = nullptr;
        qint64 loadTimeMs = 0;
    };

    TKovioSystem();
    ~TKovioSystem() override;

    static TKovioSystem* Instance();

    bool ensureDeviceManagerIsCreated();
    void destroyDeviceManager();
    Quillmark::Kovio::IDevice* loadDevice(const TKovioDevice& device, bool* wasLoaded = nullptr);
    bool unloadDevice(Quillmark::Kovio::IDevice* device);
    bool ensureActiveAudioDevice();
    bool suspend(bool suspend);
    bool canSampleRate(int rate);
    bool setKovioSampleRate(int rate);
    int activeSampleRate();
    int processingBlockSize();
    void openControlPanel();
    QVector<TKovioDevice> refreshDeviceList();
    /// Makes the configured device the loaded one (else keeps the previous), completes the main buses and activates
    /// the ports that the buses use. 0 applied, 1 no usable device, 2 fewer than two outputs, 3 no input in use.
    int applyAudioConnectionsConfig(TAudioConnectionsConfig& config);

    bool startProcessCallback(bool lowLevel);
    bool stopProcessCallback(bool lowLevel);
    int warmUpDevice();
    void releaseAudioDevice(bool removeDevices);
    /// Lets the manager's components run and delivers its messages, unless the manager is gone or going.
    void idleStep();

    Quillmark::tresult queryInterface(Quillmark::TInterfaceId iid, void** object) override;
    quint32 addRef() override { return 1; }
    quint32 release() override { return 1; }
    void notify(const Quillmark::TMessage& message) override;

    Quillmark::IDeviceManager* deviceManager() const { return m_deviceManager; }
    const std::vector<std::unique_ptr<LoadedDevice>>& loadedDevices() const { return m_loadedDevices; }
    bool isSuspended() const { return m_suspended; }
    bool isProcessStarted() const { return m_processStarted; }

    TKovioFacade facade{this};

signals:
    void signalStateChange(int blockSize, int sampleRate);
    void signalAudioConnectionsConfigApplied();
    void signalDeviceReset();
    void signalNewDevice();
    void signalSampleRateMessage(TAccepted accepted, int sampleRate);

private:
    void removeAllDevices();
    /// Activates the ports of the configuration's buses; 0, 2 or 3 as applyAudioConnectionsConfig.
    int activatePorts(Quillmark::Kovio::IDevice* device, const TAudioConnectionsConfig& config);
    /// Fills the device list's port names of the device.
    void notePortNames(const QByteArray& id, Quillmark::Kovio::IDevice* device);

    Quillmark::IDeviceManager* m_deviceManager = nullptr;
    std::vector<std::unique_ptr<LoadedDevice>> m_loadedDevices;
    std::atomic<qint32> m_terminating = 0;
    bool m_managerCreated = false;
    bool m_suspended = false;
    bool m_portsChanged = false;
    bool m_processStarted = false;
    bool m_restartPending = false;
    double m_warmUpDeadline = 0;
    std::unique_ptr<TAudioConnectionsConfig> m_lastApplied;
};

/// Creates the device system and its manager; called by the device mediator's initialisation.
void CreateKovioSystem();
/// Tears it down at application exit, and resets the port buffer exchange.
void DestroyKovioSystem();

/// Makes the managers that the device system creates; a test replaces it by one that it steps by hand.
using TDeviceManagerFactory = Quillmark::IDeviceManager* (*)();
void SetDeviceManagerFactory(TDeviceManagerFactory factory);
