// The three arrangements of ribbon panels: column flow, groups in rows and grid.

#include "qtx/ribbon/ribbon_metrics.h"
#include "qtx/ribbon/ribbon_panel.h"
#include "qtx/ribbon/ribbon_panel_layout.h"
#include "qtx/ribbon/widget_with_caption.h"

namespace {

// Computes where the entries of a ribbon panel go and how large the panel wants to be. Column flow
// stacks entries into columns and also lists the widths to which a panel can shrink. Groups in
// rows keeps every group unbroken and decides which groups open a new row. The grid leaves
// placement to QGridLayout and adds the panel's height. The first two write a cellRect into their
// items and then call FinishPanelArrangement. Each Arrange stores the resulting sizes and clears
// m_dirty, which the grid tests before it relies on them.
void EqualizeColumnWidths(QList<TRibbonPanelLayoutItem*>& column)
{
    // A minimum width only ever grows; given to an entry alone in its column it would keep a gallery from
    // narrowing to the widths that the panel's steps promise.
    if (column.size() < 2)
        return;
    int width = 0;
    for (const TRibbonPanelLayoutItem* item : column)
        width = std::max(width, item->cachedSize.width());
    for (TRibbonPanelLayoutItem* item : column)
        item->widget()->setMinimumWidth(std::max(item->widget()->minimumWidth(), width));
}

// Gives the captions of a column one common width, so that the controls behind them line up. Pins
// left by an earlier run are reset before measuring; otherwise a caption that has since become
// shorter could keep the column wide.
void AlignColumnCaptions(QList<TWidgetWithCaption*>& captions, int contentWidth)
{
    int widest = 0;
    for (TWidgetWithCaption* wrapper : captions) {
        wrapper->CaptionLayout()->pinnedWidth = -1;
        widest = std::max(widest, wrapper->CaptionLayout()->sizeHint().width());
    }
    for (TWidgetWithCaption* wrapper : captions) {
        wrapper->CaptionLayout()->pinnedWidth = widest;
        wrapper->CaptionLayout()->invalidate();
        // A contentWidth of 0 leaves the controls alone. With a contentWidth of 200 and a widest
        // caption of 60, each control gets a minimum of 134; the bound of 7 keeps that minimum at
        // 1 or more.
        if (contentWidth - widest >= 7)
            wrapper->Control()->setMinimumWidth(contentWidth - widest - 6);
    }
}

TWidgetWithCaption* AlignedCaption(TRibbonPanelLayoutItem* item)
{
    auto* wrapper = qobject_cast<TWidgetWithCaption*>(item->widget());
    return wrapper && wrapper->aligned ? wrapper : nullptr;
}

} // namespace

TColumnFlowLayout::TColumnFlowLayout(TRibbonPanel* panel, bool distributeColumns)
    : TRibbonPanelLayout(panel), distributeColumns(distributeColumns)
{
}

void TColumnFlowLayout::Arrange()
{
    m_sizeHint = m_minimumSize = QSize(0, 0);
    const int margin = contentsMargins().left();
    const int height = RibbonPanelHeight(m_panel);
    const QVector<int> preferred = m_panel->PreferredWidths();
    // The last preferred width is the floor from which total starts, so entries that need less
    // room do not shrink the panel below it.
    const int target = std::max(0, (preferred.isEmpty() ? 0 : preferred.last()) - 2 * margin);

    int x = margin;
    int y = 0;
    int columnWidth = 0;
    int total = target;
    int columns = 0;
    int tallest = height;
    bool first = true;
    QList<TRibbonPanelLayoutItem*> column;
    QList<TWidgetWithCaption*> captions;
    const auto finishColumn = [&](int contentWidth) {
        if (captions.isEmpty() && !column.isEmpty()) {
            EqualizeColumnWidths(column);
            column.clear();
        } else if (!captions.isEmpty()) {
            AlignColumnCaptions(captions, contentWidth);
            captions.clear();
        }
    };

    for (TRibbonPanelLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        QSize size = ItemSize(item);
        // No entry takes less than a third of the height, so a column holds at most three. At a
        // height of 66, small entries start at 0, 22 and 44, and a fourth opens a new column.
        size.setHeight(std::max(size.height(), height / 3));
        tallest = std::max(tallest, size.height());
        const int itemX = item->beginsGroup && !first ? x + 6 : x;
        if (!item->beginsGroup && !first && y + size.height() <= height) {
            item->cellRect = QRect(QPoint(itemX, y), size);
            columnWidth = std::max(columnWidth, size.width());
        } else {
            // The finished column must be settled before the new entry joins the lists. Passing 0
            // aligns captions without widening their controls.
            finishColumn(0);
            x = first ? itemX : itemX + columnWidth;
            item->cellRect = QRect(QPoint(x, 0), size);
            ++columns;
            columnWidth = size.width();
        }
        column.push_back(item);
        if (TWidgetWithCaption* wrapper = AlignedCaption(item))
            captions.push_back(wrapper);
        total = std::max(total, item->cellRect.left() + size.width());
        // QRect::bottom() is top + height - 1, so one is added to reach the first free pixel row.
        y = item->cellRect.bottom() + 1;
        x = item->cellRect.left();
        first = false;
    }
    // The last column has no successor that would settle it. When it is the only one, its controls
    // may also stretch to the content width.
    finishColumn(columns == 1 ? std::max(0, total - 2 * margin) : 0);
    FinishPanelArrangement(distributeColumns);
    m_minimumSize = QSize(margin + total + 1, height);
    // An entry taller than the panel raises the hint but not the minimum, which stays at the
    // ribbon's panel height.
    m_sizeHint = QSize(margin + total + 1, tallest);
    m_dirty = false;
}

