// The workspace's commands that move between documents and file groups, open the preference pages and the
// application's tools, run explicit processes, show the clipboards and open the maker's web pages.

#include "shell/workspace/main_workspace.h"

#include "audio/values/time_range_config.h"
#include "audio/variables/dialogs/variables_and_snippets_dialog.h"
#include "audio/widgets/properties/sample_pattern_editor.h"
#include "audio_io/connections/dialogs/audio_connections_dialog.h"
#include "documents/audio_clipboard.h"
#include "processing/frame/wave_base_dialog.h"
#include "processing/generators/silence.h"
#include "processing/level/gain.h"
#include "processing/marker_dialogs/marker_naming_dialog.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/document.h"
#include "qtx/project/project.h"
#include "qtx/windows/edit_area.h"
#include "shell/backstage/sonarix_backstage_view.h"
#include "shell/preferences/main_preferences_dialog.h"
#include "shell/workspace/metadata_commands.h"
#include "shell/workspace/web_links.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"

#include <QTabBar>

namespace {

// The pages of the backstage view that these commands open.
enum EBackstagePageNumber : int { kPageTools = 6, kPageOptions = 8 };
constexpr int kFoldersEntry = 17;

/// Makes the document's window the active one, through its item in the file groups when it has one.
void SelectDocument(TDocument* document)
{
    if (!document)
        return;
    TGuiApplication* application = TGuiApplication::GetInstance();
    TProject* project = application ? application->GetProject() : nullptr;
    if (TFileItem* item = project ? project->FindFileItemOfDocument(document->GetId()) : nullptr) {
        project->ActivateFileItem(item->key, true);
        return;
    }
    if (TDocView* view = document->GetFirstView())
        view->ActivateView(true);
}

TDocument* DocumentOfWindow(QWidget* window)
{
    auto* view = qobject_cast<TDocView*>(window);
    return view ? view->GetDocument() : nullptr;
}

} // namespace

bool TMainWorkspace::SwitchToWorkspaceOfKind(const QByteArray& kindName)
{
    if (UpdateState(true))
        return false;
    TDocView* active = ActiveView();
    if (TDocument* document = active ? active->GetDocument() : nullptr;
        document && document->GetFactory() && document->GetFactory()->GetKindName() == kindName)
        return true;
    if (TDocument* last = GetLastActiveDocumentOfKind(kindName)) {
        SelectDocument(last);
        return true;
    }
    // The first open document of the kind, in the current file group first.
    TGuiApplication* application = TGuiApplication::GetInstance();
    TProject* project = application ? application->GetProject() : nullptr;
    if (!project)
        return false;
    std::vector<const TFileGroup*> groups;
    if (const TFileGroup* current = project->ActiveFileGroup())
        groups.push_back(current);
    for (const auto& group : project->FileGroups())
        if (group.get() != project->ActiveFileGroup())
            groups.push_back(group.get());
    for (const TFileGroup* group : groups)
        for (const auto& item : group->Items())
            if (TDocument* document = item->Document();
                document && document->GetFactory() && document->GetFactory()->GetKindName() == kindName) {
                SelectDocument(document);
                return true;
            }
    return false;
}

void TMainWorkspace::_ActToggleProject()
{
    QTabBar* bar = m_editArea ? m_editArea->FileGroupTabBar() : nullptr;
    const int count = bar ? bar->count() : 0;
    if (UpdateState(true) || count < 2)
        return;
    TGuiApplication* application = TGuiApplication::GetInstance();
    TProject* project = application ? application->GetProject() : nullptr;
    const TFileGroupId previous = project ? project->PreviousFileGroupKey() : TFileGroupId();
    if (previous.isNull()) {
        bar->setCurrentIndex((bar->currentIndex() + 1) % count);
        return;
    }
    int tab = 0;
    for (int i = 0; i < count; ++i)
        if (bar->tabData(i).toUuid() == previous)
            tab = i;
    bar->setCurrentIndex(tab);
}

void TMainWorkspace::_ActNextFileGroup()
{
    QTabBar* bar = m_editArea ? m_editArea->FileGroupTabBar() : nullptr;
    const int count = bar ? bar->count() : 0;
    if (UpdateState(count >= 2) || count < 2)
        return;
    bar->setCurrentIndex((bar->currentIndex() + 1) % count);
}

void TMainWorkspace::_ActToggleEditedFile()
{
    if (UpdateState(true) || !m_editArea)
        return;
    QWidget* active = ActiveView();
    const QList<QPointer<QWidget>> history = m_editArea->GetViewHistory();
    for (auto it = history.crbegin(); it != history.crend(); ++it)
        if (*it && *it != active && DocumentOfWindow(*it)) {
            SelectDocument(DocumentOfWindow(*it));
            return;
        }
    // TODO(qtx): the tab history of the active window's file tab group, then its next tab.
    if (TDocument* document = DocumentOfWindow(active))
        SelectDocument(document);
}

