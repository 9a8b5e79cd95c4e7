/*
 * Builds the silence tool window and moves its settings between the controls and m_config.
 * PresetToUi fills the controls from the config and UiToPreset reads them back, converting the
 * fade between milliseconds and frames and the gain between factor and decibels. _Apply checks
 * CanApply, reads the controls, then hands the config to ApplySilence. What is available depends
 * on the active wave: whether it has a selection, and whether its cursor lies beyond its end.
 * CanApply and _TargetChanged test the same two conditions, so a change to one usually needs the
 * same change in the other.
 */
#include "processing/generators/silence_dialog.h"

#include "audio/files/registry/file_types.h"
#include "audio/widgets/levels/audio_level_spin_box.h"
#include "audio/widgets/time/time_spin_box.h"
#include "processing/level/gain.h"
#include "qtx/commands/action_registry.h"
#include "qtx/controls/edits/file_name_edit_box.h"
#include "qtx/dialogs/files/file_selector.h"
#include "qtx/dialogs/files/folder_registry.h"
#include "qtx/dialogs/form.h"
#include "qtx/presets/preset_box.h"
#include "qtx/tool/desktop/app_folders.h"
#include "qtx/tool/widgets/radio_group.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The starting folder is looked up under this key and the file selector gets it as its registry
// context, so both uses must keep the same string.
constexpr char kNoiseFilesContext[] = "NoiseFiles";

// Shifts the value by half a unit away from zero and lets the cast cut the fraction: 2.5 gives 3
// and -2.5 gives -3. The result must fit in 64 bits, as the cast is undefined beyond that.
int64_t RoundHalfAway(double value)
{
    return int64_t(value + (value < 0 ? -0.5 : 0.5));
}

} // namespace

// The checked states and defaults given here hold only until the dialog's constructor calls
// PresetToUi. The form checks m_insert, for example, while a default config selects
// k_replaceSelection.
void Ui::Silence::setupUi(QWidget* form)
{
    using namespace Form;
    Build(form, {.name = "Silence", .title = tr("Silence Generator"), .size = {430, 432}, .sizeGrip = true},
          Column{
              CONTROL(m_ambiance)
                  .Text(tr("Type of Silence"))
                  .Holds(Grid{
                      {CONTROL(m_trueSilence)
                           .Text(tr("True Silence"))
                           .Checked()
                           .WhatsThis(tr("The result is digital silence: fully muted sound."))
                           .At(0, 0)
                           .Span(2)},
                      {CONTROL(m_asFile)
                           .Text(tr("Ambience Sound File (Looped If Not Long Enough)"))
                           .WhatsThis(tr("Uses an audio file of ambient noise as the source of the silence."))
                           .At(1, 0)
                           .Span(2)},
                      {Space(16).At(2, 0),
                       CONTROL(widget)
                           .Disabled()
                           .EnabledBy(m_asFile)
                           .Holds(Column{CONTROL(m_noiseFileName)
                                             .WhatsThis(tr("The file must have the properties of the edited file "
                                                           "(channels, sample rate). It may have any length; it is "
                                                           "looped when it is shorter than the silence.")),
                                         Row{CONTROL(m_labelGain)
                                                 .Text(tr("Gain to Apply to This File"))
                                                 .TextAlign(Qt::AlignRight | Qt::AlignVCenter)
                                                 .Buddy(m_gain),
                                             CONTROL(m_gain)
                                                 .Set("min", -48.0)
                                                 .Set("max", 48.0)
                                                 .WhatsThis(tr("Lowers or raises the level of the ambience file.")),
                                             Stretch()}})
                           .At(2, 1)}}
                             .Spacing(6, 9)),
              Row{CONTROL(m_durationBox)
                      .Text(tr("Silence Duration"))
                      .Holds(Column{CONTROL(m_asSelection)
                                        .Text(tr("As Selection"))
                                        .WhatsThis(tr("The silence range equals the active audio selection.")),
                                    CONTROL(m_silenceLength)
                                        .Set("minMilliseconds", 1.0)
                                        .Set("maxMilliseconds", 600000.0)
                                        .Set("TimeContext", int(TTimeSpinBox::k_timeRange))
                                        .WhatsThis(tr("The wanted length of the silence, when \"As Selection\" is "
                                                      "off."))}),
                  CONTROL(m_labelsilEdges)
                      .Text(tr("Edges"))
                      .WhatsThis(tr("A crossfade at the start and the end of the silence region, with a settable "
                                    "time."))
                      .Holds(Column{CONTROL(m_canFade).Text(tr("Fade In/Out")).Checked(),
                                    CONTROL(m_fadeTime)
                                        .Set("minMilliseconds", 1.0)
                                        .Set("maxMilliseconds", 2000.0)
                                        .Set("defMilliseconds", 20.0)
                                        .Set("TimeContext", int(TTimeSpinBox::k_timeRange))
                                        .EnabledBy(m_canFade)}),
                  Stretch()},
              CONTROL(m_presetBox).Set("TempPresetsAllowed", true),
              Stretch(),
              CONTROL(m_mode)
                  .Text(tr("Destination"))
                  .Set("flat", true)
                  .Holds(Grid{{CONTROL(m_replaceSel)
                                   .Text(tr("Replace Selection"))
                                   .WhatsThis(tr("The selection is replaced by the silence, which may be shorter or "
                                                 "longer. Unavailable without a selection."))
                                   .At(0, 0)},
                              {CONTROL(m_insert)
                                   .Text(tr("Insert at Cursor"))
                                   .Checked()
                                   .WhatsThis(tr("The silence is inserted at the edit cursor."))
                                   .At(1, 0)},
                              {CONTROL(m_untilCursor)
                                   .Text(tr("From End of File until Cursor"))
                                   .WhatsThis(tr("The file is extended with silence up to the edit cursor. This "
                                                 "fixes the length: the duration setting is ignored. Only available "
                                                 "when the cursor lies beyond the end of the file."))
                                   .At(2, 0)}}
                             .Spacing(6, 9)),
              Row{Stretch(),
                  CONTROL(m_buttonBox, QDialogButtonBox::Apply | QDialogButtonBox::Help | QDialogButtonBox::Close)},
          });
    // Must follow Build, which sets the help text that is copied here to the inner line edit.
    m_noiseFileName->GetLineEdit()->setWhatsThis(m_noiseFileName->whatsThis());
    // With this destination the cursor fixes the length, so the duration box is off. The signal
    // comes only when the state changes, which is why PresetToUi sets the box as well.
    QObject::connect(m_untilCursor, &QRadioButton::toggled, m_durationBox, &QWidget::setDisabled);
    TabOrder({m_trueSilence, m_asFile, m_noiseFileName, m_gain, m_asSelection, m_silenceLength, m_canFade, m_fadeTime,
              m_replaceSel, m_insert, m_untilCursor, m_buttonBox});
}

