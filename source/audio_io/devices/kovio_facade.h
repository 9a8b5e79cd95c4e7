#pragma once

#include "base/core/inplace_any.h"
#include "base/core/ref_counted.h"

#include <QObject>
#include <QVector>

class TKovioSystem;

namespace Kovio {
class TSpeakerMap;
}
namespace Quillmark::Kovio {
class IDevice;
}

/// How a device answered a rate: 0 rejected, 2 runs at it.
using TAccepted = int;

/// A device of the device list: its id and its display name.
struct TKovioDevice {
    QByteArray id;
    QString name;
};

/// The program-wide entry to the audio device layer: forwards each request to the device system, logging it, re-emits
/// the device system's signals, posts commands to the device thread and empties what the device thread sends back.
/// A member of the device system, so it exists exactly as long as that. Main thread, except postToStreamingThread.
class TKovioFacade : public QObject {
    Q_OBJECT

public:
    explicit TKovioFacade(TKovioSystem* system);
    ~TKovioFacade() override;

    /// The facade of the device system, or null when there is none.
    static TKovioFacade* Instance();

    bool ensureDeviceManagerIsCreated();
    void destroy();
    bool startProcessCallback(bool lowLevel);
    bool stopProcessCallback(bool lowLevel);
    /// 0 nothing to do, 1 warm-up in progress, 2 finished.
    int warmUpDevice();
    bool canSampleRate(int rate);
    bool setKovioSampleRate(int rate);
    int activeSampleRate();
    int processingBlockSize();
    void openControlPanel();
    Quillmark::Kovio::IDevice* replaceLoadedDevice(const TKovioDevice& device);
    bool releaseAudioDevice();
    QVector<TKovioDevice> updateKovioDeviceList();
    bool ensureActiveAudioDevice();
    bool suspend(bool suspend);

    /// Moves the command to the device thread when it runs and the queue has room; destroys it unexecuted otherwise.
    /// Main, audio-queue and recorder threads.
    void postToStreamingThread(TInplaceAny command);
    /// Takes effect at the next block while the device runs, at once otherwise.
    void setSpeakerMap(TRef<Kovio::TSpeakerMap> map);
    /// Milliseconds, or -1.
    double detectExternalFxLatency(QVector<qint16> sendPorts, QVector<qint16> returnPorts);
    /// Empties the device thread's return queue; an emergency stop reaches the device mediator.
    void handleStreamingReturns();
    /// The device system's idle step. The application calls both on every tick of its timer, this one second.
    void Idle();

signals:
    void signalStateChange(int blockSize, int sampleRate);
    void signalDeviceReset();
    void signalNewDevice();
    void signalSampleRateMessage(TAccepted accepted, int sampleRate);
    void signalAudioConnectionsConfigApplied();

private:
    TKovioSystem* const m_system;
};
