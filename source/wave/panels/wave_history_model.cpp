/*
 * Presents a wave's version history as table rows and runs the history operations on the selected
 * row. Cell contents are read live from the wave's repository, while the row count comes from
 * numbers cached by Refresh, so a change in the history reaches attached views as a proper model
 * reset. WaveHistoryModel creates the model and ties Refresh to the wave's history signal. Refresh
 * then re-reads the history, marks the saved row and moves the selection to the current version.
 * Restoring, clearing and deleting act on the repository and leave the cached rows alone; those
 * change in Refresh.
 */
#include "wave/panels/wave_history_model.h"

#include "qtx/application/application.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/theme/color_theme.h"
#include "wave/document/wave.h"

#include <QApplication>
#include <QItemSelectionModel>

namespace {

// The values are the column numbers that views use, and kColumnCount has to stay last because the
// row-wide ranges below end at kColumnCount - 1.
enum EColumn : int { kVersionColumn = 0, kTimeColumn = 1, kDescriptionColumn = 2, kColumnCount = 3 };

const TVersionRepository& History(const TWave& wave)
{
    return wave.VersionControl().Repository();
}

} // namespace

TWaveHistoryModel::TWaveHistoryModel(TWave& wave)
    : TTableModel(&wave), m_selectionModel(new QItemSelectionModel(this, this)), m_wave(wave)
{
}

// The model is found again as a direct child of the wave, so no separate registry is needed and it
// goes away with its wave. The signal is connected just once, on the path that creates the model.
TWaveHistoryModel* WaveHistoryModel(TWave& wave)
{
    if (auto* model = wave.findChild<TWaveHistoryModel*>(QString(), Qt::FindDirectChildrenOnly))
        return model;
    auto* model = new TWaveHistoryModel(wave);
    QObject::connect(&wave, &TWave::signalHistoryCursorChange, model, &TWaveHistoryModel::Refresh);
    return model;
}

int TWaveHistoryModel::CurrentIndex() const
{
    return History(m_wave).CurrentIndex();
}

int TWaveHistoryModel::SelectedRow() const
{
    // selectedRows() reports only rows selected across all columns and promises no order, so the
    // smallest is searched for: rows 4 and 2 give 2.
    const QModelIndexList rows = m_selectionModel->selectedRows();
    int first = -1;
    for (const QModelIndex& index : rows)
        if (first < 0 || index.row() < first)
            first = index.row();
    // With only some cells of a row selected, selectedRows() is empty although a selection exists;
    // the first selected cell then decides the row.
    if (first < 0 && m_selectionModel->hasSelection())
        first = m_selectionModel->selectedIndexes().value(0).row();
    return first;
}

int TWaveHistoryModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent gets zero rows because the table has no tree levels. The sum counts the rows
    // before the current one, the current one itself and those after it: with current 2 and 2 rows
    // after, 2 + 2 + 1 = 5.
    return parent.isValid() ? 0 : m_currentRow + m_rowsAfterCurrent + 1;
}

int TWaveHistoryModel::columnCount(const QModelIndex&) const
{
    return kColumnCount;
}

QVariant TWaveHistoryModel::data(const QModelIndex& index, int role) const
{
    const TVersionRepository& history = History(m_wave);
    const int row = index.row();
    // The row is checked against the live history as well as the index, because the cached row
    // count can differ from it until the next Refresh.
    if (!index.isValid() || !history.IsReady() || row < 0 || row >= history.Count())
        return {};
    const TVersionEntry& entry = history.Entries()[size_t(row)];
    const int current = CurrentIndex();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (index.column() == kVersionColumn)
            return entry.label;
        if (index.column() == kTimeColumn)
            return entry.time.time().toString(QStringLiteral("hh:mm:ss"));
        // The user's text takes precedence over the generated detail, and erasing it brings the
        // detail back. Display and edit share this branch, so an editor opens with the text that
        // the cell shows.
        if (index.column() == kDescriptionColumn)
            return entry.thirdText.isEmpty() ? entry.detail : entry.thirdText;
        return {};
    case Qt::DecorationRole:
        if (index.column() != kVersionColumn)
            return {};
        // The icon tells the position relative to the current version. With current 3, row 3 gets
        // the filled light, row 4 the empty one and row 2 the "nil" icon.
        return GetNamedIcon(row == current  ? QStringLiteral("led_green 12")
                            : row > current ? QStringLiteral("led_empty_green 12")
                                            : QStringLiteral("nil 12"));
    case Qt::FontRole:
        // Bold marks the version that was last recorded as saved. While m_savedRow is negative no
        // row matches, since negative rows have already been turned away above.
        if (row == m_savedRow) {
            // TODO(qtx): the application font of id 8 once the font settings exist.
            QFont font = QApplication::font();
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::TextAlignmentRole: return index.column() == kTimeColumn ? QVariant(int(Qt::AlignCenter)) : QVariant();
    case Qt::ForegroundRole:
        if (index.column() == kVersionColumn && row == current)
            return GetColorTheme().GetTextColor(ETextColor::Green);
        return {};
    default: return {};
    }
}

