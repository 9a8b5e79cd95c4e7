// The workspace's global play and stop commands: they act on the playback document from anywhere in the workspace.

#include "shell/workspace/main_workspace.h"

#include "audio_io/connections/audio_device_mediator.h"
#include "audio_io/playback/playback_control.h"
#include "documents/audio_object.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"

#include <QApplication>
#include <QDockWidget>
#include <QMetaMethod>
#include <QTimer>

namespace {

bool PlaybackRuns()
{
    // A null mediator counts as no playback.
    const TAudioDeviceMediator* mediator = TAudioDeviceMediator::Existing();
    return mediator && mediator->isPlaying();
}

TAudioObject* ActiveViewDocument()
{
    // TODO(montage): the document of the active montage view.
    return TWaveNotificationCenter::Instance().GetActiveWave();
}

/// The registry also calls a plain slot to refresh its command; these commands only act when they are run.
bool IsRefresh(TActionRegistry* registry)
{
    if (!registry || !registry->GetActionToUpdate())
        return false;
    // The refresh is marked as answered without a SetState call, so the action's enabled state is
    // left as it is.
    registry->answered = true;
    return true;
}

} // namespace

// The active wave wins; without one, the last active wave document is used, so playback also works
// from other windows. The result can be null.
TAudioObject* TMainWorkspace::GetPlaybackAudioObject()
{
    if (TAudioObject* document = ActiveViewDocument())
        return document;
    // TODO(montage): the active montage view's document, then the last active montage view's.
    return qobject_cast<TAudioObject*>(GetLastActiveDocumentOfKind("Wave"));
}

// The nearest widget from the focus upwards that has a _Play slot decides, and the search does not
// go on past it if it declines.
bool TMainWorkspace::DelegatePlayToFocusedWidget(const QString& context, int options)
{
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        const QMetaObject* meta = widget->metaObject();
        const int index = meta->indexOfSlot("_Play(QString)");
        if (index >= 0) {
            QString answer;
            // Nonzero options need a _Play overload that also takes an int. A widget without one
            // makes the call fail, and the workspace then plays by itself.
            const bool called =
                options != 0
                    ? QMetaObject::invokeMethod(widget, "_Play", Qt::DirectConnection, Q_RETURN_ARG(QString, answer),
                                                Q_ARG(QString, context), Q_ARG(int, options))
                    : QMetaObject::invokeMethod(widget, "_Play", Qt::DirectConnection, Q_RETURN_ARG(QString, answer),
                                                Q_ARG(QString, context));
            if (!called)
                return false;
            // The answer is kept even when empty, and _ActGlobalPlay hands it to the next _Play
            // call. A nonempty answer means that the widget took the command.
            m_playContext = answer;
            return !answer.isEmpty();
        }
        // This test follows the slot lookup, so a window or dock widget can still offer _Play
        // itself, but its parents are not asked.
        if (widget->isWindow() || qobject_cast<QDockWidget*>(widget))
            return false;
    }
    return false;
}

void TMainWorkspace::_ActStartPlayback()
{
    if (IsRefresh(Registry()))
        return;
    // The zero timer starts playback from the event loop, after this slot has returned.
    QTimer::singleShot(0, this, [this] { _ActGlobalPlayStart(); });
}

void TMainWorkspace::_ActTogglePlayback()
{
    if (IsRefresh(Registry()))
        return;
    QTimer::singleShot(0, this, [this] { _ActGlobalPlay(0); });
}

void TMainWorkspace::_ActStopPlayback()
{
    if (IsRefresh(Registry()))
        return;
    QTimer::singleShot(0, this, [this] { _ActGlobalPlayStop(); });
}

void TMainWorkspace::_ActGlobalPlayStart()
{
    // The empty context starts afresh, whereas _ActGlobalPlay passes on the last answer.
    if (DelegatePlayToFocusedWidget(QString(), 0))
        return;
    if (TAudioObject* document = GetPlaybackAudioObject())
        GlobalStartPlayback(document, nullptr, 0);
}

void TMainWorkspace::_ActGlobalPlay(int playRangeOptions)
{
    if (DelegatePlayToFocusedWidget(m_playContext, playRangeOptions))
        return;
    // Options of 0 make this a toggle that stops a running playback. Other options start their
    // range even while something plays.
    if (playRangeOptions == 0 && PlaybackRuns()) {
        StopPlayback();
        return;
    }
    if (TAudioObject* document = GetPlaybackAudioObject())
        GlobalStartPlayback(document, nullptr, playRangeOptions);
}

void TMainWorkspace::_ActGlobalPlayStop()
{
    GlobalPlayStop(ActiveViewDocument());
}

void TMainWorkspace::_ActStop(const TActionRegistry* registry)
{
    if (registry) {
        const_cast<TActionRegistry*>(registry)->answered = true;
        if (TAction* action = registry->GetActionToUpdate()) {
            action->SetState(nullptr, nullptr, PlaybackRuns());
            return;
        }
    }
    // Playback may have ended since the last refresh, so the state is tested again.
    if (PlaybackRuns())
        GlobalPlayStop(GetPlaybackAudioObject());
}
