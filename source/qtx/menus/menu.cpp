/*
 * Implements the application's menus and menu bars on top of Qt's. The heart is TMenu::exec: it
 * silences the entries, runs the menu, puts their check states back and only then triggers the
 * chosen one, while actionEvent keeps the list of silenced entries right if the menu changes
 * meanwhile. One process-wide record, read through the free functions at the end, holds the cursor
 * position, hide times and mouse state of all menus. Its times come from a replaceable clock,
 * which the reopen guard in exec also uses.
 */
#include "qtx/menus/menu.h"

#include "base/logging/log.h"
#include "base/logging/log_scope.h"
#include "base/time/stopwatch.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"

#include <QActionEvent>
#include <QCursor>
#include <QLineEdit>
#include <QMenuBar>
#include <QWidgetAction>

const QByteArray kPersistentMenuEntry = QByteArrayLiteral("PersistentMenuEntry");
const QByteArray kHiddenMenuEntry = QByteArrayLiteral("HiddenMenuEntry");

namespace {

constexpr qint64 kReopenGuardMs = 100;

struct TMenuRecord {
    QPoint lastCursorPos;
    qint64 lastHideTime = 0;
    bool mouseReleaseActive = false;
    // Starts far enough in the past that a first menu at clock 0 passes the reopen guard: 0 -
    // (-1000) is 1000, well over 100.
    qint64 lastOrdinaryHideTime = -1000;
    uint lastTextHash = 0;
    int runDepth = 0;
};

TMenuRecord& Record()
{
    static TMenuRecord record;
    return record;
}

qint64 ProcessClockMs()
{
    return ProcessClockNanoseconds() / 1000000;
}

// Returns a reference, so that SetMenuClock can swap the function in place.
TMenuClock& Clock()
{
    static TMenuClock clock = ProcessClockMs;
    return clock;
}

qint64 NowMs()
{
    return Clock()();
}

// Entries that open a sub-menu are descended into and not collected themselves. Separators have no
// menu and count as leaves.
void CollectLeaves(const QMenu& menu, std::vector<QAction*>& leaves)
{
    for (QAction* action : menu.actions()) {
        if (action->menu())
            CollectLeaves(*action->menu(), leaves);
        else
            leaves.push_back(action);
    }
}

// Covers the direct entries only. XOR makes the result independent of their order.
uint HashOfTexts(const QMenu& menu)
{
    uint hash = 0;
    for (const QAction* action : menu.actions())
        hash ^= qHash(action->text());
    return hash;
}

} // namespace

TMenu::TMenu(int kind, QWidget* parent, const QString& objectName) : QMenu(parent)
{
    this->kind = EKind(kind);
    caption.widget = this;
    // A menu's caption is a band above its entries, never painted over them.
    caption.placement = ECaptionPlacement::InContentsMargin;
    // Replaces the popup window type, so that an embedded menu is an ordinary child widget of its
    // parent.
    if (kind == kEmbeddedMenu)
        setWindowFlags(Qt::Widget);
    if (!objectName.isEmpty())
        setObjectName(objectName);
    if (TGuiApplication* application = TGuiApplication::GetInstance()) {
        connect(this, SIGNAL(hovered(QAction*)), application, SLOT(_ActionHovered(QAction*)));
        connect(this, SIGNAL(aboutToShow()), application, SLOT(_DisableUnusedSubMenus()));
    }
    // Slots run in the order of connection, so the application's slot for aboutToShow comes before
    // _AboutToShow.
    connect(this, SIGNAL(aboutToShow()), this, SLOT(_AboutToShow()));
    connect(this, SIGNAL(aboutToHide()), this, SLOT(_AboutToHide()));
    setProperty("_cm_MenuDelayToolTip", true);
}

TMenu::~TMenu() = default;

// Climbs only while the parent widget is itself a TMenu; a menu bar or any other widget ends the
// chain.
TMenu* TMenu::TopMenu()
{
    TMenu* top = this;
    while (auto* parentMenu = qobject_cast<TMenu*>(top->parentWidget()))
        top = parentMenu;
    return top;
}

