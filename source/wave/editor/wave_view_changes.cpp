/*
 * Records view changes of a wave control as undoable operations and navigates back and forth
 * through them. BeginViewChange puts the state before a change into a pending operation, and the
 * matching EndViewChange hands it to Do if the state has changed; a cursor move outside such a
 * pair is recorded by _NewCursorPosition. Running an operation exchanges its stored state with
 * that of the control. While ApplySnapshot sets m_applyingSnapshot, nothing new is recorded, and
 * m_lastSnapshot supplies the earlier state for the next cursor move.
 */
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "wave/document/wave.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_scene.h"
#include "wave/editor/wave_snapshot_operation.h"
#include "wave/editor/wave_view.h"

#include <QScrollBar>

#include <cmath>

namespace {

// Serves cursor moves and view changes begun with `immediate`. Unlike kDescriptor it has kMerge in
// place of kMergeAtRunEnd, and it lacks kNotLogged.
const TOperationDescriptor kImmediateDescriptor{"TOp_ApplyWaveControlSnapshotIM",
                                                TOperationDescriptor::kMerge | TOperationDescriptor::kMergeWindow |
                                                    TOperationDescriptor::kUndoable,
                                                "Apply Snapshot", "Apply Snapshot"};

// Keeps a position at the same time when the sample rate differs: frame 22050 stored at 44100 Hz
// becomes 24000 at 48000 Hz. A stored rate of 0 means that the rate is unknown, and the position
// is used as it is.
frame_t Convert(frame_t position, int32_t storedRate, int32_t currentRate)
{
    if (storedRate == 0 || storedRate == currentRate)
        return position;
    return frame_t(std::llround(double(position) * currentRate / storedRate));
}

} // namespace

TOp_ApplyWaveControlSnapshot::TOp_ApplyWaveControlSnapshot(TWaveControl& control, const TWaveViewSnapshot& snapshot,
                                                           int presetMask, const TOperationDescriptor& descriptor)
    : TOperation(descriptor, &control, 0, &control), m_snapshot(snapshot), m_control(control), m_presetMask(presetMask)
{
}

bool TOp_ApplyWaveControlSnapshot::Do(unsigned)
{
    // The present state is captured before the stored one is applied and takes its place
    // afterwards, so a second run of Do swaps them back. Its three flags are set because a user's
    // snapshot (context 1) may restore only some parts, while the way back has to cover all of
    // them.
    TWaveViewSnapshot current = m_control.Capture(m_snapshot.context);
    current.restoreView = current.restoreCursor = current.restoreSelection = true;
    current.name.clear();
    // Only context 1 obeys the restore flags. With just restoreView set the parts are 8 + 16 = 24;
    // with selection and cursor they are 2 + 4 = 6. The bits are distinct, so adding them equals
    // combining them.
    const int parts = m_snapshot.context != 1
                          ? int(kSnapshotAll)
                          : (m_snapshot.restoreSelection ? kSnapshotSelection : 0) +
                                (m_snapshot.restoreView ? kSnapshotVisibleRange + kSnapshotVertical : 0) +
                                (m_snapshot.restoreCursor ? kSnapshotCursor : 0);
    m_control.ApplySnapshot(m_snapshot, parts);
    m_snapshot = current;
    return true;
}

// Works out m_mask, the kind of change that MergeWith compares, and returns whether there is any.
// A preset mask is taken as it is. A context 0 operation that follows another snapshot operation
// compares the two stored states; if these are equal, or there is no such predecessor, the stored
// state is compared with the control as it is now.
bool TOp_ApplyWaveControlSnapshot::AcceptDone()
{
    if (m_presetMask != 0) {
        m_mask = m_presetMask;
    } else {
        const auto* previous = dynamic_cast<const TOp_ApplyWaveControlSnapshot*>(m_control.LastDone());
        const TWaveViewSnapshot now = m_control.Capture(0);
        m_mask = m_snapshot.context == 0 && previous ? previous->Snapshot().Differences(m_snapshot)
                                                     : m_snapshot.Differences(now);
        if (m_mask == 0)
            m_mask = m_snapshot.Differences(now);
    }
    // The result is fixed before the mask is cleared, so a user's snapshot still counts as a
    // change although its mask becomes 0.
    const bool worth = m_mask != 0;
    if (m_snapshot.context == 1)
        m_mask = 0;
    return worth;
}

