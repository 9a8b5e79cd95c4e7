/*
 * Lists the devices that RtAudio finds, keeps one of them loaded and runs a stream of doubles
 * between its channels and the port buffers. A device must be loaded before start, which opens the
 * stream with the channels, rate and block size of that moment. For each block RtAudio calls
 * Callback, and Process fills the input ports, runs the processor and copies the output ports out.
 * Stopping, suspending, changing the rate and loading or unloading a device close the stream
 * first, because the callback uses the loaded device's ports. A stream error is noted where it
 * occurs, and Idle later turns it into a message.
 */
#include "audio_io/devices/rtaudio_device_manager.h"

#include "audio_io/devices/messenger.h"
#include "base/time/stopwatch.h"
#include "qtx/application/log/product_log_categories.h"

#include <RtAudio.h>

#include <algorithm>
#include <cstring>

namespace {

// RtAudio reports errors through a plain function; there is one manager at a time.
std::atomic<TRtAudioDeviceManager*> gManager = nullptr;

/// Buffers of the device's capacity count: a warning that follows only asks for attention.
constexpr unsigned int kNumberOfBuffers = 3;

// The word becomes the prefix of the device ids, and null makes RefreshDevices skip the interface.
const char* ApiName(RtAudio::Api api)
{
    switch (api) {
    case RtAudio::LINUX_PULSE: return "pulse";
    case RtAudio::LINUX_ALSA: return "alsa";
    case RtAudio::UNIX_JACK: return "jack";
    default: return nullptr;
    }
}

// No manager pointer arrives here, so Report looks it up in gManager and drops the error when
// there is none.
void OnRtAudioError(RtAudioError::Type type, const std::string& text)
{
    TRtAudioErrors::Report(int(type), text);
}

} // namespace

struct TRtAudioDeviceManager::TEntry {
    RtAudio::Api api;
    unsigned int index;
    /// The device that captures; for the sound server, its default source.
    unsigned int inputIndex;
    QByteArray id;
    QString name;
    RtAudio::DeviceInfo info;
};

namespace {

/// A channel of a device, with a buffer of the largest block.
class TRtAudioPort : public Quillmark::Kovio::IPort, public Quillmark::Kovio::IKovioBuffer {
public:
    TRtAudioPort(QString name) : m_name(std::move(name)) {}

    Quillmark::tresult queryInterface(Quillmark::TInterfaceId iid, void** object) override
    {
        const bool known = Quillmark::SameInterface(iid, FUnknown::iid) || Quillmark::SameInterface(iid, IPort::iid);
        *object = known ? static_cast<IPort*>(this) : nullptr;
        return known ? Quillmark::kResultOk : Quillmark::kNoInterface;
    }
    // Ports are not counted: they live exactly as long as the device that owns them.
    quint32 addRef() override { return 1; }
    quint32 release() override { return 1; }
    bool isActive() override { return m_active; }
    Quillmark::tresult activate(bool active) override
    {
        m_active = active;
        return Quillmark::kResultOk;
    }
    IKovioBuffer* getBuffer() override { return this; }
    QString getName() override { return m_name; }
    // Null for an inactive port is what makes Process skip its input copy and send silence on its
    // output.
    double* sampleData() override { return m_active ? m_samples.get() : nullptr; }

private:
    const QString m_name;
    bool m_active = true;
    // Allocated once at the largest block size, so activating a port or changing the block size
    // never moves the memory under the callback.
    std::unique_ptr<double[]> m_samples{new double[TRtAudioDeviceManager::kMaximumBlockSize]()};
};

} // namespace

class TRtAudioDeviceManager::TDevice : public Quillmark::Kovio::IDevice {
public:
    explicit TDevice(const TEntry& entry) : entry(entry)
    {
        for (unsigned int i = 0; i < entry.info.inputChannels; ++i)
            inputs.push_back(std::make_unique<TRtAudioPort>(QStringLiteral("In %1").arg(i + 1)));
        for (unsigned int i = 0; i < entry.info.outputChannels; ++i)
            outputs.push_back(std::make_unique<TRtAudioPort>(QStringLiteral("Out %1").arg(i + 1)));
    }

