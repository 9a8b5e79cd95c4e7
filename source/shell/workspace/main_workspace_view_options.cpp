// The workspace's commands for the scrolling of the editors during playback, for keeping undone versions, and the
// developer's dump commands.

#include "shell/workspace/main_workspace.h"

#include "audio/values/wave_preferences.h"
#include "base/undo/version_repository.h"
#include "qtx/commands/action_registry.h"
#include "qtx/documents/doc_view.h"
#include "wave/document/wave_notification_center.h"

namespace {

/// The scroll mode of the audio files when an audio-file view with a document is active; null otherwise.
EScrollOnPlay* ScrollModeInUse()
{
    const TDocView* view = TWaveNotificationCenter::Instance().GetActiveView();
    if (view && view->GetDocument())
        return &gWavePreferences.scrollOnPlay;
    // TODO(montage): the montage's scroll mode when no audio-file view is active.
    return nullptr;
}

/// The keep-undone-versions flag of the kind of the last active editor; null without one.
bool* KeepUndoneFlagInUse()
{
    if (TWaveNotificationCenter::Instance().GetActiveView())
        return &gKeepUndoneRepositoryVersion;
    // TODO(montage): the montage history's flag when a montage view was active last.
    return nullptr;
}

} // namespace

void TMainWorkspace::UpdateScrollModeActions()
{
    if (TActionRegistry* registry = Registry())
        for (const char* key : {"ActImmobileView", "ActViewFollowsCursor", "ActScrollAudioAlways"})
            registry->UpdateAction(TActionKey(key));
}

void TMainWorkspace::_ActImmobileView()
{
    EScrollOnPlay* mode = ScrollModeInUse();
    if (UpdateState(mode != nullptr, mode && *mode == EScrollOnPlay::Static) || !mode)
        return;
    *mode = EScrollOnPlay::Static;
    UpdateScrollModeActions();
}

void TMainWorkspace::_ActViewFollowsCursor()
{
    EScrollOnPlay* mode = ScrollModeInUse();
    if (UpdateState(mode != nullptr, mode && *mode == EScrollOnPlay::FollowCursor) || !mode)
        return;
    *mode = *mode == EScrollOnPlay::FollowCursor ? EScrollOnPlay::Static : EScrollOnPlay::FollowCursor;
    UpdateScrollModeActions();
}

void TMainWorkspace::_ActKeepUndoneVersions()
{
    bool* flag = KeepUndoneFlagInUse();
    if (UpdateState(flag != nullptr, flag && *flag) || !flag)
        return;
    *flag = !*flag;
}

void TMainWorkspace::_ActDumpWaveInternals()
{
    UpdateState(true);
}

void TMainWorkspace::_ActDumpMontageTree()
{
    UpdateState(true);
}

void TMainWorkspace::_ActGenerateNextObjectIds()
{
    UpdateState(true);
}

void TMainWorkspace::_ActDumpActiveEnvelopeInfo()
{
    UpdateState(true);
}
