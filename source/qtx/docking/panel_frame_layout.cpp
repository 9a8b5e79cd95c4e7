/*
 * Places the caption and content of a panel frame and works out how large the frame may be. Items
 * sit in an array indexed by role, with null for an empty slot, while the QLayout index functions
 * present the filled slots as one dense list. The caption is measured first; sizeFromContent then
 * adds caption and border to the content's hint or limits, and setGeometry divides the real
 * rectangle by the same measures. Changes to slots, orientation or offered buttons call
 * invalidate, so that Qt asks for the sizes again.
 */
#include "qtx/docking/panel_frame_layout.h"

#include <QStyle>
#include <QWidget>
#include <QWidgetItem>

#include <algorithm>

namespace {

// Measures at right angles to the caption's run: a 100x20 hint gives 20 for a horizontal caption
// and 100 for a vertical one.
int Across(QSize size, bool vertical)
{
    return vertical ? size.width() : size.height();
}

int Along(QSize size, bool vertical)
{
    return vertical ? size.height() : size.width();
}

} // namespace

TPanelFrameLayout::TPanelFrameLayout(QWidget* frame) : QLayout(frame), m_items(RoleCount, nullptr) {}

TPanelFrameLayout::~TPanelFrameLayout()
{
    qDeleteAll(m_items);
}

int TPanelFrameLayout::FrameWidth() const
{
    const QWidget* frame = parentWidget();
    return frame ? frame->style()->pixelMetric(QStyle::PM_DockWidgetFrameWidth, nullptr, frame) : 0;
}

int TPanelFrameLayout::TitleMargin() const
{
    const QWidget* frame = parentWidget();
    return frame ? frame->style()->pixelMetric(QStyle::PM_DockWidgetTitleMargin, nullptr, frame) : 0;
}

QWidget* TPanelFrameLayout::widgetForRole(ERole role) const
{
    QLayoutItem* item = m_items.value(role);
    return item ? item->widget() : nullptr;
}

void TPanelFrameLayout::setWidgetForRole(ERole role, QWidget* widget)
{
    QWidget* old = widgetForRole(role);
    if (old && old == widget)
        return;
    if (old) {
        old->hide();
        // QLayout::removeWidget finds the item through itemAt, takes it out through takeAt and
        // deletes it, so the slot is null afterwards. The widget itself is not deleted; it stays a
        // hidden child of the frame.
        removeWidget(old);
    }
    if (!widget) {
        delete m_items[role];
        m_items[role] = nullptr;
        invalidate();
        return;
    }
    addChildWidget(widget);
    delete m_items[role];
    m_items[role] = new QWidgetItemV2(widget);
    widget->show();
    invalidate();
}

void TPanelFrameLayout::setVerticalTitleBar(bool vertical)
{
    m_verticalTitleBar = vertical;
    invalidate();
}

void TPanelFrameLayout::setButtonsOffered(bool closable, bool floatable)
{
    m_closable = closable;
    m_floatable = floatable;
    invalidate();
}

// Translates Qt's dense index into a role. With only Content and TitleBar filled, index 0 gives
// role 0 and index 1 gives role 3, because seen advances on filled slots only. The -1 past the end
// becomes the null item that stops Qt's loops over itemAt.
int TPanelFrameLayout::SlotOfItem(int index) const
{
    int seen = 0;
    for (int role = 0; role < RoleCount; ++role) {
        if (m_items[role] && seen++ == index)
            return role;
    }
    return -1;
}

QLayoutItem* TPanelFrameLayout::itemAt(int index) const
{
    const int role = SlotOfItem(index);
    return role < 0 ? nullptr : m_items[role];
}

// The caller becomes the owner of the item and must delete it. Items behind it move down one
// index, but their roles stay the same.
QLayoutItem* TPanelFrameLayout::takeAt(int index)
{
    const int role = SlotOfItem(index);
    if (role < 0)
        return nullptr;
    QLayoutItem* item = m_items[role];
    m_items[role] = nullptr;
    invalidate();
    return item;
}

int TPanelFrameLayout::count() const
{
    return int(std::count_if(m_items.begin(), m_items.end(), [](QLayoutItem* item) { return item != nullptr; }));
}

