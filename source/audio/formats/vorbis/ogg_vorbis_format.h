#pragma once

#include "qtx/dialogs/dialog.h"

#include <cstdint>

struct FIO_THostInfo;
struct FIO_TPluginInfo;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QRadioButton;

// The Ogg Vorbis format module: decoding through libvorbisfile to 16-bit samples, encoding planar floats through
// libvorbisenc. All file access goes through the host's callbacks. Any thread; each decoder and encoder belongs to one
// caller at a time.

/// Fills the record of the Ogg Vorbis format for index 0 and answers 1; 0 for any other index.
int Ogg_InitPlugin(int index, const FIO_THostInfo* host, FIO_TPluginInfo* record);

/// The encoder settings block: thirteen little-endian 32-bit fields.
struct TOggEncodingSettings {
    int32_t mode = 1;          ///< 1 variable bit rate steered by quality, 0 average bit rate.
    int32_t bitRate = 128000;  ///< For the average bit rate, in bits per second.
    int32_t quality = 600;     ///< Quality times 1000, for the variable bit rate.
    int32_t reserved[10] = {}; ///< Carried along unchanged.
};
static_assert(sizeof(TOggEncodingSettings) == 52);

namespace Ui {
struct OggEncoding {
    void setupUi(QWidget* form);

    QGroupBox* m_groupBox = nullptr;
    QRadioButton* m_abr = nullptr;
    QComboBox* m_bitRate = nullptr;
    QRadioButton* m_vbr = nullptr;
    QLabel* m_labeloggQuality = nullptr;
    QComboBox* m_quality = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(OggEncoding)
};
} // namespace Ui

/// Chooses between average and variable bit rate and their bit rate or quality. The whole block, reserved fields
/// included, is written back on OK only.
class TOggEncodingDialog : public TDialog, public Ui::OggEncoding {
    Q_OBJECT

public:
    TOggEncodingDialog(QWidget* parent, TOggEncodingSettings& settings);

private:
    void UiToPreset() override;
    void OnAccepted() override;

    TOggEncodingSettings m_working;
    TOggEncodingSettings& m_settings;
};
