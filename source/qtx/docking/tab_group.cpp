/*
 * Keeps a tab bar and a stack of pages in step, in two modes. In a tool window group, page i
 * belongs to tab i. In the other, lazy kind, a tab may exist without a page, pages are stacked in
 * loading order inside wrappers, and the uuid in the tab's data ties the two together. Selecting a
 * tab makes the bar emit currentChanged, which leads through __ShowTab to ShowTab, where a lazy
 * group first creates a missing page. Removal runs the other way: a page leaving the stack
 * triggers __WidgetRemoved, which drops the tab and its history, extras and state.
 */
#include "qtx/docking/tab_group.h"

#include "qtx/application/gui_application.h"
#include "qtx/docking/dock_space.h"
#include "qtx/docking/tab_group_factory.h"
#include "qtx/docking/tab_group_private.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/tool/effects/fade_in_menu_button.h"
#include "qtx/windows/app_main_window.h"
#include "qtx/windows/window_manager.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QLoggingCategory>
#include <QStackedWidget>

namespace {

// One setting shared by the groups of the process: 0 goes by the activation history, 1 takes the
// left neighbour, 2 the right one. Other values make TabToActivateAfterClosing return a null uuid.
int s_afterClosingTabRule = 0;

// A cross cast from the widget to its panel side. It gives null both for a null widget and for a
// page that isn't a panel, so callers can pass either unchecked.
TAbstractTabPanel* PanelOf(QWidget* widget)
{
    return dynamic_cast<TAbstractTabPanel*>(widget);
}

// Without an application instance this answers false, so groups still load and show their tabs
// then.
bool IsShuttingDown()
{
    auto* application = TGuiApplication::GetInstance();
    return application && application->IsIrreversiblyQuitting();
}

} // namespace

TTabPanelWrapper::TTabPanelWrapper(QWidget* parent, const QUuid& uuid)
    : QWidget(parent), m_uuid(uuid), m_layout(new QGridLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
}

// The grid layout is a child object of the wrapper too, so the cast is what skips it. Null means
// that the wrapper is still empty, and LoadTabPage then fills it.
QWidget* TTabPanelWrapper::Content() const
{
    for (QObject* child : children()) {
        if (auto* widget = qobject_cast<QWidget*>(child))
            return widget;
    }
    return nullptr;
}

TTabGroup::TTabGroup(QWidget* parent, TContextMenuHandler* menuHandler, int kind, const QByteArray& layoutKey)
    : QWidget(parent, Qt::WindowFlags()), TAbstractTabGroup(this, layoutKey, 91), m_popupHandler(this, this),
      d(std::make_unique<TTabGroupPrivate>())
{
    // Only the low byte selects the kind, so 0x102 acts as 2. The comparisons below and the tab
    // bar see the reduced value.
    kind &= 0xFF;
    d->owner = this;
    d->lazy = kind != kToolWindowTabs;
    d->documentKind = d->lazy;

    d->stack = new QStackedWidget(this);
    d->stack->setLineWidth(0);
    d->stack->setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred, QSizePolicy::TabWidget));
    // The cleanup of a tab whose page goes away hangs on this connection. Code that takes pages
    // out must either let the signal through or block it on purpose, as __TabMoved does.
    connect(d->stack, &QStackedWidget::widgetRemoved, this, &TTabGroup::__WidgetRemoved);

    d->tabBar = new TTabGroupBar(this, menuHandler ? menuHandler : &ToolWindowMenuHandler(), kind);
    d->tabBar->setDrawBase(false);
    setFocusProxy(d->tabBar);
    connect(d->tabBar, &QTabBar::currentChanged, this, &TTabGroup::__ShowTab);
    connect(d->tabBar, &QTabBar::tabMoved, this, &TTabGroup::__TabMoved);
    connect(d->tabBar, &QTabBar::tabBarClicked, this, &TTabGroup::tabBarClicked);
    connect(d->tabBar, &QTabBar::tabBarDoubleClicked, this, &TTabGroup::tabBarDoubleClicked);
    if (d->tabBar->tabsClosable())
        connect(d->tabBar, &QTabBar::tabCloseRequested, this, &TTabGroup::tabCloseRequested);
    // Tabs fill the width of the bar outside document mode. In document mode they do so only if
    // the bar carries the property and has exactly one tab.
    d->tabBar->setExpanding(!d->tabBar->documentMode() ||
                            (d->tabBar->property("_cm_SingleTabIsWide").isValid() && d->tabBar->count() == 1));
    SetUpLayout(false);

    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding, QSizePolicy::TabWidget));
    setFocusPolicy(Qt::TabFocus);
    const auto position =
        QTabWidget::TabPosition(style()->styleHint(QStyle::SH_TabWidget_DefaultTabPosition, nullptr, this));
    if (position != QTabWidget::North) {
        d->position = position;
        UpdateTabBarPosition();
    }
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setAutoFillBackground(true);
    if (kind != 0)
        d->stack->setProperty("_cm_StopLayoutPropagation", true);
    // The bar's double click is first forwarded as the group's own signal and handled from there,
    // so blocking the group's signals also suppresses maximizing.
    connect(this, &TTabGroup::tabBarDoubleClicked, this, &TTabGroup::_MaximizeCurrentTab);
    d->tabBar->setMovable(true);
}

