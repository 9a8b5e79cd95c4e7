#pragma once

#include <QStringList>

#include <mutex>

/// Collects the messages that are logged, on any thread, while it lives. One at a time.
class TLogCapture {
public:
    TLogCapture() : m_previous(qInstallMessageHandler(Handler)) { Take(); }
    ~TLogCapture() { qInstallMessageHandler(m_previous); }
    Q_DISABLE_COPY_MOVE(TLogCapture)

    /// The messages since the last call.
    QStringList Take()
    {
        const std::lock_guard lock(s_mutex);
        return std::exchange(s_messages, {});
    }

private:
    static void Handler(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        const std::lock_guard lock(s_mutex);
        s_messages << message;
    }

    static inline std::mutex s_mutex;
    static inline QStringList s_messages;
    const QtMessageHandler m_previous;
};
