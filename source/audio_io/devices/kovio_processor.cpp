/*
 * Runs the audio work of one device block and carries messages between the real-time thread and
 * the rest of the program. After its readiness checks, process() applies queued commands, then
 * either advances a latency measurement or takes a container from the exchange, plays it, fills it
 * with the inputs and passes it on. The main thread must call doBeforeLaunchingThread before the
 * manager starts and set clientReadyToProcess once the exchange is prepared; until then blocks
 * return at once. Reports from the device thread wait in atomics and in returnQueue until the main
 * thread collects them.
 */
#include "audio_io/devices/kovio_processor.h"

#include "base/core/event_ids.h"
#include "base/logging/async_logger.h"
#include "base/logging/monitored_channels.h"
#include "base/settings/auto_setting.h"
#include "base/time/stopwatch.h"
#include "qtx/application/log/product_log_categories.h"

#include <QThread>

#include <pthread.h>

#include <bit>
#include <cmath>
#include <cstring>

namespace {

std::atomic<TKovioProcessor*> gProcessor = nullptr;

const TAutoSetting kProcessorSetting(200, "KovioProcessor", &TKovioProcessor::create, &TKovioProcessor::destroy);

// Registration happens only here, so a channel made while gAsyncLogger is null is returned without
// being added to the logger.
TRef<TTimeValueMonitoredChannel> MakeTimingChannel(const char* name)
{
    auto channel = MakeRef<TTimeValueMonitoredChannel>(LogCategoryAudioStreamingTiming(), name, 100);
    channel->statistics.smoothing = 0.5;
    channel->statistics.average = 0;
    if (gAsyncLogger)
        gAsyncLogger->AddChannel(channel);
    return channel;
}

template <class T>
bool Holds(const TInplaceAny& event)
{
    return event.Type() == typeid(T);
}

} // namespace

TKovioProcessor::TKovioProcessor(TPortBufferExchange& exchange)
    : m_exchange(exchange), m_callbackDurationChannel(MakeTimingChannel("a5: Kovio callback duration")),
      m_intervalChannel(MakeTimingChannel("a4: Kovio interval"))
{
}

// Payloads still in transit are destroyed with the processor. By now no other thread may push or
// pop.
TKovioProcessor::~TKovioProcessor()
{
    for (TInplaceAny value; commandQueue.Pop(value);)
        value.Reset();
    for (TInplaceAny value; returnQueue.Pop(value);)
        value.Reset();
}

// Both the settings registry and TKovioSystem::ensureDeviceManagerIsCreated call this, so a second
// call must keep the existing processor with its queues and sinks.
void TKovioProcessor::create()
{
    if (!gProcessor.load())
        gProcessor = new TKovioProcessor(TPortBufferExchange::Instance());
}

void TKovioProcessor::destroy()
{
    // Null is stored before the destructor runs, so Instance() no longer hands out the object
    // while it is torn down.
    delete gProcessor.exchange(nullptr);
}

TKovioProcessor* TKovioProcessor::Instance()
{
    return gProcessor.load(std::memory_order_acquire);
}

// addRef and release do not count, so the pointer handed out keeps nothing alive: create and
// destroy alone decide how long the processor lives.
Quillmark::tresult TKovioProcessor::queryInterface(Quillmark::TInterfaceId iid, void** object)
{
    if (Quillmark::SameInterface(iid, Quillmark::FUnknown::iid) ||
        Quillmark::SameInterface(iid, Quillmark::Kovio::IProcessor::iid)) {
        *object = static_cast<Quillmark::Kovio::IProcessor*>(this);
        return Quillmark::kResultOk;
    }
    *object = nullptr;
    return Quillmark::kNoInterface;
}

void TKovioProcessor::doBeforeLaunchingThread()
{
    qCInfo(LogCategoryAudioStreaming) << "doBeforeLaunchingThread setFlagClientReadyToProcess FALSE";
    // Keeps process() returning early until startProcessCallback has built the port tables and
    // sets this to 1.
    clientReadyToProcess = 0;
    m_threadSetUp = false;
    // Zero means that no size is known yet, so the first block adopts the manager's size instead
    // of taking it for a change.
    m_blockSize = 0;
    m_emergency = false;
    m_preliminaryChecksDone = false;
}

void TKovioProcessor::LogDeviceThreadEvents()
{
    // Reading and clearing are one step, so a bit that the device thread sets meanwhile stays for
    // the next call.
    const int events = m_unloggedEvents.exchange(0);
    if (events & kPreliminaryChecksDone)
        qCInfo(LogCategoryAudioStreaming) << "preliminaryChecks done";
    // A change from 512 to 256 frames arrives as 512 * 2^32 + 256: the shift gives back 512, and
    // the cut to 32 bits gives 256.
    if (const qint64 sizes = m_lateBlockSizes.exchange(0))
        qCInfo(LogCategoryAudioStreaming, "emergency: block size has changed LATE %d / %d", int(sizes >> 32),
               int(qint32(sizes)));
    if (events & kNoBuffer)
        LogNoBufferOnce();
}

