#pragma once

#include "audio/markers/marker_types.h"
#include "base/math/range.h"
#include "shell/transport/transport_config.h"

#include "qtx/application/tool_tip_data.h"

#include <QFrame>
#include <QPointer>
#include <QUuid>

class QAction;
class QActionGroup;
class QHelpEvent;
class TAudioObject;
class TDocument;
class TEditArea;
class TMenu;
class TTransportEditScope;
class TTransportToolButton;
class Ui_TransportBar;
struct TPlaySettings;

/// The transport bar of the main workspace: play, stop, record, to start and end, winding or jumping between
/// navigation anchors, the guided playback of a range or from and up to an anchor, rolls, loop, skip mode, jog, the
/// time display and the transport preset box. It works on the document of the focused audio view, found anew at
/// each command, and keeps its choices in the transport configuration of that document's kind. Created by the edit
/// area as its child; SetUp runs once before it is shown. Main thread only.
class TTransportBar : public QFrame {
    Q_OBJECT

public:
    explicit TTransportBar(QWidget* parent);
    ~TTransportBar() override;

    /// Builds the widgets, menus and connections.
    void SetUp(TEditArea* editArea);
    /// Picks the configuration of the kind (1 wave, 2 montage, else the bar's own) and enables the controls.
    void ConfigureForDocType(int kind);
    void UpdateUiFromConfig();
    static void UpdatePlayRangeCommands();
    static void UpdateAnchorCommands();
    void SetPreRollTime(int index);
    void SetPostRollTime(int index);
    void SetLoopCount(int count);
    void UpdateWrapAnchors();
    void UpdateNavigationChecks();
    void RestorePlayIcons();
    void SetBackgroundMode(int mode);

    TTransportConfig& Config() { return *m_config; }
    const TTransportConfig& Config() const { return *m_config; }
    Ui_TransportBar* Ui() const { return m_ui; }
    /// The bar of the running main workspace, if any.
    static TTransportBar* Instance();

    /// Returns whether a request was built. Quiet: nothing while playback runs and no message.
    bool PlayFromAnchor(bool quiet, bool clicked);
    /// 1 play, 2 play from anchor (quiet), 3 play until anchor, 4 play range.
    void RunPlayCommand(int command);
    bool BuildPlayRangeRequest(TAudioObject& document, TPlaySettings& request);
    bool BuildPlayFromAnchorRequest(TAudioObject& document, TPlaySettings& request);
    bool BuildPlayTillAnchorRequest(TAudioObject& document, TPlaySettings& request);
    void SetPlaybackSpeed(int speedIndex);
    /// The menu of the speed button: normal speed, the ten speed presets and their editor.
    void BuildSpeedMenu();
    void SetSkipMode(bool on);
    void TogglePreRoll();
    void TogglePostRoll();
    /// The loop button and the configuration follow; a change reaches running playback.
    void SetLoop(bool on);
    void UpdateJogButton();
    void UpdateExtensionState();
    void RefreshTimeDisplay();
    /// Clears the remembered anchor and range of the last requests.
    void ForgetCaches();
    /// Asks the preset box to show whether the settings still match the loaded preset.
    void RefreshPresetTitle();
    bool IsUpdatingUi() const { return m_updatingUi; }
    bool IsRecordingMontage() const { return m_recordingMontage; }

    // Anchors and ranges
    int64_t GetPlayAnchor(TAudioObject& document);
    TFrameRange GetPlayRange(TAudioObject& document);
    int64_t GetMarkerAnchor(TAudioObject& document, bool atCursor);
    int64_t GetRegionAnchor(TAudioObject& document, bool isStart, bool atCursor);
    TFrameRange GetMarkedRegionRange(TAudioObject& document, bool atCursor);
    bool GotoPreviousAnchorBefore(int64_t position);
    bool GotoNextAnchorAfter(int64_t position);
    /// The document's jog position, else its playback position while it plays, else its cursor.
    static int64_t CurrentPosition(TAudioObject& document);
    static bool HasSelectionRange(const TAudioObject& document);

