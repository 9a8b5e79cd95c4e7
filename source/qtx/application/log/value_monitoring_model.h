#pragma once

#include "base/logging/log_channel.h"

#include <QAbstractTableModel>

#include <unordered_map>

/// The latest figures of the logger's value channels, sorted by name. It has as many rows as the logger has channels;
/// those that never delivered a value are empty and come last. Main thread.
class TValueMonitoringModel : public QAbstractTableModel {
    Q_OBJECT

public:
    /// Takes the texts of the record. Returns the row that changed, for the caller to announce; -1 when the model is
    /// frozen or has announced a new row itself.
    int UpdateRow(quint64 channelId, MonitorRecord& record);
    void AnnounceRows(int first, int last);

    bool IsFrozen() const { return m_frozen; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

public slots:
    /// Removes the rows and has the channels start their statistics afresh.
    void Reset();
    void SetFrozen(bool frozen) { m_frozen = frozen; }

private:
    std::vector<MonitorRecord> m_rows;
    std::unordered_map<quint64, int> m_rowOfChannel;
    bool m_frozen = false;
};

/// The one model, which gathers values whether or not a window shows it.
TValueMonitoringModel& GetValueMonitoringModel();
