#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

/// The identity record of one kind of queue element: its key text, the name shown in logs and messages, its kind
/// number and its extra identity bytes (the class id of a hosted plug-in). Shared by every element, germ and
/// description of that kind; never changed once made.
struct TPluginIdData {
    QByteArray key;
    QByteArray uid;
    QString name;
    int kind = 0;
};

/// Kind numbers of element keys.
enum class EPluginKeyKind : int {
    Unspecified = 0,
    Processor = 1,
    SystemElement = 2,
    MasterSectionBuiltIn = 3,
    Pxn3 = 5,
    EncoderChecker = 6,
    Pxn2 = 7,
    Offline = 8,
    OfflineMultiPass = 9,
    OfflineMetaPass = 10,
    SignalGenerator = 32,
    SystemNode = 64,
    LiveInput = 113,
};

/// The key text of a plug-in: the extra bytes alone for kind 5, else "[" + lower-cased name + "/" + kind (7 for
/// kind 0 with extra bytes) + ("/" + extra) + "]"; empty for an empty name.
QByteArray MakePluginKeyText(const QString& name, int kind, const QByteArray& extra);

/// A counted reference to an identity record. Keys are equal when they share the record or their key texts are
/// equal. Any thread; the count is atomic.
class TPluginKey {
public:
    /// The null key.
    TPluginKey();
    /// A key with the given key text, which need not follow from the other fields.
    TPluginKey(QByteArray key, QString name, int kind, QByteArray uid = {});

    /// A key whose key text is made from the name, kind and extra bytes.
    static TPluginKey Make(const QString& name, int kind, const QByteArray& extra = {});
    /// The one empty key of the process: empty key text, empty name, kind 0.
    static const TPluginKey& Null();

    bool IsNull() const { return !m_data || m_data->key.isEmpty(); }
    const TPluginIdData* Data() const { return m_data.get(); }
    QByteArray Key() const { return m_data ? m_data->key : QByteArray(); }
    QString Name() const { return m_data ? m_data->name : QString(); }
    int Kind() const { return m_data ? m_data->kind : 0; }
    QByteArray Extra() const { return m_data ? m_data->uid : QByteArray(); }

    bool operator==(const TPluginKey& other) const;
    bool operator!=(const TPluginKey& other) const { return !(*this == other); }

private:
    std::shared_ptr<const TPluginIdData> m_data;
};

/// "No plug-in".
extern const TPluginKey kNullPluginKey;
