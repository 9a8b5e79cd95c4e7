/*
 * Shows a tooltip with a title, an icon and a rich text body, one at a time. ShowText is the way
 * in: it hands a title without a body to QToolTip, updates the visible tip or builds a new one,
 * whose pointer CurrentTip holds. Icon, texts and position must be set in this order, since the
 * size depends on the first two and the position on the size. The tip watches the whole
 * application for events that end it, while a second filter on its label turns presses into link
 * activation. Timers, presses and the wheel all end in Close.
 */
#include "qtx/ribbon/rich_tool_tip.h"

#include "qtx/application/gui_application.h"
#include "qtx/application/screens.h"
#include "qtx/ribbon/tool_tip_preparation.h"
#include "qtx/style/fonts/fonts.h"
#include "qtx/tool/html/html_text.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOption>
#include <QTimerEvent>
#include <QToolTip>

namespace {

// Runs when the mouse leaves the label or ShowText brings neither title nor body; entering the
// label cancels it.
constexpr int kHideDelayMs = 2000;
constexpr char kLinkStart[] = "<a href=";

// Returns a reference so that callers can replace the pointer. It does not own the tip; Close and
// the destructor reset it.
TRichToolTip*& CurrentTip()
{
    static TRichToolTip* tip = nullptr;
    return tip;
}

bool ToolTipsEnabled()
{
    // TODO(shell): ask the general preference "Show Tooltips", once it exists; until then it counts as on.
    return true;
}

/// The first link's target, whichever link was pressed.
QString FirstLinkTarget(const QString& text)
{
    const int start = text.indexOf(QLatin1String(kLinkStart));
    if (start < 0)
        return {};
    // sizeof counts the terminating zero, so 9 - 1 = 8 characters are skipped.
    const int quote = text.indexOf('"', start + int(sizeof kLinkStart) - 1);
    if (quote < 0)
        return {};
    // The target ends at a quote directly followed by the closing bracket, so href has to be the
    // last attribute of the link. If a part is missing, the result is empty.
    const int end = text.indexOf(QLatin1String("\">"), quote + 1);
    return end < 0 ? QString() : text.mid(quote + 1, end - quote - 1);
}

// A menu text "Open...", a tab and "Ctrl+O" become "Open / Ctrl+O".
QString NormalizedTitle(QString title)
{
    title.remove(QChar(0x2026));
    title.remove(QLatin1String("..."));
    title.replace('\t', QLatin1String(" / "));
    return title;
}

} // namespace

TToolTipExpandEventFilter::TToolTipExpandEventFilter(QObject* parent) : QObject(parent)
{
    setObjectName("tool_tip_expand_helper");
}

// Returning true keeps these events from the label itself. The application's filters run earlier,
// so the tip has already seen them in its own eventFilter.
bool TToolTipExpandEventFilter::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Hide:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate: event->accept(); return true;
    case QEvent::MouseButtonPress:
        // The event lives only during this call, so the receiver must be connected directly, not
        // queued.
        emit signalLinkActivated(static_cast<QMouseEvent*>(event));
        event->accept();
        return true;
    default: return false;
    }
}

// As a child of the widget the tip dies with it, even if Close was never called.
TRichToolTip::TRichToolTip(QWidget* widget)
    : QFrame(widget, Qt::ToolTip), m_label(new QLabel(this)), m_expandFilter(new TToolTipExpandEventFilter(this))
{
    const int frame = style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this) + 1;
    m_label->setForegroundRole(QPalette::ToolTipText);
    m_label->setBackgroundRole(QPalette::ToolTipBase);
    m_label->setPalette(QToolTip::palette());
    m_label->setFont(TAutoSetting_Fonts::GetFont(EFontId::ToolTip));
    m_label->setWordWrap(true);
    m_label->ensurePolished();
    m_label->setContentsMargins(frame, frame, frame, frame);
    m_label->setFrameStyle(QFrame::NoFrame);
    m_label->setObjectName("TRichToolTip Label");
    m_label->installEventFilter(m_expandFilter);
    connect(m_expandFilter, &TToolTipExpandEventFilter::signalLinkActivated, this, &TRichToolTip::OnLabelPressed);

    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setPalette(QToolTip::palette());
    setFont(TAutoSetting_Fonts::GetFont(EFontId::ToolTip));
    ensurePolished();
    m_margin = frame;
    setFrameStyle(QFrame::NoFrame);
    // The style hint ranges from 0 to 255, the window opacity from 0 to 1.
    setWindowOpacity(style()->styleHint(QStyle::SH_ToolTipLabel_Opacity, nullptr, this) / 255.0);
    setAttribute(Qt::WA_MouseTracking);
}

