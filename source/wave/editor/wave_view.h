#pragma once

#include "documents/audio_object_widget.h"
#include "wave/editor/loudness_display_config.h"
#include "wave/editor/spectrum_display_config.h"
#include "wave/editor/wave_zoom.h"

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QSplitter;
class QToolButton;
class TWave;
class TWaveControl;
class TWaveScene;
class TWaveViewMemento;
struct TDocViewPlacement;
struct TWaveCopyRange;

/// The mouse tool of a wave view window; 4 to 7 are the spectral tools.
enum class EWaveTool : int {
    TimeRangeSelection = 0,
    Play = 1,
    Zoom = 2,
    Pen = 3,
    SpectrumRectangle = 4,
    SpectrumLasso = 5,
    SpectrumBrush = 6,
    SpectrumMagicWand = 7,
};

/// The form part of a wave view window: the splitter with the overview above the main view.
struct TWaveViewControls {
    QGridLayout* m_gridLayout = nullptr;
    QSplitter* m_waveControls = nullptr;
    TWaveControl* m_mainWaveControl = nullptr;
    TWaveControl* m_overviewWaveControl = nullptr;
};

/// The document window of an audio file: two wave controls of the same wave, the overview above the main view, and
/// a status bar with the mouse position, the edit cursor, the selection length, the zoom and the audio properties.
/// It shares the mouse tool and the coupling of its two views between them. Made by CreateWaveView; deletes itself
/// when closed and keeps its wave alive through a counted reference. Main thread only.
class TWaveView : public TAudioObjectWidget, public TWaveViewControls {
    Q_OBJECT

public:
    /// The memento, which may be null, gives the split, the coupling and the views' states.
    TWaveView(QWidget* parent, TWave* wave, const TWaveViewMemento* memento = nullptr);
    ~TWaveView() override;

    TWave* GetWave() const { return m_wave.get(); }
    TWaveControl* MainControl() const { return m_mainWaveControl; }
    TWaveControl* OverviewControl() const { return m_overviewWaveControl; }
    /// The tool in force: the temporary tool when there is one, else the selected tool.
    int CurrentTool() const { return m_temporaryTool != -1 ? m_temporaryTool : m_tool; }
    int SelectedTool() const { return m_tool; }
    int TemporaryTool() const { return m_temporaryTool; }
    /// The tool that a running mouse tool stands for, −1 for none; both views learn it.
    void SetTemporaryTool(int tool);
    /// Opens a new file made from the range of the source in the current project; with `mono` a mono range becomes
    /// stereo. Errors are shown.
    static void CreateDocumentFromRange(QWidget* target, TWave* source, bool mono, bool option,
                                        const TDocViewPlacement& placement, TWaveCopyRange range);
    /// Selects a mouse tool (EWaveTool); `updateCommands` refreshes what depends on spectral editing. A nested call
    /// does nothing.
    void SetTool(int tool, bool updateCommands, bool showSpectrogram);
    /// Gives both views the tools in force.
    void UpdateToolActions();
    /// Repaints the edit cursor in both views after a mouse tool moved it.
    void RefreshEditCursor();
    bool ViewsSynced() const { return m_viewsSynced; }
    /// The settings of the spectral and loudness displays of this window.
    TSpectrumDisplayConfig& SpectrumConfig() { return m_spectrumConfig; }
    TLoudnessDisplayConfig& LoudnessConfig() { return m_loudnessConfig; }
    /// Couples or uncouples the two views.
    void SwitchSync(bool on);
    QLabel* MouseInfoLabel() const { return m_mouseInfoLabel; }
    QToolButton* CursorIndicator() const { return m_cursorIndicator; }
    QToolButton* SelectionIndicator() const { return m_selectionIndicator; }
    QToolButton* ZoomIndicator() const { return m_zoomIndicator; }
    QToolButton* MusicKeyIndicator() const { return m_musicKeyIndicator; }
    QToolButton* AudioPropertiesIndicator() const { return m_audioPropertiesIndicator; }

    bool ScrollToShowPosition(int64_t position, int mode) override;
    void ScrollBy(int direction, int unit, double amount) override;
    QStatusBar* GetStatusBar() override;
    /// The window's state for its wave's memento.
    std::unique_ptr<TAbstractViewMemento> CreateMemento() override;

    /// "x 1: 4" when zoomed out, "x 8:1" when zoomed in.
    static QString ZoomFactorText(const TWaveZoom& zoom);

signals:
    void signalSpectrumEditing(bool on);
    void signalDisplayTypeChange(int main, int overview);

public slots:
    void _UpdatedMainControlXZoom();
    void _ChangedMouseFramePosition(TWaveScene* scene, frame_t iFrame, int y);
    void _UpdatedCursorPosition();
    void _UpdatedSelectionRange();
    void _UpdatedAudioProperties();
    void _UpdatedSceneZoomingX();
    void _UpdatedMusicKey();
    void _OperationDone(const QString& mess, int recommendedReadTimeAsMs, int nElapsedSeconds);

protected slots:
    void _UserResizedSplitter();

private:
    void BuildStatusBar();
    QToolButton* MakeIndicator(const char* name, const char* icon, const QString& toolTip, const QString& whatsThis);
    bool StartsWithOverviewCollapsed() const;
    TTimeFlags TimeFormat() const;

    QStatusBar* m_statusBar = nullptr;
    QHBoxLayout* m_statusBarLayout = nullptr;
    TRef<TWave> m_wave;
    bool m_viewsSynced = false;
    TSpectrumDisplayConfig m_spectrumConfig{2};
    TLoudnessDisplayConfig m_loudnessConfig{2};
    QLabel* m_mouseInfoLabel = nullptr;
    QToolButton* m_cursorIndicator = nullptr;
    QToolButton* m_selectionIndicator = nullptr;
    QToolButton* m_musicKeyIndicator = nullptr;
    QToolButton* m_zoomIndicator = nullptr;
    QToolButton* m_audioPropertiesIndicator = nullptr;
    int m_tool = 0;
    int m_temporaryTool = -1;
    int m_rememberedTool = -1;
    QList<int> m_userSplitterSizes;
};

/// Makes the window of a wave in `parent`, in the state of the wave's memento when it has one; the factory of the wave
/// kind calls it when the wave needs a view.
TWaveView* CreateWaveView(QWidget* parent, TWave* wave);
