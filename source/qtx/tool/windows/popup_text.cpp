/*
 * Keeps at most one current text popup, which the two show functions update in place when they can
 * and otherwise close and replace. A new popup appears at once or after a delay during which the
 * pointer must rest, and Popup then checks the hot rect, positions the window and starts the hide
 * timer. An application-wide event filter closes it on clicks, on window activation changes and on
 * leaving the hot rect. Closing clears the current pointer immediately but deletes later, so a
 * dying popup can exist beside its successor.
 */
#include "qtx/tool/windows/popup_text.h"

#include "base/logging/log.h"
#include "qtx/style/fonts/fonts.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

namespace {

TPopupText* s_current = nullptr;

constexpr int kRestDistance = 2;
constexpr int kClickDistance = 8;

struct TBoxColors {
    QColor box;
    QColor text;
};

TBoxColors BoxColors(int flags)
{
    // The first flag that is set wins, in the order red, green, cyan, yellow. Without one the
    // tooltip colours of the palette apply.
    if (flags & kPopupRed)
        return {QColor(255, 0, 0), QColor(255, 255, 255)};
    if (flags & kPopupGreen)
        return {QColor(128, 255, 0), Qt::black};
    if (flags & kPopupCyan)
        return {QColor(128, 255, 255), Qt::black};
    if (flags & kPopupYellow)
        return {QColor(255, 255, 0), Qt::black};
    const QPalette palette = QApplication::palette();
    return {palette.color(QPalette::Active, QPalette::ToolTipBase),
            palette.color(QPalette::Active, QPalette::ToolTipText)};
}

bool IsMultiLine(const QString& text)
{
    return text.contains('\n') || Qt::mightBeRichText(text);
}

int TextFlags(const QString& text)
{
    return IsMultiLine(text) ? int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap) : int(Qt::AlignCenter);
}

QRect ScreenGeometryAt(const QPoint& point)
{
    const QScreen* screen = QGuiApplication::screenAt(point);
    // A point in a gap between monitors belongs to no screen; the primary one stands in. With no
    // screen at all the result is an empty rectangle.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

} // namespace

const TPopupTextTiming& TPopupText::DefaultTiming()
{
    static const TPopupTextTiming timing{600, 0};
    return timing;
}

TPopupText* TPopupText::Current()
{
    return s_current;
}

TPopupText::THotRect TPopupText::HotRectOf(const QRect& rect)
{
    // Right and bottom are exclusive here, unlike in QRect: (10, 20) with size 30x5 becomes 10,
    // 20, 40, 25. An empty rectangle thus has equal edges, which HasHotRect reads as none.
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

TPopupText::TPopupText(const QString& text, QWidget* widget, const QRect& hotRect, const TPopupTextTiming& timing,
                       int flags)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), m_text(text), m_timing(timing), m_widget(widget),
      m_hotRect(HotRectOf(hotRect)), m_flags(flags)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    qApp->installEventFilter(this);
    UpdateSize();
    if (timing.showDelayMs > 0) {
        m_delayTimer = startTimer(timing.showDelayMs, Qt::CoarseTimer);
        // Compared when the delay ends, to tell whether the pointer has rested.
        m_delayStart = QCursor::pos();
    }
    s_current = this;
}

TPopupText::~TPopupText()
{
    if (m_delayTimer)
        killTimer(m_delayTimer);
    if (m_hideTimer)
        killTimer(m_hideTimer);
    // A newer popup may already be current and must stay so.
    if (s_current == this)
        s_current = nullptr;
}

void TPopupText::Close()
{
    // Deletion waits for the event loop, and the flag keeps the filter and the show functions from
    // using the popup until then.
    m_dying = true;
    deleteLater();
    if (s_current == this)
        s_current = nullptr;
}

void TPopupText::HideCurrent()
{
    // An empty text closes the current popup and creates none.
    ShowText({}, nullptr, {}, DefaultTiming(), 0);
}

