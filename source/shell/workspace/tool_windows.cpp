#include "shell/workspace/tool_windows.h"

#include "documents/history_tool_window.h"
#include "documents/markers_control.h"
#include "qtx/application/gui_application.h"
#include "qtx/application/log/log_panel.h"
#include "qtx/docking/content.h"
#include "qtx/docking/dock_site.h"
#include "qtx/docking/dock_space.h"
#include "qtx/project/project.h"
#include "qtx/project/project_view.h"
#include "qtx/tool/background_tasks/background_task_window.h"
#include "qtx/windows/edit_area.h"
#include "qtx/windows/main_window.h"
#include "shell/filebrowser/file_browser_control.h"
#include "wave/panels/metadata_control.h"
#include "wave/panels/sample_attributes_control.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace {

const QByteArray kCommon = "Common";
const QByteArray kMeter = "Meter";
const QByteArray kWave = "Wave";
const QByteArray kMontage = "AudioMontage";
const QByteArray kBatch = "Batch";
const QByteArray kFile = "File";

TMainWindow* MainWorkspaceWindow()
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    return application ? qobject_cast<TMainWindow*>(application->GetMainWindow()) : nullptr;
}

QVector<TToolWindowRow> MakeRows()
{
    // The makers come with the window classes of their areas:
    // TODO(processing): "MasterSectionWindow" makes sure the master section exists first, and the application's
    // signalMasterSectionCreated follows the new window.
    // TODO(meters): the time-code window, the meters and the scopes.
    // TODO(batch): the watch folders and the plug-ins of the batch processor.
    // TODO(montage): the clip list, CD tracks, montage files, clip groups, navigator, wave matching, video, notes and
    // the inspector.
    return {
        {"MasterSectionWindow", {kCommon}, {}},
        {"ProjectWindow", {kCommon}, [] { return new TProjectView(nullptr, TProject::GetInstance()); }},
        {"LogWindow", {kCommon}, [] { return new TLogPanel; }},
        {"BackgroundTaskWindow", {kCommon}, [] { return new TBackgroundTaskWindow; }},
        {"FileBrowserWindow", {kCommon}, [] { return new TFileBrowserControl(nullptr, MainWorkspaceWindow()); }},
        {"TimeCodeWindow", {kMeter, kCommon}, {}},
        {"LevelMeterWindow", {kMeter, kCommon}, {}},
        {"BitMeterWindow", {kMeter, kCommon}, {}},
        {"LoudnessMeterWindow", {kMeter, kCommon}, {}},
        {"SpectrometerWindow", {kMeter, kCommon}, {}},
        {"SpectroscopeWindow", {kMeter, kCommon}, {}},
        {"LiveSpectrogram", {kMeter, kCommon}, {}},
        {"PhasescopeWindow", {kMeter, kCommon}, {}},
        {"OscilloscopeWindow", {kMeter, kCommon}, {}},
        {"WavescopeWindow", {kMeter, kCommon}, {}},
        {"WatchFoldersWindow", {kWave, kMontage, kBatch}, {}},
        {"PluginsWindow", {kBatch}, {}},
        {"MetaDataWindow", {kWave, kMontage, kBatch}, [] { return new TMetaDataControl(nullptr, true); }},
        {"MarkersWindow", {kWave, kMontage}, [] { return new TMarkersControl; }},
        {"SampleAttributesWindow", {kWave}, [] { return new TSampleAttributesControl; }},
        {"ClipListWindow", {kMontage}, {}},
        {"CdTracksWindow", {kMontage}, {}},
        {"MontageFilesWindow", {kMontage}, {}},
        {"MontageGroupWindow", {kMontage}, {}},
        {"NavigatorWindow", {kMontage}, {}},
        {"XFadeWindow", {kMontage}, {}},
        {"HistoryWindow", {kWave, kMontage}, [] { return new THistoryToolWindow; }},
        {"MontageVideoWindow", {kMontage}, {}},
        {"NotesWindow", {kMontage}, {}},
        {"InspectorWindow", {kMontage}, {}},
    };
}

// The tab priorities of the tag sets of the main workspace's tool windows: higher goes further to the front.
struct TTabPriority {
    QSet<QByteArray> tags;
    int priority;
};

const TTabPriority kTabPriorities[] = {
    {{kCommon, kMeter}, 900}, {{kWave, kMontage, kBatch}, 800},
    {{kWave, kMontage}, 700}, {{kWave}, 100},
    {{kMontage}, 90},         {{kBatch}, 80},
};

// The tool windows that live, by name. A window that was destroyed is made again on the next request.
QHash<QByteArray, QPointer<QWidget>>& LivePanels()
{
    static QHash<QByteArray, QPointer<QWidget>> panels;
    return panels;
}

TAbstractDockable* LivePanel(const QByteArray& name)
{
    const QPointer<QWidget> widget = LivePanels().value(name);
    return widget ? dynamic_cast<TAbstractDockable*>(widget.data()) : nullptr;
}

} // namespace

const QVector<TToolWindowRow>& ToolWindowRows()
{
    static const QVector<TToolWindowRow> rows = MakeRows();
    return rows;
}

const TToolWindowRow* FindToolWindowRow(const QByteArray& name)
{
    for (const TToolWindowRow& row : ToolWindowRows())
        if (name == row.name)
            return &row;
    return nullptr;
}

void RegisterMainWorkspaceToolWindows()
{
    for (const TToolWindowRow& row : ToolWindowRows()) {
        TContentEntry entry;
        entry.id.tags = row.tags;
        entry.id.key = row.name;
        ContentRegistry().insert(row.name, entry);
    }
    for (const TTabPriority& row : kTabPriorities)
        TabOrderTable().insert(TagSetText(row.tags), row.priority);
}

TAbstractDockable* TTabPanelFactory::FindLivePanel(const QByteArray& name)
{
    return LivePanel(name);
}

bool TTabPanelFactory::CanProvide(const QByteArray& name)
{
    if (LivePanel(name))
        return true;
    const TToolWindowRow* row = FindToolWindowRow(name);
    return row && row->make;
}

TAbstractDockable* TTabPanelFactory::CreateTabPanel(const TContentEntry& entry, bool* deferred)
{
    if (deferred)
        *deferred = false;
    if (entry.id.tags.contains(kFile)) {
        // A document is never made here: its tab comes back only while the document is open, and a restored layout
        // drops the place of one that is not.
        TEditArea* editArea = TEditArea::GetEditArea();
        TDockSite* site = editArea ? editArea->GetDockSite() : nullptr;
        return site ? site->DockSpace()->FindTabPanel(entry.id.key) : nullptr;
    }
    if (TAbstractDockable* live = LivePanel(entry.id.key))
        return live;
    const TToolWindowRow* row = FindToolWindowRow(entry.id.key);
    if (!row || !row->make)
        return nullptr;
    TAbstractDockable* made = row->make();
    if (made && made->Widget())
        LivePanels().insert(entry.id.key, made->Widget());
    return made;
}
