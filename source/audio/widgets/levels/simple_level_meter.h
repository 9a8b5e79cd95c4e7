#pragma once

#include <QWidget>

namespace Sonarix {

/// A bar that shows a value of 0 to 1 as the lit share of its length, growing from one edge; the owner pushes the
/// values. Its colours are the palette's Window (background) and WindowText (bar). Main thread.
class TSimpleLevelMeter : public QWidget {
    Q_OBJECT

public:
    enum Orientation : int { BottomToTop = 0, TopToBottom = 1, LeftToRight = 2, RightToLeft = 3 };

    explicit TSimpleLevelMeter(QWidget* parent = nullptr);

    double value() const { return m_value; }
    /// Signals even an unchanged value.
    void setValue(double value);
    Orientation orientation() const { return m_orientation; }
    void setOrientation(Orientation orientation);

    /// The rectangle that the bar covers in the present size.
    QRect BarRect() const;

signals:
    void valueChanged(double value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_value = 0;
    Orientation m_orientation = BottomToTop;
};

} // namespace Sonarix
