/*
 * Puts checks and bookkeeping around the toolkit's delivery of events. Dispatch picks the way by
 * type: resizes, layout and update requests, shortcuts and wheel turns have their own wrappers
 * around Deliver, while other events pass Intercept first and reach Deliver only if it returns
 * false. Key, mouse and wheel handling writes to the shared input record and sets the flag that
 * lets a later update request tick the master timer. Handlers may delete the receiver, so several
 * paths hold a guarded pointer across them.
 */
#include "qtx/application/gui/event_dispatcher.h"

#include "qtx/application/gui/gui_parts.h"
#include "qtx/application/shortcut_log.h"
#include "qtx/application/widget_properties.h"
#include "qtx/commands/action.h"
#include "qtx/commands/key_shortcuts.h"
#include "qtx/docking/dock_site.h"
#include "qtx/menus/menu_entries.h"
#include "qtx/tool/desktop/system_queries.h"
#include "qtx/tool/widgets/widget_events.h"
#include "qtx/tool/window_activation.h"
#include "qtx/windows/help/whats_this.h"

#include <QDialogButtonBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTextEdit>

DEFINE_LOG_CATEGORY(LogCategoryShortcuts, "Log.Shortcuts", Standard);

namespace {

constexpr int kMaxNestedResizes = 4;
constexpr qint64 kAccidentalDropMs = 149;
constexpr qint64 kSamePressMs = 50;

QWidget* AsWidget(QObject* object)
{
    return object && object->isWidgetType() ? static_cast<QWidget*>(object) : nullptr;
}

bool IsApplicationMenuOpen()
{
    const QWidget* popup = QApplication::activePopupWidget();
    return popup && popup->inherits("TMenu");
}

/// Keys that go to the widget even when a command has them as its shortcut.
bool IsKeptFromShortcuts(QWidget& widget, const QKeyEvent& event)
{
    if (IsApplicationMenuOpen())
        return true;
    if (!(event.modifiers() & Qt::ShiftModifier))
        return false;

    // Shift+F1 has to arrive as a key press for InterceptKey to enter the help mode. Shift with
    // Home, End, Left or Right extends the selection in a text field, so it is kept there and left
    // to commands elsewhere.
    switch (event.key()) {
    case Qt::Key_F1: return true;
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return qobject_cast<QLineEdit*>(&widget) || qobject_cast<QTextEdit*>(&widget) ||
               qobject_cast<QPlainTextEdit*>(&widget);
    default: return false;
    }
}

/// A move can still carry a button whose release another window has taken.
void DropReleasedButtons(QMouseEvent& event)
{
    // The button state is a protected member. A derived struct may name it, and the member pointer
    // it yields belongs to QMouseEvent, so it can be applied to the event without a cast.
    struct TButtonAccess : QMouseEvent {
        static constexpr auto Member() { return &TButtonAccess::mouseState; }
    };
    if (!event.spontaneous() || !event.buttons())
        return;
    // With left and right in the event and only the right one down, the result is left, and the
    // event keeps right. Other buttons are outside the mask and stay as they came.
    const Qt::MouseButtons released = ~QueryPressedMouseButtons() & (Qt::LeftButton | Qt::RightButton);
    event.*TButtonAccess::Member() &= ~released;
}

void AnnounceModifierKey(const QKeyEvent& event)
{
    // The widget under the pointer is told, not the one with the focus: a modifier may change what
    // the pointer does there although the mouse stands still.
    QWidget* pointed = QApplication::widgetAt(QCursor::pos());
    if (pointed && pointed->property(kKeyModMouseMoveProperty).toBool() && !IsQtFlushDebugging())
        PostMouseMoveAtCursor(pointed, event.modifiers());
    // TODO(qtx): pass the key to TAppMainWindow::ModifierKeyEvent.
}

} // namespace

TEventDispatcher::TEventDispatcher(TGuiApplication& application)
    : m_application(application), m_input(application.Input())
{
}

bool TEventDispatcher::Dispatch(QObject* receiver, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize: return DeliverResize(receiver, event);
    case QEvent::LayoutRequest: return DeliverLayoutRequest(receiver, event);
    case QEvent::UpdateRequest: return DeliverUpdateRequest(receiver, event);
    case QEvent::Shortcut: return DeliverShortcut(receiver, event);
    case QEvent::Wheel: return AsWidget(receiver) ? DeliverWheel(*AsWidget(receiver), event) : Deliver(receiver, event);
    default: return Intercept(receiver, event) || Deliver(receiver, event);
    }
}

