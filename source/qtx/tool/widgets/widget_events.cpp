/*
 * Corrects and simulates the pointer state of widgets, and speeds up calls that repeat quickly.
 * WatchUnderMouse and CheckWatchedUnderMouse share a static list of guarded pointers, so a watched
 * widget may be destroyed at any time. The check corrects each widget and drops those that the
 * pointer has left.
 */
#include "qtx/tool/widgets/widget_events.h"

#include "qtx/application/application.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace {

constexpr int kQuickCallMs = 100;
/// Each of these numbers of quick calls in a row adds one repetition.
constexpr int kAccelerationSteps[] = {1, 5, 9, 13};

bool IsQuitting()
{
    const TApplication* application = TApplication::GetInstance();
    return application && application->IsIrreversiblyQuitting();
}

std::vector<QPointer<QWidget>>& WatchedWidgets()
{
    static std::vector<QPointer<QWidget>> widgets;
    return widgets;
}

} // namespace

void InvokeAccelerated(QObject* object, const char* method)
{
    // The timer and the counter are shared by all objects and methods, so quick calls for
    // different targets count as one row.
    static QElapsedTimer sincePreviousCall;
    static int quickCalls = 0;
    if (IsQuitting())
        return;

    // The method runs directly and may delete its object; the guarded pointer turns the remaining
    // repetitions into no-ops.
    const auto invoke = [target = QPointer(object), method] {
        if (target)
            QMetaObject::invokeMethod(target, method, Qt::DirectConnection);
    };
    invoke();
    const bool quick = sincePreviousCall.isValid() && sincePreviousCall.elapsed() < kQuickCallMs;
    // The second quick call makes the count 1 and invokes twice, the sixth makes it 5 and invokes
    // three times, and from the fourteenth on it is five times. One slow call starts again at 0.
    quickCalls = quick ? quickCalls + 1 : 0;
    for (const int step : kAccelerationSteps) {
        if (quickCalls >= step)
            invoke();
    }
    // Restarted after the invocations, so the time that the method itself takes isn't part of the
    // measured gap.
    sincePreviousCall.start();
}

void ClearStaleUnderMouse(QWidget* widget)
{
    if (!widget || IsQuitting() || !widget->underMouse())
        return;
    if (!widget->rect().contains(widget->mapFromGlobal(QCursor::pos()))) {
        widget->setAttribute(Qt::WA_UnderMouse, false);
        // Changing the attribute doesn't repaint, so the hover look would stay without this.
        widget->update();
    }
}

void WatchUnderMouse(QWidget* widget)
{
    auto& widgets = WatchedWidgets();
    if (widget && !IsQuitting() && std::find(widgets.begin(), widgets.end(), widget) == widgets.end())
        widgets.emplace_back(widget);
}

void CheckWatchedUnderMouse()
{
    std::erase_if(WatchedWidgets(), [](const QPointer<QWidget>& widget) {
        // Has to run before the test below, which relies on the corrected attribute. Destroyed
        // widgets are dropped as well.
        ClearStaleUnderMouse(widget);
        return !widget || !widget->underMouse();
    });
}

void PostMouseClickAtCursor(QWidget* widget, bool post)
{
    if (!widget || IsQuitting())
        return;
    // postEvent takes ownership of the event and sendEvent doesn't, hence the release in one
    // branch and the automatic deletion in the other.
    auto event = std::make_unique<QMouseEvent>(QEvent::MouseButtonRelease, widget->mapFromGlobal(QCursor::pos()),
                                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    if (post)
        QCoreApplication::postEvent(widget, event.release());
    else
        QCoreApplication::sendEvent(widget, event.get());
}

void PostMouseMoveAtCursor(QWidget* onlyWidget, Qt::KeyboardModifiers modifiers)
{
    if (IsQuitting())
        return;
    const QPoint cursor = QCursor::pos();
    QWidget* widget = QApplication::widgetAt(cursor);
    if (!widget || (onlyWidget && widget != onlyWidget))
        return;
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseMove, widget->mapFromGlobal(cursor), cursor,
                                                        Qt::NoButton, QGuiApplication::mouseButtons(), modifiers));
}

void SendHoverLeave(QWidget* widget)
{
    if (!widget || IsQuitting())
        return;
    widget->update();
    // The position (-1, -1) lies outside the widget, as fits a pointer that has left.
    QHoverEvent event(QEvent::HoverLeave, QPointF(-1, -1), QPointF(0, 0), QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(widget, &event);
}

bool IsQtFlushDebugging()
{
    // Read once, at the first call; later changes to the environment go unnoticed. A value that
    // isn't a number counts as 0.
    static const bool debugging = qEnvironmentVariableIntValue("QT_FLUSH_UPDATE") != 0 ||
                                  qEnvironmentVariableIntValue("QT_FLUSH_PAINT") != 0 ||
                                  qEnvironmentVariableIntValue("QT_FLUSH_PAINT_EVENT") != 0;
    return debugging;
}
