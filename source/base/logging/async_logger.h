#pragma once

#include "base/logging/log_channel.h"

#include <functional>

struct TAsyncLogLine {
    ELogMessType type;
    QString text;
};

/// Collects what has been written to the log channels and puts it in order of time: texts become lines, values go to
/// a hook. It has no thread of its own; the application asks it periodically.
class TAsyncLogger {
public:
    /// May take the lines over.
    using TSink = std::function<void(std::vector<TAsyncLogLine>& lines)>;

    explicit TAsyncLogger(int expectedChannelCount);
    virtual ~TAsyncLogger();
    Q_DISABLE_COPY_MOVE(TAsyncLogger)

    /// Keeps the channel for the logger's life; adding it again does nothing. Any thread.
    void AddChannel(const TRef<TAbstractLogChannel>& channel);

    /// Any thread.
    int GetChannelCount();

    /// To be called when the logging rules have changed. Any thread.
    void RefreshActiveFlags();

    /// Drains the active channels. The sink is called only if there are lines. Main thread.
    void CollectEntries(const TSink& sink);

    /// Resets every channel. Main thread.
    virtual void ClearChannels();

protected:
    /// Returns the row of the value monitor that the value has changed, or a negative number.
    virtual int OnValueEntry(TAbstractLogChannel& channel, const TLogValue& value);

    /// Ends every collection. The rows ascend, each once; there may be none.
    virtual void OnRowsChanged(const std::vector<int>& rows);

private:
    struct TAsyncLogEntry {
        TAbstractLogChannel* channel;
        qint64 timeStamp = 0;
        ELogMessType type = eLogInfo;
        QByteArray text;
        TLogValue value;
    };

    std::vector<TRef<TAbstractLogChannel>> Channels();
    void Drain(TAbstractLogChannel& channel);
    static QString LineOf(const TAsyncLogEntry& entry);

    std::mutex m_channelMutex;
    std::vector<TRef<TAbstractLogChannel>> m_channels;
    std::vector<TAsyncLogEntry> m_entries;
};

/// The application's logger; null before its settings are loaded and after they are saved.
extern TAsyncLogger* gAsyncLogger;
