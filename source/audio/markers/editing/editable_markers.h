#pragma once

#include "audio/markers/marker_sequence.h"

#include <concepts>
#include <functional>

// Helpers for one edit of a document's markers. They live on the main thread, inside the edit's transaction.

/// A counted document with markers: the audio object. Asking for the mutable ones makes its version unshared.
template <class T>
concept MarkerOwner = requires(T& owner) {
    {
        owner.GetMarkers()
    } -> std::convertible_to<const TMarkerSequence&>;
    {
        owner.MutableMarkers()
    } -> std::same_as<TMarkerSequence&>;
};

/// Reads from a cheap copy of a document's markers and asks for the writable ones only when something is written, so
/// that an operation which changes nothing leaves the document alone. Keeps the document alive.
class TEditableMarkers {
public:
    template <MarkerOwner TOwner>
    explicit TEditableMarkers(TOwner& audioObject)
        : m_copy(audioObject.GetMarkers()),
          m_getTarget([owner = TRef<TOwner>(&audioObject)]() -> TMarkerSequence& { return owner->MutableMarkers(); })
    {
    }
    /// Edits a sequence that is writable already.
    explicit TEditableMarkers(TMarkerSequence& target) : m_target(&target) {}
    Q_DISABLE_COPY_MOVE(TEditableMarkers)

    /// Shows what has been written, too.
    const TMarkerSequence& ForReading() const { return m_target ? *m_target : m_copy; }
    TMarkerSequence& Target();

private:
    const TMarkerSequence m_copy;
    TMarkerSequence* m_target = nullptr;
    std::function<TMarkerSequence&()> m_getTarget;
};

/// Editable markers that keep track of one marker, wherever it moves in the list.
class TEditableMarker : public TEditableMarkers {
public:
    TEditableMarker(MarkerOwner auto& audioObject, TMarkerId id) : TEditableMarkers(audioObject), m_trackedId(id) {}
    TEditableMarker(MarkerOwner auto& audioObject, int index)
        : TEditableMarkers(audioObject), m_trackedId(ForReading().At(index).Id())
    {
    }
    TEditableMarker(MarkerOwner auto& audioObject, const TMarker* marker)
        : TEditableMarker(audioObject, marker ? marker->Id() : TMarkerId(0))
    {
    }

    TMarkerId TrackedId() const { return m_trackedId; }
    /// The marker in the document, for writing; null when it is not there.
    TMarker* Get();

private:
    TMarkerId m_trackedId;
};

/// A copy of one marker that is edited like any other and, if it has changed, written back at the end of its scope.
/// It lives on the stack: never make a TRef of it.
class TScopedEditableMarker : public TMarker {
public:
    TScopedEditableMarker(TEditableMarkers& markers, int index);
    TScopedEditableMarker(TMarkerSequence& sequence, int index);
    TScopedEditableMarker(MarkerOwner auto& audioObject, int index)
        : TMarker(audioObject.GetMarkers().At(index)), m_own(std::in_place, audioObject), m_markers(*m_own),
          m_initial(*this)
    {
    }
    ~TScopedEditableMarker() override;
    Q_DISABLE_COPY_MOVE(TScopedEditableMarker)

    /// Writes back now.
    void Commit();

private:
    std::optional<TEditableMarkers> m_own;
    TEditableMarkers& m_markers;
    TMarker m_initial;
};

/// The same for a marker that is named by its id and may be absent.
class TScopedEditableMarkerById {
public:
    TScopedEditableMarkerById(MarkerOwner auto& audioObject, TMarkerId id) : m_own(audioObject)
    {
        if (const int index = m_own.ForReading().FindIteratorById(id).index; index >= 0)
            m_working.emplace(m_own, index);
    }

    explicit operator bool() const { return m_working.has_value(); }
    TMarker* operator->() { return &*m_working; }
    TMarker& operator*() { return *m_working; }

private:
    TEditableMarkers m_own;
    std::optional<TScopedEditableMarker> m_working;
};
