#pragma once

#include "wave/editor/wave_zoom.h"

#include <QString>

#include <cstdint>

class TTaggedInputStream;
class TTaggedOutputStream;
class TWaveControl;

/// The parts of a view state, as a bit set.
enum EWaveViewSnapshotPart : int {
    kSnapshotSelection = 2,
    kSnapshotCursor = 4, ///< The cursor and its channels.
    kSnapshotVisibleRange = 8,
    kSnapshotVertical = 16, ///< Vertical zoom and position.
    kSnapshotAll = 2 | 4 | 8 | 16,
};

/// The view state of a wave control: display type, cursor, selection, visible range and vertical view, with the
/// sample rate the positions were taken at. A plain value. Context 0 is a state taken for a view change, 1 one that the
/// user stored, 2 the state at the end of a view change.
struct TWaveViewSnapshot {
    int32_t displayType = 0;
    frame_t cursor = 0;
    frame_t selectionStart = 0;
    frame_t selectionEnd = -1;
    frame_t visibleFirst = 0;
    frame_t visibleLast = 100;
    uint64_t cursorChannels = 0;
    QString name;
    double verticalZoom = 1.0;
    double verticalPosition = 1.0;
    int32_t sampleRate = 0;
    bool restoreView = false;
    bool restoreCursor = false;
    bool restoreSelection = false;
    int32_t context = 0;

    static TWaveViewSnapshot Capture(const TWaveControl& control, int context);
    /// The parts in which the two states differ.
    int Differences(const TWaveViewSnapshot& other) const;

    /// A chunk of the tag. Reading keeps the values of missing children, except that a missing rate reads as 0, a
    /// missing context as 1 and a missing name as empty.
    void Write(TTaggedOutputStream& stream, const char* tag, int index = 0) const;
    bool Read(TTaggedInputStream& stream, const char* tag, int index = 0);
};
