#pragma once

#include <QPointF>
#include <QVector>

#include <vector>

/// Samples a polyline, whose points lie one unit apart in x, at `count` evenly spaced positions from end to end.
void ResampleCurve(const QVector<QPointF>& points, int count, QVector<QPointF>& out);

/// A natural cubic spline. A painter keeps one and rebuilds it, which reuses its memory.
class TCubicSpline {
public:
    /// The spline is valid when there are at least two points and their x rises strictly.
    void Build(const QVector<QPointF>& points);
    bool IsValid() const { return !m_segments.empty(); }

    /// Samples the spline at `count` evenly spaced positions from the first knot to the last; y is 0 when it is
    /// invalid. The knots are walked once, so there is no search to cache.
    void Evaluate(int count, QVector<QPointF>& out) const;

private:
    /// y = ((a d + b) d + c) d + the knot's y, at the distance d from the knot.
    struct TSegment {
        double a, b, c;
    };

    void SolveSecondDerivatives();

    std::vector<QPointF> m_knots;
    std::vector<TSegment> m_segments;
    std::vector<double> m_secondDerivatives;
    std::vector<double> m_upperDiagonal;
};