bool TEventDispatcher::Deliver(QObject* receiver, QEvent* event)
{
    // The qualified call bypasses virtual dispatch, so the toolkit's own notify runs and not an
    // override in TGuiApplication.
    return m_application.QApplication::notify(receiver, event);
}

bool TEventDispatcher::DeliverResize(QObject* receiver, QEvent* event)
{
    // Only entries for this receiver count, so a long chain of different widgets passes. With four
    // resizes of one widget under way, a fifth is dropped, which ends a runaway recursion. The
    // stored pointers are compared and never followed, so a receiver may die during its resize.
    if (std::ranges::count(m_resizeStack, receiver) >= kMaxNestedResizes)
        return true;
    m_resizeStack.push_back(receiver);
    const auto pop = qScopeGuard([this] { m_resizeStack.pop_back(); });
    return Deliver(receiver, event);
}

bool TEventDispatcher::DeliverLayoutRequest(QObject* receiver, QEvent* event)
{
    if (!receiver->property(kStopLayoutPropagationProperty).isValid())
        return Deliver(receiver, event);

    // Delivery may delete the receiver, and then there is no parent to start from. Otherwise the
    // requests waiting for each ancestor, up to and including the window, are removed, so the
    // layout change stops here.
    const QPointer<QObject> guard(receiver);
    const bool result = Deliver(receiver, event);
    for (QWidget* ancestor = guard ? AsWidget(guard->parent()) : nullptr; ancestor;
         ancestor = ancestor->isWindow() ? nullptr : ancestor->parentWidget())
        QCoreApplication::removePostedEvents(ancestor, QEvent::LayoutRequest);
    return result;
}

bool TEventDispatcher::DeliverUpdateRequest(QObject* receiver, QEvent* event)
{
    if (m_application.State().frozenWindows.contains(receiver))
        return true;

    // A stream of input can hold timers back. Ticking before the repaint that it causes keeps cursors and meters
    // moving, and paints them in the same pass. Only from the event loop: a direct repaint may come from anywhere.
    if (m_inputSinceTick && m_input.notifyDepth == 1 && m_application.State().started &&
        !m_application.IsClosingOrQuitting()) {
        // Cleared before the tick, so one burst of input gives at most one extra tick; only
        // further key, mouse or wheel input sets the flag again.
        m_inputSinceTick = false;
        const QPointer<QObject> guard(receiver);
        m_application.GetMasterTimer().TickFastPeriods();
        if (!guard)
            return true;
    }
    return Deliver(receiver, event);
}

bool TEventDispatcher::DeliverShortcut(QObject* receiver, QEvent* event)
{
    const QScopedValueRollback inShortcut(m_input.inShortcut, true);
    const auto& shortcut = static_cast<QShortcutEvent&>(*event);
    if (shortcut.isAmbiguous()) {
        QWidget* active = QApplication::activeWindow();
        QWidget* mainWindow = m_application.GetMainWindow();
        // The toolkit does not trigger an action for an ambiguous key, so one is looked for here,
        // in the active window first and then in the main window. If one is found, it runs at once
        // and the event goes no further.
        TAction* action = FindActionForKeySequence(shortcut.key(), active);
        if (!action && mainWindow != active)
            action = FindActionForKeySequence(shortcut.key(), mainWindow);
        if (action) {
            action->activate(QAction::Trigger);
            event->accept();
            return true;
        }
        qCInfo(LogCategoryShortcuts) << "Ambiguous shortcut:" << shortcut.key().toString(QKeySequence::PortableText);
    } else {
        qCInfo(LogCategoryShortcuts) << "Shortcut Confirmed:" << shortcut.key().toString(QKeySequence::PortableText);
    }
    return Deliver(receiver, event);
}

bool TEventDispatcher::DeliverWheel(QWidget& widget, QEvent* event)
{
    auto& wheel = static_cast<QWheelEvent&>(*event);
    m_inputSinceTick = true;
    TranslateModifiersOf(wheel, wheel.modifiers());
    const bool result = Deliver(&widget, event);
    if (!event->isAccepted() && m_application.State().wheelForwarding) {
        // The direct call skips notify, and with it the passing on to parent widgets. The returned
        // result stays that of the first delivery.
        if (QObject* fallback = m_application.GetWheelReceiver())
            fallback->event(event);
    }
    return result;
}

