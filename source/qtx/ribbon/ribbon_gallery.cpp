/*
 * Lays out the items of a group in rows under optional captions, scrolls and paints them, and
 * turns mouse input into hover, press and click signals. UpdateItemRects is the centre: it fills
 * m_entries with one entry per group item, in content coordinates, and painting and hit testing
 * subtract m_scrollPos from them. Because the entries hold plain item pointers and share the
 * group's indices, a change to the items needs a new UpdateItemRects before the next paint or
 * mouse event. Scrolling is either immediate, through _SetScrollPos, or stepped by a timer when
 * the gallery has a popupWidget.
 */
#include "qtx/ribbon/ribbon_gallery.h"

#include "qtx/style/modern/style_elements.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QDesktopWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QTimerEvent>

#include <cmath>

namespace {

constexpr int kCaptionHeight = 20;
constexpr int kScrollerWidth = 15;
constexpr int kAnimationTickMs = 40;

bool IsInCompositeMenu(const QWidget* gallery)
{
    return gallery->parentWidget() && gallery->parentWidget()->inherits("TCompositeMenu");
}

} // namespace

TRibbonGallery::TRibbonGallery(QWidget* parent) : QWidget(parent)
{
    // Without tracking, move events arrive only while a button is held, and hovering would not
    // work.
    setMouseTracking(true);
    setProperty("_cm_WidgetGallery", true);
}

TRibbonGallery::~TRibbonGallery()
{
    if (m_group)
        m_group->galleries.removeAll(this);
}

// A null group empties the gallery. The current item is dropped without signalCurrentItemChanged,
// and setting the same group again leaves the gallery in its list once.
void TRibbonGallery::SetGroup(TRibbonGalleryGroup* group)
{
    if (m_group) {
        m_entries.clear();
        m_group->galleries.removeAll(this);
    }
    m_group = group;
    m_currentItem = nullptr;
    if (group)
        group->galleries.append(this);
    UpdateItemRects();
    update();
}

void TRibbonGallery::ResetView()
{
    m_hoveredIndex = -1;
    m_scrollPos = 0;
    UpdateItemRects();
    update();
}

bool TRibbonGallery::IsResizable() const
{
    const QSizePolicy::Policy policy = sizePolicy().horizontalPolicy();
    return !IsPassive() && (policy == QSizePolicy::Expanding || policy == QSizePolicy::MinimumExpanding) && m_group;
}

// The scroll bar takes precedence over the buttons. With frameWidth 1, no contents margins and
// buttons 15 wide the insets are 1, 1, 16 and 1, so a gallery of 200 by 100 has its items in
// columns 1 to 183 and rows 1 to 98.
QMargins TRibbonGallery::ItemAreaInsets() const
{
    const int f = frameWidth;
    int scroller = 0;
    if (scrollBar)
        scroller = scrollBar->sizeHint().width();
    else if (scrollUpButton)
        scroller = scrollUpButton->width();
    const QMargins m = contentsMargins();
    return {m.left() + f, m.top() + f, m.right() + scroller + 2 * f - 1, m.bottom() + 2 * f - 1};
}

QRect TRibbonGallery::ItemArea() const
{
    const QMargins insets = ItemAreaInsets();
    return QRect(QPoint(insets.left(), insets.top()),
                 QPoint(width() - 1 - insets.right(), height() - 1 - insets.bottom()));
}

QRect TRibbonGallery::ItemRect(int index) const
{
    return index >= 0 && index < int(m_entries.size()) ? m_entries[index].rect : QRect();
}

// With 300 pixels of content, insets of 1 and 1 and a height of 100 this is 202: the 98 visible
// rows then end at the last content row.
int TRibbonGallery::MaximumScrollPos() const
{
    const QMargins insets = ItemAreaInsets();
    return std::max(0, m_contentHeight + insets.top() + insets.bottom() - height());
}

