#pragma once

#include "base/core/ref_counted.h"
#include "base/math/math_map.h"
#include "base/math/range.h"
#include "base/undo/chief_operator.h"
#include "wave/editor/wave_view_snapshot.h"
#include "wave/editor/wave_zoom.h"

#include <QWidget>

#include <memory>

class QAbstractSlider;
class QGridLayout;
class QHBoxLayout;
class QScrollBar;
class TScrollBar;
class QtThumbWheel;
class QTabBar;
class QToolButton;
class QVBoxLayout;
class TActionRegistry;
class TFileNameList;
class TLevelRuler;
class TOp_ApplyWaveControlSnapshot;
class TWave;
class TWaveScene;
struct TWaveSceneMemento;
class TWaveView;
enum class EWaveDisplayType : int;

namespace Ui {

/// The widgets of one wave control, in the order of its layout.
struct WaveControl {
    QGridLayout* gridLayout = nullptr;
    QHBoxLayout* hboxLayout = nullptr;
    TLevelRuler* m_levelRuler = nullptr;
    TWaveScene* m_scene = nullptr;
    QVBoxLayout* vboxLayout = nullptr;
    QScrollBar* m_vertScrollBar = nullptr;
    QtThumbWheel* m_vertZoomWheel = nullptr;
    QHBoxLayout* hboxLayout1 = nullptr;
    QToolButton* m_midSide = nullptr;
    QTabBar* m_sceneSwitches = nullptr;
    QToolButton* m_viewSettings = nullptr;
    QToolButton* m_sync = nullptr;
    QToolButton* m_viewEditMarks = nullptr;
    TScrollBar* m_horzScrollBar = nullptr;
    QtThumbWheel* m_horzZoomControl = nullptr;

    void setupUi(QWidget* control);
};

} // namespace Ui

/// One view of an audio file in the wave editor, the main view or the overview of a wave view window: the wave
/// scene with its level ruler, the vertical scroll bar and zoom wheel, and a bottom bar with the display-type tabs,
/// a few toggles, the horizontal scroll bar and the horizontal zoom wheel. It moves and zooms its scene along the
/// time axis and carries the zoom commands of the wave editor. The main view records its zooming, scrolling and
/// cursor moves in its own operation log, so that they can be undone and navigated. Owned by its window through Qt
/// parenting; holds one counted reference to its wave. Main thread only.
class TWaveControl : public QWidget, public Ui::WaveControl, public TChiefOperator {
    Q_OBJECT

public:
    explicit TWaveControl(QWidget* parent);
    ~TWaveControl() override;

    /// Binds the control to its window and wave; `sceneMemento` may be null.
    void Setup(TWaveView* view, TWave* wave, int isOverview, const TWaveSceneMemento* sceneMemento);
    TWave* GetWave() const { return m_wave.get(); }
    TWaveScene* Scene() const { return m_scene; }
    TWaveView* View() const { return m_view; }
    bool IsOverview() const { return m_isOverview != 0; }
    TWaveControl* SyncPartner() const { return m_syncPartner; }
    void SetSyncPartner(TWaveControl* partner);
    void AdaptToSceneWidth(int width);

    /// The length the view scrolls over: the file and up to a minute or 40 % of it behind its end, at least 10 s.
    static int64_t ScrollableLength(int64_t length, int64_t rate);
    int64_t ScrollableLength() const;

    // Horizontal zoom and scrolling. Mode 0 always zooms, 1 unless the range is visible at about its zoom, 2
    // unless it is visible.
    void ZoomToRange(frame_t first, frame_t last, int marginPercent, int mode, bool restart);
    frame_t ScrollTo(frame_t start, frame_t unused, bool withTransaction);
    void SetVisibleRange(frame_t first, frame_t last, int width, bool deriveZoom);
    bool SetZoomAround(frame_t anchor, int anchorPixel, bool centre, bool refreshWheel, double zoom);
    void SetupZoomWheel(int width, int64_t scrollable, double zoom);
    /// Where the marker commands insert, or -1 for the cursor position.
    void SetMarkerInsertPosition(frame_t position) { m_markerInsertPosition = position; }
    /// Three times the general preference "horzZoomFactor", for the zoom key commands.
    void UpdateZoomPageStep();
    void SetZoom(double zoom);
    void FollowPartnerView(frame_t first, frame_t last, const TWaveZoom& zoom);
    /// Placement 0 centres, 1 and 2 keep 20 pixels from the left or right edge. True when it scrolled.
    bool RevealSample(frame_t sample, int placement);
    void RevealPosition(frame_t sample);
    void RevealCurrentPosition();
    /// Moves the edit cursor by pixels of the current zoom, left for a negative count, and brings it into view.
    void MoveCursorByPixels(int pixels, bool centre);
    void ZoomBy(int speed, double amount);
    void ScrollBy(int speed, double amount);
    const TLogMap& HorzZoomMap() const { return m_horzZoomMap; }

