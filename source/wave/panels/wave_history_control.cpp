/*
 * Shows the version history of the focused wave as a table, with commands to undo, redo, restore,
 * delete and clear. Each wave brings its own model and selection model, and
 * OnFocusedDocumentChanged swaps them in the one table, moving the signal connections along. The
 * commands act on whichever model the table holds when they are triggered, and UpdateCommands
 * enables them to suit the selection and the history. The control itself keeps only the actions
 * and, for each wave, the row that was at the top of the view.
 */
#include "wave/panels/wave_history_control.h"

#include "base/undo/version_repository.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/views/table_view.h"
#include "wave/document/wave.h"
#include "wave/panels/wave_history_model.h"

#include <QAction>
#include <QGridLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSpacerItem>
#include <QToolBar>

namespace {

// Becomes null by itself when the control is destroyed, so the destructor has nothing to reset.
QPointer<TWaveHistoryControl>& GlobalControl()
{
    static QPointer<TWaveHistoryControl> control;
    return control;
}

// The key is both the object name of the action and its key in m_commands. The texts are stored
// untranslated and pass through tr() in BuildCommands, so their marked context must stay the class
// name. A row with a key needs a non-null toolTip, where "" means none.
struct TCommandRow {
    const char* key;
    const char* text;
    const char* toolTip;
};

// The "Functions" menu in its order; a row without a key is a separator.
const TCommandRow kFunctionsMenu[] = {
    {"ActUndo", QT_TRANSLATE_NOOP("TWaveHistoryControl", "Undo"), ""},
    {"ActRedo", QT_TRANSLATE_NOOP("TWaveHistoryControl", "Redo"), ""},
    {nullptr, nullptr, nullptr},
    {"ActRestoreSelectedVersion", QT_TRANSLATE_NOOP("TWaveHistoryControl", "Restore Selected Version"),
     QT_TRANSLATE_NOOP("TWaveHistoryControl", "Restores the selected version.")},
    {"ActOpenSelectedVersion", QT_TRANSLATE_NOOP("TWaveHistoryControl", "Open Selected Version in New Tab"),
     QT_TRANSLATE_NOOP("TWaveHistoryControl", "Opens the selected version in a new tab.")},
    {nullptr, nullptr, nullptr},
    {"ActRestoreAudioSelectionFromStoredVersion",
     QT_TRANSLATE_NOOP("TWaveHistoryControl", "Replace Selected Audio with Samples from This Version"),
     QT_TRANSLATE_NOOP("TWaveHistoryControl", "The audio selection will be replaced with the audio samples found at "
                                              "the same range inside in this version of the history.")},
    {nullptr, nullptr, nullptr},
    {"ActDeleteSelectedVersion", QT_TRANSLATE_NOOP("TWaveHistoryControl", "Delete Selected Version"),
     QT_TRANSLATE_NOOP("TWaveHistoryControl", "Deletes the selected version from the history.")},
    {"ActClearHistory", QT_TRANSLATE_NOOP("TWaveHistoryControl", "Clear History"),
     QT_TRANSLATE_NOOP("TWaveHistoryControl", "Clears the history. This frees up memory and hard disk space. If you "
                                              "clear the history, you cannot undo any previous operation.")},
    {nullptr, nullptr, nullptr},
    {"ActKeepUndoneVersions", QT_TRANSLATE_NOOP("TWaveHistoryControl", "Keep Undone Versions"),
     QT_TRANSLATE_NOOP("TWaveHistoryControl",
                       "By default, if you revert to a previous version and then perform new edits, all versions that "
                       "were created after the selected version are deleted. To keep all versions in the history even "
                       "if you revert to previous versions, activate Keep Undone Versions.")},
};

} // namespace

