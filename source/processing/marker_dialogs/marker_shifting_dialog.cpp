/*
 * Runs the dialog that moves several markers by a time amount and optionally snaps them, then
 * applies the result to a wave. The preset stores the amount in milliseconds while the time box
 * counts samples, so PresetToUi and UiToPreset convert between them at the box's own sample rate.
 * The range and lock choices live outside the preset, in variables of this file that outlast the
 * dialog. RunMarkerShifting reads them after OK and passes them with the preset to ShiftMarkers,
 * inside a wave transaction.
 */
#include "processing/marker_dialogs/marker_shifting_dialog.h"

#include "audio/widgets/time/time_spin_box.h"
#include "base/texts/time_format.h"
#include "documents/audio_object.h"
#include "processing/marker_dialogs/marker_name_condition.h"
#include "processing/marker_dialogs/marker_operations.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/presets/preset_box.h"
#include "qtx/tool/widgets/radio_group.h"
#include "qtx/tool/widgets/widget_texts.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/document/wave_marker_operations.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPointer>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>

#include <cmath>

namespace {

// Initial choices for the first run; as globals they hold their values from one dialog to the next
// until the program ends.
int gRangeChoice = TMarkerKindBoxes::kAllMarkers;
bool gSkipLocked = false;

qint64 RoundHalfAway(double value)
{
    // Used in both directions of the amount conversion, so a whole millisecond survives the round
    // trip at common rates: 25 ms at 44,100 Hz is 1102.5, rounded to 1103 samples, and back it is
    // 25.01, rounded to 25.
    return qint64(value + (value < 0 ? -0.5 : 0.5));
}

} // namespace

void Ui::MarkerShifting::setupUi(QWidget* form)
{
    using namespace Form;
    Build(form, {.name = "MarkerShifting", .title = tr("Move Multiple Markers"), .size = {456, 463}, .sizeGrip = true},
          Grid{
              {CONTROL(groupBox_2)
                   .Text(tr("Move Markers by This Amount"))
                   .Holds(Row{Stretch(),
                              CONTROL(m_time)
                                  .Set("minMilliseconds", -43200000.0)
                                  .Set("maxMilliseconds", 432200000.0)
                                  .Set("defMilliseconds", 0.0)
                                  .Set("TimeContext", int(TTimeSpinBox::k_timeRange))
                                  .WhatsThis(tr("Defines the time by which the markers are moved. Negative values "
                                                "move markers to the left.")),
                              Stretch(),
                              CONTROL(m_quantize)
                                  .Set("maxVisibleItems", 20)
                                  .WhatsThis(tr("The Quantize menu allows you to apply quantization to the markers. "
                                                "If you want to apply quantization without moving the markers first, "
                                                "enter 0 s in the time field.")),
                              Stretch()})
                   .At(0, 0)},
              {CONTROL(groupBox_3)
                   .Text(tr("Move These Marker Types"))
                   .Holds(MakeChoices(false, tr("Here, you can specify a condition that has to be met for markers "
                                                "to be moved.")))
                   .At(1, 0)},
              {Stretch().At(2, 0)},
              {CONTROL(m_presetBox).At(3, 0)},
              {CONTROL(m_buttonBox, QDialogButtonBox::Apply | QDialogButtonBox::Cancel | QDialogButtonBox::Help)
                   .At(4, 0)},
          });
    // The tab order needs existing widgets, so it is set after Build has created them.
    TabOrder({m_condition, m_text, m_all, m_selection, m_buttonBox});
}

TMarkerShiftingDialog::TMarkerShiftingDialog(QWidget* parent, bool hasSelection, const TAudioObject* document)
    : TDialog(parent, kStandardDialogFlags)
{
    setupUi(this);
    ShareWhatsThisWithBuddies(this);
    InitButtonBox(m_buttonBox, kApplyBecomesOk);
    // The height is frozen at the larger of the minimum and the preferred height; the width stays
    // adjustable.
    setFixedHeight(std::max(minimumHeight(), sizeHint().height()));
    {
        // A document without a view has no time format: the amount is then a clock time at 44,100 Hz.
        const QSignalBlocker blocker(m_time);
        TTimeContext metrics;
        if (!document || !document->GetTimeFormat(metrics)) {
            metrics = TTimeContext();
            metrics.sampleRate = 44100;
            metrics.exactFrameRate = metrics.nominalFrameRate = 25;
        }
        // The sample rate in these metrics later converts the amount, so the format has to be set
        // before PresetToUi runs. The blocker keeps this setup from looking like a user's edit.
        m_time->_SetTimeFormat(TimeFlags::kClockToMilliseconds, metrics);
    }
    struct TQuantisation {
        const char* text;
        int value;
    };
    // The values are the codes that TMarkerShiftingConfig::quantisation stores and ShiftMarkers
    // reads. They are kept as item data, so the order of the entries can change without affecting
    // presets.
    static constexpr TQuantisation kQuantisations[] = {
        {QT_TR_NOOP("No Quantization"), 0},      {QT_TR_NOOP("Snap to Zero Crossing"), -1},
        {QT_TR_NOOP("Quantize to 24 FPS"), 24},  {QT_TR_NOOP("Quantize to 25 FPS"), 25},
        {QT_TR_NOOP("Quantize to 30 FPS"), 30},  {QT_TR_NOOP("Quantize to CD Frames (75 FPS)"), 75},
        {QT_TR_NOOP("Quantize to 1 Second"), 1},
    };
    for (const TQuantisation& entry : kQuantisations)
        m_quantize->addItem(tr(entry.text), entry.value);
    m_quantize->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    // The remaining steps depend on the combo entries and the time format above. Loading the
    // preset into the controls comes near the end, and the check after it brings the state of the
    // button in line with the loaded kinds.
    ConnectChoices(*this, hasSelection, gRangeChoice, gSkipLocked);
    TrackChanges({m_quantize});
    connect(m_time, &TAbstractNumericSpinBox::signalNewValue, GetProxy(), &TDialogProxy::_ChangedPreset);
    Ui::MarkerShifting::m_presetBox->SetPreset(this, &m_config, true);
    PresetToUi();
    GetProxy()->_CheckCanApply();
}

