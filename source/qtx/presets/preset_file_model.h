#pragma once

#include "base/strings/tstring.h"
#include "qtx/commands/custom_action_helper.h"
#include "qtx/views/models/styled_file_system_model.h"

#include <QStringList>

class QAbstractItemView;
class QTreeView;
class TFileName;

/// Shows a preset folder as a tree of its sub-folders and preset files: the names without their extension and,
/// when the helper supports shortcuts, the key shortcut of each preset in a second column. The program's own files
/// of the folder are never listed. Main thread.
class TPresetFileModel : public TStyledFileSystemModel {
public:
    TPresetFileModel(QObject* parent, const char* extension, bool readOnly, const TCustomActionHelper& helper);

    bool SupportsShortcuts() const { return m_helper.SupportsShortcuts(); }
    const TCustomActionHelper& GetHelper() const { return m_helper; }
    TCustomActionHelper& GetHelper() { return m_helper; }

    int columnCount(const QModelIndex& parent = {}) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

    /// Relative to the root path; empty for anything but an existing file.
    QString GetRelativePresetName(const QModelIndex& index) const;
    QString GetShortcutText(const QModelIndex& index) const;

    /// Added, with empty data, to every drag.
    QStringList extraMimeFormats;
    bool dragDisabled = false;

private:
    TCustomActionHelper m_helper;
    TAString m_extension;
    bool m_readOnly;
};

/// Shows the root folder in the view and opens the start folder in it; a folder that cannot be created is logged,
/// and the root is also reported when `reportErrors` is set.
void InitPresetTreeView(QAbstractItemView* view, TPresetFileModel* model, const TFileName& rootFolder,
                        const TFileName& startFolder, bool reportErrors);
void ResetPresetTreeView(TPresetFileModel* model, QTreeView* view, const TFileName& folder);
