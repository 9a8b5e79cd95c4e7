/*
 * Supplies the application's own answers where the framework asks for a decision: whether command
 * contexts collide, which menu entries, icons and windows to use, whether a view request or a quit
 * is accepted, and where settings live. Several methods handle their special case first and pass
 * the rest to TGuiApplication, so the order of the tests decides who answers. The sequencer slots
 * and the document clean-up share m_sequencerFileId, where a null id means that no sequencer file
 * is tracked. The context rule is built from a one-way test that is tried in both directions.
 */
#include "app/sonarix_application.h"
#include "audio_io/playback/playback_control.h"

#include "audio/values/wave_preferences.h"
#include "audio/variables/variable_menus.h"
#include "base/logging/log.h"
#include "base/logging/log_settings.h"
#include "documents/audio_clipboard.h"
#include "documents/audio_object.h"
#include "qtx/application/log/product_log_categories.h"
#include "qtx/application/log/system_info.h"
#include "qtx/application/settings/app_settings.h"
#include "qtx/commands/action_descriptor.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/documents/companion_file.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_types.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/document.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/windows/app_main_window.h"
#include "shell/backstage/recent_files_dialog.h"
#include "shell/workspace/main_workspace.h"
#include "wave/document/wave.h"
#include "wave/edit/fades.h"

#include <QDockWidget>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QSettings>

namespace {

// Both ends belong to the range, so 0x4FF is still inside 0x400 to 0x4FF and 0x500 is not.
bool InRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

bool IsApplicationOrWorkspace(int context)
{
    return context == kContextApplication || context == kContextWorkspace;
}

/// One direction of the overlap rule; the rule holds when it holds either way.
bool OverlapsOneWay(int a, int b)
{
    // A context from this block collides with the application and workspace contexts, whichever of
    // them is b.
    if (InRange(a, 0x400, 0x4FF) && IsApplicationOrWorkspace(b))
        return true;
    // Only one order is tested here, because the caller repeats the call with the arguments
    // swapped.
    if (a == kContextApplication && b == kContextWorkspace)
        return true;
    // A code whose low byte is zero stands for its whole block of 256. With a = 0x10200 and b =
    // 0x10234, both reduce to 0x10200 once the low byte is masked, so they overlap. Two members
    // such as 0x10234 and 0x10235 do not overlap here, since neither has a zero low byte.
    if ((a & 0xFF) == 0 && (a & ~0xFF) == (b & ~0xFF))
        return true;
    // This code also reaches over the two blocks below its own, which the mask test above cannot
    // express: 0x10150 overlaps 0x10300 although their upper parts differ.
    if (a == 0x10300 && InRange(b, 0x10100, 0x102FF))
        return true;
    // The gap from 0x10500 to 0x105FF is deliberate in the ranges: 0x10500 itself is already
    // settled in ContextsOverlap, while 0x10501 gets no overlap from this line.
    return IsApplicationOrWorkspace(a) && (InRange(b, 0x10000, 0x104FF) || InRange(b, 0x10600, 0x108FF));
}

// clang-format off
const std::pair<const char*, const char*> kToolWindowKeywords[] = {
    {"cw1", "ActControlWindow1"}, {"cw2", "ActControlWindow2"}, {"cw3", "ActControlWindow3"},
    {"cw4", "ActControlWindow4"}, {"levelmeter", "ActAudioLevelMeter"}, {"loudmeter", "ActAudioLoudnessMeter"},
    {"phasescope", "ActAudioPhasescope"}, {"spectroscope", "ActAudioSpectroscope"},
    {"liveSpectrogram", "ActLiveSpectrogram"}, {"spectrometer", "ActAudioSpectrometer"},
    {"bitmeter", "ActAudioBitMeter"}, {"oscilloscope", "ActAudioOscilloscope"}, {"wavescope", "ActAudioWavescope"},
    {"timecode", "ActShowTimeCodeWindow"}, {"project", "ActShowProject"}, {"master", "ActShowMasterSection"},
    {"filebrowser", "ActShowFileBrowser"}, {"tasks", "ActShowBackgroundTasks"}, {"log", "ActShowLog"},
    {"sampleattr", "ActShowSampleAttributes"}, {"markers", "ActShowMarkerControl"}, {"metadata", "ActShowMetaData"},
    {"inspector", "ActShowInspector"}, {"cd", "ActShowCdTracks"}, {"clips", "ActShowClipList"},
    {"monfiles", "ActShowMontageFiles"}, {"monvideo", "ActShowMontageVideo"}, {"history", "ActShowHistory"},
    {"monnav", "ActShowNavigator"}, {"monmatch", "ActShowMontageWaveMatchingControl"},
    {"mongroups", "ActShowGroups"}, {"monnotes", "ActShowNotes"}, {"watch", "ActShowWatchFolders"},
};

// The position in this array is the sort index that FindDockWindowSortIndex returns, from 0 for
// LevelMeterWindow to 12 for LogWindow. Moving or inserting a name shifts the index of those
// behind it.
const char* const kDockWindowOrder[] = {
    "LevelMeterWindow", "LoudnessMeterWindow", "PhasescopeWindow", "SpectroscopeWindow", "SpectrometerWindow",
    "LiveSpectrogram", "BitMeterWindow", "OscilloscopeWindow", "WavescopeWindow", "MasterSectionWindow",
    "BackgroundTaskWindow", "TimeCodeWindow", "LogWindow",
};
// clang-format on

} // namespace

