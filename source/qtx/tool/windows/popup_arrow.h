#pragma once

#include <QPoint>
#include <QPolygon>
#include <QString>
#include <QWidget>

/// A small arrow-shaped label whose tip points exactly at a screen position, for instance at the line that a drag
/// snapped to; it can vanish after a timeout. Every live one is in a process-wide list. Owned by nobody: it deletes
/// itself when it expires or is closed. Main thread only.
class TPopupArrow final : public QWidget {
    Q_OBJECT

public:
    /// direction 0: the tip is on the right of the text, 1: on its left. style 2 red, 3 green, 4 cyan, 5 yellow, else
    /// white. With `replace`, an identical arrow (same text, direction and style, and the same position but for the
    /// axes flagged in `ignoredAxes`, which may be null) is returned unchanged and any other is deleted first.
    static TPopupArrow* Show(const QString& text, int direction, int style, QPoint position, int timeout, bool replace,
                             const int* ignoredAxes);
    /// Marks the arrow as closing, takes it out of the list and deletes it later.
    void Close();
    /// Deletes every arrow.
    static void CloseAll();

    ~TPopupArrow() override;
    QSize sizeHint() const override;
    const QString& Text() const { return m_text; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    TPopupArrow(const QString& text, int direction, int style, QPoint position);

    QString m_text;
    int m_direction;
    int m_style;
    QPoint m_position;
    int m_textWidth = 0;
    int m_textHeight = 0;
    QPoint m_offset;
    QPoint m_textOrigin;
    QPolygon m_polygon;
    int m_timerId = 0;
    bool m_expired = false;
};
