#pragma once

#include "support/waiting.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstring>
#include <vector>

/// A sound server of our own with a null sink "out" of 44.1 kHz float stereo, whose monitor records what it plays.
class TPrivateSoundServer {
public:
    TPrivateSoundServer()
    {
        m_socket = m_folder.filePath("pulse.socket");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", m_folder.path());
        environment.insert("XDG_RUNTIME_DIR", m_folder.path());
        m_server.setProcessEnvironment(environment);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start("pulseaudio",
                       {"-n", "--daemonize=no", "--exit-idle-time=-1", "-L",
                        QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(m_socket), "-L",
                        "module-null-sink sink_name=out format=float32le rate=44100 channels=2 norewinds=1"});
        qputenv("PULSE_SERVER", ("unix:" + m_socket).toUtf8());
    }

    ~TPrivateSoundServer()
    {
        m_recorder.kill();
        m_recorder.waitForFinished();
        Kill();
    }

    bool Started()
    {
        (void)WaitUntil([this] { return QFileInfo::exists(m_socket) || m_server.state() == QProcess::NotRunning; });
        return QFileInfo::exists(m_socket);
    }

    void Record()
    {
        m_recorder.start("parec", {"-s", "unix:" + m_socket, "-d", "out.monitor", "--format=float32le", "--rate=44100",
                                   "--channels=2", "--latency-msec=20"});
    }

    /// The left samples recorded so far.
    std::vector<float> Left()
    {
        m_recorded += m_recorder.readAllStandardOutput();
        std::vector<float> left;
        for (qsizetype i = 0; i + 8 <= m_recorded.size(); i += 8) {
            float value;
            std::memcpy(&value, m_recorded.constData() + i, sizeof(value));
            left.push_back(value);
        }
        return left;
    }

    /// Whether the recorder still runs; it ends with the server.
    bool Recording() const { return m_recorder.state() != QProcess::NotRunning; }

    void Kill()
    {
        m_server.kill();
        m_server.waitForFinished();
    }

    static bool Available()
    {
        return !QStandardPaths::findExecutable("pulseaudio").isEmpty() &&
               !QStandardPaths::findExecutable("parec").isEmpty();
    }

private:
    // The server takes no spaces in its arguments, and a socket's path must be short.
    QTemporaryDir m_folder{"/tmp/sonarix-pulse-XXXXXX"};
    QString m_socket;
    QProcess m_server;
    QProcess m_recorder;
    QByteArray m_recorded;
};
