/*
 * Keeps a scaled picture of the active document view and paints it inside a two-pixel frame.
 * UpdateThumbnail grabs the picture when the view has changed and fits it to the current button
 * size; sizeHint then reports the picture plus its frame, so the hint is worth asking for after an
 * update. The pixmap counts device pixels, which are divided by its pixel ratio wherever widget
 * sizes are needed.
 */
#include "qtx/documents/thumbnail_button.h"

#include "qtx/application/gui_application.h"
#include "qtx/documents/doc_view.h"

#include <QPainter>

#include <cmath>

TThumbnailButton::TThumbnailButton(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("TThumbnailButton"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Makes the button repaint when the mouse enters or leaves, which the frame colour chosen in
    // paintEvent relies on.
    setAttribute(Qt::WA_Hover);
    resize(160, 70);
}

void TThumbnailButton::UpdateThumbnail()
{
    auto* application = TGuiApplication::GetInstance();
    TDocView* view = application ? application->GetActiveView() : nullptr;
    if (!view) {
        ClearThumbnail();
        return;
    }
    if (m_sourceView != view) {
        m_sourceView = view;
        m_thumbnail = view->GrabThumbnail();
    }
    if (m_thumbnail.isNull())
        return;
    // The 4 leaves 2 pixels of frame on each side, and the ratio turns widget units into device
    // pixels: a 160 by 70 button at ratio 2 gives a target of 312 by 132.
    const qreal ratio = m_thumbnail.devicePixelRatio();
    const QSize target(int(std::lround((width() - 4) * ratio)), int(std::lround((height() - 4) * ratio)));
    m_thumbnail = m_thumbnail.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Forgetting the view too makes the next update grab a new picture even when the same view is
// active.
void TThumbnailButton::ClearThumbnail()
{
    m_thumbnail = QPixmap();
    m_sourceView = nullptr;
}

QSize TThumbnailButton::sizeHint() const
{
    if (m_thumbnail.isNull())
        return {20, 20};
    const qreal ratio = m_thumbnail.devicePixelRatio();
    return QSize(int(std::lround(m_thumbnail.width() / ratio)), int(std::lround(m_thumbnail.height() / ratio))) +
           QSize(4, 4);
}

QSize TThumbnailButton::minimumSizeHint() const
{
    return sizeHint();
}

void TThumbnailButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const qreal ratio = m_thumbnail.isNull() ? 1.0 : m_thumbnail.devicePixelRatio();
    const int w = int(std::lround(m_thumbnail.width() / ratio));
    const int h = int(std::lround(m_thumbnail.height() / ratio));
    const int y = (height() - h) / 2;
    painter.drawPixmap(2, y, m_thumbnail);
    const QColor line =
        testAttribute(Qt::WA_UnderMouse) ? palette().color(QPalette::Highlight) : palette().color(QPalette::WindowText);
    painter.setPen(QPen(line, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(0, y - 2, w + 4, h + 4));
}
