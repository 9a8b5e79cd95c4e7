#pragma once

#include "audio_io/devices/device_interfaces.h"

#include <QVector>

#include <atomic>
#include <memory>
#include <vector>

class RtAudio;

namespace TRtAudioErrors {
void Report(int type, const std::string& text);
}

/// The device manager on RtAudio: the devices of PulseAudio (or PipeWire through it), ALSA and JACK, streamed as
/// planar doubles in fixed blocks. Each device channel is a port. The device thread calls the processor once per
/// block between clearing the outputs and copying them out; RtAudio's errors while streaming, which it only reports
/// as warnings, become the stopped message. Main thread, except where IDeviceManager says otherwise.
class TRtAudioDeviceManager : public Quillmark::IDeviceManager {
public:
    /// Port buffers hold this many frames, so that a change of block size never moves them.
    static constexpr qint32 kMaximumBlockSize = 8192;
    static constexpr qint32 kDefaultBlockSize = 512;

    TRtAudioDeviceManager();
    ~TRtAudioDeviceManager() override;
    Q_DISABLE_COPY_MOVE(TRtAudioDeviceManager)

    Quillmark::tresult queryInterface(Quillmark::TInterfaceId iid, void** object) override;
    quint32 addRef() override;
    quint32 release() override;

    Quillmark::tresult initialize(Quillmark::IHostClasses* host) override;
    Quillmark::tresult terminate() override;
    Quillmark::tresult start() override;
    Quillmark::tresult stop(bool processCallback) override;
    bool isStarted() override { return m_started.load(std::memory_order_acquire); }
    Quillmark::tresult suspend(bool suspend) override;
    qint32 countRegisteredDevices() override;
    QString getDeviceName(qint32 index) override;
    QByteArray getDeviceId(qint32 index) override;
    Quillmark::Kovio::IDevice* loadDevice(const QByteArray& id, QString& error) override;
    Quillmark::tresult unloadDevice(Quillmark::Kovio::IDevice* device) override;
    Quillmark::tresult performPortActivations() override { return Quillmark::kResultOk; }
    Quillmark::tresult setProcessor(Quillmark::Kovio::IProcessor* processor) override;
    Quillmark::tresult setOption(qint32 value) override;
    Quillmark::tresult setMessageReceiver(Quillmark::IMessageReceiver* receiver) override;
    qint32 getBlockSize() override { return m_blockSize.load(std::memory_order_relaxed); }
    bool isSampleRateSupported(double rate) override;
    double getSampleRate() override { return m_sampleRate; }
    Quillmark::tresult setSampleRate(double rate) override;

    /// The block size of the next stream, at most kMaximumBlockSize.
    void setPreferredBlockSize(qint32 frames);

    /// Any thread, the device thread included: only remembers the first error of a stream for the idle step, which
    /// posts the stopped message.
    void ReportError(int type, const char* text) noexcept;
    void Idle();

    /// The device layer's entry in the registry of devices; private.
    struct TEntry;
    class TDevice;

private:
    static int Callback(void* output, void* input, unsigned int frames, double streamTime, unsigned int status,
                        void* self);
    int Process(double* output, const double* input, unsigned int frames);
    void RefreshDevices();
    bool OpenStream();
    void CloseStream();
    void Post(const char* id, qint64 value = 0, const QString& text = {});

    std::atomic<quint32> m_references = 1;
    Quillmark::IHostClasses* m_host = nullptr;
    Quillmark::IMessageReceiver* m_receiver = nullptr;
    std::atomic<Quillmark::Kovio::IProcessor*> m_processor = nullptr;
    std::vector<TEntry> m_devices;
    TDevice* m_loaded = nullptr;
    std::unique_ptr<RtAudio> m_audio;
    std::atomic<bool> m_started = false;
    /// Set once per stream by the first error; the idle step turns it into the stopped message.
    std::atomic<bool> m_failed = false;
    std::atomic<bool> m_failureReported = false;
    char m_errorText[256] = {};
    int m_errorType = 0;
    bool m_suspended = false;
    bool m_startedBeforeSuspend = false;
    double m_sampleRate = 44100;
    qint32 m_preferredBlockSize = kDefaultBlockSize;
    std::atomic<qint32> m_blockSize = kDefaultBlockSize;
    qint32 m_outputChannels = 0;
    qint32 m_inputChannels = 0;
    qint64 m_framesPlayed = 0;
};
