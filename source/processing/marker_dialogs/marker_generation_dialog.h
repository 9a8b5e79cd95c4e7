#pragma once

#include "processing/marker_dialogs/marker_generation.h"
#include "qtx/dialogs/dialog.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TAudioObject;
class TNumericSpinBox;
class TPresetBox;
class TTimeSpinBox;

namespace Ui {
struct MarkerGeneration {
    void setupUi(QWidget* form);

    QComboBox* m_markerType = nullptr;
    QLabel* m_labGap = nullptr;
    TTimeSpinBox* m_gap = nullptr;
    QLabel* m_labRegionLength = nullptr;
    TTimeSpinBox* m_regionLength = nullptr;
    QGroupBox* m_naming = nullptr;
    QLabel* m_labNameStartMarker = nullptr;
    QComboBox* m_namingMode = nullptr;
    QLabel* m_labNameEndMarker = nullptr;
    QComboBox* m_endMarkerNamingMode = nullptr;
    QLineEdit* m_nameTemplate = nullptr;
    QComboBox* m_nameSeparator = nullptr;
    TNumericSpinBox* m_startNumber = nullptr;
    QGroupBox* m_numberGroup = nullptr;
    QRadioButton* m_fillSelectedRange = nullptr;
    QWidget* widget = nullptr;
    QCheckBox* m_startAfterGap = nullptr;
    QCheckBox* m_specificNumMarkersSel = nullptr;
    TNumericSpinBox* m_numMarkersInSelection = nullptr;
    QRadioButton* m_fillAll = nullptr;
    QRadioButton* m_specific = nullptr;
    TNumericSpinBox* m_specificNumber = nullptr;
    QCheckBox* m_noLimit = nullptr;
    TPresetBox* m_presetBox = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(MarkerGeneration)
};
} // namespace Ui

/// Edits the settings of the marker generation for one document; it never changes the document itself. Main thread;
/// the caller runs it with Exec and, when it is accepted, calls GenerateMarkers with Config().
class TMarkerGenerationDialog : public TDialog, public Ui::MarkerGeneration {
    Q_OBJECT

public:
    TMarkerGenerationDialog(QWidget* parent, TAudioObject* document);

    const TMarkerGenerationConfig& Config() const { return m_config; }

    void PresetToUi() override;
    void UiToPreset() override;

public slots:
    void _StartMarkerNamingMode();
    void _EndMarkerNamingMode();
    void _MarkerType();

private:
    bool HasSelection() const;

    TMarkerGenerationConfig m_config;
    TAudioObject* m_document;
};

/// Runs the dialog for the document and, on OK, generates the markers.
void RunMarkerGeneration(QWidget* parent, TAudioObject* document);
