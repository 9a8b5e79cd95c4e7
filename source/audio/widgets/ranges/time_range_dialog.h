#pragma once

#include "audio/values/time_range_config.h"
#include "audio/widgets/time/time_ruler_format.h"
#include "base/strings/tstring.h"
#include "qtx/dialogs/dialog.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TActionRegistry;
class TAudioObject;
class TFrequencySpinBox;
class TPresetBox;
class TTimeSpinBox;

namespace Ui {
struct TimeRange {
    void setupUi(QWidget* form);

    QGroupBox* m_fromGroup = nullptr;
    QRadioButton* m_fromZero = nullptr;
    QRadioButton* m_fromCursor = nullptr;
    QRadioButton* m_fromLength = nullptr;
    QRadioButton* m_fromStartSel = nullptr;
    QRadioButton* m_fromEndSel = nullptr;
    QRadioButton* m_fromMarker = nullptr;
    QComboBox* m_fromMarkerEx = nullptr;
    QLabel* m_labelOffsetFrom = nullptr;
    TTimeSpinBox* m_offsetFrom = nullptr;
    QRadioButton* m_fromCustom = nullptr;
    TTimeSpinBox* m_fromCustomEx = nullptr;
    QPushButton* m_playLeftTo = nullptr;
    QPushButton* m_playFromLeft = nullptr;
    QGroupBox* m_toGroup = nullptr;
    QRadioButton* m_toEnd = nullptr;
    QRadioButton* m_toCursor = nullptr;
    QRadioButton* m_toLength = nullptr;
    QRadioButton* m_toStartSel = nullptr;
    QRadioButton* m_toEndSel = nullptr;
    QRadioButton* m_toMarker = nullptr;
    QComboBox* m_toMarkerEx = nullptr;
    QLabel* m_labelOffsetTo = nullptr;
    TTimeSpinBox* m_offsetTo = nullptr;
    QRadioButton* m_toCustom = nullptr;
    TTimeSpinBox* m_toCustomEx = nullptr;
    QPushButton* m_playToRight = nullptr;
    QPushButton* m_playFromRight = nullptr;
    QGroupBox* m_options = nullptr;
    QGroupBox* m_lengthGroup = nullptr;
    TTimeSpinBox* m_lengthEx = nullptr;
    QCheckBox* m_useSelectionSize = nullptr;
    QCheckBox* m_roundDown = nullptr;
    TTimeSpinBox* m_roundDownLen = nullptr;
    QCheckBox* m_snapZero = nullptr;
    QLabel* m_labelChannels = nullptr;
    QComboBox* m_channels = nullptr;
    QGroupBox* m_freqRange = nullptr;
    QLabel* m_labelprgTop = nullptr;
    TFrequencySpinBox* m_topFreq = nullptr;
    QLabel* m_labelprgBot = nullptr;
    TFrequencySpinBox* m_botFreq = nullptr;
    QLabel* m_labelCurrentSettings = nullptr;
    QPushButton* m_playOnce = nullptr;
    QPushButton* m_playLooped = nullptr;
    QLabel* m_2000 = nullptr;
    TTimeSpinBox* m_playTime = nullptr;
    TPresetBox* m_presetBox = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(TimeRange)
};
} // namespace Ui

/// The "Range Selection" dialog: edits a time-range preset for a wave or a montage, describes the range that it
/// resolves to, plays parts of it, and selects it on OK or Apply. Cancel after Apply applies the preset that the
/// dialog was opened with again. Without a document it only edits the preset. Main thread.
class TTimeRangeDialog : public TDialog, public Ui::TimeRange {
    Q_OBJECT

public:
    TTimeRangeDialog(QWidget* parent, TAudioObject* document, TActionRegistry* shortcutOwner,
                     const TAString& menuContext, const TTimeRulerFormat& format, const TTimeRangeConfig& preset,
                     bool channelsFixed, bool showFrequencyRange);
    ~TTimeRangeDialog() override;

    /// Runs the dialog; on OK the edited preset goes to `presetOut`, which may be `presetIn`, and true is returned.
    static bool Edit(QWidget* parent, TAudioObject* document, TActionRegistry* shortcutOwner,
                     const TAString& menuContext, const TTimeRulerFormat& format, const TTimeRangeConfig& presetIn,
                     TTimeRangeConfig& presetOut, bool channelsFixed, bool showFrequencyRange);

    const TTimeRangeConfig& EditedPreset() const { return m_preset; }
    /// The button that shows "Stop" while a part plays; null when idle.
    QPushButton* StopButton() const { return m_stopButton; }

    /// The play duration of the edge-play buttons, in milliseconds (setting "TimeRange").
    static int& PlayDuration();

public slots:
    void _PlayOnce();
    void _PlayLoop();
    void _PlayL_to();
    void _PlayL_from();
    void _PlayR_to();
    void _PlayR_from();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void PresetToUi() override;
    void UiToPreset() override;
    bool CanApply() override { return true; }
    void _Apply() override;
    void OnAccepted() override;
    void OnRejected() override;

    void AdaptToDocument();
    void ConnectControls();
    void FillChannels();
    void SetFormats();
    void UpdateLengthGroup();
    void UpdateSummary();
    void Apply();
    void ResetPlayButtons();
    void ShowStopOn(QPushButton* button);
    /// Plays from `start` for `length` samples; kind 6 plays once, 9 in a loop.
    void Play(QPushButton* own, QPushButton* next, int kind, int64_t start, int64_t length);
    int64_t EdgePlayLength() const;

    TTimeRangeConfig m_preset;
    const TTimeRangeConfig m_initialPreset;
    TAudioObject* m_document;
    TTimeRulerFormat m_format;
    int m_playTimer = 0;
    QPointer<QPushButton> m_stopButton;
    bool m_channelsFixed;
    bool m_showFrequencyRange;
    bool m_applied = false;
};
