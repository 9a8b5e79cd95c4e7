#pragma once

#include "audio/markers/marker_types.h"
#include "base/core/ref_counted.h"
#include "base/math/range.h"

#include <QVarLengthArray>

#include <limits>
#include <memory>
#include <vector>

class TAnchorRing;
class TQuickMarkers;

/// One stretch of a read map. A plain segment is read from begin to end (not included); a jump segment sends the
/// reader from its jump frame (begin) to its target (end) a number of times.
struct TReadMapSegment {
    /// The count of a plain segment at whose end reading stops.
    static constexpr qint32 kTerminal = -1;
    /// The count of a jump taken without end.
    static constexpr qint32 kEndless = std::numeric_limits<qint32>::max();

    bool IsJump() const { return count > 0; }
    bool IsTerminal() const { return count == kTerminal; }
    bool Contains(qint64 position) const { return begin <= position && position < end; }
    /// The frame at which a plain segment ends or a jump is taken.
    qint64 LastFrame() const { return IsJump() ? begin : end; }

    bool operator==(const TReadMapSegment&) const = default;

    qint64 begin = 0;
    qint64 end = 0;
    /// From the process-wide id counter; both halves of a split keep it.
    qint64 id = 0;
    /// 0 plain, kTerminal, or above 0 the times a jump is taken.
    qint32 count = 0;
};

/// Which parts of a document are read, in which order and how often. Shared and never changed once shared: an edit
/// works on a private copy (Unshare). Any thread may hold one.
class TReadMap : public TRefCounted<> {
public:
    /// The one empty map that every build starts from.
    static const TRef<const TReadMap>& SharedEmpty();

    /// The first segment that contains the position, or -1.
    int IndexContaining(qint64 position) const;
    /// The plain segment that contains the position, or -1.
    int PlainIndexContaining(qint64 position) const;

    /// Splits a plain segment in two at a position strictly inside it.
    void SplitAt(int index, qint64 position);
    /// Removes [from, to) from a plain segment; the range is clipped to the segment first.
    void Cut(int index, qint64 from, qint64 to);
    /// Removes [from, to) from every plain segment that it touches, and the segments that it empties, but never the
    /// last segment of the map.
    void CutEverywhere(qint64 from, qint64 to);
    /// Adds a jump from the jump frame back (or forward) to the target.
    void InsertLoop(qint64 target, qint64 jumpFrame, qint32 count);
    /// Appends a plain segment with a new id.
    void Append(qint64 begin, qint64 end, qint32 count = 0);

    std::vector<TReadMapSegment> segments;
};

/// How many times a reader has taken a jump segment.
struct TLoopCounter {
    qint64 id = 0;
    qint32 taken = 0;
};

/// A read map with a reader's cursor. A value: copies share the map. It belongs to one reader at a time, and reaches a
/// running reader only inside a TEventUpdateReadMapSystem. Reading neither locks nor allocates, except when a loop
/// counter is added beyond the first eight.
class TReadMapSystem {
public:
    using TLoopCounters = QVarLengthArray<TLoopCounter, 8>;

    /// No segment at all: reading has ended before it began.
    TReadMapSystem();
    /// One plain segment [begin, end), the cursor at begin.
    TReadMapSystem(qint64 begin, qint64 end);

    /// Places the cursor in the first segment that contains the position. Elsewhere it goes to the begin of the last
    /// segment, or, when `nearest` is set, to the target of the nearest loop.
    void Locate(qint64 position, bool nearest, bool clearLoopCounters);

    /// Reads up to `wanted` frames from where the cursor is: returns the frames that can be read in one piece from
    /// `start`, 0 when reading has ended, and moves the cursor past them, taking the jumps that follow. Offers an
    /// anchor to the ring when the piece does not continue the previous one.
    qint64 Advance(qint64 wanted, qint64& start, TAnchorRing* anchors = nullptr);

    /// The counter of a jump segment, or 0.
    qint32 TimesTaken(qint64 segmentId) const;

