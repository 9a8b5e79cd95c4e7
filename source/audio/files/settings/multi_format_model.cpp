/*
 * Presents a private copy of a format list as a table and applies the edits to that copy. Views
 * read through data and write through setData, and both use the row as an index into the entries,
 * so they check it first. Rows are added and removed between the begin and end calls that Qt
 * requires, which keeps the views and their selections in step with the list. Preset names are
 * stored in full and shortened only for display.
 */
#include "audio/files/settings/multi_format_model.h"

#include "audio/files/registry/audio_file_format_config.h"

#include "base/file_names/file_name.h"
#include "base/logging/log.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/views/models/model_helpers.h"
#include "qtx/views/window_mouse_mover.h"

#include <QCoreApplication>

namespace {

constexpr char kFactoryMacro[] = "%factory%";

// The values index kColumns and kColumnCount is its size, so a new column needs a row of texts at
// the same position, and a case in data, setData and flags.
enum EColumn : int { kPresetColumn = 0, kSubfolderColumn = 1, kSuffixColumn = 2, kColumnCount = 3 };

struct TColumnTexts {
    const char* header;
    const char* toolTip;
};

constexpr TColumnTexts kColumns[kColumnCount] = {
    {QT_TRANSLATE_NOOP("QFile", "Preset"), QT_TRANSLATE_NOOP("QFile", "Preset name of audio file format")},
    {QT_TRANSLATE_NOOP("QFile", "Subfolder"),
     QT_TRANSLATE_NOOP("QFile", "In the Subfolder column, you can specify a subfolder for rendering the audio file "
                                "(optional).")},
    {QT_TRANSLATE_NOOP("QFile", "Suffix"),
     QT_TRANSLATE_NOOP("QFile", "In the Suffix column, you can specify a suffix that is added to the file name "
                                "(optional). This avoids name conflicts in the output folder.")},
};

// The column texts are only marked for translation where they are defined and are looked up here
// at each request. The context must stay the "QFile" of the marks, or the lookup finds nothing.
QString FileText(const char* text)
{
    return QCoreApplication::translate("QFile", text);
}

bool IsFactoryName(const QString& presetName)
{
    return presetName.startsWith(kFactoryMacro);
}

} // namespace

TMultiAudioFileFormatModel::TMultiAudioFileFormatModel(const TMultiAudioFileFormatConfig& setting, QObject* parent)
    : TTableModel(parent), TMultiAudioFileFormatConfig(setting)
{
}

QString TMultiAudioFileFormatModel::ShownPresetName(const QString& presetName)
{
    // The size of the macro array counts its terminating null: 9 characters and 1 make 10, which
    // also covers the "/". "%factory%/Blue Preset.dat" first becomes "Blue Preset.dat".
    QString shown = presetName;
    // The macro and the separator after it.
    if (IsFactoryName(shown))
        shown.remove(0, int(sizeof kFactoryMacro));
    // Takes off ".dat" without looking, so the name passed in must still have its extension.
    shown.chop(4);
    return shown;
}

int TMultiAudioFileFormatModel::rowCount(const QModelIndex& parent) const
{
    // Qt asks for the children of a cell this way; a flat table has none.
    return parent.isValid() ? 0 : int(entries.size());
}

int TMultiAudioFileFormatModel::columnCount(const QModelIndex&) const
{
    return kColumnCount;
}

QVariant TMultiAudioFileFormatModel::data(const QModelIndex& index, int role) const
{
    if (!IsEntryRow(index.row())) {
        LOG_NO_GO_ZONE_ONCE() << "row" << index.row();
        return {};
    }
    const TItem& entry = entries[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (index.column()) {
        case kPresetColumn: return ShownPresetName(entry.presetName);
        case kSubfolderColumn: return entry.subfolder;
        case kSuffixColumn: return entry.suffix;
        default: return {};
        }
    case Qt::ToolTipRole:
    // A cell shows the same tip as the header of its column.
    case Qt::StatusTipRole: return headerData(index.column(), Qt::Horizontal, role);
    case Qt::ForegroundRole:
        if (index.column() == kPresetColumn && IsFactoryName(entry.presetName))
            return GetColorTheme().GetTextColor(ETextColor::Blue);
        return {};
    case Qt::CheckStateRole:
        if (index.column() == kPresetColumn)
            return entry.active ? Qt::Checked : Qt::Unchecked;
        // An invalid value tells the view to draw no check box, so only the preset column has one.
        return {};
    default: return {};
    }
}

QVariant TMultiAudioFileFormatModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return TTableModel::headerData(section, orientation, role);
    // Guards the access to kColumns, since a section can come from outside the range.
    const bool known = section >= 0 && section < kColumnCount;
    switch (role) {
    case Qt::DisplayRole: return known ? FileText(kColumns[section].header) : QString();
    case Qt::ToolTipRole:
    case Qt::StatusTipRole:
        return ShowHeaderToolTipWithWhatsThis(*this, section, orientation,
                                              known ? FileText(kColumns[section].toolTip) : QString());
    case Qt::TextAlignmentRole:
        if (known)
            return int(Qt::AlignCenter);
        return TTableModel::headerData(section, orientation, role);
    default: return TTableModel::headerData(section, orientation, role);
    }
}

bool TMultiAudioFileFormatModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!IsEntryRow(index.row())) {
        LOG_NO_GO_ZONE_ONCE() << "row" << index.row();
        return false;
    }
    TItem& entry = entries[size_t(index.row())];
    switch (role) {
    case Qt::EditRole:
        switch (index.column()) {
        case kSuffixColumn: {
            QString suffix = value.toString();
            TFileName::MakeValidName(suffix, false, false, false, '_');
            // Trailing spaces go after the clean-up. If nothing else is left, the suffix ends up
            // empty, which counts as no suffix.
            while (!suffix.isEmpty() && suffix.back().isSpace())
                suffix.chop(1);
            entry.suffix = suffix;
            break;
        }
        case kSubfolderColumn: {
            TFileName folder(value.toString());
            folder.MakeValid();
            entry.subfolder = folder.ToQString();
            break;
        }
        // Views open no editor here because flags does not make this column editable. A caller
        // must pass the full stored name, not the shortened one that data returns.
        case kPresetColumn: entry.presetName = value.toString(); break;
        default: return false;
        }
        break;
    case Qt::CheckStateRole:
        if (index.column() != kPresetColumn)
            return false;
        // Needs Qt::Checked, which is 2. A bool true converts to 1, the partly checked state, and
        // would switch the entry off.
        entry.active = value.toInt() == Qt::Checked;
        break;
    // Returns before dataChanged is emitted, because the index no longer refers to the removed
    // row.
    case kRemoveRowRole: RemoveRow(index.row()); return true;
    default: return false;
    }
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags TMultiAudioFileFormatModel::flags(const QModelIndex& index) const
{
    if (!IsEntryRow(index.row()))
        return Qt::NoItemFlags;
    if (index.column() == kSubfolderColumn || index.column() == kSuffixColumn)
        return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
}

QModelIndex TMultiAudioFileFormatModel::RemoveRow(int row)
{
    if (!IsEntryRow(row))
        return {};
    // Must precede the erasure, so that views can adjust while the old rows still exist.
    beginRemoveRows({}, row, row);
    entries.erase(entries.begin() + row);
    endRemoveRows();
    EmitAllDataChanged(*this);
    const int count = int(entries.size());
    // Selects the row that moved up, or the new last one: removing row 2 of 3 gives min(2, 1) = 1,
    // removing row 0 gives 0.
    return count == 0 ? QModelIndex() : index(std::min(row, count - 1), 0);
}

int TMultiAudioFileFormatModel::AppendEntry(const QString& presetName)
{
    // The size before the insertion is the row that the new entry will have.
    const int row = int(entries.size());
    beginInsertRows({}, row, row);
    TItem entry;
    entry.presetName = presetName;
    entries.push_back(std::move(entry));
    endInsertRows();
    EmitAllDataChanged(*this);
    return row;
}
