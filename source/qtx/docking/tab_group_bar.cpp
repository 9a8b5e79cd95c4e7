/*
 * Turns mouse, wheel, hover and drag events on a row of tabs into tab changes, close requests,
 * menus and docking drags. Signals and menu calls carry tab indexes, and the owning group maps an
 * index to its panel or busy state. Tool-window kinds can show a dock-menu button on a lone tab
 * and refuse drops from outside, while file kinds show close buttons and switch tabs when a drag
 * rests over them. Two stages work across events: the wheel collects its turning until it is
 * enough for one step, and a drag arms a timer whose expiry changes the tab.
 */
#include "qtx/docking/tab_group_bar.h"

#include "qtx/controls/progress/spin_progress.h"
#include "qtx/docking/dock_space.h"
#include "qtx/docking/tab_group.h"
#include "qtx/docking/tab_group_private.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/icons/themed_icons.h"
#include "qtx/tool/transfer/drag_observer.h"
#include "qtx/windows/docker.h"
#include "qtx/windows/window_manager.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QMimeData>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QUuid>
#include <QWheelEvent>

#include <cmath>

namespace {

// How long, in milliseconds, a drag must rest on a tab before that tab becomes current.
constexpr int kAutoTabChangeMs = 400;
constexpr int kWheelStepMs = 250;
// Wheel turning is divided by this and rounded, so half of it is enough for a step: one notch of
// 120 gives 0.5, which rounds to 1.
constexpr double kWheelStepSize = 240;
// Shared by all bars: it swallows wheel events that arrive while a tab change started by the wheel
// is still running.
bool s_handlingWheel = false;

} // namespace

TDockTabMenuButton::TDockTabMenuButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    UpdateIcon();
}

void TDockTabMenuButton::UpdateIcon()
{
    setIcon(MakeThemeAwareIcon(GetNamedIcon("dock_menu 16"), this));
}

void TDockTabMenuButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    option.initFrom(this);
    option.icon = icon();
    // The icon is drawn at the button's full fixed size of 16 x 16, not at the iconSize() of the
    // base class.
    option.iconSize = sizeHint();
    option.state |= QStyle::State_AutoRaise;
    if (isEnabled() && underMouse() && !isChecked() && !isDown())
        option.state |= QStyle::State_Raised;
    if (isChecked())
        option.state |= QStyle::State_On;
    if (isDown())
        option.state |= QStyle::State_Sunken;
    option.subControls = QStyle::SC_ToolButton;
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

void TDockTabMenuButton::enterEvent(QEvent*)
{
    if (isEnabled())
        update();
}

void TDockTabMenuButton::leaveEvent(QEvent*)
{
    if (isEnabled())
        update();
}

void TDockTabMenuButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange)
        UpdateIcon();
    QAbstractButton::changeEvent(event);
}

TTabGroupBar::TTabGroupBar(QWidget* parent, TContextMenuHandler* menuHandler, int kind)
    : QTabBar(parent), m_menuHandler(menuHandler), m_group(qobject_cast<TTabGroup*>(parent))
{
    // The parameter hides the inherited member of the same name, hence the explicit this.
    this->kind = ETabBarKind(kind);
    connect(this, &QTabBar::currentChanged, this, &TTabGroupBar::UpdateSpinnerColours);
    (new TDragObserver(this, SLOT(_DragStart(QWidget*, const QPoint&))))->setParent(this);
    setProperty("k_prop_skipAutoTabChange", true);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setMouseTracking(true);
    setAcceptDrops(true);
    setMovable(true);
    setUsesScrollButtons(true);
    setAttribute(Qt::WA_Hover);
    if (kind == kFileTabs || kind == kFileGroupTabs) {
        setDocumentMode(true);
        setTabsClosable(true);
    } else {
        // The group's layout code tests only that this property exists, so setting it to false
        // would not turn the wide lone tab off.
        setProperty("_cm_SingleTabIsWide", true);
        setIconSize(QSize(12, 12));
    }
}

TTabGroupBar::~TTabGroupBar() = default;

