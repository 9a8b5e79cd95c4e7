/*
 * Selects, moves, copies or deletes one marker through presses and drags on its label. During a
 * drag only m_snappedPosition, the pointer's cursor and the transport bar follow; the marker
 * itself is changed in OnRelease, inside one transaction. Since the marker may vanish between
 * events, every handler starts with Marker() and stops on null. The edit scope lasts from
 * construction to the release, or to destruction if the marker has gone.
 */
#include "wave/mousetools/move_wave_marker_action.h"
#include "shell/transport/transport_bar.h"
#include "shell/workspace/main_workspace.h"

#include "audio/markers/marker_sequence.h"
#include "base/core/exception.h"
#include "qtx/application/application.h"
#include "qtx/commands/mouse_observer.h"
#include "qtx/style/cursors/cursors.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/document/wave_marker_operations.h"
#include "wave/editor/wave_scene.h"
#include "wave/panels/wave_marker_control.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>

namespace {

// Bit n stands for marker kind n. The two start masks differ in bit 10 alone, so kind 10 shows the
// start cursor while dragged but the index cursor in the delete zone.
constexpr uint32_t kMoveStartKinds = 0xAC44;
constexpr uint32_t kDeleteStartKinds = 0xA844;
constexpr uint32_t kEndMarkerKinds = 0x15088;
constexpr int kSpliceKind = 4;

struct TCursorImage {
    const char* name;
    int hotX, hotY;
};

// Caches cursors by name and keeps them. OnMove compares the returned addresses, so a name has to
// yield the same object each time; the heap objects stay put even when the hash grows. The hot
// spot given at a name's first request is the one that counts.
const QCursor& NamedCursor(const TCursorImage& image)
{
    static QHash<QByteArray, QCursor*> cursors;
    QCursor*& cursor = cursors[QByteArray(image.name)];
    if (!cursor)
        cursor = new QCursor(MakeNamedCursor(QString::fromLatin1(image.name), image.hotX, image.hotY));
    return *cursor;
}

bool KindIn(int kind, uint32_t mask)
{
    // The range test comes first because shifting a 32-bit value by a negative count, or by 32 or
    // more, is undefined.
    return kind >= 0 && kind < 32 && (mask & (uint32_t(1) << kind));
}

} // namespace

TMoveWaveMarkerAction::TMoveWaveMarkerAction(TWaveScene* scene, const QPoint& pressPoint, const TMarker& marker)
    : TMouseAction(pressPoint, -1), TWaveMagneticAction(scene), m_wave(scene->GetWave()), m_scene(scene),
      m_markerId(marker.Id())
{
    m_showIndicator = true;
    // Starts at the marker's own place, so a tooltip or release before the first snap does not see
    // a stray position.
    m_snappedPosition = marker.Position();
    m_toolFlag = true;
    const bool bounded = m_wave && m_wave->GetMarkers().FindPartnerById(marker.Id(), ECdPairing::StartAndEnd);
    m_editScope = std::make_unique<TTransportEditScope>(TMainWorkspace::Instance(), 16, bounded ? 4 : 0, 0);
}

TMoveWaveMarkerAction::~TMoveWaveMarkerAction() = default;

// Looks the marker up anew by id; null means the wave or the marker is gone. The pointer does not
// own the marker, so code that goes on to change the wave first takes a TRef.
const TMarker* TMoveWaveMarkerAction::Marker() const
{
    if (!m_wave)
        return nullptr;
    const TFoundMarker found = m_wave->GetMarkers().FindIteratorById(m_markerId);
    return found ? found.marker.get() : nullptr;
}

bool TMoveWaveMarkerAction::InDeleteZone() const
{
    const TWaveZoning& zoning = m_scene->Zoning();
    // With top 60 and a ruler height of 40, the zone is y < 20.
    return CurrentPosition().y() < zoning.top - zoning.rulerHeight;
}

