/*
 * Carries out the marker commands of a wave: rename, lock, delete, and creation of single markers
 * and pairs. Each change to the markers runs inside a scoped transaction, and NotifyMarkersChanged
 * follows once the marker data is in place. Rename and lock return before opening a transaction
 * when nothing would change. Creation also widens the mask of shown kinds, so that a new marker is
 * not hidden by the filter.
 */
#include "audio/markers/editing/editable_markers.h"
#include "audio/markers/marker_sequence.h"
#include "documents/audio_object_ranges.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/document/wave_marker_operations.h"
#include "wave/document/wave_notification_center.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_view.h"

#include <QCoreApplication>

namespace {

/// The kinds that the marker list shows together with a kind.
TMarkerKinds KindFamily(EMarkerType kind)
{
    // Indexed by the kind's number, so the entries must keep the enum's order and a new kind needs
    // its own. Members of a family share one mask: kinds 2, 3 and 4 each give 0x1C, which is bits
    // 2 to 4.
    static constexpr TMarkerKinds kFamilies[kMarkerTypeCount] = {
        0x1,   0x2,   0x1C,   0x1C,   0x1C,   0x20,   0xC0,    0xC0,    0x300,
        0x300, 0x400, 0x1800, 0x1800, 0x6000, 0x6000, 0x18000, 0x18000,
    };
    // An unknown kind gives 0, which adds nothing when it is merged into the shown kinds.
    return IsKnownMarkerType(kind) ? kFamilies[int(kind)] : 0;
}

QByteArray MarkerKey(TMarkerId id)
{
    // The key is the raw bytes of the id, so equal ids give equal keys; it depends on byte order
    // and is meant for use within the running program.
    return QByteArray(reinterpret_cast<const char*>(&id), sizeof(id));
}

/// The undo name of a pair of markers that starts with the kind; empty to keep the transaction's own.
QString PairUndoName(int startKind)
{
    switch (EMarkerType(startKind)) {
    case EMarkerType::kLoopStart: return QCoreApplication::translate("History", "New Loop markers");
    case EMarkerType::kExclusionStart: return QCoreApplication::translate("History", "New Exclusion markers");
    case EMarkerType::kRegionStart: return QCoreApplication::translate("History", "New Region markers");
    case EMarkerType::kErrorStart: return QCoreApplication::translate("History", "New Error markers");
    case EMarkerType::kCorrectionStart: return QCoreApplication::translate("History", "New Correction markers");
    default: return {};
    }
}

} // namespace

void TWave::ShowMarkerKindFamily(EMarkerType kind)
{
    // Bits are only added, so kinds that were already shown stay shown.
    m_markerKindMask |= KindFamily(kind);
}

int TWave::FindMarkerIndex(TMarkerId id) const
{
    return GetMarkerIndex().FindIndex(id);
}

void TWave::RenameMarker(TWave* wave, TMarkerId id, const QString& name)
{
    if (!wave)
        return;
    const int index = wave->FindMarkerIndex(id);
    if (index < 0 || wave->GetMarkers().At(index).Name() == name)
        return;
    const TScopedWaveTransaction transaction(*wave, kMarkerRenamedKind, MarkerKey(id));
    {
        TEditableMarkers markers(*wave);
        TScopedEditableMarker marker(markers, index);
        marker.Detach().name = name;
    }
    NotifyMarkersChanged(*wave);
}

void TWave::SetMarkerLock(TEditableMarkers& markers, TWave* wave, int index, bool lock)
{
    if (!wave || index < 0 || index >= markers.ForReading().Count())
        return;
    TScopedEditableMarker marker(markers, index);
    // Checked before the transaction is opened, so setting the state a marker already has leaves
    // no undo step.
    if (marker.IsLocked() == lock)
        return;
    const TScopedWaveTransaction transaction(*wave, kMarkerLockChangedKind, MarkerKey(marker.Id()));
    TMarkerData& data = marker.Detach();
    data.flags = lock ? data.flags | MarkerFlags::kLocked : data.flags & ~MarkerFlags::kLocked;
    // The scoped marker is still alive here, so the change is committed by hand before listeners
    // are told.
    marker.Commit();
    NotifyMarkersChanged(*wave);
}

bool TWave::DeleteMarker(TWave* wave, TMarkerId id)
{
    if (!wave)
        return false;
    TScopedWaveTransaction transaction(*wave, kMarkerDeletedKind);
    if (wave->FindMarkerIndex(id) >= 0) {
        wave->MutableMarkers().RemoveById(id);
        NotifyMarkersChanged(*wave);
    }
    transaction.SetNames();
    // Tells whether the transaction was recorded, which is not the same question as whether the id
    // was found.
    return transaction.IsRecorded();
}

void TWave::CreateMarkerPair(int startKind, int endKind, const QString& startName, const QString& endName,
                             const QString& comment, bool cdFlag)
{
    if (GetSelectedRange().end < GetSelectedRange().start)
        return;
    TScopedWaveTransaction transaction(*this, kNewMarkerPairKind);
    const QString undoName = PairUndoName(startKind);
    TFrameRange range = GetSelectedRange();
    if (range.end < range.start) {
        transaction.SetNames(undoName);
        return;
    }
    // The old marker selection is dropped first, so that only the new pair ends up selected.
    if (!m_markerSelection.IsEmpty()) {
        m_markerSelection.Clear();
        emit signalMarkerSelection();
    }
    if (EMarkerType(startKind) == EMarkerType::kCdTrackStart) {
        TEditableMarkers markers(*this);
        // The call may move the bounds of the range, so it works on the local copy; it sets the
        // wave's selected range itself.
        AddCdTrackMarkers(markers, *this, range, startName, endName, cdFlag, true);
    } else {
        TMarkerSequence& markers = MutableMarkers();
        const TRef<TMarker> start =
            markers.InsertMarker(MakeRef<TMarker>(startName, comment, range.start, EMarkerType(startKind)));
        m_markerSelection.Select(start->Id(), false, true);
        // The selection's end is its last frame, so the closing marker goes one frame further:
        // frames 100 to 199 give markers at 100 and 200, and a single selected frame 100 gives 100
        // and 101.
        const TRef<TMarker> end =
            markers.InsertMarker(MakeRef<TMarker>(endName, QString(), range.end + 1, EMarkerType(endKind)));
        m_markerSelection.Select(end->Id(), false, true);
        // The links can be made only now, because each marker needs the id of the other.
        start->Detach().rightId = end->Id();
        end->Detach().leftId = start->Id();
    }
    ShowMarkerKindFamily(EMarkerType(startKind));
    ShowMarkerKindFamily(EMarkerType(endKind));
    NotifyMarkersChanged(*this);
    transaction.SetNames(undoName);
}

TRef<TMarker> TWave::CreateMarker(EMarkerType kind, const QString& name, const QString& comment, int64_t position)
{
    auto* view = qobject_cast<TWaveView*>(TWaveNotificationCenter::Instance().GetActiveView());
    TWaveControl* editor = view ? view->MainControl() : nullptr;
    // A marker is created only while a wave view is active; otherwise the result is null and
    // nothing changes.
    if (!editor)
        return {};
    return AddWaveMarker(*this, position, kind, editor, name, comment);
}
