/*
 * Runs an item view on one of two pairs: the source model with its selection model, or a filter
 * proxy with its own. Typed text reaches ApplySearchText, which puts the proxy pair into the view
 * and chains its selection signals to those of the source selection model, so listeners there keep
 * working; clearing the text brings the source pair back unless the filter is held.
 * InstallFilterModel exchanges the source, and replays search text and hold on the new one. Column
 * widths are fitted once after a new model and then only grow. Edit opens cell editors or arms a
 * timer that a double click cancels.
 */
#include "qtx/views/view_helper.h"

#include "base/time/stopwatch.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/views/filter_proxy_model.h"
#include "qtx/views/item_roles.h"
#include "qtx/views/table_view.h"
#include "qtx/views/tree_view.h"
#include "qtx/views/view_column_info.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>
#include <QTimerEvent>

namespace {

constexpr qint64 kClicksBlockedAfterDoubleClickMs = 500;

// Whole milliseconds, so 2,500,000,000 ns gives 2500; compare the result only with other values of
// this clock.
qint64 NowMs()
{
    return ProcessClockNanoseconds() / 1000000;
}

/// The entries of a column table, without its end marker.
std::vector<TViewColumnInfo> Entries(const TViewColumnInfo* columns)
{
    std::vector<TViewColumnInfo> entries;
    // A negative column ends the table, and a null table gives an empty list, so callers need no
    // null check of their own.
    for (const TViewColumnInfo* entry = columns; entry && entry->column >= 0; ++entry)
        entries.push_back(*entry);
    return entries;
}

const char* const kRelayedSignals[] = {
    SIGNAL(currentChanged(QModelIndex, QModelIndex)),
    SIGNAL(currentColumnChanged(QModelIndex, QModelIndex)),
    SIGNAL(currentRowChanged(QModelIndex, QModelIndex)),
};
// Kept apart from the list above because this relay alone is cut while the filter changes; the
// current-item relays stay connected.
const char* const kSelectionChanged = SIGNAL(selectionChanged(QItemSelection, QItemSelection));

} // namespace

TViewHelper::TViewHelper(QAbstractItemView* view) : m_view(view)
{
    // In a scroll area mouse events go to the viewport, not to the view itself, so the filter has
    // to sit there.
    view->viewport()->installEventFilter(this);
    connect(view, &QAbstractItemView::doubleClicked, this, &TViewHelper::_DoubleClicked);
}

TViewHelper::~TViewHelper()
{
    if (m_clickTimer)
        killTimer(m_clickTimer);
}

QHeaderView* TViewHelper::Header() const
{
    if (auto* tree = qobject_cast<QTreeView*>(m_view))
        return tree->header();
    if (auto* table = qobject_cast<QTableView*>(m_view))
        return table->horizontalHeader();
    return nullptr;
}

// Looks through one proxy level, so callers get the source model whether or not the filter is in
// the view.
QAbstractItemModel* TViewHelper::SourceModel() const
{
    QAbstractItemModel* model = m_view->model();
    if (auto* proxy = qobject_cast<QSortFilterProxyModel*>(model))
        return proxy->sourceModel();
    return model;
}

int TViewHelper::GetSearchColumn() const
{
    if (!m_columns)
        return -1;
    const QHeaderView* header = Header();
    const int sorted = header ? header->sortIndicatorSection() : -1;
    const std::vector<TViewColumnInfo> entries = Entries(m_columns);
    // The sort section is compared with an entry's position in the table, and the entry's column
    // is returned. With searchable entries at positions 0 and 2, a sort indicator on section 2
    // picks entry 2; one on section 1, or no header at all, falls through to entry 0.
    for (size_t position = 0; position < entries.size(); ++position) {
        if (entries[position].flags & kColumnSearchable && int(position) == sorted)
            return entries[position].column;
    }
    for (const TViewColumnInfo& entry : entries) {
        if (entry.flags & kColumnSearchable)
            return entry.column;
    }
    return -1;
}

