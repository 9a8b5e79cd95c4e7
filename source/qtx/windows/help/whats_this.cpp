/*
 * Runs the program's own What's This mode: a mode object filters application events, follows the
 * pointer and opens a text bubble where help exists. EnterWhatsThisMode creates the object, which
 * registers itself in s_mode, and LeaveWhatsThisMode deletes it together with the bubble. In the
 * interactive mode, mouse moves start a hover timer, and once the pointer rests, OnRest looks for
 * a text or a help link and calls ShowWhatsThisText. TWhatsThisButton offers the mode from a small
 * button pinned to a target widget and mirrors its state through signalWhatsThisActivated.
 */
#include "qtx/windows/help/whats_this.h"

#include "qtx/application/gui_application.h"
#include "qtx/style/cursors/cursors.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/tool/html/message_html.h"
#include "qtx/windows/help/assistant.h"
#include "qtx/windows/help/whats_this_parts.h"
#include "qtx/windows/help/widget_help.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimer>
#include <QTimerEvent>

namespace {

// A mouse press can leave the mode before its click is complete, so a request to enter from that
// same click may follow at once; EnterWhatsThisMode turns it down within this time.
constexpr int kReenterGuardMs = 200;
constexpr int kHideMs = 600;
constexpr int kHoverMs = 100;
constexpr int kRestDistance = 2;

TWhatsThisPrivate* s_mode = nullptr;
// Never left yet: entering is allowed at once, however early.
qint64 s_lastLeaveTime = std::numeric_limits<qint64>::min() / 2;

qint64 ClockMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return clock.nsecsElapsed() / 1000000;
}

void EmitActivated(bool entered)
{
    if (TGuiApplication* application = TGuiApplication::GetInstance())
        emit application->signalWhatsThisActivated(entered);
}

void SendToTopLevels(QEvent::Type type)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        QEvent event(type);
        QApplication::sendEvent(widget, &event);
    }
}

QCursor WhatsThisCursor(bool help)
{
    return MakeNamedCursor(help ? "whats_this_hot 32" : "whats_this 32", 0, 4);
}

/// A key that keeps the mode: the menu key, Shift+F10 and bare modifiers.
bool KeepsTheMode(const QWidget* widget, const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Menu:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt: return true;
    case Qt::Key_F10: return event.modifiers() == Qt::ShiftModifier;
    // Widgets that handle What's This themselves keep the mode on other keys; HandleKey tests
    // Escape beforehand, so it still works there.
    default: return widget->testAttribute(Qt::WA_CustomWhatsThis);
    }
}

// Lets the user reach other pages and menus without losing the mode. A press beside the tabs gives
// index -1 and ends it.
bool PressKeepsTheMode(QWidget* widget, const QMouseEvent& event)
{
    if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
        const int index = tabs->tabAt(event.pos());
        return index >= 0 && tabs->isTabEnabled(index);
    }
    return (widget->isEnabled() && widget->property("_cm_NavigationWidget").isValid()) ||
           qobject_cast<QMenu*>(widget) != nullptr;
}

/// A documentation link gets its caption; a bare page name shows nothing.
std::optional<std::pair<QString, bool>> PreparedText(const QString& text)
{
    if (text.isEmpty())
        return std::pair(text, false);
    if (!text.contains(' ') && text.contains(".html", Qt::CaseInsensitive))
        return std::nullopt;
    if (text.startsWith("<a") && text.endsWith("/a>"))
        return std::pair(QCoreApplication::translate("QHelpEngine", "Open documentation about:") + "<br>" + text, true);
    return std::pair(HighlightQuotedFileNames(text, true), false);
}