    // Hooks of the editing actions
    void OnTimeSelectionEdited(TAudioObject* document);
    void OnMarkerEdited(TAudioObject* document, TMarkerId markerId, int64_t position);
    void SetAnchorToMarker(TAudioObject* document, TMarkerId markerId);
    void OnCursorMoved(TAudioObject* document);
    void AutoSelectPlayRange(TAudioObject* document);

    TTransportEditScope* m_editScope = nullptr;
    qint32 m_replayCommand = 0;

public slots:
    void _BroadcastPlaybackHints();
    void _BroadcastPlaybackRange();
    void _BroadcastPlaybackAnchor();
    void _Record();
    void _PlayRange(bool clicked);
    void _PlayRange();
    void _PlayRangeClicked();
    void _PlayFromAnchor(bool clicked);
    void _PlayFromAnchor();
    void _PlayFromAnchorClicked();
    void _PlayTillAnchor(bool clicked);
    void _PlayTillAnchor();
    void _PlayTillAnchorClicked();
    void _Play();
    void _GotoStart();
    void _GotoEnd();
    void _PrevAnchor();
    void _NextAnchor();
    void _ShowTransportExtension(bool show);
    /// The tip of the three guided buttons names the current range or anchor.
    TToolTipData _ToolTipRequest(QWidget* widget, QHelpEvent* event);
    void _OnNewFocusedDocument(TDocument* oldDoc, TDocument* newDoc);
    void _Stop();
    void _StartForward();
    void _StartRewind();
    void _AfterRewindOrForward();
    void _PlayStopEvent();
    void _PresetUpdated();
    void _AboutToLoadPreset();
    void _PrecedencePlaySelectedTimeRange();
    void _AutoPlaySelected();
    void _AutoSoloSelected();
    void _PreRollSelected(bool on);
    void _PostRollSelected(bool on);
    void _MoveCursorBackForLocalPlayback(bool on);
    void _JogAndShuttle();
    void _PreRollForPlayFrom(bool on);
    void _PreRollForPlayTo(bool on);
    void _PreRollForPlayRange(bool on);
    void _PostRollForPlayFrom(bool on);
    void _PostRollForPlayTo(bool on);
    void _PostRollForPlayRange(bool on);
    void _PreRollTime1();
    void _PreRollTime2();
    void _PreRollTime3();
    void _EditRollTimes();
    void _PostRollTime1();
    void _PostRollTime2();
    void _PostRollTime3();
    void _SpeedClicked(bool checked);
    void _NavFree();
    void _NavTimeSel();
    void _NavMarkers();
    void _NavRegionStart();
    void _NavRegionEnd();
    void _NavRegionStartEnd();
    void _NavPlaybackMarkers();
    void _NavClipStart();
    void _NavClipEnd();
    void _NavClipStartEnd();
    void _PlayLoopForever();
    void _PlayTwice();
    void _Play3Times();
    void _Play4Times();
    void _Play5Times();
    void _WrapAnchorsSelected();
    void _LoopModeSelected(bool on);
    void _MenuForUi0();
    void _UpdateTime();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ConnectButtons();
    void ConnectMediator();
    void BuildPlayAndStopMenus();
    void BuildAnchorMenu(const QString& title, TTransportToolButton* button, const char* slot);
    void BuildRangeMenu();
    void BuildNavigationMenu();
    void BuildLoopMenu();
    void BuildRollMenus();
    void SetUpPresetBox();
    QAction* MakeOption(const QString& text, const QString& help, bool checkable);
    void SetNavigation(int code);
    void RunGuided(int command, bool quiet, bool clicked, bool* built);
    void WindStep();
    void ShowTimeUnitMenu();
    TAudioObject* FocusedAudioObject() const;
    TAudioObject* CurrentAudioObject() const;
    int64_t RollSamples(const TAudioObject& document, bool post) const;

