#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QPainter;
class QStyle;
class QStyleOption;
class QWidget;

/// One cross-fade of a widget from the look it had to the look it has now.
struct TWidgetAnimation {
    static constexpr int kDurationMs = 250;

    QPointer<QWidget> target;
    QElapsedTimer clock;
    QImage fromImage;
    QImage toImage;
    int durationMs = kDurationMs;
    bool running = true;

    /// 0 at the start, 1 at the end, which stops it.
    double Progress();
    /// The blend of the two looks at the current progress, scaled into the rectangle.
    void Paint(QPainter& painter, const QRect& rect);

private:
    QImage Blend(double progress) const;

    QImage m_frame;
};

/// Keeps the widget animations of the style running: it repaints their widgets every 40 ms and ends each when it is
/// over or its widget has gone, is hidden, disabled or minimised. Owns the animations. Main thread only.
class TModernAnimator : public QObject {
    Q_OBJECT

public:
    static constexpr int kIntervalMs = 40;

    ~TModernAnimator() override;

    /// Takes over the animation; it replaces one of the same widget, and every earlier one stops.
    void AddAnimation(std::unique_ptr<TWidgetAnimation> animation);
    TWidgetAnimation* FindAnimation(const QWidget* widget) const;
    void RemoveAnimation(const QWidget* widget);
    bool HasAnimations() const { return !m_animations.empty(); }
    bool IsTimerActive() const { return m_timer.isActive(); }

    /// Switched off, no animation starts.
    bool enabled = true;
    /// Keeps the painting of the two looks from starting animations of its own.
    int guard = 0;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    std::vector<std::unique_ptr<TWidgetAnimation>> m_animations;
    QBasicTimer m_timer;
};

enum class EAnimatedElementKind : int { Primitive = 0, Control = 1, ComplexControl = 2 };

/// Paints the frame of a running cross-fade, or starts one when the mouse has just left the widget. True means that
/// the element was painted and the caller must not paint it again.
bool paintAnimatedWidget(const QStyle& style, QPainter& painter, const QWidget* widget, EAnimatedElementKind kind,
                         int element, const QStyleOption& option);
