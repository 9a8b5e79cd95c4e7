#pragma once

#include <QPixmap>
#include <QWidget>

/// A picture that clicks go through. Without a parent it is a window that stays on top.
class TPixmapWidget : public QWidget {
    Q_OBJECT

public:
    TPixmapWidget(QWidget* parent, const QPixmap& pixmap, qreal opacity);

    void SetOpacity(qreal opacity);

protected:
    void paintEvent(QPaintEvent* event) override;

    QPixmap m_pixmap;
    qreal m_opacity = 1.0;
};
