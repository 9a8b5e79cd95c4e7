// Closing the main workspace is how the program quits.

#include "shell/workspace/main_workspace.h"

#include "base/logging/log.h"
#include "qtx/project/project.h"

#include <QCloseEvent>

void TMainWorkspace::closeEvent(QCloseEvent* event)
{
    // TODO(audio_io): while playback runs, ignore the event, stop playback and post "_ActExitApp" again, so that the
    // close is tried once more after the playback has ended.
    SetClosingState(kClosing);
    qCInfo(LogCategoryQuitting) << "Attempt: TMainWorkspace::closeEvent";
    // TODO(acceptance): while an acceptance-test session runs, ask its scheduler whether the program may quit.
    TDocWorkspace::closeEvent(event);
    if (!event->isAccepted()) {
        SetClosingState(kOpen);
        return;
    }
    if (TProject* project = TProject::GetInstance())
        project->EndProject();
    SetClosingState(kClosed);
}
