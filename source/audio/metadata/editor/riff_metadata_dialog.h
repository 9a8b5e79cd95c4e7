#pragma once

#include "audio/files/settings/pseudo_config.h"
#include "audio/metadata/editor/metadata_editor_form.h"
#include "audio/metadata/picture_label.h"
#include "audio/metadata/riff_metadata_contents.h"
#include "qtx/dialogs/dialog.h"

#include <QFont>
#include <QPixmap>

#include <memory>

class QAbstractItemView;
class QModelIndex;
class QTableWidget;
class TAudioFileFormatConfig;
class TContextualVariableSet;

/// The metadata editor: a modal dialog on one metadata buffer and the seven switches of what a writer generates. In
/// the full mode it edits every section that the mask allows (INFO, Broadcast Wave, iXML, aXML, cart, MD5 and ID3);
/// in the ID3-only mode, for compressed formats, only the ID3 tags. Run it through EditMetaData. Main thread.
class TRiffMetaDataDialog final : public TDialog, public Ui::MetadataEditor {
    Q_OBJECT

public:
    /// Opens the editor on the buffer. On OK the buffer holds the new metadata when it differs in substance from the
    /// one given; on Cancel it is as given. True when the buffer or one of the switches changed. A sample rate of 0
    /// stands for 44 100.
    static bool EditMetaData(QWidget* parent, TAudioFileFormatConfig* format, QByteArray& metadata, int sectionMask,
                             bool id3Only, TMetaDataProcessFlags& switches, int sampleRate,
                             std::shared_ptr<TContextualVariableSet> variables);

    TRiffMetaDataDialog(QWidget* parent, TAudioFileFormatConfig* format, QByteArray& metadata, int sectionMask,
                        bool id3Only, TMetaDataProcessFlags& switches, int sampleRate,
                        std::shared_ptr<TContextualVariableSet> variables);
    ~TRiffMetaDataDialog() override;

    /// Whether pictures are scaled into the picture area; kept for the program's run.
    static bool& FitPictureToWindow();

    TRiffMetaDataContents& Contents() { return m_contents; }
    /// Shows the contents in the controls.
    void FillControls(bool resizeColumns);
    /// The controls as fields of the contents.
    TRiffMetaDataFields ReadControls() const;
    /// A buffer from the controls; also stores the switches of the shown sections.
    QByteArray BuildMetaData();
    /// Empties every tab and records the cleared state.
    void ClearAll();
    /// Takes the contents of the preset record that was loaded.
    void ApplyPresetRecord();

    void OnAccepted() override;
    void OnPresetLoaded(ETypePreset type, FPresetLoadContexts context) override;
    void PresetToUi() override;

public slots:
    void _ObjectName(QAbstractItemView* itemView, const QModelIndex& index, QString& objectName);
    void _LoadedPreset(ETypePreset type, FPresetLoadContexts context) override;
    void _AboutToSavePseudoConfig(TPseudoConfig* config);
    void _AboutToLoadPreset();
    void _EditListInfo(const QModelIndex& index);
    void _EditId3Text(const QModelIndex& index);
    void _Id3TextChanged(int row, int column);
    void _UpdatePixmap();
    void _SwapPicture();
    void _VariableMenuEbuDesc();
    void _CartMenuComment();
    void _VariableMenuCodingHistory();
    void _VariableMenuId3Comment();
    void _VariableMenuAXml();
    void _VariableMenuIXml();
    void _AutoEbuDateTime();
    void _ClearAll();
    void _Md5Checksum(bool state);
    void _ComputeLoudness(bool state);
    void _GenerateUsid();
    void _USID(bool on);
    void _LoadUmid();
    void _SetCartProducerApp();
    void _AddPicture();
    void _RemovePicture();
    void _NewPicture(int index);
    void _NewPicture();
    void _FitToWindow(bool fit);
    void _NewPictureInfo();
    void _Id3v2Changed();
    void _Id3v1Changed();
    void _GenerateUmid();
    void _UseAsDefault();
    void _LoadDefault();
    void _iXmlUserTextChange();
    void _iXmlOriginalTextChange();

private:
    void ShowFields(const TRiffMetaDataFields& fields, bool resizeColumns);
    void SetUpFullMode(int sampleRate);
    void SetUpId3Controls();
    void Commit();
    void ClearCart();
    void ClearId3();
    void ClearActiveTab();
    static QByteArray FrameIdOfRow(QTableWidget* table, int row);

    // The ID3 parts (riff_metadata_dialog_id3.cpp).
    void LoadId3Controls(bool resizeColumns);
    void FillId3Row(int row, const QByteArray& id, const QByteArray& payload);
    /// Inserts a blank user-defined text row above the first one when no such row is blank.
    void KeepBlankUserTextRow();
    void UpdatePictureControls();
    void LoadPictureFromFile(bool add);
    void ShowPicture(int index);
    void DrawPicture();

    // The Broadcast Wave identifiers (riff_metadata_dialog_bwf.cpp).
    void SetUpUmidControls(int sampleRate);
    void StoreUmidSettings();
    void ShowUmid(const QByteArray& umid);
    void ShowUmidText(const QString& hexadecimal);
    QString BuildUsidText(bool refresh, bool separators) const;

    TAudioFileFormatConfig* m_format;
    QByteArray& m_metadata;
    TMetaDataProcessFlags& m_switches;
    bool m_id3Only;
    std::shared_ptr<TContextualVariableSet> m_variables;
    TPseudoConfig m_presetRecord;
    TRiffMetaDataContents m_contents;
    QFont m_boldFont;
    int m_updateGuard = 0;
    TPictureLabel* m_pictureLabel = nullptr;
    QPixmap m_pixmap;
};