    // View changes. Restart records an open change first; immediate records it with the operation that merges key
    // repeats. The outermost end records the difference, if any.
    void BeginViewChange(bool restart, bool immediate);
    void EndViewChange();
    /// Applies the parts (EWaveViewSnapshotPart) of a stored view state.
    void ApplySnapshot(const TWaveViewSnapshot& snapshot, int parts);
    TWaveViewSnapshot Capture(int context) const { return TWaveViewSnapshot::Capture(*this, context); }
    const TWaveViewSnapshot& LastSnapshot() const { return m_lastSnapshot; }
    bool IsApplyingSnapshot() const { return m_applyingSnapshot; }

signals:
    void signalNavigationEvent();
    void signalSceneZoomingY();

public slots:
    void _OnNewAudioObjectSize();
    void _NewCursorPosition();
    void _InitializationFullyDone();
    void _ResetHorizontalZoom();
    void _ResetVerticalOffset();
    void _OnHorzZoomWheelChange(int index);
    void _OnVertZoomWheelChange(int index);
    void _GuiOnHorzScrolling(int64_t position);
    void _GuiOnVertScrolling(int position);
    void _OneZoomInTrigger();
    void _OneZoomOutTrigger();
    void _SyncViews(bool on);
    /// Opens the settings of the display type: the audio-file preferences for the waveform.
    void _ViewSettings();

    void _ActZoomInAudio(const TActionRegistry* registry);
    void _ActZoomInAudio2(const TActionRegistry* registry) { _ActZoomInAudio(registry); }
    void _ActZoomOutAudio(const TActionRegistry* registry);
    void _ActZoomOutAudio2(const TActionRegistry* registry) { _ActZoomOutAudio(registry); }
    void _ActZoomInAudio10(const TActionRegistry* registry);
    void _ActZoomOutAudio10(const TActionRegistry* registry);
    void _ActZoomSelection(const TActionRegistry* registry);
    void _ZoomOutSelectionOrAll(const TActionRegistry* registry);
    void _ActZoomForOverview(const TActionRegistry* registry);
    void _ActZoom1_1(const TActionRegistry* registry);
    void _ActZoomCustom(const TActionRegistry* registry);
    void _ActZoomMicroscope(const TActionRegistry* registry);
    void _ActZoom_20MS(const TActionRegistry* registry) { ZoomToDuration(registry, 20); }
    void _ActZoom_100MS(const TActionRegistry* registry) { ZoomToDuration(registry, 100); }
    void _ActZoom_500MS(const TActionRegistry* registry) { ZoomToDuration(registry, 500); }
    void _ActZoom_2SEC(const TActionRegistry* registry) { ZoomToDuration(registry, 2000); }
    void _ActZoom_10SEC(const TActionRegistry* registry) { ZoomToDuration(registry, 10000); }
    void _ActZoom_30SEC(const TActionRegistry* registry) { ZoomToDuration(registry, 30000); }
    void _ActZoom_1MIN(const TActionRegistry* registry) { ZoomToDuration(registry, 60000); }
    void _ActZoom_4MIN(const TActionRegistry* registry) { ZoomToDuration(registry, 240000); }
    void _ActZoom_20MIN(const TActionRegistry* registry) { ZoomToDuration(registry, 1200000); }
    void _ActScrollToStart(const TActionRegistry* registry);
    void _ActScrollToCursor(const TActionRegistry* registry);
    void _ActMoveCursorToStart(const TActionRegistry* registry);
    void _ActMoveCursorToEnd(const TActionRegistry* registry);
    void _ActMoveCursorLeftOnePoint(const TActionRegistry* registry);
    void _ActMoveCursorRightOnePoint(const TActionRegistry* registry);
    void _ActMoveCursorLeftBigStep(const TActionRegistry* registry);
    void _ActMoveCursorLeftBigStep2(const TActionRegistry* registry) { _ActMoveCursorLeftBigStep(registry); }
    void _ActMoveCursorRightBigStep(const TActionRegistry* registry);
    void _ActMoveCursorRightBigStep2(const TActionRegistry* registry) { _ActMoveCursorRightBigStep(registry); }
    void _ActMoveCursorToStartSel(const TActionRegistry* registry);
    void _ActMoveCursorToEndSel(const TActionRegistry* registry);
    void _ActSelectAllWave(const TActionRegistry* registry);
    void _ActEditWaveSelection(const TActionRegistry* registry);
    void _ActSelectTimeRangeFromCursorTillStart(const TActionRegistry* registry);
    void _ActSelectTimeRangeFromCursorTillEnd(const TActionRegistry* registry);
    void _ActExtendTimeSelectionTillCursor(const TActionRegistry* registry);
    void _ActShiftTimeSelectionLeft(const TActionRegistry* registry);
    void _ActShiftTimeSelectionRight(const TActionRegistry* registry);
    void _ActDoubleSelectedTimeRange(const TActionRegistry* registry);
    void _ActHalveSelectedTimeRange(const TActionRegistry* registry);
    void _ActNavigateBackwards(const TActionRegistry* registry);
    void _ActNavigateBackwards2(const TActionRegistry* registry) { _ActNavigateBackwards(registry); }
    void _ActNavigateBackwards3(const TActionRegistry* registry) { _ActNavigateBackwards(registry); }
    void _ActNavigateForwards(const TActionRegistry* registry);
    void _ActNavigateForwards2(const TActionRegistry* registry) { _ActNavigateForwards(registry); }
    void _ActNavigateForwards3(const TActionRegistry* registry) { _ActNavigateForwards(registry); }