bool TTabGroupBar::SelectTabByText(const QString& text)
{
    // The current tab wins on a partial match: with "Output 2" current, asking for "output" keeps
    // it, even if another tab is called exactly that.
    if (currentIndex() >= 0 && tabText(currentIndex()).contains(text, Qt::CaseInsensitive))
        return true;
    for (int i = 0; i < count(); ++i) {
        if (tabText(i) == text) {
            setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

QVector<QUuid> TTabGroupBar::TabUuids() const
{
    QVector<QUuid> uuids;
    // The list keeps bar order, and a tab whose data holds no uuid gives a null one, so positions
    // equal tab indexes.
    for (int i = 0; i < count(); ++i)
        uuids.append(tabData(i).value<QUuid>());
    return uuids;
}

void TTabGroupBar::SetWideTabMenuButton(int tab, bool on)
{
    QWidget* existing = tabButton(tab, RightSide);
    if (on) {
        if (existing)
            return;
        auto* button = new TDockTabMenuButton(this);
        // QTabBar reserves room by the widget's actual size, so the button needs its size before
        // it is attached.
        button->resize(button->sizeHint());
        setTabButton(tab, RightSide, button);
        // Connected to the press, so the menu opens before the mouse button is let go.
        connect(button, &QAbstractButton::pressed, this, &TTabGroupBar::_WideTabDockMenu);
    } else if (existing) {
        // QTabBar merely hides a button it gives up, so it must also be deleted.
        setTabButton(tab, RightSide, nullptr);
        delete existing;
    }
}

QSize TTabGroupBar::minimumSizeHint() const
{
    const QSize s = sizeHint();
    // A lone tab may not shrink below its full hint; several tabs may, since the bar can scroll.
    // With a hint of 300 x 24 and a base minimum of 40 x 24, a horizontal bar asks for 300 x 24
    // with one tab and 60 x 24 with more.
    const QSize m = count() == 1 ? s : QTabBar::minimumSizeHint();
    if (shape() == RoundedNorth || shape() == RoundedSouth)
        return {std::max(m.width(), 60), std::max(m.height(), s.height())};
    return {std::max(m.width(), s.width()), std::max(m.height(), 60)};
}

void TTabGroupBar::ExecMenuAt(int tab, const QPoint& globalPos)
{
    if (m_menuHandler)
        m_menuHandler->ExecMenu(this, this, tab, globalPos, nullptr);
}

void TTabGroupBar::_PopupMenuForTab(int tab, const QRect& refRect)
{
    // The rectangle is taken in global coordinates; an invalid one puts the menu at the cursor.
    ExecMenuAt(tab, refRect.isValid() ? refRect.bottomLeft() : QCursor::pos());
}

void TTabGroupBar::_WideTabDockMenu()
{
    // The menu can take the mouse release that would normally raise the button, so it is raised by
    // hand first.
    if (auto* button = qobject_cast<TDockTabMenuButton*>(sender()))
        button->setDown(false);
    // Tab 0 is enough, because the group gives this button to a tab only while it is the only one.
    QWidget* button = tabButton(0, RightSide);
    const QPoint point = button && button->rect().isValid()
                             ? button->mapToGlobal(button->rect().bottomLeft() + QPoint(0, 2))
                             : QCursor::pos();
    ExecMenuAt(0, point);
}

void TTabGroupBar::_DragStart(QWidget*, const QPoint& position)
{
    const int tab = tabAt(position);
    TAbstractTabPanel* panel = m_group ? m_group->tg_tabPanel(tab) : nullptr;
    TWindowManager* manager = TWindowManager::Instance();
    // Nothing starts if the left button is already up by the time the drag is reported.
    if (!panel || !manager || !(QApplication::mouseButtons() & Qt::LeftButton))
        return;
    if (panel->ContentKind() != 2) {
        // TODO(qtx): drag document tabs as file drags.
        return;
    }
    TFakePanelData data;
    data.image = panel->Widget() ? panel->Widget()->grab() : QPixmap();
    data.startPosition = QCursor::pos();
    // The tab's corner relative to the cursor: a tab at (100, 50) grabbed at (130, 60) gives (-30,
    // -10).
    data.offset = mapToGlobal(tabRect(tab).topLeft()) - data.startPosition;
    data.cancelNearStart = true;
    TDockSpace* space = nullptr;
    // Climbs from the group to the nearest dock space around it; the result stays null when there
    // is none.
    for (QWidget* w = m_group; w && !space; w = w->parentWidget())
        space = qobject_cast<TDockSpace*>(w);
    manager->LetUserSetDockLocation(space, panel, 2, nullptr, 0, &data);
}

bool TTabGroupBar::event(QEvent* event)
{
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave ||
        event->type() == QEvent::HoverMove) {
        const int tab = event->type() == QEvent::HoverLeave ? -1 : tabAt(static_cast<QHoverEvent*>(event)->pos());
        // The frame's look depends on whether the first tab is hovered, so entering or leaving tab
        // 0 repaints the small patch of the group just under the bar's left end. update() only
        // schedules the paint, which therefore sees the new m_hoveredTab set below.
        if (tab != m_hoveredTab && (tab == 0 || m_hoveredTab == 0) && m_group)
            m_group->update(QRect(0, geometry().bottom() + 1, 3, 3));
        m_hoveredTab = tab;
    }
    return QTabBar::event(event);
}

void TTabGroupBar::mousePressEvent(QMouseEvent* event)
{
    // The base class never sees a control press, so it neither selects the tab nor begins to move
    // it; the release reports the click instead.
    if (event->modifiers() & Qt::ControlModifier) {
        event->accept();
        return;
    }
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        const int tab = tabAt(event->pos());
        // This only asks for closing; removing the tab is left to whoever receives the signal.
        if (tab >= 0)
            emit tabCloseRequested(tab);
        return;
    }
    QTabBar::mousePressEvent(event);
}

void TTabGroupBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QTabBar::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    const int tab = tabAt(event->pos());
    if (tab >= 0)
        emit tabBarClicked(tab);
}