// Panels can outlive the group, so their back pointers to it are cleared first, but only where
// they still name this group. In a lazy group the panel sits one level deeper, inside the wrapper.
TTabGroup::~TTabGroup()
{
    for (int i = 0; i < d->stack->count(); ++i) {
        QWidget* page = d->stack->widget(i);
        if (auto* wrapper = qobject_cast<TTabPanelWrapper*>(page); wrapper && d->lazy)
            page = wrapper->Content();
        if (auto* panel = PanelOf(page); panel && panel->m_group == this)
            panel->m_group = nullptr;
    }
    // The QWidget base deletes the stack after d is already gone. A widgetRemoved signal sent at
    // that time would run __WidgetRemoved on freed data.
    disconnect(d->stack, nullptr, this, nullptr);
}

bool TTabGroup::IsLazy() const
{
    return d->lazy;
}

TTabGroupBar* TTabGroup::TabBar() const
{
    return d->tabBar;
}

QStackedWidget* TTabGroup::Stack() const
{
    return d->stack;
}

const QVector<QUuid>& TTabGroup::History() const
{
    return d->history.ids;
}

int TTabGroup::TabCount() const
{
    return tg_numTabs();
}

int TTabGroup::CurrentTab() const
{
    return d->tabBar->currentIndex();
}

// The front of the history is the tab shown last, so the previous one is at position 1. The result
// is -1 with fewer than two entries or if that uuid has no tab.
int TTabGroup::PreviousTab() const
{
    if (d->history.ids.size() < 2)
        return -1;
    return TabIndexOfUuid(d->history.ids[1]);
}

void TTabGroup::SetCurrentTab(int index)
{
    d->tabBar->setCurrentIndex(index);
}

QUuid TTabGroup::TabUuid(int index) const
{
    return d->tabBar->tabData(index).value<QUuid>();
}

// A tab without data reads as a null uuid, so a null argument is refused at once instead of
// matching the first such tab.
int TTabGroup::TabIndexOfUuid(const QUuid& uuid) const
{
    if (uuid.isNull())
        return -1;
    for (int i = 0; i < d->tabBar->count(); ++i) {
        if (TabUuid(i) == uuid)
            return i;
    }
    return -1;
}

// In a tool window group the index passes through unchecked. In a lazy group the wrapper is
// searched by uuid: with tabs A, B, C of which only C is loaded, tab 2 gives page 0, while tabs 0
// and 1 give -1.
int TTabGroup::StackIndexOfTab(int index) const
{
    if (!d->lazy)
        return index;
    if (d->stack->count() == 0)
        return -1;
    const QUuid uuid = TabUuid(index);
    for (int i = 0; i < d->stack->count(); ++i) {
        auto* wrapper = qobject_cast<TTabPanelWrapper*>(d->stack->widget(i));
        if (wrapper && wrapper->m_uuid == uuid)
            return i;
    }
    return -1;
}

