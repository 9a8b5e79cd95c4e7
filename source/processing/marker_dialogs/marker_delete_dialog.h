#pragma once

#include "processing/marker_dialogs/marker_kind_boxes.h"
#include "processing/marker_dialogs/marker_operation_configs.h"
#include "qtx/dialogs/dialog.h"

class QDialogButtonBox;
class QGroupBox;
class TAudioObject;
class TPresetBox;

namespace Ui {
struct MarkerSelectiveDelete : TMarkerKindBoxes {
    void setupUi(QWidget* form);

    QGroupBox* groupBox_3 = nullptr;
    TPresetBox* m_presetBox = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(MarkerSelectiveDelete)
};
} // namespace Ui

/// Asks which markers to delete: kinds, a condition on the name, the range and whether locked ones are spared. The
/// range and the locked choice last for the program run only. Main thread; lives for one run of
/// RunSelectiveMarkerDeletion.
class TMarkerSelectiveDeleteDialog : public TDialog, public Ui::MarkerSelectiveDelete {
    Q_OBJECT

public:
    TMarkerSelectiveDeleteDialog(QWidget* parent, bool hasSelection);

    const TMarkerDeleteConfig& Config() const { return m_config; }
    static int RangeChoice();
    static bool SkipLockedChoice();

    bool CanApply() override;
    void PresetToUi() override;
    void UiToPreset() override;

public slots:
    void _Condition();
    void _CheckAll();

private:
    TMarkerDeleteConfig m_config;
};

/// Runs the dialog for the document and deletes the chosen markers as one undoable step "Markers Deleted".
void RunSelectiveMarkerDeletion(QWidget* parent, TAudioObject* document);
