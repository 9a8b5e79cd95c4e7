/*
 * Shows the lines of the log model in a dockable panel, with a menu, a command bar, lamps for
 * warnings and errors, and a scroll bar of its own. The constructor creates the action registry
 * first, since the menu and the bar take their actions from it, and then connects the model's
 * signals. Each new count from the model adjusts the scroll range and moves the view to the last
 * line. The command slots have two roles: they report their state when the registry asks for it,
 * and otherwise act on the model. Everything about which lines are shown is kept in the model,
 * which outlives the panel.
 */
#include "qtx/application/log/log_panel.h"

#include "base/threads/main_thread.h"
#include "qtx/application/log/log_model.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/controls/bars/command_bar.h"
#include "qtx/docking/content.h"
#include "qtx/menus/menu.h"
#include "qtx/menus/menu_seeds.h"
#include "qtx/style/fonts/fonts.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/help/help_link.h"
#include "qtx/tool/item_views/item_view_commands.h"
#include "qtx/tool/widgets/widget_texts.h"

#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>

namespace {

constexpr int kLogContentKind = 347;
constexpr int kCopyShortcutOnly = 4;
/// The commands that the command bar shows, as the menu seed marks them.
constexpr const char* kCommandBarKeys[] = {"ActClearLog", "ActPauseLog", "ActShowLogErrors", "ActShowLogWarnings",
                                           "ActShowLogInfos"};

TContent LogContent()
{
    return TContent(ContentRegistry().value("LogWindow"), TLogPanel::tr("<color1>LOG</color1>"),
                    GetNamedIcon(QStringLiteral("log 12")), kLogContentKind);
}

QLabel* MakeLamp(const char* iconName)
{
    auto* lamp = new QLabel;
    lamp->setPixmap(GetNamedIcon(QString::fromLatin1(iconName)).pixmap(12, 12));
    return lamp;
}

} // namespace

TLogPanel::TLogPanel() : TToolPanel(nullptr, "LogRegistry", "MenuBarLogWindow", LogContent())
{
    setObjectName(QStringLiteral("LogWindow"));
    m_registry = std::make_unique<TActionRegistry>(this, "LogRegistry");
    // The list holds a plain pointer, which the destructor has to take out again.
    TActionRegistry::RegistryList().append(m_registry.get());

    auto* central = new QWidget(this);
    auto* grid = new QGridLayout(central);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    // TODO(qtx): let the panel's menu and command-bar builder make the bars, with the user's customisation.
    m_menuBar = new TMenuBar(central, false);
    m_menuBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    BuildMenuFromSeeds("MenuBarLogWindow", m_menuBar, nullptr, false, m_registry.get(), nullptr,
                       TMenuLook::kOrdinaryMenu, false);
    auto* commandBar = new TCommandBar(central);
    commandBar->setMovable(false);
    commandBar->setIconSize(QSize(16, 16));
    commandBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    for (const char* key : kCommandBarKeys) {
        // A key for which there is no action is left out of the bar.
        if (TAction* action = m_registry->CreateAction(key))
            commandBar->addAction(action);
    }
    grid->addWidget(m_menuBar, 0, 0);
    grid->addItem(new QSpacerItem(5, 1, QSizePolicy::Fixed, QSizePolicy::Fixed), 0, 1);
    grid->addWidget(commandBar, 0, 2);

    auto* lines = new QHBoxLayout;
    lines->setSpacing(0);
    lines->setContentsMargins(0, 0, 0, 0);
    logView = new QTableView(central);
    lineScrollBar = new QScrollBar(Qt::Vertical, central);
    lines->addWidget(logView);
    lines->addWidget(lineScrollBar);
    grid->addLayout(lines, 1, 0, 1, 3);
    setCentralWidget(central);

    logView->setWordWrap(false);
    QHeaderView* horizontal = logView->horizontalHeader();
    horizontal->setStretchLastSection(true);
    horizontal->setSortIndicatorShown(false);
    horizontal->setHighlightSections(false);
    // Zero limits the measuring of contents to the rows on screen, instead of going through a
    // large part of the 100000 rows.
    horizontal->setResizeContentsPrecision(0);
    horizontal->hide();
    QHeaderView* vertical = logView->verticalHeader();
    // All rows get the height of one line in the fixed font. UpdateScrollRange relies on this when
    // it divides the height of the view by that of a row.
    const int lineHeight = TAutoSetting_Fonts::GetFontMetrics(EFontId::Fixed).height();
    vertical->setSectionResizeMode(QHeaderView::Fixed);
    vertical->setDefaultSectionSize(lineHeight);
    vertical->setMaximumSectionSize(lineHeight);
    vertical->hide();
    // The view's own bar would span all 100000 rows, most of them usually empty. lineScrollBar
    // covers only the visible lines.
    logView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    logView->setShowGrid(false);
    TLogModel& model = GetLogModel();
    logView->setModel(&model);
    // Lets eventFilter see when the view is resized, which changes the number of rows on screen.
    logView->installEventFilter(this);
    new TItemViewShortcutOverrider(logView, kCopyShortcutOnly);
    logView->setWhatsThis(tr("Log window") + MakeHelpLinkText(QStringLiteral("log.html")));
    SetBackgroundIcon(logView->viewport(), GetNamedIcon(QStringLiteral("log 32")), kDefaultBackgroundDisplayOptions);
    logView->setProperty("_cm_ColorThemeAware", true);

    lineScrollBar->setSingleStep(1);
    lineScrollBar->setRange(0, 0);
    setWindowIcon(GetIconFromSpec("log"));
    resize(300, 200);

    warningLamp = MakeLamp("led_orange 12");
    errorLamp = MakeLamp("led_red 12");
    commandBar->addSeparator();
    // Within a tool bar a widget is shown and hidden through its action, so the action is kept and
    // not just the lamp.
    warningLampAction = commandBar->addWidget(warningLamp);
    commandBar->addSeparator();
    errorLampAction = commandBar->addWidget(errorLamp);
    warningLampAction->setVisible(false);
    errorLampAction->setVisible(false);

    connect(&model, &TLogModel::signalNewItemNumber, this, &TLogPanel::OnNewItemNumber);
    // Only a change made through the bar arrives here, or one caused by a new range; ScrollToLine
    // blocks the signal when it moves the bar itself.
    connect(lineScrollBar, &QScrollBar::valueChanged, this,
            [this](int value) { ScrollToLine(value, QAbstractItemView::PositionAtTop); });
    connect(&model, &TLogModel::signalHasWarnings, warningLampAction, &QAction::setVisible);
    connect(&model, &TLogModel::signalHasErrors, errorLampAction, &QAction::setVisible);

    // Looked up once the menu and the bar are built. Any of them may be null, which the destructor
    // allows for.
    showErrorsAction = m_registry->FindAction("ActShowLogErrors");
    showWarningsAction = m_registry->FindAction("ActShowLogWarnings");
    showInfosAction = m_registry->FindAction("ActShowLogInfos");
    m_registry->ConnectAllActions();
    RefreshActions();

    logView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(logView, &QWidget::customContextMenuRequested, this, &TLogPanel::ShowContextMenu);
}

