/*
 * Wraps a control with an optional icon and caption in front of it. The outer layout holds the
 * caption box and then the control; the caption box holds the icon and then the text, and its
 * width can be pinned from outside. The icon label renders its icon again whenever its width
 * changes.
 */
#include "qtx/ribbon/widget_with_caption.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>

TIconLabel::TIconLabel(const QIcon& icon, QWidget* parent) : QLabel(parent), m_icon(icon) {}

// Does nothing for an unchanged size, so repeated resizes cost no rendering. The size is recorded
// even when the icon yields no pixmap, which keeps the old picture and avoids asking again.
void TIconLabel::SetIconSize(int side)
{
    if (m_icon.isNull() || side == m_renderedSize)
        return;
    const QPixmap pixmap = m_icon.pixmap(side, side, QIcon::Normal, QIcon::Off);
    if (!pixmap.isNull())
        setPixmap(pixmap);
    m_renderedSize = side;
}

void TIconLabel::resizeEvent(QResizeEvent* event)
{
    SetIconSize(width());
    QLabel::resizeEvent(event);
}

// Only the width is replaced; the height still follows the contents.
QSize THorzBoxLayout::sizeHint() const
{
    QSize size = QHBoxLayout::sizeHint();
    if (pinnedWidth != -1)
        size.setWidth(pinnedWidth);
    return size;
}

TWidgetWithCaption::TWidgetWithCaption(QWidget* parent, QWidget* control)
    : QWidget(parent), m_control(control), m_captionLayout(new THorzBoxLayout), m_outerLayout(new QHBoxLayout)
{
    m_outerLayout->setContentsMargins(0, 0, 0, 0);
    m_outerLayout->setSpacing(4);
    m_captionLayout->setContentsMargins(0, 0, 0, 0);
    m_captionLayout->setSpacing(4);
    m_outerLayout->addLayout(m_captionLayout);
    control->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_outerLayout->addWidget(control);
    setLayout(m_outerLayout);

    setFocusPolicy(control->focusPolicy());
    setAttribute(Qt::WA_InputMethodEnabled);
    setMouseTracking(true);
    setAcceptDrops(true);
    setAttribute(Qt::WA_MacShowFocusRect);
    // Focus given to the wrapper goes on to the control.
    setFocusProxy(control);
    // The tip moves to the wrapper, so that it covers icon and caption too. It must be copied
    // before the control's is cleared, and a tip set on the control later is not carried over.
    setToolTip(control->toolTip());
    control->setToolTip(QString());
}

void TWidgetWithCaption::SetCaption(const QString& text, QSizePolicy::Policy horizontalPolicy)
{
    if (text.isEmpty()) {
        if (m_captionLabel) {
            m_captionLayout->removeWidget(m_captionLabel);
            // The member is null before the label is destroyed, so it never points to a deleted
            // label.
            delete std::exchange(m_captionLabel, nullptr);
        }
        return;
    }
    m_captionLabel = new QLabel(text, this);
    m_captionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_captionLabel->setSizePolicy(horizontalPolicy, QSizePolicy::Preferred);
    // The stretch factor gives the caption the spare width of a pinned box.
    m_captionLayout->addWidget(m_captionLabel, 1);
}

void TWidgetWithCaption::SetCaptionIcon(const QIcon& icon)
{
    if (icon.isNull()) {
        if (m_iconLabel) {
            m_captionLayout->removeWidget(m_iconLabel);
            delete std::exchange(m_iconLabel, nullptr);
        }
        return;
    }
    m_iconLabel = new TIconLabel(icon, this);
    m_iconLabel->SetIconSize(16);
    m_iconLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_iconLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Index 0 keeps the icon in front of the caption, whichever of the two was set first.
    m_captionLayout->insertWidget(0, m_iconLabel);
}

bool TWidgetWithCaption::QueryEditState()
{
    if (const auto* edit = qobject_cast<QLineEdit*>(m_control))
        return edit->isReadOnly();
    if (const auto* combo = qobject_cast<QComboBox*>(m_control))
        return combo->isEditable();
    if (const auto* spin = qobject_cast<QAbstractSpinBox*>(m_control))
        return spin->isReadOnly();
    return false;
}
