#pragma once

#include <QWidget>

class QAbstractSlider;

/// Selects a sub-range of an integer range with two thumbs on one groove. The thumbs, the band between them and the
/// groove can be dragged; a press beside the thumbs makes the nearer one jump there, and a release with Ctrl resets
/// the sub-range to the range last set. The two values stay at least MinRange apart. Main thread.
class TRangeSlider : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Minimum READ GetMinimum WRITE SetMinimum)
    Q_PROPERTY(int Maximum READ GetMaximum WRITE SetMaximum)
    Q_PROPERTY(int StepSize READ GetStepSize WRITE SetStepSize)
    Q_PROPERTY(int MinValue READ GetMinValue WRITE SetMinValue)
    Q_PROPERTY(int MaxValue READ GetMaxValue WRITE SetMaxValue)
    Q_PROPERTY(int MinRange READ GetMinRange WRITE SetMinRange)
    Q_PROPERTY(Qt::Orientation Orientation READ GetOrientation WRITE SetOrientation)

public:
    enum EPart : int { kNone = 0, kBand = 1, kLowerThumb = 2, kUpperThumb = 3 };

    explicit TRangeSlider(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

    int GetMinimum() const;
    int GetMaximum() const;
    void SetMinimum(int value);
    void SetMaximum(int value);
    int GetStepSize() const;
    void SetStepSize(int value);
    int GetMinValue() const;
    int GetMaxValue() const;
    int GetMinRange() const { return m_minimumDistance; }
    void SetMinRange(int value) { m_minimumDistance = value; }
    Qt::Orientation GetOrientation() const;
    void SetOrientation(Qt::Orientation orientation);

    /// The part of the slider at a point of the widget.
    EPart PartAt(const QPoint& point) const;
    int ValueToPixel(int value) const;
    int PixelToValue(int pixel) const;

signals:
    void signalMinValueChanged(int value);
    void signalMaxValueChanged(int value);

public slots:
    void SetMinValue(int value);
    void SetMaxValue(int value);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int Length() const;
    int Along(const QPoint& point) const;
    QRect AlongRect(int from, int to) const;

    QAbstractSlider* m_lower;
    QAbstractSlider* m_upper;
    int m_dragPart = kNone;
    int m_storedMinimum = 0;
    int m_storedMaximum = 0;
    int m_spanAtPress = 0;
    int m_pressOffset = 0;
    int m_minimumDistance = 22;
};