    Quillmark::tresult queryInterface(Quillmark::TInterfaceId iid, void** object) override
    {
        const bool known = Quillmark::SameInterface(iid, FUnknown::iid) || Quillmark::SameInterface(iid, IDevice::iid);
        *object = known ? static_cast<IDevice*>(this) : nullptr;
        return known ? Quillmark::kResultOk : Quillmark::kNoInterface;
    }
    quint32 addRef() override { return ++references; }
    quint32 release() override
    {
        // The count is kept in a local because the object may be gone by the return.
        const quint32 left = --references;
        if (left == 0)
            delete this;
        return left;
    }
    qint32 countPorts(qint32 direction) override
    {
        return qint32(direction == Quillmark::Kovio::kInput ? inputs.size() : outputs.size());
    }
    Quillmark::Kovio::IPort* getPort(qint32 direction, qint32 index) override
    {
        auto& ports = direction == Quillmark::Kovio::kInput ? inputs : outputs;
        return index >= 0 && size_t(index) < ports.size() ? ports[size_t(index)].get() : nullptr;
    }
    Quillmark::tresult openControlPanel() override { return Quillmark::kResultFalse; }

    /// The channels that the stream must open: up to the last active port.
    qint32 ChannelsInUse(qint32 direction)
    {
        auto& ports = direction == Quillmark::Kovio::kInput ? inputs : outputs;
        // With ports 1 and 4 of eight active this returns 4: the stream opens one run of channels
        // from the first, so the inactive ports 2 and 3 are opened along with them.
        for (qint32 i = qint32(ports.size()); i > 0; --i)
            if (ports[size_t(i - 1)]->isActive())
                return i;
        return 0;
    }

    // A copy, so that RefreshDevices can clear its list while this device stays loaded.
    const TEntry entry;
    // The first reference is the manager's, held in m_loaded. loadDevice adds one for its caller,
    // so the count is 2 after loading and the device outlives unloadDevice until the caller
    // releases it.
    std::atomic<quint32> references = 1;
    std::vector<std::unique_ptr<TRtAudioPort>> inputs;
    std::vector<std::unique_ptr<TRtAudioPort>> outputs;
};

TRtAudioDeviceManager::TRtAudioDeviceManager()
{
    gManager = this;
}

TRtAudioDeviceManager::~TRtAudioDeviceManager()
{
    // The stream ends before the device is released, since Process reads the device's ports.
    CloseStream();
    if (m_loaded)
        m_loaded->release();
    TRtAudioDeviceManager* self = this;
    // Clears the pointer only while it still names this manager, so one created in the meantime
    // stays registered.
    gManager.compare_exchange_strong(self, nullptr);
}

Quillmark::tresult TRtAudioDeviceManager::queryInterface(Quillmark::TInterfaceId iid, void** object)
{
    const bool known =
        Quillmark::SameInterface(iid, FUnknown::iid) || Quillmark::SameInterface(iid, IDeviceManager::iid);
    *object = known ? static_cast<IDeviceManager*>(this) : nullptr;
    return known ? Quillmark::kResultOk : Quillmark::kNoInterface;
}

quint32 TRtAudioDeviceManager::addRef()
{
    return ++m_references;
}

