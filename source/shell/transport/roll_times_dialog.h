#pragma once

#include "qtx/dialogs/dialog.h"

#include <array>

class QDialogButtonBox;
class TTimeSpinBox;

/// Edits the six application-wide roll times: short, average and long pre-roll and post-roll, from 100 to 30000
/// milliseconds. They are written back only when the dialog is accepted. The caller runs it modally. Main thread.
class TRollTimesDialog : public TDialog {
    Q_OBJECT

public:
    explicit TRollTimesDialog(QWidget* parent);

    /// Indexed like the roll times: the three pre-rolls, then the three post-rolls.
    std::array<TTimeSpinBox*, 6> m_spinBoxes = {};
    QDialogButtonBox* m_buttonBox = nullptr;

protected:
    void OnAccepted() override;
};