TTabPanelWrapper* TTabGroup::WrapperOfTab(int index) const
{
    const int page = StackIndexOfTab(index);
    return page < 0 ? nullptr : qobject_cast<TTabPanelWrapper*>(d->stack->widget(page));
}

QWidget* TTabGroup::CurrentPageWidget() const
{
    const int current = d->tabBar->currentIndex();
    if (current < 0)
        return nullptr;
    if (!d->lazy)
        return d->stack->currentWidget();
    auto* wrapper = WrapperOfTab(current);
    return wrapper ? wrapper->Content() : nullptr;
}

// Takes the panel's widget as the starting point, so a panel without a parent is in no group and
// gives -1. In a lazy group the parent must be a wrapper, whose uuid leads to the tab.
int TTabGroup::tg_indexOf(const TAbstractTabPanel* panel) const
{
    QWidget* widget = panel ? panel->Widget() : nullptr;
    if (!widget || !widget->parentWidget())
        return -1;
    if (d->lazy) {
        auto* wrapper = qobject_cast<TTabPanelWrapper*>(widget->parentWidget());
        return wrapper ? TabIndexOfUuid(wrapper->m_uuid) : -1;
    }
    return d->stack->indexOf(widget);
}

// The returned panel has no parent any more, so the caller has to take care of it. If the tab
// holds no panel, it is still removed and the result is null.
TAbstractTabPanel* TTabGroup::tg_takeTab(int index)
{
    if (auto* panel = tg_tabPanel(index)) {
        tg_removeTabPanel(panel);
        return panel;
    }
    RemovePageAt(index);
    return nullptr;
}

void TTabGroup::tg_removeTabPanel(TAbstractTabPanel* panel)
{
    QWidget* widget = panel ? panel->Widget() : nullptr;
    if (!widget)
        return;
    auto* wrapper = d->lazy ? qobject_cast<TTabPanelWrapper*>(widget->parentWidget()) : nullptr;
    // The widget leaves its wrapper before the wrapper is deleted, or it would be deleted as its
    // child. In a tool window group this step alone takes the page out of the stack and so removes
    // the tab.
    widget->setParent(nullptr);
    if (wrapper) {
        // Unparenting makes the stack report the removal while the wrapper is still intact, which
        // __WidgetRemoved needs in order to read its uuid.
        wrapper->setParent(nullptr);
        delete wrapper;
    }
}

int TTabGroup::tg_insertTabContent(int, const TContentEntry&, bool)
{
    static bool warned = false;
    if (!warned) {
        warned = true;
        qWarning("tg_insertTabContent (1842)");
    }
    return InsertTabInternal(-1, nullptr, QIcon(), QString(), QString(), TTabInsertInfo());
}

// Turns a placement into an index and gathers the tab's data from the panel. The info holds a
// pointer to the local uuid, so it is valid only during the call to InsertTabInternal.
int TTabGroup::tg_insertTabPanel(int placement, TAbstractTabPanel* panel)
{
    if (!panel)
        return -1;
    if (placement == kTabPlacementDefault)
        placement = kTabPlacementLast;
    const int index = TabIndexForPlacement({m_key, placement, {}}, *this, panel);
    const QUuid uuid = panel->m_uuid;
    TTabInsertInfo info;
    info.uuid = &uuid;
    info.blank = panel->m_blankTab;
    // The tab shows an ampersand of the title instead of taking it for a mnemonic, as tg_updateTab does.
    QString title = panel->Caption(0);
    title.replace("&", "&&");
    return InsertTabInternal(index, panel->Widget(), panel->Icon(), title, panel->Caption(1), info);
}

