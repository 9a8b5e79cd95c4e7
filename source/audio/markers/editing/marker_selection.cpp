/*
 * Keeps the selected ids in an ascending list without duplicates or the id 0. Contains, Add and
 * Remove depend on that order for their binary searches, so ids must enter through Add, which
 * finds the place to insert them. The operations on a sequence read its markers and change only
 * this list.
 */
#include "audio/markers/editing/marker_selection.h"

bool TMarkerSelection::Contains(TMarkerId id) const
{
    return std::ranges::binary_search(m_ids, id);
}

bool TMarkerSelection::Select(TMarkerId id, bool exclusive, bool toggle)
{
    // Comparing with the former list makes an exclusive click on the only selected marker report
    // no change. With `exclusive`, the list is empty before the toggle, so the toggle can only
    // add.
    const QVector<TMarkerId> former = m_ids;
    if (id == 0 || exclusive)
        Clear();
    if (toggle)
        Toggle(id);
    else
        Add(id);
    return m_ids != former;
}

void TMarkerSelection::Add(TMarkerId id)
{
    const auto place = std::ranges::lower_bound(m_ids, id);
    if (id != 0 && (place == m_ids.end() || *place != id))
        m_ids.insert(place, id);
}

void TMarkerSelection::Remove(TMarkerId id)
{
    const auto place = std::ranges::lower_bound(m_ids, id);
    if (place != m_ids.end() && *place == id)
        m_ids.erase(place);
}

void TMarkerSelection::Toggle(TMarkerId id)
{
    if (Contains(id))
        Remove(id);
    else
        Add(id);
}

void TMarkerSelection::Clear()
{
    m_ids.clear();
}

void TMarkerSelection::Invert(const TMarkerSequence& markers)
{
    // Ids whose markers are not in the sequence stay selected, since only the ids met here are
    // toggled.
    for (const TMarkerRef& marker : markers)
        Toggle(marker->Id());
}

bool TMarkerSelection::SelectInRange(const TMarkerSequence& markers, TFrameRange range, quint32 tolerance)
{
    const bool hadSelection = !IsEmpty();
    Clear();
    for (const TMarkerRef& marker : markers) {
        // With the range 100..200 and a tolerance of 10, position 210 is selected and 211 is not.
        // Subtracting from the position avoids an overflow when the range ends at the largest
        // value.
        if (range.start <= marker->Position() && marker->Position() - qint64(tolerance) <= range.end)
            Add(marker->Id());
    }
    // Reports true even if the same markers were selected again; false means that the selection
    // was empty before and after.
    return hadSelection || !IsEmpty();
}

void TMarkerSelection::SelectBetween(const TMarkerSequence& markers, TMarkerId firstId, TMarkerId secondId)
{
    TFoundMarker opening = markers.FindIteratorById(firstId);
    TFoundMarker closing = markers.FindIteratorById(secondId);
    // Unless both markers are found, the selection stays as it was.
    if (!opening || !closing)
        return;

    if (closing.marker->Position() < opening.marker->Position())
        std::swap(opening, closing);
    for (int i = opening.index; i <= closing.index; ++i)
        Add(markers.At(i).Id());
}

TFoundMarker TMarkerSelection::FindFirstSelected(const TMarkerSequence& markers) const
{
    for (int i = 0; i < markers.Count(); ++i) {
        if (Contains(markers.At(i).Id()))
            return {i, markers.Markers()[i]};
    }
    return {};
}
