/*
 * Finds text in the cells of an item view and makes the match current. find picks a start from the
 * current index or the selection, SearchFrom steps from there with TWalk and tests cells with
 * Matches, and when that yields nothing find searches again from the far end. TWalk takes a row's
 * cells left to right, then the subtrees of those cells from right to left, then the next row. Its
 * two directions mirror each other, so a change to one needs the matching change in the other.
 */
#include "qtx/views/item_view_find_widget.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QRegExp>
#include <QTreeView>

namespace {

/// A place in the walk: a cell, or a row past the last under its parent.
struct TCell {
    QModelIndex parent;
    int row = 0;
    int column = 0;
    bool end = false;
};

// With cells A and B in row 0, child a0 under A and b0 under B, Forward visits A, B, b0, a0 and
// then row 1; Backward gives the reverse.
class TWalk {
public:
    explicit TWalk(const QAbstractItemModel& model) : m_model(model) {}

    TCell Forward(const TCell& cell) const
    {
        const int columns = m_model.columnCount(cell.parent);
        if (cell.column + 1 < columns)
            return {cell.parent, cell.row, cell.column + 1};
        return ChildrenLeftOf(cell.parent, cell.row, columns);
    }

    TCell Backward(const TCell& cell) const
    {
        if (cell.column > 0)
            return {cell.parent, cell.row, cell.column - 1};
        if (cell.row > 0)
            return LastOfRowBlock(cell.parent, cell.row - 1, 0);
        if (!cell.parent.isValid())
            return {{}, 0, 0, true};
        const QModelIndex owner = cell.parent;
        // Subtrees right of the owner come before this one, so the step back ends in the nearest
        // of them or, without any, at the last cell of the owner's row: from a0 it reaches b0,
        // from b0 it reaches B.
        return LastOfRowBlock(owner.parent(), owner.row(), owner.column() + 1);
    }

private:
    /// Descends into the rightmost cell left of `fromColumn` that has children, or moves to the next row.
    TCell ChildrenLeftOf(const QModelIndex& parent, int row, int fromColumn) const
    {
        for (int column = fromColumn - 1; column >= 0; --column) {
            const QModelIndex index = m_model.index(row, column, parent);
            if (index.isValid() && m_model.hasChildren(index))
                return {index, 0, 0};
        }
        if (row + 1 < m_model.rowCount(parent))
            return {parent, row + 1, 0};
        if (!parent.isValid())
            return {{}, 0, 0, true};
        // This subtree is done, so the walk goes on with the columns left of its owner.
        return ChildrenLeftOf(parent.parent(), parent.row(), parent.column());
    }

    /// The last cell that the forward walk visits in the block of a row, from `fromColumn` on.
    TCell LastOfRowBlock(const QModelIndex& parent, int row, int fromColumn) const
    {
        const int columns = m_model.columnCount(parent);
        // The leftmost cell with children has its subtree visited last, so the first hit is the
        // one to descend into.
        for (int column = fromColumn; column < columns; ++column) {
            const QModelIndex index = m_model.index(row, column, parent);
            if (index.isValid() && m_model.hasChildren(index))
                return LastOfRowBlock(index, m_model.rowCount(index) - 1, 0);
        }
        return {parent, row, columns - 1};
    }

    const QAbstractItemModel& m_model;
};

int Depth(QModelIndex index)
{
    int depth = 0;
    for (; index.isValid(); index = index.parent())
        ++depth;
    return depth;
}

bool IsAncestor(const QModelIndex& ancestor, QModelIndex index)
{
    for (index = index.parent(); index.isValid(); index = index.parent()) {
        if (index == ancestor)
            return true;
    }
    return false;
}

} // namespace

bool IndexDisplayedBefore(const QModelIndex& a, const QModelIndex& b)
{
    if (IsAncestor(b, a))
        return true;
    if (IsAncestor(a, b))
        return false;
    // Lifts the deeper index until both are at one depth, so that cells of the same level are
    // compared.
    QModelIndex liftedA = a;
    QModelIndex liftedB = b;
    for (int depthA = Depth(a), depthB = Depth(b); depthA != depthB;) {
        if (depthA > depthB)
            liftedA = liftedA.parent(), --depthA;
        else
            liftedB = liftedB.parent(), --depthB;
    }
    if (liftedA.parent() == liftedB.parent()) {
        if (liftedA.row() != liftedB.row())
            return liftedA.row() < liftedB.row();
        return liftedA.column() < liftedB.column();
    }
    // Both climb in step until their parents are siblings. At equal depth they reach the top
    // together, where both grandparents are invalid and thus equal, so the loop ends.
    while (liftedA.parent().parent() != liftedB.parent().parent()) {
        liftedA = liftedA.parent();
        liftedB = liftedB.parent();
    }
    const QModelIndex parentA = liftedA.parent();
    const QModelIndex parentB = liftedB.parent();
    if (parentA.row() != parentB.row())
        return parentA.row() < parentB.row();
    // Within one row the subtree further right comes first: parent column 2 against parent column
    // 0 answers true.
    return parentA.column() > parentB.column();
}

