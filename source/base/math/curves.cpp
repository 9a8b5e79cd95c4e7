#include "base/math/curves.h"

#include <algorithm>
#include <span>

namespace {

/// Fills `out`, of two points or more, with valueAt(segment, distance from the segment's first knot).
template <class ValueAt>
void SampleEvenly(std::span<const QPointF> knots, QVector<QPointF>& out, ValueAt valueAt)
{
    const double first = knots.front().x();
    const double width = knots.back().x() - first;
    size_t segment = 0;
    for (int i = 0; i < out.size(); ++i) {
        const double x = first + i * width / (out.size() - 1);
        while (segment + 2 < knots.size() && x >= knots[segment + 1].x())
            ++segment;
        out[i] = {x, valueAt(segment, x - knots[segment].x())};
    }
}

} // namespace

void ResampleCurve(const QVector<QPointF>& points, int count, QVector<QPointF>& out)
{
    out.resize(std::max(count, 0));
    if (points.size() < 2 || count < 2) {
        out.fill(points.value(0));
        return;
    }
    const std::span knots(points.constData(), size_t(points.size()));
    SampleEvenly(knots, out, [&](size_t k, double t) { return (1 - t) * knots[k].y() + t * knots[k + 1].y(); });
}

void TCubicSpline::Build(const QVector<QPointF>& points)
{
    m_knots.assign(points.begin(), points.end());
    m_segments.clear();
    const auto doesNotRise = [](QPointF left, QPointF right) { return right.x() <= left.x(); };
    if (m_knots.size() < 2 || std::ranges::adjacent_find(m_knots, doesNotRise) != m_knots.end())
        return;

    SolveSecondDerivatives();
    for (size_t j = 0; j + 1 < m_knots.size(); ++j) {
        const QPointF step = m_knots[j + 1] - m_knots[j];
        const double here = m_secondDerivatives[j];
        const double next = m_secondDerivatives[j + 1];
        m_segments.push_back(
            {(next - here) / (6 * step.x()), here / 2, step.y() / step.x() - (2 * here + next) * step.x() / 6});
    }
}

// The tridiagonal system, by forward elimination and back substitution. Both ends stay 0.
void TCubicSpline::SolveSecondDerivatives()
{
    const size_t count = m_knots.size();
    m_secondDerivatives.assign(count, 0);
    m_upperDiagonal.assign(count, 0);

    for (size_t i = 1; i + 1 < count; ++i) {
        const QPointF before = m_knots[i] - m_knots[i - 1];
        const QPointF after = m_knots[i + 1] - m_knots[i];
        const double bend = 6 * (after.y() / after.x() - before.y() / before.x());
        const double pivot = 2 * (before.x() + after.x()) - before.x() * m_upperDiagonal[i - 1];
        m_upperDiagonal[i] = after.x() / pivot;
        m_secondDerivatives[i] = (bend - before.x() * m_secondDerivatives[i - 1]) / pivot;
    }
    for (size_t i = count - 2; i > 0; --i)
        m_secondDerivatives[i] -= m_upperDiagonal[i] * m_secondDerivatives[i + 1];
}

void TCubicSpline::Evaluate(int count, QVector<QPointF>& out) const
{
    out.resize(std::max(count, 0));
    if (m_knots.size() < 2 || count < 2) {
        out.fill(IsValid() ? m_knots.front() : QPointF());
        return;
    }
    SampleEvenly(m_knots, out, [this](size_t k, double d) {
        return IsValid() ? ((m_segments[k].a * d + m_segments[k].b) * d + m_segments[k].c) * d + m_knots[k].y() : 0;
    });
}
