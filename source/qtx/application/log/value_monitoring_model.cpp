/*
 * Holds the latest record of each value channel that has delivered one, and presents them as a
 * read-only table. UpdateRow stores a record and returns its row, which the caller later passes to
 * AnnounceRows, so that many updates can share one signal. The row count comes from the logger,
 * not from the stored records, so the table can be longer than m_rows.
 */
#include "qtx/application/log/value_monitoring_model.h"

#include "base/logging/async_logger.h"

namespace {

struct TColumn {
    const char* header;
    QString MonitorRecord::*text;
};

// The position here is the column number. The translation context has to equal the class name, or
// tr() in headerData would not find the texts.
constexpr TColumn kColumns[] = {
    {QT_TRANSLATE_NOOP("TValueMonitoringModel", "Name"), &MonitorRecord::name},
    {QT_TRANSLATE_NOOP("TValueMonitoringModel", "Last"), &MonitorRecord::last},
    {QT_TRANSLATE_NOOP("TValueMonitoringModel", "Minimum"), &MonitorRecord::minimum},
    {QT_TRANSLATE_NOOP("TValueMonitoringModel", "Average"), &MonitorRecord::average},
    {QT_TRANSLATE_NOOP("TValueMonitoringModel", "Maximum"), &MonitorRecord::maximum},
    {QT_TRANSLATE_NOOP("TValueMonitoringModel", "Extra"), &MonitorRecord::extra},
};

int GetAlignment(int column)
{
    return column == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
}

} // namespace

TValueMonitoringModel& GetValueMonitoringModel()
{
    static TValueMonitoringModel model;
    return model;
}

int TValueMonitoringModel::UpdateRow(quint64 channelId, MonitorRecord& record)
{
    if (m_frozen)
        return -1;
    record.id = channelId;
    if (const auto known = m_rowOfChannel.find(channelId); known != m_rowOfChannel.end()) {
        // The caller's record gets the old texts in exchange. The row keeps its place even if the
        // channel's name has changed.
        std::swap(m_rows[known->second], record);
        return known->second;
    }

    // Storing a first record shifts the rows below it while rowCount stays the same, so views are
    // told of a reset instead of an inserted row.
    beginResetModel();
    const auto place = std::ranges::upper_bound(m_rows, record.name, std::less(), &MonitorRecord::name);
    m_rows.insert(place, std::move(record));
    // Each row behind the new one has moved: with "a" and "c" stored, "b" takes row 1 and "c" goes
    // from 1 to 2.
    for (int row = 0; row < int(m_rows.size()); ++row)
        m_rowOfChannel[m_rows[row].id] = row;
    endResetModel();
    return -1;
}

void TValueMonitoringModel::AnnounceRows(int first, int last)
{
    emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

void TValueMonitoringModel::Reset()
{
    beginResetModel();
    m_rows.clear();
    m_rowOfChannel.clear();
    endResetModel();
    if (gAsyncLogger)
        gAsyncLogger->ClearChannels();
}

int TValueMonitoringModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !gAsyncLogger ? 0 : gAsyncLogger->GetChannelCount();
}

int TValueMonitoringModel::columnCount(const QModelIndex&) const
{
    return std::size(kColumns);
}

QVariant TValueMonitoringModel::data(const QModelIndex& index, int role) const
{
    // Rows past the stored records belong to channels without a value yet and stay blank.
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    if (role == Qt::TextAlignmentRole)
        return GetAlignment(index.column());
    if (role == Qt::DisplayRole)
        return m_rows[index.row()].*kColumns[index.column()].text;
    return {};
}

QVariant TValueMonitoringModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < columnCount()) {
        if (role == Qt::TextAlignmentRole)
            return GetAlignment(section);
        if (role == Qt::DisplayRole)
            return tr(kColumns[section].header);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TValueMonitoringModel::flags(const QModelIndex&) const
{
    // Leaving out the selectable and editable flags makes the cells display only.
    return Qt::ItemIsEnabled;
}
