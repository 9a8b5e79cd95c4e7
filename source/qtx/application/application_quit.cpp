/*
 * Decides whether the program may quit and takes it past the point of no return. CanQuit refuses
 * while a document is being processed or a background task runs. SetIrreversiblyQuitting announces
 * the end in three signals and sets irreversiblyQuitting after the first; before the other two it
 * installs an event filter that swallows input and painting. Other code asks for the state through
 * IsIrreversiblyQuitting and IsTracingEvents.
 */
#include "qtx/application/application_state.h"

#include "base/logging/log.h"
#include "base/logging/log_rules.h"
#include "base/logging/log_scope.h"
#include "base/logging/log_settings.h"
#include "base/threads/event_pumping.h"
#include "qtx/application/gui_application.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/document.h"
#include "qtx/tool/background_tasks/thread_controller_model.h"

#include <QFile>

namespace {

/// Keeps input and painting away from windows whose documents are being taken apart.
class TExitFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* object, QEvent* event) override
    {
        // Timer and MetaCall events are just logged: neither is in kSwallowed, so this filter lets
        // timers and queued calls through.
        if (event->type() == QEvent::Timer)
            qCInfo(LogCategoryQuitting) << "Timer after quitting" << object << object->objectName();
        else if (event->type() == QEvent::MetaCall)
            qCInfo(LogCategoryQuitting) << "Exit Metacall:" << object;
        // Returning true ends the delivery, so the object neither reacts nor repaints.
        return std::ranges::count(kSwallowed, event->type()) > 0;
    }

private:
    static constexpr QEvent::Type kSwallowed[] = {QEvent::MouseButtonPress,
                                                  QEvent::MouseButtonRelease,
                                                  QEvent::MouseButtonDblClick,
                                                  QEvent::MouseMove,
                                                  QEvent::KeyPress,
                                                  QEvent::KeyRelease,
                                                  QEvent::FocusIn,
                                                  QEvent::FocusOut,
                                                  QEvent::Enter,
                                                  QEvent::Leave,
                                                  QEvent::Paint,
                                                  QEvent::Move,
                                                  QEvent::Resize,
                                                  QEvent::FocusAboutToChange,
                                                  QEvent::Wheel,
                                                  QEvent::ShortcutOverride,
                                                  QEvent::LayoutRequest,
                                                  QEvent::UpdateRequest,
                                                  QEvent::UpdateLater,
                                                  QEvent::EnabledChange,
                                                  QEvent::ActivationChange,
                                                  QEvent::ToolTip,
                                                  QEvent::Shortcut,
                                                  QEvent::HoverEnter,
                                                  QEvent::HoverLeave,
                                                  QEvent::HoverMove,
                                                  QEvent::NonClientAreaMouseMove,
                                                  QEvent::NonClientAreaMouseButtonPress,
                                                  QEvent::NonClientAreaMouseButtonRelease,
                                                  QEvent::NonClientAreaMouseButtonDblClick,
                                                  QEvent::ToolTipChange,
                                                  QEvent::TouchBegin,
                                                  QEvent::TouchUpdate,
                                                  QEvent::TouchEnd};
};

QString DescribeRunningTasks(const QStringList& names)
{
    // A single name follows the sentence on the same line, as in "currently running: Export";
    // several names get a line each.
    if (names.size() == 1) {
        return QFile::tr("A background process is currently running:") + u' ' + names.first() + "\n\n" +
               QFile::tr("It is not possible to quit until this task is finished.");
    }
    return QFile::tr("Some background processes are currently running:") + u'\n' + names.join(u'\n') + "\n\n" +
           QFile::tr("It is not possible to quit until these tasks are finished.");
}

} // namespace

bool TApplication::CanQuit(bool interactive)
{
    // Documents are asked first, so a busy one refuses the quit before task names are gathered.
    // Without a GUI application or a document manager this check is passed over.
    if (auto* application = TGuiApplication::GetInstance())
        if (TDocManager* manager = application->GetDocManager();
            manager && manager->IsAnyDocumentBeingProcessed(nullptr, interactive, TDocument::kOperationClose))
            return false;
    QStringList taskNames;
    if (TThreadControllerModel* registry = GetThreadControllerRegistry())
        registry->CollectTaskNames(&taskNames);
    if (taskNames.isEmpty())
        return true;

    qCInfo(LogCategoryFlow) << DescribeRunningTasks(taskNames);
    // The names are escaped so that a character such as < in one of them is not read as markup.
    if (interactive)
        ShowErrorMessage(DescribeRunningTasks(taskNames).toHtmlEscaped());
    return false;
}

void TApplication::SetIrreversiblyQuitting()
{
    // A second call, even from a slot of the signals below, returns at once. irreversiblyQuitting
    // could not serve for this, as it is still false during signalAboutToQuit_0.
    if (std::exchange(m_app->announcingQuit, true))
        return;

    const TLogScope scope(LogCategoryQuitting(), "SetIrreversiblyQuitting");
    // Slots called directly by this signal still see IsIrreversiblyQuitting() return false; those
    // of the two later signals see true.
    emit signalAboutToQuit_0();
    m_app->irreversiblyQuitting = true;

    // Event tracing, and the extra log rule of diagExtreme, come on only if the quitting category
    // logs at info level.
    if (LogCategoryQuitting().isInfoEnabled()) {
        m_app->tracingEvents = true;
        if (LoggingSettings().diagExtreme)
            ApplyLogRules(CurrentLogRuleMap(), ">*=true", LoggingSettings().logging);
    }
    // The filter goes in before the last two signals, so it already works on events that are
    // processed while their slots run. The application object is its parent and deletes it.
    installEventFilter(new TExitFilter(this));
    emit signalAboutToQuit_1();
    emit signalAboutToQuit_2();
}

bool TApplication::IsIrreversiblyQuitting() const
{
    return m_app->irreversiblyQuitting;
}

bool TApplication::IsTracingEvents() const
{
    return m_app->tracingEvents;
}

void TApplication::_QtAboutToQuit()
{
    // The flag leaves user input in the queue while other pending events are handled.
    ProcessApplicationEvents("static void TApplication::_QtAboutToQuit()", 10, QEventLoop::ExcludeUserInputEvents);
}
