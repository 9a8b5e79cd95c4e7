#pragma once

#include <QPointer>
#include <QTimeLine>
#include <QWidget>

class QPropertyAnimation;

/// A time line that deletes itself when it has finished.
class TAutoTimeLine : public QTimeLine {
    Q_OBJECT

public:
    TAutoTimeLine(int durationMs, QObject* parent);
};

/// Shows a window or a TBlendableWidget and fades it between two opacities. Created with `new` and left alone: it
/// deletes itself at the end, and when the widget is hidden or destroyed.
class TFadeDriver : public QObject {
    Q_OBJECT

public:
    TFadeDriver(QWidget* widget, int durationMs, qreal startOpacity, qreal endOpacity);
    ~TFadeDriver() override;

    void Stop(bool applyEndOpacity);
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool deleteWidgetAtEnd = false;

public slots:
    void _Fade(qreal progress);
    void _FadeEnd();

private:
    QPointer<QWidget> m_widget;
    QTimeLine m_timeLine;
    qreal m_startOpacity;
    qreal m_endOpacity;
};

/// The running animation, which deletes itself; null for a null widget and when there is nothing to change.
QPropertyAnimation* FadeWindowOpacity(QWidget* widget, int durationMs, qreal targetOpacity);
