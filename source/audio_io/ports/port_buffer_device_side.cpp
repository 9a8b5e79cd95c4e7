/*
 * Chooses the container that the device plays next and writes it to the port buffers.
 * dequeueForDevice follows the play session, discards containers of other sessions and returns a
 * ramp kind, which writeOutputPorts applies while it handles variants, redirection and gain. The
 * fade state, target session and regulation flag carry over from block to block, so a fade or a
 * refill begun in one call is finished in a later one. Monitor mixing and loopback capture work on
 * the port buffers themselves.
 */
#include "audio_io/ports/port_buffer_exchange.h"

#include <algorithm>
#include <cstring>

// The exchange's operations on the device thread: they neither lock, wait nor allocate, except for the pool's rare
// refill request.

namespace {

void Silence(double* samples, qint32 frames)
{
    if (!IsSilentBuffer(samples, frames))
        std::memset(samples, 0, size_t(frames) * sizeof(double));
}

// Runs from 0 at j = 0 to 1 at j = last. Callers make sure that last is at least 1.
float Fraction(qint32 j, qint32 last)
{
    return std::clamp(float(double(j) / double(last)), 0.0f, 1.0f);
}

// A binary search, so the set must be sorted by ascending port. Gives null when the port is
// absent.
template <class TSet>
auto FindSorted(TSet& set, qint16 port)
{
    auto place = std::lower_bound(set.begin(), set.end(), port, [](const auto& e, qint16 p) { return e.port < p; });
    return place != set.end() && place->port == port ? &*place : nullptr;
}

const Kovio::TSpeakerMap::TRedirection* FindRedirection(const Kovio::TSpeakerMap& map, qint16 port)
{
    auto place = std::lower_bound(map.redirections.begin(), map.redirections.end(), port,
                                  [](const auto& r, qint16 p) { return r.source < p; });
    return place != map.redirections.end() && place->source == port ? &*place : nullptr;
}

} // namespace

void TPortBufferExchange::logState(const char* message, qint64 counter, qint32 session)
{
    if (stateChannel && stateChannel->IsActive())
        stateChannel->AddEntry(TStreamingLogEntry(counter, session, message));
}

void TPortBufferExchange::logState(const char* message, qint64 counter, qint32 session, qint32 value)
{
    if (stateChannel && stateChannel->IsActive()) {
        TStreamingLogEntry entry(counter, session, message);
        entry.value = value;
        entry.hasValue = true;
        stateChannel->AddEntry(entry);
    }
}

void TPortBufferExchange::logStateSinceStartRequest(const char* message, qint64 counter, qint32 session)
{
    if (stateChannel && stateChannel->IsActive()) {
        TStreamingLogEntry entry(counter, session, message);
        entry.duration = entry.timeStamp - lastPlaybackStartRequest.load(std::memory_order_relaxed);
        entry.hasDuration = true;
        stateChannel->AddEntry(entry);
    }
}

void TPortBufferExchange::logWarning(const char* text)
{
    if (warningsChannel && warningsChannel->IsActive())
        warningsChannel->AddEntry(TTextLogEntry(text, eLogError));
}

void TPortBufferExchange::requestRegulation(quint8 newSession, quint8 oldSession)
{
    // Regulation, which refills the ring before playing, is needed when output has faded out or
    // starts from silence. A change between two running sessions goes without it and keeps
    // playing.
    if (fadeState == 3 || fadeState == 4 || (newSession != 0 && oldSession == 0)) {
        regulating = true;
        regulationEndCounter = std::numeric_limits<qint64>::max();
        logState("set regulate Output Queue", 0, newSession);
    }
    targetSession = newSession;
    fadeState = 1;
    dropOut = false;
}

// A pooled container still holds its last samples and session, so both are reset before it can
// pass as silence.
TRef<TPortBufferContainer> TPortBufferExchange::silentContainer()
{
    TRef<TPortBufferContainer> container = pool.takeOne();
    container->position = -1;
    container->session = container->status = container->advance = container->lastByte = 0;
    container->Zero();
    return container;
}