// Hands the check marks back to the model, whose flags are the ones kept in the settings. The
// registry leaves the global list before its owner destroys it.
TLogPanel::~TLogPanel()
{
    TLogModel& model = GetLogModel();
    const std::pair<TAction*, ELogMessType> flags[] = {
        {showInfosAction, eLogInfo}, {showWarningsAction, eLogWarning}, {showErrorsAction, eLogError}};
    for (const auto& [action, type] : flags) {
        if (action)
            model.SetShown(type, action->isChecked());
    }
    TActionRegistry::RegistryList().removeOne(m_registry.get());
}

void TLogPanel::RefreshActions()
{
    for (TAction* action : m_registry->Actions())
        m_registry->RefreshAction(action);
}

// Serves the state query of a command slot. When the registry has an action to update, that action
// gets the check state and the result is true; the slot must then return without doing its work.
// False means that the command was really called.
bool TLogPanel::AnswerState(uint8_t checked)
{
    m_registry->answered = true;
    TAction* action = m_registry->GetActionToUpdate();
    if (!action)
        return false;
    action->SetState(nullptr, nullptr, true, checked);
    return true;
}

void TLogPanel::ToggleShown(int type)
{
    TLogModel& model = GetLogModel();
    const auto kind = ELogMessType(type);
    // The query comes before any change, or merely refreshing the actions would toggle the flag.
    if (AnswerState(model.IsShown(kind)))
        return;
    model.SetShown(kind, !model.IsShown(kind));
    model.Refilter();
    // Brings the check marks in the menu and the bar in line with the new flag.
    RefreshActions();
}

void TLogPanel::_ActShowLogErrors()
{
    ToggleShown(eLogError);
}

void TLogPanel::_ActShowLogWarnings()
{
    ToggleShown(eLogWarning);
}

void TLogPanel::_ActShowLogInfos()
{
    ToggleShown(eLogInfo);
}

void TLogPanel::_ActPauseLog()
{
    if (AnswerState(TLogModel::IsPaused()))
        return;
    TLogModel::SetPaused(!TLogModel::IsPaused());
    RefreshActions();
}

