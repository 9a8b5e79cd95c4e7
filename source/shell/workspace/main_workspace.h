#pragma once

#include "audio/values/time_format_supplier.h"
#include "base/events/event_publisher.h"
#include "qtx/windows/app_main_window.h"

#include <QIcon>
#include <QMap>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QMimeData;
class TAbstractDockable;
class TActionRegistry;
class TAudioObject;
class TDocument;
class TEditArea;
class TMenu;
struct TDockFactories;

class TAbstractPreset;

/// The main window of the program: it holds the edit area with the file tabs of all open documents, the ribbon,
/// the tool windows and the menu bar, owns the registry of the commands that work in every window and carries the
/// commands that belong to no single document. The start-up driver makes it once and it lives until the program
/// quits; closing it quits. Other areas reach it through Instance(), which is null before it exists and after it
/// went. Main thread.
class TMainWorkspace : public TAppMainWindow, public TEventObserver, public TAbstractTimeFormatSupplier {
    Q_OBJECT

public:
    /// Offers the request to the `_Play` handler of the focused widget or its parents; true when one took it.
    bool DelegatePlayToFocusedWidget(const QString& context, int options);
    QWidget* CreateTransportBar(QWidget* editArea) override;
    TMainWorkspace();
    ~TMainWorkspace() override;

    static TMainWorkspace* Instance() { return s_instance; }

    TEditArea* GetEditArea() const { return m_editArea; }
    QWidget* GetBackstageView() override;
    void SetBackstageView(QWidget* view) { m_backstageView = view; }
    QWidget* GetTransportBar() const { return m_transportBar; }
    void SetTransportBar(QWidget* bar) { m_transportBar = bar; }
    QWidget* GetRibbon() override;
    QWidget* CreateRibbonControl(QWidget* editArea) override;
    /// The online help is the help web page, also where a help viewer exists.
    void ShowOnlineHelp() override;

    /// The document shown by the current view of a kind ("Wave", "AudioMontage" ...), or the last one shown; null
    /// for an unknown kind or when no such view lives.
    TDocument* GetActiveDocumentOfKind(const QByteArray& kindName);
    TDocument* GetLastActiveDocumentOfKind(const QByteArray& kindName);
    int CurrentDocKind() override;

    /// Documents whose data-changed signal is sent again shortly after playback stops; each is kept once.
    void AddDocumentToRefreshAfterPlayback(TDocument* document);
    /// Which document's lead sequence a play session plays.
    QMap<int, QUuid>& LeadSequences() { return m_leadSequences; }

    /// The command slot to run: the workspace, the active document window, or an editor of the current document.
    QObject* GetForwardTarget(TAction* action, const QVariant& argument) override;
    void UpdateMeterCommands();
    void UpdateStopAction();
    void UpdatePasteActions();

    /// The window of a tool-window name, made on first request; null for a name that has no window.
    TAbstractDockable* FindToolPanelByName(const QByteArray& name);
    /// Shows the tool window, or hides it when asked again, as far as it serves the active document.
    void HandleToolWindowCommand(const QByteArray& name);

    TMenu* GetNewFileMenu() override;
    TMenu* GetOpenFileMenu() override;
    void PopupOpenMenu(const QPoint& globalPos) override;
    void PopupNewMenu(const QPoint& globalPos) override;
    QMenu* CreateDocumentKindMenu(QWidget* parent) override;
    /// The files that the user chose in the open dialog of a kind, with the kind's key.
    using TOpenByKindCallback = std::function<void(const QVector<TFileName>& files, const QByteArray& kindName)>;
    /// A menu with one entry for each kind that can be opened ("Project", "Wave" ...), owned by the parent; each entry
    /// lets the user choose files of its kind and hands them to the callback.
    TMenu* CreateOpenByKindMenu(QWidget* parent, TOpenByKindCallback callback);
    void RunStartupDialog(TStartupSetup* setup, bool* remember, bool* cancelled) override;
    /// Runs the start-up dialog on the setup; both flags must come in false.
    virtual void ExecStartupDialog(TStartupSetup& setup, bool& useAsDefault, bool& cancelled);