// Gives the same answer for (a, b) and (b, a). Equal codes, kContextAnywhere and 0x10500 overlap
// whatever the other side is, so they are settled before the range rules.
bool TSonarixApplication::ContextsOverlap(int a, int b)
{
    if (a == b || a == kContextAnywhere || b == kContextAnywhere || a == 0x10500 || b == 0x10500)
        return true;
    // Both directions are needed: 0x10234 against 0x10200 fails the block test as given, because
    // its low byte is 0x34, and passes once swapped.
    return OverlapsOneWay(a, b) || OverlapsOneWay(b, a);
}

TFileNameList TSonarixApplication::ChooseFiles(QWidget* parent, bool favourites, const QByteArray& kindName,
                                               int checkMode)
{
    TFileNameList files;
    for (const TFileName& file : TRecentFilesDialog::Choose(parent, favourites ? 1 : 0, kindName, checkMode))
        files.Append(file);
    return files;
}

// Refuses an entry only when both conditions hold: one of the two layout commands, placed under
// the workspace layout sub-menu. The same commands elsewhere, and other commands in that sub-menu,
// are accepted.
bool TSonarixApplication::AcceptMenuSeedEntry(const QByteArray& key, const QByteArray& menuPath)
{
    const bool layoutCommand = key == "ActViewSaveAsDefaultLayout" || key == "ActViewRestoreDefaultLayout";
    return !(layoutCommand && menuPath.startsWith("MenuBarMain/MenuWorkspace/SubMenuWorkspaceLayout"));
}

// Works on its own copy of the hash and returns it. A keyword that is already present keeps its
// command, so the table only fills gaps and cannot override the caller's entries.
QHash<QString, QByteArray> TSonarixApplication::AdjustHash(QHash<QString, QByteArray> keywords)
{
    for (const auto& [name, command] : kToolWindowKeywords)
        if (!keywords.contains(name))
            keywords.insert(name, command);
    return keywords;
}

void TSonarixApplication::LineEditEdited(QWidget* edit, TLineEditMenuGerm* germ, int parts,
                                         const std::shared_ptr<TAbstractContextData>& context)
{
    AddVariableMenuSections(edit, germ, parts, context);
}

QIcon TSonarixApplication::GetMainWindowIcon()
{
    return GetNamedIcon("Sonarix");
}

QString TSonarixApplication::ResolveIconName(const QString& name)
{
    return name == "$ApplicationIcon$" ? QString("Sonarix") : name;
}

// Names that begin with "@fade_" are drawn on demand from the width alone; the height of the
// requested size is not used for them.
QPixmap TSonarixApplication::MakeMissingPixmap(const QString& name, const QSize& size)
{
    if (name.startsWith("@fade_"))
        return PaintFadeShapeIcon(name, size.width());
    return TGuiApplication::MakeMissingPixmap(name, size);
}

