/*
 * Provides buttons that click on the left and open their menu on the right, and a layout that
 * fills rows from left to right and wraps them. A button takes its menu off during a left press
 * and puts it back on release. The layout measures and places in DoLayout: a dry run yields the
 * height for a width, a real run places the widgets and then aligns each finished row.
 */
#include "shell/transport/transport_widgets.h"

#include "qtx/menus/menu.h"
#include "qtx/tool/widgets/widget_events.h"
#include "shell/transport/transport_config.h"

#include <QMouseEvent>
#include <QStyle>
#include <QWidget>

#include <climits>

void TTransportToolButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (QMenu* own = menu()) {
            // With a menu set, QToolButton may open it on a left press; without one the press is a
            // plain click. The menu is remembered so that the release can restore it.
            m_stashedMenu = own;
            setMenu(nullptr);
        }
        QToolButton::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::RightButton) {
        if (auto* popup = qobject_cast<TMenu*>(menu())) {
            // Lets slots that fill the menu run before its height is measured. QMenu emits the
            // signal again on opening, so such a slot must bear two calls.
            emit popup->aboutToShow();
            QPoint at = mapToGlobal(QPoint(0, 0));
            at.ry() -= popup->sizeHint().height();
            popup->exec(at);
            PostMouseClickAtCursor(this, true);
        }
        event->accept();
        return;
    }
    QToolButton::mousePressEvent(event);
}

void TTransportToolButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (!menu()) {
        // Restored before the base class handles the release, so a slot connected to clicked
        // already finds the menu in place.
        setMenu(m_stashedMenu.data());
        m_stashedMenu.clear();
    }
    QToolButton::mouseReleaseEvent(event);
}

// The horizontal position is copied once; a later change of the setting reaches only layouts made
// after it. A negative spacing leaves the choice to Spacing.
TTransportLayout::TTransportLayout(QWidget* parent, int margin, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent), m_horizontalPosition(TTransportBarSettings::Get().positionH),
      m_horizontalSpacing(horizontalSpacing), m_verticalSpacing(verticalSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

TTransportLayout::~TTransportLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void TTransportLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

Qt::Orientations TTransportLayout::expandingDirections() const
{
    return Qt::Horizontal;
}

int TTransportLayout::heightForWidth(int width) const
{
    return DoLayout(QRect(0, 0, width, 0), true);
}

// Rows wrap, so the widest and the tallest single item are enough: 38x25 and 120x20 with margin 2
// give 124x29. Left and top stand for both sides because the constructor sets all margins alike.
QSize TTransportLayout::minimumSize() const
{
    int width = -1;
    int height = -1;
    for (QLayoutItem* item : m_items) {
        width = std::max(width, item->minimumSize().width());
        height = std::max(height, item->minimumSize().height());
    }
    const QMargins margins = contentsMargins();
    return {width + 2 * margins.left(), height + 2 * margins.top()};
}

void TTransportLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    DoLayout(rect, false);
}

QLayoutItem* TTransportLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* TTransportLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int TTransportLayout::Spacing(int own, QStyle::PixelMetric metric, QLayoutItem* item, Qt::Orientation orientation) const
{
    if (own >= 0)
        return own;
    int space = -1;
    if (QObject* owner = parent()) {
        if (owner->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(owner);
            space = widget->style()->pixelMetric(metric, nullptr, widget);
        } else if (auto* layout = qobject_cast<QLayout*>(owner)) {
            space = layout->spacing();
        }
    }
    // Reached when neither the style metric nor a parent layout gave a distance; the item's own
    // style then decides as for two push buttons.
    if (space == -1 && item->widget())
        space = item->widget()->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, orientation);
    return space;
}

// With width 100, no margins, spacing 4 and three 38x25 buttons, the second ends at 80, the third
// would reach 122 and opens a row at y 29, so the height is 54.
int TTransportLayout::DoLayout(const QRect& rect, bool testOnly) const
{
    const QMargins margins = contentsMargins();
    const QRect effective = rect.marginsRemoved(margins);
    int x = effective.x();
    int y = effective.y();
    int lineHeight = 0;
    QList<QLayoutItem*> row;
    for (QLayoutItem* item : m_items) {
        QWidget* widget = item->widget();
        // A widget that is merely not shown yet still takes its place; one hidden explicitly does
        // not. Items without a widget must be skipped because FinishRow uses the widget untested.
        if (!widget || (widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            continue;
        const int spaceX = Spacing(m_horizontalSpacing, QStyle::PM_LayoutHorizontalSpacing, item, Qt::Horizontal);
        const int spaceY = Spacing(m_verticalSpacing, QStyle::PM_LayoutVerticalSpacing, item, Qt::Vertical);
        const QSize hint = item->sizeHint();
        // A row that has no height yet does not wrap, so an item wider than the whole layout still
        // gets placed.
        if (lineHeight > 0 && x + hint.width() > effective.right()) {
            if (!testOnly)
                FinishRow(row, effective);
            row.clear();
            x = effective.x();
            y += lineHeight + spaceY;
            lineHeight = 0;
        }
        if (!testOnly) {
            item->setGeometry(QRect(QPoint(x, y), hint));
            row.append(item);
        }
        x += hint.width() + spaceX;
        lineHeight = std::max(lineHeight, hint.height());
    }
    if (!testOnly)
        FinishRow(row, effective);
    return y + lineHeight - rect.y() + margins.bottom();
}

void TTransportLayout::FinishRow(const QList<QLayoutItem*>& row, const QRect& effective) const
{
    if (m_horizontalPosition == 2 || m_horizontalPosition == 4) {
        int minLeft = INT_MAX;
        int maxRight = 0;
        for (QLayoutItem* item : row) {
            if (item->widget()->isVisible()) {
                minLeft = std::min(minLeft, item->widget()->geometry().left());
                maxRight = std::max(maxRight, item->widget()->geometry().right());
            }
        }
        // Only visible widgets were counted; with none the difference is negative and the row
        // stays at the left.
        if (maxRight - minLeft > 0) {
            const int free = (effective.right() - effective.left()) - (maxRight - minLeft);
            if (free + 1 >= 4) {
                // A row from 0 to 199 in an area from 0 to 299 has 100 free: centring moves it by
                // 50, right alignment by 99.
                const int shift = m_horizontalPosition == 2 ? (free + 1) / 2 : free - 1;
                for (QLayoutItem* item : row)
                    item->widget()->move(item->widget()->pos() + QPoint(shift, 0));
            }
        }
    }
    if (row.size() < 2)
        return;
    int tallest = 0;
    for (QLayoutItem* item : row)
        tallest = std::max(tallest, std::max(0, item->widget()->height()));
    for (QLayoutItem* item : row) {
        QWidget* widget = item->widget();
        // One pixel of difference is left alone; a widget 21 high beside one of 25 moves down by
        // 2.
        if (widget->height() <= tallest - 2)
            widget->move(widget->pos() + QPoint(0, (tallest - widget->height()) / 2));
    }
}