TPopupText* TPopupText::ShowText(const QString& text, QWidget* widget, const QRect& hotRect,
                                 const TPopupTextTiming& timing, int flags)
{
    const bool reset = flags & kPopupResetAnchor;
    // The reset applies to this call alone; left in, it would make the flags differ from the
    // stored ones and defeat the comparisons below.
    flags &= ~kPopupResetAnchor;
    QWidget* counted = text.isEmpty() ? nullptr : widget;
    if (TPopupText* popup = s_current; popup && !popup->m_dying) {
        // Reuse needs the same live widget and a visible popup, and either the flags or the text
        // must be unchanged. If both differ, a new window is built.
        const bool reusable = counted && popup->isVisible() && popup->m_widget && popup->m_widget == counted &&
                              (flags == popup->m_flags || text == popup->m_text);
        if (reusable) {
            // Each repeated call starts the hide period afresh, with the timing the popup was
            // created with and not the one passed in.
            if (popup->m_timing.hideAfterMs > 0) {
                if (popup->m_hideTimer)
                    popup->killTimer(popup->m_hideTimer);
                popup->m_hideTimer = popup->startTimer(popup->m_timing.hideAfterMs, Qt::CoarseTimer);
            }
            const THotRect hot = HotRectOf(hotRect);
            // Nothing has changed, so the popup stays where it is even if the cursor has moved.
            if (text == popup->m_text && flags == popup->m_flags && hot == popup->m_hotRect)
                return popup;
            popup->m_text = text;
            popup->m_flags = flags;
            popup->m_hotRect = hot;
            popup->UpdateSize();
            if (reset) {
                // Forgetting the kept anchor and size makes PositionText take new ones from the
                // present cursor and box.
                popup->m_keptAnchor = {};
                popup->m_keptSize = {-1, -1};
                popup->m_anchor = {};
            }
            popup->PositionText(popup->m_anchor, popup->m_placement);
            popup->update();
            return popup;
        }
        popup->Close();
    }
    if (text.isEmpty())
        return nullptr;
    auto* popup = new TPopupText(text, counted, hotRect, timing, flags);
    // With a delay the timer started by the constructor calls Popup later.
    if (timing.showDelayMs != 0)
        return popup;
    popup->Popup();
    return popup;
}

TPopupText* TPopupText::ShowTextInRect(const QString& text, QWidget* widget, QPoint anchor, int placement, int margin,
                                       const QRect* hotRect, const TPopupTextTiming& timing, int flags)
{
    QWidget* counted = text.isEmpty() ? nullptr : widget;
    if (TPopupText* popup = s_current; popup && !popup->m_dying) {
        const bool reusable = counted && popup->isVisible() && popup->m_widget && popup->m_widget == counted &&
                              (flags == popup->m_flags || text == popup->m_text);
        if (reusable) {
            if (popup->m_timing.hideAfterMs > 0) {
                if (popup->m_hideTimer)
                    popup->killTimer(popup->m_hideTimer);
                popup->m_hideTimer = popup->startTimer(popup->m_timing.hideAfterMs, Qt::CoarseTimer);
            }
            // Without a hot rect the popup keeps the one it has, so that cannot count as a change.
            const bool sameHot = !hotRect || HotRectOf(*hotRect) == popup->m_hotRect;
            if (text == popup->m_text && flags == popup->m_flags && sameHot && anchor == popup->m_anchor &&
                placement == popup->m_placement)
                return popup;
            popup->m_text = text;
            popup->m_flags = flags;
            if (hotRect)
                popup->m_hotRect = HotRectOf(*hotRect);
            popup->UpdateSize();
            if (flags & kPopupResetAnchor) {
                popup->m_keptAnchor = {};
                popup->m_keptSize = {-1, -1};
            }
            if (popup->isVisible()) {
                popup->PositionText(anchor, placement);
            } else {
                popup->m_anchor = anchor;
                popup->m_placement = placement;
                if (popup->m_timing.showDelayMs == 0)
                    popup->Popup();
            }
            popup->update();
            return popup;
        }
        popup->Close();
    }
    if (text.isEmpty())
        return nullptr;
    auto* popup = new TPopupText(text, counted, hotRect ? *hotRect : QRect(), timing, flags);
    if (!hotRect)
        popup->m_hotRect = {};
    // The constructor knows nothing of these three, and Popup reads them, so they are set before
    // it can run.
    popup->m_anchor = anchor;
    popup->m_placement = placement;
    popup->m_margin = margin;
    if (timing.showDelayMs != 0)
        return popup;
    popup->Popup();
    return popup;
}

bool TPopupText::HasHotRect() const
{
    return m_hotRect.left < m_hotRect.right && m_hotRect.top < m_hotRect.bottom;
}

