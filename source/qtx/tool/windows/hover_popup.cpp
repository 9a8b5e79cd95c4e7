/*
 * Turns pointer events of a client widget into the creation and removal of one popup at a time.
 * The event filter defers its reactions to slots, and these ask the provider for the region under
 * the cursor and start the hover timer. Once the pointer has rested, the hover tick creates the
 * popup and hands over to the watch timer, which ends it by age or distance. A context menu can be
 * attached to a live popup and has a slower timer of its own. The slots are called by name, so a
 * renamed slot needs its strings changed as well.
 */
#include "qtx/tool/windows/hover_popup.h"

#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/tool/widgets/widget_events.h"

#include <QApplication>
#include <QScopedValueRollback>

namespace {

constexpr int kHoverPeriodMs = 100;
constexpr int kWatchPeriodMs = 50;
constexpr int kMenuWatchPeriodMs = 1000;
constexpr int kRemovalDelayMs = 400;
constexpr int kPopupLifetimeMs = 3000;
constexpr int kAwayDistance = 200;

bool IsDockPicking()
{
    // TODO(qtx): ask TWindowManager::IsPickingDockLocation.
    return false;
}

bool AreHoverPopupsAllowed()
{
    // A new QEvent starts out accepted, so popups are allowed unless a filter on the application
    // ignores the query.
    QEvent query(HoverPopupQueryEvent());
    QCoreApplication::sendEvent(qApp, &query);
    return query.isAccepted();
}

} // namespace

QEvent::Type HoverPopupQueryEvent()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

TPopupWidgetHandler::TPopupWidgetHandler(QWidget* client, TAbstractPopupWidgetProvider* provider)
    : m_client(client), m_provider(provider)
{
    // Client and provider are kept as plain pointers, so both must outlive the handler's last
    // event or timer tick. Moves without a pressed button arrive only if the client has mouse
    // tracking on.
    client->installEventFilter(this);
}

TPopupWidgetHandler::~TPopupWidgetHandler()
{
    DeletePopupWidget();
}

void TPopupWidgetHandler::AttachContextMenu(QWidget* menu)
{
    if (!m_popup)
        return;
    m_attachedMenu = menu;
    menu->installEventFilter(this);
    if (!m_menuWatchTimer.isActive())
        m_menuWatchTimer.start(kMenuWatchPeriodMs, Qt::CoarseTimer, this);
}

bool TPopupWidgetHandler::eventFilter(QObject* watched, QEvent* event)
{
    if (IsDockPicking())
        return false;
    // Deleting the popup can send Enter or Leave to the client; the flag keeps those from starting
    // a new round.
    if (watched == m_client && !m_deletingPopup)
        HandleClientEvent(*event);
    else if (watched == m_attachedMenu && event->type() == QEvent::Hide)
        HandleMenuHidden();
    return false;
}

void TPopupWidgetHandler::HandleClientEvent(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: TSingleShotTimer::CallLater(this, "_CleanupPopupWidgetSystem"); break;
    case QEvent::MouseMove:
        if (AreHoverPopupsAllowed() && QGuiApplication::mouseButtons() == Qt::NoButton)
            TSingleShotTimer::CallLater(this, "_MouseMovedInClientWidget");
        break;
    case QEvent::Enter:
        if (AreHoverPopupsAllowed() && !IsDockPicking())
            TSingleShotTimer::CallLater(this, "_ClientWidgetEntered");
        break;
    case QEvent::Leave: ScheduleRemoval(); break;
    default: break;
    }
}

void TPopupWidgetHandler::HandleMenuHidden()
{
    m_attachedMenu->removeEventFilter(this);
    m_menuWatchTimer.stop();
    SendHoverLeave(m_client);
    TSingleShotTimer::CallLater(this, "_MouseMovedInClientWidget");
}

void TPopupWidgetHandler::_reset()
{
    CloseAttachedMenu();
    _CleanupPopupWidgetSystem();
}

void TPopupWidgetHandler::_DeletePopupWidgetIfMouseAway()
{
    // Four conditions must hold together: a popup exists, no menu is attached, the cursor is over
    // no region, and it is away from the popup.
    if (m_popup && !m_attachedMenu && m_provider->GetPopupRect(CursorInClient()).isEmpty() && IsCursorAwayFromPopup())
        _CleanupPopupWidgetSystem();
}

void TPopupWidgetHandler::_WhenPopupWidgetIsDestroyed()
{
    m_watchTimer.stop();
}

void TPopupWidgetHandler::_CleanupPopupWidgetSystem()
{
    DeletePopupWidget();
    m_hoverTimer.stop();
    m_watchTimer.stop();
    m_hotRect = {};
}

void TPopupWidgetHandler::_ClientWidgetEntered()
{
    DeletePopupWidget();
    MouseMovedTo(CursorInClient());
}

void TPopupWidgetHandler::_MouseMovedInClientWidget()
{
    MouseMovedTo(CursorInClient());
}