void TRibbonGallery::UpdateItemRects()
{
    if (IsPassive())
        return;
    const int count = m_group ? int(m_group->items.size()) : 0;
    // Hidden items and hidden captions keep their entry with an invalid rectangle, so an index
    // into m_entries is also valid for the group's items.
    m_entries.assign(count, {});
    const QMargins insets = ItemAreaInsets();
    const int right = ItemArea().right();
    int x = insets.left();
    int y = insets.top();
    int row = 0;
    bool atRowStart = true;
    for (int i = 0; i < count; ++i) {
        TEntry& entry = m_entries[i];
        entry.item = m_group->items[i];
        const TRibbonGalleryItem* item = entry.item;
        if (!item->visible)
            continue;
        if (item->caption) {
            if (!showCaptions)
                continue;
            // A caption closes the open row and takes a full one: with y at 1 and a row 30 high it
            // covers rows 31 to 50, and the items go on at 51.
            const int top = y + (atRowStart ? 0 : row);
            entry.rect = QRect(QPoint(insets.left(), top), QPoint(right, top + kCaptionHeight - 1));
            entry.startsRow = true;
            y = top + kCaptionHeight;
            row = 0;
            x = insets.left();
            atRowStart = true;
            continue;
        }
        QSize size = item->SizeHint();
        if (size.width() == 0)
            size.setWidth(right - insets.left() + 1);
        // The first item of a row is placed even when it is too wide, so wrapping does not leave
        // an empty row. With columns 1 to 183 and items 20 wide, nine fit; the tenth would end at
        // 200 and starts the next row.
        if (atRowStart) {
            entry.startsRow = true;
        } else if (x + size.width() - 1 > right) {
            y += row;
            row = 0;
            x = insets.left();
            entry.startsRow = true;
        }
        entry.rect = QRect(QPoint(x, y), size);
        row = std::max(row, size.height());
        x += size.width();
        atRowStart = false;
    }
    // y stands at the top of the row still open, so that row's height is added unless a caption
    // has just closed it.
    m_contentHeight = y + (atRowStart ? 0 : row) - insets.top();
    // Content that shrank must not leave the view scrolled past its end.
    if (m_scrollPos > MaximumScrollPos())
        m_scrollPos = MaximumScrollPos();
    UpdateScrollers();
}

void TRibbonGallery::UpdateScrollers()
{
    if (scrollBar) {
        // The range comes first because the slider clamps its value to the range in force.
        scrollBar->setRange(0, std::max(0, m_contentHeight - scrollBar->height() + 2));
        scrollBar->setPageStep(ItemArea().height());
        scrollBar->setSingleStep(20);
        scrollBar->setValue(m_scrollPos);
    } else if (scrollUpButton && scrollDownButton && expandButton) {
        scrollUpButton->setEnabled(isEnabled() && m_scrollPos > 0);
        scrollDownButton->setEnabled(isEnabled() && m_scrollPos < MaximumScrollPos());
    }
}

void TRibbonGallery::PlaceScrollers()
{
    if (scrollBar) {
        const int left = width() - 1 - scrollBar->sizeHint().width();
        QRect rect(QPoint(left, 0), QPoint(width() - 1, height() - 1));
        if (!IsInCompositeMenu(this) && frameWidth != 0)
            rect.adjust(0, 1, -1, -1);
        scrollBar->setGeometry(rect);
        return;
    }
    const int left = width() - kScrollerWidth;
    if (scrollUpButton)
        scrollUpButton->setGeometry(QRect(QPoint(left, 0), QPoint(width() - 1, 20)));
    if (scrollDownButton)
        scrollDownButton->setGeometry(QRect(QPoint(left, 21), QPoint(width() - 1, 39)));
    if (expandButton)
        expandButton->setGeometry(QRect(QPoint(left, 40), QPoint(width() - 1, height() - 1)));
}

void TRibbonGallery::_SetScrollPos(int position)
{
    position = std::clamp(position, 0, MaximumScrollPos());
    // A running animation is stopped even when it stands at this very position; returning early
    // would let it carry on to its old target.
    if (m_animating) {
        m_animating = false;
        m_animationPace = 0;
        m_animationTimer.stop();
    } else if (position == m_scrollPos) {
        return;
    }
    m_scrollPos = position;
    UpdateItemRects();
    update();
}

void TRibbonGallery::Scroll(int delta)
{
    // Counting from the target lets quick clicks add up: at 10 on the way to 60, another 60 leads
    // to 120 and not to 70.
    const int base = m_animating ? m_animationTarget : m_scrollPos;
    if (popupWidget)
        ScrollAnimatedTo(base + delta);
    else
        _SetScrollPos(base + delta);
}

