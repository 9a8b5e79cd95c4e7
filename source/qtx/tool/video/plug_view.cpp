/*
 * Embeds a foreign view in a native child window while that window is shown. Show and hide events,
 * a change of view and destruction all use attach() and detach(), and m_attached keeps these calls
 * paired.
 */
#include "qtx/tool/video/plug_view.h"

#include "qtx/tool/video/native_view.h"

#include <QGuiApplication>

namespace Quillmark::OpenGL {

QPlugView::QPlugView(QWidget* parent) : QWidget(parent)
{
    // Set before WA_NativeWindow, which would otherwise make the parent widgets native too.
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

QPlugView::~QPlugView()
{
    detach();
}

void QPlugView::setPlugView(std::shared_ptr<INativeView> view)
{
    // The old view must be detached while m_view still points to it.
    detach();
    m_view = std::move(view);
    if (isVisible())
        attach();
}

void QPlugView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    attach();
}

void QPlugView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    detach();
}

void QPlugView::resizeEvent(QResizeEvent* event)
{
    passSize();
}

void QPlugView::attach()
{
    // A Wayland window has no id that a view could embed itself in.
    if (!m_view || m_attached || QGuiApplication::platformName().startsWith("wayland"))
        return;
    m_attached = m_view->SupportsPlatformType(INativeView::kPlatformType) &&
                 m_view->AttachToParent(winId(), INativeView::kPlatformType);
    // The view has missed earlier resize events, so it gets the size at once.
    passSize();
}

void QPlugView::detach()
{
    if (std::exchange(m_attached, false))
        m_view->DetachFromParent();
}

void QPlugView::passSize()
{
    // Converts to device pixels: 100 x 50 at a ratio of 1.5 becomes 150 x 75.
    if (m_attached)
        m_view->OnSize({QPoint(), size() * devicePixelRatioF()});
}

} // namespace Quillmark::OpenGL