void TTabGroupBar::mouseMoveEvent(QMouseEvent* event)
{
    const int tab = tabAt(event->pos());
    if (tab >= 0) {
        // The button's look depends on the mouse, so it is redrawn as the mouse moves over its
        // tab.
        if (QWidget* button = tabButton(tab, RightSide))
            button->update();
    }
    QTabBar::mouseMoveEvent(event);
}

void TTabGroupBar::wheelEvent(QWheelEvent* event)
{
    if (s_handlingWheel) {
        event->accept();
        return;
    }
    // An ignored event goes on to the parent widget, so plain scrolling still works over the bar.
    if (count() <= 1 || !(event->modifiers() & Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    s_handlingWheel = true;
    const QPoint angle = event->angleDelta();
    // The axis turned further counts; on a tie it is the vertical one.
    const double delta = std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A pause of more than two seconds or a change of direction drops the turning collected so
    // far.
    if (now - m_lastWheelMs > 2000 || (m_wheelDelta != 0 && (m_wheelDelta > 0) != (delta > 0)))
        m_wheelDelta = 0;
    m_lastWheelMs = now;
    m_wheelDelta += delta;
    int step = 0;
    // Two small turns of 60 give 0.25, which rounds to 0, and then 0.5, which steps. Turning
    // within 250 ms of the last step is kept for later, and however much has been collected, it
    // moves by a single tab.
    if (now - m_lastStepMs >= kWheelStepMs && std::lround(m_wheelDelta / kWheelStepSize) != 0) {
        step = m_wheelDelta > 0 ? 1 : -1;
        m_wheelDelta = 0;
        m_lastStepMs = now;
    }
    event->accept();
    if (step != 0) {
        // A forward notch goes to the next tab, skipping disabled ones.
        const int start = currentIndex();
        int index = start;
        do {
            // Adding count() keeps the remainder from going negative: from tab 0 of 5 backwards,
            // (0 - 1 + 5) % 5 is 4. Coming back to the starting tab ends the search.
            index = (index + step + count()) % count();
        } while (index != start && !(isTabEnabled(index) && isTabVisible(index)));
        setCurrentIndex(index);
    }
    s_handlingWheel = false;
}

void TTabGroupBar::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    const int tab = tabAt(event->pos());
    if (m_menuHandler)
        m_menuHandler->ExecMenu(this, this, tab, QCursor::pos(), nullptr);
}

void TTabGroupBar::ArmAutoTabChange(int tab, const QPoint& position)
{
    if (tab < 0) {
        m_autoTabChangeTimer.stop();
        return;
    }
    if (tab == currentIndex())
        return;
    if (m_autoTabChangeTimer.isActive()) {
        // Small jitter on the same tab lets the countdown run on: a move by (2, 1) has length 3
        // and is ignored, while (2, 2) has length 4 and starts it again.
        if (tab == m_autoTabChangeTab && (position - m_autoTabChangePos).manhattanLength() < 4)
            return;
        m_autoTabChangeTimer.stop();
    }
    m_autoTabChangeTab = tab;
    m_autoTabChangeTimer.start(kAutoTabChangeMs, Qt::CoarseTimer, this);
    m_autoTabChangePos = position;
}

void TTabGroupBar::timerEvent(QTimerEvent* event)
{
    // QTabBar runs timers of its own, which must still reach it.
    if (event->timerId() != m_autoTabChangeTimer.timerId()) {
        QTabBar::timerEvent(event);
        return;
    }
    // A QBasicTimer repeats until stopped.
    m_autoTabChangeTimer.stop();
    // The cursor may have left since the timer was armed, so the tab changes only if it is still
    // under it.
    if (tabAt(mapFromGlobal(QCursor::pos())) == m_autoTabChangeTab)
        setCurrentIndex(m_autoTabChangeTab);
}

void TTabGroupBar::dragEnterEvent(QDragEnterEvent* event)
{
    if (this->kind == kToolWindowTabs) {
        event->ignore();
        return;
    }
    m_autoTabChangePos = event->pos();
    // Entering already starts the countdown, so a drag that then stays still also switches tabs.
    ArmAutoTabChange(tabAt(event->pos()), event->pos());
    event->accept();
}

void TTabGroupBar::dragMoveEvent(QDragMoveEvent* event)
{
    if (this->kind == kToolWindowTabs) {
        event->ignore();
        return;
    }
    ArmAutoTabChange(tabAt(event->pos()), event->pos());
    event->accept();
}

void TTabGroupBar::dragLeaveEvent(QDragLeaveEvent* event)
{
    if (this->kind == kToolWindowTabs) {
        event->ignore();
        return;
    }
    m_autoTabChangeTimer.stop();
    event->accept();
}

void TTabGroupBar::dropEvent(QDropEvent* event)
{
    if (this->kind == kToolWindowTabs) {
        event->ignore();
        return;
    }
    // TODO(qtx): open the dropped files through TAppMainWindow::OpenDroppedFiles, at the tab under the point.
    event->ignore();
}

// The spinner takes the place of the right button if there is one, else of the left button, else
// of the icon. What it replaced is kept in the tab's extras, which the group hands out; without
// extras nothing happens.
void TTabGroupBar::SetTabBusy(int tab, bool busy)
{
    TTabExtras* extras = m_group ? m_group->TabExtrasAt(tab) : nullptr;
    if (!extras)
        return;
    const auto side = ButtonPosition(extras->buttonSide);
    if (!busy) {
        QWidget* button = tabButton(tab, side);
        // The old button returns only if the spinner, or nothing, is still in its place; a widget
        // put there meanwhile stays.
        if (button == extras->spinner || (!extras->spinner && !button)) {
            setTabButton(tab, side, extras->savedButton);
            if (!extras->savedIcon.isNull())
                setTabIcon(tab, extras->savedIcon);
        }
        extras->savedButton = nullptr;
        extras->savedIcon = QIcon();
        delete extras->spinner.data();
        return;
    }
    const ButtonPosition newSide = tabButton(tab, RightSide) ? RightSide : LeftSide;
    QWidget* button = tabButton(tab, newSide);
    // A tab that is already busy keeps its spinner and saved state; the spinner is only moved if
    // something else now holds the place.
    if (extras->spinner) {
        if (extras->spinner == button)
            return;
    } else {
        extras->savedButton = button;
        if (!tabButton(tab, LeftSide) && !tabButton(tab, RightSide)) {
            extras->savedIcon = tabIcon(tab);
            setTabIcon(tab, QIcon());
        }
        auto* spinner = new TSpinProgress(nullptr, tab == currentIndex());
        ++m_busyCount;
        // Counting down on destruction covers every way a spinner can end, not just the deletion
        // above.
        connect(spinner, &QObject::destroyed, this, [this] { --m_busyCount; });
        // The spinner is as wide as the button it replaces, or 12 without one.
        spinner->m_size = button ? button->width() : 12;
        spinner->updateGeometry();
        extras->spinner = spinner;
    }
    auto* spinner = static_cast<TSpinProgress*>(extras->spinner.data());
    spinner->_StartSpinning();
    extras->buttonSide = int(newSide);
    // The spinner was made without a parent; the bar adopts it here and hides the button it
    // replaces.
    setTabButton(tab, newSide, spinner);
}

void TTabGroupBar::UpdateSpinnerColours()
{
    // This runs at each change of the current tab, and the count saves the walk when no tab is
    // busy.
    if (m_busyCount == 0 || !m_group)
        return;
    for (int i = 0; i < count(); ++i) {
        if (TTabExtras* extras = m_group->TabExtrasAt(i); extras && extras->spinner)
            extras->spinner->update();
    }
}
