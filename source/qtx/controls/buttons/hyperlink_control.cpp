#include "qtx/controls/buttons/hyperlink_control.h"

#include <QKeyEvent>
#include <QMouseEvent>

THyperLinkControl::THyperLinkControl(QWidget* parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::NoTextInteraction);
}

void THyperLinkControl::SetLinkText(const QString& text)
{
    m_text = text;
    UpdateText();
}

void THyperLinkControl::UpdateText()
{
    const QString colour = palette().color(QPalette::Link).name();
    setText(QStringLiteral("<a style=\"color:%1\" href=\"#\">%2</a>").arg(colour, m_text.toHtmlEscaped()));
}

void THyperLinkControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->pos())) {
        emit clicked();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void THyperLinkControl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

void THyperLinkControl::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !m_text.isEmpty())
        UpdateText();
}