QRect AvailableGeometryFor(const QPoint& position, const QWidget* widget)
{
    const QScreen* screen = widget ? widget->screen() : QGuiApplication::screenAt(position);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

bool QueryWhatsThis(QWidget* widget, const QPoint& globalPosition)
{
    QHelpEvent query(QEvent::QueryWhatsThis, widget->mapFromGlobal(globalPosition), globalPosition);
    // Both tests are needed: a widget may handle the query yet ignore the event to say that it has
    // no text.
    return QApplication::sendEvent(widget, &query) && query.isAccepted();
}

bool HasWhatsThisHelp(QWidget* widget, const QPoint& globalPosition)
{
    return QueryWhatsThis(widget, globalPosition) || !FindHelpLink(widget).key.isEmpty();
}

// The filter is installed for both kinds of mode, so keys and presses end the passive one too. The
// object must live on the heap, as LeaveWhatsThisMode deletes it.
TWhatsThisPrivate::TWhatsThisPrivate(bool interactive) : m_interactive(interactive)
{
    s_mode = this;
    qApp->installEventFilter(this);
    if (!interactive)
        return;
    const QPoint position = QCursor::pos();
    QWidget* widget = QApplication::widgetAt(position);
    bool help = false;
    if (widget) {
        const bool answered = QueryWhatsThis(widget, position);
        QWidget* helpButton = nullptr;
        if (!FindHelpLink(widget, &helpButton).key.isEmpty()) {
            if (helpButton)
                helpButton->show();
            help = true;
        } else {
            help = answered;
        }
    }
    QApplication::setOverrideCursor(WhatsThisCursor(help));
    // Counted so that the destructor takes back as many override cursors as were set; SetCursor
    // replaces the current one and leaves the count alone.
    ++overrideCount;
}

TWhatsThisPrivate::~TWhatsThisPrivate()
{
    qApp->removeEventFilter(this);
    s_mode = nullptr;
    StopTimer(m_hideTimer);
    StopTimer(m_hoverTimer);
    for (; overrideCount > 0; --overrideCount)
        QApplication::restoreOverrideCursor();
}

TWhatsThisPrivate* TWhatsThisPrivate::Instance()
{
    return s_mode;
}

void TWhatsThisPrivate::SetCursor(bool help)
{
    if (overrideCount > 0)
        QApplication::changeOverrideCursor(WhatsThisCursor(help));
}

void TWhatsThisPrivate::StopTimer(int& timer)
{
    if (timer)
        killTimer(timer);
    timer = 0;
}

void TWhatsThisPrivate::StartHideTimer()
{
    // A running hide timer is left alone, so further moves do not postpone the hiding.
    if (TWhatsThisWidget::Instance() && !m_hideTimer)
        m_hideTimer = startTimer(kHideMs, Qt::CoarseTimer);
}

bool TWhatsThisPrivate::eventFilter(QObject* object, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return false;
    const bool onBubble = widget == TWhatsThisWidget::Instance();
    switch (event->type()) {
    case QEvent::KeyPress: return HandleKey(widget, static_cast<QKeyEvent&>(*event));
    case QEvent::MouseButtonPress:
        // LeaveWhatsThisMode deletes this object, so no member may be used after it. The press
        // itself still goes on to its widget.
        if (!onBubble && !PressKeepsTheMode(widget, static_cast<QMouseEvent&>(*event)))
            LeaveWhatsThisMode();
        return false;
    case QEvent::MouseMove:
        if (!onBubble && m_interactive)
            HandleMove(widget, static_cast<QMouseEvent&>(*event));
        return false;
    default: return false;
    }
}

bool TWhatsThisPrivate::HandleKey(QWidget* widget, QKeyEvent& event)
{
    if (event.key() != Qt::Key_Escape && KeepsTheMode(widget, event))
        return false;
    // Compared before leaving, as that deletes the bubble. A key meant for the bubble must then be
    // swallowed, or it would be delivered to a deleted widget.
    const bool toBubble = widget == TWhatsThisWidget::Instance();
    LeaveWhatsThisMode();
    return toBubble;
}

void TWhatsThisPrivate::HandleMove(QWidget* widget, QMouseEvent& event)
{
    const bool help = HasWhatsThisHelp(widget, event.globalPos());
    SetCursor(help);
    if (help) {
        StopTimer(m_hideTimer);
        m_lastPosition = event.globalPos();
        // Moves do not restart the timer; timerEvent compares positions at each tick instead.
        if (!m_hoverTimer)
            m_hoverTimer = startTimer(kHoverMs, Qt::CoarseTimer);
    } else if (TWhatsThisWidget::Instance()) {
        StopTimer(m_hoverTimer);
        StartHideTimer();
    }
}

void TWhatsThisPrivate::timerEvent(QTimerEvent* event)
{
    const QPoint position = QCursor::pos();
    if (event->timerId() == m_hideTimer) {
        // While the pointer is over the bubble the timer keeps running and asks again every 600
        // ms, so the text stays readable.
        if (QApplication::widgetAt(position) == TWhatsThisWidget::Instance())
            return;
        StopTimer(m_hideTimer);
        StopTimer(m_hoverTimer);
        if (TWhatsThisWidget::Instance())
            ShowWhatsThisText(position, {}, nullptr);
    } else if (event->timerId() == m_hoverTimer) {
        // Distance is the sum of both axes: from (100, 100) to (102, 101) it is 3, still moving,
        // so the timer waits another round; to (101, 101) it is 2 and counts as rest.
        const QPoint moved = position - m_lastPosition;
        if (std::abs(moved.x()) + std::abs(moved.y()) > kRestDistance) {
            m_lastPosition = position;
            return;
        }
        OnRest();
        StopTimer(m_hoverTimer);
        m_lastPosition = position;
    }
}

void TWhatsThisPrivate::OnRest()
{
    const QPoint position = QCursor::pos();
    QWidget* widget = QApplication::widgetAt(position);
    if (!widget)
        return;
    if (QueryWhatsThis(widget, position)) {
        SetCursor(true);
        StopTimer(m_hideTimer);
        QHelpEvent request(QEvent::WhatsThis, widget->mapFromGlobal(position), position);
        // The toolkit's own handling would open its bubble; ours shows the text instead.
        if (!widget->whatsThis().isEmpty())
            ShowWhatsThisText(position, widget->whatsThis(), widget);
        else
            QApplication::sendEvent(widget, &request);
        return;
    }
    QWidget* helpButton = nullptr;
    const THelpLink link = FindHelpLink(widget, &helpButton);
    if (!link.key.isEmpty() && helpButton)
        helpButton->show();
    // A help button stands in for the bubble: it is shown instead, and an open bubble is left to
    // the hide timer.
    const bool help = !link.key.isEmpty() && !helpButton;
    SetCursor(help);
    if (!help) {
        StopTimer(m_hoverTimer);
        StartHideTimer();
        return;
    }
    StopTimer(m_hideTimer);
    QString text;
    // A title makes a clickable link. Without one the resolved page name is passed on, and
    // PreparedText rejects a bare name such as "edit/zoom.html", so no bubble opens for it.
    if (!link.title.isEmpty()) {
        text = UrlTag(link.title, QString::fromUtf8(link.key));
    } else if (TGuiApplication* application = TGuiApplication::GetInstance();
               application && application->GetAssistant()) {
        text = application->GetAssistant()->ResolvePageName(QString::fromUtf8(link.key));
    }
    ShowWhatsThisText(position, text, widget);
}

void EnterWhatsThisMode()
{
    if (s_mode)
        return;
    // After leaving at 1000 ms, entry is refused up to 1199 ms and allowed from 1200 ms. The
    // refusal still emits false, because a click has already checked the TWhatsThisButton and
    // _WhatsThisChanged must uncheck it.
    if (ClockMs() < s_lastLeaveTime + kReenterGuardMs) {
        EmitActivated(false);
        return;
    }
    new TWhatsThisPrivate(true);
    SendToTopLevels(QEvent::EnterWhatsThisMode);
    EmitActivated(true);
}

// An existing mode is kept as it is, so an interactive one is not downgraded. Neither events nor
// the signal announce the passive mode.
void EnterPassiveWhatsThisMode()
{
    if (!s_mode)
        new TWhatsThisPrivate(false);
}

bool InWhatsThisMode()
{
    return s_mode != nullptr;
}

// The bubble goes first, then the mode, and receivers are told when both are gone. Called without
// a mode, it still sends the events, restarts the guard time and emits false.
void LeaveWhatsThisMode()
{
    HideWhatsThisText();
    delete s_mode;
    SendToTopLevels(QEvent::LeaveWhatsThisMode);
    s_lastLeaveTime = ClockMs();
    EmitActivated(false);
}

void HideWhatsThisText()
{
    delete TWhatsThisWidget::Instance();
}

void ShowWhatsThisText(const QPoint& position, const QString& text, QWidget* widget)
{
    const std::optional<std::pair<QString, bool>> prepared = PreparedText(text);
    if (!prepared)
        return;
    TWhatsThisWidget* bubble = TWhatsThisWidget::Instance();
    // The same text near the open bubble is not shown again, so the bubble does not jump with
    // small moves. For a position of (500, 400) the area tested runs from (400, 300) to (599,
    // 499).
    const QRect near(position - QPoint(100, 100), QSize(200, 200));
    if (bubble && bubble->Text() == prepared->first && near.intersects(bubble->frameGeometry()))
        return;
    if (!bubble)
        bubble = new TWhatsThisWidget;
    bubble->SetText(prepared->first, prepared->second, widget);

    const QRect screen = AvailableGeometryFor(position, widget);
    const QPoint cursor = QCursor::pos();
    const QSize size = bubble->size();
    int x = cursor.x() + 10;
    // With a screen ending at 1919, a cursor at 1800 and a width of 300 give 2116, beyond 1920.
    // The bubble is then right-aligned to the screen or the widget, whichever ends further left: a
    // widget ending at 1850 gives x = 1550.
    if (cursor.x() + size.width() + 16 > screen.right() + 1) {
        int edge = screen.right() + 1;
        if (widget)
            edge = std::min(edge, widget->mapToGlobal(QPoint(0, 0)).x() + widget->width());
        x = edge - size.width();
    }
    // Flips above the pointer when the room below is too small: with the bottom at 1079, a cursor
    // at 1000 and a height of 100 give 1118, so y becomes 884.
    int y = cursor.y() + size.height() + 18 > screen.bottom() ? cursor.y() - size.height() - 16 : cursor.y() + 12;
    // The left and top limits are applied last, so the bubble's start stays visible even when it
    // is larger than the screen.
    bubble->move(std::max(x, screen.left()), std::max(y, screen.top()));
    bubble->show();
    // Taking the keyboard can bring the dialog below forward again.
    bubble->grabKeyboard();
    bubble->raise();
    // The bubble is the timer's context, so the call is dropped if the bubble is deleted first.
    QTimer::singleShot(0, bubble, &QWidget::raise);
}

int TWhatsThisButton::PlacementOfWord(const QByteArray& word)
{
    // Longer words first: "aboveTopRight" also contains "topRight".
    static const std::pair<const char*, int> kWords[] = {
        {"aboveTopRight", kAboveTopRight}, {"aboveTopLeft", kAboveTopLeft}, {"topRight", kTopRight},
        {"bottomLeft", kBottomLeft},       {"topLeft", kTopLeft},           {"bottomRight", kBottomRight},
    };
    for (const auto& [name, placement] : kWords) {
        if (word.contains(name))
            return placement;
    }
    return kBottomLeft;
}

// A sibling button shares the target's parent, because a child would be clipped at the target's
// edge and could not sit above it; the target must then have a parent.
TWhatsThisButton::TWhatsThisButton(QWidget* target, bool sibling, int placement, int dx, int dy)
    : QToolButton(sibling ? target->parentWidget() : target), m_placement(placement), m_sibling(sibling),
      m_target(target), m_dx(dx), m_dy(dy)
{
    target->installEventFilter(this);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIcon(GetNamedIcon("whats_this 16"));
    setFixedSize(20, 20);
    setAutoRaise(true);
    setCheckable(true);
    // The slot is given by its name, so renaming _Update must be matched here.
    TSingleShotTimer::CallLater(this, "_Update", kDelay0ms);
    if (TGuiApplication* application = TGuiApplication::GetInstance()) {
        connect(this, &QToolButton::clicked, application, &TGuiApplication::_EnterWhatsThis);
        connect(application, &TGuiApplication::signalWhatsThisActivated, this, &TWhatsThisButton::_WhatsThisChanged);
    }
}

TWhatsThisButton::~TWhatsThisButton() = default;

bool TWhatsThisButton::eventFilter(QObject* object, QEvent* event)
{
    // A child button moves along with its target and has to follow its size; a sibling is placed
    // in the parent's coordinates and has to follow its position.
    if (object == m_target &&
        ((m_sibling && event->type() == QEvent::Move) || (!m_sibling && event->type() == QEvent::Resize)))
        _Update();
    return QToolButton::eventFilter(object, event);
}

void TWhatsThisButton::_Update()
{
    const int w = width();
    const int h = height();
    const QRect target = m_target->geometry();
    // Sibling placements are mapped to -1 - p, which is negative for p of zero or more, so they
    // cannot match a child case. A child works from the target's own origin: in a 200 by 100
    // target, bottom right without offsets is (180, 80).
    switch (m_sibling ? -1 - m_placement : m_placement) {
    case kTopLeft: move(m_dx, m_dy); break;
    case kTopRight: move(target.width() - w + m_dx, m_dy); break;
    case kBottomLeft: move(m_dx, target.height() - h + m_dy); break;
    case kBottomRight: move(target.width() - w + m_dx, target.height() - h + m_dy); break;
    case -1 - kAboveTopLeft: move(target.x() + m_dx, target.y() - h + m_dy); break;
    case -1 - kAboveTopRight: move(target.x() + target.width() - w + m_dx, target.y() - h + m_dy); break;
    default: break; // a child placement for a sibling button, or the reverse, leaves it where it is
    }
    raise();
}

void TWhatsThisButton::_WhatsThisChanged(bool entered)
{
    // Keeps setChecked from emitting toggled, since the button follows the mode here and does not
    // ask for a change.
    const QSignalBlocker blocker(this);
    setChecked(entered);
}
