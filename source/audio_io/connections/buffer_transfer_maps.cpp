/*
 * Remembers the document's transfer map and its owner behind one mutex, and posts map changes to
 * the streaming thread while there is a facade. The recorder's map is posted without being
 * remembered, so it leaves the document's map and owner as they are.
 */
#include "audio_io/connections/buffer_transfer_maps.h"

#include "audio_io/devices/kovio_facade.h"
#include "audio_io/devices/streaming_events.h"

#include <QMutex>

#include <algorithm>

namespace {

struct TTransferState {
    QMutex mutex;
    TPortPairs map;
    QUuid owner;
};

TTransferState& State()
{
    static TTransferState state;
    return state;
}

bool SameMap(const TPortPairs& a, const TPortPairs& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const TPortPair& x, const TPortPair& y) { return x.from == y.from && x.to == y.to; });
}

void Post(const TPortPairs& map, qint32 kind)
{
    if (TKovioFacade* facade = TKovioFacade::Instance())
        facade->postToStreamingThread(TInplaceAny(TEventKovioBufferTransMap{map, kind}));
}

// The caller holds the mutex, so events are posted in the order in which the map changes. The
// owner is set even when the map is equal: a second document with the same pairs takes over
// without an event.
void SetLocked(TTransferState& state, const TPortPairs& map, const QUuid& document)
{
    if (!SameMap(map, state.map)) {
        state.map = map;
        Post(map, 0);
    }
    state.owner = document;
}

} // namespace

void setBufferTransferMap(const TPortPairs& map, const QUuid& document)
{
    TTransferState& state = State();
    const QMutexLocker lock(&state.mutex);
    SetLocked(state, map, document);
}

void postRecorderTransferMap(const TPortPairs& map)
{
    Post(map, 1);
}

// The argument names the document whose map may stay: with A as owner, passing A changes nothing,
// while passing B empties the map and clears the owner.
void releaseBufferTransferMap(const QUuid& document)
{
    TTransferState& state = State();
    const QMutexLocker lock(&state.mutex);
    if (state.owner.isNull() || document == state.owner)
        return;
    SetLocked(state, {}, {});
    state.map.clear();
    state.owner = QUuid();
}

TPortPairs CurrentBufferTransferMap()
{
    const QMutexLocker lock(&State().mutex);
    return State().map;
}

QUuid BufferTransferMapOwner()
{
    const QMutexLocker lock(&State().mutex);
    return State().owner;
}