void TRibbonGallery::_ScrollUpPressed()
{
    if (!m_group)
        return;
    // Set before Scroll, which may read it in ScrollAnimatedTo: a double-click interval of 400
    // gives 320, above the 200 that selects the slower movement.
    m_animationPace = QApplication::doubleClickInterval() * 4 / 5;
    Scroll(-m_group->itemHeight);
}

void TRibbonGallery::_ScrollDownPressed()
{
    if (!m_group)
        return;
    m_animationPace = QApplication::doubleClickInterval() * 4 / 5;
    Scroll(m_group->itemHeight);
}

void TRibbonGallery::_ScrollAction(int action)
{
    if (!m_group)
        return;
    const int base = m_animating ? m_animationTarget : m_scrollPos;
    const int page = ItemArea().height();
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: Scroll(m_group->itemHeight); break;
    case QAbstractSlider::SliderSingleStepSub: Scroll(-m_group->itemHeight); break;
    case QAbstractSlider::SliderPageStepAdd: _SetScrollPos(base + page); break;
    case QAbstractSlider::SliderPageStepSub: _SetScrollPos(base - page); break;
    case QAbstractSlider::SliderToMinimum: _SetScrollPos(0); break;
    case QAbstractSlider::SliderToMaximum: _SetScrollPos(m_contentHeight); break;
    // At this point the slider's position has moved but its value has not, so the position is
    // read.
    case QAbstractSlider::SliderMove: _SetScrollPos(scrollBar ? scrollBar->sliderPosition() : base); break;
    default: _SetScrollPos(base); break;
    }
}

void TRibbonGallery::ScrollAnimatedTo(int target)
{
    target = std::clamp(target, 0, MaximumScrollPos());
    if ((!m_animating && target == m_scrollPos) || (m_animating && target == m_animationTarget))
        return;
    m_animating = true;
    m_animationTarget = target;
    // From 0 to 60 the slower pace gives a step of 7.5, moved as 7 at a time until 4 remain and
    // the ninth step lands on 60; the faster pace takes three steps of 20.
    double step = (target - m_scrollPos) / (m_animationPace > 200 ? 8.0 : 3.0);
    // A step below one pixel would truncate to 0 and never arrive. If the view already stands at
    // the new target the step becomes -1, and AnimationStep ends at once.
    if (step > 0)
        step = std::max(step, 1.0);
    else
        step = std::min(step, -1.0);
    m_animationStep = step;
    m_animationTimer.start(kAnimationTickMs, this);
    AnimationStep();
}

void TRibbonGallery::AnimationStep()
{
    if (std::abs(m_animationTarget - m_scrollPos) <= std::abs(m_animationStep)) {
        m_scrollPos = m_animationTarget;
        m_animating = false;
        m_animationPace = 0;
        m_animationTimer.stop();
    } else {
        m_scrollPos += int(m_animationStep);
    }
    UpdateItemRects();
    UpdateScrollers();
    update();
}

void TRibbonGallery::SetCurrentItem(int index, bool select)
{
    TRibbonGalleryItem* previous = m_currentItem;
    TRibbonGalleryItem* named =
        m_group && index >= 0 && index < int(m_group->items.size()) ? m_group->items[index] : nullptr;
    if (!select) {
        if (m_currentItem && named == m_currentItem) {
            m_currentItem = nullptr;
            update();
            emit signalCurrentItemChanged(nullptr, previous);
        }
        return;
    }
    if (!named)
        return;
    if (named != m_currentItem) {
        m_currentItem = named;
        update();
        emit signalCurrentItemChanged(named, previous);
    }
    const QRect rect = ItemRect(index);
    const QMargins insets = ItemAreaInsets();
    const int top = rect.top() - m_scrollPos;
    const int bottom = rect.bottom() - m_scrollPos;
    const int b = ItemArea().bottom();
    if (std::abs(top - insets.top()) <= 1) {
        if (bottom > b)
            _SetScrollPos(rect.bottom() - b);
        return;
    }
    int target = rect.top() - insets.top();
    if (showCaptions) {
        // Looks upwards for the caption to show together with the item. With an area of rows 1 to
        // 98 and items 30 high the room is 68: a caption 50 pixels above the item becomes the new
        // top, while one 80 above is too far and the item itself goes to the top.
        const int room = b - insets.top() - (m_group ? m_group->itemHeight : 0) + 1;
        for (int i = index - 1; i >= 0; --i) {
            const QRect other = m_entries[i].rect;
            if (other.isValid() && rect.top() - other.top() > room)
                break;
            if (m_entries[i].item && m_entries[i].item->caption && other.isValid()) {
                target = other.top() - insets.top();
                break;
            }
        }
    }
    _SetScrollPos(target);
}

