/*
 * Draws the first normal size of an icon and reports that size as both hints, so under the Fixed
 * policy a layout gives the button just that room.
 */
#include "qtx/controls/buttons/icon_button.h"

#include <QEvent>
#include <QPainter>

TIconButton::TIconButton(QWidget* parent) : QAbstractButton(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TIconButton::PreferredIconSize() const
{
    const QList<QSize> sizes = icon().availableSizes(QIcon::Normal, QIcon::Off);
    return icon().isNull() || sizes.isEmpty() ? QSize(10, 10) : sizes.front();
}

QSize TIconButton::sizeHint() const
{
    return PreferredIconSize();
}

QSize TIconButton::minimumSizeHint() const
{
    return PreferredIconSize();
}

bool TIconButton::event(QEvent* event)
{
    if (event->type() == QEvent::Polish)
        setIconSize(PreferredIconSize());
    return QAbstractButton::event(event);
}

void TIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QList<QSize> sizes = icon().availableSizes(QIcon::Normal, QIcon::Off);
    const bool hovered = underMouse();
    if (!sizes.isEmpty()) {
        const QIcon::Mode mode = hovered ? QIcon::Selected : !isEnabled() ? QIcon::Disabled : QIcon::Normal;
        icon().paint(&painter, QRect(QPoint(0, 0), sizes.front()), Qt::AlignCenter, mode,
                     isChecked() ? QIcon::On : QIcon::Off);
        // An icon without sizes never reaches this return, so its 10 x 10 button shows the frame
        // even without the mouse.
        if (!hovered || !frameOnHover)
            return;
    }
    painter.setPen(palette().color(QPalette::Light));
    // For a 16 x 16 button the corner (14, 14) makes the QRect 15 wide, and drawRect puts the
    // right edge on column 15, the last one inside.
    painter.drawRect(QRect(QPoint(0, 0), QPoint(width() - 2, height() - 2)));
}
