/*
 * Owns the streams between the playback elements and the audio ports, in three lists sorted by
 * key, and a cache that maps each port to the streams and speakers feeding it. Rebuild makes the
 * streams from the connections, after which the cache must be built again, because its routes
 * refer to streams by list index. A reader sets the context, calls ReadPort for its ports and then
 * Advance, which consumes what the context describes. Reference tracks have their own path, which
 * does these steps in one call.
 */
#include "audio_io/streaming/patch_bay.h"

#include "audio_engine/ae_audio_queue.h"
#include "audio_io/connections/audio_connections_config.h"
#include "base/core/event_ids.h"
#include "processing/master_section/ms_master_section.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kFirstReferenceKey = 100;
constexpr qint64 kLastReferenceKey = 103;

} // namespace

TPatchBay::TPatchBay() = default;
TPatchBay::~TPatchBay() = default;

TPatchBay& TPatchBay::Instance()
{
    static TPatchBay bay;
    return bay;
}

// Needs the list sorted by key, which Insert maintains. An absent key gives null.
TOutputAudioStream* TPatchBay::Find(const TStreamList& list, qint64 key)
{
    auto place = std::lower_bound(list.begin(), list.end(), key,
                                  [](const auto& entry, qint64 value) { return entry.first < value; });
    return place != list.end() && place->first == key ? place->second.get() : nullptr;
}

void TPatchBay::Insert(TStreamList& list, std::unique_ptr<TOutputAudioStream> stream)
{
    // Read before the stream is moved into the list.
    const qint64 key = stream->Id();
    auto place = std::lower_bound(list.begin(), list.end(), key,
                                  [](const auto& entry, qint64 value) { return entry.first < value; });
    // A stream with a key already present replaces the earlier one, which is destroyed. In
    // Rebuild, the streams made for keys 2 to 4 thus win over a bus with the same token.
    if (place != list.end() && place->first == key)
        place->second = std::move(stream);
    else
        list.insert(place, {key, std::move(stream)});
}

void TPatchBay::Rebuild(const TAudioConnectionsConfig& configuration, int sampleRate)
{
    // This destroys the streams, so pointers obtained from FindStream or FindExternalFxStream do
    // not outlive a rebuild.
    m_playbackStreams.clear();
    m_referenceStreams.clear();
    m_externalFxStreams.clear();
    if (sampleRate < 1)
        sampleRate = 44100;
    // The number of pool buffers in about one second, at least 5. At 44100 Hz with 512-frame
    // buffers it is 86, with a reserve of 258 blocks per stream and 3096 buffers for the pool.
    const int rounded = int(std::lround(double(sampleRate) / m_pool.FrameCount()));
    TStreamCapacity capacity;
    capacity.Capacity = rounded <= 5 ? 5 : rounded;
    capacity.ExtraReserve = 3 * capacity.Capacity;
    m_pool.Reserve(36 * capacity.Capacity);

    for (const TPlaybackBus& bus : configuration.playbackBuses) {
        if (bus.category != EPlaybackBusCategory::Main && bus.category != EPlaybackBusCategory::ReferenceTrack &&
            bus.category != EPlaybackBusCategory::BeforeArc)
            continue;
        Insert(m_playbackStreams, std::make_unique<TOutputAudioStream>(bus.token, bus.channels, capacity, &m_pool,
                                                                       bus.category == EPlaybackBusCategory::Main));
    }
    // The streams with fixed keys use the main bus's channels, or a default map when the
    // configuration has no such bus.
    const TPlaybackBus* main = configuration.FindPlaybackBus(MainPlaybackBusToken);
    const TChannelPortMap mainChannels = main ? main->channels : TChannelPortMap();
    for (qint64 key : {2, 3, 4})
        Insert(m_playbackStreams, std::make_unique<TOutputAudioStream>(key, mainChannels, capacity, &m_pool, true));
    for (qint64 key : {101, 102, 103})
        Insert(m_referenceStreams, std::make_unique<TOutputAudioStream>(key, mainChannels, capacity, &m_pool, false));
    for (const TExternalFxBus& bus : configuration.externalFxBuses)
        Insert(m_externalFxStreams,
               std::make_unique<TOutputAudioStream>(bus.token, bus.sends, capacity, &m_pool, false));

    // The cache is replaced between two blocks of the playback queue, on its thread.
    if (const TMasterSection* section = TMasterSection::instance())
        if (TAudioQueueThread* queue = section->playbackQueue()) {
            queue->PostCommand(TInplaceAny(EventId::BuildPortIndexCache_tag()));
            return;
        }
    // Without a playback queue there is no thread to hand the work to, so the cache is built at
    // once.
    BuildPortIndexCache();
}

