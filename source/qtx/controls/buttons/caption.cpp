/*
 * Paints a caption from a stored description that each change of text or icon rebuilds.
 */
#include "qtx/controls/buttons/caption.h"

TCaption::TCaption(QWidget* parent) : QAbstractButton(parent)
{
    // Until the first rebuild this size has no effect on the hints, so the minimum is 10 by 10.
    m_caption.size = QSize(-1, -1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Reads text() and icon() back, so the setters must call the base class first.
void TCaption::InitCaption()
{
    InitColoredCaption(m_caption, ECaptionColor::Gray, ECaptionOrientation::Horizontal, text(), icon());
    m_caption.widget = this;
    m_initialised = true;
    updateGeometry();
    update();
}

void TCaption::setText(const QString& text)
{
    QAbstractButton::setText(text);
    InitCaption();
}

void TCaption::setIcon(const QIcon& icon)
{
    QAbstractButton::setIcon(icon);
    InitCaption();
}

QSize TCaption::sizeHint() const
{
    return QWidget::sizeHint().expandedTo(m_caption.size);
}

QSize TCaption::minimumSizeHint() const
{
    return m_caption.size.expandedTo(QSize(10, 10));
}

bool TCaption::event(QEvent* event)
{
    return QAbstractButton::event(event);
}

void TCaption::paintEvent(QPaintEvent*)
{
    if (m_initialised)
        PaintColoredCaption(m_caption);
}
