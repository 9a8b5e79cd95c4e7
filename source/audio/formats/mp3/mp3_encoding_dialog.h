#pragma once

#include "audio/formats/mp3/mp3_encoding.h"
#include "audio/formats/mp3/mp3_format.h"
#include "audio/values/sample_pattern.h"
#include "qtx/dialogs/dialog.h"

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTabWidget;

// The dialog that edits the MP3 encoder settings: encoder, constant or variable bit rate, the bit rate or quality, the
// method and the header flags. Main thread only.

/// The settings that the last accepted dialog of this process chose.
TMp3Settings& LastAcceptedMp3Settings();

/// Opens the dialog on the settings, or on the last accepted ones when none are given. True when the user accepted;
/// the output then holds the new settings, otherwise it is untouched.
bool EditMp3EncodingSettings(QWidget* parent, const TSamplePattern& source, const TMp3Settings* settings,
                             TMp3Settings* output);

namespace Ui {
struct Mp3Encoding {
    void setupUi(QWidget* form);

    QTabWidget* m_tabs = nullptr;
    QWidget* tab = nullptr;
    QLabel* m_labEncoder = nullptr;
    QComboBox* m_cboEncoder = nullptr;
    QLabel* m_version = nullptr;
    QGroupBox* m_format = nullptr;
    QRadioButton* m_cbr = nullptr;
    QComboBox* m_cbrType = nullptr;
    QRadioButton* m_vbr = nullptr;
    QComboBox* m_vbrType = nullptr;
    QGroupBox* m_quality = nullptr;
    QRadioButton* m_qualityTop = nullptr;
    QRadioButton* m_qualityLow = nullptr;
    QLabel* m_extraInfo = nullptr;
    QWidget* tab_2 = nullptr;
    QCheckBox* m_vbrHeader = nullptr;
    QCheckBox* m_sizeCompensation = nullptr;
    QCheckBox* m_intCoding = nullptr;
    QCheckBox* m_original = nullptr;
    QCheckBox* m_private = nullptr;
    QCheckBox* m_copyright = nullptr;
    QCheckBox* m_checksum = nullptr;
    QCheckBox* m_longFrames = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(Mp3Encoding)
};
} // namespace Ui

class TMp3EncodingDialog : public TDialog, public Ui::Mp3Encoding {
    Q_OBJECT

public:
    TMp3EncodingDialog(QWidget* parent, const TSamplePattern& source, TMp3Settings* settings);

    /// The formats that the bit-rate list shows for the LAME encoder, in display order.
    const std::vector<TMp3FormatRow>& LameRows() const { return m_lameRows; }

private slots:
    void _NewStereoMode() {}
    void _NewEncoder();
    void _CheckSampleRate();

private:
    void UiToPreset() override;
    void OnAccepted() override;
    void ReadControls(bool withEncoder);
    int SelectedEncoder() const;
    void FillBitRates();

    TMp3Settings m_working;
    std::unique_ptr<TMp3Settings> m_lastChecked;
    TMp3Settings* m_settings;
    TSamplePattern m_source;
    /// The encoder that the bit-rate list and the checks were made for.
    int32_t m_probeEncoder = -1;
    int m_busy = 0;
    std::vector<TMp3FormatRow> m_lameRows;
    bool m_updating = false;
};
