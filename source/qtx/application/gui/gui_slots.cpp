/*
 * Implements the application's slots for messages, help, activation, clipboard and quitting. Many
 * slots with a leading underscore forward to a plain method of the same name, so the work can be
 * called directly or scheduled by name. Activation runs in steps: _ActivationChanged schedules
 * _ActivationChanged2, which compares the state with the last one and then delivers a clipboard
 * change that was held back. Free functions queue temporary messages to the application object.
 */
#include "qtx/application/gui/gui_parts.h"

#include "qtx/application/run_modes.h"
#include "qtx/commands/action_descriptor.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/tool/deferred/posted_call.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/tool/item_views/item_view_commands.h"
#include "qtx/tool/windows/anti_flicker.h"
#include "qtx/windows/help/assistant.h"
#include "qtx/windows/help/whats_this.h"
#include "qtx/windows/window_manager.h"

#include <QMenu>

namespace {

constexpr int kConfirmationTipMs = 600;
// The display time grows with the text: 80 characters stay for 1000 + 50 * 80 = 5000 ms.
constexpr int kWhatsThisBaseMs = 1000;
constexpr int kWhatsThisMsPerCharacter = 50;

// Separators do not count, and an entry with a submenu is judged by what that submenu holds, not
// by its own enabled flag. An empty menu has no usable entry.
bool SubMenuHasUsableEntry(const QMenu& menu)
{
    return std::ranges::any_of(menu.actions(), [](const QAction* action) {
        return !action->isSeparator() &&
               (action->menu() ? SubMenuHasUsableEntry(*action->menu()) : action->isEnabled());
    });
}

/// One direction of the rule; two contexts overlap when it holds either way round.
bool Reaches(int wider, int other)
{
    constexpr int detailBits = 0xFF;
    // The low eight bits are a detail within a kind. With 0x0203 as an illustration the kind is
    // 0x0200, so 0x0200 reaches 0x0203, but 0x0203 does not reach 0x0204 by kind.
    const int otherKind = other & ~detailBits;
    if (wider == other || wider == kContextAnywhere || wider == otherKind)
        return true;
    // Application and workspace also reach windows of any detail. The application context has to
    // match exactly here, without detail bits.
    return (wider == kContextApplication || wider == kContextWorkspace) &&
           (otherKind == kContextWindow || other == kContextApplication);
}

// The text is captured by value and the call is queued, so the caller's string may be gone when it
// runs. Having the application as context makes it run in that object's thread, and drops it if
// the object is deleted first. Without an application nothing happens.
void PostTempMessage(void (TGuiApplication::*slot)(const QString&, int), const QString& text, int durationMs)
{
    if (TGuiApplication* application = TGuiApplication::GetInstance())
        QMetaObject::invokeMethod(
            application, [=] { (application->*slot)(text, durationMs); }, Qt::QueuedConnection);
}

} // namespace

// Reaches() has a direction, so asking it both ways makes the result independent of the argument
// order.
bool TGuiApplication::ContextsOverlap(int a, int b)
{
    return Reaches(a, b) || Reaches(b, a);
}

void TGuiApplication::EmitCommandBarCustomization(const QString& keys, bool standard, bool custom)
{
    // Empty parts are skipped: "A||B" emits for A and for B, and an empty string emits nothing.
    for (const QString& key : keys.split(u'|', Qt::SkipEmptyParts))
        emit signalCommandBarCustomization(TActionKey(key), standard, custom);
}

void TGuiApplication::_ActionHovered(QAction*) {}

void TGuiApplication::_DisableUnusedSubMenus()
{
    // Works on the menu that sent the signal; called directly, there is no sender and nothing
    // changes.
    const auto* menu = qobject_cast<QMenu*>(sender());
    if (!menu)
        return;
    for (QAction* action : menu->actions()) {
        // Set in both directions, so a submenu becomes available again once it has a usable entry.
        // Entries without a submenu keep their state.
        if (action->menu())
            action->setEnabled(SubMenuHasUsableEntry(*action->menu()));
    }
}

void TGuiApplication::_ItemViewShortcut(int shortcut)
{
    ExecuteItemViewCommand(shortcut);
}

void TGuiApplication::_SetUpdatesEnabled(const TAsynchroProcedure& proc)
{
    SetWidgetUpdatesEnabled(qobject_cast<QWidget*>(proc.GetObject()), true, true);
}

void TGuiApplication::_InfoAboutPreferredAnswers(bool show)
{
    if (show)
        InfoAboutPreferredAnswers();
}

void TGuiApplication::_TempActivatedMessage()
{
    ShowTemporaryRichMessage(tr("Option is <b>activated</b>"), "check 16", kConfirmationTipMs);
}

void TGuiApplication::_TempDeactivatedMessage()
{
    ShowTemporaryRichMessage(tr("Option is <b>deactivated</b>"), "cancel 16", kConfirmationTipMs);
}

void TGuiApplication::_TempSuccessMessage()
{
    ShowTemporaryMessage(tr("Done"), "check 16", kConfirmationTipMs);
}

void TGuiApplication::_TempInfoMessage(const QString& in_mess, int timeDuration)
{
    ShowTemporaryMessage(in_mess, "info 16", timeDuration);
}

void TGuiApplication::_TempWarningMessage(const QString& in_mess, int timeDuration)
{
    ShowTemporaryMessage(in_mess, "warning 16", timeDuration);
}

