/*
 * Fills a widget with one colour whose alpha is the blend opacity, and repaints when that changes.
 */
#include "qtx/tool/effects/blendable_widget.h"

#include <QPainter>

TShadowWidget::TShadowWidget(QWidget* parent, const QColor& colour, qreal opacity)
    : TBlendableWidget(parent), m_colour(colour)
{
    // This replaces any alpha that came with the colour.
    SetBlendOpacity(opacity);
}

void TShadowWidget::SetBlendOpacity(qreal opacity)
{
    m_colour.setAlphaF(opacity);
    m_blendOpacity = opacity;
    update();
}

void TShadowWidget::paintEvent(QPaintEvent* event)
{
    QPainter(this).fillRect(rect(), m_colour);
}
