/*
 * Shows a tool tip in one label window that is reused while it lives, and decides when it goes.
 * ShowText updates the label held in s_current or builds a new one; either way ReuseTip sets text
 * and size before PlaceTip, which reads that size to find the position. After that, the
 * application-wide event filter and the label's timers lead to HideTip, which waits 300 ms, or to
 * HideTipImmediately, which closes and deletes the label. A click on a tip that contains a link
 * goes to HandleClick, which expands the text in place or emits the link's target.
 */
#include "qtx/tool/windows/tip_label.h"

#include "qtx/application/gui_application.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QStyleOption>
#include <QStylePainter>
#include <QWheelEvent>

namespace {

constexpr char kWhatsThisLink[] = "_WhatsThis_";

TTipLabel* s_current = nullptr;

const QPalette& ToolTipPalette()
{
    static const QPalette palette;
    return palette;
}

bool ContainsLink(const QString& text)
{
    return text.contains("<a href=", Qt::CaseInsensitive);
}

QString FirstLinkTarget(const QString& text)
{
    // Only the first link in the text counts. Without a match captured(1) is empty, which
    // HandleClick takes as no target.
    static const QRegularExpression link(R"re(<a\s+href\s*=\s*["']([^"']*)["'])re",
                                         QRegularExpression::CaseInsensitiveOption);
    return link.match(text).captured(1);
}

QRect ScreenGeometryFor(const QPoint& pos, const QWidget* widget)
{
    // With several screens the position decides. A position outside them all gives null, hence the
    // fallback to the primary screen.
    const QScreen* screen =
        QGuiApplication::screens().size() > 1 || !widget ? QGuiApplication::screenAt(pos) : widget->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

} // namespace

int TTipLabel::TipQueryEvent()
{
    static const int type = QEvent::registerEventType();
    return type;
}

int TTipLabel::ExpiryTimeMs(const QString& text)
{
    // Shorter texts count as 100 characters: 20 give 100 * 40 + 6000 = 10000 ms, 150 give 12000
    // ms. Markup counts too, since the size is that of the raw text.
    return std::max(int(text.size()), 100) * 40 + 6000;
}

TTipLabel* TTipLabel::Current()
{
    return s_current;
}

TTipLabel::TTipLabel(QWidget* widget, bool wideMargins) : QLabel(widget, Qt::ToolTip)
{
    // The old label's destructor clears s_current, so the deletion has to come before the
    // assignment.
    delete s_current;
    s_current = this;
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setPalette(ToolTipPalette());
    // Polishing applies the style to the label before its metric is read. A frame width of 1 then
    // gives a margin of 5 pixels, or 11 with wide margins.
    ensurePolished();
    const int margin = style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this) + (wideMargins ? 10 : 4);
    setContentsMargins(margin, margin, margin, margin);
    setFrameStyle(QFrame::NoFrame);
    setAlignment(Qt::AlignLeft);
    qApp->installEventFilter(this);
    if (TGuiApplication* application = TGuiApplication::GetInstance())
        connect(this, &TTipLabel::signalLinkActivated, application, &TGuiApplication::_LinkActivated,
                Qt::QueuedConnection);
}

TTipLabel::~TTipLabel()
{
    if (s_current == this)
        s_current = nullptr;
}

void TTipLabel::ShowText(const QPoint& pos, const QString& text, QWidget* widget, const QRect& rect,
                         const QString& whatsThis, int placement, int showDelayMs, int hideAfterMs, bool wideMargins,
                         bool keep)
{
    // The event starts out accepted, so a tip is allowed unless a receiver ignores it. sendEvent
    // delivers synchronously, which makes the answer available on the next line.
    QEvent query{QEvent::Type(TipQueryEvent())};
    query.accept();
    QCoreApplication::sendEvent(qApp, &query);
    if (!query.isAccepted())
        return;

    if (TTipLabel* label = s_current) {
        if (text.isEmpty()) {
            label->HideTip();
            return;
        }
        const QPoint local = widget ? widget->mapFromGlobal(pos) : pos;
        // A repeated request for the same text and widget, with the position still inside the old
        // rectangle, changes nothing: the tip neither moves nor gets a fresh expiry time.
        if ((label->text() == text || label->m_expanding) && label->m_widget == widget &&
            (label->m_rect.isNull() || label->m_rect.contains(local)))
            return;
        // A living label is changed in place. The delays and wideMargins apply only to a new
        // label, and a show timer already running keeps its first delay.
        label->m_whatsThis = whatsThis;
        label->ReuseTip(text);
        label->m_widget = widget;
        label->m_rect = rect;
        label->m_position = pos;
        label->PlaceTip(pos, widget, placement, false);
        label->m_keep = keep;
        return;
    }
    if (text.isEmpty())
        return;

    auto* label = new TTipLabel(widget, wideMargins);
    label->ReuseTip(text);
    label->m_whatsThis = whatsThis;
    label->m_widget = widget;
    label->m_rect = rect;
    label->m_position = pos;
    label->PlaceTip(pos, widget, placement, false);
    label->setObjectName("tooltip_label");
    label->m_keep = keep;
    // Both delays and the expiry time count from this call, not from the moment the tip appears: a
    // show delay of 600 and a hide delay of 2000 leave it visible for about 1400 ms.
    if (showDelayMs > 0)
        label->m_showTimer = label->startTimer(showDelayMs, Qt::CoarseTimer);
    else
        label->show();
    if (hideAfterMs > 0)
        label->m_hideTimer = label->startTimer(hideAfterMs, Qt::CoarseTimer);
}

