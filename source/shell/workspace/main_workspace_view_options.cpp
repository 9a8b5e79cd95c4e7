// The workspace's command for keeping undone versions, and the developer's dump commands.

#include "shell/workspace/main_workspace.h"

#include "base/undo/version_repository.h"
#include "wave/document/wave_notification_center.h"

namespace {

/// The keep-undone-versions flag of the kind of the last active editor; null without one.
bool* KeepUndoneFlagInUse()
{
    if (TWaveNotificationCenter::Instance().GetActiveView())
        return &gKeepUndoneRepositoryVersion;
    // TODO(montage): the montage history's flag when a montage view was active last.
    return nullptr;
}

} // namespace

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
