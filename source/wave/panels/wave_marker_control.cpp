/*
 * Builds the marker page of the active wave: a sortable, filterable table with menu and command
 * bar, kept in step with the wave's own marker selection. Focus changes move the signal
 * connections from one wave to the next, and marker signals refresh the model. Selection travels
 * both ways between table and wave, with m_syncDepth stopping one direction from setting off the
 * other. Two row numberings are in play, rows of the source model and rows as shown after sorting
 * and filtering; ModelRowOfView and ViewIndex translate between them. Playback colours the name of
 * the marker last passed, keyed by shown row.
 */
#include "wave/panels/wave_marker_control.h"

#include "audio/markers/marker.h"
#include "audio/values/time_format_supplier.h"
#include "audio/widgets/time/time_spin_box_delegate.h"
#include "base/texts/time_texts.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/menus/menu.h"
#include "qtx/menus/menu_seeds.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/views/delegates/click_item_delegate.h"
#include "qtx/views/delegates/editing_delegates.h"
#include "qtx/views/table_view.h"
#include "qtx/views/table_view_memento.h"
#include "shell/transport/transport_bar.h"
#include "wave/document/wave.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_scene.h"
#include "wave/editor/wave_view.h"
#include "wave/panels/wave_marker_list_model.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>
#include <QSpacerItem>
#include <QToolBar>

namespace {

// A QPointer becomes null by itself when the control is destroyed, so Instance() needs no help
// from the destructor. The function-local static is created on first use.
QPointer<TWaveMarkerControl>& GlobalControl()
{
    static QPointer<TWaveMarkerControl> control;
    return control;
}

/// Edits the time of a marker as a whole sample position within the range that the cell gives, in the time format of
/// the wave's editor.
class TMarkerTimeDelegate final : public TTimeSpinBoxDelegate, public TAbstractTimeFormatSupplier {
public:
    // The delegate is its own format supplier: the base class gets this object as
    // m_timeFormatSupplier and asks it for the format through GetTimeFormat.
    explicit TMarkerTimeDelegate(QAbstractItemView* view) : TTimeSpinBoxDelegate(view)
    {
        m_timeFormatSupplier = this;
        m_timeContext = TTimeSpinBox::k_audioPosition;
    }

    // Asks for the active wave on each call, so a change of wave or of its editor format is picked
    // up without a notification. Returns false and leaves both outputs untouched when no wave is
    // active.
    bool GetTimeFormat(TTimeFlags& format, TTimeContext& metrics) override
    {
        const TWave* wave = TWaveMarkerListModel::ActiveWave();
        if (!wave)
            return false;
        TWaveMarkerListModel::EditorTimeFormat(*wave, format, metrics);
        m_timeFormat = format;
        m_timeMetrics = metrics;
        return true;
    }

    // Gives an empty text when no wave is active, because then there is no format to write the
    // samples in.
    QString LengthToText(int64_t samples) override
    {
        TTimeFlags format = 0;
        TTimeContext metrics;
        return GetTimeFormat(format, metrics) ? TimeToQString(format, metrics, 0, double(samples)) : QString();
    }

    // Positions are written exactly like lengths; the flag makes no difference here.
    QString PositionToText(int64_t position, bool) override { return LengthToText(position); }
};

// The order of the keys is the order of the buttons on the command bar.
const char* const kCommandBarKeys[] = {"ActInsertGenericMarker", "ActDeleteSelectedMarkers", "ActLockMarker",
                                       "ActMarkerFollowPlayback"};

// Null without a main window registry or when the registry has no such action, so callers must
// test the result.
TAction* CommandOf(const char* key)
{
    TActionRegistry* registry = TActionRegistry::MainWindowRegistry();
    return registry ? registry->FindAction(TActionKey(key)) : nullptr;
}

} // namespace