void TEventDispatcher::TranslateModifiersOf(QInputEvent& event, Qt::KeyboardModifiers raw)
{
    m_input.rawModifiers = raw;
    event.setModifiers(m_application.TranslateModifiers(event.modifiers()));
}

bool TEventDispatcher::Intercept(QObject* receiver, QEvent* event)
{
    // Input passes here twice, first for the native window and then for a widget. Only the second counts.
    QWidget* widget = AsWidget(receiver);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: return widget && InterceptKey(*widget, static_cast<QKeyEvent&>(*event));
    case QEvent::ShortcutOverride:
        if (!widget || !IsKeptFromShortcuts(*widget, static_cast<QKeyEvent&>(*event)))
            return false;
        // Accepting tells the toolkit to send the key as an ordinary press instead of looking for
        // a shortcut.
        event->accept();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: return InterceptMouse(widget, static_cast<QMouseEvent&>(*event));
    case QEvent::MouseButtonDblClick: return InterceptDoubleClick(receiver);
    case QEvent::Drop: return InterceptDrop(receiver, event);
    case QEvent::StyleChange: return qobject_cast<QDialogButtonBox*>(receiver) != nullptr;
    case QEvent::Enter: CheckWatchedUnderMouse(); return false;
    case QEvent::ToolTip: return InterceptToolTip(receiver, static_cast<QHelpEvent&>(*event));
    case QEvent::Paint: m_input.painted = true; return false;
    case QEvent::Show:
        TDockSite::CheckAutoHideOnShow(receiver, true);
        if (widget)
            m_application.WidgetShown(widget);
        return false;
    case QEvent::ZOrderChange:
        if (widget)
            NoteZOrderChange(*widget);
        return false;
    default: return false;
    }
}

bool TEventDispatcher::InterceptKey(QWidget& widget, QKeyEvent& event)
{
    const bool press = event.type() == QEvent::KeyPress;
    m_inputSinceTick = true;
    if (event.key() >= Qt::Key_0 && event.key() <= Qt::Key_9 && IsApplicationMenuOpen())
        event.setModifiers(event.modifiers() & ~Qt::KeypadModifier);
    // Runs before the translation, so the remapping sees the modifiers as they came, apart from a
    // keypad mark removed above.
    if (press)
        PostRemappedKeyEvent(&widget, event);
    TranslateModifiersOf(event, event.modifiers());

    switch (event.key()) {
    case Qt::Key_Escape: m_input.escapeHeld = press; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (press && widget.property(kReturnKeyLeadsToExternFocusProperty).isValid() &&
            widget.window() == m_application.GetMainWindow()) {
            ActivateWindowOf(&widget);
            // TODO(qtx): let the TAppMainWindow put the focus on its current file.
        }
        break;
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt: AnnounceModifierKey(event); break;
    case Qt::Key_F1:
        // Only the press is used up; the release of F1 still reaches the widget.
        if (press && (m_application.GetEffectiveModifiers() & Qt::ShiftModifier)) {
            EnterWhatsThisMode();
            event.accept();
            return true;
        }
        break;
    }
    return false;
}

bool TEventDispatcher::InterceptMouse(QWidget* widget, QMouseEvent& event)
{
    // Stands before the widget test, so that the native window's pass is withheld too.
    if (m_application.IsIrreversiblyQuitting())
        return true;
    if (!widget)
        return false;

    m_inputSinceTick = true;
    if (event.type() == QEvent::MouseButtonPress)
        return InterceptPress(*widget, event);

    // A release callback may delete the receiver.
    const QPointer<QWidget> guard(widget);
    if (event.type() == QEvent::MouseMove) {
        // Corrected before the callback, so that the callback and the later delivery see the same
        // buttons.
        DropReleasedButtons(event);
        m_application.OnMouseEvent(&event);
    } else {
        m_input.pressedObject.clear();
        TDockSite::CheckAutoHideOnMouseRelease(widget, event.pos());
        m_input.pressOrReleaseTime = GuiClockMs();
        m_input.pressOrReleaseButton = event.button();
        m_application.OnMouseEvent(&event);
        m_application.MouseButtonPhase(TGuiApplication::kButtonReleased);
    }
    // True only if a callback has deleted the widget, as delivery would then reach a dead object.
    return !guard;
}