TRichToolTip::~TRichToolTip()
{
    // When ShowText replaces a tip, the pointer already names the new one and must stay.
    if (CurrentTip() == this)
        CurrentTip() = nullptr;
}

TRichToolTip* TRichToolTip::Current()
{
    return CurrentTip();
}

void TRichToolTip::CloseCurrent()
{
    if (TRichToolTip* tip = CurrentTip(); tip && tip->isVisible())
        tip->Close();
}

void TRichToolTip::ShowText(const QPoint& globalPos, const QString& givenTitle, const QString& givenBody,
                            const QIcon& icon, QWidget* widget)
{
    if (!ToolTipsEnabled())
        return;
    const QString title = NormalizedTitle(givenTitle);
    const QString body = givenBody.isEmpty() ? givenBody : ToRichTextHtml(givenBody);
    // From here on, an empty body means that the title is empty too.
    if (!title.isEmpty() && body.isEmpty()) {
        QToolTip::showText(globalPos, title, widget);
        return;
    }
    if (TRichToolTip* tip = CurrentTip(); tip && tip->isVisible()) {
        if (body.isEmpty()) {
            // A running timer is left alone, otherwise repeated empty calls would keep postponing
            // the end.
            if (!tip->m_hideTimer.isActive())
                tip->m_hideTimer.start(kHideDelayMs, tip);
            return;
        }
        // An identical request for the same widget neither moves the tip nor extends its life.
        if (tip->m_label->text() == body && tip->m_title == title && tip->m_widget == widget)
            return;
        tip->m_icon = icon;
        tip->Refit();
        tip->SetTexts(title, body);
        tip->m_widget = widget;
        tip->PlaceTip(globalPos, widget);
        return;
    }
    if (body.isEmpty())
        return;
    QToolTip::hideText();
    // TODO(qtx): dismiss the application's own tip label and the What's This popup, once they exist.
    auto* tip = new TRichToolTip(widget);
    // A tip that was hidden without Close can still be registered here. The new one is stored
    // first, so the old destructor leaves the pointer alone.
    if (TRichToolTip* old = std::exchange(CurrentTip(), tip))
        delete old;
    tip->m_icon = icon;
    tip->Refit();
    tip->SetTexts(title, body);
    // Qt drops the filter by itself when the tip is destroyed.
    qApp->installEventFilter(tip);
    // Queued, so the application handles the link only after the mouse press has been processed.
    if (auto* application = TGuiApplication::GetInstance())
        connect(tip, &TRichToolTip::signalLinkActivated, application, &TGuiApplication::_LinkActivated,
                Qt::QueuedConnection);
    tip->m_widget = widget;
    tip->PlaceTip(globalPos, widget);
    tip->show();
}

void TRichToolTip::Refit()
{
    m_label->adjustSize();
    updateGeometry();
    update(contentsRect());
}

int TRichToolTip::ExpiryInterval() const
{
    // Milliseconds, with the markup counted as text: up to 80 characters give 4800 + 3200 = 8000,
    // and 200 give 12800.
    return 4800 + 40 * std::max(80, int(m_label->text().size()));
}

void TRichToolTip::SetTexts(const QString& title, const QString& body)
{
    if (title != m_title) {
        m_title = title;
        Refit();
    }
    if (m_label->text() != body) {
        m_label->setText(body);
        Refit();
    }
    // Done even for unchanged texts, because the icon may have changed. The expiry starts anew and
    // a pending hide is cancelled.
    FitSize();
    m_expiryTimer.start(ExpiryInterval(), this);
    m_hideTimer.stop();
}

void TRichToolTip::FitSize()
{
    QSize size = sizeHint() + QSize(1, 0);
    const QFontMetrics metrics(font());
    // Fonts with a shallow descent get one more pixel row, for example at ascent 11 and descent 2.
    if (metrics.descent() == 2 && metrics.ascent() > 10)
        size.rheight() += 1;
    resize(size);
}

QSize TRichToolTip::IconSize() const
{
    const QList<QSize> sizes = m_icon.availableSizes(QIcon::Normal, QIcon::Off);
    // The first listed size, not the largest. Without any, the size is invalid, which callers test
    // with isValid().
    return sizes.isEmpty() ? QSize() : sizes.first();
}

