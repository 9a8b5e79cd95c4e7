#pragma once

#include <QByteArray>
#include <QString>

#include <cstring>
#include <functional>

// The interfaces between the program and the audio-device manager. The manager calls the processor on its own
// real-time thread once per block and posts its events as messages, which the host delivers on the main thread.
// Results are 0 on success.

namespace Quillmark {

class TMessenger;

using tresult = qint32;
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kNoInterface = -1;

/// Interfaces are named by text.
using TInterfaceId = const char*;

inline bool SameInterface(TInterfaceId a, TInterfaceId b)
{
    return a && b && std::strcmp(a, b) == 0;
}

class FUnknown {
public:
    static constexpr TInterfaceId iid = "Quillmark.FUnknown";

    virtual tresult queryInterface(TInterfaceId iid, void** object) = 0;
    virtual quint32 addRef() = 0;
    virtual quint32 release() = 0;

protected:
    virtual ~FUnknown() = default;
};

/// An event of the device manager: an id such as "sampleRateChanged" and a value. The manager's ids are in
/// DeviceMessages.
struct TMessage {
    QByteArray id;
    qint64 value = 0;
    QString text;
};

class IMessageReceiver : public FUnknown {
public:
    static constexpr TInterfaceId iid = "Quillmark.IMessageReceiver";

    /// Main thread.
    virtual void notify(const TMessage& message) = 0;
};

namespace DeviceMessages {
/// The device runs at another rate; the value is the rate.
inline constexpr char kSampleRateChanged[] = "sampleRateChanged";
/// The stream stopped by itself, after an error of the device or its server.
inline constexpr char kStopped[] = "deviceStopped";
/// The loaded device went away; its stream is already closed.
inline constexpr char kDeviceWasRemoved[] = "deviceWasRemoved";
} // namespace DeviceMessages

namespace Kovio {

enum EPortDirection : qint32 { kInput = 0, kOutput = 1 };

/// The block of doubles of an active port; valid while the port is active.
class IKovioBuffer {
public:
    virtual double* sampleData() = 0;

protected:
    virtual ~IKovioBuffer() = default;
};

class IPort : public FUnknown {
public:
    static constexpr TInterfaceId iid = "Quillmark.Kovio.IPort";

    virtual bool isActive() = 0;
    virtual tresult activate(bool active) = 0;
    virtual IKovioBuffer* getBuffer() = 0;
    /// Empty when the port has no name.
    virtual QString getName() = 0;
};

class IDevice : public FUnknown {
public:
    static constexpr TInterfaceId iid = "Quillmark.Kovio.IDevice";

    virtual qint32 countPorts(qint32 direction) = 0;
    /// Null for an index outside the ports of the direction.
    virtual IPort* getPort(qint32 direction, qint32 index) = 0;
    virtual tresult openControlPanel() = 0;
};

/// The program's side: called on the device thread once per block, between start and stop.
class IProcessor : public FUnknown {
public:
    static constexpr TInterfaceId iid = "Quillmark.Kovio.IProcessor";

    /// `a` is a time stamp for the transport clock, `b` a second time value for the clock and the play position.
    virtual tresult process(qint64 a, qint64 b) = 0;
};

} // namespace Kovio

/// The host's directory of services, which the manager is initialised with.
class IHostClasses : public FUnknown {
public:
    static constexpr TInterfaceId iid = "Quillmark.IHostClasses";

    /// Where the manager posts its messages.
    virtual TMessenger* messenger() = 0;
    /// Has the owner's handler called on the main thread in every idle step, before the messages are delivered, in
    /// the order of registration. An empty handler removes the owner's.
    virtual void setIdleHandler(const void* owner, std::function<void()> handler) = 0;
};

/// The audio-device manager. Main thread, except isStarted (any thread) and getBlockSize (the device thread).
class IDeviceManager : public FUnknown {
public:
    static constexpr TInterfaceId iid = "Quillmark.IDeviceManager";

    virtual tresult initialize(IHostClasses* host) = 0;
    virtual tresult terminate() = 0;
    /// 0 when running.
    virtual tresult start() = 0;
    /// With true the process callback stops; with false only a warm-up ends.
    virtual tresult stop(bool processCallback) = 0;
    virtual bool isStarted() = 0;
    virtual tresult suspend(bool suspend) = 0;
    virtual qint32 countRegisteredDevices() = 0;
    /// Empty for no name.
    virtual QString getDeviceName(qint32 index) = 0;
    virtual QByteArray getDeviceId(qint32 index) = 0;
    /// Null on failure, with the reason in `error`. The caller takes one reference.
    virtual Kovio::IDevice* loadDevice(const QByteArray& id, QString& error) = 0;
    virtual tresult unloadDevice(Kovio::IDevice* device) = 0;
    virtual tresult performPortActivations() = 0;
    virtual tresult setProcessor(Kovio::IProcessor* processor) = 0;
    virtual tresult setOption(qint32 value) = 0;
    virtual tresult setMessageReceiver(IMessageReceiver* receiver) = 0;
    virtual qint32 getBlockSize() = 0;
    virtual bool isSampleRateSupported(double rate) = 0;
    virtual double getSampleRate() = 0;
    /// 0 when accepted.
    virtual tresult setSampleRate(double rate) = 0;
};

} // namespace Quillmark
