#pragma once

#include <QPointer>
#include <QTimeLine>
#include <QWidget>

/// Slides a widget in or out, any number of times.
class TWidgetMover : public QObject {
    Q_OBJECT

public:
    explicit TWidgetMover(QObject* parent = nullptr);

    /// Showing runs from `start` to `end` and hiding back again; a running slide turns round where it is.
    /// `focusWidget` may be null.
    void Start(QWidget* widget, QWidget* focusWidget, const QPoint& start, const QPoint& end, bool show);

signals:
    void signalEndProgressiveShow(QWidget* widgetToMove);
    void signalEndProgressiveHide(QWidget* widgetToMove);

private slots:
    void _FinishedSliding();
    void _Slide(qreal progress);

private:
    QTimeLine m_timeLine;
    QPointer<QWidget> m_widget;
    QPoint m_start;
    QPoint m_end;
    bool m_hiding = false;
};