void TTipLabel::UpdateWordWrap(const QString& text)
{
    // indexOf gives -1 for a missing break, so rich text without breaks is not wrapped. With a
    // newline at 20 and a break tag at 60 the larger index, 60, turns wrapping on.
    const int breakAt = std::max(text.indexOf('\n'), text.indexOf("<br>"));
    setWordWrap(Qt::mightBeRichText(text) && breakAt >= 50);
}

void TTipLabel::ReuseTip(const QString& text)
{
    m_expanding = false;
    UpdateWordWrap(text);
    setText(text);
    const QFontMetrics metrics(font());
    const int extraHeight = metrics.descent() == 2 && metrics.ascent() > 10 ? 1 : 0;
    // The size hint depends on the text and the wrapping, so both are set first. Only the kLeft
    // placement keeps the extra pixels; PlaceTip sizes the others to the plain hint.
    resize(sizeHint() + QSize(1, extraHeight));
    m_expiryTimer.start(ExpiryTimeMs(text), this);
}

void TTipLabel::PlaceTip(const QPoint& pos, QWidget* widget, int placement, bool secondTry)
{
    // Above the point, a tip 20 pixels high starts 35 pixels up and so ends 16 pixels above it.
    QPoint p = pos + QPoint(2, placement == kBelow ? 16 : placement == kAbove ? -(height() + 15) : 0);
    if (placement == kLeft)
        p.rx() -= width();
    const QRect screen = ScreenGeometryFor(pos, widget);
    const auto clampHorizontally = [&] {
        if (p.x() + width() - 1 > screen.right())
            p.rx() = screen.right() - width() + 1;
        p.rx() = std::max(p.x(), screen.left());
    };
    if (placement >= kLeft) {
        clampHorizontally();
        move(p);
        return;
    }
    // Keeps the tip 8 pixels inside the screen by limiting the far edges and deriving the near
    // ones from them. On a screen from 0 to 1919, a tip 200 wide wanted at 1800 gets right = 1911
    // and left = 1712.
    const QSize hint = sizeHint();
    int left = std::max(p.x(), screen.left() + 8);
    int top = std::max(p.y(), screen.top() + 8);
    const int right = std::min(left + hint.width() - 1, screen.right() - 8);
    const int bottom = std::min(top + hint.height() - 1, screen.bottom() - 8);
    left = right - hint.width() + 1;
    top = bottom - hint.height() + 1;
    const QRect fitted(QPoint(left, top), QPoint(right, bottom));
    if (fitted.topLeft() != p || fitted.size() != hint) {
        setGeometry(fitted);
        return;
    }
    resize(hint);
    if ((p.y() + height() - 1 > screen.bottom() || p.y() < screen.top()) && !secondTry) {
        PlaceTip(pos, widget, placement == kBelow ? kAbove : kBelow, true);
        return;
    }
    if (p.y() + height() - 1 > screen.bottom())
        p.ry() = screen.bottom() - height() + 1;
    p.ry() = std::max(p.y(), screen.top());
    clampHorizontally();
    move(p);
}

void TTipLabel::HideTip()
{
    if (m_showTimer)
        killTimer(std::exchange(m_showTimer, 0));
    // Reuses the expiry timer, so the mouse has 300 ms to reach a link in the tip, and a later
    // ReuseTip cancels the hiding by restarting the timer.
    m_expiryTimer.start(300, this);
}

void TTipLabel::HideTipImmediately()
{
    if (m_showTimer)
        killTimer(std::exchange(m_showTimer, 0));
    m_closing = true;
    m_expanding = false;
    close();
    // Deletion is deferred because the label's own event handlers call this method and still have
    // to return through the object.
    deleteLater();
}

void TTipLabel::_LinkActivated(const QString& url)
{
    if (isVisible())
        emit signalLinkActivated(url, QPointer<QWidget>(m_widget), m_whatsThis);
}