quint32 TRtAudioDeviceManager::release()
{
    const quint32 left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

Quillmark::tresult TRtAudioDeviceManager::initialize(Quillmark::IHostClasses* host)
{
    m_host = host;
    // The handler captures this; terminate replaces it with an empty one.
    if (m_host)
        m_host->setIdleHandler(this, [this] { Idle(); });
    RefreshDevices();
    return Quillmark::kResultOk;
}

Quillmark::tresult TRtAudioDeviceManager::terminate()
{
    CloseStream();
    if (m_host)
        m_host->setIdleHandler(this, {});
    // From here on Post drops its messages, as it reaches the messenger through the host.
    m_host = nullptr;
    return Quillmark::kResultOk;
}

void TRtAudioDeviceManager::RefreshDevices()
{
    m_devices.clear();
    std::vector<RtAudio::Api> apis;
    RtAudio::getCompiledApi(apis);
    for (RtAudio::Api api : apis) {
        const char* apiName = ApiName(api);
        if (!apiName)
            continue;
        // All infos are gathered before the first entry is added, so an error while probing leaves
        // this interface without entries and the loop goes on with the next one.
        try {
            RtAudio probe(api);
            probe.showWarnings(false);
            const unsigned int count = probe.getDeviceCount();
            std::vector<RtAudio::DeviceInfo> infos;
            for (unsigned int i = 0; i < count; ++i)
                infos.push_back(probe.getDeviceInfo(i));
            // The sound server lists its sinks and sources apart: each sink is offered with the default source.
            const bool server = api == RtAudio::LINUX_PULSE;
            // The value count means that no source was found. The first usable source is taken,
            // and a later one replaces it only if it is marked as default: with sources 2 and 5,
            // and 5 the default, the result goes from 2 to 5.
            unsigned int defaultSource = count;
            for (unsigned int i = 0; server && i < count; ++i)
                if (infos[i].probed && infos[i].inputChannels > 0 &&
                    (defaultSource == count || infos[i].isDefaultInput))
                    defaultSource = i;
            for (unsigned int i = 0; i < count; ++i) {
                // A copy, because the changes below must not reach infos, from which later sinks
                // still read the default source's channels.
                RtAudio::DeviceInfo info = infos[i];
                if (!info.probed || (info.outputChannels == 0 && info.inputChannels == 0))
                    continue;
                unsigned int inputIndex = i;
                if (server) {
                    // A source alone gets no entry of its own; the default one is reached through
                    // the sinks.
                    if (info.outputChannels == 0)
                        continue;
                    inputIndex = defaultSource;
                    // Without a source the device gets 0 input channels and so no input ports, and
                    // the out-of-range inputIndex is never opened.
                    info.inputChannels = defaultSource < count ? infos[defaultSource].inputChannels : 0;
                    // The server opens these rates too, although it does not list them.
                    for (unsigned int rate : {88200u, 176400u})
                        if (std::ranges::find(info.sampleRates, rate) == info.sampleRates.end())
                            info.sampleRates.push_back(rate);
                }
                const QString name = QString::fromStdString(info.name);
                m_devices.push_back({api, i, inputIndex, QByteArray(apiName) + ':' + name.toUtf8(), name, info});
            }
        } catch (const RtAudioError& error) {
            qCWarning(LogCategoryAudioConnections) << "Listing the devices of" << apiName << "failed:" << error.what();
        }
    }
}

qint32 TRtAudioDeviceManager::countRegisteredDevices()
{
    return qint32(m_devices.size());
}

QString TRtAudioDeviceManager::getDeviceName(qint32 index)
{
    return index >= 0 && size_t(index) < m_devices.size() ? m_devices[size_t(index)].name : QString();
}

QByteArray TRtAudioDeviceManager::getDeviceId(qint32 index)
{
    return index >= 0 && size_t(index) < m_devices.size() ? m_devices[size_t(index)].id : QByteArray();
}

Quillmark::Kovio::IDevice* TRtAudioDeviceManager::loadDevice(const QByteArray& id, QString& error)
{
    // Ids are built from interface and name, so two devices that share both share an id, and the
    // first in the list is loaded.
    auto found = std::ranges::find(m_devices, id, &TEntry::id);
    if (found == m_devices.end()) {
        error = QStringLiteral("No such device: %1").arg(QString::fromUtf8(id));
        return nullptr;
    }
    // The callback must have ended before the previous device is released and m_loaded changes.
    CloseStream();
    if (m_loaded)
        m_loaded->release();
    m_loaded = new TDevice(*found);
    m_loaded->addRef(); // The caller's reference.
    // Needs m_loaded to be the new device already, since isSampleRateSupported reads its list. At
    // 48000, a device that lists only 44100 and prefers it moves the rate to 44100, without a
    // kSampleRateChanged message.
    if (found->info.preferredSampleRate > 0 && !isSampleRateSupported(m_sampleRate))
        m_sampleRate = found->info.preferredSampleRate;
    return m_loaded;
}

Quillmark::tresult TRtAudioDeviceManager::unloadDevice(Quillmark::Kovio::IDevice* device)
{
    // With nothing loaded m_loaded is null too, so the first test keeps a null device from
    // matching it.
    if (!device || device != m_loaded)
        return Quillmark::kResultFalse;
    CloseStream();
    // Gives up the manager's reference only; the one from loadDevice is still the caller's to
    // release.
    m_loaded->release();
    m_loaded = nullptr;
    return Quillmark::kResultOk;
}

Quillmark::tresult TRtAudioDeviceManager::setProcessor(Quillmark::Kovio::IProcessor* processor)
{
    // Process loads this pointer once per block, so a block under way may still be running the old
    // processor after the return.
    m_processor = processor;
    return Quillmark::kResultOk;
}

Quillmark::tresult TRtAudioDeviceManager::setOption(qint32)
{
    return Quillmark::kResultOk;
}

Quillmark::tresult TRtAudioDeviceManager::setMessageReceiver(Quillmark::IMessageReceiver* receiver)
{
    m_receiver = receiver;
    return Quillmark::kResultOk;
}

void TRtAudioDeviceManager::setPreferredBlockSize(qint32 frames)
{
    // Takes effect when the stream is next opened; a request for 8 frames becomes 16.
    m_preferredBlockSize = std::clamp(frames, 16, kMaximumBlockSize);
}

bool TRtAudioDeviceManager::isSampleRateSupported(double rate)
{
    if (!m_loaded)
        return false;
    const auto& rates = m_loaded->entry.info.sampleRates;
    // The cast drops fractions, so 44100.5 is found as 44100.
    return std::ranges::find(rates, unsigned(rate)) != rates.end();
}

Quillmark::tresult TRtAudioDeviceManager::setSampleRate(double rate)
{
    // With no device loaded every rate is accepted, and loadDevice may replace it later by the
    // device's preferred one.
    if (m_loaded && !isSampleRateSupported(rate))
        return Quillmark::kResultFalse;
    if (rate == m_sampleRate)
        return Quillmark::kResultOk;
    // Read before CloseStream, which ends the running state. RtAudio takes the rate when a stream
    // is opened, so a new rate needs a new stream.
    const bool wasStarted = isStarted();
    CloseStream();
    m_sampleRate = rate;
    // After a failed restart the new rate stays set, but no message is posted.
    if (wasStarted && start() != Quillmark::kResultOk)
        return Quillmark::kResultFalse;
    Post(Quillmark::DeviceMessages::kSampleRateChanged, qint64(rate));
    return Quillmark::kResultOk;
}

bool TRtAudioDeviceManager::OpenStream()
{
    if (!m_loaded)
        return false;
    const TEntry& entry = m_loaded->entry;
    try {
        m_audio = std::make_unique<RtAudio>(entry.api);
        m_audio->showWarnings(false);
        // These counts hold for the life of the stream, and Process lays out the blocks by them. A
        // port beyond them that is activated later gets its channel when the stream is next
        // opened.
        m_outputChannels = m_loaded->ChannelsInUse(Quillmark::Kovio::kOutput);
        m_inputChannels = m_loaded->ChannelsInUse(Quillmark::Kovio::kInput);
        RtAudio::StreamParameters output{entry.index, unsigned(m_outputChannels), 0};
        RtAudio::StreamParameters input{entry.inputIndex, unsigned(m_inputChannels), 0};
        RtAudio::StreamOptions options;
        // Non-interleaved means that a channel's whole block lies together, which the offsets in
        // Process rely on.
        options.flags = RTAUDIO_NONINTERLEAVED | RTAUDIO_SCHEDULE_REALTIME;
        // Without a bound the server buffers seconds, and the play cursor runs ahead of the sound.
        options.numberOfBuffers = kNumberOfBuffers;
        options.streamName = "Sonarix";
        // RtAudio writes the size that it settled on back into frames, so m_blockSize is taken
        // after the call and can differ from the preferred size.
        unsigned int frames = unsigned(m_preferredBlockSize);
        // A new stream starts with a clean slate, so that its first error can be noted and
        // reported again.
        m_failed = false;
        m_failureReported = false;
        // A direction without active ports is passed as null, which leaves it out of the stream.
        m_audio->openStream(m_outputChannels ? &output : nullptr, m_inputChannels ? &input : nullptr, RTAUDIO_FLOAT64,
                            unsigned(m_sampleRate), &frames, &TRtAudioDeviceManager::Callback, this, &options,
                            &OnRtAudioError);
        m_blockSize = std::min<qint32>(qint32(frames), kMaximumBlockSize);
        m_framesPlayed = 0;
        return true;
    } catch (const RtAudioError& error) {
        qCWarning(LogCategoryAudioStreaming) << "Opening the stream failed:" << error.what();
        m_audio.reset();
        return false;
    }
}

void TRtAudioDeviceManager::CloseStream()
{
    if (!m_audio)
        return;
    try {
        // abortStream discards the output that is still queued, where stopStream would play it out
        // first.
        if (m_audio->isStreamRunning())
            m_audio->abortStream();
        if (m_audio->isStreamOpen())
            m_audio->closeStream();
    } catch (const RtAudioError& error) {
        qCWarning(LogCategoryAudioStreaming) << "Closing the stream failed:" << error.what();
    }
    // Reached after a caught error as well, so the next start opens a fresh stream.
    m_audio.reset();
    m_started = false;
}

Quillmark::tresult TRtAudioDeviceManager::start()
{
    if (m_suspended || !m_loaded)
        return Quillmark::kResultFalse;
    if (isStarted())
        return Quillmark::kResultOk;
    if (!m_audio && !OpenStream())
        return Quillmark::kResultFalse;
    try {
        // Set before startStream, because ReportError ignores errors while the device is not
        // started and one may arrive during the call.
        m_started = true;
        m_audio->startStream();
        return Quillmark::kResultOk;
    } catch (const RtAudioError& error) {
        m_started = false;
        qCWarning(LogCategoryAudioStreaming) << "Starting the stream failed:" << error.what();
        CloseStream();
        return Quillmark::kResultFalse;
    }
}

// Closes the stream instead of pausing it, so the next start picks up the active ports, rate and
// block size anew.
Quillmark::tresult TRtAudioDeviceManager::stop(bool)
{
    CloseStream();
    return Quillmark::kResultOk;
}

Quillmark::tresult TRtAudioDeviceManager::suspend(bool suspend)
{
    // A second suspend(true) must not get further, or it would find the stream closed and
    // overwrite m_startedBeforeSuspend with false.
    if (suspend == m_suspended)
        return Quillmark::kResultOk;
    if (suspend) {
        // Remembered for the resume. A start that is refused during the suspension does not change
        // it.
        m_startedBeforeSuspend = isStarted();
        CloseStream();
        m_suspended = true;
        return Quillmark::kResultOk;
    }
    // Cleared before start, which refuses while this is set.
    m_suspended = false;
    return m_startedBeforeSuspend ? start() : Quillmark::kResultOk;
}

void TRtAudioDeviceManager::Post(const char* id, qint64 value, const QString& text)
{
    if (m_host && m_host->messenger())
        m_host->messenger()->Post(m_receiver, {id, value, text});
}

void TRtAudioErrors::Report(int type, const std::string& text)
{
    if (TRtAudioDeviceManager* manager = gManager.load())
        manager->ReportError(type, text.c_str());
}

void TRtAudioDeviceManager::ReportError(int type, const char* text) noexcept
{
    // Errors of the server or the device while streaming come only as warnings, and the stream then delivers nothing.
    if (!isStarted() || m_failed.load())
        return;
    // Stops one byte short of the array, which leaves the last byte to the terminator.
    std::strncpy(m_errorText, text, sizeof(m_errorText) - 1);
    m_errorType = type;
    // Stored last, with release order, so that Idle sees the complete text and type once it sees
    // the flag. The flag stays set until the next OpenStream, so the first error of a stream is
    // the one kept.
    m_failed.store(true, std::memory_order_release);
}

void TRtAudioDeviceManager::Idle()
{
    // The exchange runs only after a failure and lets one idle pass through, so a stream posts
    // kStopped at most once. The stream itself is left open here.
    if (!m_failed.load(std::memory_order_acquire) || m_failureReported.exchange(true))
        return;
    qCWarning(LogCategoryAudioStreaming) << "Device stream error:" << m_errorText << "type" << m_errorType;
    Post(Quillmark::DeviceMessages::kStopped, m_errorType, QString::fromUtf8(m_errorText));
}

int TRtAudioDeviceManager::Callback(void* output, void* input, unsigned int frames, double, unsigned int, void* self)
{
    // self is the manager that OpenStream passed as user data.
    return static_cast<TRtAudioDeviceManager*>(self)->Process(static_cast<double*>(output),
                                                              static_cast<const double*>(input), frames);
}

int TRtAudioDeviceManager::Process(double* output, const double* input, unsigned int frames)
{
    TDevice* device = m_loaded;
    const size_t bytes = size_t(frames) * sizeof(double);
    // A block larger than the port buffers would overrun them, so it is answered with silence; the
    // processor does not run and m_framesPlayed stays.
    if (!device || frames > unsigned(kMaximumBlockSize)) {
        if (output)
            std::memset(output, 0, bytes * size_t(m_outputChannels));
        return 0;
    }
    // Channel c starts at sample c * frames: with 256 frames, the second channel begins at 256.
    // ChannelsInUse never returns more than the number of ports, so the index stays in range.
    for (qint32 c = 0; input && c < m_inputChannels; ++c)
        if (double* port = device->inputs[size_t(c)]->sampleData())
            std::memcpy(port, input + size_t(c) * frames, bytes);
    // Cleared before the processor runs, so a port that it does not write, or a missing processor,
    // gives silence instead of the previous block.
    for (qint32 c = 0; c < m_outputChannels; ++c)
        if (double* port = device->outputs[size_t(c)]->sampleData())
            std::memset(port, 0, bytes);
    if (Quillmark::Kovio::IProcessor* processor = m_processor.load(std::memory_order_acquire))
        processor->process(ProcessClockNanoseconds(), m_framesPlayed);
    // Advanced after the call, so the processor gets the position of the block's first frame: 0,
    // then 256, then 512 for blocks of 256.
    m_framesPlayed += frames;
    for (qint32 c = 0; output && c < m_outputChannels; ++c) {
        double* destination = output + size_t(c) * frames;
        // An inactive port below the last active one still has a channel in the stream, and that
        // channel has to be filled with zeros.
        if (const double* port = device->outputs[size_t(c)]->sampleData())
            std::memcpy(destination, port, bytes);
        else
            std::memset(destination, 0, bytes);
    }
    // Zero tells RtAudio to keep the stream running; other values would end it.
    return 0;
}