    // The magnets of the mouse tools: switches shared by every wave view.
    void _ActSnapToUserMagnets(const TActionRegistry* registry);
    void _ActMagnetizeStart(const TActionRegistry* registry);
    void _ActMagnetizeEnd(const TActionRegistry* registry);
    void _ActMagnetizeTime(const TActionRegistry* registry);
    void _ActMagnetizeMarkers(const TActionRegistry* registry);
    void _ActMagnetizeEditMarks(const TActionRegistry* registry);
    void _ActMagnetizeSelectionEdges(const TActionRegistry* registry);
    void _ActMagnetizeCursor(const TActionRegistry* registry);

    // The audio clipboard, edits and the versions of the document.
    void _ActCutWave(const TActionRegistry* registry);
    void _ActCopyWave(const TActionRegistry* registry);
    void _ActPasteWave(const TActionRegistry* registry);
    void _ActPasteOverwrite(const TActionRegistry* registry);
    void _ActPasteAppend(const TActionRegistry* registry);
    void _ActPastePrepend(const TActionRegistry* registry);
    void _ActPasteMultipleCopies(const TActionRegistry* registry);
    void _ActPasteMix(const TActionRegistry* registry);
    void _ActTrimWave(const TActionRegistry* registry);
    void _ActRemoveWaveRange(const TActionRegistry* registry);
    void _ActSmoothRemoveWaveRange(const TActionRegistry* registry);
    void _ActFastMute(const TActionRegistry* registry);
    void _ActSwapChannels(const TActionRegistry* registry);
    void _ActWaveNudgeLeft(const TActionRegistry* registry);
    void _ActWaveNudgeRight(const TActionRegistry* registry);
    void _ActRecoverCurrentEdit(const TActionRegistry* registry);
    void _ActCopyCursorPosition(const TActionRegistry* registry);
    void _ActCopySelectionLength(const TActionRegistry* registry);
    void _ActUndo(const TActionRegistry* registry);
    void _ActUndo2(const TActionRegistry* registry) { _ActUndo(registry); }
    void _ActRedo(const TActionRegistry* registry);
    void _ActRedo2(const TActionRegistry* registry) { _ActRedo(registry); }
    void _ActRestoreSelectedVersion(const TActionRegistry* registry);
    void _ActDeleteSelectedVersion(const TActionRegistry* registry);
    void _ActClearHistory(const TActionRegistry* registry);

