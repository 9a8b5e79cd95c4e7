/*
 * Shows a clickable link by swapping the label's own text between four prepared HTML versions:
 * normal, hovered, pressed and disabled. A text that equals none of them counts as new source
 * text, and the next paint builds the versions from it. Handlers that need a rebuild therefore
 * just set the source text again. Painting also arms the link, and a release emits clicked() only
 * while it is armed.
 */
#include "qtx/controls/buttons/hyperlink_control.h"

#include "qtx/style/texts/html_images.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/tool/html/html_text.h"
#include "qtx/windows/help/whats_this.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

QString Underlined(const QString& text)
{
    return "<u>" + text + "</u>";
}

} // namespace

THyperLinkControl::THyperLinkControl(QWidget* parent) : TLabelWithPixmapBackground(parent)
{
    setAttribute(Qt::WA_Hover);
    setTextFormat(Qt::RichText);
    setCursor(Qt::PointingHandCursor);
}

THyperLinkControl::~THyperLinkControl() = default;

void THyperLinkControl::setElideMode(Qt::TextElideMode mode)
{
    m_elideMode = mode;
    emit elideModeChanged(mode);
}

bool THyperLinkControl::HasForeignText() const
{
    const QString current = text();
    return current != m_normalText && current != m_hoverText && current != m_pressedText && current != m_disabledText;
}

bool THyperLinkControl::ShowsDisplayText() const
{
    return !HasForeignText();
}

void THyperLinkControl::ShowText(const QString& shown)
{
    // setText schedules another paint, so without this test painting would trigger itself
    // endlessly.
    if (text() != shown)
        setText(shown);
}

void THyperLinkControl::RebuildTexts()
{
    // Saved first, because showing any version overwrites text().
    m_sourceText = text();
    QString display = m_sourceText;
    bool elided = false;
    if (m_elideMode != Qt::ElideNone) {
        // A negative indent is QLabel's automatic setting and counts as 0: a contents width of 200
        // with margin 2 and indent -1 leaves 196.
        const int room = contentsRect().width() - 2 * margin() - std::max(0, indent());
        display = fontMetrics().elidedText(m_sourceText, m_elideMode, room);
        elided = display != m_sourceText;
    }
    const QColor link = GetColorTheme().basePalette.color(QPalette::Active, QPalette::Link);
    const QColor visited = palette().color(palette().currentColorGroup(), QPalette::LinkVisited);
    const QColor disabled = GetColorTheme().basePalette.color(QPalette::Disabled, QPalette::WindowText);
    m_normalText = HtmlColoredText(display, link);
    m_hoverText = Underlined(m_normalText);
    m_pressedText = Underlined(HtmlColoredText(display, visited));
    m_disabledText = HtmlColoredText(m_sourceText, disabled);
    if (!iconName.IsEmpty()) {
        const QString icon = HtmlImageTag(iconName.ToQString(), 0, 1);
        for (QString* looks : {&m_normalText, &m_hoverText, &m_pressedText, &m_disabledText})
            looks->prepend(icon);
    }
    // Emitted only on a change, and from inside a paint event, since that is where the rebuild
    // runs.
    if (elided != m_elided) {
        m_elided = elided;
        emit elisionChanged(elided);
    }
}

void THyperLinkControl::paintEvent(QPaintEvent* event)
{
    if (passive) {
        TLabelWithPixmapBackground::paintEvent(event);
        return;
    }
    // A frozen link keeps its present text and armed state.
    if (!frozen) {
        if (HasForeignText())
            RebuildTexts();
        m_armed = false;
        if (isEnabled()) {
            if (rect().contains(mapFromGlobal(QCursor::pos())) || underMouse()) {
                ShowText(QApplication::mouseButtons() & Qt::LeftButton ? m_pressedText : m_hoverText);
                // In What's This mode a click asks for help, so the link is not armed.
                m_armed = !InWhatsThisMode();
            } else {
                ShowText(m_normalText);
            }
        } else {
            ShowText(m_disabledText);
        }
    }
    TLabelWithPixmapBackground::paintEvent(event);
}

bool THyperLinkControl::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
        if (!frozen)
            update();
        break;
    default: break;
    }
    return TLabelWithPixmapBackground::event(event);
}

void THyperLinkControl::changeEvent(QEvent* event)
{
    // The colours are written into the HTML, so a new style needs the versions built again.
    if (event->type() == QEvent::StyleChange && !m_sourceText.isEmpty())
        setText(m_sourceText);
    TLabelWithPixmapBackground::changeEvent(event);
}

void THyperLinkControl::mousePressEvent(QMouseEvent* event)
{
    if (!passive && event->button() == Qt::LeftButton)
        update();
    TLabelWithPixmapBackground::mousePressEvent(event);
}

void THyperLinkControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (!passive && event->button() == Qt::LeftButton) {
        // Only schedules a paint, so `m_armed` below still holds the result of the last one.
        update();
        if (m_armed && rect().contains(event->localPos().toPoint()))
            emit clicked();
    }
    TLabelWithPixmapBackground::mouseReleaseEvent(event);
}

void THyperLinkControl::resizeEvent(QResizeEvent* event)
{
    TLabelWithPixmapBackground::resizeEvent(event);
    // A text that was set but not yet painted is foreign and is left alone; restoring the old
    // source here would lose it.
    if (!m_sourceText.isEmpty() && ShowsDisplayText())
        setText(m_sourceText);
}

QSize THyperLinkControl::sizeHint() const
{
    if (m_elideMode == Qt::ElideNone || m_sourceText.isEmpty())
        return minimumSizeHint();
    // Measures the full source, not the elided text on show, so a shortened link still asks for
    // the room to show everything.
    const QSize text = fontMetrics().size(Qt::TextSingleLine, m_sourceText);
    const QMargins m = contentsMargins();
    return {text.width() + 2 * margin() + std::max(0, indent()) + m.left() + m.right(),
            text.height() + 2 * margin() + m.top() + m.bottom()};
}

QSize THyperLinkControl::minimumSizeHint() const
{
    if (m_elideMode == Qt::ElideNone)
        return TLabelWithPixmapBackground::minimumSizeHint();
    // With elision on, layouts may squeeze the link down to the dots.
    return {fontMetrics().horizontalAdvance("..."), fontMetrics().height()};
}
