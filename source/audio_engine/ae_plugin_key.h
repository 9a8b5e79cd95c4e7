#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

/// The identity record of one kind of queue element: its key text, the name shown in logs and messages, its kind
/// number and its class uid. Shared by every element, germ and description of that kind; never changed once made.
struct TPluginIdData {
    QByteArray key;
    QByteArray uid;
    QString name;
    int kind = 0;
};

/// Kind numbers of element keys that the queues tell apart.
enum class EPluginKeyKind : int {
    Processor = 2,
    MasterSectionBuiltIn = 3,
    Offline = 8,
    OfflineMultiPass = 9,
    OfflineMetaPass = 10,
    SignalGenerator = 32,
};

/// A counted reference to an identity record. Keys are equal when they share the record or their key texts are
/// equal. Any thread; the count is atomic.
class TPluginKey {
public:
    TPluginKey() = default;
    TPluginKey(QByteArray key, QString name, int kind, QByteArray uid = {});

    bool IsNull() const { return !m_data; }
    const TPluginIdData* Data() const { return m_data.get(); }
    QByteArray Key() const { return m_data ? m_data->key : QByteArray(); }
    QString Name() const { return m_data ? m_data->name : QString(); }
    int Kind() const { return m_data ? m_data->kind : 0; }

    bool operator==(const TPluginKey& other) const;
    bool operator!=(const TPluginKey& other) const { return !(*this == other); }

private:
    std::shared_ptr<const TPluginIdData> m_data;
};
