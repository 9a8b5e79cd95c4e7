#pragma once

#include "base/file_names/file_name.h"
#include "qtx/commands/custom_action_helper.h"
#include "qtx/dialogs/dialog.h"

#include <QCoreApplication>
#include <QModelIndex>
#include <QWidget>

#include <memory>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class TPresetFileModel;
struct TSavePresetRequest;

namespace Ui {
struct SavePresetBox {
    void setupUi(QWidget* form);

    QPushButton* m_new = nullptr;
    QLabel* m_pathHyperLink = nullptr;
    QTreeView* m_presetTreeView = nullptr;
    QLabel* label = nullptr;
    QLineEdit* m_fileTitle = nullptr;

    Q_DECLARE_TR_FUNCTIONS(SavePresetBox)
};
} // namespace Ui

/// Where a preset is saved under a name: the tree of the preset folder with its sub-folders and presets, the name
/// field and a button that makes sub-folders. Other save dialogs embed it and read GetResultFileName. Main thread.
class TSavePresetBox : public QWidget {
    Q_OBJECT

public:
    explicit TSavePresetBox(QWidget* parent = nullptr);
    ~TSavePresetBox() override;

    /// The check box of the surrounding dialog, which may be null, asks for a shortcut to the saved preset.
    void Init(const TFileName& rootFolder, const TFileName& startFolder, const QString& name, const char* extension,
              QCheckBox* shortcutCheckBox, const TCustomActionHelper& helper);
    /// For a name that is decided already: only the name field stays usable. `widgetToHide` may be null.
    void SetFixedName(const QString& name, QWidget* widgetToHide);
    /// The folder into which a typed name goes.
    TFileName GetCurrentPath();
    /// The file to save, or an empty name, which is explained to the user when `report` is set.
    TFileName GetResultFileName(bool report);
    Ui::SavePresetBox& Form() { return *m_form; }
    TPresetFileModel* GetModel() const { return m_model; }

signals:
    void signalUserHasSelectedFileName(const QString& path);
    void signalNameChange(bool isExistingPreset, bool hasShortcut);

public slots:
    void _DoubleClicked(const QModelIndex& index);
    void _currentChanged(const QModelIndex& current, const QModelIndex& previous);
    void _Add();
    void _Explore();
    void _NameChanged(const QString& text);
    void _ExplicitShortcutWanted(bool state);
    void _ResizeColumns();

private:
    TFileName WithExtension(const TFileName& file) const;

    std::unique_ptr<Ui::SavePresetBox> m_form;
    TPresetFileModel* m_model = nullptr;
    TFileName m_rootFolder;
    TAString m_extension;
    QCheckBox* m_shortcutCheckBox = nullptr;
    bool m_explicitShortcutWanted = false;
};

namespace Ui {
struct SavePresetDialog {
    void setupUi(QDialog* form);

    TSavePresetBox* m_presetSaveBox = nullptr;
    QCheckBox* m_shortcut = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(SavePresetDialog)
};
} // namespace Ui

/// Asks for the file under which a preset is saved. Main thread.
class TSavePresetDialog : public TDialog, public Ui::SavePresetDialog {
public:
    TSavePresetDialog(QWidget* parent, const TFileName& rootFolder, const TFileName& startFolder, const QString& name,
                      const char* extension, const TCustomActionHelper& helper);

    void done(int result) override;

    /// Empty when the user cancels. The request gives the start folder and the helper, and learns whether the user
    /// wants a shortcut.
    static TFileName GetPresetFileName(QWidget* parent, const TFileName& rootFolder, TSavePresetRequest& request,
                                       const QString& name, const char* extension);
};
