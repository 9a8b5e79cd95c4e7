#pragma once

#include <QVarLengthArray>

#include <cstdint>

class QWidget;

/// A guide line at a frame position; the tag is free for the scene's own use.
struct TGuidePosition {
    int64_t position = 0;
    int64_t tag = 0;

    bool operator==(const TGuidePosition&) const = default;
};

using TGuidePositions = QVarLengthArray<TGuidePosition, 2>;

/// The edges of the ranges that a mouse action moves or resizes, which a scene draws as thin vertical lines. The scene
/// owns the record, paints its lines and empties both lists when the action ends. Main thread.
struct TRangeEdgeGuides {
    /// Two inclusive ranges, each ignored when empty; equal edges appear once. Repaints the owner.
    void SetRanges(int64_t a, int64_t b, int64_t c, int64_t d);
    /// Replaces the starts and leaves the ends. Repaints the owner.
    void SetStarts(const TGuidePositions& positions);
    void Clear();

    QWidget* owner = nullptr; ///< Not owned.
    /// For the scene's own drawing.
    int64_t pixel = 0;
    uint64_t channelMask = 0;
    int64_t extra = 0;
    TGuidePositions starts; ///< Range starts, ascending.
    TGuidePositions ends;   ///< One past range ends, ascending.
};
