#pragma once

#include "audio/values/cow_ptr.h"
#include "base/settings/auto_setting.h"

class QAction;
class TWave;
class TWaveView;
struct TWaveViewSnapshot;

/// The user's view snapshots: three slots kept by each document (indices 0 to 2) and one global slot for each kind
/// of document (index 3), shared by all audio files or all montages and kept in the settings. Recording captures the
/// state of the document's first view; recalling brings a view back to it as one undoable view change, restoring only
/// the parts that the options below select. Main thread.
struct TViewSnapshotState {
    bool restoreMontageView = true;
    bool restoreMontageClipSelection = false; ///< Never for the global slot.
    bool restoreMontageCursor = true;
    bool restoreMontageSelection = true;
    bool montageGlobalValid = false;
    // TODO(montage): the global montage snapshot ("gsn"), once montage views take snapshots.

    bool restoreWaveView = true;
    bool restoreWaveCursor = true;
    bool restoreWaveSelection = true;
    bool waveGlobalValid = false;
    TCowPtr<TWaveViewSnapshot> waveGlobalSnapshot;
};

/// The process-wide state, stored as the chunk "AudioViewSnapshots" of the global settings.
TViewSnapshotState& ViewSnapshots();

/// Reads and writes the restore options and the global snapshots, inside the setting's chunk.
class TAutoSetting_AudioViewSnapshots : public TAutoSetting {
public:
    TAutoSetting_AudioViewSnapshots();
    void ReadFromStream(TTaggedInputStream& stream) override;
    void WriteToStream(TTaggedOutputStream& stream) override;
};

inline constexpr int kGlobalSnapshotSlot = 3;

/// Records the state of the wave's first view into the slot; a slot past the end of the wave's list appends. The
/// toggle, when given, is unchecked afterwards. Nothing happens when the wave has no wave view.
void RecordWaveSnapshot(int slot, TWave& wave, QAction* recordToggle);
/// Brings the view back to the slot's state, with the current restore options; nothing for an empty slot.
void RecallWaveSnapshot(int slot, TWaveView& view);
