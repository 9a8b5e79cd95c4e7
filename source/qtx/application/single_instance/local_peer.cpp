/*
 * Makes one process per user and application id the first instance and lets later ones send it
 * messages over a local socket. isSecondInstance tries to take the lock file; the winner listens,
 * the others use sendMessage. A message is a four-byte big-endian length followed by UTF-8 text,
 * answered with "ack". On the receiving side receiveConnection gives each connection of the same
 * user to a TReception, which collects the text and emits messageReceived.
 */
#include "qtx/application/single_instance/local_peer.h"

#include "base/logging/log.h"
#include "qtx/application/application.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr char kAcknowledgement[] = "ack";
constexpr int kLengthBytes = sizeof(quint32);
constexpr int kConnectionAttempts = 5;
constexpr int kPauseBetweenAttemptsMs = 250;
constexpr int kLengthPatienceMs = 30000;
constexpr int kTextPatienceMs = 2000;
constexpr int kDisconnectPatienceMs = 1000;

QString MakeSocketName(const QString& applicationId)
{
    // Every instance must arrive at the same name. The id "My App 2" and user 1000 give
    // "singleapp-MyApp2-3e8", as the user id is written in hexadecimal.
    QString prefix =
        applicationId.isEmpty() ? QCoreApplication::applicationFilePath().section(u'/', -1) : applicationId;
    prefix.remove(QRegularExpression("[^a-zA-Z0-9]"));
    return "singleapp-" + prefix + "-" + QString::number(::getuid(), 16);
}

/// Every user can reach the temporary folder, so the name of a socket proves nothing about its other end.
bool IsOwnUser(const QLocalSocket& socket)
{
    ucred peer = {};
    socklen_t size = sizeof peer;
    return ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::geteuid();
}

bool Connect(QLocalSocket& socket, const QString& name, int timeout)
{
    // The first instance takes its lock before it listens, so an early attempt can find no server
    // yet. A timeout of 5000 gives five attempts of up to 1000 ms with four pauses of 250 ms, 6
    // seconds at most.
    for (int attempt = 1;; ++attempt) {
        socket.connectToServer(name);
        if (socket.waitForConnected(timeout / kConnectionAttempts))
            return IsOwnUser(socket);
        if (attempt == kConnectionAttempts)
            return false;
        qCInfo(LogCategoryStartup) << "try sendMessage again:" << attempt;
        QThread::msleep(kPauseBetweenAttemptsMs);
    }
}

/// Collects the message of one connection as its bytes arrive, so that a slow peer never holds up the event loop.
class TReception : public QObject {
public:
    TReception(QLocalSocket* socket, QtLocalPeer& peer) : QObject(&peer), m_socket(socket), m_peer(peer)
    {
        // Takes the socket over from the server, so that deleting the reception also closes the
        // connection.
        socket->setParent(this);
        m_patience.setSingleShot(true);
        m_patience.start(kLengthPatienceMs);
        connect(&m_patience, &QTimer::timeout, this, &TReception::StopWaiting);
        connect(socket, &QLocalSocket::readyRead, this, &TReception::Read);
        connect(socket, &QLocalSocket::disconnected, this, &TReception::StopWaiting);
    }

    void Read()
    {
        // Waits until all four length bytes are there. The text may follow in the same call, since
        // its bytes can already have arrived.
        if (m_state == EState::Length && m_socket->bytesAvailable() >= kLengthBytes) {
            m_length = qFromBigEndian<quint32>(m_socket->read(kLengthBytes).constData());
            if (m_length > QtLocalPeer::kMaxMessageBytes)
                return Fail("message too long");
            m_state = EState::Text;
        }
        if (m_state != EState::Text)
            return;

        // Never reads beyond the announced length. If 4 of 10 bytes are there, they are kept and
        // the timer starts again; the other six complete the message. A length of 0 delivers an
        // empty text at once.
        m_text += m_socket->read(std::min<qint64>(m_length - m_text.size(), m_socket->bytesAvailable()));
        if (quint32(m_text.size()) == m_length)
            Deliver();
        else
            m_patience.start(kTextPatienceMs);
    }

private:
    enum class EState { Length, Text, Over };

    void StopWaiting()
    {
        // Reached by timeout and by disconnection. Once the length is known, the text received so
        // far is delivered, even if incomplete; before that, or after delivery, the reception
        // ends.
        if (m_state == EState::Text)
            Deliver();
        else
            deleteLater();
    }

    void Deliver()
    {
        // Set first, so that a disconnection during the write cannot deliver the message a second
        // time.
        m_state = EState::Over;
        if (m_socket->state() == QLocalSocket::ConnectedState) {
            m_socket->write(kAcknowledgement);
            m_socket->flush();
        }
        // Leaves the sender a second to read the answer and disconnect; either event then deletes
        // this object through StopWaiting. The signal comes after the answer, so a slow handler
        // does not keep the sender waiting.
        m_patience.start(kDisconnectPatienceMs);
        emit m_peer.messageReceived(QString::fromUtf8(m_text.constData()));
    }