// The page goes in before the tab. The first tab inserted becomes current at once, and in a tool
// window group __ShowTab then looks for the page at the same index. An index of -1 appends.
int TTabGroup::InsertTabInternal(int index, QWidget* widget, const QIcon& icon, const QString& title,
                                 const QString& richTitle, const TTabInsertInfo& info)
{
    bool busy = false;
    if (widget) {
        // A lazy page is found through the uuid of its wrapper, so the wrapper of a panel takes the panel's own.
        InsertPage(index, widget, nullptr, info.uuid);
        const auto* panel = PanelOf(widget);
        busy = panel && panel->HasBusyIndicator();
    } else if (!d->lazy) {
        // Only a lazy group can hold a tab without a page. Elsewhere it would shift the later tabs
        // against their pages.
        return -1;
    }
    const int tab =
        info.blank ? d->tabBar->insertTab(index, QIcon(), QString()) : d->tabBar->insertTab(index, icon, title);
    if (title != richTitle && !title.isEmpty() && !richTitle.isEmpty())
        d->tabBar->richTitles.insert(title, richTitle);
    if (info.uuid && !info.uuid->isNull()) {
        d->tabBar->setTabData(tab, QVariant::fromValue(*info.uuid));
        if (busy || d->lazy) {
            // Inserting a uuid again replaces its extras. The group owns them, so the old object
            // is deleted first; for a new uuid, take gives null and the delete does nothing.
            delete d->extras.take(*info.uuid);
            d->extras.insert(*info.uuid, new TTabExtras);
        }
        d->tabBar->tabStates.insert(*info.uuid, info.tabState);
    }
    d->tabBar->setTabToolTip(tab, info.toolTip);
    SetUpLayout(false);
    tabInserted(tab);
    return tab;
}

// Puts the widget into the stack and returns its stack index, which in a lazy group needn't be the
// tab index. A lazy group either fills the wrapper passed in or appends a new one.
int TTabGroup::InsertPage(int index, QWidget* widget, TTabPanelWrapper* wrapper, const QUuid* ownUuid)
{
    if (!d->lazy)
        return d->stack->insertWidget(index, widget);
    if (wrapper) {
        wrapper->m_uuid = TabUuid(index);
    } else {
        // When a panel is inserted, its tab doesn't exist yet and TabUuid(index) could read a
        // neighbour, so the caller hands over the uuid. When a page is loaded later, the tab is
        // there and its own uuid is used.
        wrapper = new TTabPanelWrapper(d->stack, ownUuid ? *ownUuid : TabUuid(index));
        // This list mirrors the order of the stack, since __WidgetRemoved gets only an index after
        // the page has left. Both grow at the end, so they stay aligned.
        d->wrappers.append(wrapper);
        d->stack->addWidget(wrapper);
        // Painting is off while the new page is set up; the timer turns it on again through
        // __SetUpdateEnabled, which is named by a string and must be renamed together with it.
        setUpdatesEnabled(false);
        TSingleShotTimer::CallLater(this, "__SetUpdateEnabled", 1);
    }
    auto* panel = PanelOf(widget);
    // The dock space is looked up before and after addWidget, because that call gives the widget a
    // new parent. The old space thus lets go of the panel before the new one adopts it.
    if (panel) {
        if (auto* space = DockSpaceOf(widget))
            space->ForgetTabPanel(panel);
    }
    wrapper->m_layout->addWidget(widget, 0, 0, 1, 1);
    widget->show();
    if (panel) {
        if (auto* space = DockSpaceOf(widget)) {
            panel->m_group = this;
            space->AdoptTabPanel(panel);
        }
    }
    return d->stack->indexOf(wrapper);
}

void TTabGroup::__SetUpdateEnabled()
{
    setUpdatesEnabled(true);
}

// With a page, removing it from the stack is enough: __WidgetRemoved cleans up the tab, hence the
// early return. A lazy tab that was never loaded has no page to trigger this, so it is cleaned up
// here directly.
void TTabGroup::RemovePageAt(int index)
{
    QWidget* page = d->lazy ? static_cast<QWidget*>(WrapperOfTab(index))
                            : (index >= 0 && index < d->stack->count() ? d->stack->widget(index) : nullptr);
    if (page) {
        d->stack->removeWidget(page);
        if (d->lazy)
            delete page;
        return;
    }
    if (index >= 0) {
        ForgetTab(index);
        tabRemoved(index);
    }
}

