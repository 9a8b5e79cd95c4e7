/*
 * Runs the ribbon's tab row: its tab widgets, the action buttons at its right end and the current
 * index. A left press on a tab reaches the bar's _ActivateTab through signalPressedTab;
 * SetCurrentIndex then stores the index, announces it with signalCurrentChanged and marks the
 * tabs. LayoutTabs sets all geometry by hand, from size hints that the tabs cache until
 * InvalidateSize. The folded state and the backstage are asked of the parent ribbon each time, so
 * nothing here has to be kept in step with them.
 */
#include "qtx/ribbon/ribbon_tab_bar.h"

#include "qtx/backstage/backstage_view.h"

#include "qtx/ribbon/ribbon.h"
#include "qtx/ribbon/ribbon_buttons.h"
#include "qtx/ribbon/ribbon_metrics.h"
#include "qtx/ribbon/ribbon_plain_look.h"
#include "qtx/style/modern/style_elements.h"
#include "qtx/style/theme/color_theme.h"

#include <QActionEvent>
#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace {

TRibbon* RibbonOf(const QWidget* bar)
{
    // Null for a bar whose parent is not a TRibbon, so callers test the result.
    return bar ? qobject_cast<TRibbon*>(bar->parentWidget()) : nullptr;
}

/// The backstage view of the ribbon's main window while it covers the documents; null otherwise.
TBackstageView* BackstageShownInMainWindow(const QWidget* bar)
{
    const TRibbon* ribbon = RibbonOf(bar);
    const TRibbonMainButton* button = ribbon ? ribbon->MainButton() : nullptr;
    auto* view = button ? qobject_cast<TBackstageView*>(button->backstageView.data()) : nullptr;
    return view && view->IsShownDocked() ? view : nullptr;
}

} // namespace

TContextHeader::~TContextHeader()
{
    // The tab may already point to a newer header, which must keep its link. The first tab has to
    // be alive when its header is destroyed.
    if (firstTab && firstTab->contextHeader == this)
        firstTab->contextHeader = nullptr;
}

TRibbonTab::TRibbonTab(TRibbonTabBar* bar, const QIcon& icon, int kind)
    : QWidget(bar), m_icon(icon), m_bar(bar), m_kind(kind)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred, QSizePolicy::Label);
    setSizePolicy(policy);
    // Makes Qt repaint the tab when the mouse enters or leaves it.
    setAttribute(Qt::WA_Hover);
}

void TRibbonTab::InvalidateSize()
{
    m_cacheValid = false;
    if (m_hasText) {
        QSizePolicy policy = sizePolicy();
        policy.setHeightForWidth(false);
        setSizePolicy(policy);
    }
    updateGeometry();
    update();
}

void TRibbonTab::SetMargin(int margin)
{
    m_margin = margin;
    InvalidateSize();
}

void TRibbonTab::SetText(const QString& text)
{
    const QString upper = text.toUpper();
    // Compared after upper-casing, so a change of case alone costs no layout. m_hasText lets a
    // first empty text through, although it equals the initial m_text.
    if (upper == m_text && m_hasText)
        return;
    m_text = upper;
    m_hasText = true;
    InvalidateSize();
    // Posted, not called: the bar lays out from its event() once control is back in the event
    // loop.
    QApplication::postEvent(m_bar, new QEvent(QEvent::LayoutRequest));
}

void TRibbonTab::SetSelected(bool selected)
{
    m_selected = selected;
    InvalidateSize();
}