void TPopupWidgetHandler::MouseMovedTo(const QPoint& position)
{
    const QRect hotRect = m_provider->GetPopupRect(position);
    if (hotRect.isEmpty()) {
        delete m_pendingRemoval.data();
        if (m_popup)
            ScheduleRemoval();
        return;
    }
    // Moving within one region neither restarts the wait nor rebuilds the popup.
    if ((m_popup || m_hoverTimer.isActive()) && hotRect == m_hotRect)
        return;

    _CleanupPopupWidgetSystem();
    if (IsDockPicking())
        return;
    // The regions may have changed with the popup gone.
    m_hotRect = m_provider->GetPopupRect(position);
    if (m_hotRect.isEmpty())
        return;
    // Gives the first hover tick a position to compare with.
    m_lastMousePosition = position;
    m_hoverTimer.start(kHoverPeriodMs, Qt::CoarseTimer, this);
}

void TPopupWidgetHandler::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_hoverTimer.timerId())
        OnHoverTick();
    else if (event->timerId() == m_watchTimer.timerId())
        OnWatchTick();
    else if (event->timerId() == m_menuWatchTimer.timerId())
        OnMenuWatchTick();
}

void TPopupWidgetHandler::OnHoverTick()
{
    if (IsDockPicking()) {
        _reset();
        return;
    }
    // At rest means the same pixel on two successive checks. With (10, 10) stored, a tick at (14,
    // 10) stores that and waits, and the next tick at (14, 10) goes on to create the popup.
    if (const QPoint position = CursorInClient(); std::exchange(m_lastMousePosition, position) != position)
        return;

    m_hoverTimer.stop();
    DeletePopupWidget();
    // A removal still pending from an earlier popup would otherwise hit the new one.
    delete m_pendingRemoval.data();
    m_popup = m_provider->CreatePopupWidget(m_hotRect);
    if (!m_popup)
        return;
    m_popupAge.start();
    // The popup may also be deleted by others, and the watch timer has to stop then too.
    connect(m_popup, &QObject::destroyed, this, &TPopupWidgetHandler::_WhenPopupWidgetIsDestroyed);
    m_watchTimer.start(kWatchPeriodMs, Qt::CoarseTimer, this);
}

void TPopupWidgetHandler::OnWatchTick()
{
    const bool menuShown = m_attachedMenu && m_attachedMenu->isVisible();
    // A visible menu suspends the age limit, which otherwise applies even with the pointer on the
    // popup.
    if (m_popup && !menuShown && m_popupAge.hasExpired(kPopupLifetimeMs)) {
        _reset();
        return;
    }

    const QWidget* pointed = QApplication::widgetAt(QCursor::pos());
    if (m_popup && !m_popup->underMouse() && pointed && !m_client->isAncestorOf(pointed) && !menuShown) {
        // The user may be on the way to a popup that floats beside the client.
        if (!IsCursorAwayFromPopup())
            return;
        DeletePopupWidget();
    }
    m_hoverTimer.stop();
}

void TPopupWidgetHandler::OnMenuWatchTick()
{
    if (!m_attachedMenu || !m_attachedMenu->isVisible())
        return;
    // An open submenu keeps the menu alive while the pointer is on it or on its parent.
    const QWidget* subMenu = QApplication::activePopupWidget();
    if (subMenu && (subMenu->underMouse() || (subMenu->parentWidget() && subMenu->parentWidget()->underMouse())))
        return;
    const QWidget* pointed = QApplication::widgetAt(QCursor::pos());
    // Outside the application's own widgets `pointed` is null, and the menu stays open.
    if (pointed && pointed != m_popup && pointed != m_attachedMenu && pointed->parentWidget() != m_attachedMenu)
        CloseAttachedMenu();
}

void TPopupWidgetHandler::DeletePopupWidget()
{
    if (!m_popup || m_deletingPopup)
        return;
    // Guards against re-entry, since hiding and deleting can run code that calls back into the
    // handler.
    const QScopedValueRollback deleting(m_deletingPopup, true);
    m_popup->hide();
    delete m_popup.data();
}

void TPopupWidgetHandler::ScheduleRemoval()
{
    delete m_pendingRemoval.data();
    m_pendingRemoval = TSingleShotTimer::CallLater(this, "_DeletePopupWidgetIfMouseAway", DelayMs(kRemovalDelayMs));
}

void TPopupWidgetHandler::CloseAttachedMenu()
{
    // Hiding a visible menu runs HandleMenuHidden through the filter and may delete the menu,
    // hence the second test. A menu that was already hidden sends no Hide event, so its filter is
    // removed here.
    if (m_attachedMenu)
        m_attachedMenu->hide();
    if (m_attachedMenu)
        m_attachedMenu->removeEventFilter(this);
}

bool TPopupWidgetHandler::IsCursorAwayFromPopup() const
{
    if (!m_popup)
        return true;
    if (m_popup->underMouse())
        return false;
    // A popup inside another window counts as left once the pointer is off it. A floating one
    // needs a distance of 200 from its centre, horizontal plus vertical: 120 + 90 is away, 120 +
    // 70 is not.
    return !m_popup->isWindow() ||
           (m_popup->frameGeometry().center() - QCursor::pos()).manhattanLength() >= kAwayDistance;
}

QPoint TPopupWidgetHandler::CursorInClient() const
{
    return m_client->mapFromGlobal(QCursor::pos());
}