TWaveHistoryControl::TWaveHistoryControl(QWidget* parent)
    : QMainWindow(parent), m_table(new TTableView), m_commandBar(new QToolBar)
{
    // An embedded page, not a window of its own.
    setWindowFlags(Qt::Widget);
    setObjectName(QStringLiteral("WaveHistory"));
    auto* central = new QWidget;
    auto* grid = new QGridLayout(central);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    auto* menuBar = new QMenuBar;
    menuBar->setObjectName(QStringLiteral("MenuBarWaveHistory"));
    menuBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_commandBar->setMovable(false);
    m_commandBar->setIconSize(QSize(16, 16));
    m_commandBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    grid->addWidget(menuBar, 0, 0);
    grid->addItem(new QSpacerItem(5, 1, QSizePolicy::Fixed, QSizePolicy::Fixed), 0, 1);
    grid->addWidget(m_commandBar, 0, 2);
    // Spans all three columns, below the menu bar, the fixed gap and the toolbar.
    grid->addWidget(m_table, 1, 0, 1, 3);
    setCentralWidget(central);

    QMenu* functions = menuBar->addMenu(tr("Functions"));
    functions->setObjectName(QStringLiteral("MenuFunctions"));
    // Must come before the loops below, which fetch the actions by key. Menu and toolbar share the
    // same QAction objects, so enabling or disabling one shows in both.
    BuildCommands();
    for (const TCommandRow& row : kFunctionsMenu) {
        if (!row.key)
            functions->addSeparator();
        else
            functions->addAction(m_commands.value(row.key));
    }
    for (const char* key : {"ActUndo", "ActRedo", "ActRestoreSelectedVersion", "ActDeleteSelectedVersion"})
        m_commandBar->addAction(m_commands.value(key));

    // TODO(qtx): the background icon "undo 32" of the viewport and the item-view shortcut overrider.
    QHeaderView* header = m_table->horizontalHeader();
    header->setStretchLastSection(true);
    header->setSortIndicatorShown(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // With precision 0 only the visible rows are measured for the column widths, which keeps
    // resizing cheap for a long history.
    header->setResizeContentsPrecision(0);
    header->setHighlightSections(false);
    QHeaderView* rows = m_table->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(rows->minimumSectionSize());
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_table, &QAbstractItemView::doubleClicked, this, &TWaveHistoryControl::_ItemDoubleClicked);

    setWhatsThis(tr("History window"));
    setProperty("helpPage", QStringLiteral("wave_history.html"));

    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    // The "Functions" menu doubles as the context menu, but only over a row. The position arrives
    // in viewport coordinates, so it is mapped from the viewport and not from the table, whose
    // origin includes the header.
    connect(m_table, &QWidget::customContextMenuRequested, this, [this, functions](const QPoint& pos) {
        if (m_table->indexAt(pos).isValid())
            functions->popup(m_table->viewport()->mapToGlobal(pos));
    });

    GlobalControl() = this;
    // No model is set yet, so this disables the commands that depend on a history until a wave
    // gets the focus.
    UpdateCommands();
}

TWaveHistoryControl::~TWaveHistoryControl() = default;

TWaveHistoryControl* TWaveHistoryControl::Instance()
{
    return GlobalControl().data();
}

// Null while no wave is shown, because the table then has no model; callers rely on that as their
// test.
TWaveHistoryModel* TWaveHistoryControl::Model() const
{
    return qobject_cast<TWaveHistoryModel*>(m_table->model());
}

void TWaveHistoryControl::BuildCommands()
{
    for (const TCommandRow& row : kFunctionsMenu) {
        if (!row.key)
            continue;
        auto* action = new QAction(tr(row.text), this);
        action->setObjectName(QString::fromLatin1(row.key));
        // An action without a tool tip of its own falls back to its text.
        if (*row.toolTip)
            action->setToolTip(tr(row.toolTip));
        m_commands.insert(row.key, action);
    }
    m_commands.value("ActUndo")->setIcon(GetNamedIcon(QStringLiteral("undo 16")));
    m_commands.value("ActRedo")->setIcon(GetNamedIcon(QStringLiteral("redo 16")));

    // Looks up the model when the action is triggered, not when it is connected, so one connection
    // serves whichever wave has the focus. Without a model the command does nothing.
    const auto onModel = [this](const char* key, auto operation) {
        connect(m_commands.value(key), &QAction::triggered, this, [this, operation] {
            if (TWaveHistoryModel* model = Model())
                operation(*model);
        });
    };
    // Undo and redo go straight to the wave's repository, as they do not depend on the selected
    // row. Restore and delete go through the model, which knows the selection.
    onModel("ActUndo", [](TWaveHistoryModel& model) { model.Wave().MutableVersionControl().Repository().Undo(); });
    onModel("ActRedo", [](TWaveHistoryModel& model) { model.Wave().MutableVersionControl().Repository().Redo(); });
    onModel("ActRestoreSelectedVersion", [](TWaveHistoryModel& model) { model.RestoreSelectedVersion(); });
    onModel("ActDeleteSelectedVersion", [](TWaveHistoryModel& model) { model.DeleteSelectedVersion(); });
    onModel("ActClearHistory", [](TWaveHistoryModel& model) { model.ClearHistory(); });
    // TODO(wave): opening a version in a new tab and replacing the audio selection from a version.
    m_commands.value("ActOpenSelectedVersion")->setEnabled(false);
    m_commands.value("ActRestoreAudioSelectionFromStoredVersion")->setEnabled(false);

    QAction* keep = m_commands.value("ActKeepUndoneVersions");
    keep->setCheckable(true);
    // Set before the connection is made, so taking over the current state does not write it back.
    // The flag is global and therefore not tied to the focused wave.
    keep->setChecked(gKeepUndoneRepositoryVersion);
    connect(keep, &QAction::toggled, this, [](bool on) { gKeepUndoneRepositoryVersion = on; });
}