// Must leave room for what paintEvent draws. Example with margin 2, a title of 100 by 14, an x 6
// wide, a 32 pixel icon and a body of 200 by 40: the title needs 100 + 12 + 4 = 116, the body 200
// + 37 + 25 = 262, so the width is 262 + 8 = 270 and the height 34 + 40 + 8 = 82.
QSize TRichToolTip::sizeHint() const
{
    int titleWidth = 0;
    int titleHeight = 0;
    if (!m_title.isEmpty()) {
        const QFontMetrics& metrics = TAutoSetting_Fonts::GetFontMetrics(EFontId::Default, EFontVariant::Bold);
        const QRect bounds =
            metrics.boundingRect(QRect(0, 0, 80 * metrics.averageCharWidth(), 2000),
                                 Qt::TextSingleLine | Qt::TextExpandTabs | Qt::TextHideMnemonic, m_title);
        titleWidth = bounds.width() + 2 * metrics.horizontalAdvance('x') + 4;
        titleHeight = bounds.height() + 20;
    }
    const QSize icon = IconSize();
    int beside = 0;
    if (icon.isValid()) {
        // An icon up to 16 pixels high shares the title's line and widens it; without a title it
        // stands beside the body, as a larger one does in either case.
        if (icon.height() <= 16) {
            if (m_title.isEmpty())
                beside = icon.width() + 3;
            else
                titleWidth += icon.width() + 3;
        } else {
            beside = icon.width() + 5;
        }
    }
    const QSize body = m_label->sizeHint();
    const int width = (m_title.isEmpty() ? body.width() + beside : std::max(body.width() + beside + 25, titleWidth)) +
                      2 * m_margin + 4;
    const int height = titleHeight + std::max(icon.isValid() ? icon.height() : 0, body.height()) + 2 * m_margin + 4;
    return {width, height};
}

void TRichToolTip::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    drawFrame(&painter);
    QStyleOptionFrame option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelTipLabel, &option, &painter, this);

    const QRect r = contentsRect();
    QPoint origin(r.left() + m_margin + 4, r.top() + m_margin + 4);
    QRect titleRect(QPoint(r.left() + m_margin + 6, r.top() + m_margin + 6), r.bottomRight());
    const QSize icon = IconSize();
    const bool small = icon.isValid() && icon.height() <= 16;
    QPoint labelPlace = origin;
    if (small) {
        painter.drawPixmap(origin, m_icon.pixmap(icon, QIcon::Normal, QIcon::Off));
        if (!m_title.isEmpty())
            titleRect.setLeft(titleRect.left() + icon.width() + 3);
        else
            labelPlace = origin + QPoint(icon.width() + 3, 0);
    }
    if (!m_title.isEmpty()) {
        QFont bold = painter.font();
        bold.setWeight(QFont::Bold);
        painter.setFont(bold);
        const int flags = Qt::TextSingleLine | Qt::TextExpandTabs | Qt::TextHideMnemonic;
        style()->drawItemText(&painter, titleRect, flags, option.palette, isEnabled(), m_title, QPalette::ToolTipText);
        const QRect bounds = painter.boundingRect(titleRect, flags, m_title);
        // With margin 2, contents starting at 0,0 and a title 14 high, the origin moves from 6,6
        // to 16,32. A 32 pixel icon is drawn there and the label goes to 53,32.
        origin += QPoint(10, bounds.height() + 12);
        labelPlace = origin;
        if (icon.isValid() && !small) {
            painter.drawPixmap(origin, m_icon.pixmap(icon, QIcon::Normal, QIcon::Off));
            labelPlace = origin + QPoint(icon.width() + 5, 0);
        }
    } else if (icon.isValid() && !small) {
        painter.drawPixmap(origin, m_icon.pixmap(icon, QIcon::Normal, QIcon::Off));
        labelPlace = origin + QPoint(icon.width() + 5, 0);
    }
    // The place is known only after measuring the title, but a child should not be moved during
    // painting, so the move is queued. The test ends the cycle: once the label is in place, a
    // repaint queues nothing.
    if (m_label->pos() != labelPlace || m_label->isHidden())
        QMetaObject::invokeMethod(this, "_MoveLabel", Qt::QueuedConnection, Q_ARG(QPoint, labelPlace));
    QFrame::paintEvent(event);
}

// Called by name through invokeMethod, so renaming it or changing its parameter still compiles but
// breaks the call at run time.
void TRichToolTip::_MoveLabel(QPoint pos)
{
    m_label->move(pos);
    m_label->show();
}

