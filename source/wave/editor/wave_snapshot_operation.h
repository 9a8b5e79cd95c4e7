#pragma once

#include "base/undo/operation.h"
#include "wave/editor/wave_view_snapshot.h"

class TWaveControl;

/// Swaps the view of a control with a stored state, so that undo and redo are the same step. The plain kind records
/// mouse gestures; the immediate kind merges key repeats that follow within half a second.
class TOp_ApplyWaveControlSnapshot : public TOperation {
public:
    static const TOperationDescriptor kDescriptor;

    TOp_ApplyWaveControlSnapshot(TWaveControl& control, const TWaveViewSnapshot& snapshot, int presetMask = 0,
                                 const TOperationDescriptor& descriptor = kDescriptor);

    const TWaveViewSnapshot& Snapshot() const { return m_snapshot; }
    int Mask() const { return m_mask; }

    bool Do(unsigned argument) override;
    void Undo(unsigned argument) override { Do(argument); }
    /// Whether the change is worth recording: the parts that differ from the previous step or from now.
    bool AcceptDone() override;
    /// Takes the older state of an earlier step of the same parts.
    bool MergeWith(TOperation& earlier) override;

private:
    TWaveViewSnapshot m_snapshot;
    TWaveControl& m_control;
    int m_mask = 0;
    int m_presetMask;
};