// Joins two operations of the same mask by taking over the older stored state: if the steps A to B
// and B to C merge, the later one holds A. A context 1 operation refuses to merge, and the mask of
// 0 it gets in AcceptDone keeps a later operation with a non-zero mask from merging into it.
bool TOp_ApplyWaveControlSnapshot::MergeWith(TOperation& earlier)
{
    auto* previous = dynamic_cast<TOp_ApplyWaveControlSnapshot*>(&earlier);
    if (!previous || previous->m_mask != m_mask || m_snapshot.context == 1)
        return false;
    // One undo step restores the state before the whole run.
    m_snapshot = previous->m_snapshot;
    return true;
}

const TOperationDescriptor TOp_ApplyWaveControlSnapshot::kDescriptor{
    "TOp_ApplyWaveControlSnapshot",
    TOperationDescriptor::kMergeAtRunEnd | TOperationDescriptor::kMergeWindow | TOperationDescriptor::kUndoable |
        TOperationDescriptor::kNotLogged,
    "Apply Snapshot", "Apply Snapshot"};

TWaveViewSnapshot TWaveViewSnapshot::Capture(const TWaveControl& control, int context)
{
    TWaveViewSnapshot snapshot;
    const TWaveScene* scene = control.Scene();
    snapshot.displayType = int(scene->GetDisplayType());
    // Without a wave the positions keep their defaults and the rate stays 0, which Convert treats
    // as unknown.
    if (const TWave* wave = control.GetWave()) {
        snapshot.cursor = wave->GetCursorPosition();
        snapshot.selectionStart = wave->GetSelectedRange().start;
        snapshot.selectionEnd = wave->GetSelectedRange().end;
        snapshot.cursorChannels = wave->GetEffectiveChannelMask();
        snapshot.sampleRate = wave->GetSamplePattern().sampleRate;
    }
    snapshot.verticalZoom = control.VerticalZoom();
    snapshot.verticalPosition = control.m_vertScrollBar->value();
    snapshot.visibleFirst = scene->FirstVisible();
    snapshot.visibleLast = scene->LastVisible();
    snapshot.restoreView = snapshot.restoreCursor = snapshot.restoreSelection = true;
    snapshot.context = context;
    return snapshot;
}

// Display type, sample rate, name and restore flags do not enter the mask; EndViewChange compares
// the display type itself. A change of channels alone counts as a cursor change.
int TWaveViewSnapshot::Differences(const TWaveViewSnapshot& other) const
{
    int mask = 0;
    if (cursor != other.cursor || cursorChannels != other.cursorChannels)
        mask |= kSnapshotCursor;
    if (selectionStart != other.selectionStart || selectionEnd != other.selectionEnd)
        mask |= kSnapshotSelection;
    if (visibleFirst != other.visibleFirst || visibleLast != other.visibleLast)
        mask |= kSnapshotVisibleRange;
    if (verticalZoom != other.verticalZoom || verticalPosition != other.verticalPosition)
        mask |= kSnapshotVertical;
    return mask;
}

// Calls nest: only the outermost one captures the state, and `immediate` has an effect only there.
// The sequence begin, begin, end, end takes the depth through 1, 2, 1, 0 and gives one operation.
// The overview records nothing, nor does a control that is applying a snapshot.
void TWaveControl::BeginViewChange(bool restart, bool immediate)
{
    if (m_isOverview || m_applyingSnapshot)
        return;
    if (restart && m_pendingViewOp) {
        // Setting the depth to 1 makes this one EndViewChange finish the pending operation however
        // deeply it was nested, so that the new change starts from a fresh capture.
        m_viewChangeDepth = 1;
        EndViewChange();
    }
    if (!m_pendingViewOp) {
        const TWaveViewSnapshot snapshot = Capture(0);
        m_pendingViewOp = immediate
                              ? std::make_unique<TOp_ApplyWaveControlSnapshot>(*this, snapshot, 0, kImmediateDescriptor)
                              : std::make_unique<TOp_ApplyWaveControlSnapshot>(*this, snapshot);
        m_viewChangeDepth = 0;
    }
    ++m_viewChangeDepth;
}

