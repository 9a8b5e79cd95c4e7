#pragma once

#include <QLine>
#include <QString>

#include <array>
#include <span>
#include <vector>

/// Texts with their places, collected to be drawn in one pass. Clearing it keeps the elements for the next paint.
class TPaintLabelList {
public:
    struct TLabel {
        QPoint position;
        QString text;
    };

    void Clear() { m_count = 0; }
    void Append(QPoint position, const QString& text);
    std::span<const TLabel> Labels() const { return {m_labels.data(), m_count}; }

private:
    std::vector<TLabel> m_labels;
    size_t m_count = 0;
};

/// Buffers that drawing code fills at every paint without allocating. Clear a buffer before filling it, and expect
/// any drawing routine that you call to do the same.
struct TThreadPaintCache {
    /// While `active` is not 0, documents saved by this thread take these as their save options.
    struct TSaveModeOverride {
        int active = 0;
        int mode = 1;
    };

    TSaveModeOverride saveModeOverride;

    std::vector<QPoint> points;
    std::vector<QLine> lines;
    /// A second set, for lines drawn apart from the first, such as the twins of ruler ticks.
    std::vector<QLine> secondLines;
    std::vector<double> values;
    std::vector<QPointF> realPoints;
    std::vector<QLineF> realLines;
    /// For routines that build several curves at once.
    std::array<std::vector<QPointF>, 3> curves;
    TPaintLabelList labels;
    TPaintLabelList secondaryLabels;
};

/// The calling thread's record, which ends with the thread and must not be handed to another.
TThreadPaintCache& GetThreadPaintCache();
