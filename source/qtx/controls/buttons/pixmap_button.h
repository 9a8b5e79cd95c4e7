#pragma once

#include <QAbstractButton>
#include <QPixmap>

/// A button that is nothing but one pixmap.
class TPixmapButton : public QAbstractButton {
    Q_OBJECT

public:
    TPixmapButton(const QPixmap& pixmap, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

    QPixmap m_pixmap;
    qreal m_opacity = 1.0;
};