bool TPopupText::HotRectContains(const QPoint& local) const
{
    // The point is in the widget's own coordinates, as is the hot rect.
    return local.x() >= m_hotRect.left && local.x() < m_hotRect.right && local.y() >= m_hotRect.top &&
           local.y() < m_hotRect.bottom;
}

void TPopupText::Popup()
{
    // By the end of a delay the cursor may have left the region, or the widget may be gone; then
    // nothing is shown.
    if (HasHotRect() && (!m_widget || !HotRectContains(m_widget->mapFromGlobal(QCursor::pos()))))
        return;
    if (m_text.isEmpty())
        return;
    PositionText(m_anchor, m_placement);
    show();
    update();
    if (m_timing.hideAfterMs > 0) {
        if (m_hideTimer)
            killTimer(m_hideTimer);
        m_hideTimer = startTimer(m_timing.hideAfterMs, Qt::CoarseTimer);
    }
}

void TPopupText::UpdateSize()
{
    const QFontMetrics& metrics = TAutoSetting_Fonts::GetFontMetrics(EFontId::Default);
    // Lines wrap at 999 pixels. The 8 and 4 added below are the padding, half of which paintEvent
    // leaves before a multi-line text.
    const QRect bounds = metrics.boundingRect(QRect(0, 0, 999, 999), TextFlags(m_text), m_text);
    const QSize fresh(bounds.width() + 8, bounds.height() + 4);
    // A value that changes while dragging should not make the box flutter.
    const bool keep = m_size.isValid() && fresh.width() >= m_size.width() - 12 && fresh.width() <= m_size.width() &&
                      fresh.height() >= m_size.height() - 2 && fresh.height() <= m_size.height();
    if (!keep)
        m_size = fresh;
}

void TPopupText::PositionText(QPoint anchor, int placement)
{
    // Stored because the event filter measures clicks from this point.
    m_lastCursor = QCursor::pos();
    int centringWidth = m_size.width();
    // A null anchor stands for the cursor. The first such call also records anchor and size for
    // the flags that hold an axis still.
    if (anchor.isNull()) {
        anchor = m_lastCursor;
        if ((m_flags & kPopupKeepAnchorX) && !m_keptAnchor.isNull()) {
            anchor.setX(m_keptAnchor.x());
            // Centring on the first width keeps the left edge fixed while the text changes: with x
            // = 500 and a kept width of 80 it stays at 460, even if the box is now 90 wide.
            centringWidth = m_keptSize.width();
        }
        if ((m_flags & kPopupKeepAnchorY) && !m_keptAnchor.isNull())
            anchor.setY(m_keptAnchor.y());
        if (m_keptAnchor.isNull())
            m_keptAnchor = anchor;
        if (m_keptSize.width() < 0 || m_keptSize.height() < 0)
            m_keptSize = m_size;
    }
    const QRect screen = ScreenGeometryAt(anchor);
    const int w = m_size.width();
    const int h = m_size.height();
    const int m = m_margin;
    QPoint corner;
    switch (placement) {
    case kAtCursor: corner = m_lastCursor + QPoint(-2, 25); break;
    case kAbove: corner = {anchor.x() - centringWidth / 2, anchor.y() - h - m}; break;
    case kBelow: corner = {anchor.x() - centringWidth / 2, anchor.y() + m}; break;
    case kRight: corner = {anchor.x() + m, anchor.y() - h / 2}; break;
    case kAboveRight: corner = {anchor.x() + m, anchor.y() - h - m}; break;
    case kBelowRight: corner = {anchor.x() + m, anchor.y() + m}; break;
    case kLeft: corner = {anchor.x() - w - m, anchor.y() - h / 2}; break;
    default: {
        static bool reported = false;
        // An unknown placement is reported once per process, as this can run for every mouse move.
        if (!std::exchange(reported, true))
            qWarning().noquote() << FormatCodeLocation("PositionText", 450);
        corner = {};
    }
    }
    int x = corner.x();
    int y = corner.y();
    // QRect's right edge is inclusive, hence the + 1. On a screen from 0 to 1919, a box that would
    // pass 1920 is moved to end at 1918, and on the left it starts at 2, so a gap of two pixels
    // remains.
    if (x < screen.left())
        x = screen.left() + 2;
    else if (x + w > screen.right() + 1)
        x = screen.right() - 1 - w;

    const QPoint c = m_lastCursor;
    const bool coversCursor = c.x() >= x && c.x() < x + w && c.y() >= y && c.y() < y + h;
    // A box under the cursor is moved aside, by preference above it, then below, right and left,
    // always two pixels off. With the cursor at y = 100 and a height of 20 it goes to y = 78; with
    // the cursor at y = 10 on a screen starting at 0 there is no room above, so it goes to 12. If
    // no side has room it stays.
    if (!(m_flags & kPopupMayCoverCursor) && coversCursor) {
        const bool withinHorizontally = x >= screen.left() && x + w <= screen.right() + 1;
        const bool withinVertically = y >= screen.top() && y + h <= screen.bottom() + 1;
        if (c.y() - 2 <= screen.bottom() + 1 && c.y() - 2 - h >= screen.top() && withinHorizontally) {
            y = c.y() - 2 - h;
        } else if (c.y() + 2 + h <= screen.bottom() + 1 && c.y() + 2 >= screen.top() && withinHorizontally) {
            y = c.y() + 2;
        } else if (withinVertically) {
            if (c.x() + 2 >= screen.left() && c.x() + 2 + w <= screen.right() + 1)
                x = c.x() + 2;
            else if (c.x() - 2 <= screen.right() + 1 && c.x() - 2 - w >= screen.left())
                x = c.x() - 2 - w;
        }
    }
    setGeometry(x, y, w, h);
}