TWaveMarkerControl::TWaveMarkerControl(QWidget* parent)
    : QMainWindow(parent), m_table(new TTableView), m_commandBar(new QToolBar), m_model(new TWaveMarkerListModel(this)),
      m_selectionModel(new QItemSelectionModel(m_model, this)), m_nameDelegate(new TColorHintItemDelegate(m_table)),
      m_mementos(new TTableViewMementoMap)
{
    // A QMainWindow is a top-level window by default; Qt::Widget lets it sit inside its parent as
    // an ordinary widget.
    setWindowFlags(Qt::Widget);
    setObjectName(QStringLiteral("WaveMarkers"));
    // The map is created without a parent in the initialiser list; from here on this control owns
    // it.
    m_mementos->setParent(this);
    auto* central = new QWidget;
    auto* grid = new QGridLayout(central);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* menuBar = new TMenuBar(nullptr, false);
    menuBar->setObjectName(QStringLiteral("MenuBarWaveMarkers"));
    menuBar->setProperty("_cm_ToolMenuBar", true);
    menuBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_commandBar->setMovable(false);
    m_commandBar->setIconSize(QSize(16, 16));
    m_commandBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    grid->addWidget(menuBar, 0, 0);
    grid->addItem(new QSpacerItem(5, 1, QSizePolicy::Fixed, QSizePolicy::Fixed), 0, 1);
    grid->addWidget(m_commandBar, 0, 2);
    // The table spans the three columns of the row above: menu bar, fixed gap and command bar.
    grid->addWidget(m_table, 1, 0, 1, 3);
    setCentralWidget(central);
    BuildMenus(menuBar);
    m_commandBar->addSeparator();
    // The filter edit belongs to the table's view helper, the same object that later installs the
    // filter model, and follows the commands added by BuildMenus.
    m_commandBar->addWidget(m_table->m_viewHelper.CreateFilterEdit(m_commandBar, 16, 80));

    // TODO(qtx): the background icon "markers_multi 32" of the viewport and the item-view shortcut overrider.
    QHeaderView* header = m_table->horizontalHeader();
    header->setStretchLastSection(true);
    header->setSortIndicatorShown(true);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    // Precision 0 makes Qt measure only the visible rows when fitting a column, so the cost does
    // not grow with the number of markers.
    header->setResizeContentsPrecision(0);
    QHeaderView* rows = m_table->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have one fixed height, which OnPlayedAcrossMarker relies on when it takes
    // defaultSectionSize() as the height of a row.
    rows->setDefaultSectionSize(rows->minimumSectionSize());
    m_table->setSortingEnabled(true);
    m_table->setTabKeyNavigation(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);

    // One click delegate serves the play, kind and channels columns. The length column has its
    // own, since it reacts to a double click and not to the Return key.
    auto* clicks = new TClickItemDelegate(m_table, kTriggerReturnKey | kTriggerLeftClick);
    auto* lengthClicks = new TClickItemDelegate(m_table, kTriggerLeftClick | kTriggerDoubleClick);
    clicks->m_clickWidth = lengthClicks->m_clickWidth = 36;
    m_table->setItemDelegateForColumn(TWaveMarkerListModel::kPlayColumn, clicks);
    m_table->setItemDelegateForColumn(TWaveMarkerListModel::kKindColumn, clicks);
    m_table->setItemDelegateForColumn(TWaveMarkerListModel::kNameColumn, m_nameDelegate);
    m_table->setItemDelegateForColumn(TWaveMarkerListModel::kTimeColumn, new TMarkerTimeDelegate(m_table));
    m_table->setItemDelegateForColumn(TWaveMarkerListModel::kLengthColumn, lengthClicks);
    m_table->setItemDelegateForColumn(TWaveMarkerListModel::kChannelsColumn, clicks);
    m_table->setItemDelegateForColumn(TWaveMarkerListModel::kLockColumn, new TCheckBoxItemDelegate(m_table, false));
    connect(rows, &QHeaderView::sectionClicked, this, &TWaveMarkerControl::_RowHeaderClicked);
    // Matches the column and order handed to Refresh below, so the arrow in the header agrees with
    // the initial sorting.
    header->setSortIndicator(TWaveMarkerListModel::kTimeColumn, Qt::AscendingOrder);

    m_model->Refresh(TWaveMarkerListModel::kTimeColumn, Qt::AscendingOrder);
    // The selection model belongs to the source model and not to the filtered one, which is why
    // the selection slots below work with m_model's rows.
    m_table->m_viewHelper.InstallFilterModel("TWaveMarkerControl", m_model, m_selectionModel, nullptr);
    connect(&m_table->m_viewHelper, &TViewHelper::signalSelectionModelNeedsRefresh, this,
            &TWaveMarkerControl::_UpdatedSourceSelection);
    // Connected after the first Refresh, so filling the table during construction does not run the
    // slots. Both a reset and a new sorting move the rows, which invalidates colours stored by row
    // number.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TWaveMarkerControl::ResetPlayedMarkerHint);
    connect(m_model, &TTableModel::signalSorted, this, &TWaveMarkerControl::ResetPlayedMarkerHint);
    connect(m_selectionModel, &QItemSelectionModel::currentChanged, this, &TWaveMarkerControl::_OnCurrentMarkerChange);
    connect(m_selectionModel, &QItemSelectionModel::selectionChanged, this,
            &TWaveMarkerControl::_OnUpdatedSelectionModel);

    setWhatsThis(tr("Markers window"));
    setProperty("helpPage", QStringLiteral("marker_window.html"));
    // Set last, so Instance() gives no control that is still being built.
    GlobalControl() = this;
}

