/*
 * Shows the model's visible tasks in a table and steers the current one through registry commands.
 * The constructor makes the action registry first, because the menu, command bar and action map
 * draw on it, and then the view, whose selection model the map needs. A command slot plays two
 * parts: while the registry has an action to update, it just sets how that action looks; otherwise
 * it carries the command out. Task changes are made under the model's lock, which other threads
 * take too, and are followed by a data-changed signal and a fresh update of the actions.
 */
#include "qtx/tool/background_tasks/background_task_window.h"

#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_map.h"
#include "qtx/commands/action_registry.h"
#include "qtx/controls/bars/command_bar.h"
#include "qtx/docking/content.h"
#include "qtx/menus/menu.h"
#include "qtx/menus/menu_seeds.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/background_tasks/thread_controller_model.h"
#include "qtx/tool/help/help_link.h"
#include "qtx/tool/item_views/item_view_commands.h"
#include "qtx/tool/widgets/widget_texts.h"
#include "qtx/views/models/model_helpers.h"

#include <QApplication>
#include <QCursor>
#include <QGridLayout>
#include <QHeaderView>
#include <QTableView>

#include <cmath>

namespace {

constexpr int kTaskContentKind = 91;
constexpr int kBackgroundIconOptions = 10;
/// Delete, Cut, Copy, Paste, SelectAll, bit 128 and Typing.
constexpr int kTaskViewShortcuts = 0x19f;
// Must match the column for which the model's data() returns the bare progress number that the
// delegate reads.
constexpr int kProgressColumn = 5;
constexpr const char* kCommandBarKeys[] = {"ActPauseTask", "ActCancelTask"};
constexpr const char* kCommandKeys[] = {"ActPauseTask",       "ActPauseAllTasks",      "ActRelaxedPriorityTask",
                                        "ActLowPriorityTask", "ActNormalPriorityTask", "ActCancelTask"};

// Evaluated as an argument of the base constructor, so it must not depend on any member of the
// window.
TContent TaskContent()
{
    return TContent(ContentRegistry().value("BackgroundTaskWindow"),
                    QCoreApplication::translate("TBackgroundTaskWindow", "<color1>TASKS</color1>"),
                    GetNamedIcon(QStringLiteral("tab_task 12")), kTaskContentKind);
}

} // namespace

void TProgressBarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionProgressBar bar;
    static_cast<QStyleOption&>(bar) = option;
    bar.minimum = 0;
    bar.maximum = 10000;
    const double value = index.data(Qt::DisplayRole).toDouble();
    // A missing value also converts to 0, so a cell without progress stays blank. The base paint
    // is not called either.
    if (value <= 0)
        return;
    // Scales the share to the integer range set above: 0.4567 becomes 4567 of 10000, which keeps
    // two decimals of a percentage.
    bar.progress = int(std::round(value * 10000));
    QApplication::style()->drawControl(QStyle::CE_ProgressBarContents, &bar, painter, nullptr);
}

