#pragma once

#include "processing/marker_dialogs/marker_operation_configs.h"
#include "qtx/dialogs/dialog.h"

#include <array>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;
class TAudioObject;
class TLineEdit;
class TPresetBox;

namespace Ui {
struct MarkerConverter {
    void setupUi(QWidget* form);

    QLabel* m_labelmcvFrom = nullptr;
    QLabel* m_labelmcvTo = nullptr;
    std::array<QComboBox*, 3> from{};
    std::array<QLabel*, 3> arrows{};
    std::array<QComboBox*, 3> to{};
    std::array<QComboBox*, 3> condition{};
    std::array<TLineEdit*, 3> text{};
    QFrame* m_torx0 = nullptr;
    TPresetBox* m_presetBox = nullptr;
    QGroupBox* m_markersToChange = nullptr;
    QRadioButton* m_all = nullptr;
    QCheckBox* m_skipLocked = nullptr;
    QRadioButton* m_selection = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(MarkerConverter)
};
} // namespace Ui

/// Edits the three conversion rules; the range and the locked choice last for the program run only. Main thread;
/// lives for one run of RunMarkerConversion.
class TMarkerConverterDialog : public TDialog, public Ui::MarkerConverter {
    Q_OBJECT

public:
    TMarkerConverterDialog(QWidget* parent, bool hasSelection);

    const TMarkerConversionConfig& Config() const { return m_config; }
    static int RangeChoice();
    static bool SkipLockedChoice();

    bool CanApply() override;
    void PresetToUi() override;
    void UiToPreset() override;

public slots:
    void _Condition1() { ConditionChanged(0); }
    void _Condition2() { ConditionChanged(1); }
    void _Condition3() { ConditionChanged(2); }
    void _From1() { UpdateEnabling(); }
    void _From2() { UpdateEnabling(); }
    void _From3() { UpdateEnabling(); }
    void _To1() { UpdateEnabling(); }
    void _To2() { UpdateEnabling(); }
    void _To3() { UpdateEnabling(); }

private:
    void ConditionChanged(int rule);
    void UpdateEnabling();

    TMarkerConversionConfig m_config;
};

/// Runs the dialog for the document and converts the markers as one undoable step "Marker Type Converted".
void RunMarkerConversion(QWidget* parent, TAudioObject* document);
