#pragma once

#include "processing/frame/wave_base_dialog.h"
#include "processing/level/gain.h"

#include <QCoreApplication>

class QDialogButtonBox;
class TAudioLevelSpinBox;
class THyperLinkControl;
class TPresetBox;

namespace Ui {
struct Gain {
    void setupUi(QWidget* form);

    TAudioLevelSpinBox* m_gain = nullptr;
    THyperLinkControl* m_findPeak = nullptr;
    TPresetBox* m_presetBox = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(Gain)
};
} // namespace Ui

/// The tool window of the gain: a level in decibels applied to the range to process of the active wave, and a link
/// that measures the current peak. Main thread; a child of the main workspace, deleted when closed.
class TGainDialog : public TWaveBaseDialog, public Ui::Gain {
    Q_OBJECT

public:
    TGainDialog(QWidget* parent, bool embedded);

    const TGainConfig& Config() const { return m_config; }

    void PresetToUi() override;
    void UiToPreset() override;
    bool CanApply() override;
    void _Apply() override;
    void _TargetChanged() override;

public slots:
    void _FindPeak();

private:
    TGainConfig m_config;
};

/// Shows the gain tool window of that object name under the parent, creating it on first use.
TGainDialog* OpenGainDialog(QWidget* parent, const QString& objectName);
