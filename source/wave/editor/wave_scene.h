#pragma once

#include "audio/markers/marker_strip.h"
#include "base/core/ref_counted.h"
#include "qtx/style/cursors/cursors.h"
#include "wave/editor/change_scope.h"
#include "wave/editor/wave_scene_hit.h"
#include "wave/editor/wave_scene_memento.h"
#include "wave/editor/wave_zoning.h"
#include "wave/editor/wave_zoom.h"

#include <QMetaObject>
#include <QWidget>

#include <memory>

class TMouseActionChanceEvent;
class TMouseObserver;
class TWave;
class TWaveMagnetArray;
class TWavePhoto;
class TWaveSceneCache;
struct TWaveStyle;

/// The display types of a wave scene.
enum class EWaveDisplayType : int { Waveform = 0, Spectrogram = 1, Wavelet = 2, Loudness = 3 };

/// The state that the scene's wave control keeps for it: which view it is, its colour scheme, its vertical zoom and
/// offset, the mid/side mode, the edit-indicator switch and whether the window is active.
struct TWaveSceneHostState {
    int viewIndex = 0; ///< 0 main view, 1 overview.
    int colorScheme = 0;
    double verticalZoom[4] = {1.0, 1.0, 1.0, 1.0};
    int verticalScroll = 5000; ///< The vertical scroll bar, whose middle is no offset.
    int verticalScrollMin = 0;
    int verticalScrollMax = 10000;
    int midSide = 0;
    bool editIndicators = true;
    bool windowActive = true;
    int tool = 0; ///< Selected tool of the window, 0 to 7.
    int temporaryTool = -1;
    /// The other view's visible range, for the overview's frame of the main view's range.
    frame_t otherFirst = 0;
    frame_t otherLast = -1;
};

/// The drawing surface of one view of the wave editor: the channels of one wave as waveforms, with cursor,
/// selection, markers and playback position over them. Its control drives it (wave, zoom, scrolling); it reports
/// back through its signals and keeps the caches that painting needs. Holds one counted reference to its wave.
/// Main thread only.
class TWaveScene : public QWidget {
    Q_OBJECT

public:
    explicit TWaveScene(QWidget* parent);
    ~TWaveScene() override;

    void SetWave(TWave& wave, bool overview, const TWaveSceneMemento* state);
    TWave* GetWave() const { return m_wave.get(); }
    void SetDisplayType(EWaveDisplayType type);
    EWaveDisplayType GetDisplayType() const { return m_displayType; }
    void UpdateZoning();
    const TWaveZoning& Zoning() const { return m_zoning; }
    const TChannelFlags& ChannelFlags() const { return m_channelFlags; }
    void ForceUpdate(EChangeScope change);
    void UpdateHover(QPoint pos, bool fromMouseMove);
    QString MarkerLabel(const QString& name, frame_t position) const;
    /// Asks for a marker's new name; nothing when the marker is gone.
    static void RenameMarker(QWidget* parent, TWave& wave, TMarkerId id);
    /// The menu of a marker: delete it or rename it.
    void ShowMarkerMenu(TMarkerId id, QPoint globalPos);

    // TODO(wave): the wave control supplies this state once it exists; until then its owner sets it.
    const TWaveSceneHostState& HostState() const { return m_host; }
    void SetHostState(const TWaveSceneHostState& state);
    bool IsOverview() const { return m_host.viewIndex > 0; }
    const TWaveStyle& Style() const;

    // Zoom and visible range
    void InitialZoom(int width);
    int SetVisibleRange(const frame_t range[2], bool refitZoom);
    void ApplyZoomAndRange(const frame_t range[2], const TWaveZoom& zoom);
    int SetZoomFactor(frame_t anchor, int anchorX, bool centre, double factor);
    void SetPlayPosition(frame_t frame, int slot, bool follow);
    frame_t FirstVisible() const { return m_visible[0]; }
    frame_t LastVisible() const { return m_visible[1]; }
    const TWaveZoom& Zoom() const { return m_zoom; }
    TWaveMapping Mapping() const { return {m_visible[0], m_zoom}; }
    /// The length plus 40 % of it, and at least one minute of frames beyond the end.
    int64_t LengthLimit() const;

    // Hit testing, levels and folding
    TWaveSceneHit hitTest(QPoint point);
    double LevelAtY(int area, int y) const;
    int YOfLevel(int area, double value) const;
    std::pair<double, double> FramePositionAndFrequencyAt(QPoint point) const;
    QString LevelTextAt(int y) const;
    struct TChannelMaskHit {
        uint64_t mask = 0;
        int kind = 0;
        int group = -1;
    };
    TChannelMaskHit ChannelMaskAt(QPoint point);
    void FoldChannelGroup(int firstChannel, int mode, int type);
    /// The vertical offset of the waveform in pixels.
    int VerticalOffset() const;

    // Keyboard selection steps
    // These drive the range-selection mouse tool with simulated pointer positions, snapping and all.
    void ExtendSelectionLeftOnePoint();
    void ExtendSelectionRightOnePoint();
    void ExtendSelectionLeftBigStep();
    void ExtendSelectionRightBigStep();
    /// Moves the selected audio of the edit channels by one column of frames (at least one frame) to the right or the
    /// left, never before frame 0. Throws what the edit throws; the wave is then as it was.
    void NudgeSelection(bool right);
    /// The big step of a keyboard selection step: a tenth of the width, kept within 5 to 30 pixels.
    static int BigStep(int width);

