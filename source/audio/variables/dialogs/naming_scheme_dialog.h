#pragma once

#include "audio/values/sample_pattern.h"
#include "audio/variables/naming_scheme.h"
#include "base/file_names/file_name.h"
#include "qtx/dialogs/dialog.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QSpinBox;
class QToolButton;
class TContextualVariableSet;
class TMenu;
class TPresetBox;

namespace Ui {
struct NamingScheme {
    void setupUi(QWidget* form);

    QToolButton* m_add = nullptr;
    QListWidget* m_sequence = nullptr;
    QGroupBox* m_settings = nullptr;
    QComboBox* m_separator = nullptr;
    QSpinBox* m_countStart = nullptr;
    QComboBox* m_digits = nullptr;
    QCheckBox* m_ignoreCounterForSingleFileRendering = nullptr;
    QCheckBox* m_toLowerCase = nullptr;
    QCheckBox* m_replaceSpaces = nullptr;
    QGroupBox* m_previewGroup = nullptr;
    QLabel* m_preview = nullptr;
    TPresetBox* m_presetBox = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(NamingScheme)
};
} // namespace Ui

/// Edits a copy of a naming scheme: its elements in a row that can be reordered, the settings that shape the name,
/// and a preview for a sample file that follows every edit. Made and run by EditNamingScheme. Main thread.
class TNamingSchemeDialog : public TDialog, private Ui::NamingScheme {
    Q_OBJECT

public:
    TNamingSchemeDialog(QWidget* parent, const TNamingSchemeConfig& scheme, const TFileName& sampleFolder,
                        const QString& baseName, const TSamplePattern& pattern, int cdTrackGroup);
    ~TNamingSchemeDialog() override;

    const TNamingSchemeConfig& GetScheme() const { return m_scheme; }
    /// The text of the preview.
    QString GetPreviewText() const;

    void UpdatePreviewContext();
    void UpdatePreview();
    void SetPresetChanged();
    void FillElementList(int select);
    void ReadElementList();
    void BuildAddMenu();
    void ShowElementMenu(QListWidgetItem* item);
    void InsertElement(ENamingElementType type, const QString& text);
    void InsertUniqueElement(ENamingElementType type);
    /// The element menu's entries, by the element's index.
    void DeleteElement(int index);
    void MoveElement(int index, int offset);

protected:
    /// Puts the working scheme into the controls.
    void PresetToUi() override;

private:
    int InsertionRow() const;
    void InsertAtCurrent(ENamingElementType type, const QString& text);
    void ConnectControls();

    TNamingSchemeConfig m_scheme;
    std::unique_ptr<TContextualVariableSet> m_previewContext;
    TFileName m_sampleFolder;
    TSamplePattern m_samplePattern;
    QString m_baseName;
    int m_cdTrackGroup = -1;
    TMenu* m_addMenu = nullptr;
};

/// Lets the user edit the scheme; true, with the scheme changed, when an edit was accepted.
bool EditNamingScheme(QWidget* parent, TNamingSchemeConfig& scheme, const TFileName& sampleFolder,
                      const QString& baseName, const TSamplePattern& pattern, int cdTrackGroup);