TBackgroundTaskWindow::TBackgroundTaskWindow()
    : TToolPanel(nullptr, "BackgroundTaskRegistry", "MenuBarBackgroundTaskWindow", TaskContent()),
      m_model(TGuiApplication::GetInstance()->GetThreadControllerModel())
{
    setObjectName(QStringLiteral("BackgroundTaskWindow"));
    m_registry = std::make_unique<TActionRegistry>(this, "BackgroundTaskRegistry");
    // The list holds a bare pointer, which the destructor has to take out again.
    TActionRegistry::RegistryList().append(m_registry.get());

    auto* central = new QWidget(this);
    auto* grid = new QGridLayout(central);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    // TODO(qtx): let the panel's menu and command-bar builder make the bars, with the user's customisation.
    m_menuBar = new TMenuBar(central, false);
    m_menuBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    BuildMenuFromSeeds("MenuBarBackgroundTaskWindow", m_menuBar, nullptr, false, m_registry.get(), nullptr,
                       TMenuLook::kOrdinaryMenu, false);
    auto* commandBar = new TCommandBar(central);
    commandBar->setMovable(false);
    commandBar->setIconSize(QSize(16, 16));
    commandBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    for (const char* key : kCommandBarKeys)
        if (TAction* action = m_registry->CreateAction(key))
            commandBar->addAction(action);
    grid->addWidget(m_menuBar, 0, 0);
    grid->addItem(new QSpacerItem(5, 1, QSizePolicy::Fixed, QSizePolicy::Fixed), 0, 1);
    grid->addWidget(commandBar, 0, 2);

    // TODO(qtx): a TTableView that selects the last row when a press leaves none selected.
    m_view = new QTableView(this);
    grid->addWidget(m_view, 1, 0, 1, 3);
    setCentralWidget(central);
    SetBackgroundIcon(m_view->viewport(), GetNamedIcon(QStringLiteral("process 32")), kBackgroundIconOptions, {});
    // Setting a model gives the view a new selection model, so this has to come before the action
    // map is connected to selectionModel() below.
    m_view->setModel(m_model);
    new TItemViewShortcutOverrider(m_view, kTaskViewShortcuts);
    // The view does not take ownership of a column delegate; the parent passed here is what
    // deletes it.
    m_view->setItemDelegateForColumn(kProgressColumn, new TProgressBarDelegate(m_view));
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setCornerButtonEnabled(false);
    QHeaderView* horizontal = m_view->horizontalHeader();
    horizontal->setStretchLastSection(true);
    horizontal->setHighlightSections(false);
    // With precision 0, resizing a column to its contents measures just the rows in view, which
    // keeps the calls on new tasks and names cheap in a long list.
    horizontal->setResizeContentsPrecision(0);
    QHeaderView* vertical = m_view->verticalHeader();
    vertical->setSectionResizeMode(QHeaderView::Fixed);
    vertical->setDefaultSectionSize(vertical->minimumSectionSize());
    m_view->setWhatsThis(tr("Background Task Monitor") +
                         MakeHelpLinkText(QStringLiteral("background_task_monitor.html")));
    // Makes the view emit customContextMenuRequested instead of handling the menu event itself.
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, &TBackgroundTaskWindow::ShowContextMenu);

    setWindowIcon(GetIconFromSpec("process"));
    resize(300, 200);

    for (const char* key : kCommandKeys)
        m_registry->CreateAction(key);
    m_registry->ConnectAllActions();
    // What most commands show depends on the current row, so the map is given the selection
    // model's currentChanged signal.
    TActionMap* map = m_registry->GetActionMap(m_view->selectionModel(),
                                               SIGNAL(currentChanged(const QModelIndex&, const QModelIndex&)), false);
    for (const char* key : kCommandKeys)
        map->AddAction(key);
    m_registry->_updateAllActions();

    connect(m_model, SIGNAL(signalActionsNeedUpdate()), m_registry.get(), SLOT(_updateAllActions()));
    connect(m_model, SIGNAL(signalNoMoreBackgroundTasks()), m_registry.get(), SLOT(_updateAllActions()));
    // The window is the context object, so the connection ends with it although the model lives
    // on. The model emits this signal while it holds its lock, so the handler must not wait for
    // another thread that needs that lock.
    connect(m_model, &TThreadControllerModel::signalSomeBackgroundTasks, this, [this] {
        SetBusyIndicator(true);
        m_view->resizeColumnToContents(0);
        _updateAllActions();
    });
    connect(m_model, &TThreadControllerModel::signalNoMoreBackgroundTasks, this, [this] {
        SetBusyIndicator(false);
        _updateAllActions();
    });
    connect(m_model, &TThreadControllerModel::signalNewName, this, [this] { m_view->resizeColumnToContents(0); });
    // Tasks listed before the window existed have already sent their signal, so the count is
    // checked once here.
    if (m_model->VisibleCount() > 0)
        SetBusyIndicator(true);
}