    void Fail(const char* reason)
    {
        m_state = EState::Over;
        qCInfo(LogCategoryStartup) << "Message reception failed:" << reason;
        qWarning("QtLocalPeer: Message reception failed %s", reason);
        // No answer is sent, so sendMessage returns false at the other end.
        deleteLater();
    }

    QLocalSocket* m_socket;
    QtLocalPeer& m_peer;
    QTimer m_patience;
    EState m_state = EState::Length;
    quint32 m_length = 0;
    QByteArray m_text;
};

} // namespace

QtLocalPeer::QtLocalPeer(QObject* parent, const QString& applicationId)
    : QObject(parent), m_socketName(MakeSocketName(applicationId)), m_server(new QLocalServer(this)),
      m_lockFile(QDir::temp().absolutePath() + "/" + m_socketName + "-lockfile")
{
    m_lockFile.open(QIODevice::ReadWrite);
    qCInfo(LogCategoryStartup) << "locked file:" << m_lockFile.fileName();
}

bool QtLocalPeer::isSecondInstance()
{
    // This object already holds the lock from an earlier call, so repeated calls do not start
    // listening again.
    if (m_lockFile.GetLockMode() != QtLockedFile::kLockNone) {
        qCInfo(LogCategoryStartup) << "file was NOT locked";
        return false;
    }
    if (!m_lockFile.lock(QtLockedFile::kLockWrite, false)) {
        qCInfo(LogCategoryStartup) << "lock failed...";
        return true;
    }
    qCInfo(LogCategoryStartup) << "lock done";
    Listen();
    return false;
}

void QtLocalPeer::Listen()
{
    bool listening = m_server->listen(m_socketName);
    if (!listening && m_server->serverError() == QAbstractSocket::AddressInUseError) {
        // We hold the lock, so the socket was left by an instance that ended abnormally.
        QLocalServer::removeServer(m_socketName);
        listening = m_server->listen(m_socketName);
    }
    // Without a socket this process still counts as the first instance, but later ones cannot
    // reach it.
    if (!listening) {
        qWarning("QtSingleCoreApplication: listen on local socket failed, %s", qPrintable(m_server->errorString()));
        qCInfo(LogCategoryStartup) << "listen on local socket failed:" << m_server->errorString();
    }
    connect(m_server, &QLocalServer::newConnection, this, &QtLocalPeer::receiveConnection);
}

bool QtLocalPeer::sendMessage(const QString& message, int timeout)
{
    // The question has an effect: if no other instance runs, this call takes the lock, starts
    // listening and returns false.
    if (!isSecondInstance())
        return false;

    QLocalSocket socket;
    if (!Connect(socket, m_socketName, timeout)) {
        qCInfo(LogCategoryStartup) << "Can't connect";
        return false;
    }

    const QByteArray text = message.toUtf8();
    QByteArray length(kLengthBytes, 0);
    // Counts UTF-8 bytes, not characters: "abc" is preceded by 00 00 00 03.
    qToBigEndian<quint32>(text.size(), length.data());
    bool written = socket.write(length + text) >= 0;
    // The timeout applies to each wait, not to the whole transfer.
    while (written && socket.bytesToWrite() > 0)
        written = socket.waitForBytesWritten(timeout);
    qCInfo(LogCategoryStartup) << "Send message to other app:" << written;
    if (!written)
        return false;

    // The answer may have come in while the last bytes were being written; waiting for a further
    // signal would then run into the timeout.
    const bool answered = socket.bytesAvailable() > 0 || socket.waitForReadyRead(timeout);
    qCInfo(LogCategoryStartup) << "waitForReadyRead:" << answered;
    if (!answered)
        return false;

    const bool acknowledged = socket.read(qstrlen(kAcknowledgement)) == kAcknowledgement;
    qCInfo(LogCategoryStartup) << "ack:" << acknowledged;
    return acknowledged;
}

void QtLocalPeer::receiveConnection()
{
    // While quitting, the connection is left unanswered, so the sender does not take its message
    // for delivered. A parent of another type skips this test.
    if (const auto* application = qobject_cast<TApplication*>(parent());
        application && application->IsIrreversiblyQuitting())
        return;

    QLocalSocket* socket = m_server->nextPendingConnection();
    if (!socket)
        return;
    // Read is called directly because bytes that came before the signal was connected would not be
    // announced again.
    if (IsOwnUser(*socket))
        (new TReception(socket, *this))->Read();
    else
        socket->deleteLater();
}