// For a lazy group the stack index is turned into a tab index through the wrapper list. With tabs
// A, B, C and pages loaded in the order C, A, removing page 1 takes A's wrapper and so drops tab
// 0.
void TTabGroup::__WidgetRemoved(int stackIndex)
{
    int tab = stackIndex;
    if (d->lazy) {
        if (stackIndex < 0 || stackIndex >= d->wrappers.size())
            return;
        auto* wrapper = d->wrappers.takeAt(stackIndex);
        tab = TabIndexOfUuid(wrapper->m_uuid);
    }
    ForgetTab(tab);
    SetUpLayout(false);
    tabRemoved(stackIndex);
}

void TTabGroup::ForgetTab(int index)
{
    if (index < 0 || index >= d->tabBar->count())
        return;
    // The uuid is read first because it disappears with the tab. The history entry also goes
    // before removeTab, which can make another tab current and so push a new entry.
    const QUuid uuid = TabUuid(index);
    if (!uuid.isNull()) {
        d->history.Remove(uuid);
        delete d->extras.take(uuid);
        d->tabBar->tabStates.remove(uuid);
    }
    d->tabBar->removeTab(index);
}

// Lazy pages are found by uuid, so their order doesn't matter. Otherwise the page follows its tab:
// moving 0 to 2 in A, B, C gives B, C and then B, C, A.
void TTabGroup::__TabMoved(int from, int to)
{
    if (d->lazy)
        return;
    // Without the blocker, taking the page out for a moment would reach __WidgetRemoved and delete
    // the tab being moved.
    const QSignalBlocker blocker(d->stack);
    QWidget* page = d->stack->widget(from);
    d->stack->removeWidget(page);
    d->stack->insertWidget(to, page);
}

void TTabGroup::__ShowTab(int index)
{
    ShowTab(index);
}

// Returns the stack index of the tab's page, creating the content if there is none, or -1 if
// CreateTabContent gives null. It leaves pendingWidget set for focusNextPrevChild; LoadTabContent
// and ShowTab clear it.
int TTabGroup::LoadTabPage(int index)
{
    int page = StackIndexOfTab(index);
    auto* wrapper = page >= 0 ? qobject_cast<TTabPanelWrapper*>(d->stack->widget(page)) : nullptr;
    if (wrapper && wrapper->Content())
        return page;
    QWidget* content = CreateTabContent(index);
    if (!content)
        return -1;
    d->pendingWidget = content;
    // TODO(qtx): while the main window is not shown yet or a layout is being built, hide the widget inside
    // an edit area and let the edit area reveal it later.
    page = InsertPage(index, content, wrapper);
    // The tab can take its text and icon from the panel only now that the wrapper holds it.
    tg_updateTab(index);
    return page;
}

// Loads a page in the background: the current page and the history stay as they are and
// currentChanged isn't emitted. The result is true for a page that was loaded before, and false
// outside lazy groups.
bool TTabGroup::LoadTabContent(int index)
{
    if (!d->lazy || IsShuttingDown() || index < 0 || index >= tg_numTabs())
        return false;
    const int page = LoadTabPage(index);
    d->pendingWidget = nullptr;
    return page >= 0;
}

// Brings the page of a tab to the front and records it in the history. If a lazy page can't be
// made, nothing changes and no signal is sent. In a tool window group an index of -1, which the
// bar sends once it is empty, skips the stack but still emits currentChanged.
bool TTabGroup::ShowTab(int index)
{
    if (IsShuttingDown())
        return false;
    int page = index;
    if (d->lazy) {
        page = LoadTabPage(index);
        if (page < 0)
            return false;
    }
    if (page >= 0 && page < d->stack->count()) {
        d->stack->setCurrentIndex(page);
        d->history.PushFront(TabUuid(index));
    }
    d->pendingWidget = nullptr;
    emit currentChanged(index);
    return true;
}

bool TTabGroup::ShowTabSilently(int index)
{
    // Blocks only the signals of the group itself. The stack and the history change as in ShowTab,
    // and the bar's current tab isn't touched.
    const QSignalBlocker blocker(this);
    return ShowTab(index);
}

void TTabGroup::SetAfterClosingTabRule(int rule)
{
    s_afterClosingTabRule = rule;
}

int TTabGroup::AfterClosingTabRule()
{
    return s_afterClosingTabRule;
}

