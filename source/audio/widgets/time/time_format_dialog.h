#pragma once

#include "audio/widgets/time/time_ruler_format.h"
#include "qtx/dialogs/dialog.h"

#include <cstdint>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTabWidget;
class TNumericSpinBox;
class TTimeSignatureEditBox;
class TTimeSpinBox;

namespace Ui {
struct TimeFormat {
    void setupUi(QWidget* form);

    QTabWidget* m_tabs = nullptr;
    QGroupBox* m_framePerSec = nullptr;
    QComboBox* m_frameRate = nullptr;
    TNumericSpinBox* m_customFrameRate = nullptr;
    QGroupBox* m_2001 = nullptr;
    QCheckBox* m_showAbsFrames = nullptr;
    QCheckBox* m_showQuarter = nullptr;
    QCheckBox* m_showHundredth = nullptr;
    QCheckBox* m_showUnits = nullptr;
    QLabel* m_timeCodeExample = nullptr;
    QLabel* m_timeCodeUnused = nullptr;
    QGroupBox* m_clockOptions = nullptr;
    QRadioButton* m_showClockUnits = nullptr;
    QRadioButton* m_compactClock = nullptr;
    QLabel* m_clockExample = nullptr;
    QLabel* m_clockUnused = nullptr;
    QGroupBox* groupBox_2 = nullptr;
    QLabel* m_2004 = nullptr;
    TTimeSignatureEditBox* m_timeSignature = nullptr;
    QLabel* m_2003 = nullptr;
    TNumericSpinBox* m_tempo = nullptr;
    QLabel* m_2002 = nullptr;
    TNumericSpinBox* m_sequencerResolution = nullptr;
    QCheckBox* m_showTicks = nullptr;
    QLabel* m_meterUnused = nullptr;
    QGroupBox* m_offsetGroup = nullptr;
    QRadioButton* m_offsetZero = nullptr;
    QRadioButton* m_zeroAtCursor = nullptr;
    QRadioButton* m_zeroAtBwfTimeRef = nullptr;
    QRadioButton* m_customOffset = nullptr;
    TTimeSpinBox* m_offset = nullptr;
    QLabel* m_currentOffset = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(TimeFormat)
};
} // namespace Ui

/// Edits a copy of a time-ruler format: the timecode's frame rate and options, the clock's options, the tempo, time
/// signature and resolution of bars and beats, and the ruler's offset. Two examples show a fixed time in the timecode
/// and clock formats. Made on the stack by EditTimeRulerFormat. Main thread.
class TTimeFormatDialog : public TDialog, public Ui::TimeFormat {
    Q_OBJECT

public:
    enum EOffsetMode : int { kOffsetZero = 0, kOffsetAtCursor = 1, kOffsetCustom = 2, kOffsetBwf = 3 };

    /// A negative cursor position removes the offset tab; `tab` -1 chooses it from the unit. The document may be null.
    TTimeFormatDialog(QWidget* parent, QObject* document, const TTimeRulerFormat& format, int64_t cursorPosition,
                      int tab);

    const TTimeRulerFormat& Format() const { return m_format; }

public slots:
    void _UpdateClockExample();
    void _NewSelectedFrameRate();
    void _ShowAbsoluteFrames();
    void _ShowQuaterFrames();
    void _ShowHundredthFrames();
    void _ShowUnits();

private:
    void UiToPreset() override;
    void FillFrameRates();
    void SetupOffset();
    int ComposeTimecodeFlags() const;
    double SelectedFrameRate() const;
    /// The time reference of the document's broadcast extension; -1 without one.
    int64_t BwfTimeReference() const;
    QString PositionText(int64_t samples) const;

    QObject* m_document;
    TTimeRulerFormat m_format;
    int64_t m_cursorPosition;
    bool m_hasPosition;
};