// Chains signal to signal, so listeners of the source selection model receive indexes that belong
// to the filter model, unmapped. The unique connection makes repeated calls harmless; without it a
// listener would be notified several times per change.
void TViewHelper::ConnectSelectionRelay(bool all)
{
    if (!m_sourceSelectionModel || !m_filterSelectionModel)
        return;
    if (all) {
        for (const char* signal : kRelayedSignals)
            connect(m_filterSelectionModel, signal, m_sourceSelectionModel, signal, Qt::UniqueConnection);
    }
    connect(m_filterSelectionModel, kSelectionChanged, m_sourceSelectionModel, kSelectionChanged, Qt::UniqueConnection);
}

void TViewHelper::DisconnectSelectionChangedRelay()
{
    if (m_sourceSelectionModel && m_filterSelectionModel)
        disconnect(m_filterSelectionModel, kSelectionChanged, m_sourceSelectionModel, kSelectionChanged);
}

void TViewHelper::InstallFilterInView()
{
    // reset() clears a selection without emitting signals, so listeners don't see a deselection
    // that is only due to the exchange.
    if (m_sourceSelectionModel)
        m_sourceSelectionModel->reset();
    // The model has to go in first: a view refuses a selection model that works on another model
    // than its own.
    m_view->setModel(m_filterModel);
    m_view->setSelectionModel(m_filterSelectionModel);
    ConnectSelectionRelay(true);
    m_filterSelectionModel->reset();
    // A tree forgets its expanded items when its model is exchanged, and matches in collapsed
    // branches would stay hidden.
    if (auto* tree = qobject_cast<QTreeView*>(m_view))
        tree->expandAll();
}

// Puts the source pair back and forgets both search text and hold. Callers that want to restore
// these afterwards, as InstallFilterModel does, must copy them first. The model is taken from the
// source selection model, so without one the view is left as it is.
void TViewHelper::RemoveFilterFromView()
{
    if (m_sourceSelectionModel) {
        if (m_filterSelectionModel)
            disconnect(m_filterSelectionModel, nullptr, m_sourceSelectionModel, nullptr);
        m_view->setModel(m_sourceSelectionModel->model());
        m_view->setSelectionModel(m_sourceSelectionModel);
        m_sourceSelectionModel->reset();
    }
    m_searchText.clear();
    if (m_filterModel)
        m_filterModel->m_pattern = QRegExp();
    m_filterHeld = false;
    emit signalSelectionModelNeedsRefresh();
}

void TViewHelper::ApplySearchText(const QString& text)
{
    // With neither a hold nor a previous text the proxy isn't in the view yet. This has to be
    // tested before m_searchText is overwritten below.
    if (!m_filterHeld && m_searchText.isEmpty())
        InstallFilterInView();
    // Refiltering drops rows and thereby changes the selection step by step. The relay is cut
    // meanwhile, and listeners get one refresh signal at the end instead.
    DisconnectSelectionChangedRelay();
    m_filterModel->setFilterKeyColumn(GetSearchColumn());
    // Set before setFilterRegExp, which refilters at once, so that code reading m_pattern during
    // that pass sees the new pattern.
    m_filterModel->m_pattern = QRegExp(text, Qt::CaseInsensitive, QRegExp::Wildcard);
    m_searchText = text;
    m_filterModel->setFilterRegExp(m_filterModel->m_pattern);
    ConnectSelectionRelay(false);
    emit signalSelectionModelNeedsRefresh();
    if (auto* tree = qobject_cast<QTreeView*>(m_view))
        tree->expandAll();
}

void TViewHelper::_Searched(const QString& searched)
{
    // Without a filter model (no searchable column, or no model yet) the field filters nothing.
    if (!m_filterModel || !m_filterSelectionModel || !m_filterModel->sourceModel())
        return;
    if (!searched.isEmpty()) {
        ApplySearchText(searched);
        return;
    }
    // No text before and none now: the proxy is either absent or held for its own criteria, so
    // there is nothing to undo.
    if (m_searchText.isEmpty())
        return;
    m_filterModel->m_pattern = QRegExp();
    // A held filter still has criteria of its own, so only the text is dropped and the proxy stays
    // in the view. Otherwise the source pair returns.
    if (m_filterHeld) {
        m_filterModel->setFilterRegExp(QRegExp());
        m_filterModel->invalidate();
    } else {
        m_filterModel->setFilterRegExp(QRegExp());
        RemoveFilterFromView();
    }
    m_searchText.clear();
}