// Must be asked while the closing tab is still in the bar, as the neighbours are counted from its
// index. Under the side rules an unknown uuid or a lone tab gives a null uuid.
QUuid TTabGroup::TabToActivateAfterClosing(const QUuid& closing) const
{
    const int index = TabIndexOfUuid(closing);
    const int count = d->tabBar->count();
    // Falls back to the other side at the edge: closing C in A, B, C finds no index 3 and gives B.
    auto right = [&]() -> QUuid {
        if (index >= 0 && index + 1 < count)
            return TabUuid(index + 1);
        return index > 0 ? TabUuid(index - 1) : QUuid();
    };
    auto left = [&]() -> QUuid {
        if (index > 0)
            return TabUuid(index - 1);
        return index >= 0 && index + 1 < count ? TabUuid(index + 1) : QUuid();
    };
    switch (s_afterClosingTabRule) {
    case 0: {
        // With the history B, A, closing B gives A, while closing a background tab C gives B,
        // which stays current. The right neighbour is used only if the history offers nothing.
        const auto& ids = d->history.ids;
        if (!ids.isEmpty() && ids[0] != closing)
            return ids[0];
        if (ids.size() > 1)
            return ids[1];
        return right();
    }
    case 1: return left();
    case 2: return right();
    default: return {};
    }
}

TContentEntry TTabGroup::tg_tabContent(int index) const
{
    const auto* panel = tg_tabPanel(index);
    return panel ? ContentEntryOf(*panel) : TContentEntry();
}

TContentId TTabGroup::tg_tabContentId(int index) const
{
    const auto* panel = tg_tabPanel(index);
    return panel ? panel->m_id : TContentId();
}

// True for a lazy tab that has no wrapper yet, has an empty one, or holds a widget that isn't a
// panel.
bool TTabGroup::tg_isPlaceholderTab(int index) const
{
    return d->lazy && !tg_tabPanel(index);
}

TAbstractTabPanel* TTabGroup::tg_tabPanel(int index) const
{
    if (index < 0 || index >= d->tabBar->count())
        return nullptr;
    if (d->lazy) {
        auto* wrapper = WrapperOfTab(index);
        return wrapper ? PanelOf(wrapper->Content()) : nullptr;
    }
    return PanelOf(d->stack->widget(index));
}

TAbstractTabPanel* TTabGroup::tg_currentTabPanel() const
{
    return PanelOf(CurrentPageWidget());
}

// Copies caption, tool tip, icon and state from the panel to the tab, setting the first three only
// if they differ, which spares the bar needless layout work. A tab without a panel keeps what it
// shows.
void TTabGroup::tg_updateTab(int index)
{
    auto* panel = tg_tabPanel(index);
    if (!panel)
        return;
    const bool blank = panel->m_blankTab;
    QString text = blank ? QString() : panel->Caption(0);
    text.replace("&", "&&");
    if (d->tabBar->tabText(index) != text)
        d->tabBar->setTabText(index, text);
    const QString toolTip = blank ? QString() : panel->ToolTip();
    if (d->tabBar->tabToolTip(index) != toolTip)
        d->tabBar->setTabToolTip(index, toolTip);
    const QIcon icon = blank ? QIcon() : panel->Icon();
    // QIcon has no comparison operator, so the cache keys stand in for one.
    if (icon.cacheKey() != d->tabBar->tabIcon(index).cacheKey())
        d->tabBar->setTabIcon(index, icon);
    const QUuid uuid = TabUuid(index);
    if (!uuid.isNull())
        d->tabBar->tabStates.insert(uuid, panel->GetTabState());
    d->tabBar->update();
}

void TTabGroup::tg_setTabEnabled(int index, bool enabled, bool blank)
{
    if (d->tabBar->isTabEnabled(index) == enabled)
        return;
    d->tabBar->setTabEnabled(index, enabled);
    QWidget* page = d->lazy ? static_cast<QWidget*>(WrapperOfTab(index))
                            : (index >= 0 && index < d->stack->count() ? d->stack->widget(index) : nullptr);
    if (page) {
        page->setEnabled(enabled);
        // The content gets its own flag as well, so that it keeps the state when it leaves the
        // wrapper. Enabling must then be explicit too, because enabling a parent doesn't enable a
        // child that was disabled by itself.
        if (auto* wrapper = qobject_cast<TTabPanelWrapper*>(page); wrapper && wrapper->Content())
            wrapper->Content()->setEnabled(enabled);
    }
    tg_setTabBlank(index, blank);
}