const QCursor& TMoveWaveMarkerAction::TargetCursor(const TMarker& marker) const
{
    const int kind = int(marker.Type());
    if (!IsDragged())
        return NamedCursor({"hand_finger 32", 12, 2});
    if (InDeleteZone()) {
        if (KindIn(kind, kDeleteStartKinds))
            return NamedCursor({"marker_start_delete 32", 12, 16});
        if (KindIn(kind, kEndMarkerKinds))
            return NamedCursor({"marker_end_delete 32", 17, 16});
        if (kind == kSpliceKind)
            return NamedCursor({"marker_frontier_delete 32", 15, 15});
        return NamedCursor({"marker_index_delete 32", 16, 13});
    }
    if (KindIn(kind, kMoveStartKinds))
        return NamedCursor({"marker_start_drag 32", 11, 11});
    if (KindIn(kind, kEndMarkerKinds))
        return NamedCursor({"marker_end_drag 32", 19, 11});
    if (kind == kSpliceKind)
        return NamedCursor({"marker_frontier_drag 32", 16, 11});
    return NamedCursor({"marker_index_drag 32", 16, 11});
}

void TMoveWaveMarkerAction::OnPress()
{
    const TMarker* marker = Marker();
    if (!marker)
        return;
    TWave& wave = *m_wave;
    const TRef<const TMarker> keep(marker);
    {
        // The tracker's block ends before the double-click actions below, so the selection change
        // is complete by then.
        const TScopedMutationTracker batch(wave);
        TMarkerSelection& selection = wave.MutableMarkerSelection();
        const Qt::KeyboardModifiers modifiers = Modifiers();
        const TFoundMarker first = selection.FindFirstSelected(wave.GetMarkers());
        // Shift extends from the first selected marker; with none selected it falls back to
        // selecting this one.
        if ((modifiers & Qt::ShiftModifier) && first)
            selection.SelectBetween(wave.GetMarkers(), first.marker->Id(), m_markerId);
        else
            selection.Select(m_markerId, !(modifiers & Qt::ControlModifier), modifiers & Qt::ControlModifier);
        emit wave.signalMarkerSelection();
        if (TTransportBar* bar = TTransportBar::Instance())
            bar->SetAnchorToMarker(&wave, m_markerId);
        wave.UpdateClientViews(false);
    }
    // The count starts at 0, so what follows runs on the second press only.
    if (ClickCount() != 1)
        return;
    const Qt::KeyboardModifiers modifiers = Modifiers();
    if (modifiers & Qt::AltModifier) {
        // TODO(shell): show the "MarkersWindow" tool window first, when the workspace can reveal a marker in it.
        if (TWaveMarkerControl* list = TWaveMarkerControl::Instance())
            list->ScrollToMarker(m_markerId, QAbstractItemView::EnsureVisible);
    } else if (modifiers & Qt::ControlModifier) {
        // TODO(audio_io): play from the marker through the wave's navigation request of kind 4.
    } else if (modifiers & Qt::ShiftModifier) {
        const TFoundMarker partner = wave.GetMarkers().FindPartnerById(m_markerId, ECdPairing(1));
        if (partner) {
            // The partner can lie on either side, so the two positions are put in order.
            const int64_t a = keep->Position(), b = partner.marker->Position();
            wave.SetSelectedRange(std::min(a, b), std::max(a, b), wave.GetEffectiveChannelMask(), true);
        }
    } else {
        wave.SetCursorPosition(keep->Position(), 1);
    }
}