TBackgroundTaskWindow::~TBackgroundTaskWindow()
{
    // Has to happen in the destructor's body: m_registry is destroyed right after it, and the list
    // would keep a dangling pointer.
    TActionRegistry::RegistryList().removeOne(m_registry.get());
}

QSize TBackgroundTaskWindow::sizeHint() const
{
    if (DockState() != 1)
        return QSize(600, 120);
    // TODO(qtx): transpose the hint when the dock site docks the panel vertically.
    return TToolPanel::sizeHint();
}

QSize TBackgroundTaskWindow::minimumSizeHint() const
{
    // Takes the larger value in each direction: a panel hint of 250 by 150 gives 400 by 150.
    return TToolPanel::minimumSizeHint().expandedTo(QSize(400, 100));
}

void TBackgroundTaskWindow::SetBusyIndicator(bool)
{
    // TODO(qtx): SetTabBusyIndicator on the panel's tab once tab groups show a spinning indicator.
}

// Gives -1 when no row is current, which GetVisibleController answers with a null controller; the
// commands rely on that.
int TBackgroundTaskWindow::CurrentRow() const
{
    return m_view->currentIndex().row();
}

void TBackgroundTaskWindow::ShowContextMenu(const QPoint& position)
{
    const QModelIndex index = m_view->indexAt(position);
    if (!index.isValid())
        return;
    // The commands act on the view's current row and know nothing of the click position, so the
    // clicked row is selected before the menu opens.
    SelectTableRow(m_view, index.row());
    TMenu menu(TMenuLook::kOrdinaryMenu, this);
    // Reuses the registry's own actions, so the menu shows the same text and state as the command
    // bar.
    for (const char* key : kCommandBarKeys)
        if (TAction* action = m_registry->FindAction(key))
            menu.addAction(action);
    // Events are still handled while the menu is open, so tasks can end meanwhile. The chosen
    // command therefore looks its row up again.
    menu.exec(QCursor::pos());
}

void TBackgroundTaskWindow::_ActPauseTask()
{
    m_registry->answered = true;
    // Held from the row lookup to the change, so that the row still means the same task.
    // ChangeRunState takes the same lock again on this thread.
    const QMutexLocker lock(&m_model->Lock());
    const int row = CurrentRow();
    const TAbstractThreadControllerPtr controller = m_model->GetVisibleController(row);
    if (TAction* action = m_registry->GetActionToUpdate()) {
        if (!controller) {
            action->SetState(nullptr, nullptr, false, 0);
            return;
        }
        const bool running = controller->IsRunning();
        // The text names what a click will do, not the present state: a running task offers
        // "Suspend" with state 0, a suspended one "Resume" with state 1.
        const QString text = running ? tr("Suspend") : tr("Resume");
        action->SetState(&text, nullptr, true, running ? 0 : 1);
        return;
    }
    if (!controller)
        return;
    // Propagation also switches the other visible tasks of the same owner. Just this row is
    // signalled here; the others are repainted when the model's Refresh sees their state code
    // change.
    m_model->ChangeRunState(TThreadControllerModel::kToggle, controller, true);
    EmitRowDataChanged(*m_model, row);
    m_registry->_updateAllActions();
}

void TBackgroundTaskWindow::_ActPauseAllTasks()
{
    m_registry->answered = true;
    const QMutexLocker lock(&m_model->Lock());
    // The lock keeps the count and the rows in step, so the controllers fetched by row below
    // cannot be null.
    const int count = m_model->VisibleCount();
    // One running task is enough to make the command suspend: with one of three running, the first
    // click suspends that one and the next click resumes all three.
    bool anyRunning = false;
    for (int row = 0; row < count; ++row)
        anyRunning = anyRunning || m_model->GetVisibleController(row)->IsRunning();
    if (TAction* action = m_registry->GetActionToUpdate()) {
        const QString text = anyRunning ? tr("Suspend All") : tr("Resume All");
        action->SetState(&text, nullptr, count > 0);
        return;
    }
    if (count == 0)
        return;
    for (int row = 0; row < count; ++row) {
        const TAbstractThreadControllerPtr controller = m_model->GetVisibleController(row);
        // A cancelled task must keep its run event set; otherwise its worker would block in
        // CheckPoint and not reach its test for cancellation.
        if (anyRunning && !controller->IsCancelled()) {
            controller->RunEvent().Set(false);
            controller->Stopwatch().Stop();
        } else if (!anyRunning) {
            controller->RunEvent().Set(true);
            controller->Stopwatch().Resume();
        }
    }
    EmitAllDataChanged(*m_model);
    m_registry->_updateAllActions();
}