    // New files from this one.
    void _ActWaveCopyAsIs(const TActionRegistry* registry);
    void _ActWaveCopyToMono(const TActionRegistry* registry);
    void _ActWaveCopyToMonoAlt(const TActionRegistry* registry);
    void _ActWaveLeftChannelCopy(const TActionRegistry* registry);
    void _ActWaveRightChannelCopy(const TActionRegistry* registry);
    void _ActWaveCopyToStereo(const TActionRegistry* registry);
    void _ActWaveEmptyCopy(const TActionRegistry* registry);

    // Scrolling to the edges, fades and the simple processes.
    void _ActScrollToEnd(const TActionRegistry* registry);
    void _ActScrollToSelectionStart(const TActionRegistry* registry);
    void _ActScrollToSelectionEnd(const TActionRegistry* registry);
    void _ActEasyFade(const TActionRegistry* registry);
    void _ActGain(const TActionRegistry* registry);
    void _ActSilence(const TActionRegistry* registry);
    void _ActConvertSampleRate(const TActionRegistry* registry);
    void _ActFadeIn(const TActionRegistry* registry) { FadeCommand(registry, false, -1); }
    void _ActFadeInLinear(const TActionRegistry* registry) { FadeCommand(registry, false, 0); }
    void _ActFadeInSinus(const TActionRegistry* registry) { FadeCommand(registry, false, 1); }
    void _ActFadeInSquareRoot(const TActionRegistry* registry) { FadeCommand(registry, false, 2); }
    void _ActFadeInSinusoid(const TActionRegistry* registry) { FadeCommand(registry, false, 3); }
    void _ActFadeInLog(const TActionRegistry* registry) { FadeCommand(registry, false, 4); }
    void _ActFadeInExp(const TActionRegistry* registry) { FadeCommand(registry, false, 5); }
    void _ActFadeInExpPlus(const TActionRegistry* registry) { FadeCommand(registry, false, 6); }
    void _ActFadeOut(const TActionRegistry* registry) { FadeCommand(registry, true, -1); }
    void _ActFadeOutLinear(const TActionRegistry* registry) { FadeCommand(registry, true, 0); }
    void _ActFadeOutSinus(const TActionRegistry* registry) { FadeCommand(registry, true, 1); }
    void _ActFadeOutSquareRoot(const TActionRegistry* registry) { FadeCommand(registry, true, 2); }
    void _ActFadeOutSinusoid(const TActionRegistry* registry) { FadeCommand(registry, true, 3); }
    void _ActFadeOutLog(const TActionRegistry* registry) { FadeCommand(registry, true, 4); }
    void _ActFadeOutExp(const TActionRegistry* registry) { FadeCommand(registry, true, 5); }
    void _ActFadeOutExpPlus(const TActionRegistry* registry) { FadeCommand(registry, true, 6); }
    void _ActXFade(const TActionRegistry* registry);
    void _ActXFadeLinear(const TActionRegistry* registry) { CrossfadeCommand(registry, 0); }
    void _ActXFadeSinus(const TActionRegistry* registry) { CrossfadeCommand(registry, 1); }
    void _ActXFadeSquareRoot(const TActionRegistry* registry) { CrossfadeCommand(registry, 2); }
    void _ActInvertPhase(const TActionRegistry* registry);
    void _ActReverseWave(const TActionRegistry* registry);

    // The mouse tool of the window and the snapping of the wave editor.
    // TODO(wave): the spectral tool commands, with the spectral tools.
    void _ActWaveToolTimeRangeSelection(const TActionRegistry* registry);
    void _ActWaveToolPlay(const TActionRegistry* registry);
    void _ActWaveToolZoom(const TActionRegistry* registry);
    void _ActWaveToolPen(const TActionRegistry* registry);
    void _ActSnapToZeroCrossing(const TActionRegistry* registry);
    void _ActRestrictMarkerLinesToChannels(const TActionRegistry* registry);

