/*
 * Fades a button in on a time line and reports a hover only once the button can be seen well
 * enough. Entering starts a deferred check, which repeats itself until the pointer has left or the
 * opacity is high enough.
 */
#include "qtx/tool/effects/fade_in_menu_button.h"

#include "qtx/style/icons/skin_pixmaps.h"
#include "qtx/tool/deferred/single_shot_timer.h"

namespace {

constexpr qreal kUsableOpacity = 0.8;
constexpr int kRecheckMs = 300;

} // namespace

TFadeInMenuButton::TFadeInMenuButton(QWidget* parent, int fadeInMs)
    : TPixmapButton(GetImagePixmap("deprecated/Controls/Menu/PopupHintButton 20"), parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    if (!parent) {
        setAttribute(Qt::WA_TranslucentBackground);
        setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    }
    if (fadeInMs > 0) {
        // Set before show(), so that the button does not appear at full opacity until the first
        // tick.
        _FadeIn(0.0);
        m_timeLine.setDuration(fadeInMs);
        connect(&m_timeLine, &QTimeLine::valueChanged, this, &TFadeInMenuButton::_FadeIn);
        m_timeLine.start();
    }
    show();
}

void TFadeInMenuButton::_FadeIn(qreal opacity)
{
    if (isWindow()) {
        setWindowOpacity(opacity);
    } else {
        m_opacity = opacity;
        update();
    }
}

void TFadeInMenuButton::enterEvent(QEvent* event)
{
    TPixmapButton::enterEvent(event);
    TSingleShotTimer::CallLater(this, "_PostEnterEvent");
}

void TFadeInMenuButton::_PostEnterEvent()
{
    if (!underMouse())
        return;
    // At an opacity of 0.5 the check runs again 300 ms later; at 0.8 or more the signal goes out.
    if ((isWindow() ? windowOpacity() : m_opacity) < kUsableOpacity)
        TSingleShotTimer::CallLater(this, "_PostEnterEvent", DelayMs(kRecheckMs));
    else
        emit signalEntered(userData, QRect(mapToGlobal({}), size()));
}