// Gives a container in every case, a silent one when nothing fits. The consumed count covers each
// container taken off the ring, discarded ones included, but not silent ones from the pool.
TRef<TPortBufferContainer> TPortBufferExchange::dequeueForDevice(qint64 counter, quint8& session, qint32& consumed,
                                                                 qint32& ramp)
{
    // Looks at the head before taking it, so that a session change takes effect with the first
    // block of the new session instead of discarding it.
    if (TPortBufferContainer* head = outputRing.Peek()) {
        const quint8 h = head->session;
        if (h != session && session != 0 && h == NextPlaySession(session)) {
            requestRegulation(h, session);
            session = h;
            logState("acceptablePlaySession corrected ahead", counter, session);
        }
    }
    consumed = 0;
    ramp = kPlain;

    if (regulating) {
        qint32 dropped = 0;
        while (TPortBufferContainer* head = outputRing.Peek()) {
            if (head->session == session)
                break;
            outputRing.Take();
            ++dropped;
        }
        consumed += dropped;
        if (dropped != 0)
            logState("Discard in Regul:", counter, outputRing.Peek() ? outputRing.Peek()->session : session, dropped);
        // A ring holds one container less than it has slots, so this waits until it is full: with
        // 5 slots, for 4 containers. Until then silence is played and nothing more is taken.
        if (outputRing.Count() != outputRing.Slots() - 1)
            return silentContainer(); // The new session has not filled the guard yet.
        regulating = false;
        regulationEndCounter = counter + 2;
        logStateSinceStartRequest("Regulation done!", counter, session);
    }

    TRef<TPortBufferContainer> container = outputRing.Take();
    if (!container)
        return silentContainer();
    consumed += 1;

    // Without an active session the container is still taken and counted, so the ring keeps
    // moving, but its content is wiped.
    if (session == 0) {
        container->position = -1;
        container->session = container->status = container->advance = container->lastByte = 0;
        container->Zero();
        return container;
    }

    while (container->session != session) {
        logState("Discard before dequeue", counter, container->session);
        if (outputRing.IsEmpty()) {
            logState("queue exhausted!", counter, session);
            // Released first, so that its container can return to the pool before another is
            // taken.
            container.reset();
            return silentContainer();
        }
        container = outputRing.Take();
        consumed += 1;
    }

    bool droppedOut = false;
    // This container is the last one in stock, so it is faded out before the gap. Setting the
    // target to the running session makes that session's next container fade in again.
    if (dropOut && outputRing.IsEmpty() && fadeState != 4) {
        fadeState = 2;
        targetSession = session;
        logState("drop out action!", counter, session);
        droppedOut = true;
    }

    if (fadeState == 2) {
        logState("do Fade OUT", counter, session);
        if (fadeOutRamp) {
            ramp = kFadeOut;
            fadeState = 4;
            if (!droppedOut)
                session = 0; // Silence until a new session is announced.
        } else {
            // Without a fade-out ramp this block plays unchanged and only the state moves on.
            fadeState = droppedOut ? 4 : 3;
        }
    } else if (container->session == targetSession) {
        if (fadeInRamp)
            ramp = kFadeIn;
        fadeState = 1;
        // Session 0 has returned earlier, so clearing the target keeps later containers from
        // matching and fading in again.
        targetSession = 0;
        logStateSinceStartRequest("do Fade IN", counter, session);
    } else if (fadeState == 4) {
        container->Zero();
    }
    return container;
}