// Reads the file's variable rather than a widget, so the caller needs no dialog object to ask for
// the choice.
int TMarkerShiftingDialog::RangeChoice()
{
    return gRangeChoice;
}

bool TMarkerShiftingDialog::SkipLockedChoice()
{
    return gSkipLocked;
}

bool TMarkerShiftingDialog::CanApply()
{
    // An empty kind mask could match no marker, so at least one kind must be checked.
    return GetCheckedKinds() != 0;
}

void TMarkerShiftingDialog::PresetToUi()
{
    // Held until the method returns, so it covers all the controls that are filled from the
    // preset.
    const TUpdateLock lock(this);
    ShowChoices(m_config.kinds, m_config.condition, m_config.text);
    const double rate = m_time->GetTimeMetrics().sampleRate;
    // Milliseconds become samples here: 500 ms at 48,000 Hz sets the box to 24,000.
    m_time->SetValue(double(RoundHalfAway(double(m_config.amount) * rate * 0.001)));
    {
        const QSignalBlocker blocker(m_quantize);
        int index = m_quantize->findData(m_config.quantisation);
        // A stored value without an entry in the combo, such as 50, shows as "No Quantization";
        // the next UiToPreset then stores 0.
        m_quantize->setCurrentIndex(index >= 0 ? index : m_quantize->findData(0));
    }
}

void TMarkerShiftingDialog::UiToPreset()
{
    TDialog::UiToPreset();
    // Kinds, condition and text belong to the preset; the last two arguments are the variables
    // shared by all runs.
    ReadChoices(m_config.kinds, m_config.condition, m_config.text, gRangeChoice, gSkipLocked);
    const double rate = m_time->GetTimeMetrics().sampleRate;
    // A rate of 0 would divide by zero; the amount then keeps its previous value. Otherwise 24,000
    // samples at 48,000 Hz give 24,000 * 1000 / 48,000 = 500 ms.
    if (rate > 0)
        m_config.amount = int(RoundHalfAway(double(m_time->GetInt64Value()) * 1000.0 / rate));
    m_config.quantisation = m_quantize->currentIndex() >= 0 ? m_quantize->currentData().toInt() : 0;
}

void TMarkerShiftingDialog::_Condition()
{
    ShowConditionText();
}

void TMarkerShiftingDialog::_CheckAll()
{
    ToggleAll(*this);
}

void RunMarkerShifting(QWidget* parent, TAudioObject* document)
{
    if (!document)
        return;
    const TFrameRange selection = document->GetSelectedRange();
    const QPointer<TMarkerShiftingDialog> dialog =
        new TMarkerShiftingDialog(parent, selection.start <= selection.end, document);
    // The pointer is tested after Exec because the dialog may be destroyed while its event loop
    // runs, and its Config is needed below.
    const bool accepted = dialog->Exec() == QDialog::Accepted && dialog;
    if (accepted) {
        std::optional<TFrameRange> range;
        // With all markers chosen the range stays unset, which ShiftMarkers takes as no limit.
        // Otherwise the selection is read again after the dialog has closed.
        if (TMarkerShiftingDialog::RangeChoice() != TMarkerKindBoxes::kAllMarkers)
            range = document->GetSelectedRange();
        if (auto* wave = qobject_cast<TWave*>(document)) {
            // The transaction is opened before the first change and lasts to the end of this
            // block, so the whole move is one undoable step and the notification goes out while it
            // is still open.
            const TScopedWaveTransaction transaction(*wave, kMarkersMovedKind);
            // The count covers matches, not moves, so listeners are notified even when each
            // matching marker was already in place.
            if (ShiftMarkers(*wave, range, TMarkerShiftingDialog::SkipLockedChoice(), dialog->Config()) > 0)
                NotifyMarkersChanged(*wave);
        }
        // TODO(montage): move the markers of a montage in its transaction and publish its marker event.
    }
    delete dialog.data();
}