void TWaveControl::EndViewChange()
{
    if (!m_applyingSnapshot && m_pendingViewOp) {
        if (--m_viewChangeDepth <= 0) {
            // Moving the operation out first leaves nothing pending, so a view change or cursor
            // move triggered from here on is not taken for part of this one.
            std::unique_ptr<TOp_ApplyWaveControlSnapshot> operation = std::move(m_pendingViewOp);
            const TWaveViewSnapshot now = Capture(0);
            // This refers into the operation, so it must not be used after the operation is moved
            // into Do.
            const TWaveViewSnapshot& before = operation->Snapshot();
            const bool same = before.displayType == now.displayType && before.Differences(now) == 0;
            if (!same) {
                Do(std::move(operation), true);
                emit signalNavigationEvent();
            }
            m_viewChangeDepth = 0;
        }
    }
    // Runs on inner and unmatched calls too, so the next cursor move finds a recent earlier state.
    m_lastSnapshot = Capture(2);
}

void TWaveControl::ApplySnapshot(const TWaveViewSnapshot& snapshot, int parts)
{
    if (!m_wave)
        return;
    // Blocks recording by the calls below, which would otherwise turn the restoring itself into
    // new operations. An exit added further down must clear the flag, or the control would stop
    // recording.
    m_applyingSnapshot = true;
    const int32_t rate = m_wave->GetSamplePattern().sampleRate;
    const auto convert = [&](frame_t position) { return Convert(position, snapshot.sampleRate, rate); };
    // The selection is left alone only when a spectral tool (4 or higher) is in force and the
    // scene shows a spectrogram or wavelet display; either one alone does not prevent restoring
    // it.
    const bool spectralTool = m_view && m_view->CurrentTool() >= int(EWaveTool::SpectrumRectangle);
    const bool spectralDisplay = m_scene->GetDisplayType() == EWaveDisplayType::Spectrogram ||
                                 m_scene->GetDisplayType() == EWaveDisplayType::Wavelet;
    if ((parts & kSnapshotSelection) && !(spectralTool && spectralDisplay))
        m_wave->SetSelectedRange(convert(snapshot.selectionStart), convert(snapshot.selectionEnd),
                                 snapshot.cursorChannels, false);
    if (parts & kSnapshotVisibleRange)
        ZoomToRange(convert(snapshot.visibleFirst), convert(snapshot.visibleLast), 0, 0, false);
    if (parts & kSnapshotVertical) {
        SetVerticalZoom(2, snapshot.verticalZoom);
        // The scroll bar is updated for the restored zoom before its value is set, since
        // QScrollBar clamps a value to its current range.
        UpdateVerticalScrollBar(0, false, snapshot.verticalZoom);
        m_vertScrollBar->setValue(int(snapshot.verticalPosition));
    }
    if (parts & kSnapshotCursor)
        m_wave->SetCursorPositionAndChannels(snapshot.cursorChannels, convert(snapshot.cursor), false, false);
    m_scene->update();
    m_applyingSnapshot = false;
}

void TWaveControl::_NewCursorPosition()
{
    m_scene->update();
    // During a pending view change the cursor move needs no operation of its own, because the
    // states compared in EndViewChange include the cursor.
    if (m_isOverview || m_applyingSnapshot || m_pendingViewOp)
        return;
    // The operation holds the state before the move, so that undoing it brings the cursor back.
    const TWaveViewSnapshot& before = OperationCount() == 0 ? m_initialSnapshot : m_lastSnapshot;
    // The preset cursor mask gives successive cursor moves the same mask, so MergeWith can join
    // them.
    if (Do(std::make_unique<TOp_ApplyWaveControlSnapshot>(*this, before, kSnapshotCursor, kImmediateDescriptor), true))
        emit signalNavigationEvent();
    m_lastSnapshot = Capture(2);
}

void TWaveControl::_ActNavigateBackwards(const TActionRegistry* registry)
{
    const bool enabled = LastDone() != nullptr;
    if (Updated(registry, enabled) || !enabled)
        return;
    UndoGroup();
    // Taken again after navigating; otherwise the next cursor move would store the state from
    // before the navigation as its earlier state.
    m_lastSnapshot = Capture(2);
    emit signalNavigationEvent();
}

void TWaveControl::_ActNavigateForwards(const TActionRegistry* registry)
{
    const bool enabled = RedoCursor() != nullptr;
    if (Updated(registry, enabled) || !enabled)
        return;
    RedoGroup();
    m_lastSnapshot = Capture(2);
    emit signalNavigationEvent();
}