void TTipLabel::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_expiryTimer.timerId()) {
        // A QBasicTimer repeats until it is stopped. The tip gets another full period while the
        // mouse is over it and it contains a link.
        m_expiryTimer.stop();
        if (ContainsLink(text()) && rect().contains(mapFromGlobal(QCursor::pos())))
            m_expiryTimer.start(ExpiryTimeMs(text()), this);
        else
            HideTipImmediately();
    } else if (event->timerId() == m_showTimer) {
        show();
        killTimer(std::exchange(m_showTimer, 0));
    } else if (event->timerId() == m_hideTimer) {
        // Unlike the expiry, this timeout closes the tip even when the mouse is over a link.
        killTimer(std::exchange(m_hideTimer, 0));
        HideTipImmediately();
    }
}

bool TTipLabel::HandleClick(QMouseEvent* event)
{
    // The whole tip acts as the link, not just the linked words. The click is consumed even if no
    // target is found.
    if (!ContainsLink(text()) || !rect().contains(mapFromGlobal(event->globalPos())))
        return false;
    const QString target = FirstLinkTarget(text());
    if (target == kWhatsThisLink)
        ExpandWhatsThis();
    else if (!target.isEmpty())
        _LinkActivated(target);
    event->accept();
    return true;
}

bool TTipLabel::eventFilter(QObject* object, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel: {
        auto* mouse = event->type() == QEvent::Wheel ? nullptr : static_cast<QMouseEvent*>(event);
        const QPoint at = mouse ? mouse->globalPos() : static_cast<QWheelEvent*>(event)->globalPosition().toPoint();
        // A press or wheel turn outside the tip closes it, and returning false still lets the
        // event reach its receiver.
        if (QApplication::widgetAt(at) != this || m_expanding) {
            HideTipImmediately();
            return false;
        }
        const bool leftClick = !mouse || mouse->button() == Qt::LeftButton;
        if (!m_closing && leftClick && mouse && HandleClick(mouse))
            return true;
        CheckMove(object, at);
        return false;
    }
    case QEvent::MouseMove: CheckMove(object, static_cast<QMouseEvent*>(event)->globalPos()); return false;
    case QEvent::Leave:
        if (object == this)
            HideTip();
        return false;
    default: return false;
    }
}

void TTipLabel::CheckMove(QObject* object, const QPoint& position)
{
    if (m_rect.isNull())
        return;
    // Without a widget the rectangle is global and the tip goes at once. With one, only moves
    // delivered to that very widget count, and the hiding is delayed.
    if (!m_widget) {
        if (!m_rect.contains(QCursor::pos()))
            HideTipImmediately();
        return;
    }
    if (object == m_widget && !m_rect.contains(m_widget->mapFromGlobal(position)))
        HideTip();
}

void TTipLabel::mouseMoveEvent(QMouseEvent* event)
{
    // CheckMove ignores moves delivered to the tip when it belongs to another widget, so they are
    // tested against the rectangle here.
    if (!m_rect.isNull()) {
        const QPoint position = m_widget ? m_widget->mapFromGlobal(event->globalPos()) : event->globalPos();
        if (!m_rect.contains(position))
            HideTip();
    }
    QLabel::mouseMoveEvent(event);
}

void TTipLabel::ExpandWhatsThis()
{
    setWordWrap(true);
    // While this is set, ShowText leaves a tip of the same widget alone even if the text differs,
    // so the expansion isn't overwritten.
    m_expanding = true;
    QString expanded = text();
    if (const int start = expanded.indexOf("<a href=\""); start >= 0) {
        // Cuts out the first link with its words; the 4 is the length of the closing tag. Without
        // a closing tag the text stays whole.
        if (const int end = expanded.indexOf("</a>", start); end >= 0)
            expanded.remove(start, end + 4 - start);
    }
    expanded += m_widget ? m_widget->whatsThis() : m_whatsThis;
    setText(expanded);
    resize(sizeHint());
    // Placing starts from the original position again, as the larger size may no longer fit where
    // the tip stands.
    PlaceTip(m_position, this, kBelow, false);
    m_expiryTimer.start(ExpiryTimeMs(expanded), this);
    m_expanding = false;
}

void TTipLabel::paintEvent(QPaintEvent* event)
{
    QStylePainter painter(this);
    QStyleOptionFrame option;
    option.initFrom(this);
    painter.drawPrimitive(QStyle::PE_PanelTipLabel, option);
    // The label's own painting opens another painter on this widget, so this one must have ended.
    // The panel comes first to lie behind the text.
    painter.end();
    QLabel::paintEvent(event);
}

void TTipLabel::resizeEvent(QResizeEvent* event)
{
    QStyleHintReturnMask mask;
    QStyleOption option;
    option.initFrom(this);
    // The mask depends on the size, so it is fetched again after each resize, and set only if the
    // style supplies one.
    if (style()->styleHint(QStyle::SH_ToolTip_Mask, &option, this, &mask))
        setMask(mask.region);
    QLabel::resizeEvent(event);
}
