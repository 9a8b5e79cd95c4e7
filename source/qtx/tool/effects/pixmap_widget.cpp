/*
 * Paints a fixed picture at an adjustable opacity, which a window applies as a whole and a child
 * applies in its painter.
 */
#include "qtx/tool/effects/pixmap_widget.h"

#include <QPainter>

TPixmapWidget::TPixmapWidget(QWidget* parent, const QPixmap& pixmap, qreal opacity) : QWidget(parent), m_pixmap(pixmap)
{
    const Qt::WindowFlags overlay = Qt::FramelessWindowHint | Qt::WindowTransparentForInput;
    setWindowFlags(parent ? overlay : overlay | Qt::ToolTip | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A picture 40 pixels wide with a pixel ratio of 2 takes 20 logical pixels.
    setFixedSize(pixmap.size() / pixmap.devicePixelRatio());
    SetOpacity(opacity);
}

void TPixmapWidget::SetOpacity(qreal opacity)
{
    if (std::exchange(m_opacity, opacity) == opacity)
        return;
    // A child has to repaint, because its opacity takes effect only in paintEvent.
    if (isWindow())
        setWindowOpacity(opacity);
    else
        update();
}

void TPixmapWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!isWindow())
        painter.setOpacity(m_opacity);
    painter.drawPixmap(0, 0, m_pixmap);
}
