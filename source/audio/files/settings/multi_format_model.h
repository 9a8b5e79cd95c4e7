#pragma once

#include "audio/files/settings/multi_format_setting.h"
#include "qtx/views/models/item_models.h"

/// The entries of a multi-format setting as a table of three columns: the format preset with the active flag as its
/// check box, the subfolder and the suffix, the last two edited in place. The model is a copy of the setting that it
/// edits; the dialog that shows it takes the entries back. Main thread.
class TMultiAudioFileFormatModel : public TTableModel, public TMultiAudioFileFormatConfig {
    Q_OBJECT

public:
    /// setData with this role removes the row of the index.
    static constexpr int kRemoveRowRole = Qt::UserRole + 18;

    explicit TMultiAudioFileFormatModel(const TMultiAudioFileFormatConfig& setting, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    /// The index of the row to select next, or an invalid one when the table is empty.
    QModelIndex RemoveRow(int row);
    /// Appends an active entry for the preset, without subfolder or suffix; returns its row.
    int AppendEntry(const QString& presetName);
    /// Around a change of the whole list, such as the loading of a preset.
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }

    /// "Blue Preset" for factory presets: the name without "%factory%/" and ".dat".
    static QString ShownPresetName(const QString& presetName);

private:
    bool IsEntryRow(int row) const { return row >= 0 && row < int(entries.size()); }
};
