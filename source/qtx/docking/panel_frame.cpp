#include "qtx/docking/panel_frame.h"

#include "qtx/docking/dock_model.h"
#include "qtx/docking/panel_frame_layout.h"
#include "qtx/windows/widget_resize_handler.h"

#include <QLabel>

TPanelFrame::TPanelFrame(QWidget* parent, TAbstractTabPanel* panel)
    : QFrame(parent), m_panel(panel), m_layout(new TPanelFrameLayout(this)), m_title(new QLabel(this))
{
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setAutoFillBackground(true);
    m_layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    m_title->setObjectName("PanelFrameTitle");
    m_title->setContentsMargins(4, 2, 4, 2);
    m_layout->setWidgetForRole(TPanelFrameLayout::TitleBar, m_title);
    if (panel && panel->Widget())
        m_layout->setWidgetForRole(TPanelFrameLayout::Content, panel->Widget());
    RefreshTitle();
    new TWidgetResizeHandler(this);
    // TODO(qtx): connect the floating and closing signals to the window manager and take its event filter.
}

TPanelFrame::~TPanelFrame() = default;

void TPanelFrame::RefreshTitle()
{
    m_title->setText(m_panel ? m_panel->Caption(0) : QString());
}

void TPanelFrame::SetFloating(bool floating)
{
    if (floating == IsFloating())
        return;
    const bool wasVisible = isVisible();
    const QPoint globalTopLeft = mapToGlobal(QPoint(0, 0));
    setWindowFlags(floating ? Qt::Tool | Qt::FramelessWindowHint : Qt::Widget);
    if (floating)
        move(globalTopLeft);
    if (wasVisible)
        show();
}

void TPanelFrame::ProgressiveShow()
{
    // TODO(qtx): slide the frame in with a TWidgetMover.
    show();
    raise();
    emit signalEndProgressiveShow(this);
}

void TPanelFrame::ProgressiveHide()
{
    hide();
    emit signalEndProgressiveHide(this);
}

void TPanelFrame::LetGoOfPanel()
{
    if (m_panel && m_panel->Widget()) {
        QWidget* widget = m_panel->Widget();
        m_layout->removeWidget(widget);
        widget->setParent(nullptr);
    }
    m_panel = nullptr;
}

TPanelFrame* TPanelFrameFactory::CreatePanelFrame(QWidget* parent, TAbstractTabPanel* panel)
{
    return new TPanelFrame(parent, panel);
}

TPanelFrame* PanelFrameOf(const QWidget* widget)
{
    for (auto* w = const_cast<QWidget*>(widget); w; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<TPanelFrame*>(w))
            return frame;
    }
    return nullptr;
}