void PostTempInfoMessage(const QString& text, int durationMs)
{
    PostTempMessage(&TGuiApplication::_TempInfoMessage, text, durationMs);
}

void PostTempWarningMessage(const QString& text, int durationMs)
{
    PostTempMessage(&TGuiApplication::_TempWarningMessage, text, durationMs);
}

void TGuiApplication::_WarnNotImplemented()
{
    PostTempInfoMessage("Not Implemented Yet");
}

// Works as a toggle: a second call leaves the mode again.
void TGuiApplication::_EnterWhatsThis()
{
    if (InWhatsThisMode())
        LeaveWhatsThisMode();
    else
        EnterWhatsThisMode();
}

void TGuiApplication::_ExitWhatsThis()
{
    LeaveWhatsThisMode();
}

void TGuiApplication::LinkActivated(const QString& url, QPointer<QWidget> associatedWidget, const QString& whatsThis)
{
    // Any other address is a help page and needs the assistant; without one the link does nothing.
    if (url != "_WhatsThis_") {
        if (m_gui->assistant)
            m_gui->assistant->ShowPage(url, associatedWidget);
        return;
    }

    // A living widget supplies its own text, even if that is empty; the passed text is used when
    // there is no widget or it has been deleted.
    const QString text = associatedWidget ? associatedWidget->whatsThis() : whatsThis;
    if (text.isEmpty())
        return;
    EnterPassiveWhatsThisMode();
    ShowWhatsThisText(QCursor::pos(), text, associatedWidget);
    // Starting a running QBasicTimer restarts it, so a second text gets its full time.
    // timerEvent() hides the text when the time is up.
    m_gui->whatsThisPopupTimer.start(kWhatsThisBaseMs + kWhatsThisMsPerCharacter * text.size(), Qt::CoarseTimer, this);
}

void TGuiApplication::_LinkActivated(const QString& url, QPointer<QWidget> associatedWidget, const QString& whatsThis)
{
    LinkActivated(url, associatedWidget, whatsThis);
}

void TGuiApplication::_NewVisibleThreadController(TTaskSessionId)
{
    // The panel is revealed when a main window exists, the option is on and there is a user
    // interface.
    if (!GetMainWindow() || !m_state.autoShowBackgroundTasks || !RunsWithUserInterface())
        return;
    if (TWindowManager* manager = GetWindowManager())
        manager->RevealToolPanel("BackgroundTaskWindow", false);
}

void TGuiApplication::_NoMoreVisibleThreadController()
{
    if (!m_state.autoShowBackgroundTasks || !RunsWithUserInterface() || IsClosingOrQuitting() ||
        m_state.layoutBuildingCount != 0)
        return;
    // TODO(qtx): RevealDockedToolPanel("BackgroundTaskWindow").
}

void TGuiApplication::_ActivateCurrentWorkspace()
{
    ActivateCurrentWorkspace();
}

void TGuiApplication::ActivateCurrentWorkspace()
{
    // Nothing to do when the main window is active already, and no window is brought forward while
    // the application closes.
    if (QWidget* window = GetMainWindow(); window && window != activeWindow() && !IsClosingOrQuitting())
        window->activateWindow();
}

void TGuiApplication::_ActivationChanged()
{
    ActivationChanged();
}

void TGuiApplication::ActivationChanged()
{
    // The toolkit has not settled the active window yet.
    TSingleShotTimer::CallLater(this, "_ActivationChanged2", kDelay0ms);
}

void TGuiApplication::_ActivationChanged2()
{
    ActivationChanged2();
}

void TGuiApplication::ActivationChanged2()
{
    const bool active = activeWindow() != nullptr;
    // Stores the new state and compares the old one. Moving between two windows of the application
    // leaves it true, so nothing is announced; it changes when the last active window is lost or
    // the first one gained.
    if (std::exchange(m_gui->lastActivationState, active) == active)
        return;
    ApplicationActivationChanged(active);
    if (active && m_gui->clipboardPending)
        _SystemClipboardUpdated_HL();
}

void TGuiApplication::_SystemClipboardUpdated_HL()
{
    if (IsIrreversiblyQuitting())
        return;
    // Without an active window the change is just remembered. Three changes in the background thus
    // give a single ClipboardChanged() on the next activation.
    m_gui->clipboardPending = !activeWindow();
    if (!m_gui->clipboardPending)
        ClipboardChanged();
}

void TGuiApplication::_LastWindowClosed()
{
    // TODO(qtx): do nothing while one of the TAppMainWindow's two counters blocks its closing.
    if (QWidget* window = GetMainWindow(); window && IsReady() && m_state.closingWindowCount == 0) {
        // Without this attribute close() would merely hide the window; with it, an accepted close
        // also deletes it.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->close();
    }
}

void TGuiApplication::_Quit()
{
    QuitApplication();
}

void TGuiApplication::QuitApplication()
{
    // With a user interface the main window takes over the exit, and nothing is closed here.
    if (RunsWithUserInterface()) {
        TSingleShotTimer::CallLater(GetMainWindow(), "_ActExitApp");
        return;
    }
    // Marked before the documents close, so that activation and clipboard events arriving
    // meanwhile are ignored.
    SetIrreversiblyQuitting();
    if (TDocManager* manager = GetDocManager())
        manager->closeAll(nullptr, nullptr);
    quit();
}