    // The units of the level rulers; the commands ending in 2 act on the other view of the window.
    void _ActLevelRulerDB(const TActionRegistry* registry) { LevelUnitCommand(registry, 0, false); }
    void _ActLevelRulerPercent(const TActionRegistry* registry) { LevelUnitCommand(registry, 1, false); }
    void _ActLevelRulerNorm(const TActionRegistry* registry) { LevelUnitCommand(registry, 2, false); }
    void _ActLevelRuler16bit(const TActionRegistry* registry) { LevelUnitCommand(registry, 3, false); }
    void _ActLevelRuler24bit(const TActionRegistry* registry) { LevelUnitCommand(registry, 4, false); }
    void _ActLevelRulerSaveDef(const TActionRegistry* registry) { SaveLevelUnitAsDefault(registry, false); }
    void _ActLevelRulerDB2(const TActionRegistry* registry) { LevelUnitCommand(registry, 0, true); }
    void _ActLevelRulerPercent2(const TActionRegistry* registry) { LevelUnitCommand(registry, 1, true); }
    void _ActLevelRulerNorm2(const TActionRegistry* registry) { LevelUnitCommand(registry, 2, true); }
    void _ActLevelRuler16bit2(const TActionRegistry* registry) { LevelUnitCommand(registry, 3, true); }
    void _ActLevelRuler24bit2(const TActionRegistry* registry) { LevelUnitCommand(registry, 4, true); }
    void _ActLevelRulerSaveDef2(const TActionRegistry* registry) { SaveLevelUnitAsDefault(registry, true); }
    void _ActTimeRulerClock(const TActionRegistry* registry) { TimeUnitCommand(registry, 1, false); }
    void _ActTimeRulerTimeCode(const TActionRegistry* registry) { TimeUnitCommand(registry, 2, false); }
    void _ActTimeRulerSamples(const TActionRegistry* registry) { TimeUnitCommand(registry, 3, false); }
    void _ActTimeBarBeat(const TActionRegistry* registry) { TimeUnitCommand(registry, 4, false); }
    void _ActTimeRulerFileSize(const TActionRegistry* registry) { TimeUnitCommand(registry, 5, false); }
    void _ActTimeRulerFormat(const TActionRegistry* registry) { EditTimeFormat(registry, false); }
    void _ActTimeRulerSaveDef(const TActionRegistry* registry) { SaveTimeFormatAsDefault(registry, false); }
    void _ActTimeRulerClock2(const TActionRegistry* registry) { TimeUnitCommand(registry, 1, true); }
    void _ActTimeRulerTimeCode2(const TActionRegistry* registry) { TimeUnitCommand(registry, 2, true); }
    void _ActTimeRulerSamples2(const TActionRegistry* registry) { TimeUnitCommand(registry, 3, true); }
    void _ActTimeBarBeat2(const TActionRegistry* registry) { TimeUnitCommand(registry, 4, true); }
    void _ActTimeRulerFileSize2(const TActionRegistry* registry) { TimeUnitCommand(registry, 5, true); }
    void _ActTimeRulerFormat2(const TActionRegistry* registry) { EditTimeFormat(registry, true); }
    void _ActTimeRulerSaveDef2(const TActionRegistry* registry) { SaveTimeFormatAsDefault(registry, true); }
    void _ActTimeRulerOffset0(const TActionRegistry* registry) { SetTimeOrigin(registry, false); }
    void _ActTimeRulerOffsetCursor(const TActionRegistry* registry) { SetTimeOrigin(registry, true); }
    // TODO(wave): "ActTimeRulerOffsetBwf", the origin at the broadcast time reference, once the file's metadata
    // chunks can be looked up here; "ActMoveCursorCustom" with the cursor-position dialog, once the time spin box
    // exists; and "ActSnapCursor".