void TTabGroup::tg_setTabBlank(int index, bool blank)
{
    auto* panel = tg_tabPanel(index);
    if (!panel || panel->m_blankTab == blank)
        return;
    // The flag lives in the panel, so it moves along with the panel to another group, where
    // tg_insertTabPanel reads it.
    panel->m_blankTab = blank;
    tg_updateTab(index);
}

QMimeData* TTabGroup::tg_tabMimeData(int) const
{
    return nullptr;
}

void TTabGroup::tg_setCurrentIndex(int index)
{
    d->tabBar->setCurrentIndex(index);
}

int TTabGroup::tg_currentIndex() const
{
    return d->tabBar->currentIndex();
}

QObject* TTabGroup::tg_tabBar() const
{
    return d->tabBar;
}

bool TTabGroup::tg_isTabEnabled(int index) const
{
    return d->tabBar->isTabEnabled(index);
}

int TTabGroup::tg_numTabs() const
{
    return d->tabBar->count();
}

QRect TTabGroup::GetPopupRect(const QPoint&) const
{
    return rect();
}

// Offers a floating menu button for a group whose single tab has no visible bar. Null is returned
// if the bar is visible, the tab count isn't 1, or the window manager reports the lone tab as
// shown.
QWidget* TTabGroup::CreatePopupWidget(const QRect&)
{
    auto* manager = TWindowManager::Instance();
    const bool loneTabShown = manager && (d->documentKind ? manager->IsTabOfSoloDocumentVisible()
                                                          : manager->IsTabOfIsolatedToolWindowsVisible());
    if (d->tabBar->isVisible() || tg_numTabs() != 1 || loneTabShown)
        return nullptr;
    auto* button = new TFadeInMenuButton(nullptr, 400);
    button->userData = 0;
    // The button has no parent, so it is placed in screen coordinates, with its lower edge on the
    // group's top edge: a height of 24 gives the point (20, -24) in the group.
    button->move(mapToGlobal(QPoint(20, -button->sizeHint().height())));
    connect(button, &TFadeInMenuButton::signalEntered, this, &TTabGroup::_PopupMenuForTab);
    return button;
}

void TTabGroup::setCurrentIndex(int index)
{
    d->tabBar->setCurrentIndex(index);
}

// Expects the content widget, not its wrapper. The switch goes through the bar, so bar and stack
// stay in step; a null or foreign widget is ignored.
void TTabGroup::setCurrentWidget(QWidget* widget)
{
    if (!widget)
        return;
    int index = -1;
    if (d->lazy) {
        if (auto* wrapper = qobject_cast<TTabPanelWrapper*>(widget->parentWidget()))
            index = TabIndexOfUuid(wrapper->m_uuid);
    } else {
        index = d->stack->indexOf(widget);
    }
    if (index >= 0)
        d->tabBar->setCurrentIndex(index);
}

// With Ctrl held, a double click floats the panel, otherwise it toggles the maximized state. Each
// happens only if the panel's features permit it.
void TTabGroup::_MaximizeCurrentTab()
{
    auto* panel = tg_currentTabPanel();
    auto* manager = TWindowManager::Instance();
    if (!panel || !manager)
        return;
    const int features = panel->Features();
    if (QApplication::keyboardModifiers() & Qt::ControlModifier) {
        if (features & kDockFloatable)
            manager->FloatPanel(manager->MainWindow(), panel, QPoint(0, 0), true);
    } else if (features & kDockMaximizable) {
        manager->ToggleMaximizeTabGroup(this);
    }
}

