#pragma once

#include "processing/frame/wave_base_dialog.h"
#include "processing/generators/silence.h"

#include <QCoreApplication>

#include <memory>

class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class TAudioLevelSpinBox;
class TFileNameEditBox;
class TFileSelector;
class TPresetBox;
class TTimeSpinBox;

namespace Ui {
struct Silence {
    void setupUi(QWidget* form);

    QGroupBox* m_ambiance = nullptr;
    QRadioButton* m_trueSilence = nullptr;
    QRadioButton* m_asFile = nullptr;
    QWidget* widget = nullptr;
    TFileNameEditBox* m_noiseFileName = nullptr;
    QLabel* m_labelGain = nullptr;
    TAudioLevelSpinBox* m_gain = nullptr;
    QGroupBox* m_durationBox = nullptr;
    QCheckBox* m_asSelection = nullptr;
    TTimeSpinBox* m_silenceLength = nullptr;
    QGroupBox* m_labelsilEdges = nullptr;
    QCheckBox* m_canFade = nullptr;
    TTimeSpinBox* m_fadeTime = nullptr;
    TPresetBox* m_presetBox = nullptr;
    QGroupBox* m_mode = nullptr;
    QRadioButton* m_replaceSel = nullptr;
    QRadioButton* m_insert = nullptr;
    QRadioButton* m_untilCursor = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(Silence)
};
} // namespace Ui

/// The tool window of the silence process: true silence or a looped ambience file, its length, the crossfades at its
/// edges and where it goes. Follows the active wave, its selection and its cursor. Main thread.
class TSilenceDialog : public TWaveBaseDialog, public Ui::Silence {
    Q_OBJECT

public:
    TSilenceDialog(QWidget* parent, bool modal);
    ~TSilenceDialog() override;

    const TSilenceConfig& Config() const { return m_config; }

    void PresetToUi() override;
    void UiToPreset() override;
    bool CanApply() override;
    void _Apply() override;
    void _TargetChanged() override;

private:
    void UpdateLengthEnabling();

    TSilenceConfig m_config;
    std::unique_ptr<TFileSelector> m_fileSelector;
};

/// Shows the silence tool window of that object name under the parent, creating it on first use.
TSilenceDialog* ShowSilenceDialog(QWidget* parent, const QString& objectName);