// Moving the sort indicator can change the searched column. The text is applied again only if the
// column really differs, which spares a refilter when, for example, only the sort order flips.
void TViewHelper::_SortIndicatorChanged()
{
    if (!m_searchText.isEmpty() && m_filterModel && m_filterModel->filterKeyColumn() != GetSearchColumn())
        ApplySearchText(m_searchText);
}

// Brings the proxy into the view if neither a text nor an earlier hold has done so, and marks it
// held, so that it stays there even with an empty search text. The selection relay remains cut
// until EndFilterChange, so the two calls belong together.
void TViewHelper::BeginFilterChange()
{
    if (!m_filterModel || !m_filterSelectionModel)
        return;
    if (!m_filterHeld && m_searchText.isEmpty())
        InstallFilterInView();
    m_filterHeld = true;
    DisconnectSelectionChangedRelay();
}

void TViewHelper::EndFilterChange(bool keep)
{
    if (!m_filterModel || !m_filterSelectionModel)
        return;
    ConnectSelectionRelay(false);
    emit signalSelectionModelNeedsRefresh();
    // With keep the hold stays set, and clearing the search text later won't remove the proxy.
    // Without it the proxy stays only if a text still needs it, and is then refiltered.
    if (keep) {
        if (auto* tree = qobject_cast<QTreeView*>(m_view))
            tree->expandAll();
        return;
    }
    if (m_filterHeld) {
        if (!m_searchText.isEmpty())
            m_filterModel->invalidate();
        else
            RemoveFilterFromView();
    }
    m_filterHeld = false;
}

void TViewHelper::InstallFilterModel(const char*, QAbstractItemModel* model, QItemSelectionModel* selectionModel,
                                     const TViewColumnInfo* columns, TFilterProxyModel* filterModel)
{
    m_view->setCurrentIndex({});
    // Detaching with a null model keeps the old table, so the column information outlives the
    // model.
    if (model)
        m_columns = columns;
    QAbstractItemModel* present = SourceModel();
    // While the proxy is in the view its selection model differs from the one passed, so the same
    // source pair then goes through the whole installation and gets its search replayed.
    if (present == model && m_view->selectionModel() == selectionModel)
        return;

    m_firstResizePending = true;
    // Copies, because RemoveFilterFromView clears both members. The filter has to leave the view
    // before the source below it is exchanged.
    const QString searchText = m_searchText;
    const bool held = m_filterHeld;
    if (held || !searchText.isEmpty())
        RemoveFilterFromView();

    if (present) {
        disconnect(present, SIGNAL(signalWishRowVisible(int, bool)), m_view, SLOT(_MakeRowVisible(int, bool)));
        if (m_resizeOnDataChange)
            disconnect(present, &QAbstractItemModel::dataChanged, this, &TViewHelper::_ResizeColumnSmartly);
        if (!qobject_cast<QSortFilterProxyModel*>(present))
            disconnect(present, SIGNAL(signalSorted(int)), this, SLOT(_ResizeOneColumnSmartly(int)));
    }

    m_view->setModel(model);
    // setModel has just given the view a fresh selection model; it stays in use if the caller
    // passes none.
    if (selectionModel)
        m_view->setSelectionModel(selectionModel);
    m_sourceSelectionModel = selectionModel;

    if (!model) {
        if (m_filterModel)
            m_filterModel->setSourceModel(nullptr);
    } else {
        // Done for the first model only, so a later exchange leaves the header's resize modes as
        // they are by then.
        if (!m_headerSetUp) {
            ApplyColumnResizeModes();
            m_headerSetUp = true;
        }
        // The flag is read only during installation, so m_resizeOnDataChange has to be set before
        // the model is passed in.
        if (m_resizeOnDataChange)
            connect(model, &QAbstractItemModel::dataChanged, this, &TViewHelper::_ResizeColumnSmartly);
        if (qobject_cast<QTableView*>(m_view)) {
            // Models needn't have these signals, and a string-based connect to a missing one fails
            // with a runtime warning. indexOfSignal wants the normalized signature, without a
            // space after the comma. The queued connection lets the sort finish before the column
            // is measured.
            if (model->metaObject()->indexOfSignal("signalSorted(int)") >= 0)
                connect(model, SIGNAL(signalSorted(int)), this, SLOT(_ResizeOneColumnSmartly(int)),
                        Qt::QueuedConnection);
            if (model->metaObject()->indexOfSignal("signalWishRowVisible(int,bool)") >= 0)
                connect(model, SIGNAL(signalWishRowVisible(int, bool)), m_view, SLOT(_MakeRowVisible(int, bool)));
        }
        if (const int searchColumn = GetSearchColumn(); searchColumn >= 0) {
            if (QHeaderView* header = Header())
                connect(header, &QHeaderView::sortIndicatorChanged, this, &TViewHelper::_SortIndicatorChanged,
                        Qt::UniqueConnection);
            // The proxy is created or adopted once and then reused for later models; a
            // `filterModel` passed later is ignored. One created here belongs to this helper, and
            // the selection model belongs to the proxy.
            if (!m_filterModel) {
                m_filterModel = filterModel ? filterModel : new TFilterProxyModel(this);
                m_filterModel->setFilterKeyColumn(searchColumn);
            }
            if (!m_filterSelectionModel)
                m_filterSelectionModel = new QItemSelectionModel(m_filterModel, m_filterModel);
            m_filterModel->setSourceModel(model);
            if (m_filterEdit && m_filterEdit->whatsThis().isEmpty()) {
                const QString help = ComposeHelpText();
                m_filterEdit->setWhatsThis(help);
                m_filterEdit->GetLineEdit()->setWhatsThis(help);
            }
        }
    }

    // Replays the search on the new source. After a null model the proxy has no source, so the
    // text isn't applied again.
    if (!searchText.isEmpty() && m_filterModel && m_filterModel->sourceModel())
        ApplySearchText(searchText);
    // Restores the hold: the proxy enters the view unless the search just put it there, is
    // refiltered by its own criteria and stays held.
    if (held) {
        BeginFilterChange();
        if (m_filterModel)
            m_filterModel->invalidate();
        EndFilterChange(true);
    }
    if (model)
        TSingleShotTimer::CallLater(this, "_ResizeColumnsToContents", kDelayQueued);
}