// Example without an icon: margin 3, text 40 by 15 and an X 8 wide give a padding of 6, a width of
// 40 + 6 + 2 + 16 = 64 and a height of 15 + 6 = 21. A 16 pixel icon raises the padding to 16 + 12
// = 28.
QSize TRibbonTab::ComputeSize(int available) const
{
    if (minimumWidth() > 0)
        available = std::max(available, minimumWidth());
    const int smallIcon = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    const int padding = !m_icon.isNull() && smallIcon ? smallIcon + 4 * m_margin : 2 * m_margin;
    const int vertical = 2 * m_margin;
    // The longer string is chosen by character count, not by pixel width, so that the tab also
    // leaves room for its context title.
    const QString measured = contextTitle.size() > m_text.size() ? contextTitle : m_text;
    const QFontMetrics metrics = fontMetrics();
    QSize text;
    if (!measured.isEmpty())
        text = metrics.boundingRect(QRect(0, 0, (available < 0 ? 2000 : available) - padding - 3, 2000), 0, measured)
                   .size();
    else
        text = QSize(metrics.averageCharWidth(), metrics.lineSpacing());
    const QSize size(text.width() + padding + 2 + 2 * metrics.horizontalAdvance('X'), text.height() + vertical);
    return size.expandedTo(minimumSize());
}

// Polishes first, because the style may still change the font that is measured. The hint takes its
// height from the bar metric, not from the text.
void TRibbonTab::FillCaches() const
{
    ensurePolished();
    m_cacheValid = true;
    const QSize full = ComputeSize(-1);
    m_minimumSizeHint =
        m_hasText ? QSize(ComputeSize(0).width(), std::min(full.height(), ComputeSize(16777215).height())) : full;
    m_sizeHint = QSize(full.width(), RibbonTabBarMetric(this) - 1);
    m_cachedPolicy = sizePolicy();
}

QSize TRibbonTab::sizeHint() const
{
    if (!m_cacheValid)
        FillCaches();
    return m_sizeHint;
}

QSize TRibbonTab::minimumSizeHint() const
{
    // The minimum also depends on the size policy, which can change without InvalidateSize; hence
    // the comparison with the policy stored by FillCaches.
    if (!m_cacheValid || m_cachedPolicy != sizePolicy())
        FillCaches();
    return m_minimumSizeHint;
}

void TRibbonTab::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionHeader option;
    option.initFrom(this);
    option.icon = m_icon;
    option.textAlignment = Qt::AlignCenter;
    option.text = fontMetrics().elidedText(m_text, Qt::ElideRight, width() - 4);
    const TRibbon* ribbon = RibbonOf(m_bar);
    // While the ribbon is folded or the backstage covers the documents, the highlight follows the
    // open popup instead of the selection, and the tab is drawn sunken.
    const bool popupLook = (ribbon && ribbon->IsFolded()) || BackstageShownInMainWindow(m_bar);
    if (popupLook ? popupOpen : m_selected)
        option.state |= QStyle::State_Selected | (popupLook ? QStyle::State_Sunken : QStyle::State_None);
    if (HasRibbonStyle(this)) {
        style()->drawPrimitive(PE_RibbonTab, &option, &painter, this);
        if (m_kind != 1)
            style()->drawControl(CE_RibbonTabLabel, &option, &painter, this);
    } else {
        PaintPlainTab(painter, option, m_kind != 1);
    }
}

void TRibbonTab::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (TBackstageView* backstage = BackstageShownInMainWindow(m_bar))
            backstage->Close();
        const TRibbon* ribbon = RibbonOf(m_bar);
        // A press on the selected tab of an unfolded ribbon does nothing more; in a folded one it
        // is still reported unless the popup is open already.
        if (!m_selected || (ribbon && ribbon->IsFolded() && !popupOpen)) {
            emit signalPressedTab(this);
            update();
        }
    }
    // Ignored events travel on to the parent widget.
    event->ignore();
}

void TRibbonTab::mouseReleaseEvent(QMouseEvent* event)
{
    event->ignore();
    if (event->button() == Qt::LeftButton)
        update();
}

// QWidget would treat a double click as another press. Here tab and bar both ignore it, so it
// reaches the bar's parent.
void TRibbonTab::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->ignore();
}

TRibbonTabBar::TRibbonTabBar(QWidget* ribbon) : QWidget(ribbon) {}

bool TRibbonTabBar::IsRibbonFolded() const
{
    const TRibbon* ribbon = RibbonOf(this);
    return ribbon && ribbon->IsFolded();
}