void TRichToolTip::PlaceTip(const QPoint& globalPos, QWidget* widget)
{
    int index = 0;
    // With several screens the cursor position decides, and a negative index falls back to screen
    // 0; otherwise the widget's screen is used.
    if (QGuiApplication::primaryScreen() && QGuiApplication::primaryScreen()->virtualSiblings().size() >= 2)
        index = std::max(0, GetScreenIndex(QGuiApplication::screenAt(globalPos)));
    else
        index = QApplication::desktop()->screenNumber(widget);
    const QRect screen = GetScreenAt(index);
    const int w = width();
    const int h = height();
    int x = globalPos.x();
    // On a screen from 0 to 1919, a tip 300 wide at 1800 would overflow. It moves left of the
    // widget, to 1450 for one at 1750, or without a widget to 1800 - 300 - 4 = 1496. If that still
    // overflows, it is aligned to the right edge at 1620.
    if (x + w > screen.right()) {
        x = widget ? widget->mapToGlobal(QPoint()).x() - w : globalPos.x() - w - 4;
        if (x + w > screen.right())
            x = screen.right() + 1 - w;
    }
    // Clamped last, so a tip wider than the screen keeps its left edge visible; the top is treated
    // alike below.
    x = std::max(x, screen.left());
    int y = globalPos.y();
    if (y + h > screen.bottom()) {
        // Flips above the position with a gap of 24 pixels: at 1000 with a height of 100, the tip
        // starts at 876.
        y = globalPos.y() - 24 - h;
        if (y + h > screen.bottom())
            y = screen.bottom() + 1 - h;
    }
    y = std::max(y, screen.top());
    move(x, y);
}

bool TRichToolTip::eventFilter(QObject* watched, QEvent* event)
{
    // The filter stays installed until the deferred deletion, and close() itself sends events that
    // would lead back here.
    if (m_closing)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        // A press on the label is left to OnLabelPressed. Once a link has been activated, the next
        // such event closes the tip wherever the mouse is.
        if (QApplication::widgetAt(QCursor::pos()) != m_label || m_expandFilter->linkActivated)
            Close();
        break;
    case QEvent::Wheel: Close(); break;
    case QEvent::Enter:
        if (watched == m_label)
            m_hideTimer.stop();
        break;
    case QEvent::Leave:
        if (watched == m_label && !m_hideTimer.isActive())
            m_hideTimer.start(kHideDelayMs, this);
        break;
    default: break;
    }
    // Events are only observed; their receivers still get them.
    return false;
}

void TRichToolTip::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_hideTimer.timerId() && event->timerId() != m_expiryTimer.timerId())
        return QFrame::timerEvent(event);
    m_hideTimer.stop();
    m_expiryTimer.stop();
    Close();
}

void TRichToolTip::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void TRichToolTip::resizeEvent(QResizeEvent* event)
{
    QStyleOption option;
    option.initFrom(this);
    QStyleHintReturnMask mask;
    // A style may give tips a shape of their own, which has to be fetched again for each size.
    if (style()->styleHint(QStyle::SH_ToolTip_Mask, &option, this, &mask))
        setMask(mask.region);
    QFrame::resizeEvent(event);
}

void TRichToolTip::OnLabelPressed(QMouseEvent* ev)
{
    // Any press that does not activate a link closes the tip, including one with another button.
    if (ev->button() != Qt::LeftButton)
        return Close();
    const QString text = m_label->text();
    const QPoint at = ev->localPos().toPoint();
    const QString target = text.contains(QLatin1String(kLinkStart)) && QRect(0, 0, width(), height()).contains(at)
                               ? FirstLinkTarget(text)
                               : QString();
    if (target == "_WhatsThis_" && CurrentTip()) {
        // Gathered again in What's This mode, the texts update this same tip.
        TToolTipPreparation preparation;
        preparation.globalPos = QCursor::pos();
        preparation.widget = m_widget;
        preparation.whatsThisMode = true;
        preparation.toolTipsEnabled = ToolTipsEnabled();
        preparation.Prepare();
        m_expandFilter->linkActivated = true;
        return;
    }
    if (!target.isEmpty()) {
        emit signalLinkActivated(target, m_widget, QString());
        // The tip stays open after the activation; this flag makes the filter close it on the next
        // press.
        m_expandFilter->linkActivated = true;
        return;
    }
    Close();
}

void TRichToolTip::Close()
{
    // Set before close(), so that events sent while closing do not call Close again.
    m_closing = true;
    close();
    // Close can run inside the tip's own event handlers, where deleting at once would destroy an
    // object still in use.
    deleteLater();
    // Cleared now, not at deletion, so a ShowText in between builds a new tip.
    if (CurrentTip() == this)
        CurrentTip() = nullptr;
}