    TRef<const TReadMap> map;
    qint32 segmentIndex = 0;
    qint64 position = 0;
    qint64 framesRead = 0;
    /// Sorted by id.
    TLoopCounters loopCounters;
    /// Set when the system was built or placed anew; playback control clears it before it updates a running reader,
    /// which then keeps its own place when that lies in the new map.
    quint8 restart = 1;
    /// Set by playback control from the view's transport settings: a running reader carries its place in the loops
    /// over to the new map.
    quint8 wrap = 0;

private:
    void SetTimesTaken(qint64 segmentId, qint32 taken);
    /// The cursor to the plain segment that contains the position, or to the begin of the last segment.
    void JumpTo(qint64 target);
};

/// What a play request asks for. Documents fill it from their transport settings; playback control keeps one per
/// document.
struct TPlaySettings {
    /// Where reading begins.
    enum EStart : qint32 {
        kStartAtRangeBegin = 0,
        kStartAtAnchor = 1,
        kStartAtZero = 2,
        kStartAtSelectionStart = 3,
        kStartAfterSelection = 4,
        kStartAtPlaybackStartMarker = 5,
        kStartAtMarkerBefore = 6,
        kStartAtMarkerAfter = 7,
        kStartAtCdTrack = 8,
        kStartAtGivenPosition = 9,
    };
    /// 0 to 4: where reading ends; 5 to 9: what is looped.
    enum EEnd : qint32 {
        kEndAtRangeEnd = 0,
        kEndAtDocumentEnd = 1,
        kEndAtSelectionStart = 2,
        kEndAfterSelection = 3,
        kEndAtNextMarker = 4,
        kLoopAll = 5,
        kLoopSelection = 6,
        kLoopRegions = 7,
        kLoopRange = 8,
        kLoopStartToEnd = 9,
    };
    enum EExclusion : qint32 {
        kExcludeNothing = 0,
        kExcludeSelection = 1,
        kExcludeMarkedRanges = 2,
        kExcludeRange = 3,
    };

    qint32 startKind = kStartAtAnchor;
    qint32 endKind = kEndAtDocumentEnd;
    qint32 exclusionKind = kExcludeNothing;
    /// Copied from the transport settings; the build does not use it.
    qint32 transportValue = 0;
    qint32 loopCount = TReadMapSegment::kEndless;
    qint64 givenStart = 0;
    qint64 rangeBegin = 0;
    qint64 rangeEnd = 0;
    qint64 preRoll = 0;
    qint64 postRoll = 0;
    // TODO(montage): the TTrackId of the track that the playback concerns.
    /// Non-zero selects the transport settings' second return-to-start option.
    qint32 returnValue = 0;
};

/// Where the cursor of a built system goes.
enum class EReadCursorMode : qint32 { StartPosition = 0, ExplicitPosition = 1, CurrentPosition = 2 };

/// The input of BuildReadMapSystem besides the play settings. A selection exists when its start is not negative and
/// not after its end, which is the last selected frame.
struct TReadMapContext {
    const TQuickMarkers* markers = nullptr;
    /// The marker types that the document shows.
    TMarkerKinds markerFilter = kUnfilteredKinds;
    qint64 length = 0;
    qint64 selectionStart = -1;
    qint64 selectionEnd = -1;
    qint64 anchor = 0;
    qint64 currentPosition = -1;
    qint64 explicitPosition = -1;
    bool follow = false;
    EReadCursorMode cursorMode = EReadCursorMode::StartPosition;
    /// Drops everything before the start and after the end instead of marking the end.
    bool exactTrim = false;
};

/// Builds the read map of a play request from the document's markers, selection and play settings. Any thread that
/// holds the markers for itself.
void BuildReadMapSystem(TReadMapSystem& system, const TReadMapContext& context, const TPlaySettings& settings);

/// A system that reads exactly the frames [first, last], without the marked exclusion ranges when asked.
TReadMapSystem MakeRenderReadMapSystem(TFrameRange range, const TQuickMarkers* markers, TMarkerKinds markerFilter,
                                       qint64 length, qint64 selectionStart, qint64 selectionEnd, bool skipExclusions);
