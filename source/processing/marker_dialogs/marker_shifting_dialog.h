#pragma once

#include "processing/marker_dialogs/marker_kind_boxes.h"
#include "processing/marker_dialogs/marker_operation_configs.h"
#include "qtx/dialogs/dialog.h"

class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class TAudioObject;
class TPresetBox;
class TTimeSpinBox;

namespace Ui {
struct MarkerShifting : TMarkerKindBoxes {
    void setupUi(QWidget* form);

    QGroupBox* groupBox_2 = nullptr;
    TTimeSpinBox* m_time = nullptr;
    QComboBox* m_quantize = nullptr;
    QGroupBox* groupBox_3 = nullptr;
    TPresetBox* m_presetBox = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(MarkerShifting)
};
} // namespace Ui

/// Asks by how much and onto which grid to move which markers. The range and the locked choice last for the program
/// run only, apart from those of the deletion. Main thread; lives for one run of RunMarkerShifting.
class TMarkerShiftingDialog : public TDialog, public Ui::MarkerShifting {
    Q_OBJECT

public:
    /// The amount is shown at the rate of the document's time format; without a document at 44,100 Hz.
    TMarkerShiftingDialog(QWidget* parent, bool hasSelection, const TAudioObject* document = nullptr);

    const TMarkerShiftingConfig& Config() const { return m_config; }
    static int RangeChoice();
    static bool SkipLockedChoice();

    bool CanApply() override;
    void PresetToUi() override;
    void UiToPreset() override;

public slots:
    void _Condition();
    void _CheckAll();

private:
    TMarkerShiftingConfig m_config;
};

/// Runs the dialog for the document and moves the chosen markers as one undoable step "Markers Moved".
void RunMarkerShifting(QWidget* parent, TAudioObject* document);
