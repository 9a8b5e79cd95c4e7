/*
 * Tests the link between instances at two levels: a real second process that hands its command
 * line to this one, and a separate peer that is sent raw bytes over a local socket. A message is a
 * four-byte length, highest byte first, followed by UTF-8 text, and the receiver answers "ack".
 */
#include "qtx/application/other_instance.h"
#include "qtx/application/probe_application.h"
#include "qtx/application/single_instance/local_peer.h"
#include "support/printers.h"
#include "support/waiting.h"

#include <QDir>
#include <QLocalSocket>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(SingleInstance, ASecondProcessHandsItsCommandLineToTheFirst)
{
    TProbeApplication& application = TProbeApplication::Get();
    application.commandLines.clear();
    ASSERT_FALSE(application.GetPeer().isSecondInstance());
    EXPECT_FALSE(application.sendMessage("to nobody", 100));

    // The quotation mark, the blank and the umlauts must survive being joined into one command
    // line and split again. The long name makes a message of over 100000 bytes, yet stays below
    // the 128 KiB that Linux allows for one argument.
    const QString name = QString::fromUtf8("/music/12\" Grüße.wav");
    const QString longName(100000, u'x');
    EXPECT_EQ(TOtherInstance({"argument=--quit", "argument=" + name, "argument=" + longName, "send"}).Finish(),
              "acknowledged");
    ASSERT_TRUE(WaitUntil([&] { return !application.commandLines.isEmpty(); }));
    EXPECT_EQ(application.commandLines, QList<QStringList>({{"--quit", name, longName}}));
}

class LocalPeer : public testing::Test {
protected:
    void SetUp() override
    {
        // What an instance that was killed leaves behind.
        QFile stale(QDir::temp().filePath(m_peer.GetSocketName()));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        // This call also makes the peer listen, for which it has to clear away the file left under
        // the socket's name. Send depends on it.
        ASSERT_FALSE(m_peer.isSecondInstance());
    }

    void Send(QLocalSocket& socket, const QByteArray& bytes) const
    {
        socket.connectToServer(m_peer.GetSocketName());
        ASSERT_TRUE(socket.waitForConnected());
        socket.write(bytes);
        socket.flush();
    }

    // The socket name keeps only the letters and digits of this id and ends with the user id in
    // hexadecimal, so 1000 would appear as 3e8.
    QtLocalPeer m_peer{nullptr, "My App-2"};
    QSignalSpy m_messages{&m_peer, &QtLocalPeer::messageReceived};
};

TEST_F(LocalPeer, SpeaksLengthTextAndAcknowledgement)
{
    EXPECT_EQ(m_peer.GetSocketName(), "singleapp-MyApp2-" + QString::number(getuid(), 16));

    // The length counts bytes, not characters: "hé" has 3. An empty message is still delivered, a
    // zero byte ends the text, and when 9 bytes are announced but 3 arrive, those 3 are delivered
    // and acknowledged.
    const std::pair<QByteArray, QString> cases[] = {{QByteArray::fromHex("00000003 68c3a9"), QString::fromUtf8("hé")},
                                                    {QByteArray::fromHex("00000000"), ""},
                                                    {QByteArray::fromHex("00000003 610062"), "a"},
                                                    {QByteArray::fromHex("00000009 6375 74"), "cut"}};
    for (const auto& [bytes, text] : cases) {
        QLocalSocket socket;
        Send(socket, bytes);
        ASSERT_TRUE(WaitUntil([&] { return socket.bytesAvailable() >= 3; }));
        EXPECT_EQ(socket.readAll(), "ack");
        ASSERT_EQ(m_messages.size(), 1);
        EXPECT_EQ(m_messages.takeFirst().first().toString(), text);
    }
}

TEST_F(LocalPeer, ASilentOrBoastingPeerHoldsNobodyUp)
{
    QLocalSocket silent;
    QLocalSocket boasting;
    QLocalSocket honest;
    // One byte is not even a whole length, so this connection stays open and waits. The next one
    // announces ffffffff bytes and is cut off without an answer. The third must be served although
    // the first is still pending.
    Send(silent, QByteArray::fromHex("00"));
    Send(boasting, QByteArray::fromHex("ffffffff 78"));
    Send(honest, QByteArray::fromHex("00000002 6f6b"));

    ASSERT_TRUE(
        WaitUntil([&] { return honest.bytesAvailable() && boasting.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(silent.state(), QLocalSocket::ConnectedState);
    EXPECT_EQ(boasting.bytesAvailable(), 0);
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages.first().first().toString(), "ok");
}

} // namespace
