/*
 * Draws one What's This text as rich HTML in a tooltip window and lets its links be clicked.
 * SetText lays the document out and sizes the window, the show event grabs the screen behind it,
 * and painting draws frame and text over that picture. A press and release pair closes the bubble
 * and may pass a link on to the widget the text belongs to.
 */
#include "qtx/application/gui_application.h"
#include "qtx/style/cursors/cursors.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/windows/help/whats_this.h"
#include "qtx/windows/help/whats_this_parts.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTextDocument>
#include <QWhatsThisClickedEvent>

namespace {

constexpr int kMarginX = 12;
constexpr int kMarginY = 8;
constexpr int kMaxTextWidth = 420;
const QColor kLinkBackground(232, 255, 232);

TWhatsThisWidget* s_bubble = nullptr;

} // namespace

// The active modal widget becomes the parent, since a modal dialog blocks input to windows outside
// its own family.
TWhatsThisWidget::TWhatsThisWidget()
    : QWidget(QApplication::activeModalWidget(), Qt::ToolTip), m_document(new QTextDocument(this))
{
    s_bubble = this;
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, move events arrive only while a button is held, and the cursor would not
    // change over links.
    setAttribute(Qt::WA_MouseTracking);
    setFocusPolicy(Qt::NoFocus);
    ensurePolished();
    m_document->setUndoRedoEnabled(false);
}

TWhatsThisWidget::~TWhatsThisWidget()
{
    // Closing deletes later, so a newer bubble may already be registered; only the registered one
    // clears the pointer.
    if (s_bubble == this)
        s_bubble = nullptr;
}

TWhatsThisWidget* TWhatsThisWidget::Instance()
{
    return s_bubble;
}

void TWhatsThisWidget::SetText(const QString& text, bool linkStyle, QWidget* widget)
{
    m_widget = widget;
    m_pressed = false;
    m_text = text;
    m_linkStyle = linkStyle;
    m_document->setDefaultFont(font());
    m_document->setHtml(text);
    // One line where it fits, else lines of a comfortable reading width.
    m_document->setTextWidth(-1);
    // Text of 300 by 40 stays on one line and gives a window of 300+24+6 by 40+16+6, that is 330
    // by 62.
    if (m_document->idealWidth() > kMaxTextWidth)
        m_document->setTextWidth(kMaxTextWidth);
    const QSize textSize = m_document->size().toSize();
    if (text.isEmpty())
        resize(1, 1);
    else
        resize(textSize.width() + 2 * kMarginX + m_shadowWidth, textSize.height() + 2 * kMarginY + m_shadowWidth);
    update();
}

QString TWhatsThisWidget::AnchorAt(const QPoint& position) const
{
    // Undoes the margin shift of paintEvent: a click at (20, 15) is tested at (8, 7) in the
    // document.
    return m_document->documentLayout()->anchorAt(position - QPoint(kMarginX, kMarginY));
}

void TWhatsThisWidget::mousePressEvent(QMouseEvent* event)
{
    m_pressed = true;
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        m_anchor = AnchorAt(event->pos());
}

void TWhatsThisWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // A release whose press went elsewhere must not close the bubble.
    if (!m_pressed)
        return;
    QString clicked;
    if (m_widget && event->button() == Qt::LeftButton && rect().contains(event->pos())) {
        // A link counts only when press and release hit the same anchor, so dragging off it
        // cancels.
        if (const QString anchor = AnchorAt(event->pos()); anchor == m_anchor)
            clicked = anchor;
    }
    m_anchor.clear();
    // The guarded copy turns null if the widget dies before the link event is sent.
    const QPointer<QWidget> target = m_widget;
    close();
    if (TGuiApplication* application = TGuiApplication::GetInstance())
        TSingleShotTimer::CallLater(application, "_ExitWhatsThis", kDelay0ms);
    if (!clicked.isEmpty() && target) {
        QWhatsThisClickedEvent linkClicked(clicked);
        QApplication::sendEvent(target, &linkClicked);
    }
}

void TWhatsThisWidget::mouseMoveEvent(QMouseEvent* event)
{
    // changeOverrideCursor replaces the top of the override stack, so an override must already be
    // set.
    TWhatsThisPrivate* mode = TWhatsThisPrivate::Instance();
    if (!mode || mode->overrideCount <= 0)
        return;
    if (AnchorAt(event->pos()).isEmpty())
        mode->SetCursor(true);
    else
        QApplication::changeOverrideCursor(Qt::PointingHandCursor);
}

void TWhatsThisWidget::keyPressEvent(QKeyEvent*)
{
    close();
}

void TWhatsThisWidget::showEvent(QShowEvent* event)
{
    // The window is not on screen yet, so the grab holds what lies behind it; position and size
    // must be set before showing.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_background = screen->grabWindow(0, x(), y(), width(), height());
    QWidget::showEvent(event);
}

void TWhatsThisWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background);
    const int w = width();
    const int h = height();
    QPen pen(palette().toolTipText(), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(pen);
    painter.setBrush(m_linkStyle ? QBrush(kLinkBackground) : palette().toolTipBase());
    painter.drawRect(0, 0, w - 2, h - 2);
    painter.setPen(palette().dark().color());
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(1, 1, w - 4, h - 4);

    const QRect area = QRect(0, 0, w, h).adjusted(kMarginX, kMarginY, -kMarginX, -kMarginY);
    painter.translate(area.topLeft());
    painter.setClipRect(QRect(QPoint(), area.size()));
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setBrush(QPalette::Text, palette().toolTipText());
    context.clip = QRect(QPoint(), area.size());
    m_document->documentLayout()->draw(&painter, context);
}