TWaveMarkerControl::~TWaveMarkerControl() = default;

TWaveMarkerControl* TWaveMarkerControl::Instance()
{
    return GlobalControl().data();
}

// The menu is built only when the main window's registry exists. A command bar key without an
// action is skipped, leaving a shorter bar and no empty button.
void TWaveMarkerControl::BuildMenus(TMenuBar* menuBar)
{
    // The commands are those of the active wave editor, kept by the main window's registry.
    // TODO(qtx): "ActCustomizeMarkerMenu", the customisation of the command bar, once the menu builder offers it.
    if (TActionRegistry* registry = TActionRegistry::MainWindowRegistry())
        BuildMenuFromSeeds(TActionKey("MenuBarWaveMarkers"), menuBar, nullptr, false, registry, nullptr, 1, false);
    for (const char* key : kCommandBarKeys)
        if (TAction* action = CommandOf(key))
            m_commandBar->addAction(action);
}

// Turns a shown row into a row of m_model. With sorting or a filter active the two differ: if the
// third marker of the model is shown first, 0 gives 2. A shown row out of range gives -1 through
// the proxy; without a proxy the number comes back unchanged.
int TWaveMarkerControl::ModelRowOfView(int viewRow) const
{
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(m_table->model());
    if (!proxy)
        return viewRow;
    return proxy->mapToSource(proxy->index(viewRow, 0)).row();
}

// The opposite of ModelRowOfView, for a single cell. A row that the filter hides has no
// counterpart in the view and gives an invalid index.
QModelIndex TWaveMarkerControl::ViewIndex(int modelRow, int column) const
{
    const QModelIndex index = m_model->index(modelRow, column);
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(m_table->model());
    return proxy ? proxy->mapFromSource(index) : index;
}

void TWaveMarkerControl::ResizeColumns()
{
    for (int column = 0; column < m_model->columnCount(); ++column)
        m_table->m_viewHelper.ResizeColumnToContents(column);
}

