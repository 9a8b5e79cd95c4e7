// The function objects with which the numeric-pad shortcuts select file tabs, file groups and ribbon tabs by position.

#include "shell/workspace/main_workspace.h"

#include "audio/values/view_snapshots.h"
#include "qtx/backstage/backstage_view.h"
#include "qtx/docking/file_tab_group.h"
#include "qtx/windows/edit_area.h"
#include "shell/ribbon/ribbon_control.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"
#include "wave/editor/wave_view.h"

#include <QPointer>
#include <QTabBar>

namespace {

/// 0 below 0, the position below the count, else the last index (-1 when there is none).
int ClampPosition(int position, int count)
{
    if (position < 0)
        return 0;
    // With 3 tabs, position 1 stays 1 and position 7 becomes 2; with none, position 0 gives -1.
    return position < count ? position : count - 1;
}

// A backstage that is not floating is closed or shown through its own methods. A floating one that
// is a top-level window is hidden or brought to the front, and a floating one inside another
// widget is shown even if it is visible already.
void ToggleBackstage(TMainWorkspace* window)
{
    auto* view = qobject_cast<TBackstageView*>(window->GetBackstageView());
    if (!view)
        return;
    if (view->Placement() != TBackstageView::kFloating) {
        if (view->isVisible())
            view->Close();
        else
            view->_show();
    } else if (view->isWindow()) {
        if (view->isVisible()) {
            view->hide();
        } else {
            view->show();
            // Leaves a minimized or maximized state that show() would keep; the next two calls put
            // the window on top and give it the keyboard.
            view->showNormal();
            view->raise();
            view->activateWindow();
        }
    } else {
        view->_show();
    }
}

} // namespace

// Captures nothing and looks up the active tab group at each call, so the function follows the
// user from group to group and may outlive this window.
std::function<void(int)> TMainWorkspace::GetActivateFileTabFunctor()
{
    return [](int position) {
        TEditArea* area = TEditArea::GetEditArea();
        TFileTabGroup* group = area ? area->GetActiveTabGroup() : nullptr;
        if (!group)
            return;
        const int index = ClampPosition(position, group->TabCount());
        if (index >= 0)
            group->SetCurrentTab(index);
    };
}

std::function<void(int)> TMainWorkspace::GetActivateFileGroupFunctor()
{
    return [](int position) {
        TEditArea* area = TEditArea::GetEditArea();
        QTabBar* bar = area ? area->FileGroupTabBar() : nullptr;
        // An empty bar yields -1, which QTabBar ignores as an invalid index.
        if (bar)
            bar->setCurrentIndex(ClampPosition(position, bar->count()));
    };
}

std::function<void(int)> TMainWorkspace::GetActivateRibbonTabFunctor()
{
    // The function may be kept longer than the window; the QPointer turns null when the window is
    // destroyed, and the call then does nothing.
    QPointer<TMainWorkspace> window(this);
    return [window](int position) {
        if (!window)
            return;
        if (position == 0) {
            ToggleBackstage(window);
            return;
        }
        // Position 0 was used for the backstage, so 1 to 10 map to tabs 0 to 9; any other value,
        // such as 11 or -1, selects tab 0.
        const int tab = position >= 1 && position <= 10 ? position - 1 : 0;
        if (TRibbonControl* ribbon = TRibbonControl::Instance())
            ribbon->ActivateTabGroup(tab, true);
    };
}

std::function<void(int)> TMainWorkspace::GetRecallViewPresetFunctor()
{
    return [](int slot) {
        // TODO(montage): the current montage view takes precedence, once montage views take snapshots.
        if (auto* view = qobject_cast<TWaveView*>(TWaveNotificationCenter::Instance().GetActiveView()))
            RecallWaveSnapshot(slot, *view);
    };
}

// The window is captured only as a sign of life: once it is gone, nothing is recorded.
std::function<void(int)> TMainWorkspace::GetRecordViewPresetFunctor()
{
    QPointer<TMainWorkspace> window(this);
    return [window](int slot) {
        // TODO(montage): the current montage view takes precedence, once montage views take snapshots.
        auto* view = qobject_cast<TWaveView*>(TWaveNotificationCenter::Instance().GetActiveView());
        TWave* wave = view ? view->GetWave() : nullptr;
        if (!window || !wave)
            return;
        RecordWaveSnapshot(slot, *wave, nullptr);
        // Attaching the buttons comes after the recording, and a missing ribbon does not prevent
        // the snapshot from being recorded.
        if (TRibbonControl* ribbon = TRibbonControl::Instance())
            AttachSnapshotButtons(wave, ribbon->WaveSnapshotButtons());
    };
}