// An unknown name is logged and gets 0, the same index as LevelMeterWindow, so a new dock window
// needs an entry in kDockWindowOrder to get a place of its own.
int TSonarixApplication::FindDockWindowSortIndex(const QByteArray& windowName)
{
    for (int i = 0; i < int(std::size(kDockWindowOrder)); ++i)
        if (windowName == kDockWindowOrder[i])
            return i;
    LOG_NO_GO_ZONE_ONCE() << "FindDockWindowSortIndex" << windowName;
    return 0;
}

QWidget* TSonarixApplication::FindWindowByName(const QByteArray& name)
{
    return name == "AppMainWindow" ? GetMainWindow() : TGuiApplication::FindWindowByName(name);
}

// Climbs from the focus widget to the nearest enclosing window. Sub-windows of the MDI area and
// docked panels are tested by type, because isWindow() is false while they are embedded, and the
// climb would otherwise run on to the main window. Without a focus widget the loop does not start
// and the active window is the answer.
QWidget* TSonarixApplication::GetFocusedTopWidget()
{
    for (QWidget* widget = focusWidget(); widget; widget = widget->parentWidget())
        if (widget->isWindow() || qobject_cast<QMdiSubWindow*>(widget) || qobject_cast<QDockWidget*>(widget))
            return widget;
    // TODO(pxn): else the last plug-in window that took a mouse press in its caption.
    return activeWindow();
}

void TSonarixApplication::MouseButtonPhase(int)
{
    // TODO(wave): cancel the pending view request of the audio-object views.
}

void TSonarixApplication::WidgetShown(QWidget*)
{
    // TODO(wave): cancel the pending view request of the audio-object views.
}

TFileName TSonarixApplication::ResolveFileName(const QByteArray& kindName, const TFileName& fileName)
{
    // An empty name is the answer for other kinds as well as for an empty input, so callers must
    // be ready for it.
    if (kindName != "Wave" || fileName.IsEmpty())
        return {};
    if (gWavePreferences.saveWaveSettings && gWavePreferences.saveWaveSettingsInd) {
        // TODO(qtx): the file's counterpart in the independent settings folder (GetIndependentSettingsFile).
    }
    return fileName;
}

// Accepts views of wave documents only; a view without a document or a document without a factory
// is refused.
bool TSonarixApplication::AcceptsViewRequest(TDocView& view)
{
    const TDocument* document = view.GetDocument();
    const TDocFactory* factory = document ? document->GetFactory() : nullptr;
    if (!factory || factory->GetKindId() != kDocWave)
        return false;
    // With this preference on, the request is accepted without looking at the disk. With it off, a
    // companion file must already exist.
    if (gWavePreferences.saveWaveSettings)
        return true;
    const TFileName companion = GetCompanionFileName(*factory, document->GetFileNameAt(0));
    return !companion.IsEmpty() && QFileInfo::exists(companion.ToQString());
}

// The clipboard state is refreshed before the paste actions are updated, so the actions are not
// brought up to date ahead of it. The workspace may not exist, in which case only the state is
// refreshed.
void TSonarixApplication::ClipboardChanged()
{
    TAudioClipboard::RefreshForeignState();
    if (TMainWorkspace* workspace = TMainWorkspace::Instance())
        workspace->UpdatePasteActions();
}

// A running recording blocks quitting in both modes; the interactive flag only decides whether the
// user is told. The base class is asked only when no wave is recording.
bool TSonarixApplication::CanQuit(bool interactive)
{
    TDocManager* manager = GetDocManager();
    const bool recording = manager && std::ranges::any_of(manager->GetDocuments(), [](const TDocument* document) {
                               // The cast gives null for documents of other kinds, which therefore
                               // do not count as recording.
                               const auto* wave = dynamic_cast<const TWave*>(document);
                               return wave && wave->IsRecording();
                           });
    if (recording) {
        if (interactive) {
            ShowWarningMessage(QCoreApplication::translate("QFile", "A recording is in progress!"));
            // TODO(processing): raise the recording dialog when it is visible.
        }
        return false;
    }
    return TGuiApplication::CanQuit(interactive);
}

void TSonarixApplication::MainWindowAboutToClose()
{
    _StopPlayback();
    // TODO(processing): stop the recording of the recording dialog, when it exists.
}

void TSonarixApplication::_StopPlayback()
{
    StopPlayback();
}

void TSonarixApplication::_AboutToQuitGui()
{
    // TODO(batch): when a separate watch-folder process runs, say so once ("MustOpenFromSystemTray3").
}

