#pragma once

#include "audio/formats/mp2/mp2_format.h"
#include "audio/values/sample_pattern.h"
#include "qtx/dialogs/dialog.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace Ui {
struct Mp2Encoding {
    void setupUi(QWidget* form);

    QLabel* m_2000 = nullptr;
    QComboBox* m_bitRate = nullptr;
    QGroupBox* m_mp2StereoGroup = nullptr;
    QRadioButton* m_stereo1 = nullptr;
    QRadioButton* m_stereo2 = nullptr;
    QRadioButton* m_stereo3 = nullptr;
    QGroupBox* m_2002 = nullptr;
    QCheckBox* m_original = nullptr;
    QCheckBox* m_private = nullptr;
    QCheckBox* m_copyright = nullptr;
    QCheckBox* m_checksum = nullptr;
    QCheckBox* m_peaks = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(Mp2Encoding)
};
} // namespace Ui

/// Chooses the bit rate, the stereo coding and the header and ancillary-data options of MP2 files. The psychoacoustic
/// model and the reserved bytes pass through unchanged. Main thread.
class TMp2Export : public TDialog, public Ui::Mp2Encoding {
    Q_OBJECT

public:
    /// Runs the dialog on a copy of the block, or of the block accepted last when none is given. True when the user
    /// accepted; only then does `result` receive the edited block.
    static bool Run(QWidget* parent, const TSamplePattern& source, const TMp2Settings* block, TMp2Settings& result);

    TMp2Export(QWidget* parent, const TSamplePattern& source, TMp2Settings& block);

private:
    void UiToPreset() override;
    void OnAccepted() override;
    /// Reads the controls back into the block.
    void StoreValues();
    bool IsStereoSource() const;

    TMp2Settings m_working;
    TMp2Settings& m_block;
    TSamplePattern m_source;
};
