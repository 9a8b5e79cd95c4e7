#pragma once

#include <QAbstractSlider>
#include <QColor>
#include <QPoint>

/// A colour that an owner of a knob may choose; the knob keeps it for the owner.
enum EDisplayColor : int { kDisplayColorDefault = 1 };

/// A rotary control: a disc with a pointer that turns through 270 degrees, set by dragging (right and up raise it,
/// Shift for fine steps), by turning it to the pointer where CanEditTurn allows, and by the wheel and keys of the
/// slider. A Control press asks the owner to reset the value. The disc is cached per size, state and palette.
/// Main thread.
class TKnob : public QAbstractSlider {
    Q_OBJECT
    Q_PROPERTY(EDisplayColor dispColor READ DisplayColor WRITE SetDisplayColor)
    Q_PROPERTY(bool CanEditTurn READ CanEditTurn WRITE SetCanEditTurn)

public:
    explicit TKnob(QWidget* parent = nullptr);
    ~TKnob() override;

    EDisplayColor DisplayColor() const { return m_dispColor; }
    bool CanEditTurn() const { return m_canEditTurn; }
    void SetCanEditTurn(bool can) { m_canEditTurn = can; }
    /// The pointer's turn from the start of the scale, in whole degrees.
    int PointerAngle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

signals:
    void signalResetRequested();

public slots:
    void SetDisplayColor(EDisplayColor color);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    QColor m_ticksColor;
    QColor m_knobColor;

private:
    void TurnTo(const QPoint& point);
    QPixmap DiscPixmap() const;

    EDisplayColor m_dispColor = kDisplayColorDefault;
    QPoint m_pressPosition;
    int m_valueAtPress = 0;
    int m_dragMode = 0;
    bool m_canEditTurn = false;
};