QVariant TWaveHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return TTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        if (section == kVersionColumn)
            return tr("Version");
        if (section == kTimeColumn)
            return tr("Time");
        if (section == kDescriptionColumn)
            return tr("Description");
        return QString();
    case Qt::DecorationRole:
        return section == kDescriptionColumn ? QVariant(GetNamedIcon(QStringLiteral("pen_itemviewheader 16")))
                                             : QVariant();
    case Qt::TextAlignmentRole:
        return section == kDescriptionColumn ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    default: return TTableModel::headerData(section, orientation, role);
    }
}

Qt::ItemFlags TWaveHistoryModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Only the description accepts an editor; setData refuses the other columns too, so the two
    // conditions must change together.
    if (index.column() == kDescriptionColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TWaveHistoryModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || index.column() != kDescriptionColumn)
        return false;
    TVersionRepository& history = m_wave.MutableVersionControl().Repository();
    const int row = index.row();
    if (row >= 0 && row < history.Count()) {
        // The entries are handed out read-only; the user's description is the one text that may change in place.
        const_cast<TVersionEntry&>(history.Entries()[size_t(row)]).thirdText = value.toString();
        // Views repaint the cell from this signal; the history itself is not asked to announce the
        // new text.
        emit dataChanged(index, index);
    }
    return true;
}

// Runs on the wave's history signal and can be called directly. It resets the rows only when the
// current index or the number of later versions has moved, then selects the current version in
// either case, replacing what the user had selected.
void TWaveHistoryModel::Refresh()
{
    if (TApplication* app = TApplication::GetInstance(); app && app->IsIrreversiblyQuitting())
        return;
    const TVersionRepository& history = History(m_wave);
    const int count = history.Count();
    const int current = history.CurrentIndex();
    // The negative m_lastCurrentRow forces a reset on the first call. Without it a history of one
    // version (current 0, none after) would equal the initial member values and attached views
    // would never be told.
    if (m_lastCurrentRow < 0 || m_currentRow != current || m_rowsAfterCurrent != count - current - 1) {
        beginResetModel();
        m_currentRow = current;
        // With 5 versions and current 2, 5 - 2 - 1 = 2 versions follow. An empty history with
        // current -1 gives 0 here and a row count of 0.
        m_rowsAfterCurrent = count - current - 1;
        m_lastCurrentRow = current;
        endResetModel();
    } else {
        m_lastCurrentRow = current;
    }
    // Comes after the reset, because EmitRowDataChanged checks the row against the new row count.
    UpdateSavedRow();
    if (rowCount() == 0) {
        m_selectionModel->reset();
    } else {
        // The range covers all columns, so that selectedRows() in SelectedRow reports the row.
        const QItemSelection row(index(m_lastCurrentRow, 0), index(m_lastCurrentRow, kColumnCount - 1));
        m_selectionModel->select(row, QItemSelectionModel::ClearAndSelect);
        emit signalWishRowVisible(m_lastCurrentRow, false);
    }
    // TODO(qtx): have the main window's command registry refresh "ActClearHistory".
}

void TWaveHistoryModel::UpdateSavedRow()
{
    m_savedRow = History(m_wave).IndexOf(m_wave.VersionControl().SavedEntryId());
    EmitRowDataChanged(m_savedRow);
}

void TWaveHistoryModel::EmitRowDataChanged(int row)
{
    if (row >= 0 && row < rowCount())
        emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
}

// Does nothing when the current version is selected, which is the state Refresh leaves behind, so
// the user has to pick another row first.
void TWaveHistoryModel::RestoreSelectedVersion()
{
    const int selected = SelectedRow();
    const int current = CurrentIndex();
    if (selected < 0 || selected == current)
        return;
    TVersionRepository& history = m_wave.MutableVersionControl().Repository();
    const uint64_t id = selected < history.Count() ? history.Entries()[size_t(selected)].entryId : 0;
    // The second argument is true when the target lies before the current version: selected 1 with
    // current 3 passes true, selected 4 passes false.
    history.GoTo(id, selected < current);
}

void TWaveHistoryModel::ClearHistory()
{
    if (AskQuestion(tr("Confirm that you want to clear the history."), QMessageBox::Ok | QMessageBox::Cancel,
                    QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    TVersionRepository& history = m_wave.MutableVersionControl().Repository();
    // Checked after the question, against the history as it is by then; a single version leaves
    // nothing to remove.
    if (history.Count() >= 2)
        history.KeepOnlyCurrent();
}

void TWaveHistoryModel::DeleteSelectedVersion()
{
    const int selected = SelectedRow();
    if (selected < 0 || selected == CurrentIndex())
        return;
    if (AskQuestion(tr("Confirm that you want to delete the selected version."), QMessageBox::Ok | QMessageBox::Cancel,
                    QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    // The message box runs its own event loop, so selection and history may have changed while it
    // was open. The row is therefore read again and turned into an entry id.
    TVersionRepository& history = m_wave.MutableVersionControl().Repository();
    const int row = SelectedRow();
    const uint64_t id = row >= 0 && row < history.Count() ? history.Entries()[size_t(row)].entryId : 0;
    // Repeats the test for the current version by id, and also drops an id that the history no
    // longer holds.
    if (history.IndexOf(id) < 0 || id == history.CurrentEntryId())
        return;
    history.RemoveEntry(id);
}