void TLogPanel::_ActClearLog()
{
    // A command without a check state leaves the mark as it is.
    if (AnswerState(TAction::kKeepChecked))
        return;
    // Clear may run on the main thread only; from another thread it is queued.
    if (IsMainThread())
        GetLogModel().Clear();
    else
        TLogModel::PostClear();
}

void TLogPanel::_ActCopyLog()
{
    if (AnswerState(TAction::kKeepChecked))
        return;
    // The empty set stands for all visible lines, whatever is selected.
    GetLogModel().CopyToClipboard({});
}

void TLogPanel::_copyCommand(const QAbstractItemView*)
{
    CopySelectedLines();
}

void TLogPanel::_ForwardActionSimple()
{
    ForwardActionSimple(m_registry.get(), sender());
}

void TLogPanel::CopySelectedLines()
{
    // The set holds each row once. With nothing selected it stays empty, and then all visible
    // lines are copied.
    std::set<int> rows;
    for (const QModelIndex& index : logView->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    GetLogModel().CopyToClipboard(rows);
}

// An empty log gives row -1: the index is invalid, so the view stays where it is, and the bar
// limits the value to 0.
void TLogPanel::ScrollToLine(int row, int hint)
{
    logView->scrollTo(GetLogModel().index(row, 0), QAbstractItemView::ScrollHint(hint));
    // Without the blocker, moving the bar would call this method again and put the line at the
    // top, undoing the hint.
    const QSignalBlocker blocker(lineScrollBar);
    lineScrollBar->setValue(row);
}

void TLogPanel::UpdateScrollRange(int count)
{
    // At least 1, to rule out a division by zero.
    const int section = std::max(1, logView->verticalHeader()->defaultSectionSize());
    const int rowsOnScreen = logView->viewport()->height() / section;
    // The maximum is the line at the top when the end is in view. A view 405 high with rows of 20
    // shows 20 whole rows, so 100 lines give a range of 0 to 80. If all lines fit, the bar cannot
    // move.
    lineScrollBar->setRange(0, std::max(0, count - rowsOnScreen));
    lineScrollBar->setPageStep(rowsOnScreen);
}

void TLogPanel::OnNewItemNumber(int count)
{
    // The range comes first: the bar cuts a value off at its maximum, so with the old range it
    // could stop short of the new end.
    UpdateScrollRange(count);
    ScrollToLine(count - 1, QAbstractItemView::PositionAtBottom);
}

bool TLogPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == logView && event->type() == QEvent::Resize)
        UpdateScrollRange(GetLogModel().GetVisibleCount());
    // The event is only observed, and the base class decides whether it goes on to the view.
    return TToolPanel::eventFilter(watched, event);
}

void TLogPanel::showEvent(QShowEvent*)
{
    TLogModel& model = GetLogModel();
    // Makes the view fetch all its rows again before it is scrolled to the last line.
    model.SignalAllRowsChanged();
    ScrollToLine(model.GetVisibleCount() - 1, QAbstractItemView::PositionAtBottom);
}

QSize TLogPanel::sizeHint() const
{
    if (DockState() != 1)
        return QSize(250, 950);
    // TODO(qtx): transpose the hint when the dock site docks the panel the other way.
    return TToolPanel::sizeHint();
}

QSize TLogPanel::minimumSizeHint() const
{
    // Each dimension is raised on its own: 120 by 300 becomes 200 by 300.
    return TToolPanel::minimumSizeHint().expandedTo(QSize(200, 200));
}

void TLogPanel::ShowContextMenu(const QPoint& position)
{
    // The position is relative to the viewport, as indexAt expects. The menu itself opens at the
    // cursor, which is in screen coordinates.
    const QModelIndex index = logView->indexAt(position);
    if (!index.isValid())
        return;
    TMenu menu(TMenuLook::kOrdinaryMenu, this);
    // The menu owns its actions, so they disappear with it at the end of the function.
    auto* copy = new TAction(tr("Copy to Clipboard"), &menu);
    copy->setShortcut(QKeySequence::Copy);
    auto* remove = new TAction(tr("Remove All Lines of the Same Type"), &menu);
    auto* keep = new TAction(tr("Keep Only Lines of the Same Type"), &menu);
    menu.addAction(copy);
    menu.addSeparator();
    menu.addActions({remove, keep});
    const TAction* chosen = menu.exec(QCursor::pos());
    // A dismissed menu returns null, which matches no branch. FilterBySameTag checks the row
    // again, since lines may have been cleared while the menu was open.
    if (chosen == copy)
        CopySelectedLines();
    else if (chosen == remove || chosen == keep)
        GetLogModel().FilterBySameTag(index, chosen == keep);
}