void TMoveWaveMarkerAction::OnMove()
{
    const TMarker* marker = Marker();
    if (!marker || !m_magnetScene)
        return;
    const QCursor& target = TargetCursor(*marker);
    // Comparing addresses avoids a pop and push of the override cursor at each pointer move.
    if (m_shownCursor != &target) {
        PopOverrideCursor();
        PushOverrideCursor(target);
        m_shownCursor = &target;
    }
    if (!IsDragged())
        return;
    // A locked marker ends the drag. The observer deletes this action, so no member is touched
    // after EndMouseAction.
    if (marker->IsLocked()) {
        SetAbortableByEscape(true);
        if (TMouseObserver* observer = Observer()) {
            QPointer<TMouseObserver> guard(observer);
            observer->EndMouseAction(2);
        }
        TApplication::GetInstance()->EmitWarnUser(
            QCoreApplication::translate("Audio", "To move this marker, you must first unlock it."));
        return;
    }
    // TODO(wave): TWaveControl::StartAutoScroll in its horizontal form.
    TMagnetSearchResult found;
    // In the delete zone no magnet is searched, and SnapPosition gets the default result.
    if (!InDeleteZone())
        m_scene->Magnets().FindNearest(found, MagnetMarker, CurrentPosition().x(), uintptr_t(m_markerId), -1, ~0);
    const TWaveZoning& zoning = m_scene->Zoning();
    // The return value is dropped because the tooltip, the transport bar and OnRelease read
    // m_snappedPosition. QRect takes inclusive corners, hence the - 1.
    SnapPosition(CurrentPosition(), found.point, false,
                 QRect(QPoint(zoning.left, zoning.top), QPoint(zoning.right - 1, zoning.bottom - 1)), 0, false,
                 nullptr);
    if (TTransportBar* bar = TTransportBar::Instance(); bar && m_wave)
        bar->OnMarkerEdited(m_wave.data(), m_markerId, m_snappedPosition);
}

void TMoveWaveMarkerAction::GetToolTip(QString& text, int& positionMode, int& distance, int& style, QPoint&)
{
    const TMarker* marker = Marker();
    if (!marker || !IsDragged())
        return;
    // A locked marker is not deleted by a drop, so it shows its position even in the zone.
    if (!InDeleteZone() || marker->IsLocked()) {
        text = m_scene->MarkerLabel(QString(), m_snappedPosition);
        distance = 10;
        if (m_snapped)
            style = 4;
    } else {
        text = QCoreApplication::translate("Audio", "Delete", "marker");
        style = 1;
        distance = 15;
    }
    positionMode = 1;
}

int TMoveWaveMarkerAction::OnRelease()
{
    const TMarker* marker = Marker();
    if (!marker)
        return 1;
    TWave& wave = *m_wave;
    m_editScope.reset();
    if (WasDragged() && !marker->IsLocked()) {
        EndSnapping(false);
        // Shift is read at the release, so it may be pressed or let go during the drag.
        const bool copy = QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
        const TRef<const TMarker> keep(marker);
        try {
            if (InDeleteZone()) {
                // Mind the sense of this test: the edit goes on only when the call returns false.
                if (!wave.CheckNotBeingProcessed(true, 1)) {
                    const TScopedWaveTransaction transaction(wave, kMarkerDeletedKind);
                    wave.MutableMarkers().RemoveById(m_markerId);
                    NotifyMarkersChanged(wave);
                }
            } else if (m_snappedPosition >= 0 && !wave.CheckNotBeingProcessed(true, 1)) {
                if (copy) {
                    const TScopedWaveTransaction transaction(wave, kNewMarkerKind);
                    TRef<TMarker> duplicate = keep->Duplicate();
                    duplicate->SetPosition(std::max<int64_t>(m_snappedPosition, 0));
                    wave.MutableMarkers().InsertMarker(duplicate);
                    NotifyMarkersChanged(wave);
                } else {
                    const QByteArray key(reinterpret_cast<const char*>(&m_markerId), sizeof(m_markerId));
                    const TScopedWaveTransaction transaction(wave, kMarkerPositionChangedKind, key);
                    // Looked up again inside the transaction, so an id that no longer exists is
                    // left alone.
                    if (wave.GetMarkers().FindIteratorById(m_markerId)) {
                        wave.MutableMarkers().MoveById(m_markerId, std::max<int64_t>(m_snappedPosition, 0));
                        NotifyMarkersChanged(wave);
                    }
                }
            }
        } catch (const TException& exception) {
            // Catching here lets the cleanup of the snap indicator and cursor below run after a
            // failed edit too.
            TApplication::GetInstance()->WarnUser(exception);
        }
        if (m_magnetScene && m_scene->SnapIndicatorChannels() != 0)
            m_scene->SetSnapIndicator(0, 0);
    }
    if (m_shownCursor) {
        m_shownCursor = nullptr;
        PopOverrideCursor();
    }
    return ClickCount() != 0 ? 1 : 0;
}