void TMainWorkspace::_ActLastEditedFile()
{
    if (UpdateState(true) || !m_editArea)
        return;
    // The walk goes one document further back at each press while Alt stays down; releasing Alt clears the list.
    if (m_lastEditedList.isEmpty())
        m_lastEditedList = m_editArea->GetViewHistory();
    QWidget* active = ActiveView();
    while (!m_lastEditedList.isEmpty()) {
        const QPointer<QWidget> window = m_lastEditedList.takeLast();
        if (window && window != active && DocumentOfWindow(window)) {
            SelectDocument(DocumentOfWindow(window));
            return;
        }
    }
}

bool TMainWorkspace::HasBackstagePage(int page)
{
    const auto* backstage = qobject_cast<TSonarixBackstageView*>(GetBackstageView());
    return backstage && backstage->Page(page) != nullptr;
}

void TMainWorkspace::_ActToggleBackstageView()
{
    QWidget* backstage = GetBackstageView();
    if (UpdateState(backstage != nullptr) || !backstage)
        return;
    QMetaObject::invokeMethod(backstage, "_Toggle");
}

void TMainWorkspace::ShowOpenPageForSender(QObject* sender)
{
    QWidget* backstage = GetBackstageView();
    if (!backstage)
        return;
    const QByteArray kind = sender ? sender->property("_cm_BackstageSubPage").toByteArray() : QByteArray();
    // TODO(shell): the backstage maps the kind name to its sub-page; without one, that of the current kind.
    Q_UNUSED(kind);
    QMetaObject::invokeMethod(backstage, "ShowBackstage", Q_ARG(int, 1), Q_ARG(int, 0));
}

void TMainWorkspace::ShowFolderPreferences()
{
    if (QWidget* backstage = GetBackstageView())
        QMetaObject::invokeMethod(backstage, "ShowBackstage", Q_ARG(int, kPageOptions), Q_ARG(int, kFoldersEntry));
}

void TMainWorkspace::_ActFolderPref()
{
    if (UpdateState(HasBackstagePage(kPageOptions)))
        return;
    ShowFolderPreferences();
}

void TMainWorkspace::ShowOptionsPage(int entry)
{
    QWidget* backstage = GetBackstageView();
    // The preference pages live on the backstage's Options page; without it there is none to open.
    if (UpdateState(HasBackstagePage(kPageOptions)) || !backstage)
        return;
    QMetaObject::invokeMethod(backstage, "ShowBackstage", Q_ARG(int, kPageOptions), Q_ARG(int, entry));
}

