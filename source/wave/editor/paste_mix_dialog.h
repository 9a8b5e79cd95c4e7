#pragma once

#include "qtx/dialogs/dialog.h"

class QCheckBox;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class TAudioLevelSpinBox;
struct TPasteMixSettings;

namespace Ui {

/// The widgets of the paste-mix dialog, in the order of its layout.
struct PasteMix {
    QGridLayout* gridLayout = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QLabel* m_2000 = nullptr;
    TAudioLevelSpinBox* m_mixClipboard = nullptr;
    QCheckBox* m_invertClipboard = nullptr;
    QLabel* m_2001 = nullptr;
    TAudioLevelSpinBox* m_mixDest = nullptr;
    QCheckBox* m_invertDest = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    void setupUi(QDialog* dialog);
};

} // namespace Ui

/// Asks for the gains and phase inversions with which the clipboard audio is mixed into a wave. Lives on the stack
/// of the command for one run. Main thread.
class TPasteMixDialog : public TDialog, public Ui::PasteMix {
public:
    explicit TPasteMixDialog(QWidget* parent);

    /// Shows the values, the gains in decibels.
    void Load(const TPasteMixSettings& values);
    /// The values as shown, the gains as factors.
    void Store(TPasteMixSettings& values) const;

    /// 0 dB for a gain of 1, -144 dB below 1e-50, else 20 log10 of the gain, not below -144.
    static double GainToDecibels(double gain);
    /// 1 for 0 dB, 0 at -144 dB and below, else 10 to the d / 20.
    static double DecibelsToGain(double decibels);
};