void TPatchBay::AddRoutes(const TStreamList& list, bool playback, EPortRouteKind kind)
{
    for (int index = 0; index < list.size(); ++index) {
        const qint64 key = list[index].first;
        const TOutputAudioStream& stream = *list[index].second;
        EPortRouteKind routeKind = kind;
        if (playback)
            routeKind = key >= 1 && key <= 4 ? EPortRouteKind::Listen : EPortRouteKind::Bus;
        // One route for each speaker that has a port; a negative port means that the speaker is
        // not connected.
        for (ESpeaker speaker : stream.Speakers()) {
            const qint16 port = stream.ChannelMap().PortOf(speaker);
            if (port < 0)
                continue;
            // Keeps the cache sorted by port, as the binary search in RoutesOf requires.
            auto place = std::lower_bound(m_portIndexCache.begin(), m_portIndexCache.end(), port,
                                          [](const auto& entry, qint16 value) { return entry.first < value; });
            if (place == m_portIndexCache.end() || place->first != port)
                place = m_portIndexCache.insert(place, {port, TRouteList()});
            place->second.append(
                {kind == EPortRouteKind::ExternalSend ? 0 : key, qint16(index), quint8(speaker), routeKind});
        }
    }
}

void TPatchBay::BuildPortIndexCache()
{
    // Routes are appended, so a port lists its playback routes first, then references, then
    // external sends. ReadPort goes through them in this order.
    m_portIndexCache.clear();
    AddRoutes(m_playbackStreams, true, EPortRouteKind::Bus);
    AddRoutes(m_referenceStreams, false, EPortRouteKind::Reference);
    AddRoutes(m_externalFxStreams, false, EPortRouteKind::ExternalSend);
}

void TPatchBay::EnsureStreamCapacity(int blocks)
{
    // Raises smaller rings and leaves larger ones alone. A request for 100 blocks sets 100 with a
    // reserve of 50.
    for (TStreamList* list : {&m_playbackStreams, &m_referenceStreams, &m_externalFxStreams})
        for (auto& entry : *list)
            if (entry.second->Ring().Capacity() < blocks)
                entry.second->SetCapacity(blocks, blocks / 2);
}

void TPatchBay::ResetStreams()
{
    for (TStreamList* list : {&m_externalFxStreams, &m_playbackStreams, &m_referenceStreams})
        for (auto& entry : *list)
            entry.second->Clear();
}

TOutputAudioStream* TPatchBay::FindStream(qint64 key) const
{
    // Keys from 100 to 103 are looked up among the reference streams alone. Rebuild makes 101 to
    // 103 there, so 100 gives null.
    if (key >= kFirstReferenceKey && key <= kLastReferenceKey)
        return Find(m_referenceStreams, key);
    return Find(m_playbackStreams, key);
}

TOutputAudioStream* TPatchBay::FindExternalFxStream(qint64 key) const
{
    return Find(m_externalFxStreams, key);
}

void TPatchBay::SetReadContext(qint32 mode, qint64 position, qint32 frames)
{
    m_mode = EPatchBayMode(mode);
    m_position = position;
    m_frames = frames;
}

const TPatchBay::TRouteList* TPatchBay::RoutesOf(qint16 port) const
{
    auto place = std::lower_bound(m_portIndexCache.begin(), m_portIndexCache.end(), port,
                                  [](const auto& entry, qint16 value) { return entry.first < value; });
    return place != m_portIndexCache.end() && place->first == port ? &place->second : nullptr;
}