    // Markers: creation at the cursor and from the selection, selection, lock, copy and import.
    // TODO(publishing): "ActBatchMarkerRenaming", with the rename tool.
    void _ActInsertGenericMarker(const TActionRegistry* registry) { InsertMarkerCommand(registry, 0); }
    void _ActInsertTempMarker(const TActionRegistry* registry) { InsertMarkerCommand(registry, 1); }
    void _ActInsertCdTrackStartMarker(const TActionRegistry* registry) { InsertMarkerCommand(registry, 2); }
    void _ActInsertCdTrackEndMarker(const TActionRegistry* registry) { InsertMarkerCommand(registry, 3); }
    void _ActInsertCdTrackSpliceMarker(const TActionRegistry* registry) { InsertMarkerCommand(registry, 4); }
    void _ActInsertCdTrackIndexMarker(const TActionRegistry* registry) { InsertMarkerCommand(registry, 5); }
    void _ActInsertLoopStartMarker(const TActionRegistry* registry) { InsertMarkerCommand(registry, 6); }
    void _ActInsertLoopEndMarker(const TActionRegistry* registry) { InsertMarkerCommand(registry, 7); }
    void _ActInsertMuteStartMarker(const TActionRegistry* registry) { InsertMarkerCommand(registry, 8); }
    void _ActInsertMuteEndMarker(const TActionRegistry* registry) { InsertMarkerCommand(registry, 9); }
    void _ActInsertPlaybackStartMarker(const TActionRegistry* registry) { InsertMarkerCommand(registry, 10); }
    void _ActInsertRegionStartMarker(const TActionRegistry* registry) { InsertMarkerCommand(registry, 11); }
    void _ActInsertRegionEndMarker(const TActionRegistry* registry) { InsertMarkerCommand(registry, 12); }
    void _ActInsertErrorStartMarker(const TActionRegistry* registry) { InsertMarkerCommand(registry, 13); }
    void _ActInsertErrorEndMarker(const TActionRegistry* registry) { InsertMarkerCommand(registry, 14); }
    void _ActInsertCorrectionStartMarker(const TActionRegistry* registry) { InsertMarkerCommand(registry, 15); }
    void _ActInsertCorrectionEndMarker(const TActionRegistry* registry) { InsertMarkerCommand(registry, 16); }
    void _ActCreateCdTrackFromSelection(const TActionRegistry* registry);
    void _ActDeleteSelectedMarkers(const TActionRegistry* registry);
    void _ActSelectedAllMarkers(const TActionRegistry* registry);
    void _ActSelectMarkersInTimeRange(const TActionRegistry* registry);
    void _ActInvertMarkerSelection(const TActionRegistry* registry);
    void _ActDeselectMarkers(const TActionRegistry* registry);
    void _ActLockMarker(const TActionRegistry* registry);
    void _ActMarkerFollowPlayback(const TActionRegistry* registry);
    void _ActCopyAllMarkers(const TActionRegistry* registry);
    void _ActCopyMarkersInSelection(const TActionRegistry* registry);
    void _ActImportMarkerList(const TActionRegistry* registry);
    void _ActConvertMarkers(const TActionRegistry* registry);
    void _ActDeleteSomeMarkers(const TActionRegistry* registry);
    void _ActShiftSomeMarkers(const TActionRegistry* registry);
    void _ActGenerateMarkers(const TActionRegistry* registry);
    void _ActExportMarkerList(const TActionRegistry* registry);
    void _ActInsertGenericMarkerEx(const TActionRegistry* registry);
    void _ActMarkerNaming(const TActionRegistry* registry);
    void _ActCreateLoopFromSelection(const TActionRegistry* registry) { RegionFromSelectionCommand(registry, 6); }
    void _ActCreateMuteRegionFromSelection(const TActionRegistry* registry) { RegionFromSelectionCommand(registry, 8); }
    void _ActCreateGenericRegionFromSelection(const TActionRegistry* registry)
    {
        RegionFromSelectionCommand(registry, 11);
    }
    void _ActCreateErrorRegionFromSelection(const TActionRegistry* registry)
    {
        RegionFromSelectionCommand(registry, 13);
    }
    void _ActCreateCorrectionRegionFromSelection(const TActionRegistry* registry)
    {
        RegionFromSelectionCommand(registry, 15);
    }

    // What the views show. The commands with "OverView" in their names act on the other view of the window.
    // TODO(wave): the spectrogram, wavelet and loudness displays and mid/side editing, with those displays.
    void _ActMainViewWaveform(const TActionRegistry* registry) { DisplayTypeCommand(registry, 0, false); }
    void _ActOverViewWaveform(const TActionRegistry* registry) { DisplayTypeCommand(registry, 0, true); }
    void _ActShowMainViewEditMarks(const TActionRegistry* registry) { EditIndicatorCommand(registry, false); }
    void _ActShowOverViewEditMarks(const TActionRegistry* registry) { EditIndicatorCommand(registry, true); }
    void _ActMainViewSync(const TActionRegistry* registry);

