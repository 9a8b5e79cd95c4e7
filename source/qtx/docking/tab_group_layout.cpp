/*
 * Computes and applies the geometry of a tab group: the bar, two corner widgets, the page stack
 * and the frame around it. InitFrameStyleOption describes the present state to the style, and the
 * layout, size hints and painting all start from that description. SetUpLayout is the centre:
 * showing, resizing, style changes and layout requests lead to it, and it stores the panel
 * rectangle that painting uses later. While the group is hidden it places nothing, and the show
 * event does the work.
 */
#include "qtx/docking/tab_group.h"
#include "qtx/docking/tab_group_private.h"
#include "qtx/windows/window_manager.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QStylePainter>

namespace {

QSize BasicSize(bool horizontal, QSize lc, QSize rc, QSize s, QSize t)
{
    // The bar and corners share one strip. With a 300 x 200 stack, a 180 x 24 bar and one 20 x 20
    // corner, a horizontal strip gives max(300, 200) x (200 + 24), so 300 x 224.
    if (horizontal)
        return {std::max(s.width(), t.width() + rc.width() + lc.width()),
                s.height() + std::max({rc.height(), lc.height(), t.height()})};
    return {s.width() + std::max({rc.width(), lc.width(), t.width()}),
            std::max(s.height(), t.height() + rc.height() + lc.height())};
}

/// A bar with scroll buttons asks for at most 200 x 200, any other for at most the screen.
QSize BoundedBarSizeHint(const QTabBar& bar)
{
    QSize limit(200, 200);
    if (!bar.usesScrollButtons()) {
        const QScreen* screen = bar.screen();
        limit = screen ? screen->size() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    return bar.sizeHint().boundedTo(limit);
}

bool IsHorizontal(QTabWidget::TabPosition position)
{
    return position == QTabWidget::North || position == QTabWidget::South;
}

QTabBar::Shape ShapeFor(QTabWidget::TabPosition position, QTabWidget::TabShape shape)
{
    // QTabBar lists its shapes in the order of the tab positions, rounded ones first and
    // triangular ones four later: East is 3, and triangular East is 3 + 4 = 7.
    return QTabBar::Shape(int(position) + (shape == QTabWidget::Triangular ? 4 : 0));
}

} // namespace

bool TTabGroup::IsSingleWide() const
{
    // The property counts by being set, whatever its value.
    return d->tabBar->property("_cm_SingleTabIsWide").isValid() && d->tabBar->count() == 1;
}

bool TTabGroup::FirstTabActive() const
{
    return d->tabBar->currentIndex() == 0 || d->tabBar->HoveredTab() == 0;
}

void TTabGroup::SetCornerWidget(QWidget* widget, Qt::Corner corner)
{
    // There are only two slots: top and bottom corners on the same side share one.
    QWidget*& slot = corner == Qt::TopLeftCorner || corner == Qt::BottomLeftCorner ? d->leftCorner : d->rightCorner;
    if (widget && widget->parentWidget() != this)
        widget->setParent(this);
    // A replaced widget is hidden but not deleted, and it remains a child of the group.
    if (slot && slot != widget)
        slot->hide();
    slot = widget;
    SetUpLayout(false);
}

QWidget* TTabGroup::CornerWidget(Qt::Corner corner) const
{
    return corner == Qt::TopLeftCorner || corner == Qt::BottomLeftCorner ? d->leftCorner : d->rightCorner;
}

void TTabGroup::InitFrameStyleOption(TTabGroupFrameOption* option) const
{
    if (!option)
        return;
    option->initFrom(this);
    option->barKind = d->tabBar->Kind();
    option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // This replaces the whole state from initFrom instead of adding a flag to it.
    if (property("_cm_ActiveGroup").isValid())
        option->state = QStyle::State_Active;
    const int exth = style()->pixelMetric(QStyle::PM_TabBarBaseHeight, nullptr, this);
    QSize t(0, d->stack->frameWidth());
    // isVisibleTo ignores whether the group itself is shown, so hints computed before the first
    // show already count the bar.
    if (d->tabBar->isVisibleTo(const_cast<TTabGroup*>(this))) {
        t = d->tabBar->sizeHint();
        // In document mode, or with a lone wide tab, the bar takes the full side: in a group 400
        // wide, a 150 x 24 bar at the top is described as 400 x 24.
        if (d->tabBar->documentMode() || IsSingleWide()) {
            if (d->position == QTabWidget::West || d->position == QTabWidget::East)
                t.setHeight(height());
            else
                t.setWidth(width());
        }
    }
    auto cornerSize = [&](QWidget* corner) {
        if (!corner || IsSingleWide())
            return QSize(0, 0);
        const QSize hint = corner->sizeHint();
        // A corner may not be higher than the bar less its base: with a bar of 24 and a base of 2,
        // a hint of 30 is cut to 22. The inner max keeps the upper bound of clamp from falling
        // below the lower one.
        return QSize(hint.width(), std::clamp(hint.height(), 0, std::max(0, t.height() - exth)));
    };
    option->rightCornerWidgetSize = cornerSize(d->rightCorner);
    option->leftCornerWidgetSize = cornerSize(d->leftCorner);
    option->shape = ShapeFor(d->position, d->shape);
    option->tabBarSize = t;
    option->tabBarRect = d->tabBar->geometry();
    const QRect selected = d->tabBar->tabRect(d->tabBar->currentIndex());
    // tabRect is in the bar's coordinates, and the option needs the group's.
    option->selectedTabRect = selected.translated(d->tabBar->geometry().topLeft());
    option->firstTabActive = FirstTabActive();
}

void TTabGroup::SetUpLayout(bool onlyCheck)
{
    if (onlyCheck && !d->dirty)
        return;
    TTabGroupFrameOption option;
    InitFrameStyleOption(&option);
    // The rectangles are worked out only for a visible group; the mark lets a later check-only
    // call through.
    if (!isVisible()) {
        d->dirty = true;
        return;
    }
    const QRect panelRect = style()->subElementRect(QStyle::SE_TabWidgetTabPane, &option, this);
    bool changed = panelRect != d->panelRect;
    d->panelRect = panelRect;
    const QRect contents = style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
    if (d->stack->geometry() != contents) {
        d->stack->setGeometry(contents);
        changed = true;
    }
    const QRect leftRect = style()->subElementRect(QStyle::SE_TabWidgetLeftCorner, &option, this);
    const QRect rightRect = style()->subElementRect(QStyle::SE_TabWidgetRightCorner, &option, this);
    if (d->leftCorner && d->leftCorner->geometry() != leftRect) {
        d->leftCorner->setGeometry(leftRect);
        changed = true;
    }
    if (d->rightCorner && d->rightCorner->geometry() != rightRect) {
        d->rightCorner->setGeometry(rightRect);
        changed = true;
    }
    QRect bar = style()->subElementRect(QStyle::SE_TabWidgetTabBar, &option, this);
    if (bar != d->tabBar->geometry()) {
        const bool horizontal = IsHorizontal(d->position);
        // The bar ends one pixel before a visible right corner, so a corner starting at 380 gives
        // a right edge of 379. The corner must have been placed by now, which is why it comes
        // first.
        if (horizontal && d->rightCorner && d->rightCorner->isVisibleTo(this))
            bar.setRight(d->rightCorner->geometry().left() - 1);
        else
            bar.setRight(contents.right());
        d->tabBar->setGeometry(bar);
    } else if (!changed && sizeHint() == d->cachedSizeHint) {
        // With no rectangle moved and the same size hint, it stops before updateGeometry(), so
        // that a layout request which alters nothing does not cause another.
        return;
    }
    if (!onlyCheck)
        update();
    updateGeometry();
    d->cachedSizeHint = sizeHint();
}

void TTabGroup::UpdateTabBarPosition()
{
    // The bar's own size hint depends on its shape, so the shape is set before the layout asks for
    // it.
    d->tabBar->setShape(ShapeFor(d->position, d->shape));
    SetUpLayout(false);
}

void TTabGroup::UpdateTabBarVisibility()
{
    auto* manager = TWindowManager::Instance();
    // Decides only for fewer than two tabs. Document groups and tool-window groups have separate
    // settings, and without a window manager the bar is shown.
    const bool loneTabShown = !manager || (d->documentKind ? manager->IsTabOfSoloDocumentVisible()
                                                           : manager->IsTabOfIsolatedToolWindowsVisible());
    d->tabBar->setVisible(d->tabBar->count() > 1 || loneTabShown);
}

void TTabGroup::UpdateTabBarState()
{
    const int count = d->tabBar->count();
    UpdateTabBarVisibility();
    // Bars without the wide lone tab need nothing beyond their visibility.
    if (!d->tabBar->property("_cm_SingleTabIsWide").isValid())
        return;
    // A lone tab has nowhere to move and is stretched along the bar instead.
    d->tabBar->setMovable(count > 1);
    d->tabBar->setExpanding(count < 2);
    if (d->rightCorner)
        d->rightCorner->setVisible(count > 1);
    if (d->leftCorner)
        d->leftCorner->setVisible(count > 1);
    // Passing over all tabs also takes the button off a tab that was alone until now.
    for (int i = 0; i < count; ++i)
        d->tabBar->SetWideTabMenuButton(i, count == 1);
    // Comes last, since the buttons, corners and visibility set above all change the sizes.
    SetUpLayout(false);
}

QSize TTabGroup::sizeHint() const
{
    TTabGroupFrameOption option;
    InitFrameStyleOption(&option);
    // The state is cleared so that the hint does not change when the group becomes active.
    option.state = QStyle::State_None;
    const bool wide = IsSingleWide();
    const QSize lc = d->leftCorner && !wide ? d->leftCorner->sizeHint() : QSize(0, 0);
    const QSize rc = d->rightCorner && !wide ? d->rightCorner->sizeHint() : QSize(0, 0);
    const QSize s = d->stack->sizeHint();
    const QSize t = BoundedBarSizeHint(*d->tabBar);
    const bool horizontal = IsHorizontal(d->position);
    const QSize size =
        style()->sizeFromContents(QStyle::CT_TabWidget, &option, BasicSize(horizontal, lc, rc, s, t), this);
    // Raises negative sizes, such as those of an invalid QSize, to zero.
    return size.expandedTo(QSize(0, 0));
}

QSize TTabGroup::minimumSizeHint() const
{
    // A lone wide tab leaves no room for the corners, so they do not count.
    const bool wide = IsSingleWide();
    const QSize lc = d->leftCorner && !wide ? d->leftCorner->minimumSizeHint() : QSize(0, 0);
    const QSize rc = d->rightCorner && !wide ? d->rightCorner->minimumSizeHint() : QSize(0, 0);
    const QSize s = TrialMinimumSize(*this, d->stack->minimumSizeHint());
    const QSize t = d->tabBar->minimumSizeHint();
    TTabGroupFrameOption option;
    InitFrameStyleOption(&option);
    option.palette = palette();
    option.state = QStyle::State_None;
    const bool horizontal = IsHorizontal(d->position);
    const QSize size =
        style()->sizeFromContents(QStyle::CT_TabWidget, &option, BasicSize(horizontal, lc, rc, s, t), this);
    return size.expandedTo(QSize(0, 0));
}

int TTabGroup::heightForWidth(int width) const
{
    TTabGroupFrameOption option;
    InitFrameStyleOption(&option);
    option.state = QStyle::State_None;
    // An empty content size makes the style return just the margins it adds.
    const QSize margins = style()->sizeFromContents(QStyle::CT_TabWidget, &option, QSize(0, 0), this);
    const QSize lc = d->leftCorner ? d->leftCorner->sizeHint() : QSize(0, 0);
    const QSize rc = d->rightCorner && !IsSingleWide() ? d->rightCorner->sizeHint() : QSize(0, 0);
    const QSize t = BoundedBarSizeHint(*d->tabBar);
    const bool horizontal = IsHorizontal(d->position);
    int stackWidth = std::max(width, 0) - margins.width();
    // Bars at the side take width from the stack, as much as the widest of bar and corners.
    if (!horizontal)
        stackWidth -= std::max({t.width(), lc.width(), rc.width()});
    const int stackHeight = d->stack->heightForWidth(stackWidth);
    // For a width of 400 with margins of 4 x 4 and a bar 24 high on top, the stack is asked for
    // its height at 396; an answer of 200 gives 200 + 24 + 4 = 228.
    int h = horizontal ? stackHeight + std::max({rc.height(), lc.height(), t.height()})
                       : std::max(stackHeight, t.height() + rc.height() + lc.height());
    if (margins.height() >= 0)
        h += margins.height();
    return std::max(h, 0);
}

bool TTabGroup::hasHeightForWidth() const
{
    return sizePolicy().hasHeightForWidth() || d->stack->hasHeightForWidth();
}

void TTabGroup::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionTabBarBase base;
    base.initFrom(this);
    // The strip is what the panel leaves free: a group 300 high with a panel of 276 gets a base 24
    // high.
    base.rect = QRect(0, 0, width(), height() - d->panelRect.height());
    base.shape = d->tabBar->shape();
    style()->drawPrimitive(QStyle::PE_FrameTabBarBase, &base, &painter, d->tabBar);
    TTabGroupFrameOption frame;
    InitFrameStyleOption(&frame);
    // This is the rectangle stored by the last SetUpLayout, so painting matches the placed
    // widgets.
    frame.rect = d->panelRect;
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
}

bool TTabGroup::event(QEvent* event)
{
    // Qt sends this when a child's size hint changes, for example after a tab's text grows.
    if (event->type() == QEvent::LayoutRequest)
        SetUpLayout(false);
    return QWidget::event(event);
}

void TTabGroup::changeEvent(QEvent* event)
{
    // Another style has other metrics, so both the rectangles and what each tab shows are renewed.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::MacSizeChange) {
        SetUpLayout(false);
        for (int i = 0; i < tg_numTabs(); ++i)
            tg_updateTab(i);
    }
    QWidget::changeEvent(event);
}

void TTabGroup::showEvent(QShowEvent*)
{
    // Layout calls made while hidden placed nothing, so the widgets get their rectangles here.
    SetUpLayout(false);
}

void TTabGroup::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    SetUpLayout(false);
}