// Mixes the streams routed to one port into the destination. Returns false, with the destination
// untouched, when the port has no route or its routes are all passed over. Nothing is consumed, so
// the same frames can be read again until Advance.
bool TPatchBay::ReadPort(qint16 port, qint32 buffer, qint64 position, bool byPosition, double* destination,
                         qint32 frames, qint32 done, qint32 left)
{
    const TRouteList* routes = RoutesOf(port);
    if (!routes)
        return false;
    int used = 0;
    bool sequential = !byPosition;
    for (const TPortRoute& route : *routes) {
        if (route.Kind == EPortRouteKind::Reference)
            continue;
        // Of the streams with keys 1 to 4 just one is heard, chosen by the buffer number: buffer 0
        // reads key 1, buffer 3 reads key 4.
        if (route.Kind == EPortRouteKind::Listen && route.StreamKey != buffer + 1)
            continue;
        // The first stream overwrites the destination and clears its tail; later ones add to it.
        // Adding from the start would mix in whatever the buffer held before.
        const EStreamReadMix mix = used == 0 ? EStreamReadMix::Replace : EStreamReadMix::Add;
        if (route.Kind == EPortRouteKind::ExternalSend) {
            if (route.StreamIndex < m_externalFxStreams.size())
                m_externalFxStreams[route.StreamIndex].second->ReadSequential(destination, done, route.Speaker, frames,
                                                                              left, mix);
            sequential = true;
            ++used;
            continue;
        }
        if (route.StreamIndex >= m_playbackStreams.size())
            continue;
        const TOutputAudioStream& stream = *m_playbackStreams[route.StreamIndex].second;
        if (!sequential)
            stream.ReadAt(destination, position, stream.PositionMode() ? done : done + frames, route.Speaker, frames,
                          left, mix);
        else
            stream.ReadSequential(destination, done, route.Speaker, frames, left, mix);
        ++used;
    }
    return used > 0;
}

void TPatchBay::Advance(bool byPosition)
{
    // The end of the block described by SetReadContext: position 1000 with 256 frames consumes
    // what lies before 1256. Without positions the frame count alone decides.
    const qint64 target = byPosition ? m_position + m_frames : m_position;
    const TStreamList& consumed = m_mode == EPatchBayMode::ReferenceMode ? m_referenceStreams : m_playbackStreams;
    // Each stream of the list moves on, whether it was read or not, so streams that are not heard
    // stay in step with the others.
    for (const auto& entry : consumed) {
        if (byPosition)
            entry.second->ConsumeUpTo(target, m_frames);
        else
            entry.second->Consume(m_frames);
    }
    // External sends are read in arrival order, so they are consumed by count even when the other
    // streams go by position.
    if (m_mode == EPatchBayMode::Normal)
        for (const auto& entry : m_externalFxStreams)
            entry.second->Consume(m_frames);
}

bool TPatchBay::ReadReferenceTrack(double* const* destination, const TSpeakerMap& speakers, int offset, int frames,
                                   bool byPosition, qint64 position)
{
    // Overwrites the context that ReadPort's callers use with Advance, so a playback block has to
    // set its own again before advancing.
    SetReadContext(qint32(EPatchBayMode::ReferenceMode), position, frames);
    if (ReferenceStreamKey != 0)
        if (const TOutputAudioStream* stream = Find(m_referenceStreams, ReferenceStreamKey))
            for (int c = 0; c < speakers.GetCount(); ++c) {
                // The tail equals the frame count, so frames that the stream cannot deliver become
                // silence.
                if (byPosition)
                    stream->ReadAt(destination[c] + offset, position, 0, quint8(speakers[c]), frames, frames,
                                   EStreamReadMix::Replace);
                else
                    stream->ReadSequential(destination[c] + offset, 0, quint8(speakers[c]), frames, frames,
                                           EStreamReadMix::Replace);
            }
    // Runs even when no reference stream is selected, so the queued reference audio keeps pace
    // with the timeline. The result tells whether a key is selected, not whether frames were
    // found.
    Advance(byPosition);
    return ReferenceStreamKey != 0;
}
