/*
 * Filters and sorts the file list on its way to the view. The pattern is applied to direct
 * children of the model's root folder, and other rows pass. Sorting splits by column: the first
 * four go to the source model, while the rest use this proxy's lessThan on the displayed texts.
 */
#include "shell/filebrowser/file_system_sort_filter_proxy.h"

#include "base/logging/log.h"
#include "base/strings/qstring_tools.h"
#include "qtx/style/cursors/wait_cursor.h"
#include "shell/filebrowser/file_system_model.h"

namespace {

// A length reads "42 s", "3 mn 20 s" or "1 h 12 mn 5 s": giving every text all three units lets the natural
// comparison line up hours with hours.
QString CompleteLength(QString text)
{
    if (!text.contains(QLatin1String("mn")))
        text.prepend(QLatin1String("0 mn "));
    if (!text.contains(QLatin1Char('h')))
        text.prepend(QLatin1String("0 h "));
    return text;
}

} // namespace

TFileSystemSortFilterProxy::TFileSystemSortFilterProxy(QObject* parent) : QSortFilterProxyModel(parent) {}

bool TFileSystemSortFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (filterRegExp().pattern().isEmpty())
        return true;
    // A nested call finds the counter at 1, drops the pattern and accepts its row. Later calls
    // then return at the empty-pattern test, before the counter is touched, which ends the
    // recursion.
    if (m_filterDepth++ > 0) {
        qCWarning(LogCategoryPaths) << "filterAcceptsRow recursion" << m_filterDepth;
        const_cast<TFileSystemSortFilterProxy*>(this)->setFilterRegExp(QString());
        --m_filterDepth;
        return true;
    }
    bool accepted = true;
    const auto* model = qobject_cast<const QFileSystemModel*>(sourceModel());
    const QModelIndex source = sourceModel() ? sourceModel()->index(sourceRow, 0, sourceParent) : QModelIndex();
    const QModelIndex root = model ? model->index(model->rootPath(), 0) : QModelIndex();
    // Folders above the root must pass whatever their names are, because hiding one would take the
    // root and its whole listing out of the proxy.
    if (source.isValid() && sourceParent.isValid() && sourceParent == root && source != root)
        accepted = filterRegExp().indexIn(source.data(Qt::DisplayRole).toString()) != -1;
    --m_filterDepth;
    return accepted;
}

bool TFileSystemSortFilterProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QVariant leftValue = left.model() ? left.data(sortRole()) : QVariant();
    const QVariant rightValue = right.model() ? right.data(sortRole()) : QVariant();
    if (leftValue.type() != QVariant::String)
        return QSortFilterProxyModel::lessThan(left, right);
    QString leftText = leftValue.toString();
    QString rightText = rightValue.toString();
    if (sortColumn() == TFileSystemModel::kLengthColumn) {
        leftText = CompleteLength(leftText);
        rightText = CompleteLength(rightText);
    }
    return NaturalCompare(leftText, rightText, Qt::CaseInsensitive) < 0;
}

void TFileSystemSortFilterProxy::sort(int column, Qt::SortOrder order)
{
    const TWaitCursor busy;
    // The file system model compares sizes and dates as values; as texts, "900 KB" would come
    // after "2 MB".
    if (column >= 0 && column <= TFileSystemModel::kDateColumn) {
        if (sourceModel())
            sourceModel()->sort(column, order);
        return;
    }
    QSortFilterProxyModel::sort(column, order);
}