int TRibbonGallery::HitTest(const QPoint& point) const
{
    if (!isEnabled() || IsPassive())
        return -1;
    const int bottom = ItemArea().bottom();
    for (int i = 0; i < int(m_entries.size()); ++i) {
        const TEntry& entry = m_entries[i];
        if (!entry.item || !entry.item->enabled)
            continue;
        const QRect rect = entry.rect.translated(0, -m_scrollPos);
        // Entries run downwards, so nothing after the first one below the area can be hit. Hidden
        // entries are passed over, as their rectangle says nothing about position.
        if (rect.top() >= bottom && rect.isValid())
            return -1;
        if (rect.contains(point))
            return entry.item->caption ? -1 : i;
    }
    return -1;
}

void TRibbonGallery::RepaintItem(int index)
{
    if (index >= 0 && index < int(m_entries.size()))
        update(m_entries[index].rect.translated(0, -m_scrollPos) & ItemArea());
}

void TRibbonGallery::SuspendHover()
{
    // The index is kept while hovering is suspended: painting ignores it, and coming back to the
    // same item is recognised as a change.
    m_hoverSuspended = true;
    if (m_group && m_group->highlightItemsOnly)
        RepaintItem(m_hoveredIndex);
    else
        update();
    HoverChanged();
}

void TRibbonGallery::mousePressEvent(QMouseEvent* event)
{
    if (IsPassive())
        return QWidget::mousePressEvent(event);
    if (m_hoveredIndex < 0)
        return;
    m_pressed = true;
    update();
    if (const int hit = HitTest(event->pos()); hit >= 0)
        emit signalItemPressed(m_entries[hit].item);
}

void TRibbonGallery::mouseMoveEvent(QMouseEvent* event)
{
    if (IsPassive())
        return QWidget::mouseMoveEvent(event);
    const int hit = HitTest(event->pos());
    if (hit < 0 && m_hoveredIndex >= 0) {
        SuspendHover();
        return;
    }
    if (hit == m_hoveredIndex && !m_hoverSuspended)
        return;
    const int old = m_hoveredIndex;
    m_hoveredIndex = hit;
    m_hoverSuspended = false;
    m_pressed = false;
    if (m_group && m_group->highlightItemsOnly) {
        RepaintItem(old);
        RepaintItem(hit);
    } else {
        update();
    }
    HoverChanged();
}

void TRibbonGallery::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (m_hoveredIndex >= 0)
        SuspendHover();
}

void TRibbonGallery::mouseReleaseEvent(QMouseEvent* event)
{
    // A live hover is enough without a press, so a drag that began on another item selects the one
    // under the cursor.
    if (!m_pressed && (m_hoverSuspended || m_hoveredIndex < 0))
        return;
    m_pressed = false;
    update();
    const int hit = HitTest(event->pos());
    if (hit < 0)
        return;
    update();
    // A slot may delete the gallery, for instance by closing its menu, so its existence is checked
    // after each signal.
    QPointer<TRibbonGallery> alive(this);
    emit signalSelectedItem();
    if (!alive)
        return;
    emit signalItemClicked(m_entries[hit].item);
    if (!alive || !IsInCompositeMenu(this))
        return;
    // A choice in a drop-down closes it and every menu it was opened from.
    QPointer<QWidget> menu = parentWidget();
    while (menu && qobject_cast<QMenu*>(menu)) {
        // The parent is fetched before closing, because close may delete the menu.
        QPointer<QWidget> next = menu->parentWidget();
        menu->close();
        menu = next;
    }
}