TSilenceDialog::TSilenceDialog(QWidget* parent, bool modal)
    : TWaveBaseDialog(parent, modal), m_fileSelector(std::make_unique<TFileSelector>())
{
    // Window types are values within the mask, not independent flags, so the old type is cleared
    // before Qt::Tool goes in. The other flags stay.
    if (!modal)
        setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Silence"));
    m_modalStyle = modal;
    setupUi(this);
    if (!modal)
        if (QPushButton* close = m_buttonBox->button(QDialogButtonBox::Close))
            close->hide();
    InitButtonBox(m_buttonBox, modal ? kApplyBecomesOk | kCloseBecomesCancel : 0, true);
    // The preset box gets a pointer to m_config, the same object that PresetToUi and UiToPreset
    // work on.
    Ui::Silence::m_presetBox->SetPreset(this, &m_config, true);
    Ui::Silence::m_presetBox->shortcutHelper.commandKey = "ActExplicitSilence";
    Ui::Silence::m_presetBox->shortcutHelper.commandBarKeys = "MenuBarWave";
    Ui::Silence::m_presetBox->shortcutHelper.registry = TActionRegistry::MainWindowRegistry();

    // Without a view to follow, times are clock times at 44,100 Hz; the fade time always counts milliseconds.
    TTimeContext metrics;
    metrics.sampleRate = 44100;
    metrics.exactFrameRate = metrics.nominalFrameRate = 25;
    m_silenceLength->_SetTimeFormat(TimeFlags::kClockToMilliseconds, metrics);
    m_fadeTime->_SetTimeFormat(TimeFlags::kClockToMilliseconds, metrics);
    // Only the length box follows the view's time format. The fade box keeps the metrics set
    // above, so its frames are counted at 44,100 per second whatever the wave's rate is.
    m_silenceLength->FollowTimeFormat(this);
    // The button ids are the enum values stored in the config, so PresetToUi and UiToPreset pass
    // them through without a mapping. The same holds for the group below.
    TRadioGroupHelper::Create(m_mode, k_replaceSelection)
        ->AddButton(m_replaceSel, k_replaceSelection)
        ->AddButton(m_insert, k_insertAtCursor)
        ->AddButton(m_untilCursor, k_untilCursor);
    TRadioGroupHelper::Create(m_ambiance, k_trueSilence)
        ->AddButton(m_trueSilence, k_trueSilence)
        ->AddButton(m_asFile, k_ambienceFile);

    // One leading '|' is cut off before the filter list is built; a string without it is used
    // unchanged.
    const QString filters = GetModuleFilters(EFileAccess::Read);
    // The music folder is the fallback handed to the lookup of the registered path.
    const TFileName folder =
        GetRegisteredPath(kNoiseFilesContext, EPathUse::Open, GetStandardLocationPath(QStandardPaths::MusicLocation));
    m_fileSelector->InitForTypes(this, folder, TFileSelector::kOpen,
                                 TFileTypeFilterList(filters.startsWith(u'|') ? filters.mid(1) : filters));
    m_fileSelector->m_registryContext = kNoiseFilesContext;
    // The edit box gets a plain pointer; the dialog keeps ownership of the selector through
    // m_fileSelector.
    m_noiseFileName->SetFileSelector(m_fileSelector.get());

    // Uses toggled, so the length box also follows when PresetToUi changes the check mark, not
    // only on a click.
    connect(m_asSelection, &QCheckBox::toggled, this, [this] { UpdateLengthEnabling(); });
    // Uses clicked, which Qt emits for user actions but not for setChecked. Loading a preset into
    // these buttons therefore does not report a changed preset through them.
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             m_trueSilence, m_asFile, m_asSelection, m_canFade, m_replaceSel, m_insert, m_untilCursor})
        connect(button, &QAbstractButton::clicked, GetProxy(), &TDialogProxy::_ChangedPreset);
    connect(m_noiseFileName, &TLineEdit::signalTextChanged, GetProxy(), &TDialogProxy::_ChangedPreset);
    for (TAbstractNumericSpinBox* box :
         std::initializer_list<TAbstractNumericSpinBox*>{m_gain, m_silenceLength, m_fadeTime})
        connect(box, &TAbstractNumericSpinBox::signalNewValue, GetProxy(), &TDialogProxy::_ChangedPreset);

    // Comes after the radio groups are created, because PresetToUi selects the type and the
    // destination through them.
    PresetToUi();
    emit GetProxy()->signalCanApply(CanApply());
    // Both connections listen to the same signal and Qt calls them in the order they were made:
    // first the controls are enabled for the new target, then the Apply state is computed. With
    // `this` as context, the lambda's connection ends with the dialog.
    if (!modal) {
        TWaveNotificationCenter& center = TWaveNotificationCenter::Instance();
        connect(&center, &TWaveNotificationCenter::signalNewWaveCursorPosition, this, &TSilenceDialog::_TargetChanged);
        connect(&center, &TWaveNotificationCenter::signalNewWaveCursorPosition, this,
                [this] { emit GetProxy()->signalCanApply(CanApply()); });
    }
    // Queued, so the height is adjusted from the event loop after construction has finished. The
    // method is found by its name at run time, so renaming it would not give a compile error here.
    QMetaObject::invokeMethod(GetProxy(), "_AdjustHeightCond", Qt::QueuedConnection, Q_ARG(int, 0));
}

