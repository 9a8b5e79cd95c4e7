/*
 * Takes a picture of a widget and shows it in a separate mouse-transparent window at the same
 * global position. An application-wide event filter watches for other windows being shown, and the
 * destructor asks the target for a fresh paint.
 */
#include "qtx/tool/windows/anti_flicker_cover.h"

#include "qtx/tool/deferred/single_shot_timer.h"

#include <QApplication>
#include <QPainter>

TAntiFlickerCover::TAntiFlickerCover(QWidget& target, QWidget* grabSource) : m_target(&target)
{
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                   Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);

    const QPoint origin = target.mapToGlobal({});
    // The target's global corner is mapped into the ancestor, so the grabbed part is exactly the
    // area the target occupies there.
    m_snapshot = grabSource ? grabSource->grab({grabSource->mapFromGlobal(origin), target.size()}) : target.grab();
    setGeometry({origin, target.size()});
    qApp->installEventFilter(this);
}

TAntiFlickerCover::~TAntiFlickerCover()
{
    TSingleShotTimer::CallLater(m_target, "update");
}

void TAntiFlickerCover::SetBlendOpacity(qreal opacity)
{
    m_blendOpacity = opacity;
    update();
}

bool TAntiFlickerCover::eventFilter(QObject* watched, QEvent* event)
{
    // The cover's own Show event passes through this filter too and must not end it.
    if (event->type() == QEvent::Show && watched != this && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
        // The event loop of a modal dialog does not carry out a deletion that was asked for outside it.
        hide();
        deleteLater();
    }
    return false;
}

void TAntiFlickerCover::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setOpacity(m_blendOpacity);
    painter.drawPixmap(0, 0, m_snapshot);
}