void TMainWorkspace::ShowGeneralPreferences()
{
    auto* backstage = qobject_cast<TSonarixBackstageView*>(GetBackstageView());
    if (backstage && backstage->Page(TSonarixBackstageView::kPageOptions)) {
        ShowOptionsPage(12);
        return;
    }
    if (UpdateState(true))
        return;
    // Without the backstage's Options page, which embeds them, the general preferences have a window of their own.
    if (TMainPreferencesDialog* open = TMainPreferencesDialog::Instance()) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto* dialog = new TMainPreferencesDialog(this, false);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void TMainWorkspace::_ActVariablesAndSnippets()
{
    if (GetBackstageView()) {
        ShowOptionsPage(18);
        return;
    }
    if (UpdateState(true))
        return;
    // TODO(shell): the variables are a page of the backstage's options; until it exists they have a window.
    EditVariablesAndSnippets(this, {});
}

void TMainWorkspace::_ActEditAudioConnectionsConfig()
{
    if (HasBackstagePage(kPageOptions)) {
        ShowOptionsPage(13);
        return;
    }
    if (UpdateState(true))
        return;
    // TODO(shell): the audio connections are a page of the backstage's options; until it exists they have a window.
    ShowAudioConnections(this);
}

void TMainWorkspace::_ActEditAudioDeviceInputConfig()
{
    if (UpdateState(true))
        return;
    TAudioConnectionsDialog::RequestStartTab(1);
    _ActEditAudioConnectionsConfig();
}

void TMainWorkspace::_ActTools()
{
    QWidget* backstage = GetBackstageView();
    if (UpdateState(HasBackstagePage(kPageTools)) || !backstage)
        return;
    QMetaObject::invokeMethod(backstage, "ShowBackstage", Q_ARG(int, kPageTools), Q_ARG(int, 0));
}

void TMainWorkspace::_ActEditSpectrumDisplaySettings()
{
    // TODO(components): the spectrogram display settings dialog, once the spectral display exists.
    UpdateState(false);
}

void TMainWorkspace::_ActRssFeedOptions()
{
    // TODO(publishing): the podcast options dialog.
    UpdateState(false);
}

void TMainWorkspace::MissingToolCommand()
{
    // TODO(disc): the CD import and data disc windows, and the DDP writer.
    // TODO(processing): the signal and DTMF generators and the auto-split dialog.
    // TODO(batch): batch renaming.
    // TODO(integration): the external tools and their dialog.
    UpdateState(false);
}

void TMainWorkspace::_ActEditWaveSamplePattern()
{
    TWave* wave = TWaveNotificationCenter::Instance().GetActiveWave();
    if (UpdateState(wave != nullptr) || !wave)
        return;
    const TSamplePatternEditorCaps caps{
        .context = 0,
        .mediaModels = {kMediaModelMono, kMediaModelStereo, kMediaModelSurround, kMediaModelAmbisonics},
        .channelsEditable = true,
        .depthEditable = true,
    };
    const std::optional<TSamplePattern> edited = TSamplePatternEditor::Edit(this, &wave->GetSamplePattern(), caps);
    // The wave may have gone while the dialog was open.
    if (edited && TWaveNotificationCenter::Instance().GetActiveWave() == wave)
        wave->ChangeSamplePattern(*edited);
}

void TMainWorkspace::_ActExplicitAudioRange()
{
    // TODO(montage): the active montage, when no wave window is active.
    TWave* wave = TWaveNotificationCenter::Instance().GetActiveWave();
    if (UpdateState(wave != nullptr) || !wave)
        return;
    const auto* action = qobject_cast<const QAction*>(sender());
    const QString file = action ? action->data().toString() : QString();
    if (!file.isEmpty())
        ApplyTimeRangePresetFile(wave, file, kLoadByUser | kLoadByCommand);
}

void TMainWorkspace::RunExplicitProcess()
{
    // TODO(processing): load the preset file that the action carries into the process's settings record and run the
    // process on the active wave, once the offline processes exist.
    UpdateState(false);
}

QString TMainWorkspace::ExplicitPresetPath(const TAbstractPreset& preset)
{
    TActionRegistry* registry = Registry();
    const QAction* action = registry ? registry->GetExecutingAction() : nullptr;
    const QString name = action ? action->data().toString() : QString();
    return name.isEmpty() ? QString() : preset.MakePresetFilePath(TFileName(name)).ToQString();
}

void TMainWorkspace::_ActExplicitGain()
{
    TWave* wave = TWaveNotificationCenter::Instance().GetActiveWave();
    if (UpdateState(wave != nullptr) || !wave)
        return;
    const QString path = ExplicitPresetPath(TGainConfig());
    if (!path.isEmpty())
        ApplyGainPreset(this, wave, path, TWaveBaseDialog::ActiveChannelMode());
}

void TMainWorkspace::_ActExplicitSilence()
{
    TWave* wave = TWaveNotificationCenter::Instance().GetActiveWave();
    if (UpdateState(wave != nullptr) || !wave)
        return;
    const QString path = ExplicitPresetPath(TSilenceConfig());
    if (!path.isEmpty())
        ApplySilencePreset(this, wave, path, false, TWaveBaseDialog::ActiveChannelMode());
}

void TMainWorkspace::_ActMarkerNaming()
{
    if (UpdateState(true))
        return;
    // TODO(montage): the active montage, when no wave window is active.
    RunMarkerNaming(this, TWaveNotificationCenter::Instance().GetActiveWave());
}

void TMainWorkspace::_ActShowWaveClipboard()
{
    if (UpdateState(true))
        return;
    const TRef<TWave> clipboard = TAudioClipboard::AudioDocument();
    TGuiApplication* application = TGuiApplication::GetInstance();
    TProject* project = application ? application->GetProject() : nullptr;
    if (!clipboard || !project) {
        ShowErrorMessage(tr("No Wave Clipboard"));
        return;
    }
    project->InsertDoc(clipboard.get(), 0, TDocViewPlacement(), true);
}

void TMainWorkspace::_ActShowMontageClipboard()
{
    if (UpdateState(true))
        return;
    // TODO(montage): insert the montage clipboard's documents once montages can be copied.
    ShowErrorMessage(tr("No Montage Clipboard"));
}

void TMainWorkspace::_ActEditMetaData()
{
    TWave* wave = TWaveNotificationCenter::Instance().GetActiveWave();
    // TODO(montage): the output metadata of the active montage, and then of the active batch processor.
    if (UpdateState(wave != nullptr) || !wave)
        return;
    EditWaveMetaData(*this, *wave);
}

void TMainWorkspace::_ActSaveProjectAs()
{
    // TODO(qtx): save a copy of the project under a new name through the document save-as of a temporary project.
}

void TMainWorkspace::OpenWebLinkCommand(int linkId)
{
    if (UpdateState(WebLinks::LinkAddress(linkId, QLocale().language()).isValid()))
        return;
    OpenWebLink(linkId);
}

void TMainWorkspace::_ActCopyrights()
{
    if (UpdateState(WebLinks::CopyrightPageAddress().isValid()))
        return;
    ShowCopyrightPage();
}