// The first state saved for an action wins. An action can turn up twice, for example in two
// sub-menus, and a second record could hold a state already changed by the run. Blocking its
// signals keeps Qt's own trigger inside the modal run from reaching any receiver.
void TMenu::SaveEntry(QAction* action)
{
    for (const TSavedState& state : m_savedStates)
        if (state.action == action)
            return;
    m_savedStates.push_back({action, action->isChecked()});
    action->blockSignals(true);
}

// An entry that leaves during the run must get its signals back here, since RestoreStates will no
// longer see it. SaveEntry admits no duplicates, so one match is enough.
void TMenu::DropEntry(QAction* action)
{
    for (auto it = m_savedStates.begin(); it != m_savedStates.end(); ++it) {
        if (it->action != action)
            continue;
        action->blockSignals(false);
        m_savedStates.erase(it);
        return;
    }
}

void TMenu::SaveStates()
{
    std::vector<QAction*> leaves;
    CollectLeaves(*this, leaves);
    m_savedStates.reserve(leaves.size());
    for (QAction* action : leaves)
        SaveEntry(action);
}

void TMenu::RestoreStates()
{
    for (const TSavedState& state : m_savedStates) {
        // The pointer is null if the action was deleted while the menu was open.
        if (!state.action)
            continue;
        // The state goes back while signals are still blocked, so that receivers do not see this
        // correction as a toggle.
        if (state.action->isCheckable())
            state.action->setChecked(state.checked);
        state.action->blockSignals(false);
    }
    m_savedStates.clear();
}

// Take an unchecked checkable entry. The click checks it silently, RestoreStates unchecks it, and
// activate checks it again, this time with its signals, so receivers hear of one change. A
// persistent menu skips all this, because its entries trigger directly while it is open.
TAction* TMenu::exec(const QPoint& position, QAction* active, bool skipReopenGuard)
{
    m_inModalRun = true;
    if (!persistent) {
        emit signalAboutToShowModalMenu();
        SaveStates();
    }
    QAction* chosen = nullptr;
    bool skipped = false;
    if (!skipReopenGuard && kind == kOrdinaryMenu) {
        const uint hash = HashOfTexts(*this);
        // An ordinary menu hidden at 1000 ms with the same texts is not opened at 1099 ms, but is
        // at 1100 ms. This lets a click that closed the menu also land on the button that opens it
        // without showing it anew.
        skipped = NowMs() - Record().lastOrdinaryHideTime < kReopenGuardMs && hash == Record().lastTextHash;
        Record().lastTextHash = hash;
    }
    if (!skipped) {
        // QMenu::exec runs an event loop in which this menu may be deleted. After it, no member
        // may be touched until the guard has been checked.
        const QPointer<TMenu> guard(this);
        m_whatsThisEntered = false;
        ++Record().runDepth;
        {
            const TLogScope scope(LogCategoryFlow(), QStringLiteral("TMenu::exec %1").arg(objectName()));
            chosen = QMenu::exec(position, active);
            if (LogCategoryFlow().isInfoEnabled())
                qCInfo(LogCategoryFlow) << (chosen ? "selected action:" : "No action selected")
                                        << (chosen ? chosen->text() : QString());
            if (!guard || m_whatsThisEntered) {
                qCInfo(LogCategoryFlow) << "After QMenu::exec" << guard.data() << (guard && m_whatsThisEntered);
                chosen = nullptr;
            }
        }
        --Record().runDepth;
        if (!guard) {
            qCInfo(LogCategoryFlow) << "End of TMenu::exec" << static_cast<QObject*>(nullptr);
            return nullptr;
        }
    }
    // The flag is tested again because a nested run of this same menu clears it, having restored
    // the states itself.
    if (m_inModalRun && !persistent) {
        RestoreStates();
        if (chosen)
            chosen->activate(QAction::Trigger);
    }
    m_inModalRun = false;
    return qobject_cast<TAction*>(chosen);
}

TMenu* TMenu::AddSubMenu(const QIcon& icon, const QString& title, const QString& objectName, QAction** entry)
{
    auto* menu = new TMenu(kind, this, objectName);
    menu->setTitle(title);
    menu->setIcon(icon);
    QAction* action = addMenu(menu);
    // Without this, macOS may move the entry into the application menu because of its title.
    action->setMenuRole(QAction::NoRole);
    if (entry)
        *entry = action;
    return menu;
}