// The old wave is let go and its table state saved before the new one is attached. The order
// matters: the table must still show the old wave's rows when Save reads it, and Restore needs the
// new rows that Refresh brings in.
void TWaveMarkerControl::OnFocusedDocumentChanged(TDocument* previous, TDocument* current)
{
    if (auto* wave = qobject_cast<TWave*>(previous)) {
        disconnect(wave, nullptr, this, nullptr);
        // This connection ends at m_model and not at this control, so the disconnect above does
        // not cover it.
        if (auto* view = qobject_cast<TAudioObjectWidget*>(wave->GetFirstView()))
            disconnect(view, &TAudioObjectWidget::signalNewTimeFormat, m_model, nullptr);
        m_mementos->Save(wave, m_table);
    }
    auto* wave = qobject_cast<TWave*>(current);
    m_wave = wave;
    if (!wave) {
        // While the application object is being torn down the table is left as it is instead of
        // being refreshed.
        if (!QCoreApplication::closingDown())
            m_model->Refresh();
        return;
    }
    connect(wave, &TWave::signalPlayedAccrossMarker, this, &TWaveMarkerControl::OnPlayedAcrossMarker);
    connect(wave, &TDocument::signalDataChanged, this, &TWaveMarkerControl::_MarkerChange);
    connect(wave, &TAudioObject::signalMarkerUpdate, this, &TWaveMarkerControl::_MarkerChange);
    connect(wave, &TWave::signalMarkerSelection, this, &TWaveMarkerControl::_UpdatedSourceSelection);
    connect(wave, &TWave::signalMarkerRenameRequest, this, &TWaveMarkerControl::_EditMarkerName);
    connect(wave, &TWave::signalMarkerCommentRequest, this, &TWaveMarkerControl::_EditMarkerComment);
    if (auto* view = qobject_cast<TAudioObjectWidget*>(wave->GetFirstView()))
        connect(view, &TAudioObjectWidget::signalNewTimeFormat, m_model, &TTableModel::_notifyAllDataChanged);
    m_model->Refresh();
    m_mementos->Restore(wave, m_model, m_table);
    // Columns are fitted when a document first gains focus here; coming back to it does not repeat
    // this, so the state just restored is kept. The id is remembered and not the pointer.
    if (!m_shownDocuments.contains(wave->GetId())) {
        m_shownDocuments.insert(wave->GetId());
        ResizeColumns();
    }
}

void TWaveMarkerControl::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_table->model())
        ResizeColumns();
}

void TWaveMarkerControl::FocusList()
{
    // A current cell is set only if there is none, so returning to the list keeps the user's
    // place. Row 0 is the top row as shown, which is not necessarily row 0 of the model.
    if (!m_table->currentIndex().isValid() && m_model->rowCount() > 0)
        m_table->setCurrentIndex(ViewIndex(ModelRowOfView(0), TWaveMarkerListModel::kNameColumn));
    m_table->setFocus(Qt::OtherFocusReason);
}

void TWaveMarkerControl::ScrollToMarker(TMarkerId id, QAbstractItemView::ScrollHint hint)
{
    const int row = m_model->RowOf(id);
    // Scrolling needs the shown position, whereas RowOf gives the model's row; hence the
    // translation.
    if (row >= 0)
        m_table->scrollTo(ViewIndex(row, TWaveMarkerListModel::kNameColumn), hint);
}

void TWaveMarkerControl::_MarkerChange()
{
    m_model->Refresh();
    // The state of these copy commands is renewed here because the markers they work on may have
    // come or gone.
    if (TActionRegistry* registry = TActionRegistry::MainWindowRegistry())
        for (const char* key : {"ActCopyAllMarkers", "ActCopyMarkersInSelection"})
            registry->UpdateAction(TActionKey(key));
}

void TWaveMarkerControl::ResetPlayedMarkerHint()
{
    m_lastPlayedMarker = 0;
    m_nameDelegate->m_rowColors.clear();
    _UpdatedSourceSelection();
}

// Carries the wave's marker selection into the table. The playback colour is dropped first, even
// when the guard then ends the call, so a change of selection from either side clears it.
void TWaveMarkerControl::_UpdatedSourceSelection()
{
    m_lastPlayedMarker = 0;
    m_nameDelegate->m_rowColors.clear();
    TWave* wave = TWaveMarkerListModel::ActiveWave();
    if (m_syncDepth != 0 || !wave)
        return;
    const TMarkerSelection& selected = wave->GetMarkerSelection();
    QItemSelection selection;
    int first = -1;
    const QVector<TMarkerId>& rows = m_model->Rows();
    for (int row = 0; row < rows.size(); ++row) {
        if (!selected.Contains(rows[row]))
            continue;
        // The whole row is selected, since isRowSelected in _OnUpdatedSelectionModel counts a row
        // only when all its cells are selected.
        selection.select(m_model->index(row, 0), m_model->index(row, TWaveMarkerListModel::kColumnCount - 1));
        if (first < 0)
            first = row;
    }
    // select() emits selectionChanged at once; the raised depth makes _OnUpdatedSelectionModel
    // return instead of writing the same selection back to the wave.
    ++m_syncDepth;
    m_selectionModel->select(selection, QItemSelectionModel::ClearAndSelect);
    --m_syncDepth;
    if (first >= 0) {
        const QModelIndex current = m_table->currentIndex();
        // Keeps the current column, so that only vertical scrolling is asked for when the user
        // works far to the right. Of several selected markers the first in model order is shown.
        m_table->scrollTo(ViewIndex(first, current.isValid() ? current.column() : 0), QAbstractItemView::EnsureVisible);
    }
}

