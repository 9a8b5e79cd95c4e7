#pragma once

#include "audio/formats/aac/aac_codec.h"
#include "audio/values/sample_pattern.h"
#include "qtx/dialogs/dialog.h"

class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace Ui {
struct AacEncoding {
    void setupUi(QWidget* form);

    QGroupBox* m_containerFrame = nullptr;
    QComboBox* m_container = nullptr;
    QGroupBox* m_typeGroupBox = nullptr;
    QComboBox* m_type = nullptr;
    QGroupBox* m_bitRate = nullptr;
    QRadioButton* m_cbr = nullptr;
    QComboBox* m_cbrType = nullptr;
    QRadioButton* m_vbr = nullptr;
    QComboBox* m_vbrType = nullptr;
    QGroupBox* m_qualityGroup = nullptr;
    QComboBox* m_quality = nullptr;
    QLabel* m_message = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(AacEncoding)
};
} // namespace Ui

/// Chooses the AAC type and the constant or variable bit rate of one output format. The rates offered follow the
/// type, the sample rate and the channel count of the file. The caller takes `settings` after an accepted run.
/// Main thread.
class TAacEncodingDialog : public TDialog, public Ui::AacEncoding {
    Q_OBJECT

public:
    TAacEncodingDialog(QWidget* parent, const TSamplePattern& pattern, const TAacSettings& settings);

    TAacSettings settings;

private slots:
    void _Type();
    void _ResetBitRate();

private:
    void UiToPreset() override;
    int CurrentType() const;

    TSamplePattern m_pattern;
};