    // Vertical zoom.
    void _ActZoomResetVertical(const TActionRegistry* registry);
    void _ActZoomInVertical(const TActionRegistry* registry) { StepVerticalZoom(registry, 2); }
    void _ActZoomOutVertical(const TActionRegistry* registry) { StepVerticalZoom(registry, -2); }
    void _ActZoom_6dB(const TActionRegistry* registry) { ZoomToLevel(registry, -6); }
    void _ActZoom_12dB(const TActionRegistry* registry) { ZoomToLevel(registry, -12); }
    void _ActZoom_24dB(const TActionRegistry* registry) { ZoomToLevel(registry, -24); }
    void _ActZoom_48dB(const TActionRegistry* registry) { ZoomToLevel(registry, -48); }
    void _ActZoom_96dB(const TActionRegistry* registry) { ZoomToLevel(registry, -96); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

public:
    // Vertical zoom and scrolling, one state per display type.
    double VerticalZoom() const;
    /// Puts the vertical zoom wheel on the zoom of the display type.
    void SyncVerticalZoomWheel();
    /// Fits the vertical scroll bar to the zoom; the spectral displays keep their relative centre.
    void UpdateVerticalScrollBar(double relativeCentre, bool useRelativeCentre, double zoom);
    /// Speed 0, 1 or 2 scales the amount by which the zoom grows (amount > 0) or shrinks.
    void ZoomVerticalBy(int speed, double amount);
    /// Wheel mode 0 leaves the wheel alone, 1 moves it, 2 moves it quietly. Records no view change.
    void SetVerticalZoom(int wheelMode, double zoom);
    void SetVerticalZoomFromWheel(int position);
    /// Kind 0 single steps, 1 four single steps, 2 pages.
    void ScrollVerticalBy(int kind, double amount);
    void ResetVerticalZoom();
    const TLogMap& VertZoomMapLog() const { return m_vertZoomMapLog; }

    /// Inserts all of the first file into the wave of the active wave window at its start (0), its end (1) or its
    /// cursor (2), as one step "Audio Pasted". Nothing without an active wave window; errors are shown.
    static void InsertFilesIntoActiveWave(const TFileNameList& files, int where);
    // TODO(qtx): InsertAudioFile and the commands "ActInsertWaveAtStart", "ActInsertWaveAtEnd" and
    // "ActInsertWaveAtCursor", which ask for the file with the program's open-files dialog, once it exists.

    /// Creates a marker of the kind at the cursor, named by the default naming of its kind, and repaints the marker
    /// strips, also when nothing was made.
    void InsertMarkerOfKind(int kind);

    /// The commands of the audio selection at the mouse pointer; the scene shows it for the wave area.
    void ShowAudioSelectionMenu();
    // TODO(wave): the menu of the spectral region, with the spectral editing.

    /// 0 edits left and right, 1 mid and side.
    int EditMode() const { return m_editMode; }
    /// The range that the copy of the selection length remembered, with its sample rate; (0, -1) before.
    static TFrameRange MemorizedRange(int* sampleRate = nullptr);
    /// The number of copies that the multiple-copies paste offers first.
    static int LastNumberOfCopies();
    static void ShowSelectAudioRangeMessage();

private:
    /// Answers an update request of the registry with the enabled state; true when the slot must stop there.
    static bool Updated(const TActionRegistry* registry, bool enabled);
    bool SpectralToolActive() const;
    /// A spectral tool on a spectrogram or wavelet display of the document's active wave view.
    bool SpectralEditingShown() const;
    bool HasSelection() const;
    /// The document has a selection, or the whole file counts when nothing is selected.
    bool HasRangeToProcess() const;
    /// The clipboard audio can be pasted: no spectral tool, the document unlocked and audio on a clipboard.
    bool CanPasteAudio() const;
    /// The clipboard audio can be crossfaded with the range to process.
    bool CanCrossfadeClipboard() const;
    void PasteCommand(const TActionRegistry* registry, uint32_t mode);
    void InsertMarkerCommand(const TActionRegistry* registry, int kind);
    /// Puts a start marker of the kind and its end marker at the bounds of the selection.
    void RegionFromSelectionCommand(const TActionRegistry* registry, int kind);
    /// Tells the wave's views and listeners that its marker selection changed.
    void AnnounceMarkerSelection();
    void FadeCommand(const TActionRegistry* registry, bool fadeOut, int shape);
    void CrossfadeCommand(const TActionRegistry* registry, int shape);
    /// Scrolls so that the sample is in the middle, unless it is visible; enabled when it is not.
    void ScrollToTarget(const TActionRegistry* registry, bool enabled, frame_t target);
    void SelectTool(const TActionRegistry* registry, int tool, bool showSpectrogram);
    /// The other view of the window: the overview of a main view and the other way round.
    TWaveControl* OtherControl() const;
    void LevelUnitCommand(const TActionRegistry* registry, int unit, bool other);
    void DisplayTypeCommand(const TActionRegistry* registry, int type, bool other);
    void EditIndicatorCommand(const TActionRegistry* registry, bool other);
    void TimeUnitCommand(const TActionRegistry* registry, int unit, bool other);
    void EditTimeFormat(const TActionRegistry* registry, bool other);
    void SaveTimeFormatAsDefault(const TActionRegistry* registry, bool other);
    void SetTimeOrigin(const TActionRegistry* registry, bool atCursor);
    /// Repaints the time ruler after its format changed.
    void TimeFormatChanged();
    void SaveLevelUnitAsDefault(const TActionRegistry* registry, bool other);
    bool CanCopyRangeToNewWindow() const;
    /// Copies the range to process, on the channels when they are given, into a new window.
    void CopyToNewWindow(const TActionRegistry* registry, bool enabled, bool mono, uint64_t channels);
    /// The mono mixdown of both channels, left + right or with `subtract` left - right, in a new window.
    void CopyToNewMonoWindow(const TActionRegistry* registry, bool subtract);
    const IMathMap& VerticalMapOf(EWaveDisplayType type) const;
    void StoreVerticalZoom(double zoom);
    /// Repaints what shows the vertical zoom and tells the partner.
    void VerticalZoomChanged(double zoom);
    void StepVerticalZoom(const TActionRegistry* registry, int steps);
    void ZoomToLevel(const TActionRegistry* registry, int decibels);
    /// Moves the cursor with the selection's channels, centres it and repaints.
    void PlaceCursor(frame_t position);
    void SetSelection(frame_t start, frame_t end);
    void ZoomToDuration(const TActionRegistry* registry, int milliseconds);
    void StepZoomWheel(int hint, bool in);
    /// Puts the zoom wheel (when asked) and the scroll bar on the scene's zoom and range, and repaints.
    void RefreshHorizontalControls(int width, bool wheel);
    /// The sync partner takes over the view, unless it is the one handing it over.
    void HandToPartner();
    void SetScrollInfo(int64_t position, int64_t total, int page, int single);
    int SceneWidth() const;
    int64_t PixelsOf(int64_t samples) const;
    int64_t SamplesOf(int64_t pixels) const;
    double ClampZoom(double zoom) const;

    TRef<TWave> m_wave;
    TLogMap m_horzZoomMap;
    TLogMap m_vertZoomMapLog{1.0, 1048576.0, 101}; ///< Five positions for each doubling of the level.
    TLinearMap m_vertZoomMapLinear{1.0, 100.0, 1000};
    TWaveView* m_view = nullptr;
    TWaveControl* m_syncPartner = nullptr;
    int m_wheelRemainder = 0;
    bool m_initialZoomDone = false;
    int m_lastSceneWidth = -1;
    int m_isOverview = 0;
    int m_horzScrollGuard = 0;
    int m_horzRangeGuard = 0;
    int m_wheelDepth = 0;
    int m_zoomHint = 0; ///< 0 none, 1 zoom in, 2 zoom out: the direction that the next wheel step rounds to.
    QPoint m_wheelPoint;
    QList<QMetaObject::Connection> m_waveConnections;
    bool m_applyingSnapshot = false;
    frame_t m_markerInsertPosition = -1;
    std::unique_ptr<TOp_ApplyWaveControlSnapshot> m_pendingViewOp;
    TWaveViewSnapshot m_lastSnapshot;
    TWaveViewSnapshot m_initialSnapshot;
    int m_viewChangeDepth = 0;
    int m_editMode = 0;
};

/// Opens a view change of a control for its scope.
class TScopedViewChange {
public:
    TScopedViewChange(TWaveControl& control, bool restart, bool immediate) : m_control(control)
    {
        control.BeginViewChange(restart, immediate);
    }
    ~TScopedViewChange() { m_control.EndViewChange(); }
    Q_DISABLE_COPY_MOVE(TScopedViewChange)

private:
    TWaveControl& m_control;
};