// Carries the table's selection into the wave. Each row is compared with the wave's selection and
// only differences are applied: a row selected in both or in neither costs nothing, and without a
// difference no signal goes out.
void TWaveMarkerControl::_OnUpdatedSelectionModel()
{
    if (m_syncDepth != 0)
        return;
    ++m_syncDepth;
    if (TWave* wave = TWaveMarkerListModel::ActiveWave()) {
        const TScopedMutationTracker batch(*wave);
        TMarkerSelection& selection = wave->MutableMarkerSelection();
        bool changed = false;
        const QVector<TMarkerId>& rows = m_model->Rows();
        for (int row = 0; row < rows.size(); ++row) {
            // A row whose marker can no longer be found is passed over, so its id is neither added
            // nor removed.
            if (!m_model->MarkerAt(row))
                continue;
            const bool marked = m_selectionModel->isRowSelected(row, {});
            if (marked && !selection.Contains(rows[row])) {
                selection.Select(rows[row], false, true);
                changed = true;
            } else if (!marked && selection.Contains(rows[row])) {
                selection.Remove(rows[row]);
                changed = true;
            }
        }
        // The scenes of the main and overview controls are repainted in each wave view, because
        // one wave can have several views open.
        if (changed) {
            for (TDocView* view : wave->GetViews())
                if (auto* waveView = qobject_cast<TWaveView*>(view))
                    for (TWaveControl* control : {waveView->MainControl(), waveView->OverviewControl()})
                        if (control && control->Scene())
                            control->Scene()->update();
            // Sent while the depth is still raised: _UpdatedSourceSelection listens to this signal
            // too and would otherwise select the rows anew in the middle of the user's selection.
            emit wave->signalMarkerSelection();
        }
    }
    --m_syncDepth;
}

void TWaveMarkerControl::_OnCurrentMarkerChange(const QModelIndex& current)
{
    if (!current.isValid())
        return;
    const TRef<const TMarker> marker = m_model->MarkerAt(ModelRowOfView(current.row()));
    TTransportBar* transport = TTransportBar::Instance();
    if (marker && marker->Id() && transport)
        transport->SetAnchorToMarker(TWaveMarkerListModel::ActiveWave(), marker->Id());
}

void TWaveMarkerControl::_RowHeaderClicked(int section)
{
    // The vertical header counts rows as shown, so the section is translated before the marker is
    // looked up.
    const TRef<const TMarker> marker = m_model->MarkerAt(ModelRowOfView(section));
    TWave* wave = TWaveMarkerListModel::ActiveWave();
    auto* view = wave ? qobject_cast<TWaveView*>(wave->GetFirstView()) : nullptr;
    TWaveControl* editor = view ? view->MainControl() : nullptr;
    if (!marker || !editor || !editor->Scene())
        return;
    const int64_t first = editor->Scene()->FirstVisible();
    const int64_t last = editor->Scene()->LastVisible();
    // A marker already in the visible range, ends included, leaves the editor where it is.
    if (marker->Position() >= first && marker->Position() <= last)
        return;
    const int64_t length = last - first + 1;
    // Centres the marker. With samples 1000 to 1999 visible the length is 1000, so a marker at
    // 5000 scrolls to 4500. One at 300 would give -200, which is raised to 0.
    editor->ScrollTo(std::max<int64_t>(0, marker->Position() - length / 2), 0, true);
}