    void InitApplicationWindow() override;

    /// The application-wide time format: that of the audio-file editor that the user works in.
    bool GetTimeFormat(TTimeFlags& format, TTimeContext& metrics) override;
    QString LengthToText(int64_t samples) override;
    QString PositionToText(int64_t position, bool addOffset) override;

    /// The "Global" entry of the backstage's Options page, or the general preferences in a window of their own.
    void ShowGeneralPreferences();

    /// Function objects for the numeric-pad shortcuts; each takes a position from 0. File tabs and file groups beyond
    /// the last one select the last one; ribbon position 0 shows or hides the backstage view.
    std::function<void(int)> GetActivateFileTabFunctor();
    std::function<void(int)> GetActivateFileGroupFunctor();
    std::function<void(int)> GetActivateRibbonTabFunctor();
    /// Recall and record the view snapshot of a slot (0 to 2 the document's, 3 the global one) in the current view.
    std::function<void(int)> GetRecallViewPresetFunctor();
    std::function<void(int)> GetRecordViewPresetFunctor();
    void DoBeforeRestoreLayout() override;
    void doAfterRestoreLayout() override;
    void ApplyFactoryDefaultLayout() override;
    void QuitWithoutQuestions() override;
    /// After every change of the window layout.
    void OnLayoutApplied(bool reset);

    void ActivationChanged(bool active) override;
    void KeyReleased(int key) override;
    QByteArray FindHostTabGroupKey(const QUuid& fileGroupId, bool inFileGroupOnly, int mode) override;
    QVector<TRef<TDocument>> OpenDocuments(const TFileNameList& files, TDocFactory* factory) override;
    bool CanAcceptDrop(const QMimeData* data) override;
    bool DropFiles(int dropAction, const TDocViewPlacement& placement, const QMimeData* data,
                   Qt::KeyboardModifiers modifiers) override;

    /// The paste function that the montage's paste menu applies without asking: 0 none, 14 armed, else its id.
    int DefaultInsertAction() const { return m_defaultInsertAction; }
    void SetDefaultInsertAction(int value);
    /// Refreshes the three scroll-mode commands, which act as one radio group.
    void UpdateScrollModeActions();
    /// Brings a document of the kind to the front, unless the active window already shows one: the one of the kind's
    /// last view, else the first of the file groups, the current group first. False when there is none.
    bool SwitchToWorkspaceOfKind(const QByteArray& kindName);
    /// Opens the backstage on the Open page, at the sub-page that the sender's "_cm_BackstageSubPage" names.
    void ShowOpenPageForSender(QObject* sender);
    void ShowFolderPreferences();

    /// Refreshes the workspace after the project was replaced.
    void ProjectReplaced();

    void onObservedEvent(const TObservedEvent& event) override;

    QSize sizeHint() const override;
    THelpToken GetHelpToken(bool withHtmlSuffix) override;

    /// The kinds of the track controls whose icons the workspace keeps for the track headers.
    enum ETrackControlKey : qint64 { kTrackControlSolo = 1, kTrackControlSoloDefeat = 2, kTrackControlMute = 3 };
    /// The icon of a track control in the current style; an empty icon for any other key.
    QIcon GetTrackControlIcon(qint64 key);

    /// The close state of the window base while the workspace decides a close.
    enum EClosingState : int { kOpen = 0, kClosing = 1, kClosed = 2 };

signals:
    void signalMetaDataChanged();
    void signalActiveDocChange();
    void signalActiveClipChange();
    void signalAfterRestoreLayout();
    void signalCXExConnectionChange(bool connected);

public slots:
    /// Imported audio files go into the current montage, other imported files become documents of the project.
    bool _WantedFiles(int fileAction, int docType, TFileNameList files) override;
    void _SetBestFocus() override;
    void _QuickNewDocumentRequested(TDocument* document) override;

