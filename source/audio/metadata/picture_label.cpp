/*
 * Shows a picture in a label at its own size or scaled down to fit, and passes double clicks and
 * resizes on as signals.
 */
#include "audio/metadata/picture_label.h"

#include <QPixmap>
#include <QScrollArea>

TPictureLabel::TPictureLabel(QWidget* parent) : QLabel(parent) {}

void TPictureLabel::SetPicture(const QPixmap& pixmap, bool fit, QScrollArea* area)
{
    // A slot on signalResized may call back into here, since the resize below raises that signal;
    // such a nested call does nothing.
    if (m_reentry != 0)
        return;
    ++m_reentry;
    QPixmap shown;
    if (!pixmap.isNull()) {
        const QSize target = area ? area->geometry().size() : geometry().size();
        // Exceeding one dimension is enough, and smaller pictures are not enlarged.
        if (fit && (pixmap.width() > target.width() || pixmap.height() > target.height())) {
            shown = pixmap.scaled(target, Qt::KeepAspectRatio, transformMode);
            if (area)
                area->setWidgetResizable(true);
        } else {
            shown = pixmap;
            if (area) {
                area->setWidgetResizable(false);
                if (fit)
                    area->setWidgetResizable(true);
            }
        }
        if (area)
            resize(shown.size());
    }
    setPixmap(shown);
    --m_reentry;
}

QSize TPictureLabel::sizeHint() const
{
    // The default (-1, -1) is returned as it is; only (0, 0) asks for the label's own hint.
    if (preferredSize.width() == 0 && preferredSize.height() == 0)
        return QLabel::sizeHint();
    return preferredSize;
}

void TPictureLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLabel::mouseDoubleClickEvent(event);
    emit signalDoubleClick();
}

void TPictureLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    emit signalResized();
}