// The variable is held by bare pointer and must outlive the action. With a registered check
// function, both must also live until ClearCheckFunctions. A null variable leaves only the signal.
TAction* TMenu::AddAndConnectRadioAction(const QString& text, int* variable, int value, QActionGroup* group)
{
    auto* action = new TAction(text, this);
    action->setCheckable(true);
    addAction(action);
    if (group)
        group->addAction(action);
    const auto apply = [action, variable, value] {
        if (variable)
            action->setChecked(*variable == value);
    };
    apply();
    // Listens to triggered, which setChecked does not emit, so reading the variable never writes
    // it back. Unchecking stores nothing: the entry that gets checked writes its own value.
    connect(action, &QAction::triggered, action, [action, variable, value](bool checked) {
        if (variable && checked)
            *variable = value;
        emit action->signalDataChecked(checked);
    });
    if (bindCheckFunctions)
        m_checkFunctions.push_back(apply);
    return action;
}

TAction* TMenu::AddAndConnectCheckableAction(const QString& text, bool* variable)
{
    auto* action = new TAction(text, this);
    action->setCheckable(true);
    addAction(action);
    const auto apply = [action, variable] {
        if (variable)
            action->setChecked(*variable);
    };
    apply();
    connect(action, &QAction::triggered, action, [action, variable](bool checked) {
        if (variable)
            *variable = checked;
        emit action->signalDataChecked(checked);
    });
    if (bindCheckFunctions)
        m_checkFunctions.push_back(apply);
    return action;
}

void TMenu::ClearCheckFunctions()
{
    m_checkFunctions.clear();
}

void TMenu::_ExecuteCheckFunctions()
{
    // Iterates over a copy, so a function may add or clear check functions without breaking the
    // loop.
    for (const auto& function : std::vector<std::function<void()>>(m_checkFunctions))
        function();
}

// Only enables, never disables. The property blocks this as soon as it is set, whatever its value,
// and a receiver of signalAboutToBeAutoEnabled can veto by setting the flag to false.
void TMenu::_EnableParent()
{
    if (property("_cm_PreventAutoEnablingMenu").isValid())
        return;
    QAction* entry = menuAction();
    if (!entry)
        return;
    const QList<QAction*> entries = actions();
    const bool any = std::any_of(entries.begin(), entries.end(),
                                 [](const QAction* action) { return !action->isSeparator() && action->isEnabled(); });
    if (!any)
        return;
    bool canEnable = true;
    emit signalAboutToBeAutoEnabled(&canEnable);
    if (canEnable)
        entry->setEnabled(true);
}

// Starts with this menu and goes up, so a sub-menu finds the field of the menu that contains it.
TMenu* TMenu::MenuWithSearchField()
{
    for (TMenu* menu = this; menu; menu = qobject_cast<TMenu*>(menu->parentWidget()))
        if (menu->m_searchAction)
            return menu;
    return nullptr;
}

QLineEdit* TMenu::SearchField() const
{
    return m_searchAction ? qobject_cast<QLineEdit*>(m_searchAction->defaultWidget()) : nullptr;
}

void TMenu::_AboutToShow()
{
    Record().lastCursorPos = QCursor::pos();
    // TODO(qtx): CloseToolTips(), once the tool-tip helpers offer it.
    if (const auto* bar = qobject_cast<TMenuBar*>(parentWidget()); bar && bar->native)
        return;
    // Runs first because it may fill the menu; the new entries then get mnemonics too.
    if (aboutToShowFunction)
        aboutToShowFunction();
    if (kind != kEmbeddedMenu && !MenuWithSearchField())
        AssignMnemonics();
    if (QLineEdit* field = SearchField()) {
        // Queued, since aboutToShow is emitted before the menu is on screen and can take the
        // focus.
        QMetaObject::invokeMethod(field, "setFocus", Qt::QueuedConnection);
        if (!field->text().isEmpty()) {
            field->clear();
            // An empty text undoes the filtering left from the last time the menu was open.
            FilterEntries(this, QString(), {}, {}, m_matchTitles);
        }
    }
}

void TMenu::_AboutToHide()
{
    Record().lastHideTime = NowMs();
}