void TRibbonGallery::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(PE_GalleryBackground, &option, &painter, this);
    const bool palette = parentWidget() && parentWidget()->property("_cm_PaletteMenu").toBool();
    if (!palette && frameWidth != 0) {
        QStyleOption frame = option;
        frame.rect.adjust(0, 0, -1, -1);
        style()->drawPrimitive(PE_GalleryFrame, &frame, &painter, this);
    }
    if (!m_group)
        return;
    const QRect area = ItemArea();
    painter.setClipRect(area);
    const int hovered = m_hoverSuspended ? -1 : m_hoveredIndex;
    for (int i = 0; i < int(m_entries.size()); ++i) {
        const TEntry& entry = m_entries[i];
        const QRect rect = entry.rect.translated(0, -m_scrollPos);
        if (!entry.item || !rect.isValid())
            continue;
        if (rect.bottom() < area.top())
            continue;
        entry.item->Paint(painter, *this, rect, entry.item->enabled && isEnabled(), i == hovered,
                          i == hovered && m_pressed, entry.item == m_currentItem);
        // Tested after painting: the first item below the area is still handed to Paint, where the
        // clip hides it, and the loop ends.
        if (rect.top() > area.bottom())
            break;
    }
}

QSize TRibbonGallery::minimumSizeHint() const
{
    if (!parentWidget() || !m_group)
        return {0, 0};
    const QMargins insets = ItemAreaInsets();
    return {insets.left() + insets.right() + std::max(16, m_group->itemWidth),
            std::max(32, insets.top() + insets.bottom() + m_group->itemHeight)};
}

QSize TRibbonGallery::sizeHint() const
{
    QSize size = baseSize();
    if (IsResizable())
        size.setWidth(std::max(size.width(), minimumSizeHint().width()));
    return size;
}

void TRibbonGallery::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (fixedRows > 0 && fixedColumns > 0 && m_group && !m_group->items.empty()) {
        const QMargins insets = ItemAreaInsets();
        // The grid size is written to the group itself, so other galleries of that group see it as
        // well. With 183 pixels and four columns an item is 45 wide and 3 pixels stay free.
        m_group->itemWidth = (width() - insets.left() - insets.right()) / fixedColumns;
        m_group->itemHeight = (height() - insets.top() - insets.bottom()) / fixedRows;
    }
    UpdateItemRects();
    PlaceScrollers();
}

bool TRibbonGallery::event(QEvent* event)
{
    if (event->type() == QEvent::Timer && static_cast<QTimerEvent*>(event)->timerId() == m_animationTimer.timerId()) {
        AnimationStep();
        event->accept();
        return true;
    }
    if (event->type() == QEvent::LayoutRequest) {
        UpdateItemRects();
        PlaceScrollers();
    }
    return QWidget::event(event);
}

bool TRibbonGallery::eventFilter(QObject* watched, QEvent* event)
{
    auto* menu = qobject_cast<QWidget*>(watched);
    if (menu && menu->inherits("TCompositeMenu") && event->type() == QEvent::Show) {
        const int h = menu->sizeHint().height();
        const QPoint bottomLeft = mapToGlobal(QPoint(0, height() - 1));
        const QRect screen = QApplication::desktop()->availableGeometry(expandButton ? expandButton : this);
        QPoint at = mapToGlobal(QPoint(0, 0));
        // The menu normally covers the gallery from its top edge; if the gallery's bottom plus the
        // menu's height passes the screen height, it ends just above the gallery. With a bottom at
        // 900, a menu of 300 and a screen of 1080, the sum of 1200 moves it up.
        if (bottomLeft.y() + h > screen.height())
            at = mapToGlobal(QPoint(0, -h));
        menu->move(at);
    }
    return QWidget::eventFilter(watched, event);
}

bool RibbonGalleryHoveredItemTexts(QObject* widget, QString* title, QString* body)
{
    auto* gallery = qobject_cast<TRibbonGallery*>(widget);
    if (!gallery || !gallery->Group())
        return false;
    const int index = gallery->HoveredIndex();
    // The hovered index can outlast a change of group, since SetGroup does not reset it. On false
    // both texts stay untouched.
    if (index < 0 || index >= int(gallery->Group()->items.size()))
        return false;
    const TRibbonGalleryItem* item = gallery->Group()->items[index];
    *title = item->Data(Qt::ToolTipRole).toString();
    *body = item->Data(Qt::WhatsThisRole).toString();
    return true;
}
