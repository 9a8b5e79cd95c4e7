/*
 * Paints one pixmap over the whole of a button that is fixed to the pixmap's logical size.
 */
#include "qtx/controls/buttons/pixmap_button.h"

#include "qtx/style/icons/pixmap_tools.h"

#include <QPainter>

TPixmapButton::TPixmapButton(const QPixmap& pixmap, QWidget* parent) : QAbstractButton(parent), m_pixmap(pixmap)
{
    // A 64 x 64 pixmap with a device pixel ratio of 2 gives a 32 x 32 button.
    setFixedSize(pixmap.size() / pixmap.devicePixelRatio());
}

void TPixmapButton::paintEvent(QPaintEvent* event)
{
    if (m_pixmap.isNull())
        return;
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    DrawScalablePixmap(m_pixmap, painter, rect(), m_pixmap.rect(), {});
}