    TTransportConfig* m_config = nullptr;
    TTransportConfig m_savedConfig;
    TTransportConfig* m_waveConfig = nullptr;
    TTransportConfig* m_montageConfig = nullptr;
    TTransportConfig m_defaultConfig;
    QAction* m_actPrecedencePlaySelectedTimeRange = nullptr;
    QAction* m_actAutoPlaySelected = nullptr;
    QAction* m_actAutoSoloSelected = nullptr;
    QAction* m_actAutoSelectAnchor = nullptr;
    QAction* m_actSpaceBarPlaysFromAnchor = nullptr;
    QAction* m_actWrapAnchors = nullptr;
    QAction* m_actLoopForever = nullptr;
    QAction* m_actPlayTwice = nullptr;
    QAction* m_actPlay3Times = nullptr;
    QAction* m_actPlay4Times = nullptr;
    QAction* m_actPlay5Times = nullptr;
    QAction* m_actNavFree = nullptr;
    QAction* m_actNavTimeSel = nullptr;
    QAction* m_actNavMarkers = nullptr;
    QAction* m_actNavRegionStart = nullptr;
    QAction* m_actNavRegionEnd = nullptr;
    QAction* m_actNavRegionStartEnd = nullptr;
    QAction* m_actNavPlaybackMarkers = nullptr;
    QAction* m_actNavClipStart = nullptr;
    QAction* m_actNavClipEnd = nullptr;
    QAction* m_actNavClipStartEnd = nullptr;
    QAction* m_actEditRollTimes = nullptr;
    QAction* m_actPreRollTime1 = nullptr;
    QAction* m_actPreRollTime2 = nullptr;
    QAction* m_actPreRollTime3 = nullptr;
    QAction* m_actPostRollTime1 = nullptr;
    QAction* m_actPostRollTime2 = nullptr;
    QAction* m_actPostRollTime3 = nullptr;
    QAction* m_actPreRollForPlayFrom = nullptr;
    QAction* m_actPreRollForPlayTo = nullptr;
    QAction* m_actPreRollForPlayRange = nullptr;
    QAction* m_actPostRollForPlayFrom = nullptr;
    QAction* m_actPostRollForPlayTo = nullptr;
    QAction* m_actPostRollForPlayRange = nullptr;
    QAction* m_actMoveCursorBack = nullptr;
    TMenu* m_playButtonMenu = nullptr;
    TMenu* m_stopButtonMenu = nullptr;
    TMenu* m_speedMenu = nullptr;
    Ui_TransportBar* m_ui = nullptr;
    QPointer<TAudioObject> m_editedDocument;
    TMarkerId m_editedMarkerId = 0;
    int64_t m_editedMarkerPos = -1;
    int64_t m_lastTillAnchorPos = -1;
    int64_t m_lastRangeStart = 0;
    int64_t m_lastRangeEnd = -1;
    QUuid m_lastRangeStamp;
    int m_windTimer = 0;
    int m_restoreTimer = 0;
    int m_replayTimer = 0;
    int m_timeTimer = 0;
    qint32 m_backgroundMode = 0;
    int m_docKind = -1;
    bool m_updatingUi = false;
    bool m_windForward = false;
    bool m_restorePending = false;
    bool m_anchorAtCursor = true;
    bool m_rangeAtCursor = true;
    bool m_recordingMontage = false;
    bool m_mediatorConnected = false;
};

/// Held by a mouse action while it edits, so that the transport bar knows which anchors and ranges the edit may
/// change; with "Auto Replay While Editing" it arms the replay of a guided playback. Main thread.
class TTransportEditScope {
public:
    TTransportEditScope(QWidget* window, qint32 anchorKinds, qint32 rangeKinds, qint32 otherRangeKinds);
    ~TTransportEditScope();
    Q_DISABLE_COPY_MOVE(TTransportEditScope)

    QPointer<TTransportBar> m_transportBar;
    qint32 m_anchorKinds = 0;
    qint32 m_rangeKinds = 0;
    qint32 m_otherRangeKinds = 0;
};
