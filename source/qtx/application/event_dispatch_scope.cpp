/*
 * Counts how deeply event handling is nested and, at the outermost level, records which mouse
 * button or key event is in progress.
 */
#include "qtx/application/event_dispatch_scope.h"

#include "base/logging/log.h"
#include "base/threads/main_thread.h"
#include "qtx/application/gui_application.h"

namespace {

bool IsInputEvent(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::KeyPress ||
           type == QEvent::KeyRelease;
}

} // namespace

TEventDispatchScope::TEventDispatchScope(TGuiApplication& application, QObject* receiver, QEvent* event, bool logging)
    : m_application(IsMainThread() ? &application : nullptr), m_type(event->type()), m_logging(logging)
{
    if (!m_application)
        return;

    TInputRecord& input = application.Input();
    // Tested before the increment, so only the outermost event counts: a key press sent from
    // within a mouse press leaves the mouse press as the current one.
    if (input.eventDepth++ <= 0 && IsInputEvent(m_type))
        input.currentInputEventType = m_type;
    if (m_logging) {
        m_receiver = receiver;
        qCInfo(LogCategoryEvents) << "in:" << input.eventDepth << receiver << event;
    }
}

TEventDispatchScope::~TEventDispatchScope()
{
    if (!m_application)
        return;

    TInputRecord& input = m_application->Input();
    if (m_logging)
        qCInfo(LogCategoryEvents) << "out:" << input.eventDepth << m_receiver.data() << m_type;
    if (--input.eventDepth == 0) {
        // An outermost event of another type, such as a paint, leaves the last input type as it
        // was.
        if (IsInputEvent(m_type))
            input.lastInputEventType = m_type;
        input.currentInputEventType = QEvent::None;
    }
}