int TRibbonTabBar::InsertTab(int index, const QIcon& icon, const QString& text, int kind)
{
    auto* tab = new TRibbonTab(this, icon, kind);
    tab->SetText(text);
    tab->SetMargin(3);
    connect(tab, &TRibbonTab::signalPressedTab, this, &TRibbonTabBar::_ActivateTab);
    // An index outside the row appends: with three tabs, both -1 and 3 give position 3.
    int position = m_tabs.size();
    if (index >= 0 && index < m_tabs.size())
        position = index;
    m_tabs.insert(position, tab);
    // The first tab becomes current and is announced. Later insertions at or before the current
    // tab only shift the index, without a signal: current 2 becomes 3 after an insertion at 1.
    if (m_tabs.size() == 1)
        SetCurrentIndex(0, false);
    else if (m_currentIndex >= position)
        ++m_currentIndex;
    if (!IsRibbonFolded())
        for (int i = 0; i < m_tabs.size(); ++i)
            m_tabs[i]->SetSelected(i == m_currentIndex);
    // Qt leaves a child hidden when it is added to a parent that is already visible.
    if (isVisible())
        tab->show();
    LayoutTabs();
    return position;
}

void TRibbonTabBar::SetCurrentIndex(int index, bool force)
{
    if (index < 0 || index >= m_tabs.size())
        return;
    // In a folded ribbon the current index passes too, so that pressing its tab again emits the
    // signal.
    if (index == m_currentIndex && !force && !IsRibbonFolded())
        return;
    // Stored before the signal, so directly connected slots read the new CurrentIndex, while the
    // tabs still carry their old selection marks.
    m_currentIndex = index;
    emit signalCurrentChanged(index);
    for (int i = 0; i < m_tabs.size(); ++i)
        m_tabs[i]->SetSelected(i == index);
    update();
}

void TRibbonTabBar::_ActivateTab(QWidget* tab)
{
    const int index = m_tabs.indexOf(static_cast<TRibbonTab*>(tab));
    const TRibbon* ribbon = RibbonOf(this);
    // Tab and section share one index, so a tab without a section at its position cannot be
    // activated.
    if (index >= 0 && ribbon && index < ribbon->Sections().size())
        SetCurrentIndex(index, false);
}

// Skips hidden tabs and stops at the ends without wrapping. With five tabs and current 2, next
// tries 3 and 4, previous 1 and 0. Without a valid current tab, the search starts at the first or
// the last one.
void TRibbonTabBar::_SwitchToPrevNextTab(bool next)
{
    const int current = m_currentIndex >= 0 && m_currentIndex < m_tabs.size() ? m_currentIndex : -1;
    if (next) {
        for (int i = current + 1; i < m_tabs.size(); ++i)
            if (m_tabs[i]->isVisibleTo(this))
                return SetCurrentIndex(i, false);
    } else {
        for (int i = (current < 0 ? m_tabs.size() : current) - 1; i >= 0; --i)
            if (m_tabs[i]->isVisibleTo(this))
                return SetCurrentIndex(i, false);
    }
}

QAction* TRibbonTabBar::AddActionButton(QAction* action, int toolButtonStyle)
{
    addAction(action);
    auto* button = new TRibbonToolButton(this);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    // Text under the icon would need more height than the row has, so it goes beside it.
    button->setToolButtonStyle(Qt::ToolButtonStyle(
        toolButtonStyle == Qt::ToolButtonTextUnderIcon ? Qt::ToolButtonTextBesideIcon : toolButtonStyle));
    if (const QList<QSize> sizes = action->icon().availableSizes(); !sizes.isEmpty())
        button->setIconSize(sizes.first());
    // A tool button shows the icon text of its default action. The action is shared, so its other
    // users see this change too.
    action->setIconText(action->text());
    button->setDefaultAction(action);
    m_actionButtons.append(button);
    button->show();
    LayoutTabs();
    return action;
}