bool TEventDispatcher::InterceptPress(QWidget& widget, QMouseEvent& event)
{
    const qint64 now = GuiClockMs();
    // The press is recorded before a navigation button can be taken, so it counts even if this
    // widget does not receive it. The pressed phase is announced only for presses that go on.
    m_input.pressedObject = &widget;
    m_input.pressOrReleaseTime = now;
    m_input.pressOrReleaseButton = event.button();
    m_application.OnMouseEvent(&event);

    // The press that closes a popup is replayed for the widget under it, and still counts as that first press.
    if (m_input.pressTime + kSamePressMs < now)
        m_input.popupAtPress = QApplication::activePopupWidget() != nullptr;
    // Set only after the comparison above. With an earlier press at 1000, a replay at 1030 leaves
    // the popup flag alone, as 1050 is not below 1030; a press at 1051 would look for a popup
    // again.
    m_input.pressTime = now;
    m_input.pressPosition = event.globalPos();
    m_input.pressButton = event.button();

    const bool navigates = event.button() == Qt::BackButton || event.button() == Qt::ForwardButton;
    if (navigates && InterceptNavigationButton(widget, event))
        return true;
    m_application.MouseButtonPhase(TGuiApplication::kButtonPressed);
    return false;
}

bool TEventDispatcher::InterceptNavigationButton(QWidget& widget, QMouseEvent& event)
{
    // The search goes no further than the enclosing window, so a dialog does not hand the press to
    // its parent window.
    QWidget* taker = &widget;
    while (taker && !taker->property(kUseXMouseButtonProperty).isValid())
        taker = taker->isWindow() ? nullptr : taker->parentWidget();
    if (taker == &widget)
        return false;

    if (taker) {
        QCoreApplication::sendEvent(taker, &event);
    } else {
        // Without a taker the press is used up only while the main window is active; otherwise it
        // is delivered as usual.
        const QWidget* mainWindow = m_application.GetMainWindow();
        if (!mainWindow || mainWindow != QApplication::activeWindow())
            return false;
        // TODO(qtx): let the TAppMainWindow go back for Qt::BackButton and forward for Qt::ForwardButton.
    }
    event.accept();
    return true;
}

bool TEventDispatcher::InterceptDoubleClick(QObject* receiver)
{
    if (!receiver->isWidgetType())
        m_input.pressedObject = receiver;
    // Zero means no deadline. With one at 5000, double clicks up to and including 5000 are
    // withheld; the first later one clears it and passes.
    if (m_input.doubleClickSwallowDeadline != 0 && GuiClockMs() <= m_input.doubleClickSwallowDeadline)
        return true;
    m_input.doubleClickSwallowDeadline = 0;
    return false;
}

bool TEventDispatcher::InterceptToolTip(QObject* receiver, QHelpEvent& event)
{
    if (auto* menu = qobject_cast<QMenu*>(receiver)) {
        ShowMenuToolTip(menu, &event);
        return true;
    }
    auto* viewport = qobject_cast<QWidget*>(receiver);
    // The tool tip event of a list arrives at its viewport, so the list is found through the
    // parent. Comparing the viewports rules out other children of the list.
    auto* list = viewport ? qobject_cast<QListView*>(viewport->parentWidget()) : nullptr;
    if (list && list->viewport() == viewport && list->viewMode() == QListView::ListMode) {
        ShowItemViewToolTip(list, &event);
        return true;
    }
    return false;
}

bool TEventDispatcher::InterceptDrop(QObject* receiver, QEvent* event)
{
    // A drop 149 ms after the recorded start is still withheld, one after 150 ms is delivered.
    // Without a recorded start nothing is withheld.
    if (!m_input.dragStartTime || GuiClockMs() - *m_input.dragStartTime > kAccidentalDropMs)
        return false;

    // The source must not take the drop for a move that has happened.
    static_cast<QDropEvent*>(event)->setDropAction(Qt::IgnoreAction);
    event->accept();
    // The receiver does not see the drop, so a leave event lets it take back what it showed for
    // the drag.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(receiver, &leave);
    return true;
}

void TEventDispatcher::NoteZOrderChange(QWidget& widget)
{
    if (!widget.isWindow() || &widget == m_application.GetMainWindow() || !widget.inherits("TMainWindow"))
        return;
    QList<QPointer<QWidget>>& order = m_application.State().mainWindowZOrder;
    // Destroyed windows have become null pointers and are weeded out here. The window's own entry
    // goes too, so it appears once, with the latest change at the front.
    order.removeAll(nullptr);
    order.removeAll(&widget);
    order.prepend(&widget);
}
