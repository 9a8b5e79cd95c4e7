/*
 * Holds the state shared by document streamers and switches a running streamer to a new read map.
 * SetReadMap keeps the present position when the new map contains it, else tries to carry the
 * place in a loop over, else starts where the request says. The old map and the request then go to
 * the deferred releases, so that their memory is normally freed by the thread that drains the
 * queue.
 */
#include "audio_io/streaming/input_streamer.h"

#include "audio_io/streaming/deferred_releases.h"
#include "base/core/type_id.h"
#include "qtx/application/log/product_log_categories.h"

#include <bit>

namespace {

/// The segments of a list that loop, in list order.
std::vector<int> LoopedSegments(const TReadMap& map)
{
    std::vector<int> looped;
    for (int i = 0; i < int(map.segments.size()); ++i)
        if (map.segments[size_t(i)].IsJump())
            looped.push_back(i);
    return looped;
}

} // namespace

// The loop counters of the given map are not copied. The channel count is the number of bits set
// in the mask: 0x3F gives 6.
TAbstractAudioInputStreamer::TAbstractAudioInputStreamer(quint64 channelMask, quint64 optionWord1, quint64 optionWord2,
                                                         const TReadMapSystem& readMap)
    : m_id(NextUniqueId()), m_defaultReadMap(0, kDefaultMapEnd), m_channelMask(channelMask),
      m_channelCount(std::popcount(channelMask)), m_optionWord1(optionWord1), m_optionWord2(optionWord2),
      m_positionRing(kPositionRingCells)
{
    m_readMap.map = readMap.map;
    m_readMap.segmentIndex = readMap.segmentIndex;
    m_readMap.position = readMap.position;
    m_readMap.restart = readMap.restart;
    m_readMap.wrap = readMap.wrap;
}

TAbstractAudioInputStreamer::~TAbstractAudioInputStreamer()
{
    qCInfo(LogCategoryAudioQueue) << "~TAbstractAudioInputStreamer";
}

std::unique_ptr<TAbstractAudioInputStreamer::IPassState> TAbstractAudioInputStreamer::TakePassState()
{
    return nullptr;
}

void TAbstractAudioInputStreamer::GivePassState(std::unique_ptr<IPassState>) {}

qint32 TAbstractAudioInputStreamer::IntQuery()
{
    return 0;
}

bool TAbstractAudioInputStreamer::BoolQuery()
{
    return false;
}

qint32 TAbstractAudioInputStreamer::MaximumBlockFrames()
{
    return std::numeric_limits<qint32>::max();
}

void TAbstractAudioInputStreamer::ReleaseMap(TRef<const TReadMap>& map)
{
    // A count of one means that dropping this reference would destroy the map here, so the
    // reference itself is moved into the queue.
    if (map && map->ReferenceCount() == 1) {
        TInplaceAny released(std::move(map));
        if (!DeferredReleases::Defer(released))
            released.Reset(); // The queue is full: freed here after all.
    }
    map = TReadMap::SharedEmpty();
}

void TAbstractAudioInputStreamer::SetReadMap(std::shared_ptr<TReadMapSystem>& request)
{
    if (!request)
        return;
    const TReadMapSystem& next = *request;
    // This extra reference keeps the old map alive for KeepLoopPlace after the member has been
    // replaced.
    TRef<const TReadMap> oldMap = m_readMap.map;
    if (m_readMap.map != next.map)
        m_readMap.map = next.map;

    // Tested against the new map, which is already in place. When the position is kept, the loop
    // counters and the restart and wrap flags stay as they were.
    const bool keepPosition = !next.restart && m_readMap.map->IndexContaining(m_readMap.position) >= 0;
    if (!keepPosition && !(next.wrap && KeepLoopPlace(*oldMap, next))) {
        m_readMap.segmentIndex = next.segmentIndex;
        m_readMap.position = next.position;
        m_readMap.loopCounters = next.loopCounters;
        m_readMap.restart = next.restart;
        m_readMap.wrap = next.wrap;
    }

    // The segment index is looked up again on each path, since KeepLoopPlace sets just the
    // position and an index from the old map means nothing in the new one. A position outside the
    // new map falls back to the first segment's begin.
    const int index = m_readMap.map->IndexContaining(m_readMap.position);
    if (index >= 0) {
        m_readMap.segmentIndex = index;
    } else {
        m_readMap.segmentIndex = 0;
        if (!m_readMap.map->segments.empty())
            m_readMap.position = m_readMap.map->segments.front().begin;
    }

    ReleaseMap(oldMap);
    TInplaceAny released(std::move(request));
    if (!DeferredReleases::Defer(released))
        released.Reset();
    request.reset();
}

// A loop's segment has its jump point in `begin` and its target in `end`. With an old loop from
// 2000 back to 1000 and position 1300, a new loop from 3000 back to 2500 gives 2500 + 300 = 2800.
// If the new loop jumped at 2700 already, the result would be 2500. The reader's state changes
// after the last check, so a false result leaves it untouched.
bool TAbstractAudioInputStreamer::KeepLoopPlace(const TReadMap& oldMap, const TReadMapSystem& request)
{
    // The looped segment that the reader is in is the plain segment that contains its position and lies between a
    // loop's target and the loop itself; its rank among the loops picks the loop of the new map.
    const std::vector<int> oldLoops = LoopedSegments(oldMap);
    const std::vector<int> newLoops = LoopedSegments(*request.map);
    const qint64 position = m_readMap.position;
    for (int rank = 0; rank < int(oldLoops.size()) && rank < int(newLoops.size()); ++rank) {
        const TReadMapSegment& oldLoop = oldMap.segments[size_t(oldLoops[size_t(rank)])];
        if (position < oldLoop.end || position >= oldLoop.begin)
            continue;
        const TReadMapSegment& newLoop = request.map->segments[size_t(newLoops[size_t(rank)])];
        // The same distance from the loop's start, or the loop's start when the new loop is shorter.
        qint64 target = newLoop.end + (position - oldLoop.end);
        if (target >= newLoop.begin)
            target = newLoop.end;
        if (request.map->PlainIndexContaining(target) < 0)
            return false;
        // The passes already made count for the corresponding loop under its new id; the counters
        // of other loops are dropped.
        const qint32 taken = m_readMap.TimesTaken(oldLoop.id);
        m_readMap.position = target;
        m_readMap.loopCounters.clear();
        if (taken > 0)
            m_readMap.loopCounters.append({newLoop.id, taken});
        m_readMap.restart = request.restart;
        m_readMap.wrap = request.wrap;
        return true;
    }
    return false;
}
