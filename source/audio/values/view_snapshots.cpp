/*
 * Captures the state of a wave's first view, keeps it in a slot and applies it again on request. A
 * capture lives in a copy-on-write pointer, either in the wave's own list or, for the global slot,
 * in the process-wide state behind ViewSnapshots(). Recalling copies the stored capture, stamps
 * the current restore options on the copy and applies the matching parts. The setting object moves
 * the options and the global wave capture between that state and the settings stream.
 */
#include "audio/values/view_snapshots.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "wave/document/wave.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_view.h"
#include "wave/editor/wave_view_snapshot.h"

#include <QAction>

namespace {

constexpr int kUserSnapshotContext = 1;

TWaveView* FirstWaveView(const TWave& wave)
{
    return qobject_cast<TWaveView*>(wave.GetFirstView());
}

} // namespace

TViewSnapshotState& ViewSnapshots()
{
    // Built on the first call, so code that runs during static initialization can use the state
    // whatever the order of the source files.
    static TViewSnapshotState state;
    return state;
}

TAutoSetting_AudioViewSnapshots::TAutoSetting_AudioViewSnapshots()
    : TAutoSetting(200, "AudioViewSnapshots", ESettingKind::Chunk)
{
}

void TAutoSetting_AudioViewSnapshots::ReadFromStream(TTaggedInputStream& stream)
{
    TViewSnapshotState& state = ViewSnapshots();
    state.restoreMontageView = stream.ReadBool(state.restoreMontageView, "rvi");
    state.restoreMontageClipSelection = stream.ReadBool(state.restoreMontageClipSelection, "rsc");
    state.restoreMontageCursor = stream.ReadBool(state.restoreMontageCursor, "rca");
    state.restoreMontageSelection = stream.ReadBool(state.restoreMontageSelection, "rse");
    state.montageGlobalValid = stream.ReadBool(state.montageGlobalValid, "vgs");
    // TODO(montage): read the chunk "gsn" into the global montage snapshot while the flag is set.
    state.restoreWaveView = stream.ReadBool(state.restoreWaveView, "wvi");
    state.restoreWaveCursor = stream.ReadBool(state.restoreWaveCursor, "wca");
    state.restoreWaveSelection = stream.ReadBool(state.restoreWaveSelection, "wse");
    state.waveGlobalValid = stream.ReadBool(state.waveGlobalValid, "vgw");
    // With the flag clear, a capture already in memory stays where it is, but RecallWaveSnapshot
    // tests the flag first and does not use it.
    if (!state.waveGlobalValid)
        return;
    // The flag can be stored without a chunk, because writing skips an empty snapshot. The pointer
    // is then emptied, and recalling the global slot does nothing although the flag is set.
    if (!stream.HasTag("gsw")) {
        state.waveGlobalSnapshot.Reset();
        return;
    }
    // A missing or shared snapshot is replaced by a new one first, so the read does not go into a
    // record that another holder still uses.
    if (state.waveGlobalSnapshot.IsEmpty() || state.waveGlobalSnapshot.IsShared())
        state.waveGlobalSnapshot = TCowPtr<TWaveViewSnapshot>(TWaveViewSnapshot());
    state.waveGlobalSnapshot.Detach().Read(stream, "gsw");
}

void TAutoSetting_AudioViewSnapshots::WriteToStream(TTaggedOutputStream& stream)
{
    const TViewSnapshotState& state = ViewSnapshots();
    stream.WriteBool(state.restoreMontageView, "rvi");
    stream.WriteBool(state.restoreMontageClipSelection, "rsc");
    stream.WriteBool(state.restoreMontageCursor, "rca");
    stream.WriteBool(state.restoreMontageSelection, "rse");
    stream.WriteBool(state.montageGlobalValid, "vgs");
    stream.WriteBool(state.restoreWaveView, "wvi");
    stream.WriteBool(state.restoreWaveCursor, "wca");
    stream.WriteBool(state.restoreWaveSelection, "wse");
    stream.WriteBool(state.waveGlobalValid, "vgw");
    // The flag goes out before the chunk because reading stops at a clear flag and looks for "gsw"
    // only after a set one.
    if (state.waveGlobalValid && !state.waveGlobalSnapshot.IsEmpty())
        state.waveGlobalSnapshot->Write(stream, "gsw");
}

namespace {

TAutoSetting_AudioViewSnapshots gAudioViewSnapshots;

} // namespace

void RecordWaveSnapshot(int slot, TWave& wave, QAction* recordToggle)
{
    TWaveView* view = FirstWaveView(wave);
    TWaveControl* control = view ? view->MainControl() : nullptr;
    if (!control)
        return;
    TCowPtr<TWaveViewSnapshot> snapshot(control->Capture(kUserSnapshotContext));
    if (slot == kGlobalSnapshotSlot) {
        ViewSnapshots().waveGlobalSnapshot = snapshot;
        ViewSnapshots().waveGlobalValid = true;
    } else {
        QVector<TCowPtr<TWaveViewSnapshot>>& list = wave.MutableViewSnapshots();
        // An index inside the list replaces that entry; any other, negative ones included,
        // appends. On an empty list, slot 0 therefore becomes entry 0.
        if (slot >= 0 && slot < list.size())
            list[slot] = snapshot;
        else
            list.append(snapshot);
        // The memento keeps the list for the next opening of the file.
        wave.SaveState();
    }
    // Reached only after a capture: without a view or a control the function has already returned,
    // and the toggle stays as it was.
    if (recordToggle)
        recordToggle->setChecked(false);
}

void RecallWaveSnapshot(int slot, TWaveView& view)
{
    TWave* wave = view.GetWave();
    if (!wave)
        return;
    const TViewSnapshotState& state = ViewSnapshots();
    TCowPtr<TWaveViewSnapshot> source;
    if (slot == kGlobalSnapshotSlot) {
        if (!state.waveGlobalValid || state.waveGlobalSnapshot.IsEmpty())
            return;
        source = state.waveGlobalSnapshot;
    } else {
        const QVector<TCowPtr<TWaveViewSnapshot>>& list = wave->GetViewSnapshots();
        if (slot < 0 || slot >= list.size() || list[slot].IsEmpty())
            return;
        source = list[slot];
    }
    // The view passed in only leads to the wave. The change goes to the wave's first view, the one
    // that recording captures.
    TWaveView* first = FirstWaveView(*wave);
    TWaveControl* control = first ? first->MainControl() : nullptr;
    if (!control)
        return;
    // The stored snapshot keeps its own flags; only the applied copy carries the current options.
    TWaveViewSnapshot applied = *source;
    applied.restoreView = state.restoreWaveView;
    applied.restoreCursor = state.restoreWaveCursor;
    applied.restoreSelection = state.restoreWaveSelection;
    // The mask repeats the three flags for ApplySnapshot. With view and cursor on and selection
    // off it holds the visible range, the vertical part and the cursor.
    int parts = 0;
    if (applied.restoreSelection)
        parts |= kSnapshotSelection;
    if (applied.restoreView)
        parts |= kSnapshotVisibleRange | kSnapshotVertical;
    if (applied.restoreCursor)
        parts |= kSnapshotCursor;
    // Must stay alive across ApplySnapshot, so that what is applied falls within this one view
    // change.
    const TScopedViewChange change(*control, true, true);
    control->ApplySnapshot(applied, parts);
}