// A menu with an invalid rectangle opens at the cursor. A negative tab means the menu belongs to
// no tab, so no popup handler is passed.
void TTabGroup::_PopupMenuForTab(int tab, const QRect& refRect)
{
    auto* handler = d->tabBar->MenuHandler();
    if (!handler)
        return;
    const QPoint position = refRect.isValid() ? refRect.bottomLeft() : QCursor::pos();
    handler->ExecMenu(d->tabBar, d->tabBar, tab, position, tab >= 0 ? &m_popupHandler : nullptr);
}

void TTabGroup::tabInserted(int)
{
    UpdateTabBarState();
}

void TTabGroup::tabRemoved(int)
{
    UpdateTabBarState();
}

QWidget* TTabGroup::CreateTabContent(int)
{
    return nullptr;
}

// Handles only the bare area of the group, where no child lies under the cursor. The bar gets a
// copy with the position in its own coordinates, which may lie outside it, and so shows its menu
// for that area.
void TTabGroup::contextMenuEvent(QContextMenuEvent* event)
{
    if (childAt(event->pos()))
        return;
    const QPoint inBar = d->tabBar->mapFrom(this, event->pos());
    QContextMenuEvent forwarded(QContextMenuEvent::Mouse, inBar, event->globalPos(), event->modifiers());
    QApplication::sendEvent(d->tabBar, &forwarded);
}

// Returning true tells Qt that the focus change is dealt with, so Tab doesn't leave the group
// through this path. The focus moves only while a freshly created page is being loaded or shown.
bool TTabGroup::focusNextPrevChild(bool)
{
    if (d->pendingWidget)
        d->pendingWidget->setFocus(Qt::OtherFocusReason);
    return true;
}

// The group keeps ownership of the result, and ForgetTab deletes it, so it shouldn't be held
// beyond the life of the tab. Null means that the tab has no extras.
TTabExtras* TTabGroup::TabExtrasAt(int index) const
{
    if (d->extras.isEmpty())
        return nullptr;
    return d->extras.value(TabUuid(index));
}

QTabWidget::TabPosition TTabGroup::tabPosition() const
{
    return d->position;
}

void TTabGroup::setTabPosition(QTabWidget::TabPosition position)
{
    if (position == d->position)
        return;
    d->position = position;
    UpdateTabBarPosition();
}

QTabWidget::TabShape TTabGroup::tabShape() const
{
    return d->shape;
}

void TTabGroup::setTabShape(QTabWidget::TabShape shape)
{
    if (shape == d->shape)
        return;
    d->shape = shape;
    UpdateTabBarPosition();
}

QSize TTabGroup::iconSize() const
{
    return d->tabBar->iconSize();
}

void TTabGroup::setIconSize(const QSize& size)
{
    d->tabBar->setIconSize(size);
}

Qt::TextElideMode TTabGroup::elideMode() const
{
    return d->tabBar->elideMode();
}

void TTabGroup::setElideMode(Qt::TextElideMode mode)
{
    d->tabBar->setElideMode(mode);
}

bool TTabGroup::usesScrollButtons() const
{
    return d->tabBar->usesScrollButtons();
}

void TTabGroup::setUsesScrollButtons(bool on)
{
    d->tabBar->setUsesScrollButtons(on);
}

bool TTabGroup::documentMode() const
{
    return d->tabBar->documentMode();
}

void TTabGroup::setDocumentMode(bool on)
{
    d->tabBar->setDocumentMode(on);
    d->tabBar->setExpanding(!on);
    SetUpLayout(false);
}

bool TTabGroup::tabsClosable() const
{
    return d->tabBar->tabsClosable();
}

void TTabGroup::setTabsClosable(bool on)
{
    // The check also protects the connection: connecting a second time would emit
    // tabCloseRequested twice for one click.
    if (on == d->tabBar->tabsClosable())
        return;
    d->tabBar->setTabsClosable(on);
    if (on)
        connect(d->tabBar, &QTabBar::tabCloseRequested, this, &TTabGroup::tabCloseRequested);
    else
        disconnect(d->tabBar, &QTabBar::tabCloseRequested, this, &TTabGroup::tabCloseRequested);
    SetUpLayout(false);
}

bool TTabGroup::isMovable() const
{
    return d->tabBar->isMovable();
}

void TTabGroup::setMovable(bool on)
{
    d->tabBar->setMovable(on);
}