ItemViewFindWidget::ItemViewFindWidget(QWidget* parent) : TAbstractFindWidget(0, parent) {}

void ItemViewFindWidget::SetItemView(QAbstractItemView* view)
{
    m_itemView = view;
    if (view)
        view->installEventFilter(this);
}

void ItemViewFindWidget::deactivate()
{
    if (m_itemView)
        m_itemView->setFocus(Qt::OtherFocusReason);
    TAbstractFindWidget::deactivate();
}

bool ItemViewFindWidget::Matches(const QModelIndex& index, const QString& text) const
{
    const QString value = index.data(Qt::DisplayRole).toString();
    const bool caseSensitive = GetCaseBox() && GetCaseBox()->isChecked();
    const Qt::CaseSensitivity sensitivity = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (GetWordsBox() && GetWordsBox()->isChecked()) {
        // The escaped text is matched literally between word boundaries: "a.b" does not match
        // "axb".
        const QRegExp word("\\b" + QRegExp::escape(text) + "\\b", sensitivity, QRegExp::RegExp);
        return word.indexIn(value) >= 0;
    }
    return value.indexOf(text, 0, sensitivity) >= 0;
}

QModelIndex ItemViewFindWidget::SearchFrom(const QString& text, bool skipCurrent, bool backward,
                                           const QModelIndex& parent, int row, int column) const
{
    const QAbstractItemModel& model = *m_itemView->model();
    const TWalk walk(model);
    TCell cell{parent, row, column};
    // Without skipCurrent the start cell itself is tested first, so a match there stays current.
    if (skipCurrent)
        cell = backward ? walk.Backward(cell) : walk.Forward(cell);
    for (; !cell.end; cell = backward ? walk.Backward(cell) : walk.Forward(cell)) {
        const QModelIndex index = model.index(cell.row, cell.column, cell.parent);
        if (index.isValid() && Matches(index, text))
            return index;
    }
    return {};
}

// An early return leaves found and wrapped untouched, and wrapped is only ever set to true, so the
// caller must initialise both.
void ItemViewFindWidget::find(const QString& text, bool skipCurrent, bool backward, bool* found, bool* wrapped)
{
    if (!m_itemView || !m_itemView->model() || !m_itemView->model()->hasChildren())
        return;
    QModelIndex start = m_itemView->currentIndex();
    if (const QItemSelectionModel* selection = m_itemView->selectionModel();
        skipCurrent && selection && selection->hasSelection()) {
        QModelIndexList selected = selection->selectedIndexes();
        if (!selected.isEmpty()) {
            std::sort(selected.begin(), selected.end(), IndexDisplayedBefore);
            // The search goes on from the selection's outer end in its direction: the last index
            // forward, the first backward.
            start = backward ? selected.first() : selected.last();
        }
    }

    *found = true;
    QModelIndex result = start;
    if (!text.isEmpty()) {
        result = {};
        if (start.isValid()) {
            int column = start.column();
            auto* tree = qobject_cast<QTreeView*>(m_itemView);
            // With whole rows focused the first step must leave the row's cells: in a row of three
            // columns the walk starts at column 2 forward and at column 0 backward.
            if (skipCurrent && tree && tree->allColumnsShowFocus())
                column = backward ? 0 : m_itemView->model()->columnCount(start.parent()) - 1;
            result = SearchFrom(text, skipCurrent, backward, start.parent(), start.row(), column);
        }
        if (!result.isValid()) {
            const QModelIndex root = m_itemView->rootIndex();
            const int rows = m_itemView->model()->rowCount(root);
            // Starts one step outside the cells under the root and skips that place: forward,
            // column -1 leads to row 0, column 0; backward with 3 rows, row 3 leads to the last
            // cell of row 2's block. This pass covers the original start too, so a lone match
            // there is found again.
            result = SearchFrom(text, true, backward, root, backward ? rows : 0, backward ? 0 : -1);
            if (result.isValid()) {
                *wrapped = true;
            } else {
                *found = false;
                result = start;
            }
        }
    }
    if (isHidden())
        show();
    m_itemView->setCurrentIndex(result);
}
