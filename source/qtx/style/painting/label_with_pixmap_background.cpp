/*
 * Paints the chosen part of a stretched image first and then lets QLabel draw its own content over
 * it. With no pixmap set, it looks like a plain label.
 */
#include "qtx/style/painting/label_with_pixmap_background.h"

#include "qtx/style/icons/pixmap_tools.h"
#include "qtx/style/painting/skin_strip.h"

#include <QPainter>

TLabelWithPixmapBackground::TLabelWithPixmapBackground(QWidget* parent) : QLabel(parent)
{
    setContentsMargins(1, 1, 1, 1);
}

void TLabelWithPixmapBackground::SetBackground(const QPixmap& pixmap, const QMargins& corners, int frame,
                                               int frameCount)
{
    m_backgroundPixmap = pixmap;
    m_sourceRect = StripFrameRect(pixmap, frame, frameCount);
    m_margins = corners;
    update();
}

QSize TLabelWithPixmapBackground::sizeHint() const
{
    return minimumSizeHint();
}

// Just the validity of m_sizeLock counts here, not its value. As sizeHint() returns this result
// too, the preferred and the minimum size are the same.
QSize TLabelWithPixmapBackground::minimumSizeHint() const
{
    return m_sizeLock.isValid() ? QLabel::sizeHint() : QLabel::minimumSizeHint();
}

void TLabelWithPixmapBackground::paintEvent(QPaintEvent* event)
{
    if (!m_backgroundPixmap.isNull()) {
        QPainter painter(this);
        DrawScalablePixmap(m_backgroundPixmap, painter, rect(), m_sourceRect, m_margins);
    }
    QLabel::paintEvent(event);
}
