/*
 * Lays out a menu around embedded widgets and lets the user drag its bottom-right corner. A press
 * on the grip starts the drag, moves set the menu's geometry, and the resulting resizeEvent passes
 * the change in height on to the gallery's base size, which sizeHint reads back for the width.
 * Opening the menu runs the same fitting through a made-up resize event.
 */
#include "qtx/menus/composite_menu.h"

#include "qtx/style/modern/style_elements.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyleOptionSizeGrip>
#include <QWidgetAction>

TCompositeMenu::TCompositeMenu(QWidget* parent) : TMenu(kOrdinaryMenu, parent)
{
    setProperty("_cm_PaletteMenu", true);
    setProperty("_cm_WideMenuSeparator", true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The menu's own connection of aboutToShow() reaches the override of _AboutToShow.
    setAttribute(Qt::WA_MouseTracking);
}

// The widget's "IsResizable" property is read once, here, so it must be set before the widget is
// added. The menu owns the action, and the action owns the widget.
QWidgetAction* TCompositeMenu::AddWidget(QWidget* widget)
{
    auto* action = new QWidgetAction(this);
    action->setDefaultWidget(widget);
    addAction(action);
    if (widget->property("IsResizable").toBool())
        m_resizable = true;
    return action;
}

namespace {

// A widget that has not been shown yet also carries the hidden state; requiring the explicit flag
// as well keeps such a gallery eligible for fitting before the menu first opens.
bool IsExplicitlyHidden(const QWidget* widget)
{
    return widget->testAttribute(Qt::WA_WState_ExplicitShowHide) && widget->testAttribute(Qt::WA_WState_Hidden);
}

bool Fits(const QWidget* gallery)
{
    return gallery && !gallery->isWindow() && !IsExplicitlyHidden(gallery);
}

} // namespace

QWidget* TCompositeMenu::Gallery() const
{
    for (QWidget* child : findChildren<QWidget*>())
        if (child->property("_cm_WidgetGallery").toBool())
            return child;
    return nullptr;
}

QRect TCompositeMenu::GripRect() const
{
    return QRect(QPoint(width() - 13, height() - 12), QPoint(width() - 1, height() - 1));
}

QRect TCompositeMenu::BottomStrip() const
{
    return QRect(QPoint(0, height() - 12), QPoint(width() - 1, height() - 1));
}

QSize TCompositeMenu::sizeHint() const
{
    const QSize menu = QMenu::sizeHint();
    int width = m_fixedWidth;
    // Negative until the user has dragged the grip; from then on the dragged width wins over the
    // content. Before that, a menu 180 wide with a gallery base width of 240 gives 240.
    if (width < 0) {
        const QWidget* gallery = Gallery();
        width = std::max(menu.width(), gallery ? gallery->baseSize().width() : 0);
    }
    return {width, menu.height() + (m_resizable ? 11 : 0)};
}

void TCompositeMenu::_AboutToShow()
{
    // The composite menu skips the preparation of ordinary menus; it only fits its gallery each time it opens.
    QResizeEvent event(size(), QSize(-1, -1));
    // The old size of -1 by -1 differs from any real size, so resizeEvent does not return early as
    // if nothing had changed.
    resizeEvent(&event);
}

void TCompositeMenu::resizeEvent(QResizeEvent* event)
{
    TMenu::resizeEvent(event);
    const QSize size = event->size();
    if (size.width() <= 0 || size.height() <= 0 || size == event->oldSize())
        return;
    QWidget* gallery = Gallery();
    if (!Fits(gallery))
        return;
    const int hinted = sizeHint().height();
    if (size.height() == hinted)
        return;
    // The gallery takes up the whole difference between the actual and the hinted height: with a
    // base height of 200 and a hint of 260, a menu 300 high gives the gallery 240.
    const QSize base(gallery->baseSize().width(), gallery->baseSize().height() + size.height() - hinted);
    if (gallery->size() != base)
        gallery->setBaseSize(base);
}

void TCompositeMenu::mousePressEvent(QMouseEvent* event)
{
    if (m_resizable) {
        if (event->button() == Qt::LeftButton && GripRect().contains(event->pos())) {
            // While the drag lasts the gallery lets mouse events through, so that moves across it
            // still reach the menu. The release takes this back.
            if (QWidget* gallery = Gallery(); Fits(gallery))
                gallery->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_resizing = true;
            return;
        }
        // Presses beside the grip are swallowed, so the base menu does not handle them as clicks.
        if (BottomStrip().contains(event->pos()))
            return;
    }
    TMenu::mousePressEvent(event);
}

void TCompositeMenu::mouseMoveEvent(QMouseEvent* event)
{
    if (m_resizable) {
        if (!m_resizing) {
            if (GripRect().contains(event->pos()))
                setCursor(Qt::SizeFDiagCursor);
            else
                unsetCursor();
        } else {
            // The top-left corner stays put and the bottom-right one follows the mouse. The width
            // is remembered so that sizeHint keeps it.
            const QRect rect(geometry().topLeft(), event->globalPos());
            setGeometry(rect);
            m_fixedWidth = rect.width();
            return;
        }
    }
    TMenu::mouseMoveEvent(event);
}

void TCompositeMenu::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_resizable) {
        m_resizing = false;
        if (QWidget* gallery = Gallery())
            gallery->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    }
    TMenu::mouseReleaseEvent(event);
}

void TCompositeMenu::moveEvent(QMoveEvent* event)
{
    if (m_resizing)
        setCursor(Qt::SizeFDiagCursor);
    TMenu::moveEvent(event);
}

void TCompositeMenu::paintEvent(QPaintEvent* event)
{
    TMenu::paintEvent(event);
    if (!m_resizable)
        return;
    QPainter painter(this);
    QStyleOptionSizeGrip option;
    option.initFrom(this);
    option.rect =
        QRect(QPoint(rect().left() + 1, rect().bottom() - 12), QPoint(rect().right() - 1, rect().bottom() - 1));
    option.corner = Qt::BottomRightCorner;
    style()->drawControl(CE_MenuStatusBar, &option, &painter, this);
}
