#pragma once

#include <QImage>
#include <QPointer>
#include <QTime>
#include <QWidget>

/// One cross-fade between two states of a control. The style creates, times and deletes it.
class TWidgetAnimation : public QObject {
public:
    explicit TWidgetAnimation(QWidget* control);

    /// Null once the control has been hidden or destroyed.
    QWidget* GetWidget() const { return m_widget; }
    /// A progress of exactly 1 draws the last blend again.
    void Paint(QPainter* painter, const QRect& rect, float progress);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QTime startTime;
    QImage fromImage;
    QImage toImage;
    QImage blendedImage;
    int durationMs = 250;
    bool running = false;

private:
    void Blend(int weight);

    QPointer<QWidget> m_widget;
};