// Shared body of the three priority commands. It marks the action whose level the current task
// has; without a task the priority is taken as -1, which equals no level, so nothing is marked.
void TBackgroundTaskWindow::PriorityCommand(int level)
{
    m_registry->answered = true;
    const int row = CurrentRow();
    if (TAction* action = m_registry->GetActionToUpdate()) {
        const TAbstractThreadControllerPtr controller = m_model->GetVisibleController(row);
        const int priority = controller ? controller->GetPriority() : -1;
        action->SetState(nullptr, nullptr, row >= 0, priority == level ? 1 : 0);
        return;
    }
    if (row < 0)
        return;
    SetCurrentTaskPriority(level);
    m_registry->_updateAllActions();
}

void TBackgroundTaskWindow::_ActRelaxedPriorityTask()
{
    PriorityCommand(TAbstractThreadController::kRelaxed);
}

void TBackgroundTaskWindow::_ActLowPriorityTask()
{
    PriorityCommand(TAbstractThreadController::kLow);
}

void TBackgroundTaskWindow::_ActNormalPriorityTask()
{
    PriorityCommand(TAbstractThreadController::kNormal);
}

// Public, so it checks the row and takes the lock itself instead of relying on PriorityCommand. A
// cancelled task is left as it is.
void TBackgroundTaskWindow::SetCurrentTaskPriority(int level)
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    const QMutexLocker lock(&m_model->Lock());
    const TAbstractThreadControllerPtr controller = m_model->GetVisibleController(row);
    if (!controller || controller->IsCancelled())
        return;
    controller->SetPriority(level);
    // Low and relaxed both run the thread at idle priority. They differ in CheckPoint, where a
    // relaxed task also waits for the user to be quiet.
    if (QThread* worker = controller->GetWorkerThread())
        worker->setPriority(level == TAbstractThreadController::kNormal ? QThread::NormalPriority
                                                                        : QThread::IdlePriority);
    // Choosing a priority also resumes a suspended task, even when the level stays the same.
    controller->RunEvent().Set(true);
    controller->Stopwatch().Resume();
    EmitRowDataChanged(*m_model, row);
}

// Asks the current task to stop. Its row stays, with the status "Cancelled...", until the worker's
// thread object is destroyed and the model removes the controller.
void TBackgroundTaskWindow::_ActCancelTask()
{
    m_registry->answered = true;
    const QMutexLocker lock(&m_model->Lock());
    const int row = CurrentRow();
    const TAbstractThreadControllerPtr controller = m_model->GetVisibleController(row);
    // Serves both parts of the slot: it greys the action out and also stops a second cancel of the
    // same task.
    const bool enabled = controller && !controller->IsCancelled();
    if (TAction* action = m_registry->GetActionToUpdate()) {
        action->SetState(nullptr, nullptr, enabled);
        return;
    }
    if (!enabled)
        return;
    m_model->CancelController(controller);
    EmitRowDataChanged(*m_model, row);
    m_registry->_updateAllActions();
}

void TBackgroundTaskWindow::_updateAllActions()
{
    m_registry->_updateAllActions();
}

// sender() is valid just inside a slot that a signal has called, so this must not be called
// directly.
void TBackgroundTaskWindow::_ForwardActionSimple()
{
    ForwardActionSimple(m_registry.get(), sender());
}