    void _RestoredGeneralWindowLayout() override;
    void _PlayStopChange();
    void _OnPlaybackStop(int playSessionId, qint64 lastPlayPos);
    void _UpdatedControlWindowNames();
    void _RemoveTabGroup();

    void _ActLayoutDefault();
    void _ActLayoutNoToolWindow();
    void _ActSplitVertically();
    void _ActSplitHorizontally();
    void _ActPrevFileGroup();
    void _ActNewFileGroupAsActiveFileGroup();
    void _ActNewFileGroupSingleTabGroup();
    void _ActNewFileGroupTwoTabGroupsHorz();
    void _ActNewFileGroupTwoTabGroupsVert();
    void _ActNewFileGroupThreeTabGroupsHorz();
    void _ActNewFileGroupThreeTabGroupsVert();
    void _ActNewFileGroupThreeTabGroupsExt();

    void _ActShowMarkerControl();
    void _ActShowClipList();
    void _ActShowMontageFiles();
    void _ActShowMontageVideo();
    void _ActShowHistory();
    void _ActShowClipEditor();
    void _ActShowNavigator();
    void _ActShowMontageWaveMatchingControl();
    void _ActShowCdTracks();
    void _ActShowGroups();
    void _ActShowNotes();
    void _ActShowSampleAttributes();
    void _ActShowFileBrowser();
    void _ActShowLog();
    void _ActShowBackgroundTasks();
    void _ActShowProject();
    void _ActShowMetaData();
    void _ActShowMasterSection();
    void _ActShowInspector();
    void _ActShowWatchFolders();
    void _ActShowBatchPlugins();
    void _ActShowTimeCodeWindow();
    void _ActShowLogWindow();
    void _ActShowBackgroundTasksMonitor();
    void _ActRunAllTests();
    void _ActRunAllUiTests();
    void _ActRunAllBenchmarks();
    void _ActRunSpecificTest();
    void _ActDefineSpecificTest();
    void _ActShowHideMasterSection();
    void _ActKeepUndoneVersions();
    void _ActEditShortcuts();
    void _ActDumpWaveInternals();
    void _ActDumpMontageTree();
    void _ActGenerateNextObjectIds();
    void _ActDumpActiveEnvelopeInfo();
    void _ActAudioQueueMonitoring();
    void _ActValueMonitoring();
    void _ActEditColors();
    void _ActScreenCapture();
    void _ActActivateRibbonView() { ActivateRibbonTab(0); }
    void _ActActivateRibbonEdit() { ActivateRibbonTab(1); }
    void _ActActivateRibbonInsert() { ActivateRibbonTab(2); }
    void _ActActivateRibbonProcess() { ActivateRibbonTab(3); }
    void _ActActivateRibbonFade() { ActivateRibbonTab(4); }
    void _ActActivateRibbonEnvelope() { ActivateRibbonTab(5); }
    void _ActActivateRibbonCorrection() { ActivateRibbonTab(6); }
    void _ActActivateRibbonSpectrum() { ActivateRibbonTab(7); }
    void _ActActivateRibbonAnalysis() { ActivateRibbonTab(8); }
    void _ActActivateRibbonRender() { ActivateRibbonTab(9); }