// Defined here because the unique_ptr needs the complete TFileSelector to delete it, and the
// header only declares that class.
TSilenceDialog::~TSilenceDialog() = default;

void TSilenceDialog::PresetToUi()
{
    {
        // The inner scope releases the lock once the controls are filled, before _TargetChanged
        // runs.
        const TUpdateLock lock(this);
        m_silenceLength->SetValue(double(m_config.silenceLength));
        const double rate = m_fadeTime->GetTimeMetrics().sampleRate;
        // Milliseconds become frames at the box's own rate: 10 ms at 44,100 Hz is 441 frames, and
        // 25 ms is 1102.5, rounded to 1103. UiToPreset turns 1103 back into 25, so whole
        // milliseconds survive the round trip.
        m_fadeTime->SetValue(double(RoundHalfAway(double(m_config.fadeTime) * rate * 0.001)));
        m_canFade->setChecked(m_config.canFade);
        m_asSelection->setChecked(m_config.asSelection);
        m_gain->SetValue(GainFactorToDb(m_config.gain));
        TRadioGroupHelper::SetSelectedVariant(m_ambiance, m_config.silenceType);
        m_noiseFileName->SetFilePath(m_config.noiseFileName);
        TRadioGroupHelper::SetSelectedVariant(m_mode, m_config.destination);
        // These three states are set directly because a button that already had the wanted check
        // mark emits no toggled signal.
        widget->setEnabled(m_asFile->isChecked());
        m_fadeTime->setEnabled(m_canFade->isChecked());
        m_durationBox->setDisabled(m_untilCursor->isChecked());
    }
    // Runs last, since the enabling of the length box depends on the m_asSelection check mark set
    // above.
    _TargetChanged();
}

