#pragma once

#include "audio/files/registry/audio_file_format_config.h"
#include "audio/files/registry/fio_plugin.h"
#include "audio/files/settings/format_choice_list.h"
#include "audio/files/settings/pseudo_config.h"
#include "qtx/dialogs/dialog.h"

#include <QFont>

#include <memory>

class QComboBox;
class QDialogButtonBox;
class QFrame;
class QLabel;
class QRadioButton;
class QStackedWidget;
class QWidget;
class TMenu;
class TPresetBox;
struct TSamplePattern;

/// The bits of the flags of EditAudioFileFormat.
enum EAudioFileFormatDialogFlag : int32_t {
    kFormatNoMatchSourceType = 0x01, ///< A "Match Source File" setting becomes WAV.
    kFormatNoChannelMatch = 0x02,
    kFormatNoRateMatch = 0x04,
    kFormatNoBitsMatch = 0x08,
    kFormatFixedExtension = 0x10,
    kFormatReadOnly = 0x20,
    kFormatPresetEditing = 0x80, ///< Save replaces OK.
    kFormatEncoderChecker = 0x8000,
};

namespace Ui {
struct AudioFileFormat {
    void setupUi(QWidget* form);

    QStackedWidget* m_subDialogs = nullptr;
    QWidget* page = nullptr;
    QWidget* page_2 = nullptr;
    QLabel* m_labelType = nullptr;
    QComboBox* m_fileTypeBox = nullptr;
    QLabel* m_labelFileExtension = nullptr;
    QComboBox* m_fileExtBox = nullptr;
    QLabel* m_labelAudioFormat = nullptr;
    QComboBox* m_audioFormatBox = nullptr;
    QLabel* m_labelChannels = nullptr;
    QComboBox* m_channelModeBox = nullptr;
    QLabel* m_labelSampleRate = nullptr;
    QComboBox* m_sampleRateBox = nullptr;
    QLabel* m_labelBitResolution = nullptr;
    QComboBox* m_bitResolutionBox = nullptr;
    QLabel* m_labelEncoding = nullptr;
    TPresetBox* m_encodingBox = nullptr;
    QLabel* m_labelAttributes = nullptr;
    TPresetBox* m_metaDataBox = nullptr;
    TPresetBox* m_presetBox = nullptr;
    QFrame* m_singleMulti = nullptr;
    QRadioButton* m_singleFormat = nullptr;
    QRadioButton* m_multiFormat = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(AudioFileFormat)
};
} // namespace Ui

/// The modal dialog in which the user chooses how audio files are written: type, extension, encoding, channels,
/// rate, depth, encoder settings and metadata. It works on a copy of the caller's setting and writes it back only on
/// OK. The lists that the boxes offer come from the setting's own choice lists. Main thread.
class TAudioFileFormatDialog final : public TDialog, public Ui::AudioFileFormat {
    Q_OBJECT

public:
    /// `source` may be null; `flags` are EAudioFileFormatDialogFlag bits.
    TAudioFileFormatDialog(QWidget* parent, TAudioFileFormatConfig* single, const TSamplePattern* source,
                           TSourceBits sourceBits, int32_t flags);
    ~TAudioFileFormatDialog() override;

    const TAudioFileFormatConfig& WorkingSetting() const { return m_working; }

    void PresetToUi() override;
    void UiToPreset() override;
    void done(int result) override;

public slots:
    void _UpdateFileExtBox();
    void _DontSaveMetaData(bool);
    void _MetaDataAsSourceFile(bool);
    void _SpecificMetaData(bool);
    void _NewType();
    void _NewSubFormat();
    void _NewChannels();
    void _NewSampleRate() {}
    void _EncodingMenuHook(TMenu* menu, bool* canShowMoreMenu);
    void _MetaDataMenuHook(TMenu* menu, bool* canShowMoreMenu);
    void _MultiFormat(bool on);

private:
    void BuildTypeList();
    void BuildLists(EFileType type, EFileType encoding);
    void UpdateFileExtensionBox(bool recompute);
    void UpdateAudioFormatBox();
    void UpdateChannelBox();
    void UpdateSampleRateBox();
    void UpdateBitDepthAndEncoding();
    void UpdateMetadataBox();
    void UpdateSubPresetTitles(bool resetNames);
    bool EditSubPreset(bool encoding);
    int64_t CurrentValue(const QComboBox* box, int64_t fallback) const;
    void Fill(QComboBox* box, const TChoiceList& list, int64_t bold);
    void Select(QComboBox* box, int64_t value);

    TAudioFileFormatConfig* m_single;
    TAudioFileFormatConfig m_working;
    TPseudoConfig m_encodingPreset;
    TPseudoConfig m_metadataPreset;
    const TSamplePattern* m_source;
    TSourceBits m_sourceBits;
    int32_t m_flags;
    bool m_multiMode = false;
    QFont m_boldFont;
    FIO_TPluginInfo m_fileTypeDescriptor;
    FIO_TPluginInfo m_encodingDescriptor;
    TChoiceList m_formats;
    TChoiceList m_channels;
    TChoiceList m_rates;
    TChoiceList m_depths;
};

/// Opens the format dialog on the setting. True when the user accepted a setting that differs from the one given,
/// which then holds it; the setting also joins the recent formats of `contextKey`.
// TODO(audio): the multi-format list and its switch, once the selection of several formats exists.
bool EditAudioFileFormat(QWidget* parent, const QByteArray& contextKey, TAudioFileFormatConfig* single,
                         const TSamplePattern* source, TSourceBits sourceBits, int32_t flags);

/// The output format that the save-as dialog proposes, kept between sessions, and whether it keeps proposing it
/// ("Keep This Format for Next Time", for this session only). Main thread.
TAudioFileFormatConfig& RememberedSaveFormat();
bool& KeepSaveFormat();
