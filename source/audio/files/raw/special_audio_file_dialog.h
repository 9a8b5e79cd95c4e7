#pragma once

#include "audio/files/raw/special_audio_file_config.h"
#include "qtx/dialogs/dialog.h"

class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class TPresetBox;
class TWave;

namespace Ui {
struct SpecialFileFormat {
    void setupUi(QWidget* form);

    QLabel* label = nullptr;
    QGroupBox* m_sampleFormat = nullptr;
    QRadioButton* m_8bitAlaw = nullptr;
    QRadioButton* m_8bitUlaw = nullptr;
    QRadioButton* m_8bitSigned = nullptr;
    QRadioButton* m_8bitUnsigned = nullptr;
    QRadioButton* m_16bit = nullptr;
    QRadioButton* m_20bit = nullptr;
    QRadioButton* m_24bit = nullptr;
    QRadioButton* m_32bit = nullptr;
    QRadioButton* m_32bitFloat = nullptr;
    QRadioButton* m_64bitFloat = nullptr;
    QGroupBox* m_byteOrder = nullptr;
    QRadioButton* m_littleEndian = nullptr;
    QRadioButton* m_bigEndian = nullptr;
    QGroupBox* m_channels = nullptr;
    QRadioButton* m_mono = nullptr;
    QRadioButton* m_stereo = nullptr;
    QGroupBox* m_2003 = nullptr;
    QLabel* m_2004 = nullptr;
    QSpinBox* m_headerSize = nullptr;
    QLabel* m_2005 = nullptr;
    QSpinBox* m_tailSize = nullptr;
    QLabel* m_2000 = nullptr;
    QSpinBox* m_sampleRate = nullptr;
    QLabel* m_2006 = nullptr;
    QLineEdit* m_fileExtension = nullptr;
    TPresetBox* m_presetBox = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    /// The sample-format buttons in the order of their values.
    QRadioButton* const* SampleFormatButtons() const { return &m_8bitAlaw; }

    Q_DECLARE_TR_FUNCTIONS(SpecialFileFormat)
};
} // namespace Ui

/// Asks how to read a file as raw audio: sample format, byte order, channels, the bytes to skip at its start and end,
/// the sample rate and a default extension. Opened with a setting it shows that one; without, the last-used one. The
/// setting is stored as the last used however the dialog ends. Main thread.
class TOpenSpecialAudioFileDialog : public TDialog, public Ui::SpecialFileFormat {
    Q_OBJECT

public:
    TOpenSpecialAudioFileDialog(QWidget* parent, const TSpecialAudioFileConfig* callerSetting);

    const TSpecialAudioFileConfig& Setting() const { return m_setting; }

public slots:
    /// Enables the byte order for the formats of 16 bits and more.
    void _NewSampleFormat();

private:
    void PresetToUi() override;
    void UiToPreset() override;

    TSpecialAudioFileConfig m_setting;
    const TSpecialAudioFileConfig* m_callerSetting;
};

/// Runs the dialog; on OK the result receives its setting, usage included, and true is returned. The result is left
/// alone on cancel.
bool ShowOpenSpecialAudioFileDialog(QWidget* parent, const TSpecialAudioFileConfig* callerSetting,
                                    TSpecialAudioFileConfig& result);
