#pragma once

#include <QColor>
#include <QDial>
#include <QPoint>
#include <QString>

namespace Sonarix {

/// A rotary control drawn from a film strip of knob images, one frame per position, with a corona arc in its own
/// colour over it: from the start of the travel, or from the top when bipolar. Dragged up and down (Shift for tenths
/// of a step), and stepped by the wheel and keys as any dial. The composed strip is cached per image set, colour,
/// bipolar flag and enabled state. Main thread.
class TKnob : public QDial {
    Q_OBJECT

public:
    explicit TKnob(QWidget* parent = nullptr);
    ~TKnob() override;

    /// The frame of the strip that the value shows.
    int FrameIndex() const;
    /// The key of the composed strip in the pixmap cache.
    QString CacheKey() const;

    /// The base name of the images under ":icons/knob/"; empty for "knob".
    QString pixmapName;
    QColor coronaColor;
    bool bipolar = false;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString StripPath(const char* suffix) const;
    QPixmap ComposedStrip() const;

    bool m_pressed = false;
    QPoint m_pressPosition;
    int m_valueAtPress = 0;
};

} // namespace Sonarix