    void _ActNew();
    void _ActNewWave();
    void _ActNewMontage();
    void _ActNewBatch();
    void _ActNewProject();
    void _ActNewDvdAudio();
    void _ActNewScript();
    void _ActOpenWave();
    void _ActOpenMontage();
    void _ActOpenBatch();
    void _ActOpenProject();
    void _ActOpenDvdAudio();
    void _ActOpenScript();
    void _ActOpenRssFeed();
    void _ActImportBk();
    void _ActSaveAsBk();
    void _ActExportBk();
    void _ActOpenSpecifiedWave();
    void _ActOpenSpecifiedMontage();
    void _ActOpenSpecifiedDvda();
    void _ActOpenSpecifiedRssFeed();
    void _ActOpenSpecifiedScript();
    void _ActStartPlayback();
    void _ActTogglePlayback();
    void _ActStopPlayback();
    void _ActGlobalPlayStart();
    void _ActGlobalPlay(int playRangeOptions);
    void _ActGlobalPlayStop();
    void _ActStop(const TActionRegistry* registry);
    // The transport bar's commands.
    void _ActPlayRange2();
    void _ActPlayFromAnchor();
    void _ActPlayTillAnchor();
    void _ActPrevAnchor(const TActionRegistry* registry);
    void _ActNextAnchor(const TActionRegistry* registry);
    void _ActTogglePreRoll(const TActionRegistry* registry);
    void _ActMonitorPlayback(const TActionRegistry* registry);
    void _ActMonitorRecord(const TActionRegistry* registry);
    void _ActFreezeMeters(const TActionRegistry* registry);
    void _ActMonitorFileRendering(const TActionRegistry* registry);
    void _ActTogglePostRoll(const TActionRegistry* registry);
    void _ActSkipMode(const TActionRegistry* registry);
    void _ActLoop(const TActionRegistry* registry);
    void _ActLoopPlayback();
    void _ActShowPlaybackRange(const TActionRegistry* registry);
    void _ActShowPlaybackAnchor(const TActionRegistry* registry);
    void _ActShowPlaybackRollTimes(const TActionRegistry* registry);
    void _ActMoveCursorBack(const TActionRegistry* registry);
    void _ActAutoSelectAnchor(const TActionRegistry* registry);
    void _ActAutoSelectRange(const TActionRegistry* registry);
    void _ActToggleTransportExtension(const TActionRegistry* registry);
    void _ActTranspAnchCursor(const TActionRegistry* registry);
    void _ActTranspAnchStartOfFile(const TActionRegistry* registry);
    void _ActTranspAnchSelStart(const TActionRegistry* registry);
    void _ActTranspAnchSelEnd(const TActionRegistry* registry);
    void _ActTranspAnchAnyMarker(const TActionRegistry* registry);
    void _ActTranspAnchRegionStart(const TActionRegistry* registry);
    void _ActTranspAnchRegionEnd(const TActionRegistry* registry);
    void _ActTranspRangeSel(const TActionRegistry* registry);
    void _ActTranspRangeMarkers(const TActionRegistry* registry);
    void _ActNewProject1() { NewProject(1); }
    void _ActNewProject2() { NewProject(2); }
    void _ActNewProject3() { NewProject(3); }

    void _ActPlayRange() { _ActPlayRange2(); }
    void _ActPlayFrom() { _ActPlayFromAnchor(); }
    void _ActPlayTo() { _ActPlayTillAnchor(); }
    void _ActStartRender();
    void _ActStartRenderRealTime();
    void _ActRecord();
    void _ActRecordButton();
    void _ActStandardRecordBox();
    void _ActLiveInputAndRender();
    void _ActSpeedNormal() { SelectSpeedPreset(0); }
    void _ActSpeedPreset1() { SelectSpeedPreset(1); }
    void _ActSpeedPreset2() { SelectSpeedPreset(2); }
    void _ActSpeedPreset3() { SelectSpeedPreset(3); }
    void _ActSpeedPreset4() { SelectSpeedPreset(4); }
    void _ActSpeedPreset5() { SelectSpeedPreset(5); }
    void _ActSpeedPreset6() { SelectSpeedPreset(6); }
    void _ActSpeedPreset7() { SelectSpeedPreset(7); }
    void _ActSpeedPreset8() { SelectSpeedPreset(8); }
    void _ActSpeedPreset9() { SelectSpeedPreset(9); }
    void _ActSpeedPreset10() { SelectSpeedPreset(10); }
    void _ActEditSpeed();