    TWaveSceneMemento GetMemento() const;
    const TTimeRulerFormat& TimeRulerFormat() const { return m_timeRulerFormat; }
    /// Keeps the format, with the scene's sample rate as its time base, and repaints.
    void SetTimeRulerFormat(const TTimeRulerFormat& format);

    // For the mouse tools
    QVector<QPoint>& PenStroke() { return m_penStroke; }
    void SetSnapIndicator(int x, uint64_t channelMask);
    uint64_t SnapIndicatorChannels() const { return m_snapChannels; }
    /// The snap points on screen, refreshed at every paint.
    TWaveMagnetArray& Magnets() { return *m_magnets; }
    /// Runs the mouse tools of the scene.
    TMouseObserver& MouseObserver() { return *m_mouseObserver; }
    /// The guide lines at the edges of a range being selected; an empty range removes them.
    void SetRangeGuides(frame_t start, frame_t end);
    bool HasRangeGuides() const { return !m_startMarks.isEmpty() || !m_endMarks.isEmpty(); }
    /// Whether the overview paints its frame of the main view's range.
    void SetShowMainRange(bool show);
    int64_t RangeSelectionAnchor() const { return m_rangeSelectionRunning ? m_rangeSelectionAnchor : 0; }
    /// The dashed lines at the edges of a selection being moved or drawn; an end mark holds the frame after a range.
    /// Empty lists remove them.
    void SetIndicatorMarks(const QVector<frame_t>& starts, const QVector<frame_t>& ends);
    /// Set while a range selection is dragged, which shows the edit cursor even in an inactive window.
    void SetRangeSelectionRunning(bool running, int64_t anchor = 0);
    TWavePhoto& Photo() { return *m_photo; }
    TWaveSceneCache& Cache() { return *m_cache; }
    /// Times the cached picture was rendered again, for those who measure it.
    int64_t CacheRenders() const { return m_cacheRenders; }

signals:
    void signalMouseFramePosition(TWaveScene* scene, frame_t frame, int y);
    void signalSceneZoomingX(double samplesPerPixel);
    void signalSceneZoomingY();
    void signalNewVisibleRange();
    void signalNewDisplayType();
    void signalNewZoning();

public slots:
    void _ForceUpdate(EChangeScope change = kChangeData);
    void _ForceUpdateWithoutDataChange();
    void _UpdatedSampleRate();

protected:
    bool event(QEvent* e) override;
    void customEvent(QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    struct TPositionSlot {
        frame_t frame = -1;
        int x = 0;
    };

    uint64_t EffectiveChannelMask() const;
    int CursorMode() const;
    int EffectiveTool() const;
    double DevicePixelRatio() const;
    void RenderPicture(QPainter& painter, const QRect& rect);
    void PaintMainRange(QPainter& painter);
    int PaintEditCursor(QPainter& painter, uint64_t channelMask);
    void PaintPlayback(QPainter& painter);
    void PaintIndicators(QPainter& painter, int cursorColumn);
    void ToolCursor(TWaveSceneHit& hit, int tool, int part, QPoint point);
    void PaintIndicatorLine(QPainter& painter, int x, int cursorColumn);
    void OnBitFormatChanged();
    static const QCursor* SceneCursor(const char* name);
    void AnswerMouseChance(TMouseActionChanceEvent& chance);
    void ExtendSelection(int step);
    void StepSelectionEdge(int x, int step, uint32_t code);
    void RegisterMagnets();

    TWaveZoning m_zoning;
    TChannelFlags m_channelFlags;
    std::unique_ptr<TWaveSceneCache> m_cache;
    QVector<QPoint> m_penStroke;
    std::unique_ptr<TWavePhoto> m_photo;
    std::unique_ptr<TWaveMagnetArray> m_magnets;
    std::unique_ptr<TMouseObserver> m_mouseObserver;
    TRef<TWave> m_wave;
    TWidgetCursor m_widgetCursor{this};
    TMarkerHotSpots m_hotSpots;
    bool m_fullRedraw = false;
    bool m_showMainRange = true;
    double m_sampleRate = 44100.0;
    TTimeRulerFormat m_timeRulerFormat;
    int m_bytesPerFrame = 4;
    TPositionSlot m_positions[2];
    EWaveDisplayType m_displayType = EWaveDisplayType::Waveform;
    frame_t m_visible[2] = {0, -1};
    TWaveZoom m_zoom;
    int m_hitTestGuard = 0;
    int m_snapX = 0;
    uint64_t m_snapChannels = 0;
    QVector<frame_t> m_startMarks;
    QVector<frame_t> m_endMarks;
    bool m_rangeSelectionRunning = false;
    int64_t m_rangeSelectionAnchor = 0;
    bool m_dragging = false;
    frame_t m_dropFrame = -1;
    TWaveSceneHostState m_host;
    QList<QMetaObject::Connection> m_waveConnections;
    int64_t m_cacheRenders = 0;
};
