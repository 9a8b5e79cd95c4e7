#pragma once

#include "audio/files/registry/audio_file_format_config.h"
#include "audio/files/registry/fio_plugin.h"
#include "audio/files/settings/format_choice_list.h"
#include "audio/files/settings/pseudo_config.h"
#include "qtx/dialogs/dialog.h"

#include <QFont>

#include <memory>

class QCheckBox;
class QComboBox;
class QItemSelection;
class QItemSelectionModel;
class QModelIndex;
class QToolButton;
class QDialogButtonBox;
class QFrame;
class QLabel;
class QRadioButton;
class QStackedWidget;
class QWidget;
class TMenu;
class TMultiAudioFileFormatModel;
class TPresetBox;
class TTableView;
struct TAudioFileFormatSelection;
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
    QToolButton* m_add = nullptr;
    QToolButton* m_remove = nullptr;
    QLabel* label = nullptr;
    TTableView* m_formatList = nullptr;
    QCheckBox* m_multicoreRendering = nullptr;
    TPresetBox* m_presetBoxEx = nullptr;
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
/// OK. The lists that the boxes offer come from the setting's own choice lists. Given a selection that allows it, the
/// dialog also edits the list of formats that are all written at once (multi-format mode). Main thread.
class TAudioFileFormatDialog final : public TDialog, public Ui::AudioFileFormat {
    Q_OBJECT

public:
    /// `source` may be null; `flags` are EAudioFileFormatDialogFlag bits.
    TAudioFileFormatDialog(QWidget* parent, TAudioFileFormatConfig* single, const TSamplePattern* source,
                           TSourceBits sourceBits, int32_t flags);
    /// Edits the selection's single format and, when the selection allows it, its list of formats.
    TAudioFileFormatDialog(QWidget* parent, TAudioFileFormatSelection* selection, const TSamplePattern* source,
                           TSourceBits sourceBits, int32_t flags);
    ~TAudioFileFormatDialog() override;

    bool IsMultiMode() const { return m_multiMode; }
    /// Whether the user saved a preset of the main box while the dialog was open.
    bool PresetSaved() const { return m_presetSaved; }
    TMultiAudioFileFormatModel* MultiModel() const { return m_multiModel; }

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
    void _AddFormat();
    void _AddFormatAt(QPoint position);
    void _RemoveFormat();
    void _SelectedAudioFileFormatPreset(const QItemSelection& selected, const QItemSelection& deselected);
    void _CellClicked(const QModelIndex& index);
    void _CellDoubleClicked(const QModelIndex& index);
    void _ListClicked(QPoint position);
    void _AboutToLoadPreset();
    void _CancelledLoadPreset(ETypePreset type, FPresetLoadContexts context);
    void _LoadedMultiPreset(ETypePreset type, FPresetLoadContexts context);
    void _CheckMultiFormatConfig();

private:
    void SetupMultiFormatList();
    /// The menu of a list entry or of the empty list area; the preset file name chosen, else empty.
    QString ShowFormatMenu(const QModelIndex& index, const QPoint& globalPosition);
    QString EditFormatEntry(int row);
    /// A nested dialog on the format, for saving it as a preset; the preset's file name, else empty.
    QString EditFormatPreset(TAudioFileFormatConfig& format);
    void AddFormatEntry(const QString& presetName);
    void ReplaceFormatEntry(const QModelIndex& index, const QString& presetName);
    /// The row of the one selected cell, in column 0; invalid unless exactly one cell is selected.
    QModelIndex GetSelectedEntry() const;
    /// False, with the dialog staying open, when the list cannot be written.
    bool AcceptMultiFormats();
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
    TAudioFileFormatSelection* m_selection = nullptr;
    TMultiAudioFileFormatModel* m_multiModel = nullptr;
    QItemSelectionModel* m_formatSelection = nullptr;
    int m_multiResetDepth = 0;
    bool m_multiAllowed = false;
    bool m_presetSaved = false;
};

/// Opens the format dialog on the setting. True when the user accepted a setting that differs from the one given,
/// which then holds it; the setting also joins the recent formats of `contextKey`.
bool EditAudioFileFormat(QWidget* parent, const QByteArray& contextKey, TAudioFileFormatConfig* single,
                         const TSamplePattern* source, TSourceBits sourceBits, int32_t flags);
/// The same for a selection of one or several formats. `mode` 0 keeps its multi mode, 1 forces single mode and 2 the
/// list. True when the single format, the mode, the multicore flag or the list changed.
bool EditAudioFileFormat(QWidget* parent, const QByteArray& contextKey, TAudioFileFormatSelection* selection,
                         const TSamplePattern* source, TSourceBits sourceBits, int32_t flags, int mode = 0,
                         bool* presetSaved = nullptr);

/// The output format that the save-as dialog proposes, kept between sessions, and whether it keeps proposing it
/// ("Keep This Format for Next Time", for this session only). Main thread.
TAudioFileFormatConfig& RememberedSaveFormat();
bool& KeepSaveFormat();
