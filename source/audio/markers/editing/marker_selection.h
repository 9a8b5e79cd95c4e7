#pragma once

#include "audio/markers/marker_sequence.h"

/// The selected markers of a document, by id, so that it outlasts edits and undo. It may hold ids of markers that are
/// gone. The operations that return a bool tell whether the owner should announce a change.
class TMarkerSelection {
public:
    /// Ascending.
    const QVector<TMarkerId>& Ids() const { return m_ids; }
    int Count() const { return m_ids.size(); }
    bool IsEmpty() const { return m_ids.isEmpty(); }
    bool Contains(TMarkerId id) const;

    /// The id 0 selects nothing. `exclusive` deselects all others and goes before `toggle`.
    bool Select(TMarkerId id, bool exclusive, bool toggle);
    void Add(TMarkerId id);
    void Remove(TMarkerId id);
    void Clear();

    void Invert(const TMarkerSequence& markers);
    /// Selects the markers in the range or at most `tolerance` frames after it, and no others.
    bool SelectInRange(const TMarkerSequence& markers, TFrameRange range, quint32 tolerance);
    /// Adds the two markers and all between them.
    void SelectBetween(const TMarkerSequence& markers, TMarkerId firstId, TMarkerId secondId);
    TFoundMarker FindFirstSelected(const TMarkerSequence& markers) const;

private:
    void Toggle(TMarkerId id);

    QVector<TMarkerId> m_ids;
};
