#pragma once

#include <QPainter>

/// Gives a painter its pen, brush, font, clip and transform back at the end of the scope.
class TScopedPainterState {
public:
    explicit TScopedPainterState(QPainter& painter) : m_painter(painter) { m_painter.save(); }
    ~TScopedPainterState() { m_painter.restore(); }
    TScopedPainterState(const TScopedPainterState&) = delete;
    TScopedPainterState& operator=(const TScopedPainterState&) = delete;

private:
    QPainter& m_painter;
};
