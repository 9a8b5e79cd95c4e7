#pragma once

#include "qtx/commands/mouse_action.h"

#include <QAbstractSlider>
#include <QPixmap>

/// A thumb wheel: a strip that looks like the ridged edge of a wheel, turned by dragging along it or with the mouse
/// wheel, optionally wrapping around at the ends. Its cogs move with the value; a double click asks the owner to
/// reset it. Main thread.
class QtThumbWheel : public QAbstractSlider {
    Q_OBJECT
    Q_PROPERTY(double transmissionRatio READ transmissionRatio WRITE setTransmissionRatio)
    Q_PROPERTY(bool wrapsAround READ wrapsAround WRITE setWrapsAround)
    Q_PROPERTY(int cogCount READ cogCount WRITE setCogCount)

public:
    explicit QtThumbWheel(QWidget* parent = nullptr);
    QtThumbWheel(int minimum, int maximum, int pageStep, int value, Qt::Orientation orientation,
                 QWidget* parent = nullptr);
    ~QtThumbWheel() override;

    double transmissionRatio() const { return m_transmissionRatio; }
    bool wrapsAround() const { return m_wrapsAround; }
    void setWrapsAround(bool wraps) { m_wrapsAround = wraps; }
    int cogCount() const { return m_cogCount; }
    /// A count of 0 or less is ignored.
    void setCogCount(int count);

    QSize sizeHint() const override;

signals:
    void signalDoubleClick();

public slots:
    /// Stored and reported only: a pixel of drag is one unit of value.
    virtual void setTransmissionRatio(double ratio);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Initialise();
    int DragCoordinate(const QPoint& point) const;
    void BuildBackground(const QSize& size);

    int m_cogCount = 17;
    bool m_wrapsAround = false;
    double m_transmissionRatio = 1.0;
    int m_pressedPosition = -1;
    int m_valueAtPress = 0;
    bool m_dragging = false;
    QPixmap m_background;
    bool m_backgroundInvalid = true;
    TWheelStepAccumulator m_wheelSteps;
};
