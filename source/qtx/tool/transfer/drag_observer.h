#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

/// Decides when a press on a widget becomes a drag: the pointer moves beyond the drag distance, the left button is
/// held for half a second, or, on a tab bar, a tab is dragged out of the bar. Then it tells the widget once per
/// press. It keeps only a weak pointer to the widget and never consumes an event. Main thread.
class TDragObserver : public QObject {
    Q_OBJECT

public:
    /// With a slot, such as SLOT(_DragStart(QWidget*, const QPoint&)), the signal reaches it queued and the observer
    /// watches the widget; without one it stays passive.
    TDragObserver(QObject* widget, const char* slot);
    ~TDragObserver() override;

    /// While set, no drag starts from the current press.
    void SetSuppressed(bool suppressed) { m_suppressed = suppressed; }
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void signalDragStart(QWidget* draggedWidget, QPoint dragStartPos);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void StartDrag();
    void StopTimer();

    QPointer<QObject> m_widget;
    QPoint m_pressPos{0, -1};
    int m_timer = 0;
    bool m_emitted = false;
    bool m_suppressed = false;
    bool m_tabBar = false;
    bool m_tabMoving = false;
    bool m_movedFar = false;
    bool m_pressed = false;
};
