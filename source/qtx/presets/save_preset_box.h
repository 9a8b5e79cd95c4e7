#pragma once

#include "base/file_names/file_name.h"
#include "qtx/commands/custom_action_helper.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

/// The part of a save dialog that names a preset: the folder of the kind's presets with its stored presets, and a
/// name field. A double click on a stored preset chooses it. The dialog around it owns the shortcut check box.
/// Main thread.
class TSavePresetBox : public QWidget {
    Q_OBJECT

public:
    explicit TSavePresetBox(QWidget* parent);

    /// Lists the presets below the root folder; creates the folder when it is missing.
    void Init(const TFileName& rootFolder, const TFileName& startFolder, const QString& name, const char* extension,
              QCheckBox* shortcutCheckBox, const TCustomActionHelper& helper);
    /// The folder into which a typed name is saved.
    TFileName GetCurrentPath() const;
    /// The file to save, or an empty name; with `report` an unusable name is told to the user.
    TFileName GetResultFileName(bool report) const;
    QLineEdit* NameField() const { return m_fileTitle; }

signals:
    void signalUserHasSelectedFileName(const QString& path);
    void signalNameChange(bool isExistingPreset, bool hasShortcut);

private slots:
    void _DoubleClicked(QTreeWidgetItem* item, int column);
    void _currentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void _NameChanged(const QString& text);
    void _ExplicitShortcutWanted(bool state) { m_explicitShortcutWanted = state; }

private:
    void AddFolder(QTreeWidgetItem* parent, const TFileName& folder);
    TFileName CandidateFor(const QString& text) const;
    QTreeWidgetItem* FindItem(const TFileName& file) const;

    QTreeWidget* m_presetTreeView;
    QLineEdit* m_fileTitle;
    TFileName m_rootFolder;
    QByteArray m_extension;
    QCheckBox* m_shortcutCheckBox = nullptr;
    bool m_explicitShortcutWanted = false;
};
