#pragma once

#include "qtx/dialogs/dialog.h"

#include <cstdint>

struct FIO_THostInfo;
struct FIO_TPluginInfo;
class QDialogButtonBox;
class QLabel;
class QSlider;

// The FLAC format module: lossless FLAC files, read and written by path through libFLAC, with their Vorbis comments.
// Any thread; each decoder and encoder belongs to one caller at a time.

/// Fills the record of the FLAC format for index 0 and answers 1; 0 for any other index.
int Flac_InitPlugin(int index, const FIO_THostInfo* host, FIO_TPluginInfo* record);

/// The settings block of the FLAC encoder: the compression level, 0 to 8, and reserved bytes carried along.
struct TFlacEncodingSettings {
    int32_t compressionLevel = 5;
    char reserved[40] = {};
};
static_assert(sizeof(TFlacEncodingSettings) == 44);

namespace Ui {
struct FlacEncodingDialog {
    void setupUi(QWidget* form);

    QLabel* label_2 = nullptr;
    QWidget* widget = nullptr;
    QSlider* m_encodingLevel = nullptr;
    QLabel* label = nullptr;
    QLabel* label_3 = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(FlacEncodingDialog)
};
} // namespace Ui

/// Chooses the compression level of the FLAC encoder. The whole block, reserved bytes included, is written back on
/// OK only.
class TFlacEncodingDialog : public TDialog, public Ui::FlacEncodingDialog {
    Q_OBJECT

public:
    TFlacEncodingDialog(QWidget* parent, TFlacEncodingSettings& settings);

private:
    void UiToPreset() override;
    void OnAccepted() override;

    TFlacEncodingSettings m_working;
    TFlacEncodingSettings& m_settings;
};
