#pragma once

#include "qtx/application/single_instance/locked_file.h"

#include <QObject>

class QLocalServer;

/// Decides, by a lock file, which of a user's instances is the first, and carries one text from a later instance to
/// it. On the wire: a big-endian 32-bit length, that many bytes of UTF-8, and "ack" in return. Main thread.
class QtLocalPeer : public QObject {
    Q_OBJECT

public:
    /// Longer than any command line that the system passes to a process.
    static constexpr quint32 kMaxMessageBytes = 16 << 20;

    QtLocalPeer(QObject* parent, const QString& applicationId);

    /// The first call settles the role: the instance that gets the lock listens from then on.
    bool isSecondInstance();

    /// Blocks. True when the first instance acknowledged the message; false in the first instance itself.
    bool sendMessage(const QString& message, int timeout);

    const QString& GetSocketName() const { return m_socketName; }

signals:
    void messageReceived(const QString& message);

public slots:
    void receiveConnection();

private:
    void Listen();

    QString m_socketName;
    QLocalServer* m_server;
    QtLockedFile m_lockFile;
};