    void _ActTranspAnchEnvPoint() { MontageTransportChoice(); }
    void _ActTranspAnchClipStart() { MontageTransportChoice(); }
    void _ActTranspAnchClipEnd() { MontageTransportChoice(); }
    void _ActTranspRangeClip() { MontageTransportChoice(); }
    void _ActTranspRangeXFade() { MontageTransportChoice(); }
    void _ActTranspRangeFadeIn() { MontageTransportChoice(); }
    void _ActTranspRangeFadeOut() { MontageTransportChoice(); }
    void _ActApplyTransportPreset();
    void _ActStartLeadSequence();
    void _ActResumeLeadSequence();

    void _ActImmobileView() { SetScrollMode(0); }
    void _ActViewFollowsCursor();
    void _ActScrollAudioAlways();
    void _ActClickSelectGroup() { MontageOptionCommand(); }
    void _ActZoomClipOnSelect() { MontageOptionCommand(); }
    void _ActMakeClipVisibleOnSelect() { MontageOptionCommand(); }
    void _ActCancelDefaultInsertAction();

    void _ActSwitchToWaveWorkspace() { SwitchToWorkspaceOfKind("Wave"); }
    void _ActSwitchToMontageWorkspace() { SwitchToWorkspaceOfKind("AudioMontage"); }
    void _ActSwitchToBatchWorkspace() { SwitchToWorkspaceOfKind("Batch"); }
    void _ActToggleProject();
    void _ActToggleEditedFile();
    void _ActLastEditedFile();
    void _ActNextFileGroup();
    void _ActToggleBackstageView();

    void _ActEditPreferences() { ShowGeneralPreferences(); }
    void _ActEditGlobalPreferences() { ShowGeneralPreferences(); }
    void _ActRenameControlWindows();
    void _ActEditAudioConnectionsConfig();
    void _ActEditAudioDeviceInputConfig();
    void _ActAudioPluginSettings() { ShowOptionsPage(15); }
    void _ActRemoteControlDevices() { ShowOptionsPage(16); }
    void _ActFolderPref() override;
    void _ActVariablesAndSnippets();
    void _ActEditWavePreferences() { ShowOptionsPage(20); }
    void _ActMontagePrefs() { ShowOptionsPage(21); }
    void _ActTools();
    void _ActEditSpectrumDisplaySettings();
    void _ActRssFeedOptions();

    void _ActSignalGenerator() { MissingToolCommand(); }
    void _ActDtmfGenerator() { MissingToolCommand(); }
    void _ActImportFromAudioCd() { MissingToolCommand(); }
    void _ActImportFromAudioCdEx() { MissingToolCommand(); }
    void _ActDataCd() { MissingToolCommand(); }
    void _ActDataCdEx() { MissingToolCommand(); }
    void _ActAutoSplit() { MissingToolCommand(); }
    void _ActExplicitAudioRange();
    void _ActEditWaveSamplePattern();

    void _ActExplicitGain();
    void _ActExplicitLevelEnvelope() { RunExplicitProcess(); }
    void _ActExplicitNormalize() { RunExplicitProcess(); }
    void _ActExplicitLoudnessNormalizing() { RunExplicitProcess(); }
    void _ActExplicitPanNormalizing() { RunExplicitProcess(); }
    void _ActExplicitMorphFx() { RunExplicitProcess(); }
    void _ActExplicitPitchBend() { RunExplicitProcess(); }
    void _ActExplicitPitchCorrection() { RunExplicitProcess(); }
    void _ActExplicitTimeStretch() { RunExplicitProcess(); }
    void _ActExplicitSilence();
    void _ActExplicitBleepCensor() { RunExplicitProcess(); }
    void _ActExplicitFadeIn() { RunExplicitProcess(); }
    void _ActExplicitFadeOut() { RunExplicitProcess(); }
    void _ActMarkerNaming();

    void _ActShowWaveClipboard();
    void _ActShowMontageClipboard();
    void _ActAddToDataCd() { MissingToolCommand(); }
    void _ActWriteAudioCdFromDdp() { MissingToolCommand(); }
    void _ActBatchFileRenaming() { MissingToolCommand(); }
    void _ActEditMetaData();
    void _ActRunExternalTool() { MissingToolCommand(); }
    void _ActEditExternalTools() { MissingToolCommand(); }
    void _ActSaveProjectAs();