void TSilenceDialog::UiToPreset()
{
    TWaveBaseDialog::UiToPreset();
    m_config.silenceLength = m_silenceLength->GetInt64Value();
    const double rate = m_fadeTime->GetTimeMetrics().sampleRate;
    // A rate of zero would divide by zero; the config then keeps its previous fade time. Otherwise
    // 441 frames at 44,100 Hz give 10 ms.
    if (rate > 0)
        m_config.fadeTime = int32_t(RoundHalfAway(double(m_fadeTime->GetInt64Value()) * 1000.0 / rate));
    m_config.canFade = m_canFade->isChecked();
    m_config.asSelection = m_asSelection->isChecked();
    m_config.silenceType = TRadioGroupHelper::GetSelectedVariant(m_ambiance).toInt();
    m_config.noiseFileName = m_noiseFileName->GetFilePath();
    // The box shows decibels while the config stores a linear factor: 0 dB is stored as exactly 1,
    // and -6 dB as about 0.5.
    m_config.gain = GainDbToFactor(m_gain->GetValue());
    m_config.destination = TRadioGroupHelper::GetSelectedVariant(m_mode).toInt();
}

// Tells whether the chosen destination fits the active wave. A cursor exactly at the end does not
// count as beyond it: with 1000 frames, position 1000 allows inserting, while 1001 allows only
// filling up to the cursor.
bool TSilenceDialog::CanApply()
{
    // An embedded dialog is accepted before the active wave is looked at.
    if (IsEmbedded())
        return true;
    const TWave* wave = GetActiveWave();
    if (!wave)
        return false;
    const bool hasSelection = !wave->GetSelectedRange().IsEmpty();
    const bool beyondEnd = wave->GetCursorPosition() > wave->GetLength();
    switch (TRadioGroupHelper::GetSelectedVariant(m_mode).toInt()) {
    case k_replaceSelection: return hasSelection;
    case k_insertAtCursor: return !beyondEnd;
    case k_untilCursor: return beyondEnd;
    default: return true;
    }
}

// Enables the choices that fit the wave but leaves the checked one alone, so a disabled button can
// remain selected; CanApply then refuses it. Without a wave both conditions are false, which
// leaves only m_insert enabled among the destinations.
void TSilenceDialog::_TargetChanged()
{
    const TWave* wave = GetActiveWave();
    const bool hasSelection = wave && !wave->GetSelectedRange().IsEmpty();
    const bool beyondEnd = wave && wave->GetCursorPosition() > wave->GetLength();
    m_replaceSel->setEnabled(hasSelection);
    m_asSelection->setEnabled(hasSelection);
    m_insert->setEnabled(!beyondEnd);
    m_untilCursor->setEnabled(beyondEnd);
    // The length is locked only when a selection really supplies it. With "As Selection" checked
    // but nothing selected, it stays editable.
    m_silenceLength->setEnabled(!m_asSelection->isChecked() || !hasSelection);
}

// Applies the length rule of _TargetChanged when only the check mark has changed. The two
// expressions must stay the same.
void TSilenceDialog::UpdateLengthEnabling()
{
    const TWave* wave = GetActiveWave();
    const bool hasSelection = wave && !wave->GetSelectedRange().IsEmpty();
    m_silenceLength->setEnabled(!m_asSelection->isChecked() || !hasSelection);
}

void TSilenceDialog::_Apply()
{
    // Tested again here, so a call that does not come through an enabled button is held to the
    // same conditions.
    if (!CanApply())
        return;
    TWave* wave = GetActiveWave();
    // Must precede ApplySilence, which takes its settings from m_config and not from the controls.
    // The `false` below lets a missing selection be reported.
    UiToPreset();
    ApplySilence(this, wave, m_config, false, ActiveChannelMode());
}

TSilenceDialog* ShowSilenceDialog(QWidget* parent, const QString& objectName)
{
    return OpenProcessDialog<TSilenceDialog>(parent, objectName);
}
