/*
 * Puts off asking for a document's writable markers until the first write, then keeps the pointer,
 * so that later reads and writes meet the same sequence.
 */
#include "audio/markers/editing/editable_markers.h"

TMarkerSequence& TEditableMarkers::Target()
{
    if (!m_target)
        m_target = &m_getTarget();
    return *m_target;
}

TMarker* TEditableMarker::Get()
{
    // An id that ForReading() does not hold ends here, before Target() can make the document's
    // version unshared.
    if (!ForReading().FindIteratorById(m_trackedId))
        return nullptr;

    // The document may have changed since the copy was taken, so the index has to come from the target.
    const int index = Target().FindIteratorById(m_trackedId).index;
    return index >= 0 ? &Target().WritableAt(index) : nullptr;
}

TScopedEditableMarker::TScopedEditableMarker(TEditableMarkers& markers, int index)
    : TMarker(markers.ForReading().At(index)), m_markers(markers), m_initial(*this)
{
}

TScopedEditableMarker::TScopedEditableMarker(TMarkerSequence& sequence, int index)
    : TMarker(sequence.At(index)), m_own(std::in_place, sequence), m_markers(*m_own), m_initial(*this)
{
}

TScopedEditableMarker::~TScopedEditableMarker()
{
    Commit();
}

void TScopedEditableMarker::Commit()
{
    if (m_initial == *this)
        return;
    m_markers.Target().Replace(*this);
    // The new baseline keeps the destructor from writing the same change again after an explicit
    // Commit().
    m_initial = *this;
}