void TSonarixApplication::_OpenFromSequencer(const QString& fn)
{
    qCInfo(LogCategoryExchange) << "File opened from Sequencer" << fn;
    // TODO(integration): open the file into the project for the sequencer application, remember its id and emit
    // signalChangeAboutSequencerAudioFileEvent.
}

void TSonarixApplication::_OnRenderedSequencerProject(const QString& renderedFileName)
{
    qCInfo(LogCategoryExchange) << "Sequencer Project rendered to" << renderedFileName;
    ReloadRenderedWaveFile(TFileName(renderedFileName));
    // TODO(montage): when the montage option asks for it, the montages that use the wave as a source take the new
    // audio too and are marked modified.
}

void TSonarixApplication::_CancelFromSequencer()
{
    qCInfo(LogCategoryExchange) << "Editing canceled from Sequencer";
    // The id is cleared before the signal goes out, so a directly connected receiver already finds
    // no sequencer file tracked.
    m_sequencerFileId = QUuid();
    emit signalChangeAboutSequencerAudioFileEvent();
}

// Forgets the id when its document goes away, so that it does not outlive the document. Unlike a
// cancel from the sequencer, this emits no signal.
void TSonarixApplication::_CleanupOnDocDestruction(TDocument& document)
{
    if (!m_sequencerFileId.isNull() && document.GetId() == m_sequencerFileId)
        m_sequencerFileId = QUuid();
}

// Any non-zero value sets the modifier bit and zero clears it. Other parameter names are ignored.
void TSonarixApplication::SetControllableParameterValue(const QByteArray& name, int index, double value)
{
    if (name == "Modifier")
        SetRemoteControlModifierBit(index, value != 0.0);
    // TODO(integration): "MasterSectionBypass" and "TesselEqMode".
}

double TSonarixApplication::GetControllableParameterValue(const QByteArray& name, int index) const
{
    // Modifier bits start at bit 4 of the word: index 0 reads bit 4 and index 1 reads bit 5, so a
    // word of 0x20 gives 0.0 for index 0 and 1.0 for index 1.
    if (name == "Modifier")
        return (RemoteControlModifierWord() >> (index + 4)) & 1 ? 1.0 : 0.0;
    // TODO(integration): the playback, recording, master-section and workspace parameters.
    return kParameterNotServed;
}

// The three lists are parallel: entry i of each describes the same location. The helper appends to
// all of them at once to keep them in step, and whatever the caller had in them stays.
void TSonarixApplication::CollectSettingsLocations(QStringList& names, std::vector<TFileName>& locations,
                                                   QStringList& descriptions) const
{
    const TAppSettings& settings = GetSettings();
    const auto add = [&](const char* name, const TFileName& location, const char* description) {
        names.append(tr(name));
        locations.push_back(location);
        descriptions.append(tr(description));
    };
    add("Active settings", settings.GetFolder(kActiveSettingsFolder),
        "The location where most settings are currently stored.");
    add("User specific settings", settings.GetFolder(kUserSettingsFolder),
        "Settings restricted to the active account.");
    add("System wide settings", settings.GetFolder(kSharedSettingsFolder),
        "Settings shared by all users of this computer.");
    // This location is the path that QSettings reports for its own storage, whereas the others
    // come from GetFolder.
    add("Startup switches", TFileName(GetActiveSettings().fileName()),
        "Settings that needs to be known as soon as the program starts.");
    // TODO(pxn): "PXN3 user presets", the user preset folder of PXN 3 plug-ins.
    add("Factory Presets", settings.GetFolder(kFactoryPresetsFolder),
        "Presets installed with the application. Should normally not be modified.");
}

void TSonarixApplication::SaveLoggingSettings()
{
    QSettings& settings = GetActiveSettings();
    WriteLoggingSettings(&settings);
    const TLoggingSettings& values = LoggingSettings();
    // The value is read with load() because it is an atomic, and a plain value is what the
    // settings store. These keys are written after WriteLoggingSettings, so they have the last
    // word if it touches the same ones.
    settings.setValue("errorLogging", values.errorLogging.load());
    settings.setValue("diagCode1", values.diagCode1);
    settings.setValue("diagCode2", values.diagCode2);
    LogSystemInfo(*this, m_dspPerformanceIndex);
}