void TPortBufferExchange::writeOutputPorts(TPortBufferContainer& container, qint32 ramp, const Kovio::TSpeakerMap* map)
{
    const qint64 listen = listenVariant.load(std::memory_order_relaxed);
    // Variants count from 1 here, and 0 means the first.
    const qint64 b = listen == 0 ? 1 : listen;
    const qint64 a = previousVariant;
    previousVariant = b;
    // Index of the variant to fade away from, or -1 on the first block and when nothing changed.
    // Going from variant 1 to 3 blends index 0 into index 2.
    const qint64 fromVariant = a == 0 || a == b ? -1 : a - 1;

    const bool tracking = map && !map->bypass;
    int count = 0;
    if (tracking)
        for (TWrittenPort& port : writtenPorts)
            port.written = false;
    const double gain = map ? map->gain : 1.0;
    const qint32 n = blockSize;

    for (const TPortEntry& entry : outputPorts) {
        double* destination = entry.buffer;
        TWrittenPort* written = tracking ? FindSorted(writtenPorts, entry.port) : nullptr;
        const bool fixed = FindSorted(fixedVariantPorts, entry.port) != nullptr;
        const bool mayRamp = !fixed || !fixedVariantNoRamp;
        bool silence = false;
        bool redirected = false;

        if (tracking) {
            const auto* redirection = FindRedirection(*map, entry.port);
            if (!redirection || redirection->target < 0) {
                silence = true;
            } else if (redirection->target != entry.port) {
                if (const TPortEntry* target = FindPort(outputPorts, redirection->target)) {
                    destination = target->buffer;
                    written = FindSorted(writtenPorts, target->port);
                    redirected = true;
                    // An earlier port has already filled this target. Its mark and count are taken
                    // back, so the buffer counts once although it is written twice.
                    if (written && written->written) {
                        written->written = false;
                        --count;
                    }
                }
            }
        }
        // A redirected port has filled this buffer already, and the port's own signal must not
        // overwrite it.
        if (!redirected && written && written->written)
            continue;

        const TPortBufferContainer::TChannel* channel =
            entry.channel < container.channels.size() ? &container.channels[entry.channel] : nullptr;
        // A channel with a single buffer falls back to index 0 whatever variant is chosen.
        const int variant = fixed ? 0 : (channel && b - 1 < channel->size() ? int(b - 1) : 0);

        if (silence || !channel || variant >= channel->size()) {
            Silence(destination, n);
        } else {
            const double* source = (*channel)[variant].samples;
            if (mayRamp && fromVariant >= 0 && fromVariant < channel->size()) {
                const double* old = (*channel)[int(fromVariant)].samples;
                // A single frame has no length to fade over and would divide by zero, so the two
                // variants are averaged.
                if (n == 1) {
                    destination[0] = (old[0] + source[0]) * 0.5;
                } else {
                    // Blends over the whole block, from purely old at the first frame to purely
                    // new at the last.
                    for (qint32 j = 0; j < n; ++j)
                        destination[j] = old[j] - (old[j] - source[j]) * Fraction(j, n - 1);
                }
            } else {
                if (destination != source)
                    std::memcpy(destination, source, size_t(n) * sizeof(double));
                // The ramp lasts 10 ms or the block, whichever is shorter: 480 frames at 48000 Hz,
                // but 256 in a block of 256.
                const qint32 r = std::min(n, sampleRate / 100);
                if (ramp != kPlain && mayRamp && r >= 2) {
                    for (qint32 j = 0; j < r; ++j) {
                        if (ramp == kFadeIn)
                            destination[j] *= Fraction(j, r - 1);
                        else
                            destination[n - 1 - j] *= Fraction(j, r - 1);
                    }
                }
            }
            if (!fixed && gain != 1.0)
                for (qint32 j = 0; j < n; ++j)
                    destination[j] *= gain;
        }
        if (written) {
            written->written = true;
            ++count;
        }
    }

    // A port whose signal went elsewhere leaves its own buffer unwritten, where old samples would
    // sound again. The count spares the search when every port was written.
    if (tracking && count != outputPorts.size())
        for (const TPortEntry& entry : outputPorts)
            if (const TWrittenPort* written = FindSorted(writtenPorts, entry.port); written && !written->written)
                Silence(entry.buffer, n);
}

void TPortBufferExchange::mixMonitorPairs()
{
    if (blockSize <= 0)
        return;
    for (const TPortPair& pair : monitorPairs) {
        const TPortEntry* input = FindPort(inputPorts, pair.from);
        const TPortEntry* output = FindPort(outputPorts, pair.to);
        if (!input || !output)
            continue;
        // Adds to what the output buffer holds, so that buffer must already contain the current
        // block.
        for (qint32 j = 0; j < blockSize; ++j)
            output->buffer[j] += input->buffer[j];
    }
}

// Here a pair leads from an output port to an input port. The played block replaces the captured
// samples in the input channel's first buffer, so the container must hold at least blockSize
// frames.
void TPortBufferExchange::captureLoopbackPairs(TPortBufferContainer& container)
{
    if (blockSize <= 0)
        return;
    for (const TPortPair& pair : loopbackPairs) {
        const TPortEntry* output = FindPort(outputPorts, pair.from);
        const TPortEntry* input = FindPort(inputPorts, pair.to);
        if (!output || !input || input->channel >= container.channels.size())
            continue;
        double* destination = container.channels[input->channel][0].samples;
        if (destination != output->buffer)
            std::memcpy(destination, output->buffer, size_t(blockSize) * sizeof(double));
    }
}