bool TMenu::event(QEvent* event)
{
    switch (event->type()) {
    // Fixes the persistent mode for this showing; closeEvent reads the latch and not the public
    // field.
    case QEvent::Show: m_persistentLatched = persistent; break;
    case QEvent::Hide:
        if (kind == kOrdinaryMenu)
            Record().lastOrdinaryHideTime = NowMs();
        break;
    case QEvent::ShortcutOverride:
        if (isWindow()) {
            // Accepting the override makes Qt deliver the key to the menu as a key press instead
            // of firing a shortcut.
            event->accept();
            return true;
        }
        break;
    case QEvent::ActionChanged:
        if (m_swallowActionChanges)
            return true;
        break;
    case QEvent::EnterWhatsThisMode: m_whatsThisEntered = true; break;
    default: break;
    }
    return QMenu::event(event);
}

void TMenu::closeEvent(QCloseEvent* event)
{
    // While an entry is active the close is refused. The first close without one clears the latch,
    // which stays clear until the next Show.
    if (m_persistentLatched) {
        if (activeAction()) {
            event->ignore();
            return;
        }
        m_persistentLatched = false;
    } else if (kind == kEmbeddedMenu) {
        event->ignore();
        return;
    }
    QMenu::closeEvent(event);
}

QSize TMenu::minimumSizeHint() const
{
    // An embedded menu reports its full size as its minimum, so that a layout does not squeeze its
    // entries.
    return kind == kEmbeddedMenu ? sizeHint() : QWidget::minimumSizeHint();
}

void TMenu::mousePressEvent(QMouseEvent* event)
{
    if (QLineEdit* field = SearchField()) {
        const QPoint point = field->mapFromGlobal(event->globalPos());
        // Keeps a press inside the search field from being handled by QMenu as a press on the
        // menu.
        if (field->rect().contains(point))
            return;
    }
    QMenu::mousePressEvent(event);
}

void TMenu::mouseReleaseEvent(QMouseEvent* event)
{
    // Handling the release can lead to another menu's release. Restoring the old value, and not
    // false, keeps the flag up until the outermost one is done. Nothing after the base call
    // touches this object.
    const bool was = std::exchange(Record().mouseReleaseActive, true);
    QMenu::mouseReleaseEvent(event);
    Record().mouseReleaseActive = was;
}

void TMenu::paintEvent(QPaintEvent* event)
{
    QMenu::paintEvent(event);
    if (caption.orientation != ECaptionOrientation::None)
        PaintColoredCaption(caption);
}

void TMenu::actionEvent(QActionEvent* event)
{
    QMenu::actionEvent(event);
    // Entries added during a modal run are silenced like those from SaveStates; otherwise the
    // chosen one would fire once while the menu is open and again from exec. The list of the top
    // menu is used, because its exec restores the states.
    if (m_inModalRun || TopMenu()->m_inModalRun) {
        TMenu* top = TopMenu();
        if (top->m_inModalRun && !top->persistent) {
            if (event->type() == QEvent::ActionAdded && !event->action()->menu())
                top->SaveEntry(event->action());
            else if (event->type() == QEvent::ActionRemoved)
                top->DropEntry(event->action());
        }
    }
    if (TApplication* application = TApplication::GetInstance())
        application->PostCall(this, "_EnableParent");
}

TMenuBar::TMenuBar(QWidget* parent, bool mainBar) : QMenuBar(parent)
{
    native = mainBar;
    setProperty("_cm_StopLayoutPropagation", true);
}

bool TMenuBar::event(QEvent* event)
{
    if (native && event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // On a native bar these keys are claimed for moving through the menus before they can act
        // as shortcuts.
        if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Down) {
            event->accept();
            return true;
        }
    }
    return QMenuBar::event(event);
}

void TWindowsMenuBar::_activate()
{
    if (QWidget* parent = parentWidget())
        parent->window()->activateWindow();
}

QPoint LastMenuCursorPos()
{
    return Record().lastCursorPos;
}

// Times already in the record are not converted and keep the values of the previous clock.
void SetMenuClock(TMenuClock clock)
{
    Clock() = clock ? clock : ProcessClockMs;
}

qint64 LastMenuHideTime()
{
    return Record().lastHideTime;
}

bool IsMenuMouseReleaseActive()
{
    return Record().mouseReleaseActive;
}