void TKovioProcessor::LogNoBufferOnce()
{
    // Once per run, named after the place that found no container.
    static std::atomic<bool> reported = false;
    if (!reported.exchange(true))
        qCWarning(LogCategoryNoGoZone).noquote() << FormatCodeLocation("handleNoBuffer", __LINE__);
}

TPlayPositionRecord TKovioProcessor::PlayPosition()
{
    std::lock_guard lock(m_playPositionMutex);
    return m_playPosition;
}

// Both channels share one mark, so a lap runs from the last lap of either. With both active, the
// interval is the gap between the end of one callback and the start of the next, and the duration
// starts where the interval ended.
void TKovioProcessor::stopwatchLap(TTimeValueMonitoredChannel& channel, qint64 now)
{
    const qint64 lap = m_stopwatchStarted ? now - m_stopwatchMark : 0;
    m_stopwatchStarted = true;
    channel.AddEntry({std::chrono::nanoseconds(lap)});
    m_stopwatchMark = now;
}

Quillmark::tresult TKovioProcessor::process(qint64, qint64 b)
{
    Quillmark::IDeviceManager* manager = deviceManager.load(std::memory_order_acquire);
    if (m_emergency || clientReadyToProcess.load(std::memory_order_acquire) == 0 || pausedForSettings || !manager)
        return 0;

    const qint32 size = manager->getBlockSize();
    if (size != m_blockSize) {
        // The exchange was prepared for the first size, so a later change is not played.
        // m_emergency makes every further block return at once until doBeforeLaunchingThread
        // clears it.
        if (m_blockSize != 0) {
            m_lateBlockSizes = (qint64(m_blockSize) << 32) | quint32(size);
            m_emergency = true;
            m_emergencyUnseen = true;
            TInplaceAny event{EventId::EmergencyStopEvent_tag{}};
            returnQueue.Push(event);
            return 0;
        }
        m_blockSize = size;
    }

    // Runs once per launch, and on the device thread because pthread_self() must name that thread
    // and not the one that started it.
    if (!m_preliminaryChecksDone) {
        if (!m_threadSetUp) {
            m_threadSetUp = true;
            pthread_setname_np(pthread_self(), "Kovio Thread");
        }
        if (m_poolStack.expired())
            m_poolStack = m_exchange.pool.sharedLocalStack();
        m_preliminaryChecksDone = true;
        m_stopwatchMark = ProcessClockNanoseconds();
        m_stopwatchStarted = true;
        m_unloggedEvents.fetch_or(kPreliminaryChecksDone);
    }

    const qint64 start = ProcessClockNanoseconds();
    if (m_intervalChannel->IsActive())
        stopwatchLap(*m_intervalChannel, start);

    while (!m_deferredEvents.isEmpty()) {
        TInplaceAny event = std::move(m_deferredEvents.last());
        m_deferredEvents.removeLast();
        handleStreamingEvent(event);
    }
    for (TInplaceAny event; commandQueue.Pop(event);)
        handleStreamingEvent(event);

    // During a measurement no container is taken and m_blockCounter stands still, though the
    // queued commands above are still carried out.
    if (m_latencyState.load() != 0) {
        runLatencyBlock();
        return 0;
    }

    // TODO(integration): hand a, b and the exchange's block size to the transport clock.

    quint8 session = m_currentSession;
    qint32 consumed = 0;
    qint32 ramp = TPortBufferExchange::kPlain;
    TRef<TPortBufferContainer> container = m_exchange.dequeueForDevice(m_blockCounter, session, consumed, ramp);
    m_currentSession = session;
    if (!container) {
        handleNoBuffer();
        return 0;
    }

    // The outputs must be written before the inputs are copied, because copyInputPorts overwrites
    // samples in this same container.
    m_exchange.writeOutputPorts(*container, ramp, speakerMap.get());
    copyInputPorts(*container);
    m_exchange.lastPlayedPosition = container->position;
    container->deviceCounter = ++m_blockCounter;
    // Blocks before the end of the regulation carry session 0. With regulationEndCounter at 120,
    // block 119 is marked 0 and block 120 gets the current session.
    container->session = m_blockCounter >= m_exchange.regulationEndCounter.load() ? m_currentSession : 0;
    // Status 1 becomes 3 and status 2 becomes 4, and the times of this block become the zero point
    // for the deltas published below.
    if (container->status == 1 || container->status == 2) {
        m_sessionStartTime = start;
        m_sessionStartStamp = b;
        container->status += 2;
    }
    // If PlayPosition() is copying the record at this moment, the update is skipped rather than
    // waited for, and the next played block brings a newer one.
    if (std::unique_lock lock(m_playPositionMutex, std::try_to_lock); lock.owns_lock()) {
        m_playPosition.stampDelta = b - m_sessionStartStamp;
        m_playPosition.timeDelta = start - m_sessionStartTime;
        m_playPosition.position = container->position;
        m_playPosition.session = container->session;
        m_playPosition.flag = container->lastByte;
    }
    // The ring gets a reference of its own, since the container is still needed below; when the
    // ring is full, that extra reference is simply dropped.
    TRef<TPortBufferContainer> returned = container;
    if (!m_exchange.liveInputRing.Push(returned))
        returned.reset();
    m_exchange.mixMonitorPairs();
    m_exchange.captureLoopbackPairs(*container);
    // A lone sink takes over the last local reference, which spares a copy. With several sinks
    // each needs its own.
    if (m_liveInputSinks.size() == 1) {
        m_liveInputSinks[0]->Receive(std::move(container));
    } else {
        for (const TRef<ILiveInputSink>& sink : m_liveInputSinks)
            sink->Receive(container);
    }
    m_exchange.publishDeviceCounter(m_blockCounter);
    if (m_callbackDurationChannel->IsActive())
        stopwatchLap(*m_callbackDurationChannel, ProcessClockNanoseconds());
    return 0;
}