int TPanelFrameLayout::titleHeight() const
{
    if (const QWidget* title = widgetForRole(TitleBar))
        return Across(title->sizeHint(), m_verticalTitleBar);
    const QWidget* close = widgetForRole(CloseButton);
    const QWidget* floating = widgetForRole(FloatButton);
    // Used only without a caption widget. With buttons 16 high, a font height of 15 and a title
    // margin of 2, the result is max(16 + 2, 15 + 4) = 19.
    const int buttons = std::max(close ? Across(close->sizeHint(), m_verticalTitleBar) : 0,
                                 floating ? Across(floating->sizeHint(), m_verticalTitleBar) : 0);
    const QWidget* frame = parentWidget();
    const int fontHeight = frame ? frame->fontMetrics().height() : 0;
    return std::max(buttons + 2, fontHeight + 2 * TitleMargin());
}

int TPanelFrameLayout::minimumTitleWidth() const
{
    if (const QWidget* title = widgetForRole(TitleBar))
        return Along(title->minimumSizeHint(), m_verticalTitleBar);
    const QWidget* close = widgetForRole(CloseButton);
    const QWidget* floating = widgetForRole(FloatButton);
    const int closeWidth = m_closable && close ? Along(close->sizeHint(), m_verticalTitleBar) : 0;
    const int floatWidth = m_floatable && floating ? Along(floating->sizeHint(), m_verticalTitleBar) : 0;
    return closeWidth + floatWidth + titleHeight() + 2 * FrameWidth() + 3 * TitleMargin();
}

// Example for a horizontal caption: content 100x50, minimum title 120, border 1 and title height
// 19 give 122x71. A fold extent of 200 raises the width to 200; it is compared after the border is
// added, so it counts the whole frame's length.
QSize TPanelFrameLayout::sizeFromContent(QSize content) const
{
    const int fw = FrameWidth();
    const qint64 minimumTitle = minimumTitleWidth();
    qint64 width = 0;
    qint64 height = 0;
    if (!m_verticalTitleBar) {
        width = std::max<qint64>(content.width(), minimumTitle);
        height = std::max(content.height(), 0);
    } else {
        height = std::max<qint64>(content.height(), minimumTitle);
        width = std::max(content.width(), 0);
    }
    width += 2 * fw;
    height += 2 * fw;
    if (!m_verticalTitleBar) {
        height += titleHeight();
        width = std::max<qint64>(width, m_foldExtent);
    } else {
        width += titleHeight();
        height = std::max<qint64>(height, m_foldExtent);
    }
    QSize result(int(std::min<qint64>(width, QWIDGETSIZE_MAX)), int(std::min<qint64>(height, QWIDGETSIZE_MAX)));
    // A negative content dimension means "no size", and has to stay -1 instead of turning into the
    // bare size of caption and border.
    if (content.width() < 0)
        result.setWidth(-1);
    if (content.height() < 0)
        result.setHeight(-1);
    return result;
}

QSize TPanelFrameLayout::sizeHint() const
{
    const QLayoutItem* content = m_items[Content];
    return sizeFromContent(content ? content->sizeHint() : QSize(-1, -1));
}

// Without content the minimum is caption plus border. The same holds for a hidden content widget,
// whose item reports a zero size.
QSize TPanelFrameLayout::minimumSize() const
{
    const QLayoutItem* content = m_items[Content];
    return sizeFromContent(content ? content->minimumSize() : QSize(0, 0));
}

QSize TPanelFrameLayout::maximumSize() const
{
    if (const QLayoutItem* content = m_items[Content])
        return sizeFromContent(content->maximumSize());
    const QWidget* frame = parentWidget();
    return frame ? frame->maximumSize() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void TPanelFrameLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const int fw = FrameWidth();
    const QMargins margins = parentWidget() ? parentWidget()->contentsMargins() : QMargins();
    const int th = titleHeight();
    if (!m_verticalTitleBar)
        m_titleArea = QRect(fw + margins.left(), fw + margins.top(), rect.width() - 2 * fw, th);
    else
        m_titleArea = QRect(fw + margins.left(), fw + margins.top(), th, rect.height() - 2 * fw);

    if (QLayoutItem* title = m_items[TitleBar])
        title->setGeometry(m_titleArea);

    // Hidden content keeps its old geometry; the caption above has been placed by then, so it
    // follows the frame in either case.
    QLayoutItem* content = m_items[Content];
    if (!content || !content->widget() || content->widget()->isHidden())
        return;
    QRect area = rect;
    const bool hasTitle = m_items[TitleBar] != nullptr;
    if (!m_verticalTitleBar) {
        area.setTop(hasTitle ? m_titleArea.bottom() - 1 : fw);
        area.setLeft(area.left() + fw);
    } else {
        area.setLeft(hasTitle ? m_titleArea.right() + 1 : fw);
        area.setTop(area.top() + fw);
    }
    area.setRight(area.right() - fw);
    area.setBottom(area.bottom() - fw);
    content->setGeometry(area);
}