    void _ActUrlSonarixProductPage() { OpenWebLinkCommand(1617); }
    void _ActUrlSupport() { OpenWebLinkCommand(1377); }
    void _ActUrlUpdate() { OpenWebLinkCommand(1611); }
    void _ActForum() { OpenWebLinkCommand(1376); }
    void _ActUrlQuillmarkHome() { OpenWebLinkCommand(1620); }
    void _ActFacebook() { OpenWebLinkCommand(59); }
    void _ActTwitter() { OpenWebLinkCommand(60); }
    void _ActYouTube() { OpenWebLinkCommand(61); }
    void _ActSoundcloud() { OpenWebLinkCommand(62); }
    void _ActInstagram() { OpenWebLinkCommand(1137); }
    void _ActGoogle() { OpenWebLinkCommand(1138); }
    void _ActCopyrights();

protected:
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /// Replaces the project by one with that many new empty file groups, after asking.
    void NewProject(int fileGroups);
    /// Brings the ribbon's tab group forward; a group without a section for the active document changes nothing.
    void ActivateRibbonTab(int tabGroup);
    void InstallDockingFactories();
    void AddDockSiteTags();
    void RegisterCommands();
    /// Fills the window's menu bar from the seed of "MenuBarMain".
    void BuildMainMenuBar();
    void RegisterToolWindows();
    void RegisterPresetCommands();
    void ConnectMeterWindows();
    void OnGeneralLayoutRestored();
    /// The Save As or Export page, for the document of the active file tab.
    void ShowActiveDocumentPage(int page);
    /// Asks the workspace's commands in the menu for their states.
    void RefreshMenuActions(QMenu& menu);
    /// A new document of a backstage kind from its default template, else as the user picks on the new-file page.
    void NewDocumentOfKind(int kind);
    /// Opens a backstage page for a kind; nothing without a backstage view.
    void ShowBackstagePage(int page, int kind);
    /// Whether the backstage view has the page of that number.
    bool HasBackstagePage(int page);
    void RefreshDocumentsAfterPlayback();
    /// The document that play and stop commands act on: that of the active wave view, else of the last one.
    TAudioObject* GetPlaybackAudioObject();
    /// Checks the command of the current speed preset and selects a preset; 0 is normal speed.
    void SelectSpeedPreset(int preset);
    /// The anchors and ranges of montage clips, fades and envelopes.
    void MontageTransportChoice();
    void SetScrollMode(int mode);
    void MontageOptionCommand();
    /// A command whose window or dialog belongs to an area that is not there yet: disabled.
    void MissingToolCommand();
    void RunExplicitProcess();
    /// The path of the preset file that the triggering action names; empty when it names none.
    QString ExplicitPresetPath(const TAbstractPreset& preset);
    /// The Options page of the backstage at one of its entries; disabled without a backstage view.
    void ShowOptionsPage(int entry);
    void OpenWebLinkCommand(int linkId);
    /// A new file group with one of the arrangements 1 (as the active one) to 7, made current.
    void NewFileGroup(int arrangement);

    static TMainWorkspace* s_instance;

    QPointer<QWidget> m_backstageView;
    QMap<int, QUuid> m_leadSequences;
    /// What the last `_Play` handler of a focused widget answered; handed to the next one.
    QString m_playContext;
    TEditArea* m_editArea = nullptr;
    std::unique_ptr<TDockFactories> m_dockFactories;
    QList<QPointer<QWidget>> m_lastEditedList;
    QPointer<QWidget> m_transportBar;
    TMenu* m_openFileMenu = nullptr;
    TMenu* m_newFileMenu = nullptr;
    std::vector<std::pair<qint64, QIcon>> m_trackControlIcons;
    std::vector<QPointer<TDocument>> m_documentsToRefresh;
    int m_defaultInsertAction = 0;
    int m_blinkTimerId = 0;
    int m_blinkCounter = 0;
    bool m_layoutRestoredOnce = false;
};
