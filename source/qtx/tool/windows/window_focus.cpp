/*
 * Moves activation and keyboard focus between windows: after a delay, at the end of a scope, by
 * polling the main window's state, or by climbing from a widget to one that accepts focus. The
 * first three go through ActivateWindowOf, and the timer classes act in timerEvent, so they need a
 * running event loop.
 */
#include "qtx/tool/windows/window_focus.h"

#include "qtx/application/gui_application.h"
#include "qtx/tool/window_activation.h"

namespace {

constexpr int kAutoHidePeriodMs = 100;

bool AcceptsFocus(const QWidget& widget, Qt::FocusPolicy policy)
{
    const QWidget* proxy = &widget;
    while (proxy->focusProxy())
        proxy = proxy->focusProxy();
    // Both the widget and the last proxy must have every requested bit: a StrongFocus widget whose
    // proxy has only ClickFocus fails for TabFocus.
    return widget.isEnabled() && (widget.focusPolicy() & proxy->focusPolicy() & policy) == policy;
}

} // namespace

TWindowActivator::TWindowActivator(QWidget* widget, bool actWhenHidden)
    : m_widget(widget), m_actWhenHidden(actWhenHidden)
{
}

void TWindowActivator::ActivateLater(int delayMs, EMode mode)
{
    m_mode = mode;
    m_timer.start(delayMs, Qt::CoarseTimer, this);
}

void TWindowActivator::timerEvent(QTimerEvent* event)
{
    // The timer would repeat otherwise. The widget may have been destroyed during the delay, which
    // leaves m_widget null.
    m_timer.stop();
    if (m_widget && (m_actWhenHidden || m_widget->isVisible()))
        ActivateWindowOf(m_widget, m_mode == kActivate);
}

TScopedFocusRestorer::TScopedFocusRestorer()
    : m_window(QApplication::activeWindow()), m_focus(QApplication::focusWidget())
{
}

TScopedFocusRestorer::~TScopedFocusRestorer()
{
    // The window comes first, because a widget receives keyboard input only while its window is
    // active.
    ActivateWindowOf(m_window, true);
    if (m_focus)
        m_focus->setFocus(Qt::OtherFocusReason);
}

TAutoHideChildToolWindow::TAutoHideChildToolWindow(QWidget* toolWindow) : m_toolWindow(toolWindow)
{
    m_timer.start(kAutoHidePeriodMs, Qt::CoarseTimer, this);
}

void TAutoHideChildToolWindow::timerEvent(QTimerEvent* event)
{
    const TGuiApplication* application = TGuiApplication::GetInstance();
    const QWidget* mainWindow = application ? application->GetMainWindow() : nullptr;
    if (!mainWindow)
        return;

    // TODO(qtx): also wanted while the main window is the current workspace window of the TWindowManager.
    const bool wanted = mainWindow == QApplication::activeWindow();
    // Acting only on a difference avoids raising the window on every tick.
    if (wanted && !m_toolWindow->isVisible())
        ActivateWindowOf(m_toolWindow, false);
    else if (!wanted && m_toolWindow->isVisible())
        m_toolWindow->hide();
}

void FocusFirstAcceptingAncestor(QWidget* widget, Qt::FocusPolicy policy, Qt::FocusReason reason)
{
    // The window itself is still tested, but its parent is not. If nothing accepts, the focus
    // stays where it was.
    for (; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        if (AcceptsFocus(*widget, policy)) {
            widget->setFocus(reason);
            return;
        }
    }
}
