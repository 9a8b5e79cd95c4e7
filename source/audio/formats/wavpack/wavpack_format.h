#pragma once

#include "qtx/dialogs/dialog.h"

struct FIO_THostInfo;
struct FIO_TPluginInfo;
class QDialogButtonBox;
class QLabel;
class QSlider;

// The WavPack format module: lossless WavPack files read and written by path through libwavpack, with the dialog
// that chooses the compression level. Decoders and encoders run on any thread, each on its own state; the dialog runs
// on the main thread.

/// Fills the record of the WavPack format for index 0 and answers 1; 0 for any other index.
int WAVPACK_InitPlugin(int index, const FIO_THostInfo* host, FIO_TPluginInfo* record);

namespace Ui {
struct WavPackEncodingDialog {
    void setupUi(QWidget* form);

    QLabel* label_2 = nullptr;
    QWidget* widget = nullptr;
    QSlider* m_encodingLevel = nullptr;
    QLabel* label = nullptr;
    QLabel* label_3 = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(WavPackEncodingDialog)
};
} // namespace Ui

/// Chooses the compression level, 0 to 2, of the WavPack encoder. The level is written back on OK only.
class TWavPackEncodingDialog : public TDialog, public Ui::WavPackEncodingDialog {
    Q_OBJECT

public:
    TWavPackEncodingDialog(QWidget* parent, int& level);

private:
    void UiToPreset() override;

    int& m_level;
};
