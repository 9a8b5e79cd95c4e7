#pragma once

#include <QObject>
#include <QPoint>

class QMouseEvent;
class QWidget;

/// Lets the user move and resize a window without system frame with the mouse: dragging near an edge or corner
/// resizes it, dragging elsewhere moves it. With Control held an edge moves the window too, and a press on a child
/// that carries "_cm_DeafToDragWindow" does not move it. A child of the watched widget. Main thread.
class TWidgetResizeHandler : public QObject {
    Q_OBJECT

public:
    enum EMode : int { Nowhere, TopLeft, BottomRight, BottomLeft, TopRight, Top, Bottom, Left, Right, Center };

    explicit TWidgetResizeHandler(QWidget* widget);

    EMode Mode() const { return m_mode; }
    int Range() const { return m_range; }

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    /// A left press landed inside the widget.
    void activate();

private:
    bool OnPress(QMouseEvent& event);
    bool OnRelease(QMouseEvent& event);
    bool OnMove(QMouseEvent& event);
    void UpdateMode(const QPoint& globalPos, Qt::KeyboardModifiers modifiers);
    void UpdateCursor();
    void Drag(const QPoint& globalPos);
    QSize SmartMinimumSize() const;

    QWidget* m_widget;
    QPoint m_moveOffset;
    QPoint m_invertedMoveOffset;
    EMode m_mode = Nowhere;
    int m_range = 4;
    bool m_dragAllowed = true;
    bool m_buttonDown = false;
    bool m_movingEnabled = true;
};