void TKovioProcessor::copyInputPorts(TPortBufferContainer& container)
{
    if (m_blockSize <= 0)
        return;
    for (const TPortEntry& entry : m_exchange.inputPorts) {
        if (entry.channel >= container.channels.size())
            continue;
        double* destination = container.channels[entry.channel][0].samples;
        // The smaller size bounds the copy: a block of 512 with a container of 256 frames copies
        // 256 samples, 2048 bytes. When the device already wrote into the container, source and
        // destination are the same and nothing is copied.
        if (destination != entry.buffer)
            std::memcpy(destination, entry.buffer, size_t(std::min(m_blockSize, container.frames)) * sizeof(double));
    }
}

void TKovioProcessor::handleNoBuffer()
{
    m_exchange.logWarning("TKovioProcessor::No Buffer");
    m_unloggedEvents.fetch_or(kNoBuffer);
}

// The eleventh sink raises the capacity from 10 to bit_ceil(13) = 16, and the seventeenth raises
// it to bit_ceil(19) = 32.
void TKovioProcessor::appendSink(TRef<ILiveInputSink> sink)
{
    if (m_liveInputSinks.size() == m_sinkCapacity) {
        // The next power of two above the old capacity plus 2.
        m_sinkCapacity = int(std::bit_ceil(unsigned(m_sinkCapacity + 3)));
        m_liveInputSinks.reserve(m_sinkCapacity);
    }
    m_liveInputSinks.append(std::move(sink));
}

void TKovioProcessor::handleStreamingEvent(TInplaceAny& event)
{
    if (auto* map = event.GetIf<TRef<Kovio::TSpeakerMap>>()) {
        // The old map goes back through returnQueue so that the main thread can free it. The
        // member is reset only once the push has succeeded.
        if (speakerMap) {
            TInplaceAny old{speakerMap};
            if (returnQueue.Push(old))
                speakerMap.reset();
        }
        if (*map == speakerMap)
            return;
        speakerMap = *map;
    } else if (auto* registration = event.GetIf<TEventRegisterLiveInputSink>()) {
        appendSink(std::move(registration->sink));
    } else if (auto* removal = event.GetIf<TEventUnregisterLiveInputSink>()) {
        // Sinks are matched by address, and one that is not registered is ignored.
        for (int i = 0; i < m_liveInputSinks.size(); ++i)
            if (m_liveInputSinks[i].get() == removal->sink) {
                m_liveInputSinks.remove(i);
                break;
            }
    } else if (auto* pairs = event.GetIf<TEventKovioBufferTransMap>()) {
        if (pairs->pairs)
            (pairs->flag != 0 ? m_exchange.loopbackPairs : m_exchange.monitorPairs) = *pairs->pairs;
    } else if (auto* next = event.GetIf<TEventNewPlaySession>()) {
        if (m_exchange.fadeState == 2) {
            // m_blockCounter advances only with a played container, so equal counters mean that
            // nothing has been played since the fade-out was requested, and the session change is
            // put off.
            if (m_exchange.fadeOutRequestCounter == m_blockCounter) {
                m_deferredEvents.append(std::move(event));
                return;
            }
            m_exchange.fadeState = 4;
            m_exchange.fadeOutRequestCounter = 0;
        }
        if (next->session != m_currentSession) {
            const quint8 old = m_currentSession;
            m_currentSession = next->session;
            m_exchange.requestRegulation(m_currentSession, old);
        }
        m_exchange.logState("TEventNewPlaySession received", m_blockCounter, m_currentSession);
    } else if (Holds<EventId::FadeOutTransition_tag>(event)) {
        m_exchange.logState("EventId::FadeOutTransition received", m_blockCounter, m_currentSession);
        // With session 0 current there is nothing to fade, and the request is only logged.
        if (m_currentSession != 0) {
            m_exchange.fadeState = 2;
            m_exchange.fadeOutRequestCounter = m_blockCounter;
            m_exchange.dropOut = false;
        }
    } else if (auto* dropOut = event.GetIf<TEventDropOutPotential>()) {
        m_exchange.logState(dropOut->potential ? "TEventDropOutPotential 1 received"
                                               : "TEventDropOutPotential 0 received",
                            m_blockCounter, m_currentSession);
        m_exchange.dropOut = dropOut->potential;
    }
}

