#pragma once

#include <cmath>

namespace Quillmark::DSP::Tool::Scale {

template <typename T>
struct ScaleRange {
    T min;
    T max;
    T pivot;
};

/// A mapping from one range of values to another, and back. Input and output arrays may be the same.
template <typename T>
class IScale {
public:
    virtual void setRanges(const ScaleRange<T>& source, const ScaleRange<T>& target) = 0;
    virtual void map(const T* input, T* output, int count) const = 0;
    virtual T map(T value) const = 0;
    virtual void unmap(const T* input, T* output, int count) const = 0;
    virtual T unmap(T value) const = 0;

protected:
    ~IScale() = default;
};

/// The power curve that takes the ends and the pivot of the source to those of the target. The power has single
/// precision for either T. Each pivot must lie strictly inside its range.
template <typename T>
class LogScale final : public IScale<T> {
public:
    void setRanges(const ScaleRange<T>& source, const ScaleRange<T>& target) override
    {
        m_source = Axis(source);
        m_target = Axis(target);
        m_exponent = std::log((target.pivot - target.min) / m_target.span) /
                     std::log((source.pivot - source.min) / m_source.span);
        m_inverseExponent = 1 / m_exponent;
    }

    T map(T value) const override { return curve(value, m_source, m_exponent, m_target); }
    T unmap(T value) const override { return curve(value, m_target, m_inverseExponent, m_source); }

    void map(const T* input, T* output, int count) const override
    {
        for (int i = 0; i < count; ++i)
            output[i] = map(input[i]);
    }

    void unmap(const T* input, T* output, int count) const override
    {
        for (int i = 0; i < count; ++i)
            output[i] = unmap(input[i]);
    }

private:
    struct Axis {
        explicit Axis(const ScaleRange<T>& range = {0, 1, 0})
            : min(range.min), span(range.max - range.min), inverseSpan(1 / span)
        {
        }

        T min;
        T span;
        T inverseSpan;
    };

    static T curve(T value, const Axis& from, T exponent, const Axis& to)
    {
        return T(std::pow(float((value - from.min) * from.inverseSpan), float(exponent))) * to.span + to.min;
    }

    Axis m_source;
    Axis m_target;
    T m_exponent = 1;
    T m_inverseExponent = 1;
};

} // namespace Quillmark::DSP::Tool::Scale
