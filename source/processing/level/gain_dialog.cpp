/*
 * Runs the gain tool window: it shows the factor kept in m_config as decibels and scales the
 * active wave by it. The constructor builds the controls and fills them from m_config before the
 * preset box takes over that config. On apply, _Apply copies the field back through UiToPreset and
 * hands the resulting linear factor to ApplyGainToWave.
 */
#include "processing/level/gain_dialog.h"

#include "audio/widgets/levels/audio_level_spin_box.h"
#include "base/core/exception.h"
#include "qtx/application/application.h"
#include "qtx/commands/action_registry.h"
#include "qtx/controls/buttons/hyperlink_control.h"
#include "qtx/dialogs/form.h"
#include "qtx/presets/preset_box.h"
#include "wave/document/wave.h"
#include "wave/edit/find_peaks.h"

#include <QDialogButtonBox>
#include <QPushButton>

#include <cmath>

void Ui::Gain::setupUi(QWidget* form)
{
    using namespace Form;
    Build(form, {.name = "Gain", .title = tr("Gain"), .size = {302, 135}},
          Column{
              CONTROL(m_gain)
                  .Set("min", -60.0)
                  .Set("max", 24.0)
                  .Set("NumDecimals", 3)
                  .WhatsThis(tr("The audio level will be increased or decreased according to this value.")),
              CONTROL(m_findPeak)
                  .Text(tr("Find Current Peak Level"))
                  .WhatsThis(tr("Search for the audio peak. This can give you a hint about what maximum gain to "
                                "apply without clipping.")),
              Spacer(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed),
              CONTROL(m_presetBox).Set("TempPresetsAllowed", true),
              Row{Spacer(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum),
                  CONTROL(m_buttonBox, QDialogButtonBox::Apply | QDialogButtonBox::Help | QDialogButtonBox::Close)
                      .Policy(QSizePolicy::Maximum, QSizePolicy::Fixed)}
                  .Named("horizontalLayout"),
          }
              .Named("verticalLayout"));
}

TGainDialog::TGainDialog(QWidget* parent, bool embedded) : TWaveBaseDialog(parent, embedded)
{
    // Replaces just the window type bits with Qt::Tool, so the other flags set by the base class
    // survive.
    if (!embedded)
        setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Gain"));
    m_modalStyle = embedded;
    setupUi(this);
    connect(m_findPeak, &THyperLinkControl::clicked, this, &TGainDialog::_FindPeak);
    connect(m_gain, &TAbstractNumericSpinBox::signalNewValue, GetProxy(), &TDialogProxy::_ChangedPreset);
    if (!embedded)
        if (QPushButton* close = m_buttonBox->button(QDialogButtonBox::Close))
            close->hide();
    InitButtonBox(m_buttonBox, embedded ? kApplyBecomesOk | kCloseBecomesCancel : 0, true);
    PresetToUi();
    Ui::Gain::m_presetBox->shortcutHelper.commandKey = "ActExplicitGain";
    Ui::Gain::m_presetBox->shortcutHelper.commandBarKeys = "MenuBarWave";
    Ui::Gain::m_presetBox->shortcutHelper.registry = TActionRegistry::MainWindowRegistry();
    Ui::Gain::m_presetBox->SetPreset(this, &m_config, true);
    _TargetChanged();
    // The initial state has to be announced here, as no value has changed yet. With the default
    // factor 1.0 the field shows 0 dB, so a standalone window starts with nothing to apply.
    emit GetProxy()->signalCanApply(CanApply());
    SetFocusLater(m_gain);
}

void TGainDialog::PresetToUi()
{
    m_gain->SetValue(GainFactorToDb(m_config.gain));
}

void TGainDialog::UiToPreset()
{
    TWaveBaseDialog::UiToPreset();
    // The preset holds a linear factor, not decibels: -6 dB is stored as about 0.501.
    m_config.gain = GainDbToFactor(m_gain->GetValue());
}

bool TGainDialog::CanApply()
{
    if (IsEmbedded())
        return true;
    if (!CanProcessActiveWave())
        return false;
    const double db = m_gain->GetValue();
    if (db == 0.0)
        return false;
    if (db <= kGainFloorDb)
        return true;
    // The constant is ln(10)/20, so this is 10^(dB/20): 6 dB gives exp(0.6908), about 1.995. A
    // level so close to 0 that the factor rounds to 1.0 would change nothing and is refused.
    return std::exp(db * 0.11512925464970229) != 1.0;
}

void TGainDialog::_TargetChanged()
{
    m_findPeak->setEnabled(CanProcessActiveWave());
}

void TGainDialog::_Apply()
{
    if (!IsEmbedded() && !CanApply())
        return;
    TWave* wave = GetActiveWave();
    if (!wave)
        return;
    // Must precede the call below, which reads the factor from m_config and not from the field.
    UiToPreset();
    try {
        ApplyGainToWave(this, *wave, ActiveChannelMode(), m_config.gain);
    } catch (const TException& exception) {
        if (TApplication* application = TApplication::GetInstance())
            application->WarnUser(exception);
    }
}

// Measures with the same channel mode that _Apply uses and leaves the gain field as it is.
void TGainDialog::_FindPeak()
{
    if (TWave* wave = GetActiveWave())
        ShowPeakLevel(this, *wave, kSamplePeakStored, ActiveChannelMode());
}

TGainDialog* OpenGainDialog(QWidget* parent, const QString& objectName)
{
    return OpenProcessDialog<TGainDialog>(parent, objectName);
}