// Finds the widths by trial: it lays the panel out in an ever narrower rectangle and records each
// width that is smaller than the one before. The result is strictly descending and holds at least
// one entry.
QVector<int> TColumnFlowLayout::WidthSteps(int height, int foldedButtonWidth)
{
    ResetItemWidths();
    QRect trial(0, 0, 32767, height);
    int previous = -1;
    QVector<int> steps;
    for (;;) {
        Reset(true);
        FitGalleries(trial);
        const int width = m_panel->sizeHint().width();
        if (previous == -1 || width < previous) {
            // Narrower than this, the folded button serves as well. With a button of 60 the search
            // ends at a width of 60, or already at 90 when the panel has a single entry.
            if (width <= foldedButtonWidth || (width <= 3 * foldedButtonWidth / 2 && m_items.size() == 1)) {
                if (steps.isEmpty())
                    steps.push_back(width);
                break;
            }
            steps.push_back(width);
            trial.setRight(width);
            previous = width;
        }
        // The trial shrinks by 16 in every pass, even when the panel did not get narrower, which
        // is what ends the loop. After a step of 300 the right edge goes from 300 to 284.
        const int r = trial.width() - 1;
        trial.setRight(trial.right() - 16);
        if (r <= 15)
            break;
    }
    return steps;
}

TGroupsInRowLayout::TGroupsInRowLayout(TRibbonPanel* panel, int maximumRows)
    : TRibbonPanelLayout(panel), maximumRows(maximumRows)
{
}

// Marks the groups that open a new row and returns their number, one less than the rows. It needs
// remainingGroupWidth, which at a group's first entry is the width of the whole group. Groups of
// 50, 40 and 30 with a limit of 100: the second ends at 93, the third would reach 123 and wraps,
// so the result is 1.
int TGroupsInRowLayout::TrialWraps(int limit, bool onlyFirstWrap)
{
    int x = 0;
    int wraps = 0;
    bool first = true;
    for (TRibbonPanelLayoutItem* item : m_items) {
        item->wrapped = false;
        const int width = ItemSize(item).width();
        if (!item->beginsGroup || first) {
            x += width;
        } else if (item->remainingGroupWidth + x >= limit && !(onlyFirstWrap && wraps > 0)) {
            item->wrapped = true;
            ++wraps;
            x = width;
        } else {
            x += 3 + width;
        }
        first = false;
    }
    return wraps;
}

// Places the entries by their wrapped marks and returns the right end of the widest row, or 0
// without entries. With all marks cleared this measures the panel as a single row.
int TGroupsInRowLayout::PlaceGroupRows()
{
    const int margin = contentsMargins().left();
    const int rowHeight = RibbonPanelHeight(m_panel) / 3;
    int x = margin;
    int y = 0;
    int end = 0;
    bool first = true;
    for (TRibbonPanelLayoutItem* item : m_items) {
        const QSize size = ItemSize(item);
        const int height = std::max(size.height(), rowHeight);
        if (item->wrapped && !first) {
            x = margin;
            y += height;
        } else if (item->beginsGroup && !first) {
            x += 3;
        }
        item->cellRect = QRect(x + 2, y, size.width(), height);
        x += size.width();
        end = std::max(end, x);
        first = false;
    }
    return end;
}

