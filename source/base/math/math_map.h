#pragma once

/// Maps the positions 0 to Count() - 1 of a slider or wheel to a range of values. Positions are clamped.
class IMathMap {
public:
    /// `atEnd`, if given, tells whether the position is the first or the last.
    virtual double ValueAt(int position, bool reversed = false, bool* atEnd = nullptr) const = 0;

    /// The position nearest to the value.
    virtual int IndexOf(bool reversed, double value) const = 0;

    virtual int Count() const = 0;
    virtual double Minimum() const = 0;
    virtual double Maximum() const = 0;

protected:
    ~IMathMap() = default;
};

/// The fields that both maps have. The owner sets them before use, with a count of at least 2.
class TRangeMap : public IMathMap {
public:
    TRangeMap() = default;
    TRangeMap(double minimum, double maximum, int count);

    int Count() const override { return count; }
    double Minimum() const override { return minimum; }
    double Maximum() const override { return maximum; }

    double minimum = 1;
    double maximum = 1;
    int count = 0;

protected:
    ~TRangeMap() = default;

    /// Between a position and its share, 0 to 1, of the way from the minimum to the maximum.
    double ShareAt(int position, bool reversed, bool* atEnd) const;
    int PositionOf(double share, bool reversed) const;
};

class TLinearMap final : public TRangeMap {
public:
    using TRangeMap::TRangeMap;

    double ValueAt(int position, bool reversed = false, bool* atEnd = nullptr) const override;
    int IndexOf(bool reversed, double value) const override;
};

/// Needs 0 < minimum < maximum.
class TLogMap final : public TRangeMap {
public:
    using TRangeMap::TRangeMap;

    double ValueAt(int position, bool reversed = false, bool* atEnd = nullptr) const override;
    int IndexOf(bool reversed, double value) const override;
};