void TWaveHistoryControl::UpdateCommands()
{
    TWaveHistoryModel* model = Model();
    const TVersionRepository* history = model ? &model->Wave().VersionControl().Repository() : nullptr;
    const int selected = model ? model->SelectedRow() : -1;
    // Rows are compared directly with repository indices, so the two must keep the same order.
    // With the current version at index 2, selecting row 2 leaves restore and delete disabled,
    // while row 0 enables them.
    const bool other = history && selected >= 0 && selected != history->CurrentIndex();
    m_commands.value("ActUndo")->setEnabled(history && history->CanUndo());
    m_commands.value("ActRedo")->setEnabled(history && history->CanRedo());
    m_commands.value("ActRestoreSelectedVersion")->setEnabled(other);
    m_commands.value("ActDeleteSelectedVersion")->setEnabled(other);
    // A history with a single version has nothing to clear.
    m_commands.value("ActClearHistory")->setEnabled(history && history->Count() > 1);
}

// The old document, if given, must still be alive, since its model and id are used here. The table
// must also still show that document's model, because the top row is read from it.
void TWaveHistoryControl::OnFocusedDocumentChanged(TDocument* oldDocument, TDocument* newDocument)
{
    if (auto* oldWave = dynamic_cast<TWave*>(oldDocument)) {
        TWaveHistoryModel* model = WaveHistoryModel(*oldWave);
        // Without this the old wave's model could still scroll the table, and focusing the same
        // wave again would connect everything twice.
        disconnect(model, nullptr, this, nullptr);
        disconnect(model->SelectionModel(), nullptr, this, nullptr);
        // Taken before the model is swapped. An empty table gives an invalid index, and then an
        // earlier remembered row stays as it is.
        const QModelIndex top = m_table->indexAt(QPoint(0, 0));
        if (top.isValid())
            m_topRows.insert(oldWave->GetId(), top.row());
    }
    auto* wave = dynamic_cast<TWave*>(newDocument);
    if (!wave) {
        m_table->setModel(nullptr);
        UpdateCommands();
        return;
    }
    TWaveHistoryModel* model = WaveHistoryModel(*wave);
    // Forgets the row when the wave goes away. The id is captured by value, so the handler does
    // not touch the dying wave. A wave that already has a remembered row is not connected again.
    if (!m_topRows.contains(wave->GetId()))
        connect(wave, &TDocument::signalAboutToBeDestroyed, this, [this, id = wave->GetId()] { m_topRows.remove(id); });
    m_table->setModel(model);
    // Must follow setModel, which gives the view a fresh selection model. Using the one owned by
    // the wave's model lets the selection survive a change of focus.
    m_table->setSelectionModel(model->SelectionModel());
    connect(model->SelectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TWaveHistoryControl::_SelectionChanged);
    connect(model, &TTableModel::signalWishRowVisible, this, &TWaveHistoryControl::_MakeRowVisible);
    connect(model, &QAbstractItemModel::modelReset, this, &TWaveHistoryControl::UpdateCommands);
    // A wave without a remembered row yields -1 and is not scrolled.
    const int top = m_topRows.value(wave->GetId(), -1);
    if (top >= 0 && top != m_table->indexAt(QPoint(0, 0)).row()) {
        // After a model change the view postpones its layout, so it is forced here to give the
        // scrolling valid row positions.
        m_table->doItemsLayout();
        ScrollToRow(top, true);
    }
    // Called after the connections are made, so signals it emits reach this control.
    model->Refresh();
    UpdateCommands();
}

void TWaveHistoryControl::_SelectionChanged(const QItemSelection&, const QItemSelection&)
{
    UpdateCommands();
}

void TWaveHistoryControl::_ItemDoubleClicked(const QModelIndex& index)
{
    // The index only tells whether a row was hit. The version restored is the model's selected
    // row, which the click has already set.
    if (index.row() >= 0)
        if (TWaveHistoryModel* model = Model())
            model->RestoreSelectedVersion();
}

void TWaveHistoryControl::_MakeRowVisible(int row)
{
    if (row >= 0)
        ScrollToRow(row, false);
}

// Needs a model in the table, which the callers ensure. With toTop the row moves to the upper
// edge; otherwise the view scrolls only if the row is not fully visible.
void TWaveHistoryControl::ScrollToRow(int row, bool toTop)
{
    const QModelIndex current = m_table->currentIndex();
    // Stays in the current column, so bringing a row into view does not also jump sideways to the
    // first column.
    const int column = current.isValid() ? current.column() : 0;
    m_table->scrollTo(m_table->model()->index(row, column),
                      toTop ? QAbstractItemView::PositionAtTop : QAbstractItemView::EnsureVisible);
}

void TWaveHistoryControl::SelectVersionRow(int row)
{
    TWaveHistoryModel* model = Model();
    if (!model)
        return;
    // The Current flag makes this selection replace the one last made instead of adding to it. A
    // negative row gives an invalid index, which selects nothing, and the scrolling below is
    // skipped.
    model->SelectionModel()->select(model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Current);
    if (row >= 0)
        ScrollToRow(row, false);
}