void TGroupsInRowLayout::Arrange()
{
    m_sizeHint = m_minimumSize = QSize(0, 0);
    const int height = RibbonPanelHeight(m_panel);
    const int rowHeight = height / 3;
    // Runs backwards because each entry adds the sum of its successor. Widths of 30, 20 and 25 in
    // one group give 75, 45 and 25.
    for (int i = m_items.size() - 1; i >= 0; --i) {
        TRibbonPanelLayoutItem* next = m_items.value(i + 1);
        m_items[i]->remainingGroupWidth =
            ItemSize(m_items[i]).width() + (next && !next->beginsGroup ? next->remainingGroupWidth : 0);
    }
    for (TRibbonPanelLayoutItem* item : m_items)
        item->wrapped = false;

    int groups = 0;
    for (int i = 0; i < m_items.size(); ++i)
        if (i == 0 || m_items[i]->beginsGroup)
            ++groups;
    int rows = 1;
    if (maximumRows == 2 || (maximumRows == 3 && groups <= 2)) {
        const int single = PlaceGroupRows();
        // Half of the single row's width is the limit, and at most one group may wrap, so there
        // are never more than two rows here.
        rows = 1 + TrialWraps(single / 2, true);
    } else if (maximumRows == 3) {
        // A limit of 0 wraps every group after the first, which gives three groups a row each.
        TrialWraps(0, false);
        if (groups > 3) {
            for (TRibbonPanelLayoutItem* item : m_items)
                item->wrapped = false;
            const int single = PlaceGroupRows();
            if (single > 0) {
                // Binary search for the smallest limit that needs no more than three rows. lo is a
                // limit that wraps too often, hi one that suffices.
                int lo = 0;
                int hi = single;
                while (hi > lo) {
                    const int mid = (lo + hi) / 2;
                    if (TrialWraps(mid, false) < 3) {
                        hi = mid;
                    } else if (lo == mid) {
                        // The failed trial at mid has overwritten the wrapped marks, so they are
                        // made again for hi, the limit that holds.
                        TrialWraps(hi, false);
                        break;
                    } else {
                        lo = mid;
                    }
                }
            }
        }
        rows = 3;
    }
    const int end = PlaceGroupRows();
    // Spreads the spare height above, between and below the rows. With a height of 66 and two rows
    // of 22 the gap is 7, so the rows start at 7 and 36.
    const int gap = (height - rowHeight * rows) / (rows + 1);
    int row = 0;
    bool first = true;
    for (TRibbonPanelLayoutItem* item : m_items) {
        if (item->wrapped && !first)
            ++row;
        item->cellRect.translate(0, (row + 1) * gap);
        first = false;
    }
    // Set after placing, as the first entry opens a row without being moved down. The next Arrange
    // clears the mark again.
    if (!m_items.isEmpty())
        m_items.first()->wrapped = true;
    for (TRibbonPanelLayoutItem* item : m_items)
        item->widget()->setProperty("_cm_Wrapped", item->wrapped);
    FinishPanelArrangement(false);
    m_minimumSize = m_sizeHint = QSize(contentsMargins().left() + end + 1, height);
    m_dirty = false;
}

TGridLayout::TGridLayout(TRibbonPanel* panel) : TRibbonPanelLayout(panel)
{
    setContentsMargins(7, 4, 7, 0);
    setHorizontalSpacing(3);
    setVerticalSpacing(2);
    m_gridOwnsItems = true;
}

// Must be called before the action is added, since CreateItem reads these values then. CreateItem
// does not advance the cell. A size policy of the caller's own has to be set after this call,
// which resets it.
void TGridLayout::SetNextCell(int column, int row, int columnSpan, int rowSpan)
{
    nextColumn = column;
    nextRow = row;
    nextColumnSpan = columnSpan;
    nextRowSpan = rowSpan;
    nextSizePolicy = 0;
}

TRibbonPanelLayoutItem* TGridLayout::CreateItem(QAction* action)
{
    TRibbonPanelLayoutItem* item = TRibbonPanelLayout::CreateItem(action);
    // QGridLayout takes the row before the column, the reverse of SetNextCell, and owns the item
    // from here on.
    QGridLayout::addItem(item, nextRow, nextColumn, nextRowSpan, nextColumnSpan);
    if (!action->isSeparator()) {
        // The low four bits hold the horizontal policy and the next four the vertical one: 0x57
        // means Expanding across and Preferred down. As 0 selects the default, Fixed in both
        // directions cannot be expressed.
        const QSizePolicy policy = nextSizePolicy == 0 ? QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum)
                                                       : QSizePolicy(QSizePolicy::Policy(nextSizePolicy & 0xF),
                                                                     QSizePolicy::Policy((nextSizePolicy >> 4) & 0xF));
        item->widget()->setSizePolicy(policy);
    }
    return item;
}

void TGridLayout::Arrange()
{
    // The qualified call matters: m_dirty is still set here, so the overriding sizeHint would call
    // Arrange again without end.
    m_minimumSize = m_sizeHint = QSize(QGridLayout::sizeHint().width(), RibbonPanelHeight(m_panel));
    m_dirty = false;
}

QSize TGridLayout::minimumSize() const
{
    return QGridLayout::minimumSize();
}

QSize TGridLayout::sizeHint() const
{
    if (m_dirty)
        const_cast<TGridLayout*>(this)->Arrange();
    return QGridLayout::sizeHint();
}

// Ignores the rectangle it is given and uses the panel's own hint and height, which is why a stale
// hint has to be renewed first.
void TGridLayout::setGeometry(const QRect&)
{
    if (m_dirty)
        Arrange();
    const int margin = contentsMargins().left();
    QGridLayout::setGeometry(QRect(0, 0, m_sizeHint.width() - 2 * margin, RibbonPanelHeight(m_panel)));
}