void TRibbonTabBar::actionEvent(QActionEvent* event)
{
    QAction* action = event->action();
    if (event->type() == QEvent::ActionChanged) {
        for (QWidget* widget : m_actionButtons)
            if (auto* button = qobject_cast<QToolButton*>(widget); button && button->defaultAction() == action) {
                button->setVisible(action->isVisible());
                button->setEnabled(action->isEnabled());
            }
    } else if (event->type() == QEvent::ActionRemoved) {
        // Runs backwards because takeAt shifts the later entries. The button must leave the list
        // as it is deleted, or LayoutTabs would use a dangling pointer.
        for (int i = m_actionButtons.size() - 1; i >= 0; --i)
            if (auto* button = qobject_cast<QToolButton*>(m_actionButtons[i]);
                button && button->defaultAction() == action)
                delete m_actionButtons.takeAt(i);
    }
    LayoutTabs();
    QWidget::actionEvent(event);
}

void TRibbonTabBar::RefreshTabs()
{
    for (TRibbonTab* tab : m_tabs)
        tab->InvalidateSize();
}

QSize TRibbonTabBar::sizeHint() const
{
    const int metric = RibbonTabBarMetric(this);
    // A metric of 30 gives the bar 28, while each tab hints at 29; a metric below 3 gives 0.
    return {0, metric < 3 ? 0 : metric - 2};
}

// Places the buttons first, as they limit the room for the tabs. The bar has no resize handler, so
// whoever resizes it must call this or send a LayoutRequest.
void TRibbonTabBar::LayoutTabs()
{
    if (geometry().isEmpty())
        return;
    const auto* menuBar = qobject_cast<const QMenuBar*>(parentWidget());
    const QWidget* corner = menuBar ? menuBar->cornerWidget(Qt::TopRightCorner) : nullptr;
    if (corner && !corner->isVisible())
        corner = nullptr;
    const int height = sizeHint().height() - m_spacing;
    int right = width() - 1;
    if (corner)
        right -= corner->width() + 1;
    QWidget* leftmost = nullptr;
    // Goes leftwards, the first button being the rightmost. In a bar 400 wide without a corner
    // widget, buttons of 60 and 40 start at 340 and 300, which leaves the tabs a limit of 300.
    for (QWidget* button : m_actionButtons) {
        if (!button->isVisibleTo(this))
            continue;
        const int f = button->sizeHint().width();
        button->setGeometry(right - f + 1, 0, f, height);
        right -= f;
        leftmost = button;
    }
    int limit = width();
    if (leftmost)
        limit = leftmost->x();
    else if (corner)
        limit = corner->x();

    QVector<QRect> rects(m_tabs.size());
    int x = m_spacing;
    int visible = 0;
    int sum = 0;
    for (int i = 0; i < m_tabs.size(); ++i) {
        TRibbonTab* tab = m_tabs[i];
        if (!tab->isVisibleTo(this)) {
            rects[i] = QRect();
            continue;
        }
        // A changed font alone does not clear the cache, so each layout measures afresh.
        tab->InvalidateSize();
        const QSize size = tab->sizeHint();
        rects[i] = QRect(x, 0, size.width(), size.height());
        x += size.width();
        ++visible;
        sum += size.width();
    }
    // Every visible tab gives up the same width: 120, 160 and 220 add up to 500, so a limit of 440
    // takes 60 / 3 = 20 from each and leaves 100, 140 and 200.
    const int reduction = visible == 0 || sum <= limit ? 0 : (sum - limit) / visible;
    x = m_spacing;
    for (int i = 0; i < m_tabs.size(); ++i) {
        TRibbonTab* tab = m_tabs[i];
        if (tab->isHidden())
            continue;
        if (reduction == 0) {
            tab->setGeometry(rects[i]);
            continue;
        }
        const int width = rects[i].width() - reduction;
        tab->setGeometry(x, rects[i].top(), width, rects[i].height());
        x += width;
    }
}

bool TRibbonTabBar::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest)
        LayoutTabs();
    return QWidget::event(event);
}

void TRibbonTabBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The lowest pixel row stays unpainted by the bar.
    painter.fillRect(QRect(0, 0, width(), height() - 1), GetColorTheme().ribbon.tabBarBackground);
}

void TRibbonTabBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->ignore();
}