bool TPopupText::eventFilter(QObject* object, QEvent* event)
{
    if (m_dying)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate: Close(); break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        // Qt delivers the same press to the QWindow as well, so only the delivery to a widget
        // counts.
        if (object->isWidgetType()) {
            const QPoint offset = static_cast<QMouseEvent*>(event)->globalPos() - m_lastCursor;
            // Squares avoid the root: an offset of (5, 6) gives 61, below 64, and the popup stays;
            // (6, 6) gives 72 and closes it.
            if (offset.x() * offset.x() + offset.y() * offset.y() >= kClickDistance * kClickDistance)
                Close();
        }
        break;
    case QEvent::MouseMove:
        // Without a hot rect, movement does not close the popup.
        if (HasHotRect()) {
            if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) {
                // Moves reach this filter from any widget, so the position is taken from the
                // cursor and mapped into the popup's own widget.
                if (m_widget && !HotRectContains(m_widget->mapFromGlobal(QCursor::pos())))
                    Close();
            } else if (!(m_flags & kPopupKeepWhileDragging)) {
                Close();
            }
        }
        break;
    default: break;
    }
    // The filter just observes; the events go on to their receivers.
    return false;
}

void TPopupText::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_delayTimer) {
        // Qt timers repeat, so each is stopped on its first tick. The id is cleared so that the
        // destructor does not stop it again.
        killTimer(std::exchange(m_delayTimer, 0));
        if (!isVisible()) {
            const QPoint moved = QCursor::pos() - m_delayStart;
            // The distance is horizontal plus vertical: a move of (1, 1) still counts as rest, (2,
            // 1) does not.
            if (std::abs(moved.x()) + std::abs(moved.y()) <= kRestDistance)
                Popup();
            else
                HideCurrent();
        }
        m_delayStart = {};
    } else if (event->timerId() == m_hideTimer) {
        killTimer(std::exchange(m_hideTimer, 0));
        // A dying popup is no longer the current one, so HideCurrent would close its successor.
        if (!m_dying)
            HideCurrent();
    }
}

void TPopupText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const TBoxColors colors = BoxColors(m_flags);
    const int w = width();
    const int h = height();
    painter.setPen(Qt::black);
    painter.setBrush(colors.box);
    painter.drawRect(0, 0, w - 2, h - 2);
    painter.setFont(TAutoSetting_Fonts::GetFont(EFontId::Default));
    painter.setPen(colors.text);
    // Must be the same choice and flags as in UpdateSize, or the text would not fit the measured
    // box.
    if (IsMultiLine(m_text))
        painter.drawText(QRect(QPoint(4, 2), QPoint(w - 2, h - 2)), TextFlags(m_text), m_text);
    else
        painter.drawText(QRect(QPoint(0, 0), QPoint(w - 2, h - 2)), TextFlags(m_text), m_text);
}