// Names the searchable columns by their header captions: one caption gives a plain sentence, while
// Name and Path give the list "Name", "Path" and the rule about the sort indicator. Without a
// model the column part is left out. The $...$ marks are returned unreplaced.
QString TViewHelper::ComposeHelpText() const
{
    QString help = tr("<b>Filter</b><p>Click and type to perform a text search. Only items whose name contains the "
                      "entered text are shown in the list.");
    QStringList headers;
    const QAbstractItemModel* model = SourceModel();
    for (const TViewColumnInfo& entry : Entries(m_columns)) {
        if (entry.flags & kColumnSearchable && model)
            headers << model->headerData(entry.column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    if (headers.size() == 1) {
        help += " " + tr("The search is performed in the column: \"%1\".").arg(headers.first());
    } else if (headers.size() >= 2) {
        QStringList quoted;
        for (const QString& header : headers)
            quoted << '"' + header + '"';
        help += "<br>" + tr("The following columns can be searched: %1.").arg(quoted.join(", ")) + " " +
                tr("The search is performed in the first column, unless the sort indicator is set to another "
                   "column.");
    }
    return help + tr("<p>$TIP$You can use wildcard characters * and ?<p>$TIP$Press the \"Down\" key or the \"Tab\" "
                     "key to switch the focus to the list.<p>$TIP$If the focus is in the list, press \"$CtrlKey$ + "
                     "F\" to switch to the filter field.");
}

TLineEdit* TViewHelper::GetFilterEdit() const
{
    return m_filterEdit;
}

// Passes the start of editing on to our two view classes; for another kind of view it answers
// false, which Edit takes as no editor opened.
bool TViewHelper::OpenEditor(const QModelIndex& index, QAbstractItemView::EditTrigger trigger, QEvent* event)
{
    if (auto* table = qobject_cast<TTableView*>(m_view))
        return table->OpenEditor(index, trigger, event);
    if (auto* tree = qobject_cast<TTreeView*>(m_view))
        return tree->OpenEditor(index, trigger, event);
    return false;
}

TLineEdit* TViewHelper::CreateFilterEdit(QWidget* parent, int minWidth, int maxWidth)
{
    auto* edit = new TLineEdit(parent);
    edit->setMinimumWidth(minWidth);
    edit->setMaximumWidth(maxWidth);
    edit->SetLeftIcon(GetNamedIcon("zoom 12"));
    // The icon is decoration only: clicks pass through the button to the widget beneath it.
    if (QWidget* button = edit->GetLeftButton())
        button->setAttribute(Qt::WA_TransparentForMouseEvents);
    AttachFilterEdit(edit);
    return edit;
}

// Also serves a field made elsewhere. Attach it before InstallFilterModel, which is where the
// field gets its help text. The field is held by a guarded pointer and may be destroyed before
// this helper.
void TViewHelper::AttachFilterEdit(TLineEdit* edit)
{
    edit->SetEraseButton(true);
    connect(edit, &TLineEdit::signalTextChanged, this, &TViewHelper::_Searched);
    connect(edit, &TLineEdit::signalArrowDown, this, &TViewHelper::_SwitchFocusToView);
    connect(edit, &TLineEdit::signalTabKey, this, &TViewHelper::_SwitchFocusToView);
    edit->m_keepReturn = true;
    m_filterEdit = edit;
}

void TViewHelper::_SwitchFocusToView()
{
    const QAbstractItemModel* model = m_view->model();
    const int searchColumn = GetSearchColumn();
    // Without a current item the keyboard would have no starting point, so the first shown row is
    // selected in the search column. hasChildren() rules out an empty model, which has no row 0.
    if (!m_view->currentIndex().isValid() && model && model->hasChildren() && searchColumn >= 0)
        m_view->selectionModel()->setCurrentIndex(model->index(0, searchColumn),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Current);
    m_view->setFocus(Qt::OtherFocusReason);
}

void TViewHelper::ResizeColumnToContents(int column)
{
    auto* table = qobject_cast<QTableView*>(m_view);
    auto* tree = qobject_cast<QTreeView*>(m_view);
    // After the first fit a column may only grow, and only if its mode is Interactive or
    // ResizeToContents; stretched and fixed columns keep their size. With a hint of 120, a column
    // 80 wide is resized and one 150 wide is left alone, so widths the user enlarged survive.
    if (!m_firstResizePending) {
        const QHeaderView* header = Header();
        if (!header)
            return;
        const QHeaderView::ResizeMode mode = header->sectionResizeMode(column);
        if (mode != QHeaderView::Interactive && mode != QHeaderView::ResizeToContents)
            return;
        int hint = 0;
        if (auto* ours = qobject_cast<TTableView*>(m_view))
            hint = ours->sizeHintForColumn(column);
        else if (auto* ourTree = qobject_cast<TTreeView*>(m_view))
            hint = ourTree->sizeHintForColumn(column);
        else
            hint = m_view->sizeHintForColumn(column);
        if (header->sectionSize(column) >= hint)
            return;
    }
    if (table)
        table->resizeColumnToContents(column);
    else if (tree)
        tree->resizeColumnToContents(column);
}

void TViewHelper::_ResizeColumnsToContents()
{
    const QAbstractItemModel* model = m_view->model();
    if (!model)
        return;
    for (int column = 0; column < model->columnCount(); ++column)
        ResizeColumnToContents(column);
    // Cleared only after the loop, so that the first fit is unconditional for all columns. Without
    // a model it stays pending.
    m_firstResizePending = false;
}

void TViewHelper::_ResizeColumnSmartly(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    for (int column = topLeft.column(); column <= bottomRight.column(); ++column)
        ResizeColumnToContents(column);
}

void TViewHelper::_ResizeOneColumnSmartly(int iCol)
{
    ResizeColumnToContents(iCol);
}

void TViewHelper::ApplyColumnResizeModes()
{
    const QAbstractItemModel* model = m_view->model();
    QHeaderView* header = Header();
    const std::vector<TViewColumnInfo> entries = Entries(m_columns);
    // Without sections there is nothing to set modes on.
    if (!m_columns || !header || (model && model->columnCount() == 0))
        return;
    // Sections that the table doesn't mention end up Interactive rather than keeping an earlier
    // mode.
    for (int section = 0; section < header->count(); ++section)
        header->setSectionResizeMode(section, QHeaderView::Interactive);
    for (const TViewColumnInfo& entry : entries) {
        // The table may name more columns than the model has; a mode for a section that doesn't
        // exist is invalid in Qt.
        if (entry.column < header->count())
            header->setSectionResizeMode(entry.column, QHeaderView::ResizeMode(entry.resizeMode));
    }
    header->setStretchLastSection(!entries.empty() && entries.back().resizeMode == QHeaderView::Stretch);
}

// Answers true when the edit request was dealt with. A click on a selected item that opens no
// editor may instead start the delayed click that timerEvent reports.
bool TViewHelper::Edit(const QModelIndex& index, QAbstractItemView::EditTrigger trigger, QEvent* event)
{
    if (trigger == QAbstractItemView::AnyKeyPressed)
        return false;
    // An item that answers true for this role takes the key itself instead of an editor: the key
    // code is written to the model, or 0 if no key press started the edit.
    if (trigger == QAbstractItemView::EditKeyPressed && index.data(kRoleEditKey).toBool()) {
        const int key = event && event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
        return m_view->model()->setData(index, key, kRoleEditKey);
    }
    if (OpenEditor(index, trigger, event)) {
        // Saved before it is overwritten, so that GetSavedFocusPolicy can tell the policy from
        // before the edit.
        m_savedFocusPolicy = m_view->focusPolicy();
        m_view->setFocusPolicy(Qt::StrongFocus);
        QWidget* focus = m_view->focusWidget();
        // A composite editor may hand its focus to an inner widget; following the proxies finds
        // the line edit that really receives the typing.
        while (focus && focus->focusProxy())
            focus = focus->focusProxy();
        if (auto* lineEdit = qobject_cast<QLineEdit*>(focus)) {
            if (index.data(Qt::EditRole).toString().isEmpty()) {
                lineEdit->deselect();
                lineEdit->setCursorPosition(0);
            }
            lineEdit->setPalette(QApplication::palette());
        }
        return true;
    }
    // The timer runs for one double-click interval, so a second click can still turn this one into
    // a double click. Row and column are stored as numbers because a plain QModelIndex must not be
    // kept across model changes.
    if (trigger == QAbstractItemView::SelectedClicked && NowMs() > m_clicksBlockedUntil && !m_clickTimer) {
        m_clickTimer = startTimer(QApplication::doubleClickInterval(), Qt::CoarseTimer);
        m_clickedRow = index.row();
        m_clickedColumn = index.column();
        m_clickCursorPosition = QCursor::pos();
    }
    return false;
}

void TViewHelper::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_clickTimer) {
        QObject::timerEvent(event);
        return;
    }
    // The id is zeroed before the signal goes out, so a slot that leads back into Edit can arm a
    // new click.
    killTimer(std::exchange(m_clickTimer, 0));
    // The click counts only if the cursor is still at exactly the same point; moving away discards
    // it.
    if (const QAbstractItemModel* model = m_view->model(); model && QCursor::pos() == m_clickCursorPosition)
        emit signalSelectedClick(model->index(m_clickedRow, m_clickedColumn));
}

void TViewHelper::OnDoubleClicked(const QModelIndex&)
{
    if (m_clickTimer) {
        killTimer(std::exchange(m_clickTimer, 0));
        // Keeps the remaining clicks of a fast series from arming the timer again. A double click
        // at 2000 ms blocks until 2500, and a click at exactly 2500 is still refused.
        m_clicksBlockedUntil = NowMs() + kClicksBlockedAfterDoubleClickMs;
    }
}

void TViewHelper::_DoubleClicked(const QModelIndex& index)
{
    OnDoubleClicked(index);
}

bool TViewHelper::eventFilter(QObject* watched, QEvent* event)
{
    // The type has to be checked before the cast. Returning true ends delivery, so a right press
    // changes neither selection nor current item in the view.
    if (m_swallowRightPresses && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        return true;
    return QObject::eventFilter(watched, event);
}