void TKovioProcessor::runLatencyBlock()
{
    m_latencyBusy = true;
    TRef<TPortBufferContainer> container = m_exchange.pool.takeOne();
    container->position = -1;
    container->session = 0;
    container->Zero();
    const qint32 state = m_latencyState.load();
    // The countdown lets silence run through the external path first, so that earlier sound is not
    // taken for the pulse.
    if (state == 1 && m_latencyCountdown <= 0) {
        m_latencyState = 2;
        // The pulse lasts one millisecond at most and never more than a block: 48 frames at 48000
        // Hz, each with the value 0.1.
        const qint32 n = std::min(m_exchange.blockSize, m_exchange.sampleRate / 1000);
        for (qint16 id : m_latencySendPorts)
            if (const TPortEntry* entry = TPortBufferExchange::FindPort(m_exchange.outputPorts, id))
                if (entry->channel < container->channels.size())
                    std::fill_n(container->channels[entry->channel][0].samples, std::min(n, container->frames), 0.1);
        m_framesSincePulse = 0;
    }
    m_exchange.writeOutputPorts(*container, TPortBufferExchange::kPlain, nullptr);
    copyInputPorts(*container);
    m_exchange.lastPlayedPosition = -1;
    // state still holds the value read before the pulse, so the search starts with the following
    // block and counts that block's first sample as frame 0.
    if (state == 1) {
        m_latencyCountdown -= m_blockSize;
    } else if (state == 2) {
        bool found = false;
        for (qint16 id : m_latencyReturnPorts) {
            const TPortEntry* entry = TPortBufferExchange::FindPort(m_exchange.inputPorts, id);
            if (!entry)
                continue;
            // The absolute value lets a return with inverted polarity count too. With blocks of
            // 512, a hit at sample 100 of the third searched block gives 2 * 512 + 100 = 1124
            // frames.
            for (qint32 i = 0; i < m_blockSize; ++i)
                if (std::abs(entry->buffer[i]) >= 0.0125) {
                    m_latencyResult = i + m_framesSincePulse;
                    m_latencyState = 0;
                    found = true;
                    break;
                }
            if (found)
                break;
        }
        if (!found)
            m_framesSincePulse += m_blockSize;
    }
    container.reset();
    m_latencyBusy = false;
}

double TKovioProcessor::measureExternalFxLatency(QVector<qint16> sendPorts, QVector<qint16> returnPorts)
{
    const qint32 rate = m_exchange.sampleRate;
    const qint32 frames = m_exchange.blockSize;
    if (sendPorts.isEmpty() || returnPorts.isEmpty() || rate == 0 || frames == 0)
        return -1;
    m_latencySendPorts = std::move(sendPorts);
    m_latencyReturnPorts = std::move(returnPorts);
    m_latencyResult = -1;
    // At 48000 Hz with blocks of 512 this is 4800 + 512 = 5312 frames, so the deadline below is
    // 110 + 200 = 310 ms away. The local copy serves for that, because the device thread counts
    // the member down.
    const qint32 countdown = qint32(std::lround(rate * 100 * 0.001)) + frames;
    m_latencyCountdown = countdown;
    // From here on the countdown belongs to the device thread.
    m_latencyState = 1;
    const qint64 deadline = ProcessClockNanoseconds() / 1'000'000 + qint64(countdown) * 1000 / rate + 200;
    while (m_latencyState.load() != 0 && ProcessClockNanoseconds() / 1'000'000 < deadline)
        QThread::msleep(1);
    m_latencyState = 0;
    while (m_latencyBusy.load())
        QThread::msleep(1);
    const qint32 result = m_latencyResult.load();
    // 1124 frames at 48000 Hz give about 23.4 ms. A result still at -1 means that no pulse was
    // heard before the deadline.
    return result >= 0 ? result * 1000.0 / rate : -1;
}