// Brings the marker's row into view, makes the cell current and opens its editor. An id that is
// not in the model is ignored. The scroll keeps the present column, and setCurrentIndex then moves
// to the wanted one.
void TWaveMarkerControl::EditCell(TMarkerId id, int column)
{
    const int row = m_model->RowOf(id);
    if (row < 0)
        return;
    const QModelIndex current = m_table->currentIndex();
    m_table->scrollTo(ViewIndex(row, current.isValid() ? current.column() : 0), QAbstractItemView::EnsureVisible);
    const QModelIndex cell = ViewIndex(row, column);
    m_table->setCurrentIndex(cell);
    m_table->OpenEditor(cell, QAbstractItemView::AllEditTriggers, nullptr);
}

void TWaveMarkerControl::_EditMarkerName(TMarkerId id)
{
    EditCell(id, TWaveMarkerListModel::kNameColumn);
}

void TWaveMarkerControl::_EditMarkerComment(TMarkerId id)
{
    // TODO(shell): show the markers tool window at the marker first (RevealMarkerInMarkersWindow).
    EditCell(id, TWaveMarkerListModel::kCommentColumn);
}

// Moves the green name from the marker passed before to the one just passed. Colours are stored by
// shown row, but dataChanged is sent for cells of the source model, so both indexes are needed. An
// id of 0 removes the colour and repaints the table.
void TWaveMarkerControl::OnPlayedAcrossMarker(TMarkerId id)
{
    if (id == 0) {
        m_nameDelegate->m_rowColors.clear();
        m_model->_notifyAllDataChanged();
        return;
    }
    // Repeated reports of the same marker stop here, without another repaint or scroll.
    if (id == m_lastPlayedMarker)
        return;
    if (m_lastPlayedMarker != 0) {
        const int previous = m_model->RowOf(m_lastPlayedMarker);
        // The former marker may have been deleted since; then there is no row to restore.
        if (previous >= 0) {
            m_nameDelegate->m_rowColors.remove(ViewIndex(previous, 0).row());
            const QModelIndex cell = m_model->index(previous, TWaveMarkerListModel::kNameColumn);
            emit m_model->dataChanged(cell, cell);
        }
    }
    m_lastPlayedMarker = id;
    const int row = m_model->RowOf(id);
    if (row < 0)
        return;
    const QModelIndex shown = ViewIndex(row, TWaveMarkerListModel::kNameColumn);
    m_nameDelegate->m_rowColors.insert(shown.row(), GetColorTheme().GetTextColor(ETextColor::Green));
    const QModelIndex cell = m_model->index(row, TWaveMarkerListModel::kNameColumn);
    emit m_model->dataChanged(cell, cell);
    const int top = m_table->visualRect(shown).top();
    const int rowHeight = m_table->verticalHeader()->defaultSectionSize();
    // A marker in the last two row heights of the viewport is moved to the top, so that the
    // following markers are visible ahead of playback. With a height of 400 and rows of 20 the
    // limit is 360: a top at 370 jumps, one at 200 stays.
    m_table->scrollTo(shown, top >= m_table->viewport()->height() - 2 * rowHeight ? QAbstractItemView::PositionAtTop
                                                                                  : QAbstractItemView::EnsureVisible);
}

// Lists the ids in the order shown, with filtered-out markers missing. Before the table has a
// model the list is empty, and a shown row without a row in the model is left out.
QVector<TMarkerId> TWaveMarkerControl::ShownMarkerIds() const
{
    QVector<TMarkerId> ids;
    const int shown = m_table->model() ? m_table->model()->rowCount() : 0;
    for (int row = 0; row < shown; ++row) {
        const int modelRow = ModelRowOfView(row);
        if (modelRow >= 0 && modelRow < m_model->Rows().size())
            ids.append(m_model->Rows()[modelRow]);
    }
    return ids;
}

void TWaveMarkerControl::SelectAllRows()
{
    // Goes through the table and not through m_selectionModel, so markers hidden by the filter are
    // not selected along with the rest.
    m_table->selectAll();
}
